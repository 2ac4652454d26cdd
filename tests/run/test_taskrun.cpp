/*
 * End-to-end tests of RunSelectedTask. Each test works in a ScratchDir with a Fixture that holds a
 * one-task catalogue, connection and client settings, and a FakeHost that records cursor, status,
 * result, message and tick events. A shell script named fakeplus, found on PATH, records its
 * arguments, its SQL input and the modes of the run files, then prints a result. The run gathers
 * prompt arguments, checks the SQL file, writes the run files, starts the interpreter, waits on
 * the flag file and hands the output to the host. Tests check the RunReport, the host events, the
 * files left behind and whether the started processes are gone.
 */
#include "RunTestSupport.h"
#include "run/InterpreterMessages.h"
#include "run/RunScript.h"
#include "support/RunFiles.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pellix;
using namespace runtest;
using testsupport::noChildLeft;
using testsupport::presentRunFiles;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;
using testsupport::writeExecutable;

namespace {

// A client that records what it was given: its arguments one per line, a
// copy of its SQL input, and the modes of the files that carry the password.
const QByteArray kFakeClient = "#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > argv.txt\n"
                               "cp __PELX.sql sql-copy.txt\n"
                               "stat -c '%a' __PELX.bat __PELX.sql > modes.txt\n"
                               "printf 'Connected.\\nDATA\\n'\n";

// Returns the permission bits including setuid, setgid and sticky, or -1 when stat fails, so a
// missing file never matches an expected mode.
int fileMode(const char* path)
{
    struct stat st {};
    if (::stat(path, &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Gone, or dead and only waiting for a parent to collect it.
bool processGone(pid_t pid)
{
    // Reads the state letter that follows the last ')' in /proc/<pid>/stat; searching from the end
    // means a ')' inside the command name cannot mislead it. A missing entry, Z or X counts as
    // gone.
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z" || line.mid(close + 2, 1) == "X";
}

// toInt gives 0 for text that is not a number.
pid_t readPid(const QString& file) { return pid_t(readFile(file).trimmed().toInt()); }

struct Fixture {
    // PATH gains the current directory, which is the scratch directory in these tests, so the
    // fakeplus written in the constructor is found by name.
    testsupport::ScopedEnv clientPath{"PATH", testsupport::pathWith(QDir::currentPath())};
    std::unique_ptr<TaskCatalogue> cat = newCatalogue();
    ConnectionSettings conn;
    ClientEnvironment env;
    TaskArguments args;
    FakeHost host;
    RunOptions options;
    int task = 0;

    Fixture()
    {
        conn.databaseAlias = "DEMO";
        conn.userName = "SYSTEM";
        conn.password = "tulipan";
        env.sqlPlusProgram = "fakeplus";
        // "*NONE" means no dialog; the task reads task.sql, written below in the current
        // directory.
        task = addTask(*cat, "*NONE", "task.sql");
        // The new task is selected, so run() has something to run unless a test changes the
        // selection.
        host.selection = task;
        // The built pellix-cmd is used unless a test points options.interpreter at its own script.
        options.interpreter = testsupport::builtProgram("pellix-cmd").toStdString();
        testsupport::writeFile("task.sql", "select 1 from dual;\r\n");
        writeExecutable("fakeplus", kFakeClient);
    }
    // Uses the fixture's fields as they are at the time of the call, so tests change members
    // before calling it.
    RunReport run() { return RunSelectedTask(host, *cat, conn, env, args, options); }
};

} // namespace

class TestTaskRun : public QObject {
    Q_OBJECT
private slots:
    void nothingToRun_data();
    void nothingToRun();
    void promptCancelledTouchesNoFile();
    void normalRun();
    void clientFoundOnPath();
    void specialCharactersReachTheClient_data();
    void specialCharactersReachTheClient();
    void promptArgumentsReachTheClient();
    void scriptedEnd_data();
    void scriptedEnd();
    void flagNeverCreated();
    void staleFlagAfterFailedStart();
    void interpreterNotExecutable();
    void cancelledRun();
    void scriptCannotBeWritten_data();
    void scriptCannotBeWritten();
    void leftoverFilesAreReported();
    void defaultInterpreterBesideProgram();
    void sqlFileAsTheBatchReadsIt_data();
    void sqlFileAsTheBatchReadsIt();
    void clientVersionPicksTheFileChecked_data();
    void clientVersionPicksTheFileChecked();
    void clientBinFolder_data();
    void clientBinFolder();
    void clientBinFirstOnPath_data();
    void clientBinFirstOnPath();
    void clientThatCannotStart_data();
    void clientThatCannotStart();
    void chattyClientNeverBlocks();
    void elapsedSecondsWhileWaiting();
    void programStartFailure_data();
    void programStartFailure();
};

void TestTaskRun::nothingToRun_data()
{
    QTest::addColumn<int>("selection"); // -2 means no selection
    QTest::newRow("nothing selected") << -2;
    QTest::newRow("folder") << -1;
    QTest::newRow("index out of range") << 7;
}

void TestTaskRun::nothingToRun()
{
    QFETCH(int, selection);
    ScratchDir dir;
    Fixture f;
    // Old run files are planted to show that a run with nothing to do deletes and rewrites none of
    // them.
    dir.write("__PELX.txt", "old");
    dir.write("_pflag.txt", "old");
    f.host.selection = selection == -2 ? std::nullopt : std::optional<int>(selection);
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::NothingToRun);
    // The host only gets its result pane cleared: no cursor change and no status.
    QCOMPARE(f.host.events, QStringList{"result"});
    QCOMPARE(f.host.result, std::string());
    QCOMPARE(presentRunFiles(), (QStringList{"_pflag.txt", "__PELX.txt"}));
    QCOMPARE(readFile("__PELX.txt"), QByteArray("old"));
}

void TestTaskRun::promptCancelledTouchesNoFile()
{
    ScratchDir dir;
    Fixture f;
    addPrompt(*f.cat, "P", "*DLG1PAR");
    f.host.selection = addTask(*f.cat, "P");
    dir.write("__PELX.txt", "old");
    f.host.dialogs.answers = {std::nullopt};
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::PromptCancelled);
    QCOMPARE(f.host.events, QStringList{"result"});
    QCOMPARE(f.host.result, std::string());
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
    QCOMPARE(readFile("__PELX.txt"), QByteArray("old"));
}

void TestTaskRun::normalRun()
{
    ScratchDir dir;
    Fixture f;
    dir.write("__PELX.sql", "stale");
    // A stale __PELX.sql that others can read; the run must replace it, and modes.txt shows the
    // new file was 0600.
    QFile::setPermissions("__PELX.sql", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(r.startError, 0);
    // The client's "Connected." line is dropped, and LF becomes CR LF in the result shown.
    QCOMPARE(f.host.result, std::string("DATA\r\n"));
    // Fixed event order: busy cursor on, waiting status, result, status set back to a blank,
    // cursor off.
    QCOMPARE(f.host.events, (QStringList{"cursor+", "status:Waiting the response of the database DEMO ...", "result",
                                         "status: ", "cursor-"}));
    // The waiting text is also left in args.statusText, which gathering had left empty.
    QCOMPARE(QByteArray(f.args.statusText), QByteArray("Waiting the response of the database DEMO ..."));
    QVERIFY(f.host.messages.messages.empty());
    // Only the raw output is left, and every file of the run was private.
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
    // The batch and the SQL file, both of which hold the password, were 0600 while the client ran.
    QCOMPARE(readFile("modes.txt"), QByteArray("600\n600\n"));
    QCOMPARE(fileMode("__PELX.txt"), 0600);
    QCOMPARE(readFile("__PELX.txt"), QByteArray("Connected.\nDATA\n"));
    // The echo lines of the batch leave a blank before each CR LF, while the task file is copied
    // byte for byte.
    QCOMPARE(readFile("sql-copy.txt"), QByteArray("connect SYSTEM/tulipan@DEMO; \r\n"
                                                  "set echo off feedback off \r\n"
                                                  "select 1 from dual;\r\n"
                                                  "QUIT; \r\n"));
    // Without a prompt the client gets only the three fixed arguments; the empty slots add none.
    QCOMPARE(readFile("argv.txt"), QByteArray("-S\n/nolog\n@__PELX.sql\n"));
    // Every process the run started has been collected.
    QVERIFY(noChildLeft());
}

void TestTaskRun::clientFoundOnPath()
{
    ScratchDir dir;
    Fixture f;
    // The fake client is moved out of the current directory, so it can only be found through the
    // PATH entry added below.
    QFile::remove("fakeplus");
    writeExecutable(dir.file("bin/fakeplus"), kFakeClient);
    ScopedEnv path("PATH", (dir.file("bin") + ":" + qgetenv("PATH")).toStdString());
    f.run();
    QCOMPARE(f.host.result, std::string("DATA\r\n"));
}

void TestTaskRun::specialCharactersReachTheClient_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("argv");    // after "-S /nolog @__PELX.sql"
    QTest::addColumn<QByteArray>("connect"); // first line of __PELX.sql

    const QByteArray plainConnect = "connect SYSTEM/tulipan@DEMO; \r\n";
    // Each blank-separated word reaches the client as its own argument, metacharacters included,
    // and neither a redirect nor a second command takes place.
    QTest::newRow("arg1 injection") << "arg1" << QByteArray("x > pwned.txt & touch hacked")
                                    << QByteArray("x\n>\npwned.txt\n&\ntouch\nhacked\n") << plainConnect;
    // The interpreter undoes the escaping, so the client sees exactly the typed bytes, with
    // percent signs not doubled.
    QTest::newRow("arg1 specials") << "arg1" << QByteArray("A&B|C<D>E^F%G%%H") << QByteArray("A&B|C<D>E^F%G%%H\n")
                                   << plainConnect;
    QTest::newRow("arg1 variable stays literal")
        << "arg1" << QByteArray("%PATH%") << QByteArray("%PATH%\n") << plainConnect;
    QTest::newRow("arg1 double-quoted run")
        << "arg1" << QByteArray("\"X & Y\"") << QByteArray("\"X & Y\"\n") << plainConnect;
    QTest::newRow("arg1 encoded query") << "arg1" << QByteArray("'select ''a|b'' from dual'")
                                        << QByteArray("'select ''a|b'' from dual'\n") << plainConnect;
    QTest::newRow("arg1 caret quote") << "arg1" << QByteArray("^\"") << QByteArray("^\"\n") << plainConnect;
    QTest::newRow("blank splits a parameter") << "arg1" << QByteArray("A B") << QByteArray("A\nB\n") << plainConnect;
    QTest::newRow("arg2 injection") << "arg2" << QByteArray("y >> pwned.txt | touch hacked")
                                    << QByteArray("y\n>>\npwned.txt\n|\ntouch\nhacked\n") << plainConnect;
    // The password reaches __PELX.sql unchanged; argv is empty because no prompt adds arguments.
    QTest::newRow("password") << "password" << QByteArray("p&w|<>^\"%x%") << QByteArray()
                              << QByteArray("connect SYSTEM/p&w|<>^\"%x%@DEMO; \r\n");
    QTest::newRow("password injection") << "password" << QByteArray("x > pwned.txt & touch hacked") << QByteArray()
                                        << QByteArray("connect SYSTEM/x > pwned.txt & touch hacked@DEMO; \r\n");
    QTest::newRow("user") << "user" << QByteArray("sc\"o>tt") << QByteArray()
                          << QByteArray("connect sc\"o>tt/tulipan@DEMO; \r\n");
    QTest::newRow("alias") << "alias" << QByteArray("D&B%1 > pwned.txt") << QByteArray()
                           << QByteArray("connect SYSTEM/tulipan@D&B%1 > pwned.txt; \r\n");
    // A catalogue path with a blank, an ampersand, percent signs and a caret still lets the type
    // line read the file; the backslash separates folders.
    QTest::newRow("path") << "path" << QByteArray("my dir\\t&k%x%^.sql") << QByteArray() << plainConnect;
}

void TestTaskRun::specialCharactersReachTheClient()
{
    QFETCH(QString, field);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, argv);
    QFETCH(QByteArray, connect);
    ScratchDir dir;
    Fixture f;
    const std::string v = value.toStdString();
    QByteArray sqlBody = "select 1 from dual;\r\n";
    if (field == "arg1")
        setField(f.args.argument1, v);
    if (field == "alias")
        f.conn.databaseAlias = v;
    if (field == "user")
        f.conn.userName = v;
    if (field == "password")
        f.conn.password = v;
    if (field == "path") {
        sqlBody = "select 'path' from dual;\r\n";
        dir.write("my dir/t&k%x%^.sql", sqlBody);
        // The task's 8.x path is the row's value; the file was created at the slash form of that
        // path.
        setField(f.cat->tasks[f.task].sqlFile8, v);
    }
    // Arguments come from the prompts, which the run gathers itself.
    if (field == "arg1" || field == "arg2") {
        addPrompt(*f.cat, "P", "*DLG2PAR");
        setField(f.cat->tasks[f.task].promptName, "P");
        // The *DLG2PAR dialog takes two answers: the tested value fills its own slot, and the
        // other slot gets A1 or an empty string.
        f.host.dialogs.answers = {field == "arg1" ? v : std::string("A1"), field == "arg2" ? v : std::string("")};
        // When the value is argument 2, the client first sees A1, so the expected argv gains that
        // line in front.
        if (field == "arg2")
            argv = "A1\n" + argv;
    }

