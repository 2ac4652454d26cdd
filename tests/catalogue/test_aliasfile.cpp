/*
 * Tests how alias names are read from a tnsnames.ora file: a line holding an equals sign gives the
 * trimmed text before it. It also tests how that file is found through TNS_ADMIN or the client
 * home, and the sorted insertion and prefix search used on the alias list. readBytes writes the
 * bytes to tnsnames.ora in a ScratchDir and reads them back by the relative name. ScopedEnv sets
 * or clears an environment variable for the length of one scope.
 */
#include "catalogue/AliasFile.h"
#include "catalogue/ClientEnvironment.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace pellix;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;

namespace {

// Converts results so they compare directly against the rows' QStringList columns.
QStringList toList(const std::vector<std::string>& v)
{
    QStringList out;
    for (const auto& s : v)
        out << QString::fromStdString(s);
    return out;
}

std::vector<std::string> readBytes(const QByteArray& bytes)
{
    ScratchDir dir;
    dir.write("tnsnames.ora", bytes);
    return ReadAliasFile("tnsnames.ora");
}

// Each entry goes in through InsertAliasSorted, so the result shows the order that function keeps
// as the list grows.
std::vector<std::string> sorted(const QStringList& in)
{
    std::vector<std::string> list;
    for (const auto& s : in)
        InsertAliasSorted(list, s.toStdString());
    return list;
}

const QString kData = QStringLiteral(PELLIX_TEST_DATA "/dialogs");

} // namespace

class TestAliasFile : public QObject {
    Q_OBJECT
private slots:
    void lineRules_data();
    void lineRules();
    void fixtureKeepsFileOrderAndDuplicates();
    void crlfFile();
    void missingFileGivesEmptyList();
    void pathFromTnsAdmin();
    void pathFromHomeAndNetworkDirectory();
    void pathsOfAnyLength();
    void tnsAdminWithoutFileDoesNotFallBack();
    void sortOrder_data();
    void sortOrder();
    void equalEntriesGoBeforeTheOneFound();
    void findPrefix_data();
    void findPrefix();
};

void TestAliasFile::lineRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("aliases");

    // A descriptor on the alias's own line; its parentheses and further equals signs add no alias.
    const QByteArray desc = " (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = n)))\n";
    QTest::newRow("alias line") << QByteArray("ORCL =\n") << QStringList{"ORCL"};
    QTest::newRow("alias with descriptor") << ("PROD.WORLD =" + desc) << QStringList{"PROD.WORLD"};
    // The descriptor and address lines give nothing although they hold an equals sign.
    QTest::newRow("descriptor line") << QByteArray("  (DESCRIPTION =\n") << QStringList{};
    QTest::newRow("address line") << QByteArray("(ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = n))\n") << QStringList{};
    QTest::newRow("closing parenthesis") << QByteArray(")\n") << QStringList{};
    QTest::newRow("comment without equals") << QByteArray("# a comment without an equals sign\n") << QStringList{};
    // '#' gets no special treatment: a comment holding an equals sign gives the alias "# old".
    QTest::newRow("comment with equals") << QByteArray("# old = new\n") << QStringList{"# old"};
    // An empty alias is still listed.
    QTest::newRow("equals first") << ("=" + desc) << QStringList{""};
    QTest::newRow("white space trimmed") << QByteArray("\t\v\f demo \t=\n") << QStringList{"demo"};
    QTest::newRow("cut at the first equals") << QByteArray("A = B = C\n") << QStringList{"A"};
    QTest::newRow("no final line end") << QByteArray("LAST=") << QStringList{"LAST"};
    QTest::newRow("inner blanks kept") << QByteArray("MY DB = x\n") << QStringList{"MY DB"};
    // A parenthesis after the equals sign does not stop the alias.
    QTest::newRow("parenthesis after equals only") << QByteArray("X = (a)\n") << QStringList{"X"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};

    // Pieces of at most 799 characters: a longer line is read as several.
    QTest::newRow("equals at character 799")
        << (QByteArray(797, 'x') + "A=B\n") << QStringList{QString(797, 'x') + "A"};
    // With 797 x's, the equals sign is character 799, the last of the first piece, so the alias is
    // the 798 characters before it. One more x moves the equals sign to character 800, the start
    // of the second piece. That piece reads "=B" and gives an empty alias, while the first piece
    // has no equals sign and gives none.
    QTest::newRow("equals at character 800") << (QByteArray(798, 'x') + "A=B\n") << QStringList{""};
    // 799 x's fill the first piece exactly, so the second starts at "TAIL".
    QTest::newRow("alias in the second piece") << (QByteArray(799, 'x') + "TAIL = (x)\n") << QStringList{"TAIL"};
}

