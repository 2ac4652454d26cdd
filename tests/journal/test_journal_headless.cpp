// The journal from the headless mode: `pellix --run` records, `--history`,
// `--show-run` and `--diff` read back; a journal that cannot be used never
// stops a run. The real program, pellix-cmd beside it, a fake SQL*Plus
// whose output the test chooses, and a journal in the scratch folder.
#include "support/HeadlessFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using testsupport::readFile;
using testsupport::ScratchDir;

namespace {

// Prints the chosen output, so that two runs of one task can differ.
const QByteArray kFakeSqlPlus = "#!/bin/sh\n"
                                "if grep -q DOWN answer.txt; then\n"
                                "  echo 'ERROR: ORA-12500: TNS:listener failed to start a dedicated server process'\n"
                                "  exit 0\n"
                                "fi\n"
                                "echo Connected.\n"
                                "cat answer.txt\n";

using Outcome = testsupport::ProgramOutcome;

class Setup : public testsupport::HeadlessFolder {
public:
    Setup() : HeadlessFolder(kFakeSqlPlus, {"Pellix.ini", "sql8/tbs.sql", "sql8/priv.sql"})
    {
        // The password reaches the program only through the environment. recordsEveryRun then
        // searches the journal's bytes for this exact string to show it is never stored.
        env.insert("PELLIX_PASSWORD", "Sekr1tPw");
        // The journal sits in a "state" subfolder of the scratch folder. recordsEveryRun checks
        // its permissions after the first run, so by then it has been created.
        // badJournalNeverStopsARun and resultBeforeJournal put their own file or folder at this
        // path before running.
        env.insert("PELLIX_JOURNAL", journal());
    }
    QString journal() const { return dir.file("state/journal.db"); }

    // Every call rewrites answer.txt, even for --history or --diff, where the fake client is not
    // needed. The default "X\n" gives those calls a harmless answer. MergedChannels is used by
    // resultBeforeJournal to read stderr interleaved with stdout.
    Outcome run(const QStringList& args, const QByteArray& answer = "X\n",
                QProcess::ProcessChannelMode channels = QProcess::SeparateChannels)
    {
        dir.write("answer.txt", answer);
        return HeadlessFolder::run(args, {}, channels);
    }
};

} // namespace

class TestJournalHeadless : public QObject {
    Q_OBJECT
private slots:
    void recordsEveryRun();
    void commands_data();
    void commands();
    void showRunAsTables_data();
    void showRunAsTables();
    void badJournalNeverStopsARun_data();
    void badJournalNeverStopsARun();
    void resultBeforeJournal_data();
    void resultBeforeJournal();
    void pruneOnStart();
};