    f.run();
    QCOMPARE(f.host.result, std::string("DATA\r\n"));
    QCOMPARE(readFile("argv.txt"), "-S\n/nolog\n@__PELX.sql\n" + argv);
    // The expected login lines come from loginLines, given the row's connect line and the user and
    // password the run used.
    const QByteArray login = loginLines(connect, f.conn.userName, f.conn.password);
    QCOMPARE(readFile("sql-copy.txt"), login + "set echo off feedback off \r\n" + sqlBody + "QUIT; \r\n");
    // Neither pwned.txt nor hacked may exist, so no redirect or extra command ran.
    QVERIFY(!QFileInfo::exists("pwned.txt"));
    QVERIFY(!QFileInfo::exists("hacked"));
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
}

void TestTaskRun::promptArgumentsReachTheClient()
{
    ScratchDir dir;
    Fixture f;
    addPrompt(*f.cat, "Q", "*DLGQRY");
    f.host.selection = addTask(*f.cat, "Q", "task.sql");
    // The query holds CR LF, a quote, ">" and "&"; encoded and wrapped in quotes, it reaches the
    // client as one argument.
    f.host.dialogs.answers = {std::string("select 'A'\r\nfrom dual where x > 1 & y")};
    f.run();
    QCOMPARE(readFile("argv.txt"), QByteArray("-S\n/nolog\n@__PELX.sql\n'select ''A''  from dual where x > 1 & y'\n"));
}