void TestAliasFile::lineRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, aliases);
    QCOMPARE(toList(readBytes(bytes)), aliases);
}

void TestAliasFile::fixtureKeepsFileOrderAndDuplicates()
{
    // The fixture's entries come back in file order, with the comment line, the empty alias and
    // both ORCL lines all kept.
    const auto list = ReadAliasFile((kData + "/tnsnames.ora").toStdString());
    QCOMPARE(toList(list), (QStringList{"ORCL", "PROD.WORLD", "# old", "", "demo", "ORCL"}));
}

void TestAliasFile::crlfFile()
{
    // CR LF endings give the same aliases as LF alone, and the descriptor line still gives
    // nothing.
    QCOMPARE(toList(readBytes("A =\r\n  (DESCRIPTION =\r\nB=\r\n")), (QStringList{"A", "B"}));
}

void TestAliasFile::missingFileGivesEmptyList()
{
    ScratchDir dir;
    // A missing file gives an empty list, not a failure.
    QVERIFY(ReadAliasFile("tnsnames.ora").empty());
    QDir().mkdir("tnsnames.ora"); // a directory cannot be read either
    QVERIFY(ReadAliasFile("tnsnames.ora").empty());
}

void TestAliasFile::pathFromTnsAdmin()
{
    ClientEnvironment env{"/opt/oracle", "sqlplus", "network"};
    {
        ScopedEnv tns("TNS_ADMIN", std::string("/etc/oracle"));
        // While TNS_ADMIN is set, the client home plays no part in the path.
        QCOMPARE(QString::fromStdString(AliasFilePath(env)), QString("/etc/oracle/tnsnames.ora"));
    }
    {
        // Backslashes become forward slashes, so "\\srv\admin" turns into
        // "//srv/admin/tnsnames.ora".
        ScopedEnv tns("TNS_ADMIN", std::string("\\\\srv\\admin"));
        QCOMPARE(QString::fromStdString(AliasFilePath(env)), QString("//srv/admin/tnsnames.ora"));
    }
}

void TestAliasFile::pathFromHomeAndNetworkDirectory()
{
    ScopedEnv tns("TNS_ADMIN", std::nullopt);
    ClientEnvironment env{"c:\\orant", "plus80", "net80"};
    // Without TNS_ADMIN, the path is the home, then the environment's third value, then
    // admin/tnsnames.ora, with backslashes turned into slashes: c:\orant and net80 give
    // c:/orant/net80/admin/tnsnames.ora.
    QCOMPARE(QString::fromStdString(AliasFilePath(env)), QString("c:/orant/net80/admin/tnsnames.ora"));
}

void TestAliasFile::pathsOfAnyLength()
{
    ScratchDir dir;
    // Deeper than the 100 characters a path once had room for.
    const QString sub = QString("d").repeated(60) + "/" + QString("e").repeated(60) + "/network";
    dir.write(sub + "/admin/tnsnames.ora", "LONG.WORLD = (x)\n");
    ScopedEnv tns("TNS_ADMIN", std::nullopt);
    // The home mixes a slash and a backslash. Finding the file proves the backslash became a
    // separator and the path of over 150 characters was not cut.
    ClientEnvironment env{dir.path().toStdString() + "/" + QString("d").repeated(60).toStdString() + "\\" +
                              QString("e").repeated(60).toStdString(),
                          "sqlplus", "network"};
    const std::string path = AliasFilePath(env);
    QVERIFY(path.size() > 150);
    QCOMPARE(toList(ReadAliasFile(path)), QStringList{"LONG.WORLD"});
}