// Two runs are recorded: task 0 succeeds, and task 1 fails as unreachable. --history then lists
// them newest first, one tab-separated line each.
void TestJournalHeadless::recordsEveryRun()
{
    Setup s;
    QCOMPARE(s.run({"--run", "0"}, "one\n").exitCode, 0);
    // The answer "DOWN" makes the fake client print ORA-12500, so the run exits 1 and is recorded
    // as unreachable. It still keeps its prompt value and the user given with --user.
    QCOMPARE(s.run({"--run", "1", "--arg1", "scott", "--user", "HR"}, "DOWN").exitCode, 1);
    const Outcome h = s.run({"--history"});
    QCOMPARE(h.exitCode, 0);
    QCOMPARE(h.err, QByteArray());
    const QList<QByteArray> lines = h.out.split('\n');
    // Two lines that each end in '\n' split into three pieces, the last of them empty.
    QCOMPARE(lines.size(), 3); // two runs and the last line end
    // The captures are: 1 id, 2 start time, 3 alias, 4 user, 5 task label, 6 the lowercase
    // outcome, 7 a trailing number.
    const QRegularExpression line(
        "^(\\d+)\t(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\t([^\t]*)\t([^\t]*)\t([^\t]*)\t([a-z]+)\t(\\d+)$");
    const auto newest = line.match(QString::fromUtf8(lines[0]));
    const auto oldest = line.match(QString::fromUtf8(lines[1]));
    QVERIFY2(newest.hasMatch() && oldest.hasMatch(), h.out.constData());
    // Ids count up from 1 in the order of recording, so the newer run has id 2.
    QCOMPARE(newest.captured(1), QStringLiteral("2"));
    // Neither run passes --alias, yet the alias shown is DEMO.
    QCOMPARE(newest.capturedView(3), QStringLiteral("DEMO"));
    QCOMPARE(newest.capturedView(4), QStringLiteral("HR"));
    QCOMPARE(newest.capturedView(5), QStringLiteral("Privileges"));
    QCOMPARE(newest.capturedView(6), QStringLiteral("unreachable"));
    QCOMPARE(oldest.captured(1), QStringLiteral("1"));
    // Without --user, the user recorded is SYSTEM.
    QCOMPARE(oldest.capturedView(4), QStringLiteral("SYSTEM"));
    QCOMPARE(oldest.capturedView(5), QStringLiteral("Tablespaces"));
    QCOMPARE(oldest.capturedView(6), QStringLiteral("ok"));
    const QDateTime started = QDateTime::fromString(newest.captured(2), "yyyy-MM-dd HH:mm:ss");
    // The time is printed in local time, so it is compared with the local clock. Ten minutes
    // leaves room for a slow machine.
    QVERIFY(qAbs(started.secsTo(QDateTime::currentDateTime())) < 600); // local time

    // Private, and never the password.
    QCOMPARE(QFile::permissions(s.journal()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The file and its write-ahead log.
    const QByteArray stored = readFile(s.journal()) + readFile(s.journal() + "-wal");
    QVERIFY(!stored.contains("Sekr1tPw"));
    // The prompt value "scott" is stored upper-cased. Its presence shows the file was really
    // searched and that prompt values, unlike the password, are kept.
    QVERIFY(stored.contains("SCOTT"));
}

// Each row runs against a journal that commands() first fills with three runs of task 0.
void TestJournalHeadless::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errHas");

    // Runs 1 and 2 have the same output, run 3 one line changed.
    QTest::newRow("show-run: LF line ends")
        << QStringList{"--show-run", "3"} << 0 << QByteArray("a\nB\nc\n") << QByteArray();
    QTest::newRow("show-run: no such run")
        << QStringList{"--show-run", "9"} << 2 << QByteArray() << QByteArray("there is no run '9'");
    QTest::newRow("show-run: not a number")
        << QStringList{"--show-run", "x1"} << 2 << QByteArray() << QByteArray("there is no run 'x1'");
    QTest::newRow("diff: equal") << QStringList{"--diff", "1", "2"} << 0 << QByteArray() << QByteArray();
    QTest::newRow("diff: different") << QStringList{"--diff", "1", "3"} << 1
                                     << QByteArray("@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n") << QByteArray();
    // Ids start at 1, so 0 never names a run.
    QTest::newRow("diff: bad second id") << QStringList{"--diff", "1", "0"} << 2 << QByteArray()
                                         << QByteArray("there is no run '0'");
    QTest::newRow("diff: one id only") << QStringList{"--diff", "1"} << 2 << QByteArray()
                                       << QByteArray("--diff needs two run ids");
    // With a limit of 1, only the newest run, id 3, is listed. commands() checks for one line that
    // starts with it.
    QTest::newRow("history: limit") << QStringList{"--history", "--limit", "1"} << 0 << QByteArray("3\t")
                                    << QByteArray();
    // The "--limit=0" form works as well as "--limit 0". A limit of zero prints no lines and still
    // exits 0.
    QTest::newRow("history: limit 0") << QStringList{"--history", "--limit=0"} << 0 << QByteArray() << QByteArray();
    QTest::newRow("history: bad limit") << QStringList{"--history", "--limit", "-1"} << 2 << QByteArray()
                                        << QByteArray("is not a number of runs");
    QTest::newRow("limit without history")
        << QStringList{"--limit", "1", "--list"} << 2 << QByteArray() << QByteArray("--limit needs --history");
    // --history and --show-run are both modes, and giving two modes is rejected with exit 2.
    QTest::newRow("two modes") << QStringList{"--history", "--show-run", "1"} << 2 << QByteArray()
                               << QByteArray("exclude each other");
}

void TestJournalHeadless::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errHas);
    Setup s;
    // Runs 1 and 2 print the same text, and run 3 changes one line. The diff and show-run rows
    // depend on this.
    QCOMPARE(s.run({"--run", "0"}, "a\nb\nc\n").exitCode, 0);
    QCOMPARE(s.run({"--run", "0"}, "a\nb\nc\n").exitCode, 0);
    QCOMPARE(s.run({"--run", "0"}, "a\nB\nc\n").exitCode, 0);
    const Outcome o = s.run(args);
    QCOMPARE(o.exitCode, exitCode);
    // The diff headers carry the runs' times, which vary from test to test. Only their start and
    // the expected hunks at the end are compared.
    if (args.first() == "--diff" && exitCode == 1) {
        // Headers name the runs and their times; then the hunks.
        QVERIFY(o.out.startsWith("--- run 1\t"));
        QVERIFY(o.out.contains("\n+++ run 3\t"));
        QVERIFY(o.out.endsWith(out));
    } else if (args.first() == "--history") {
        QVERIFY(o.out.startsWith(out));
        // The expected prefix is the whole first line. A limit of 0 must print nothing, and a
        // limit of 1 exactly one line.
        QCOMPARE(o.out.count('\n'), out.isEmpty() ? 0 : 1);
    } else {
        QCOMPARE(o.out, out);
    }
    // Rows with no expected message require a completely empty stderr, not merely the absence of
    // an error.
    if (errHas.isEmpty())
        QCOMPARE(o.err, QByteArray());
    else
        QVERIFY2(o.err.contains(errHas), o.err.constData());
}