void TestTaskRun::scriptedEnd_data()
{
    QTest::addColumn<QByteArray>("interpreter");
    QTest::addColumn<bool>("staleFlag");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("flagLeft");

    // The script plays the interpreter: it creates the flag, writes the output and removes the
    // flag.
    QTest::newRow("flag created and removed, interpreter ends")
        << QByteArray("echo x > _pflag.txt\nprintf 'Connected.\\nOK\\n' > __PELX.txt\nrm _pflag.txt\n") << false
        << QByteArray("OK\r\n") << false;
    // The flag goes while the process stays alive for 60 s through exec, keeping the pid in
    // child.pid; the run must take the output and end that process.
    QTest::newRow("flag gone while the interpreter lingers: it is terminated")
        << QByteArray("echo x > _pflag.txt\nsleep 0.2\nprintf 'OK\\n' > __PELX.txt\nrm _pflag.txt\n"
                      "echo $$ > child.pid\nexec sleep 60\n")
        << false << QByteArray("OK\r\n") << false;
    // The interpreter exits without removing the flag: the run still takes the output, and the
    // flag stays in place.
    QTest::newRow("interpreter ends and leaves the flag")
        << QByteArray("echo x > _pflag.txt\nprintf 'OK\\n' > __PELX.txt\n") << false << QByteArray("OK\r\n") << true;
    // A flag from an earlier run is present at the start; the run still ends with the new output
    // and no flag left.
    QTest::newRow("stale flag with a live child")
        << QByteArray("echo x > _pflag.txt\nprintf 'OK\\n' > __PELX.txt\nrm _pflag.txt\n") << true
        << QByteArray("OK\r\n") << false;
}

