// Connect identifiers: one table of resolution cases (file fragments, the
// identifier, the addresses and service reached, or no resolution and the
// complaint about a refused file), then the files that must be refused
// without blocking, and the environment lookup of sqlnet.ora.
#include "support/TestSupport.h"

#include "tools/sqlplus/SqliteEngine.h"
#include "tools/sqlplus/Tns.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pellix::sqlplus;
using namespace testsupport;

namespace {

// "PROTOCOL host:port,host:port/service" (addresses in file order), or "-".
QString summary(const std::optional<Descriptor>& d)
{
    // A missing descriptor prints as "-", which the data rows use for no resolution.
    if (!d)
        return "-";
    QStringList hosts;
    auto hostPort = [](const Descriptor& one) {
        return QString::fromStdString(one.value("HOST").value_or("") + ":" + one.value("PORT").value_or(""));
    };
    // A descriptor without separate addresses contributes its own HOST and PORT as one entry;
    // otherwise forAddress expands each address in file order.
    if (d->addresses.empty())
        hosts << hostPort(*d);
    for (std::size_t k = 0; k < d->addresses.size(); ++k)
        hosts << hostPort(d->forAddress(k));
    // SERVICE_NAME is preferred and SID is the fallback; when neither is set the service is empty,
    // as in "TCP h:1/".
    const std::string service = d->value("SERVICE_NAME").value_or(d->value("SID").value_or(""));
    return QString::fromStdString(d->value("PROTOCOL").value_or("")) + " " + hosts.join(',') + "/" +
           QString::fromStdString(service);
}

// Builds one multi-line tnsnames.ora entry with a single TCP address. For example, entry("A",
// "ha", "1521", "sa") defines alias A reaching ha:1521 with service sa.
QByteArray entry(const char* alias, const char* host, const char* port, const char* service)
{
    return QStringLiteral("%1 =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = %2)(PORT = %3))\n"
                          "    (CONNECT_DATA = (SERVICE_NAME = %4))\n  )\n")
        .arg(alias, host, port, service)
        .toUtf8();
}

// Extra files of a case: "name" then its text, in pairs.
using Files = QList<QPair<QString, QByteArray>>;

} // namespace

// Registering the pair list type lets addColumn and QFETCH carry it.
Q_DECLARE_METATYPE(Files)

class TestTns : public QObject {
    Q_OBJECT

    static constexpr int kAttempts = 24;
    // Holds live.db for the whole class; addressOrder points descriptors here and checks that
    // dead.db never appears.
    QTemporaryDir m_databases;

private slots:
    // Builds live.db once from the fixture SQL with SYSTEM/secret as its account, and shows the
    // error text if building fails.
    void initTestCase()
    {
        QVERIFY(m_databases.isValid());
        std::string error;
        QVERIFY2(buildDatabase(m_databases.filePath("live.db").toStdString(), {PELLIX_TEST_DATA "/sqlplus/fixture.sql"},
                               {{"SYSTEM", "secret"}}, error),
                 error.c_str());
    }