// A stored result's tables, as --run --format prints them: the golden files
// are those of the table exports.
void TestJournalHeadless::showRunAsTables_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("golden"); // file under results/, or "" for no output
    QTest::addColumn<QByteArray>("errHas");
    // The space-separated and "=" forms of --format are both covered, one by each of the first two
    // rows.
    QTest::newRow("csv") << QStringList{"--show-run", "1", "--format", "csv"} << 0 << "tablespaces.csv" << QByteArray();
    QTest::newRow("json") << QStringList{"--show-run", "1", "--format=json"} << 0 << "tablespaces.json" << QByteArray();
    QTest::newRow("text is the result itself")
        << QStringList{"--show-run", "1", "--format", "text"} << 0 << "" << QByteArray();
    QTest::newRow("no such run") << QStringList{"--show-run", "5", "--format", "csv"} << 2 << ""
                                 << QByteArray("there is no run '5'");
    QTest::newRow("unknown format") << QStringList{"--show-run", "1", "--format", "xml"} << 2 << ""
                                    << QByteArray("--format is text, csv or json");
    QTest::newRow("format with history") << QStringList{"--history", "--format", "csv"} << 2 << ""
                                         << QByteArray("--format needs --run or --show-run");
}

void TestJournalHeadless::showRunAsTables()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, golden);
    QFETCH(QByteArray, errHas);
    Setup s;
    // The fake client prints this table text as the result of run 1. The csv and json rows must
    // turn it into the golden exports.
    const QByteArray table = readFile(PELLIX_TEST_DATA "/results/tablespaces.txt");
    QCOMPARE(s.run({"--run", "0"}, table).exitCode, 0);
    const Outcome o = s.run(args);
    QCOMPARE(o.exitCode, exitCode);
    if (!golden.isEmpty())
        QCOMPARE(o.out, readFile(PELLIX_TEST_DATA "/results/" + golden));
    else if (exitCode == 0)
        QCOMPARE(o.out, s.run({"--show-run", "1"}).out);
    else
        QCOMPARE(o.out, QByteArray());
    if (errHas.isEmpty())
        QCOMPARE(o.err, QByteArray());
    else
        QVERIFY2(o.err.contains(errHas), o.err.constData());
}