void TestTaskRun::scriptedEnd()
{
    QFETCH(QByteArray, interpreter);
    QFETCH(bool, staleFlag);
    QFETCH(QByteArray, result);
    QFETCH(bool, flagLeft);
    ScratchDir dir;
    Fixture f;
    writeExecutable(dir.file("interp"), "#!/bin/sh\n" + interpreter);
    f.options.interpreter = dir.file("interp").toStdString();
    if (staleFlag)
        dir.write("_pflag.txt", "stale");
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(QByteArray::fromStdString(f.host.result), result);
    QCOMPARE(QFileInfo::exists("_pflag.txt"), flagLeft);
    QVERIFY(!QFileInfo::exists("__PELX.bat"));
    // A recorded pid must disappear; QTRY_VERIFY polls, because ending a process is not instant.
    if (QFileInfo::exists("child.pid"))
        QTRY_VERIFY(processGone(readPid("child.pid")));
    QVERIFY(noChildLeft());
}

void TestTaskRun::flagNeverCreated()
{
    ScratchDir dir;
    Fixture f;
    dir.write("__PELX.txt", "output of an earlier run\n");
    // The interpreter never creates the flag and waits on a 60 s child. The run must give up, must
    // not show the old __PELX.txt as its result, and must end both processes.
    writeExecutable(dir.file("interp"), "#!/bin/sh\necho $$ > child.pid\nsleep 60 &\necho $! > grandchild.pid\nwait\n");
    f.options.interpreter = dir.file("interp").toStdString();
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    // The old output never passes for this run's.
    QCOMPARE(f.host.result, std::string(kUnreachableText));
    // The host was ticked at least once while the run waited.
    QVERIFY(f.host.ticks > 0);
    QVERIFY(noChildLeft());
    // The grandchild may be ended before it writes its pid; either way, no process may survive.
    QTRY_VERIFY(QFileInfo::exists("grandchild.pid") == false || processGone(readPid("grandchild.pid")));
    QTRY_VERIFY(processGone(readPid("child.pid")));
}

void TestTaskRun::staleFlagAfterFailedStart()
{
    ScratchDir dir;
    Fixture f;
    dir.write("_pflag.txt", "left by an earlier run");
    dir.write("__PELX.txt", "output of an earlier run\n");
    // The interpreter path names no file, so the start fails with ENOENT, and the box shows errno
    // 2.
    f.options.interpreter = dir.file("no-such-interpreter").toStdString();
    const RunReport r = f.run();
    QCOMPARE(r.startError, ENOENT);
    QCOMPARE(f.host.messages.lines(), std::vector<std::string>{"Error: There is an error in CreateProcess: 2"});
    // The error box is owned by the host window.
    QCOMPARE(f.host.messages.messages[0].owner, static_cast<WindowHandle>(&f.host));
    QCOMPARE(f.host.result, std::string(kUnreachableText));
    // Even when the start fails, the busy cursor is set and then restored.
    QCOMPARE(f.host.events.first(), QString("cursor+"));
    QCOMPARE(f.host.events.last(), QString("cursor-"));
    // A flag left by an earlier run goes with the other run files before the
    // run (it could be a link planted to one of the user's files).
    QCOMPARE(presentRunFiles(), QStringList());
}

void TestTaskRun::interpreterNotExecutable()
{
    ScratchDir dir;
    Fixture f;
    dir.write("interp", "#!/bin/sh\n");
    // Without the execute bit the start fails with EACCES, which the box shows as 13.
    QFile::setPermissions(dir.file("interp"), QFile::ReadOwner | QFile::WriteOwner);
    f.options.interpreter = dir.file("interp").toStdString();
    const RunReport r = f.run();
    QCOMPARE(r.startError, EACCES);
    QCOMPARE(f.host.messages.lines(), std::vector<std::string>{"Error: There is an error in CreateProcess: 13"});
    QCOMPARE(f.host.result, std::string(kUnreachableText));
}