    // Each row writes tnsnames.ora and any extra files into a scratch folder and optionally parses
    // a sqlnet.ora. It then resolves the identifier and compares the summary string and the
    // problems reported.
    void resolution_data()
    {
        QTest::addColumn<QByteArray>("tnsnames"); // %DIR% stands for the folder of the files
        QTest::addColumn<Files>("files");
        QTest::addColumn<QByteArray>("sqlnet"); // empty: no sqlnet.ora
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("problem"); // part of the one problem line expected, or empty: none

        // A reaches ha:1521 with service sa, and B reaches hb:1522 with service sb; several rows
        // reuse both.
        const QByteArray ab = entry("A", "ha", "1521", "sa") + entry("B", "hb", "1522", "sb");
        QTest::newRow("plain alias, any case") << ab << Files{} << QByteArray() << "b"
                                               << "TCP hb:1522/sb"
                                               << "";
        QTest::newRow("unknown alias") << ab << Files{} << QByteArray() << "C"
                                       << "-"
                                       << "";
        // The two names differ only in case, and the entry that comes first in the file is used.
        QTest::newRow("duplicate: first wins")
            << entry("A", "first", "1", "s") + entry("a", "second", "2", "s") << Files{} << QByteArray() << "A"
            << "TCP first:1/s"
            << "";
        // The quoted ARGS value holds parentheses and a nested DESCRIPTION. It must not unbalance
        // the parse, so Q still resolves and the entry after it stays intact.
        QTest::newRow("quoted value holds parentheses")
            << QByteArray("Q = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = hq)(PORT = 7)\n"
                          "  (ARGS = '(DESCRIPTION=(LOCAL=YES)(ADDRESS=(PROTOCOL=beq)))'))\n"
                          "  (CONNECT_DATA = (SERVICE_NAME = kept)))\n") +
                   entry("AFTER", "h2", "8", "s2")
            << Files{} << QByteArray() << "q"
            << "TCP hq:7/kept"
            << "";
        // A '#' inside a quoted value does not start a comment.
        QTest::newRow("quoted value holds a hash")
            << QByteArray("Q = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = hq)(PORT = 7)(ARGS = \"a#b\"))\n"
                          "  (CONNECT_DATA = (SERVICE_NAME = kept)))\n")
            << Files{} << QByteArray() << "Q"
            << "TCP hq:7/kept"
            << "";
        // An apostrophe in a comment opens no quote, so parsing after it is unaffected. With no
        // CONNECT_DATA, the service part is empty.
        QTest::newRow("apostrophe in a comment is a comment")
            << QByteArray("# don't (touch)\nA = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = 1)))"
                          " # it's = here\n")
            << Files{} << QByteArray() << "A"
            << "TCP h:1/"
            << "";
        // Addresses inside an ADDRESS_LIST count as addresses and are listed in file order.
        QTest::newRow("address list") << QByteArray("L = (DESCRIPTION = (ADDRESS_LIST = (FAILOVER = on)\n"
                                                    "  (ADDRESS = (PROTOCOL = TCP)(HOST = a)(PORT = 1))\n"
                                                    "  (ADDRESS = (PROTOCOL = TCP)(HOST = b)(PORT = 2)))\n"
                                                    "  (CONNECT_DATA = (SERVICE_NAME = s)))\n")
                                      << Files{} << QByteArray() << "L"
                                      << "TCP a:1,b:2/s"
                                      << "";
        // IFILE paths are relative to the folder of the including file; alias M exists only in the
        // included file.
        QTest::newRow("IFILE relative") << QByteArray("IFILE = sub/more.ora\n") + entry("A", "ha", "1", "s")
                                        << Files{{"sub/more.ora", entry("M", "hm", "2", "sm")}} << QByteArray() << "m"
                                        << "TCP hm:2/sm"
                                        << "";
        // A quoted IFILE path may hold blanks and parentheses, and %DIR% makes it absolute.
        QTest::newRow("IFILE quoted absolute")
            << QByteArray("ifile = \"%DIR%/inc (1).ora\"\n") << Files{{"inc (1).ora", entry("M", "hm", "2", "sm")}}
            << QByteArray() << "M"
            << "TCP hm:2/sm"
            << "";
        // two.ora is found under a/b, relative to a/one.ora, not relative to the top folder.
        QTest::newRow("IFILE nested, relative to the including file")
            << QByteArray("IFILE = a/one.ora\n")
            << Files{{"a/one.ora", "IFILE = b/two.ora\n"}, {"a/b/two.ora", entry("N", "hn", "3", "sn")}} << QByteArray()
            << "N"
            << "TCP hn:3/sn"
            << "";
        // Included entries take the place of the IFILE line. So when two entries share a name,
        // whichever comes first in reading order wins, here and in the next row.
        QTest::newRow("IFILE keeps reading order: earlier entry wins")
            << entry("D", "outer", "1", "s") + "IFILE = inc.ora\n"
            << Files{{"inc.ora", entry("D", "inner", "2", "s")}} << QByteArray() << "D"
            << "TCP outer:1/s"
            << "";
        QTest::newRow("IFILE entry wins over a later one")
            << QByteArray("IFILE = inc.ora\n") + entry("D", "outer", "1", "s")
            << Files{{"inc.ora", entry("D", "inner", "2", "s")}} << QByteArray() << "D"
            << "TCP inner:2/s"
            << "";
        // loop.ora includes tnsnames.ora again. That second inclusion is refused with one problem,
        // and the entries read so far still resolve.
        QTest::newRow("IFILE cycle refused, the rest resolves")
            << QByteArray("IFILE = loop.ora\n") + entry("Z", "hz", "9", "sz")
            << Files{{"loop.ora", "IFILE = tnsnames.ora\n"}} << QByteArray() << "Z"
            << "TCP hz:9/sz"
            << "refused: it includes itself";
        // Including itself through "./" is caught too, so the check does not depend on the path
        // being written identically.
        QTest::newRow("IFILE self cycle, alias missing")
            << QByteArray("IFILE = ./tnsnames.ora\n") << Files{} << QByteArray() << "X"
            << "-"
            << "refused: it includes itself";
        // A missing include gives one problem carrying the system error text and does not stop the
        // rest of the file.
        QTest::newRow("IFILE target missing")
            << QByteArray("IFILE = gone.ora\n") + entry("A", "ha", "1", "s") << Files{} << QByteArray() << "A"
            << "TCP ha:1/s"
            << "gone.ora: No such file or directory";
        // c1 through c(kMaxIfileDepth+1) each include the next one, and the last file, which holds
        // DEEP, lies one level past the limit. So DEEP is not found, and one problem names the
        // limit.
        QByteArray chain = "IFILE = c1.ora\n";
        Files chainFiles;
        for (int k = 1; k <= kMaxIfileDepth + 1; ++k)
            chainFiles.append({QString("c%1.ora").arg(k), QString("IFILE = c%1.ora\n").arg(k + 1).toUtf8()});
        chainFiles.append({QString("c%1.ora").arg(kMaxIfileDepth + 2), entry("DEEP", "h", "1", "s")});
        QTest::newRow("IFILE too deep") << chain << chainFiles << QByteArray() << "DEEP"
                                        << "-"
                                        << "nest deeper than 8 levels";
        // An IFILE line is an instruction, not an entry, so the name IFILE resolves to nothing
        // even though inc.ora has entries.
        QTest::newRow("IFILE is never an alias")
            << QByteArray("IFILE = inc.ora\n") << Files{{"inc.ora", entry("A", "h", "1", "s")}} << QByteArray()
            << "IFILE"
            << "-"
            << "";
        // With a default domain, the bare identifier is tried first with the domain appended, so
        // orcl finds ORCL.EXAMPLE.COM before ORCL.
        QTest::newRow("default domain appended first")
            << entry("ORCL.EXAMPLE.COM", "qualified", "1", "s") + entry("ORCL", "bare", "2", "s") << Files{}
            << QByteArray("NAMES.DEFAULT_DOMAIN = example.com\n") << "orcl"
            << "TCP qualified:1/s"
            << "";
        // A leading dot in the domain is accepted, and the bare name is still tried when no
        // qualified entry exists.
        QTest::newRow("default domain: plain entry still found")
            << entry("ORCL", "bare", "2", "s") << Files{} << QByteArray("names.default_domain = .example.com\n")
            << "ORCL"
            << "TCP bare:2/s"
            << "";
        // An identifier that already contains a dot is looked up as written, without the domain.
        QTest::newRow("default domain: qualified identifier as written")
            << entry("ORCL.OTHER", "other", "3", "s") << Files{} << QByteArray("NAMES.DEFAULT_DOMAIN = example.com\n")
            << "orcl.other"
            << "TCP other:3/s"
            << "";
        // DIRECTORY_PATH lists the naming methods to use, and a method left out is not used. With
        // only EZCONNECT, alias A is not looked up; in the next row, h:1/s is not parsed as
        // EZCONNECT.
        QTest::newRow("directory path without TNSNAMES")
            << ab << Files{} << QByteArray("NAMES.DIRECTORY_PATH = (EZCONNECT)\n") << "A"
            << "-"
            << "";
        QTest::newRow("directory path without EZCONNECT")
            << ab << Files{} << QByteArray("NAMES.DIRECTORY_PATH = (TNSNAMES, LDAP)\n") << "h:1/s"
            << "-"
            << "";
        // The setting may continue over indented lines.
        QTest::newRow("directory path, continued lines")
            << ab << Files{} << QByteArray("NAMES.DIRECTORY_PATH =\n  (LDAP,\n   EZCONNECT)\n") << "h:1/s"
            << "TCP h:1/s"
            << "";
        // With no sqlnet.ora, tnsnames is tried before EZCONNECT, so an entry literally named
        // h:1/s wins; the next row reverses that order.
        QTest::newRow("tnsnames before EZCONNECT")
            << entry("h:1/s", "fromfile", "5", "f") << Files{} << QByteArray() << "h:1/s"
            << "TCP fromfile:5/f"
            << "";
        QTest::newRow("EZCONNECT before tnsnames")
            << entry("h:1/s", "fromfile", "5", "f") << Files{}
            << QByteArray("NAMES.DIRECTORY_PATH = (EZCONNECT, TNSNAMES)\n") << "h:1/s"
            << "TCP h:1/s"
            << "";
        // EZCONNECT forms with their expected summaries. The port may be left out, the brackets
        // around an IPv6 host are dropped, and a server type and instance after the service are
        // accepted but not shown. Ports 0 and 65536, a non-numeric port, an unknown server type,
        // empty parts, a bare word, trailing text and an unclosed bracket each give no resolution.
        const struct {
            const char* id;
            const char* expected;
        } ez[] = {
            {"db.example.com:1522/svc", "TCP db.example.com:1522/svc"},
            {"//db:1522/svc", "TCP db:1522/svc"},
            {"//db/svc", "TCP db:/svc"},
            {"db/svc", "TCP db:/svc"},
            {"db:1522", "TCP db:1522/"},
            {"//db", "TCP db:/"},
            {"[::1]:5432/pg", "TCP ::1:5432/pg"},
            {"db:1522/svc:dedicated/inst1", "TCP db:1522/svc"},
            {"db:0/svc", "-"},
            {"db:65536/svc", "-"},
            {"db:port/svc", "-"},
            {"db:1522/svc:wrong", "-"},
            {"db/", "-"},
            {"db:", "-"},
            {"//", "-"},
            {"bareword", "-"},
            {"db:1522/svc extra", "-"},
            {"[::1/svc", "-"},
        };
        // Each row is named after its identifier and has no tnsnames text, no extra files and no
        // sqlnet.ora.
        for (const auto& c : ez)
            QTest::newRow(qPrintable(QString("EZCONNECT %1").arg(c.id)))
                << QByteArray() << Files{} << QByteArray() << c.id << c.expected << "";
        // An identifier starting with a parenthesis is parsed as a descriptor directly; the second
        // such row uses SID in place of SERVICE_NAME.
        QTest::newRow("descriptor as identifier")
            << QByteArray() << Files{} << QByteArray()
            << "(DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = hd)(PORT = 5))(CONNECT_DATA = (SERVICE_NAME = d)))"
            << "TCP hd:5/d"
            << "";
        QTest::newRow("descriptor with two addresses")
            << QByteArray() << Files{} << QByteArray()
            << "(DESCRIPTION=(LOAD_BALANCE=on)(ADDRESS=(PROTOCOL=TCP)(HOST=x)(PORT=1))"
               "(ADDRESS=(PROTOCOL=TCP)(HOST=y)(PORT=2))(CONNECT_DATA=(SID=orcl)))"
            << "TCP x:1,y:2/orcl"
            << "";
        // An unfinished descriptor, or one followed by other text, gives no resolution.
        QTest::newRow("descriptor unfinished") << QByteArray() << Files{} << QByteArray() << "(DESCRIPTION = "
                                               << "-"
                                               << "";
        QTest::newRow("descriptor with trailing text")
            << QByteArray() << Files{} << QByteArray() << "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=x))) junk"
            << "-"
            << "";
    }

