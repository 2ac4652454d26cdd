// Fleet runs in the core: the real pellix-cmd on each alias's batch, and a
// scripted fake client that logs its start and end, so the tests see the
// order of results, the bound on clients alive at once, the private folders
// and the cancel.
#include "RunTestSupport.h"
#include "run/FleetCompare.h"
#include "run/FleetRun.h"
#include "run/FleetTestSupport.h"
#include "support/RunFiles.h"

#include <QDir>
#include <QtTest>

#include <csignal>

using namespace pellix;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;

namespace {

using fleettest::Fixture;

// Turns each result's state into its name, in alias order, so that a whole fleet's outcome
// compares as one list against a row's expected states.
QStringList states(const std::vector<FleetResult>& results)
{
    QStringList out;
    for (const FleetResult& r : results)
        out << FleetStateName(r.state);
    return out;
}

// Signal 0 only probes for the process; failure with ESRCH means no such process, while a failure
// for any other reason still counts the process as present.
bool processGone(qint64 pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

} // namespace

// Each _data slot fills the table that QFETCH reads in the slot of the same name, and the test
// function runs once per row.
class TestFleet : public QObject {
    Q_OBJECT
private slots:
    void fleet_data();
    void fleet();
    void cancelEndsEveryChild();
    void promptsAskedOnce();
    void clientBinFirstOnPath_data();
    void clientBinFirstOnPath();
    void clientThatCannotStart_data();
    void clientThatCannotStart();
    void aliasLists_data();
    void aliasLists();
    void compare_data();
    void compare();
};

void TestFleet::fleet_data()
{
    QTest::addColumn<QString>("aliases");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<int>("mostAlive");

    // The last column is the exact peak of live clients, where 0 means it is not checked exactly;
    // with DOWN1 failing at once the overlap is not sure.
    QTest::newRow("order kept though the first ends last")
        << "SLOW1,A,B" << 3 << QStringList{"done", "done", "done"} << 3;
    QTest::newRow("unreachable alias among others")
        << "A,DOWN1,B" << 4 << QStringList{"done", "unreachable", "done"} << 0;
    QTest::newRow("jobs bound of two") << "A,B,C,D,E,F" << 2 << QStringList(6, "done") << 2;
    QTest::newRow("one at a time") << "A,B,C" << 1 << QStringList(3, "done") << 1;
    // A bound of 1000 is cut to kMaxFleetJobs, checked below; with only two aliases, two clients
    // alive is the most there can be.
    QTest::newRow("jobs above the maximum are cut to it") << "A,B" << 1000 << QStringList(2, "done") << 2;
    // Two runs of A must still get two distinct private folders, which the folder count below
    // proves.
    QTest::newRow("same alias twice, separate runs") << "A,A" << 4 << QStringList(2, "done") << 2;
}

void TestFleet::fleet()
{
    QFETCH(QString, aliases);
    QFETCH(int, jobs);
    QFETCH(QStringList, states);
    QFETCH(int, mostAlive);
    // The fixture puts the fake client first on PATH, the test's runtime folder in XDG_RUNTIME_DIR
    // and the log path in FLEET_TEST_LOG.
    Fixture f;
    f.options.jobs = jobs;
    const std::vector<std::string> list = SplitAliasList(aliases.toStdString());
    FleetRun fleet(f.values, list, f.options);
    // jobs() reports the bound after capping, so a bound within the maximum comes back unchanged.
    QCOMPARE(fleet.jobs(), std::min(jobs, kMaxFleetJobs));
    std::vector<std::size_t> finishedOrder;
    // The index must name the alias of the result it reports; only the number of calls is checked
    // afterwards, since the completion order varies (SLOW1 ends last).
    fleet.setFinishedCallback([&](std::size_t i, const FleetResult& r) {
        QCOMPARE(r.alias, list[i]);
        finishedOrder.push_back(i);
    });
    // runToEnd gives true when every alias finished without a cancel, unlike the cancelled run
    // below.
    QVERIFY(fleet.runToEnd());
    QVERIFY(fleet.finished());

    const std::vector<FleetResult>& results = fleet.results();
    QCOMPARE(::states(results), states);
    QCOMPARE(finishedOrder.size(), list.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        QCOMPARE(results[i].alias, list[i]);
        if (results[i].state == FleetState::Done) {
            // The fake client echoes its alias and its fourth argument, argument1 "ARG", and the
            // filtered text ends its line with CR LF.
            QCOMPARE(results[i].text, "Result of " + list[i] + " (ARG)\r\n");
            // Every reachable fake client sleeps at least 0.2 s before answering, so elapsed must
            // reflect that wait; the threshold sits below it.
            QVERIFY(results[i].elapsed.count() >= 150);
        } else {
            // The DOWN client prints the listener failure as its first line, which the output
            // filter turns into kUnreachableText.
            QCOMPARE(results[i].text, std::string(kUnreachableText));
        }
    }
    // Never more clients alive than the bound; exactly the bound where the runs surely overlap (0: not known).
    QVERIFY(f.mostAlive() <= fleet.jobs());
    if (mostAlive > 0)
        QCOMPARE(f.mostAlive(), mostAlive);

    // Each client ran in a private folder of its own, all gone now; nothing
    // was written in the working directory.
    QSet<QByteArray> folders;
    // Each start line reads "start ALIAS FOLDER", so the third space-separated field is the
    // client's working folder; distinct folders equal to the alias count means no two runs shared
    // one.
    for (const QByteArray& line : readFile(f.dir.file("log")).split('\n'))
        if (line.startsWith("start "))
            folders.insert(line.split(' ').value(2));
    QCOMPARE(folders.size(), int(list.size()));
    for (const QByteArray& d : folders)
        QVERIFY2(d.startsWith(f.runtime.toUtf8() + "/pellix-run-"), d.constData());
    // Afterwards the private folders are removed, no run files remain in the working directory and
    // no child process is left.
    QCOMPARE(f.runFolders(), QStringList());
    QCOMPARE(testsupport::presentRunFiles(), QStringList());
    QVERIFY(testsupport::noChildLeft());
}

// With a bound of two, HANG1 and HANG2 start while A waits in the queue; each hang client logs its
// pid and then execs sleep, so the logged pid is the sleeping process itself.
void TestFleet::cancelEndsEveryChild()
{
    Fixture f;
    f.options.jobs = 2;
    FleetRun fleet(f.values, {"HANG1", "HANG2", "A"}, f.options);
    int cancelledCalls = 0;
    fleet.setFinishedCallback(
        [&](std::size_t, const FleetResult& r) { cancelledCalls += r.state == FleetState::Cancelled; });
    // The cancel condition becomes true once both hang pids are logged, that is once both clients
    // are surely alive and blocked.
    const bool completed = fleet.runToEnd([&] { return readFile(f.dir.file("log.hang")).count('\n') == 2; });
    QVERIFY(!completed);
    QVERIFY(fleet.cancelled());
    // The queued alias A is cancelled too and gets a callback of its own, hence three cancelled
    // results and three calls.
    QCOMPARE(::states(fleet.results()), QStringList(3, "cancelled"));
    QCOMPARE(fleet.results()[0].text, std::string(kCancelledRunText));
    QCOMPARE(cancelledCalls, 3);
    QCOMPARE(fleet.running(), 0);
    // Each hung client must be gone now, so the cancel ended it rather than waiting out its 60 s
    // sleep.
    for (const QByteArray& pid : readFile(f.dir.file("log.hang")).trimmed().split('\n'))
        QVERIFY2(processGone(pid.toLongLong()), pid.constData());
    QVERIFY(testsupport::noChildLeft());
    QCOMPARE(f.runFolders(), QStringList());
    QVERIFY(!readFile(f.dir.file("log")).contains("start A"));
    // After a cancel, poll reports that there is nothing left to drive.
    QVERIFY(!fleet.poll());
}

// Prompts are answered once before the fleet starts and their answers are shared by every alias.
void TestFleet::promptsAskedOnce()
{
    Fixture f;
    auto cat = runtest::newCatalogue();
    const int task = runtest::addTask(*cat, "ONE", "task.sql");
    runtest::addPrompt(*cat, "ONE", "*DLG1PAR");
    runtest::FakeDialogs dialogs;
    dialogs.answers = {std::string("SCOTT")};
    ClientEnvironment env;
    env.sqlPlusProgram = "sqlplus";
    ConnectionSettings conn;
    conn.userName = "SYSTEM";
    // The one-parameter prompt takes the single answer "SCOTT" as argument1, and the relative
    // task.sql comes back as the full path of the file in the test folder.
    const std::optional<RunScriptValues> values = GatherFleetValues(*cat, task, conn, env, dialogs);
    QVERIFY(values);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(values->argument1, std::string("SCOTT"));
    QCOMPARE(values->sqlFile, f.dir.file("task.sql").toStdString());

    FleetRun fleet(*values, {"A", "B", "C"}, f.options);
    QVERIFY(fleet.runToEnd());
    for (const FleetResult& r : fleet.results())
        QCOMPARE(QString::fromStdString(r.text), QString::fromStdString("Result of " + r.alias + " (SCOTT)\r\n"));
    // Still one call after three aliases ran, so the fleet itself never asks again.
    QCOMPARE(dialogs.calls.size(), 1);

    // With the answers empty, next() gives nullopt, which the dialog passes on as a cancel, and
    // gathering yields nothing.
    runtest::FakeDialogs cancelling; // no answer: the prompt is cancelled
    QVERIFY(!GatherFleetValues(*cat, task, conn, env, cancelling));
}

// Every alias runs the client that detection found (the Oracle home's bin
// first on its interpreter's PATH), not another of the same name earlier on
// the inherited PATH; the program's own PATH stays as it was.
void TestFleet::clientBinFirstOnPath_data()
{
    // Relative, absolute and backslash-ended homes must all resolve to the same bin folder under
    // the test folder.
    QTest::addColumn<QString>("home"); // the Oracle home, "@" for the test folder
    QTest::addColumn<QString>("text"); // each alias's result, "@" for the test folder, "%1" for the alias
    QTest::newRow("relative home") << "home"
                                   << "@/home/bin\r\nfrom the home %1\r\n";
    QTest::newRow("absolute home") << "@/home"
                                   << "@/home/bin\r\nfrom the home %1\r\n";
    QTest::newRow("home written with backslashes") << "home\\"
                                                   << "@/home/bin\r\nfrom the home %1\r\n";
    // With no home, ClientBinFolder adds nothing, so the fixture's fake client on the inherited
    // PATH answers.
    QTest::newRow("no home: PATH as inherited") << ""
                                                << "Result of %1 (ARG)\r\n";
}

void TestFleet::clientBinFirstOnPath()
{
    QFETCH(QString, home);
    QFETCH(QString, text);
    Fixture f; // its fake client is on PATH
    // This client prints the first PATH entry, cut at the first colon, followed by its alias, so
    // its result shows which folder the interpreter put first.
    testsupport::writeExecutable(f.dir.file("home/bin/sqlplus"),
                                 "#!/bin/sh\n"
                                 "alias=$(sed -n 's/^connect [^@]*@\\([^;]*\\);.*/\\1/p' __PELX.sql)\n"
                                 "printf '%s\\nfrom the home %s\\n' \"${PATH%%:*}\" \"$alias\"\n");
    ClientEnvironment env;
    env.oracleHome = QString(home).replace("@", f.dir.path()).toStdString();
    f.options.clientBin = ClientBinFolder(env);
    // Kept to prove the bin folder goes only onto the children's PATH, not onto this process's.
    const QByteArray pathBefore = qgetenv("PATH");
    FleetRun fleet(f.values, {"A", "B", "C"}, f.options);
    QVERIFY(fleet.runToEnd());
    for (const FleetResult& r : fleet.results()) {
        QCOMPARE(r.state, FleetState::Done);
        QCOMPARE(QString::fromStdString(r.text),
                 QString(text).replace("@", f.dir.path()).replace("%1", QString::fromStdString(r.alias)));
    }
    QCOMPARE(qgetenv("PATH"), pathBefore);
    QCOMPARE(f.runFolders(), QStringList());
}

// A client that the interpreter cannot start gives its alias the state
// "error" and the interpreter's words instead of an empty result that
// passes for success; the other aliases go on. A client that writes much on
// its standard error neither blocks nor is taken for the interpreter.
void TestFleet::clientThatCannotStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("client"); // written in the PATH folder of the test ("" none)
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QString>("message"); // the text of each "error" alias
    const QString notRecognized = "' is not recognized as an internal or external command,\n"
                                  "operable program or batch file.";
    // No file named noplus exists anywhere on PATH, so the interpreter reports the command as not
    // recognized.
    QTest::newRow("nowhere") << "noplus" << QByteArray() << QStringList(3, "error") << "'noplus" + notRecognized;
    // The "text" content does not start with #!, so it is not made executable below and stays a
    // plain file.
    QTest::newRow("not executable") << "plainfile" << QByteArray("text") << QStringList(3, "error")
                                    << "'plainfile" + notRecognized;
    // The shebang names a shell that is missing, so the start fails with a different message.
    QTest::newRow("no interpreter for it")
        << "badplus" << QByteArray("#!/nonexistent/shell\n") << QStringList(3, "error")
        << "'badplus' cannot be started: No such file or directory";
    // Only the alias whose CONNECT line holds "@B;" writes the start-failure message to standard
    // error and exits 1; A and C answer normally.
    QTest::newRow("one alias among others")
        << "someplus"
        << QByteArray("#!/bin/sh\n"
                      "if grep -q '@B;' __PELX.sql; then\n"
                      "  echo \"'someplus' cannot be started: Permission denied\" >&2; exit 1\n"
                      "fi\n"
                      "echo 'Result of it'\n")
        << QStringList{"done", "error", "done"} << "'someplus' cannot be started: Permission denied";
    // Writes 300000 bytes to standard error, far more than a typical pipe buffer, then a line that
    // imitates the not-recognized message, and still counts as done.
    QTest::newRow("chatty client")
        << "chattyplus"
        << QByteArray("#!/bin/sh\nhead -c 300000 /dev/zero | tr '\\0' x >&2\n"
                      "echo \"'chattyplus' is not recognized as an internal or external command,\" >&2\n"
                      "echo 'Result of it'\n")
        << QStringList(3, "done") << QString();
}