void TestTaskRun::cancelledRun()
{
    ScratchDir dir;
    Fixture f;
    // A client that never returns, started by an interpreter that waits for it.
    writeExecutable(dir.file("interp"), "#!/bin/sh\necho x > _pflag.txt\necho $$ > child.pid\n"
                                        "sleep 60 &\necho $! > grandchild.pid\nwait\n");
    f.options.interpreter = dir.file("interp").toStdString();
    bool sawGrandchild = false;
    FakeHost& host = f.host;
    // Checked on each host tick: it cancels once grandchild.pid holds a complete line, meaning the
    // client is running, or after 3000 ticks so the test cannot hang.
    host.cancelWhen = [&] {
        sawGrandchild = sawGrandchild || readFile("grandchild.pid").endsWith('\n');
        return sawGrandchild || host.ticks > 3000;
    };
    const RunReport r = f.run();
    QVERIFY(sawGrandchild);
    QCOMPARE(r.stage, RunReport::Stage::Cancelled);
    QCOMPARE(host.result, std::string(kCancelledRunText));
    // After a cancel, the result, the status and the cursor are restored in the usual order.
    QCOMPARE(host.events.mid(host.events.size() - 3), (QStringList{"result", "status: ", "cursor-"}));
    // The cursor was raised once and never nested.
    QCOMPARE(host.maxCursorDepth, 1);
    QCOMPARE(host.cursorDepth, 0);
    // Both run files that hold the password are deleted on cancel.
    QVERIFY(!QFileInfo::exists("__PELX.bat"));
    QVERIFY(!QFileInfo::exists("__PELX.sql"));
    QVERIFY(noChildLeft());
    QTRY_VERIFY(processGone(readPid("grandchild.pid")));
    QTRY_VERIFY(processGone(readPid("child.pid")));
}

void TestTaskRun::scriptCannotBeWritten_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::newRow("__PELX.bat") << "__PELX.bat";
    QTest::newRow("stale __PELX.txt") << "__PELX.txt";
    QTest::newRow("stale __PELX.sql") << "__PELX.sql";
}

void TestTaskRun::scriptCannotBeWritten()
{
    QFETCH(QString, blocked);
    ScratchDir dir;
    Fixture f;
    // A directory in the file's place cannot be replaced, even by root.
    QVERIFY(QDir(dir.path()).mkpath(blocked + "/inside"));
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::ScriptNotWritten);
    // The message names the blocked file and includes the system's error text.
    QCOMPARE(f.host.messages.lines(),
             std::vector<std::string>{"Error: The task cannot be run: the file " + blocked.toStdString() +
                                      " cannot be written in the current directory (Is a directory)"});
    // Nothing started: only the pane was cleared, and no client wrote argv.txt.
    QCOMPARE(f.host.events, QStringList{"result"});
    QCOMPARE(f.host.result, std::string());
    QVERIFY(!QFileInfo::exists("argv.txt"));
    // When another file is blocked, no __PELX.bat may remain from the attempt.
    QVERIFY(blocked == "__PELX.bat" || !QFileInfo::exists("__PELX.bat"));
}

void TestTaskRun::leftoverFilesAreReported()
{
    ScratchDir dir;
    Fixture f;
    // An interpreter that leaves a __PELX.sql the run cannot delete.
    writeExecutable(dir.file("interp"), "#!/bin/sh\nmkdir -p __PELX.sql/x\nprintf 'OK\\n' > __PELX.txt\n");
    f.options.interpreter = dir.file("interp").toStdString();
    const RunReport r = f.run();
    QVERIFY(r.filesLeft);
    QCOMPARE(f.host.result, std::string("OK\r\n"));
    QCOMPARE(f.host.messages.messages.size(), std::size_t(1));
    QVERIFY(f.host.messages.messages[0].text.find("__PELX.sql") != std::string::npos);
    // The single message names the leftover file and mentions the password.
    QVERIFY(f.host.messages.messages[0].text.find("password") != std::string::npos);
    QVERIFY(!QFileInfo::exists("__PELX.bat"));
    // The result is shown before the message, with the cursor already back.
    QCOMPARE(f.host.events.last(), QString("cursor-"));
}

void TestTaskRun::defaultInterpreterBesideProgram()
{
    // Empty options fall back to pellix-cmd beside the test executable; a given interpreter path
    // is used as it is.
    const std::string path = InterpreterPath({});
    const QString exeDir = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    QCOMPARE(QString::fromStdString(path), exeDir + "/pellix-cmd");
    RunOptions o;
    o.interpreter = "/x/y";
    QCOMPARE(InterpreterPath(o), std::string("/x/y"));
}