    void resolution()
    {
        QFETCH(QByteArray, tnsnames);
        QFETCH(Files, files);
        QFETCH(QByteArray, sqlnet);
        QFETCH(QString, identifier);
        QFETCH(QString, expected);
        QFETCH(QString, problem);
        ScratchDir dir;
        const QByteArray folder = dir.path().toUtf8();
        // %DIR% is replaced by the scratch folder's path before writing, which makes the IFILE
        // path absolute.
        dir.write("tnsnames.ora", QByteArray(tnsnames).replace("%DIR%", folder));
        for (const auto& [name, text] : files)
            dir.write(name, text);
        NetNaming naming;
        // An empty column leaves the default NetNaming, as when no sqlnet.ora exists.
        if (!sqlnet.isEmpty())
            naming = parseSqlNet(sqlnet.toStdString());
        // The tnsnames.ora path is passed directly here, unlike the empty path that
        // environmentLookup uses.
        const Resolution r =
            resolveConnectIdentifier(identifier.toStdString(), dir.file("tnsnames.ora").toStdString(), naming);
        QCOMPARE(summary(r.descriptor), expected);
        QStringList problems;
        for (const std::string& p : r.problems)
            problems << QString::fromStdString(p);
        // An empty problem column demands no problems at all; otherwise there must be exactly one
        // problem whose text contains the given part.
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    // A quoted value keeps its text, parentheses included, and opens no nested list: the entry
    // still has one address and one common part.
    void quotedValueKeepsItsText()
    {
        const auto d = resolveAlias("Q = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = h)\n"
                                    "  (ARGS = '(DESCRIPTION=(LOCAL=YES))'))(CONNECT_DATA = (SERVICE_NAME = s)))\n",
                                    "Q");
        QVERIFY(d);
        QCOMPARE(QString::fromStdString(d->value("ARGS").value_or("")), QString("(DESCRIPTION=(LOCAL=YES))"));
        QCOMPARE(QString::fromStdString(d->value("SERVICE_NAME").value_or("")), QString("s"));
        QCOMPARE(int(d->addresses.size()), 1);
        QCOMPARE(int(d->common.size()), 1);
    }

    // An entry read through IFILE records the folder of the file that defined it, so a relative
    // FILE such as s.db belongs to sub.
    void includedEntryKeepsItsFolder()
    {
        ScratchDir dir;
        dir.write("tnsnames.ora", "IFILE = sub/x.ora\n");
        dir.write("sub/x.ora", "S = (DESCRIPTION = (ADDRESS = (PROTOCOL = SQLITE)(FILE = s.db)))\n");
        const auto d = resolveAliasInFile(dir.file("tnsnames.ora").toStdString(), "S");
        QVERIFY(d);
        QCOMPARE(QString::fromStdString(d->baseDir), dir.file("sub"));
    }

    // Each of these must come back at once with a reason, never block on a
    // FIFO or read a device without end.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fifo") << "fifo"
                              << "not a regular file";
        QTest::newRow("/dev/zero") << "zero"
                                   << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "";
        QTest::newRow("too large") << "large"
                                   << "larger than";
        QTest::newRow("line too long") << "longline"
                                       << "line 2 longer than";
    }
    // target.ora is set up as a FIFO with no writer, a link to /dev/zero, a folder, an oversized
    // file, or a file whose second line is too long. readNetFile must fail, leave text empty and
    // give an error containing the reason; the folder case accepts any error text.
    void refusedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ScratchDir dir;
        const std::string target = dir.file("target.ora").toStdString();
        if (kind == "fifo")
            QCOMPARE(::mkfifo(target.c_str(), 0600), 0);
        else if (kind == "zero")
            QCOMPARE(::symlink("/dev/zero", target.c_str()), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(dir.file("target.ora")));
        else if (kind == "large")
            dir.write("target.ora", QByteArray(int(kMaxNetFileSize) + 1, '\n'));
        else
            dir.write("target.ora", "A = x\n" + QByteArray(int(kMaxNetLineLength) + 1, ' ') + "\n");
        std::string text, error;
        QVERIFY(!readNetFile(target, text, error));
        QVERIFY(text.empty());
        QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());

        // As an IFILE target: refused, and the including file still resolves.
        dir.write("tnsnames.ora", "IFILE = target.ora\n" + entry("A", "h", "1", "s"));
        std::vector<std::string> problems;
        // Through IFILE, the refusal becomes one problem naming target.ora, and A, defined after
        // the IFILE line, still resolves.
        const auto d = resolveAliasInFile(dir.file("tnsnames.ora").toStdString(), "A", &problems);
        QCOMPARE(summary(d), QString("TCP h:1/s"));
        QCOMPARE(int(problems.size()), 1);
        QVERIFY(QString::fromStdString(problems[0]).contains("target.ora"));
    }

    // TNS_ADMIN names the folder holding both files, and the empty tnsnames path makes resolution
    // look there. The default domain turns orcl into ORCL.CORP, and the '#' comment containing an
    // apostrophe is ignored.
    void environmentLookup()
    {
        ScratchDir dir;
        dir.write("admin/tnsnames.ora", entry("ORCL.CORP", "h", "1", "s"));
        dir.write("admin/sqlnet.ora", "NAMES.DEFAULT_DOMAIN = corp # the site's domain\n"
                                      "NAMES.DIRECTORY_PATH = (TNSNAMES)\n");
        ScopedEnv tnsAdmin("TNS_ADMIN", dir.file("admin").toStdString());
        Resolution r = resolveConnectIdentifier("orcl", std::string());
        QCOMPARE(summary(r.descriptor), QString("TCP h:1/s"));
        // by records that the tnsnames method found the entry.
        QVERIFY(r.by == ResolvedBy::TnsNames);
        // DIRECTORY_PATH lists only TNSNAMES, so the EZCONNECT form finds nothing.
        r = resolveConnectIdentifier("h:1/s", std::string());
        QCOMPARE(summary(r.descriptor), QString("-"));

        // A sqlnet.ora that is a FIFO is refused at once; the defaults apply.
        QVERIFY(QFile::remove(dir.file("admin/sqlnet.ora")));
        QCOMPARE(::mkfifo(dir.file("admin/sqlnet.ora").toUtf8().constData(), 0600), 0);
        // With sqlnet.ora refused, the default methods include EZCONNECT again, and the refusal is
        // the only problem.
        r = resolveConnectIdentifier("h:1/s", std::string());
        QCOMPARE(summary(r.descriptor), QString("TCP h:1/s"));
        QVERIFY(r.by == ResolvedBy::EzConnect);
        QCOMPARE(int(r.problems.size()), 1);
        QVERIFY(QString::fromStdString(r.problems[0]).contains("sqlnet.ora: not a regular file"));

        // tnsnames.ora a FIFO too: nothing blocks, the alias is simply not found.
        QVERIFY(QFile::remove(dir.file("admin/tnsnames.ora")));
        QCOMPARE(::mkfifo(dir.file("admin/tnsnames.ora").toUtf8().constData(), 0600), 0);
        r = resolveConnectIdentifier("orcl", std::string());
        QCOMPARE(summary(r.descriptor), QString("-"));
        // Both refusals are reported, one for sqlnet.ora and one for tnsnames.ora.
        QCOMPARE(int(r.problems.size()), 2);
    }

    // The address order as openEngine walks it, over SQLite files: a
    // missing file is an address that does not answer.
    void addressOrder_data()
    {
        // Each row adds options before two addresses: a missing dead.db first, then live.db.
        QTest::addColumn<QString>("options");
        // Of kAttempts: all, none, or -1 for "some but not all" (all the
        // same by chance: 1 in 2^23).
        QTest::addColumn<int>("expectConnected");
        // kAttempts random tries that all land the same way happen with chance 2 × (1/2)^24 =
        // 1/2^23, hence the "-1" rows' tolerance. With no options, dead.db is passed over and
        // live.db answers on every attempt.
        QTest::newRow("failover past a dead address") << "" << kAttempts;
        QTest::newRow("failover on") << "(FAILOVER = yes)" << kAttempts;
        // With failover off, only the first address, the missing dead.db, is tried, so nothing
        // connects.
        QTest::newRow("failover off: first only") << "(FAILOVER = off)" << 0;
        // Load balancing picks the starting address at random, and without failover only that
        // address is tried.
        QTest::newRow("load balance without failover: either") << "(LOAD_BALANCE = on)(FAILOVER = off)" << -1;
        QTest::newRow("load balance with failover") << "(LOAD_BALANCE = on)" << kAttempts;
    }
    void addressOrder()
    {
        QFETCH(QString, options);
        QFETCH(int, expectConnected);
        const auto d = parseDescriptor(("(DESCRIPTION = " + options +
                                        "(ADDRESS = (PROTOCOL = SQLITE)(FILE = dead.db))"
                                        "(ADDRESS = (PROTOCOL = SQLITE)(FILE = live.db)))")
                                           .toStdString());
        QVERIFY(d);
        Descriptor at = *d;
        // The FILE names are relative, so baseDir must point at the folder holding live.db.
        at.baseDir = m_databases.path().toStdString();
        Credentials c;
        c.user = "SYSTEM";
        c.password = "secret";
        int connected = 0;
        for (int k = 0; k < kAttempts; ++k) {
            const ConnectOutcome o = openEngine(at, c);
            // A failed attempt must be reported as Unreachable, and a success as no failure.
            QVERIFY(o.engine ? o.failure == ConnectFailure::None : o.failure == ConnectFailure::Unreachable);
            connected += o.engine ? 1 : 0;
        }
        if (expectConnected < 0)
            QVERIFY2(connected > 0 && connected < kAttempts, qPrintable(QString::number(connected)));
        else
            QCOMPARE(connected, expectConnected);
        // Trying the missing file must not create it as an empty database; otherwise later
        // attempts would find it.
        QVERIFY(!QFile::exists(m_databases.filePath("dead.db"))); // never created by trying it
    }

    // forAddress(1) yields the second address's HOST and PORT, together with the leaves outside
    // the addresses: CONNECT_TIMEOUT and the CONNECT_DATA service.
    void forAddressKeepsCommonLeaves()
    {
        const auto d = parseDescriptor("(DESCRIPTION=(CONNECT_TIMEOUT=3)(ADDRESS=(PROTOCOL=TCP)(HOST=a)(PORT=1))"
                                       "(ADDRESS=(PROTOCOL=TCP)(HOST=b)(PORT=2))(CONNECT_DATA=(SERVICE_NAME=s)))");
        QVERIFY(d);
        const Descriptor second = d->forAddress(1);
        QCOMPARE(QString::fromStdString(second.value("HOST").value_or("")), QString("b"));
        QCOMPARE(QString::fromStdString(second.value("CONNECT_TIMEOUT").value_or("")), QString("3"));
        QCOMPARE(QString::fromStdString(second.value("SERVICE_NAME").value_or("")), QString("s"));
        QCOMPARE(QString::fromStdString(second.value("PORT").value_or("")), QString("2"));
    }
};

QTEST_GUILESS_MAIN(TestTns)
#include "test_tns.moc"
