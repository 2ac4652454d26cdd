// Fleet runs in the journal, headless: `pellix --run --alias A,B,...` writes
// one entry per database with its own outcome, the fleet's task, user and
// prompt values (never the password), and a cancelled fleet leaves its
// databases as cancelled entries. The real program, pellix-cmd beside it, a
// fake SQL*Plus that answers by alias, and a journal in the scratch folder.
#include "journal/Journal.h"
#include "support/HeadlessFolder.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <map>

using namespace pellix;
using testsupport::readFile;
using testsupport::ScratchDir;

namespace {

// DOWN* is unreachable, HANG* never ends (its pid logged); others echo
// their script, which holds the login (and so the password).
const QByteArray kFakeSqlPlus = "#!/bin/sh\n"
                                "if grep -q DOWN __PELX.sql; then\n"
                                "  echo 'ERROR: ORA-12500: TNS:listener failed to start a dedicated server process'\n"
                                "  exit 0\n"
                                "fi\n"
                                "if grep -q HANG __PELX.sql; then echo $$ >> \"$HANG_LOG\"; exec sleep 60; fi\n"
                                "echo Connected.\n"
                                "cat __PELX.sql\n";

// The password of a fresh connection; the fake client prints it back.
const QByteArray kPassword = "tulipan";

using Outcome = testsupport::ProgramOutcome;

class Setup : public testsupport::HeadlessFolder {
public:
    Setup() : HeadlessFolder(kFakeSqlPlus, {"Pellix.ini", "sql8/tbs.sql", "sql8/priv.sql"})
    {
        QDir().mkpath(dir.file("runtime"));
        QFile::setPermissions(dir.file("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("PELLIX_JOURNAL", journal());
        env.insert("XDG_RUNTIME_DIR", dir.file("runtime"));
        env.insert("HANG_LOG", dir.file("hang.pids"));
    }
    QString journal() const { return dir.file("state/journal.db"); }

    // The journal's runs by alias, with their results and prompt values.
    std::map<std::string, JournalRun> runs()
    {
        std::map<std::string, JournalRun> byAlias;
        Journal j(journal().toStdString());
        for (const JournalRun& r : j.list({}, 100))
            byAlias[r.alias] = *j.fetch(r.id);
        return byAlias;
    }
    // The section of `alias` in a fleet's output.
    static QByteArray section(const QByteArray& out, const QByteArray& alias)
    {
        const QByteArray head = "== " + alias + "\n";
        const qsizetype at = out.indexOf(head);
        if (at < 0)
            return {};
        const qsizetype from = at + head.size();
        const qsizetype next = out.indexOf("\n== ", from - 1);
        return out.mid(from, next < 0 ? -1 : next + 1 - from);
    }
};

QByteArray withoutCr(std::string s)
{
    QByteArray b = QByteArray::fromStdString(s);
    b.replace("\r", "");
    return b;
}

} // namespace

class TestJournalFleet : public QObject {
    Q_OBJECT
private slots:
    void onePerDatabase_data();
    void onePerDatabase();
    void cancelledFleet();
};

void TestJournalFleet::onePerDatabase_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("entries"); // "ALIAS outcome", by alias
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("prompt"); // arg1's value on every entry, "" for none

    QTest::newRow("ok and unreachable") << QStringList{"--run", "0", "--alias", "B,A,DOWN1", "--jobs", "2"} << 1
                                        << QStringList{"A ok", "B ok", "DOWN1 unreachable"} << "Tablespaces"
                                        << "";
    QTest::newRow("prompt asked once, on every entry") << QStringList{"--run", "1", "--arg1", "scott", "--alias", "A,B"}
                                                       << 0 << QStringList{"A ok", "B ok"} << "Privileges"
                                                       << "SCOTT";
    QTest::newRow("failing client start")
        << QStringList{"--run", "0", "--alias", "A,B"} << 1 << QStringList{"A error", "B error"} << "Tablespaces"
        << "";
    QTest::newRow("journal off") << QStringList{"--run", "0", "--alias", "A,B"} << 0 << QStringList{} << ""
                                 << "";
}

void TestJournalFleet::onePerDatabase()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, entries);
    QFETCH(QString, label);
    QFETCH(QString, prompt);
    Setup s;
    const QByteArray tag = QTest::currentDataTag();
    QString program;
    if (tag == "failing client start") {
        // A copy of the program without pellix-cmd beside it.
        program = s.dir.file("pellix");
        QVERIFY(QFile::copy(testsupport::builtProgram("pellix"), program));
    }
    if (tag == "journal off")
        s.env.insert("PELLIX_JOURNAL", "off");
    const Outcome o = s.run(args, program);
    QCOMPARE(o.exitCode, exitCode);
    QVERIFY2(!o.err.contains("run journal"), o.err.constData());
    if (tag == "journal off") {
        QVERIFY(!QFile::exists(s.journal()));
        QVERIFY(!QFile::exists(s.dir.file("state")));
        return;
    }

    const std::map<std::string, JournalRun> runs = s.runs();
    QStringList got;
    for (const auto& [alias, run] : runs)
        got << QString::fromStdString(alias + " " + OutcomeName(run.outcome));
    QCOMPARE(got, entries);
    for (const auto& [alias, run] : runs) {
        QCOMPARE(QString::fromStdString(run.label), label);
        QCOMPARE(run.user, std::string("SYSTEM"));
        QCOMPARE(run.clientVersion, std::string("8.x"));
        QVERIFY(run.durationMs >= 0);
        QVERIFY(qAbs(run.startedMs - NowUnixMs()) < 600000);
        // The result as the section shows it, the password starred out.
        QByteArray shown = Setup::section(o.out, QByteArray::fromStdString(alias));
        QVERIFY2(!shown.isEmpty(), o.out.constData());
        shown.replace(kPassword, QByteArray(kPassword.size(), '*'));
        QByteArray stored = withoutCr(run.result);
        if (!stored.endsWith('\n'))
            stored += '\n';
        QCOMPARE(stored, shown);
        if (prompt.isEmpty()) {
            QVERIFY(run.prompts.empty());
        } else {
            QCOMPARE(run.prompts.size(), std::size_t(1));
            QCOMPARE(run.prompts[0].prompt, std::string("arg1"));
            QCOMPARE(QString::fromStdString(run.prompts[0].value), prompt);
            // Recalled for that task on that database.
            Journal j(s.journal().toStdString());
            QCOMPARE(j.recall(run.category, run.label, alias, "arg1"), std::vector<std::string>{prompt.toStdString()});
        }
    }
    // Never the password, in the file or its log.
    QVERIFY(!(readFile(s.journal()) + readFile(s.journal() + "-wal")).contains(kPassword));
    QCOMPARE(QFile::permissions(s.journal()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void TestJournalFleet::cancelledFleet()
{
    Setup s;
    QProcess p;
    s.start(p, {"--run", "0", "--alias", "A,HANG1,HANG2,HANG3", "--jobs", "2"});
    // A ends, two of the hanging ones run, the third waits.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(s.dir.file("hang.pids")).count('\n'), 2, 60000);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 130);
    QStringList got;
    for (const auto& [alias, run] : s.runs()) {
        got << QString::fromStdString(alias + " " + OutcomeName(run.outcome));
        if (run.outcome == RunOutcome::Cancelled)
            QCOMPARE(run.result, std::string("The task was cancelled"));
    }
    QCOMPARE(got, (QStringList{"A ok", "HANG1 cancelled", "HANG2 cancelled", "HANG3 cancelled"}));
    QCOMPARE(QDir(s.dir.file("runtime")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestJournalFleet)
#include "test_journal_fleet.moc"