// The SQL file is looked for where the batch's "type" line reads it; when it
// is not there, the run says so, naming it as the catalogue writes it, and
// writes and starts nothing.
void TestTaskRun::sqlFileAsTheBatchReadsIt_data()
{
    QTest::addColumn<QByteArray>("value");   // sqlFile8 in the catalogue
    QTest::addColumn<QString>("create");     // file made with the SQL ("" none)
    QTest::addColumn<QString>("folder");     // folder made ("" none)
    QTest::addColumn<QByteArray>("message"); // empty: the task runs
    // The shared prefix of every message about a missing or invalid file.
    const QByteArray head = "The task cannot be run: its SQL file ";
    QTest::newRow("present") << QByteArray("t.sql") << "t.sql" << QString() << QByteArray();
    QTest::newRow("backslashes are folders") << QByteArray("sql\\t.sql") << "sql/t.sql" << QString() << QByteArray();
    // Blanks and tabs around the value are stripped before the lookup.
    QTest::newRow("blanks and tabs around") << QByteArray("  t.sql \t") << "t.sql" << QString() << QByteArray();
    // Double quotes only group the name and are not part of it; a blank inside them is kept.
    QTest::newRow("quotes only group") << QByteArray("\"my t.sql\"") << "my t.sql" << QString() << QByteArray();
    QTest::newRow("blank inside quotes stays") << QByteArray("\" t.sql\"") << " t.sql" << QString() << QByteArray();
    QTest::newRow("missing") << QByteArray("nosuch.sql") << QString() << QString()
                             << head + "nosuch.sql cannot be found";
    // Another file in the same folder does not count, and the message repeats the value with its
    // backslash.
    QTest::newRow("missing, named as written")
        << QByteArray("sql\\none.sql") << "sql/other.sql" << QString() << head + "sql\\none.sql cannot be found";
    QTest::newRow("no such folder") << QByteArray("nodir\\t.sql") << QString() << QString()
                                    << head + "nodir\\t.sql cannot be found";
    // A path that goes through a regular file cannot be found.
    QTest::newRow("through a file") << QByteArray("t.sql\\x.sql") << "t.sql" << QString()
                                    << head + "t.sql\\x.sql cannot be found";
    // A folder with the name gives its own message.
    QTest::newRow("a folder") << QByteArray("sqldir") << QString() << "sqldir" << head + "sqldir is not a file";
    // The lookup is case-sensitive.
    QTest::newRow("case counts") << QByteArray("T.SQL") << "t.sql" << QString() << head + "T.SQL cannot be found";
    // Empty and blank-only values give a message that names no file.
    QTest::newRow("empty") << QByteArray() << QString() << QString()
                           << QByteArray("The task cannot be run: the catalogue gives it no SQL file");
    QTest::newRow("blanks only") << QByteArray("   ") << QString() << QString()
                                 << QByteArray("The task cannot be run: the catalogue gives it no SQL file");
}

void TestTaskRun::sqlFileAsTheBatchReadsIt()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, create);
    QFETCH(QString, folder);
    QFETCH(QByteArray, message);
    ScratchDir dir;
    Fixture f;
    // task.sql is removed so only the row's file can satisfy the lookup.
    QFile::remove("task.sql");
    const QByteArray body = "select 'the task' from dual;\r\n";
    if (!create.isEmpty())
        dir.write(create, body);
    if (!folder.isEmpty())
        QVERIFY(QDir().mkpath(folder));
    setField(f.cat->tasks[f.task].sqlFile8, value.toStdString());
    // Old output is planted to show that a refused run leaves it unchanged.
    dir.write("__PELX.txt", "old");
    const RunReport r = f.run();
    if (message.isEmpty()) {
        QCOMPARE(r.stage, RunReport::Stage::Ran);
        QVERIFY(f.host.messages.messages.empty());
        QCOMPARE(readFile("sql-copy.txt"),
                 "connect SYSTEM/tulipan@DEMO; \r\nset echo off feedback off \r\n" + body + "QUIT; \r\n");
        return;
    }
    QCOMPARE(r.stage, RunReport::Stage::NoSqlFile);
    QCOMPARE(f.host.messages.messages.size(), std::size_t(1));
    QCOMPARE(f.host.messages.messages[0].caption, std::string("Error"));
    QCOMPARE(QByteArray::fromStdString(f.host.messages.messages[0].text), message);
    QCOMPARE(f.host.messages.messages[0].owner, static_cast<WindowHandle>(&f.host));
    // Only the pane is cleared: no cursor, no status, no file, no client.
    QCOMPARE(f.host.events, QStringList{"result"});
    QCOMPARE(f.host.result, std::string());
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
    QCOMPARE(readFile("__PELX.txt"), QByteArray("old"));
    QVERIFY(!QFileInfo::exists("argv.txt"));
    QVERIFY(noChildLeft());
}

void TestTaskRun::clientVersionPicksTheFileChecked_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("message");
    // Only index 1 reads sqlFile7, which here names a missing file; every other index reads
    // sqlFile8, which is present as task.sql.
    QTest::newRow("8.x reads sqlFile8") << 0 << QByteArray();
    QTest::newRow("7.x reads sqlFile7") << 1
                                        << QByteArray(
                                               "The task cannot be run: its SQL file old\\task7.sql cannot be found");
    QTest::newRow("any other value reads sqlFile8") << 5 << QByteArray();
}