void TestAliasFile::tnsAdminWithoutFileDoesNotFallBack()
{
    ScratchDir dir;
    dir.write("home/network/admin/tnsnames.ora", "HOME.ALIAS = (x)\n");
    QDir().mkdir(dir.file("tns"));
    ClientEnvironment env{dir.file("home").toStdString(), "sqlplus", "network"};
    {
        ScopedEnv tns("TNS_ADMIN", std::nullopt);
        QCOMPARE(toList(ReadAliasFile(AliasFilePath(env))), QStringList{"HOME.ALIAS"});
    }
    // Once TNS_ADMIN names a directory, only that directory is searched; with no tnsnames.ora
    // there, the list is empty although the home has one.
    ScopedEnv tns("TNS_ADMIN", dir.file("tns").toStdString());
    QVERIFY(ReadAliasFile(AliasFilePath(env)).empty());
}

void TestAliasFile::sortOrder_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("listed");
    // Case is ignored: "a1" sorts between "A" and "b".
    QTest::newRow("case ignored") << QStringList{"b", "A", "C", "a1"} << QStringList{"A", "a1", "b", "C"};
    // A shorter name sorts before its longer forms, and a dot sorts before a digit: PROD, then
    // PROD.WORLD, then PROD2.
    QTest::newRow("dots and digits") << QStringList{"PROD.WORLD", "PROD", "PROD2", "ORCL.WORLD"}
                                     << QStringList{"ORCL.WORLD", "PROD", "PROD.WORLD", "PROD2"};
    QTest::newRow("punctuation before digits before letters")
        << QStringList{"XA", "X1", "X_"} << QStringList{"X_", "X1", "XA"};
    // The hyphen is skipped at first, so "A-C" compares as "AC" and follows "AB". Against "AC" it
    // ties, and the tie puts "A-C" first.
    QTest::newRow("hyphen weighed last") << QStringList{"A-C", "AB", "AC"} << QStringList{"AB", "A-C", "AC"};
    QTest::newRow("duplicates listed twice")
        << QStringList{"ORCL", "DEMO", "ORCL"} << QStringList{"DEMO", "ORCL", "ORCL"};
    // An empty entry sorts before everything else.
    QTest::newRow("empty entry first") << QStringList{"B", ""} << QStringList{"", "B"};
}

void TestAliasFile::sortOrder()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, listed);
    QCOMPARE(toList(sorted(added)), listed);
}

void TestAliasFile::equalEntriesGoBeforeTheOneFound()
{
    std::vector<std::string> list;
    // InsertAliasSorted returns the index it used; "orcl" equals "ORCL" when case is ignored, so
    // it goes before it at index 0.
    QCOMPARE(InsertAliasSorted(list, "ORCL"), std::size_t(0));
    QCOMPARE(InsertAliasSorted(list, "orcl"), std::size_t(0));
    QCOMPARE(toList(list), (QStringList{"orcl", "ORCL"}));
    QCOMPARE(CompareAliases("orcl", "ORCL"), 0);
    // A name sorts before its longer form with a suffix.
    QVERIFY(CompareAliases("ORCL", "ORCL.WORLD") < 0);
}

void TestAliasFile::findPrefix_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("index");
    // FindAliasPrefix returns the first index, in list order, whose entry begins with the text
    // ignoring case, or -1 when no entry does.
    QTest::newRow("ORCL finds ORCL.WORLD") << QStringList{"DEMO", "ORCL.WORLD", "PROD.WORLD"} << "ORCL" << 1;
    QTest::newRow("orcl finds ORCL") << QStringList{"DEMO", "ORCL"} << "orcl" << 1;
    QTest::newRow("first in list order") << QStringList{"ORCL", "ORCL.WORLD"} << "orcl" << 0;
    QTest::newRow("full text matches") << QStringList{"A", "PROD.WORLD"} << "prod.world" << 1;
    QTest::newRow("longer than the entry") << QStringList{"ORCL"} << "ORCL.WORLD" << -1;
    QTest::newRow("not a prefix") << QStringList{"XORCL"} << "ORCL" << -1;
    QTest::newRow("empty list") << QStringList{} << "ORCL" << -1;
    // Empty text is a prefix of every entry, so index 0 comes back.
    QTest::newRow("empty text matches the first entry") << QStringList{"A", "B"} << "" << 0;
}

void TestAliasFile::findPrefix()
{
    QFETCH(QStringList, list);
    QFETCH(QString, prefix);
    QFETCH(int, index);
    std::vector<std::string> v;
    for (const auto& s : list)
        v.push_back(s.toStdString());
    QCOMPARE(FindAliasPrefix(v, prefix.toStdString()), index);
}

QTEST_GUILESS_MAIN(TestAliasFile)
#include "test_aliasfile.moc"