void TestFleet::clientThatCannotStart()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, client);
    QFETCH(QStringList, states);
    QFETCH(QString, message);
    Fixture f;
    // An empty client column means no file is written at all.
    if (!client.isEmpty()) {
        f.dir.write("bin/" + program, client);
        // Only scripts get the execute bit.
        if (client.startsWith("#!"))
            QFile::setPermissions(f.dir.file("bin/" + program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    f.values.sqlPlusProgram = program.toStdString();
    FleetRun fleet(f.values, {"A", "B", "C"}, f.options);
    QStringList called;
    fleet.setFinishedCallback([&](std::size_t, const FleetResult& r) {
        called << QString::fromStdString(r.alias) + " " + FleetStateName(r.state);
    });
    QVERIFY(fleet.runToEnd());
    QCOMPARE(::states(fleet.results()), states);
    for (const FleetResult& r : fleet.results())
        QCOMPARE(QString::fromStdString(r.text),
                 r.state == FleetState::Error ? message : QStringLiteral("Result of it\r\n"));
    // Callbacks come in completion order, which varies, so they are sorted; the names A, B and C
    // then line up with the states by index.
    called.sort();
    QCOMPARE(called, (QStringList{"A " + states[0], "B " + states[1], "C " + states[2]}));
    QCOMPARE(f.runFolders(), QStringList());
    QCOMPARE(testsupport::presentRunFiles(), QStringList());
    QVERIFY(testsupport::noChildLeft());
}

void TestFleet::aliasLists_data()
{
    QTest::addColumn<bool>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("aliases");

    // The option form splits on commas and line ends, trims blanks and drops empty pieces, as the
    // rows below show.
    QTest::newRow("option list") << false << QByteArray("A,B ,  C") << QStringList{"A", "B", "C"};
    QTest::newRow("option empty pieces dropped") << false << QByteArray(",A,,") << QStringList{"A"};
    QTest::newRow("option only commas") << false << QByteArray(" , ") << QStringList();
    QTest::newRow("option over lines") << false << QByteArray("A\r\nB,C\n") << QStringList{"A", "B", "C"};
    // The file form takes one alias per line, drops # comments to the end of the line and CR,
    // trims blanks and skips empty lines.
    QTest::newRow("file with comments and CR LF")
        << true << QByteArray("# prod\r\nPROD1\r\n  PROD2  # second\r\n\r\n#TEST\nTEST1")
        << QStringList{"PROD1", "PROD2", "TEST1"};
    QTest::newRow("file empty") << true << QByteArray("\n# nothing\n") << QStringList();
}

void TestFleet::aliasLists()
{
    QFETCH(bool, file);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, aliases);
    // The file flag picks the line parser; otherwise the comma-list splitter is used.
    const std::vector<std::string> got =
        file ? ParseAliasLines(text.toStdString()) : SplitAliasList(text.toStdString());
    QStringList out;
    for (const std::string& a : got)
        out << QString::fromStdString(a);
    QCOMPARE(out, aliases);
}

void TestFleet::compare_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    // S same, C changed, L only on the left, R only on the right; an absent side is empty.
    QTest::addColumn<QStringList>("rows"); // "kind|left|right", kind = S C L R

    // CR LF against LF, and a last line without a line end, still compare as the same lines.
    QTest::newRow("same") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb") << QStringList{"S|a|a", "S|b|b"};
    QTest::newRow("changed line faces its new form")
        << QByteArray("TS\nUSERS 10\nEND\n") << QByteArray("TS\nUSERS 12\nEND\n")
        << QStringList{"S|TS|TS", "C|USERS 10|USERS 12", "S|END|END"};
    QTest::newRow("lines only on one side") << QByteArray("a\nx\nb\n") << QByteArray("a\nb\ny\nz\n")
                                            << QStringList{"S|a|a", "L|x|", "S|b|b", "R||y", "R||z"};
    // The first removed line pairs with the added one as a change; the removed line left over
    // stands alone on the left.
    QTest::newRow("more removed than added")
        << QByteArray("a\n1\n2\n") << QByteArray("a\n3\n") << QStringList{"S|a|a", "C|1|3", "L|2|"};
    QTest::newRow("one side empty") << QByteArray() << QByteArray("a") << QStringList{"R||a"};
}

void TestFleet::compare()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QStringList, rows);
    QStringList got;
    // The letter is taken from "SCLR" by the kind's integer value, so the kinds must keep that
    // order.
    for (const CompareRow& r : CompareLines(left.toStdString(), right.toStdString()))
        got << QString::fromStdString(std::string(1, "SCLR"[int(r.kind)]) + "|" + r.left + "|" + r.right);
    QCOMPARE(got, rows);
}

QTEST_GUILESS_MAIN(TestFleet)
#include "test_fleet.moc"