void TestTaskRun::clientVersionPicksTheFileChecked()
{
    QFETCH(int, version);
    QFETCH(QByteArray, message);
    ScratchDir dir;
    Fixture f;
    setField(f.cat->tasks[f.task].sqlFile7, "old\\task7.sql");
    f.conn.clientVersionIndex = version;
    const RunReport r = f.run();
    QCOMPARE(r.stage, message.isEmpty() ? RunReport::Stage::Ran : RunReport::Stage::NoSqlFile);
    QCOMPARE(f.host.messages.messages.empty(), message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(QByteArray::fromStdString(f.host.messages.messages[0].text), message);
}

void TestTaskRun::clientBinFolder_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("bin"); // "." stands for the current directory
    QTest::newRow("no home") << ""
                             << "";
    // Trailing separators are dropped, backslashes become slashes, "bin" is appended, and a
    // relative home is resolved against the current directory; an empty home gives an empty
    // folder.
    QTest::newRow("absolute") << "/opt/oracle"
                              << "/opt/oracle/bin";
    QTest::newRow("trailing slash") << "/opt/oracle/"
                                    << "/opt/oracle/bin";
    QTest::newRow("backslashes") << "\\opt\\oracle\\"
                                 << "/opt/oracle/bin";
    QTest::newRow("root") << "/"
                          << "/bin";
    QTest::newRow("relative") << "demo\\home"
                              << "./demo/home/bin";
}

void TestTaskRun::clientBinFolder()
{
    QFETCH(QString, home);
    QFETCH(QString, bin);
    ScratchDir dir;
    ClientEnvironment env;
    env.oracleHome = home.toStdString();
    const QString cwd = QDir::currentPath();
    // Rows starting with "./" are compared with the absolute path of the scratch directory.
    QCOMPARE(QString::fromStdString(ClientBinFolder(env)), bin.startsWith("./") ? cwd + bin.mid(1) : bin);
}

// The client that detection found runs, not another of the same name that
// comes first on the inherited PATH; the window's own PATH stays as it was.
void TestTaskRun::clientBinFirstOnPath_data()
{
    QTest::addColumn<QString>("home"); // the Oracle home, "@" for its absolute form
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("relative home") << "home" << QByteArray("@/home/bin\r\nfrom the home\r\n");
    QTest::newRow("absolute home") << "@/home" << QByteArray("@/home/bin\r\nfrom the home\r\n");
    QTest::newRow("home written with backslashes") << "home\\" << QByteArray("@/home/bin\r\nfrom the home\r\n");
    QTest::newRow("no home: PATH as inherited") << "" << QByteArray("DATA\r\n");
}

void TestTaskRun::clientBinFirstOnPath()
{
    QFETCH(QString, home);
    QFETCH(QByteArray, result);
    ScratchDir dir;
    // The home comes only from env.oracleHome: the environment variable is unset, and the registry
    // names none.reg, which the test never writes.
    ScopedEnv oracleHome("ORACLE_HOME", std::nullopt);
    ScopedEnv registry("PELLIX_REGISTRY", dir.file("none.reg").toStdString());
    Fixture f; // its "fakeplus" is on PATH, in the current directory
    // This client prints the first PATH entry it sees, then a marker, so the result shows which
    // folder came first and which client ran.
    writeExecutable(dir.file("home/bin/fakeplus"), "#!/bin/sh\nprintf 'Connected.\\n%s\\nfrom the home\\n' "
                                                   "\"${PATH%%:*}\"\n");
    // "@" becomes the scratch directory to form the absolute home.
    f.env.oracleHome = home.replace("@", dir.path()).toStdString();
    const QByteArray pathBefore = qgetenv("PATH");
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    // The first PATH entry is the home's bin folder, which is absolute even for a relative home.
    QCOMPARE(QByteArray::fromStdString(r.resultText), result.replace("@", QFile::encodeName(dir.path())));
    // PATH is changed only for the client, never in this process.
    QCOMPARE(qgetenv("PATH"), pathBefore);
}

// What the interpreter says when it cannot start the client is shown, in an
// "Error" box, instead of an empty result passing for success.
void TestTaskRun::clientThatCannotStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("client"); // written in the current directory, on PATH ("" none)
    QTest::addColumn<QByteArray>("message");
    // No file named noplus exists, so the interpreter reports the program as not recognized.
    QTest::newRow("nowhere") << "noplus" << QByteArray()
                             << QByteArray("'noplus' is not recognized as an internal or external command,\n"
                                           "operable program or batch file.");
    // A file without the execute bit gets the same message.
    QTest::newRow("not executable") << "plainfile" << QByteArray("text")
                                    << QByteArray("'plainfile' is not recognized as an internal or external "
                                                  "command,\noperable program or batch file.");
    // An executable whose "#!" line names a missing program cannot be started, and the system
    // error text is appended.
    QTest::newRow("no interpreter for it") << "badplus" << QByteArray("#!/nonexistent/shell\n")
                                           << QByteArray("'badplus' cannot be started: No such file or directory");
}