void TestJournalHeadless::badJournalNeverStopsARun_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("errHas");
    // The header text is not that of an SQLite 3 file, so opening the journal fails with SQLite's
    // "not a database" message.
    QTest::newRow("corrupt") << QByteArray("SQLite format 2 and then some garbage that is no database")
                             << QByteArray("file is not a database");
    QTest::newRow("a folder") << QByteArray("DIR") << QByteArray("is not a file");
}

void TestJournalHeadless::badJournalNeverStopsARun()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, errHas);
    Setup s;
    // "DIR" turns the journal's path itself into a folder, so nothing can be opened there as a
    // file.
    if (content == "DIR")
        QDir().mkpath(s.journal());
    else
        s.dir.write("state/journal.db", content);
    // The run must still succeed and print its result, even though the journal cannot record it.
    const Outcome o = s.run({"--run", "0"}, "still here\n");
    QCOMPARE(o.exitCode, 0);
    QCOMPARE(o.out, QByteArray("still here\n"));
    QVERIFY2(o.err.contains(errHas), o.err.constData());
    // The journal's problem is reported on stderr exactly once per run.
    QCOMPARE(o.err.count("run journal"), 1); // said once
    if (content != "DIR")
        QCOMPARE(readFile(s.journal()), content);
    // A journal that cannot be read makes --history exit 3, which is set apart from the usage
    // errors that exit 2.
    QCOMPARE(s.run({"--history"}).exitCode, 3);
}

void TestJournalHeadless::resultBeforeJournal_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("corrupt") << QByteArray("SQLite format 2 and then some garbage that is no database");
    QTest::newRow("a folder") << QByteArray("DIR");
    QTest::newRow("read-only") << QByteArray("READONLY");
}

// The output is out before the journal is opened: what the journal says
// comes after it, on one merged stream, even when stdout is a pipe.
void TestJournalHeadless::resultBeforeJournal()
{
    QFETCH(QByteArray, content);
    Setup s;
    if (content == "DIR") {
        QDir().mkpath(s.journal());
    } else if (content == "READONLY") {
        // A first run creates a good journal. Making the file read-only for its owner then makes
        // the next run's write fail.
        QCOMPARE(s.run({"--run", "0"}, "first\n").exitCode, 0);
        QFile::setPermissions(s.journal(), QFile::ReadOwner);
    } else {
        s.dir.write("state/journal.db", content);
    }
    // With stdout and stderr merged, the journal's message must come after the result. That holds
    // only if the result is written out before the journal is opened.
    const Outcome o = s.run({"--run", "0"}, "still here\n", QProcess::MergedChannels);
    QCOMPARE(o.exitCode, 0);
    QVERIFY2(o.out.startsWith("still here\npellix: The run journal "), o.out.constData());
    QCOMPARE(o.out.count("run journal"), 1);
}

void TestJournalHeadless::pruneOnStart()
{
    Setup s;
    // This 3 MB result alone is larger than the 1 MB limit set before the third run.
    QCOMPARE(s.run({"--run", "0"}, QByteArray(3 * 1024 * 1024, 'x') + "\n").exitCode, 0);
    QCOMPARE(s.run({"--run", "0"}, "small\n").exitCode, 0);
    // The limit applies only to the third run. The first two are recorded under the default limit,
    // so nothing is pruned before it.
    s.env.insert("PELLIX_JOURNAL_MB", "1");
    QCOMPARE(s.run({"--run", "0"}, "small\n").exitCode, 0);
    const Outcome h = s.run({"--history"});
    // After the third run, two runs remain, 3 and 2, and the 3 MB run 1 is gone. As in the store's
    // prune test, the size limit keeps the newest runs.
    QCOMPARE(h.out.count('\n'), 2);
    QVERIFY(h.out.startsWith("3\t"));
    QVERIFY(!h.out.contains("\n1\t"));
}

QTEST_GUILESS_MAIN(TestJournalHeadless)
#include "test_journal_headless.moc"