void TestTaskRun::clientThatCannotStart()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, client);
    QFETCH(QByteArray, message);
    ScratchDir dir;
    Fixture f;
    if (!client.isEmpty()) {
        dir.write(program, client);
        // Only the "#!" script gets the execute bit; the plain text file stays non-executable.
        if (client.startsWith("#!"))
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    f.env.sqlPlusProgram = program.toStdString();
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(r.startError, 0);
    // The interpreter's message goes into programError and the Error box as it is, while the
    // result stays empty.
    QCOMPARE(QByteArray::fromStdString(r.programError), message);
    QCOMPARE(f.host.result, std::string());
    QCOMPARE(f.host.messages.messages.size(), std::size_t(1));
    QCOMPARE(f.host.messages.messages[0].caption, std::string("Error"));
    QCOMPARE(QByteArray::fromStdString(f.host.messages.messages[0].text), message);
    // The box comes once the run is over: status and cursor are back.
    QCOMPARE(f.host.events.mid(f.host.events.size() - 3), (QStringList{"result", "status: ", "cursor-"}));
    // Only the output file remains afterwards.
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
    QVERIFY(noChildLeft());
}

// A client that writes much to its standard error neither blocks on it nor
// has it taken for the interpreter's word.
void TestTaskRun::chattyClientNeverBlocks()
{
    ScratchDir dir;
    Fixture f;
    // 300000 bytes on standard error, more than a pipe holds by default, with the not-recognized
    // line after them.
    writeExecutable("fakeplus", "#!/bin/sh\nhead -c 300000 /dev/zero | tr '\\0' x >&2\n"
                                "echo \"'fakeplus' is not recognized as an internal or external command,\" >&2\n"
                                "printf 'Connected.\\nDATA\\n'\n");
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(f.host.result, std::string("DATA\r\n"));
    // What comes after the first kInterpreterErrorCapacity bytes is dropped.
    QCOMPARE(r.programError, std::string());
    QVERIFY(f.host.messages.messages.empty());
    QVERIFY(noChildLeft());
}

// The wait reports 0 at its start, then each whole second once.
void TestTaskRun::elapsedSecondsWhileWaiting()
{
    ScratchDir dir;
    Fixture f;
    // A 1.3 s client spans at least ticks 0 and 1; elapsed must count up from 0 with no repeats
    // and no gaps.
    writeExecutable("fakeplus", "#!/bin/sh\nsleep 1.3\nprintf 'Connected.\\nDATA\\n'\n");
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QVERIFY(f.host.elapsed.size() >= 2);
    for (std::size_t i = 0; i < f.host.elapsed.size(); ++i)
        QCOMPARE(f.host.elapsed[i], long(i));
    // Nothing of it in the events the design fixes.
    QCOMPARE(f.host.events, (QStringList{"cursor+", "status:Waiting the response of the database DEMO ...", "result",
                                         "status: ", "cursor-"}));
}

void TestTaskRun::programStartFailure_data()
{
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<QByteArray>("message"); // "-": none
    // The two lines the interpreter prints when it cannot find a program.
    const QByteArray notRecognized = "'sqlplus' is not recognized as an internal or external command,";
    const QByteArray second = "operable program or batch file.";
    QTest::newRow("nothing") << QByteArray() << QByteArray("-");
    // Both lines are returned, joined by one LF and without the final line end.
    QTest::newRow("pellix-cmd") << notRecognized + "\n" + second + "\n" << notRecognized + "\n" + second;
    // A CR before each LF, single or doubled, is dropped.
    QTest::newRow("Windows line ends") << notRecognized + "\r\n" + second + "\r\n" << notRecognized + "\n" + second;
    QTest::newRow("doubled CR") << notRecognized + "\r\r\n" + second + "\r\r\n" << notRecognized + "\n" + second;
    // Earlier lines are skipped; the message starts at the not-recognized line.
    QTest::newRow("after other messages")
        << "The system cannot find the file specified.\n" + notRecognized + "\n" + second + "\n"
        << notRecognized + "\n" + second;
    QTest::newRow("cut after the first line") << notRecognized << notRecognized;
    // The following line is kept only when it is exactly the expected second line.
    QTest::newRow("next line is not its own") << notRecognized + "\nsomething else\n" << notRecognized;
    QTest::newRow("cannot be started") << QByteArray("'plus80' cannot be started: Permission denied\n")
                                       << QByteArray("'plus80' cannot be started: Permission denied");
    QTest::newRow("file messages only") << QByteArray("The system cannot find the file specified.\nCould Not Find x\n")
                                        << QByteArray("-");
    // The match must start at the beginning of a line.
    QTest::newRow("not at the start of a line") << "SP2: " + notRecognized + "\n" << QByteArray("-");
    // An empty program name between the quotes is not taken as a start failure.
    QTest::newRow("no name") << QByteArray("'' is not recognized as an internal or external command,\n")
                             << QByteArray("-");
}

void TestTaskRun::programStartFailure()
{
    QFETCH(QByteArray, errors);
    QFETCH(QByteArray, message);
    const std::optional<std::string> got = ProgramStartFailure(errors.toStdString());
    // nullopt is mapped to "-" so rows can expect no message.
    QCOMPARE(got ? QByteArray::fromStdString(*got) : QByteArray("-"), message);
}

QTEST_GUILESS_MAIN(TestTaskRun)
#include "test_taskrun.moc"
