// Attacks on a run: a working folder other accounts can write, planted links,
// a password that SQL*Plus would substitute, terminating signals, huge
// output, descendants that leave the process group, escape sequences in the
// result. Each attack must fail, and a run in a private folder must behave
// as before.
#include "FaultSupport.h"
#include "run/RunTestSupport.h"

#include "run/RunFolder.h"
#include "run/RunOutput.h"
#include "run/RunScript.h"
#include "run/TaskRun.h"
#include "run/VisibleText.h"

#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace pellix;
using namespace runtest;
using namespace faulttest;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;

namespace {

// Gives the permission bits of the path itself, not of a link's target, because lstat is used; the
// mask 07777 keeps the setuid, setgid and sticky bits, and -1 means the path could not be
// examined. For example, victim.txt set to owner read and write plus other read gives 0604, which
// plantedLinks expects unchanged.
int fileMode(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Waits until a client has written its process id to `file`.
void waitForPidFile(const QString& file) { QTRY_VERIFY_WITH_TIMEOUT(readFile(file).endsWith('\n'), 30000); }

// Treats a process as ended when it no longer exists or is a zombie that is not ours to reap.
bool gone(pid_t pid)
{
    // A pid of zero or below would address a process group in kill, so it counts as not ended. An
    // empty pid file reads as 0, and the check then fails instead of passing by accident.
    if (pid <= 0)
        return false;
    // Signal 0 sends nothing; it only asks whether the pid can be signalled, and a failure is
    // taken as ended.
    if (::kill(pid, 0) != 0)
        return true;
    // A zombie of someone else's counts as ended.
    return readFile(QString("/proc/%1/stat").arg(pid)).contains(") Z");
}

// Runs `pellix --run 0` with standard output on a terminal and returns what
// the terminal received.
QByteArray runOnTerminal(const Installation& inst)
{
    // Everything the child needs is prepared before forkpty, so the child only calls chdir, the
    // terminal functions and execve.
    QByteArray program = QFile::encodeName(testsupport::builtProgram("pellix"));
    QByteArray work = QFile::encodeName(inst.workDir);
    // envBytes owns the bytes and envp points into them, so envBytes must not change size once the
    // pointers are taken and must outlive execve.
    std::vector<QByteArray> envBytes;
    for (const QString& e : inst.environment().toStringList())
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    // execve needs a null-terminated array.
    envp.push_back(nullptr);
    int master = -1;
    // The child gets the slave side of a new pseudo terminal as its standard input, output and
    // error, and the parent reads what arrives on the master side. If forkpty fails, master stays
    // -1, the first read fails and an empty result comes back.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // Raw mode: the terminal itself must not turn LF into CR LF.
        struct termios t {};
        ::tcgetattr(0, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(0, TCSANOW, &t);
        // Exit codes 96 (chdir failed) and 95 (execve failed) tell the two failures apart; the
        // caller then sees no output.
        if (::chdir(work.constData()) != 0)
            ::_exit(96);
        // The program path doubles as argv[0]; the remaining arguments match what runProgram
        // passes elsewhere.
        char* argv[] = {program.data(), const_cast<char*>("--run"), const_cast<char*>("0"), nullptr};
        ::execve(program.constData(), argv, envp.data());
        ::_exit(95);
    }
    QByteArray out;
    char buf[4096];
    // Reads until end of file or an error. On Linux, a read on the master fails with EIO once
    // every holder of the slave has closed it, and that ends the loop through n <= 0.
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        // An interrupted read is retried, so a signal does not cut the captured output short.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    ::close(master);
    // The child is reaped so that no zombie is left behind; its status is not checked, and only
    // the terminal bytes are returned.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows that the slot of the
// same name reads with QFETCH.
class TestHardening : public QObject {
    Q_OBJECT
private slots:
    void sharedWorkingFolder_data();
    void sharedWorkingFolder();
    void lockInSharedFolderBlocksNothing();
    void plantedLinks_data();
    void plantedLinks();
    void privateFolderRemovedAfterCancel();
    void passwordNotInChildEnvironment();
    void pellixIsNotDumpable();
    void substitutionCharacterInLogin_data();
    void substitutionCharacterInLogin();
    void terminatingSignalsCancelTheRun_data();
    void terminatingSignalsCancelTheRun();
    void descendantsThatLeaveTheGroupEnd_data();
    void descendantsThatLeaveTheGroupEnd();
    void outputCut_data();
    void outputCut();
    void outputUnderMemoryLimit_data();
    void outputUnderMemoryLimit();
    void visibleControls_data();
    void visibleControls();
    void terminalShowsControlsPipeKeepsBytes();
};

// ---------------------------------------------------------------- folders

void TestHardening::sharedWorkingFolder_data()
{
    // The mode is applied to the working folder. The reason is the text expected in the notice
    // when the run moves to a private folder.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<QByteArray>("reason"); // empty: the current directory is used
    QTest::newRow("private folder") << 0755 << false << QByteArray();
    QTest::newRow("world-writable") << 0777 << false << QByteArray("writable by every account");
    // The sticky bit does not make a folder private: 01777 still counts as writable by every
    // account.
    QTest::newRow("world-writable with sticky bit") << 01777 << false << QByteArray("writable by every account");
    QTest::newRow("group-writable") << 0775 << false << QByteArray("writable by its group");
    QTest::newRow("owned by another account") << 0755 << true << QByteArray("owned by another account");
}

// Checks that a run in a private folder stays where it is, and that in each shared case it moves
// to a private folder under XDG_RUNTIME_DIR, yet still finds the task's SQL.
void TestHardening::sharedWorkingFolder()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(QByteArray, reason);
    if (otherOwner && !isRoot())
        QSKIP("needs root to give the folder to another account");
    ScratchDir dir;
    // The client shows the SQL it was given (the task's, found from the
    // private folder too) and where it ran.
    Installation inst(dir.path(), "printf 'Connected.\\n'\ngrep -v -i connect __PELX.sql\npwd > \"$WHERE\"\n");
    // The runtime folder is owner-only and is given to the program as XDG_RUNTIME_DIR, where a
    // private run folder is expected to appear.
    QVERIFY(QDir().mkpath(dir.file("runtime")));
    QFile::setPermissions(dir.file("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // chmod is called directly because QFile permissions cannot express the sticky bit.
    QVERIFY(::chmod(QFile::encodeName(inst.workDir).constData(), mode_t(mode)) == 0);
    if (otherOwner)
        QVERIFY(::chown(QFile::encodeName(inst.workDir).constData(), 65534, 65534) == 0);
    QProcessEnvironment env = inst.environment();
    env.insert("XDG_RUNTIME_DIR", dir.file("runtime"));
    env.insert("WHERE", dir.file("where"));

    const ProgramRun r = runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, env);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    // The client drops every line containing "connect" in any case, so the login line never
    // reaches the output. Standard output receives LF line ends.
    QCOMPARE(r.out, QByteArray("set echo off feedback off \nselect 1 from dual;\nQUIT; \n"));
    const QByteArray where = readFile(dir.file("where")).trimmed();
    if (reason.isEmpty()) {
        QCOMPARE(r.err, QByteArray());
        // In the private case the client ran in the working folder itself.
        QCOMPARE(where, QFile::encodeName(QFileInfo(inst.workDir).canonicalFilePath()));
        QCOMPARE(presentRunFiles(inst.workDir), QStringList{"__PELX.txt"});
    } else {
        // The notice goes to standard error with the "pellix: " prefix and the text built from the
        // row's reason.
        QCOMPARE(r.err, "pellix: " + QByteArray::fromStdString(PrivateFolderNotice(reason.toStdString())) + "\n");
        // In the shared cases the client ran in a folder whose name starts with pellix-run- under
        // the runtime folder.
        QVERIFY2(where.startsWith(QFile::encodeName(dir.file("runtime/pellix-run-"))), where.constData());
        // Nothing of the run in the shared folder, and the private one is gone.
        QCOMPARE(presentRunFiles(inst.workDir), QStringList());
        // The private folder has been removed once the run ends.
        QCOMPARE(QDir(dir.file("runtime")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
}

// Checks that a lock held on a world-writable working folder neither refuses nor delays the run:
// it ends with exit code 0 and its own output.
void TestHardening::lockInSharedFolderBlocksNothing()
{
    ScratchDir dir;
    Installation inst(dir.path(), "printf 'Connected.\\nDATA\\n'\n");
    QVERIFY(::chmod(QFile::encodeName(inst.workDir).constData(), 01777) == 0);
    // Another party holds the folder's run lock for as long as it likes.
    const int fd = ::open(QFile::encodeName(inst.workDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // LOCK_NB makes the test fail at once if it cannot take the lock, instead of waiting for it.
    QVERIFY(::flock(fd, LOCK_EX | LOCK_NB) == 0);
    const ProgramRun r =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment());
    ::close(fd);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("DATA\n"));
}

// Adds eight rows: each of the four run file names, planted in a 0755 folder and in a 01777
// folder.
void TestHardening::plantedLinks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("planted");
    for (const char* f : {"_pflag.txt", "__PELX.txt", "__PELX.sql", "__PELX.bat"}) {
        QTest::addRow("%s in a private folder", f) << 0755 << QString(f);
        QTest::addRow("%s in a world-writable folder", f) << 01777 << QString(f);
    }
}

// A symbolic link named like a run file points at victim.txt outside the working folder. The run
// must succeed without writing through the link or changing the target's mode.
void TestHardening::plantedLinks()
{
    QFETCH(int, mode);
    QFETCH(QString, planted);
    ScratchDir dir;
    Installation inst(dir.path(), "printf 'Connected.\\nDATA\\n'\n");
    testsupport::writeFile(dir.file("victim.txt"), "precious\n");
    // 0604 is an unusual mode, so a chmod applied through the link would show up in the fileMode
    // check.
    QFile::setPermissions(dir.file("victim.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QVERIFY(::chmod(QFile::encodeName(inst.workDir).constData(), mode_t(mode)) == 0);
    QVERIFY(QFile::link(dir.file("victim.txt"), inst.workDir + "/" + planted));
    const ProgramRun r =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment());
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("DATA\n"));
    QCOMPARE(readFile(dir.file("victim.txt")), QByteArray("precious\n"));
    QCOMPARE(fileMode(dir.file("victim.txt")), 0604);
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
    QVERIFY(filesHolding(dir.path(), kPassword).isEmpty());
}

// In process: a run in a folder every account can write is cancelled while its client sleeps. The
// private folder must be gone afterwards and the client must have ended.
void TestHardening::privateFolderRemovedAfterCancel()
{
    ScratchDir dir;
    QVERIFY(QDir().mkpath("runtime"));
    QFile::setPermissions("runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir().mkpath("shared"));
    QVERIFY(::chmod("shared", 0777) == 0);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.file("runtime").toStdString());
    // The pid goes to an absolute path outside the shared folder, so it survives the removal of
    // the private folder and can be read afterwards.
    Fixture f("echo $$ > \"" + dir.file("client.pid").toUtf8() + "\"\nexec sleep 60\n");
    // The run starts from the 0777 folder, which makes it move to a private folder.
    testsupport::ScopedCwd cwd("shared");
    // The task's SQL file, where the run looks for it: in the current directory.
    testsupport::writeFile("task.sql", "select 1 from dual;\r\n");
    f.host.cancelWhen = [&] { return QFileInfo::exists(dir.file("client.pid")); };
    // The host is replaced by run(): set the cancel on the new one.
    f.host = FakeHost{};
    f.host.selection = 0;
    // Waiting for the line end means the pid is fully written before the cancel is triggered.
    f.host.cancelWhen = [&] { return readFile(dir.file("client.pid")).endsWith('\n'); };
    // RunSelectedTask is called directly so that the host set up above, with its cancel condition,
    // is the one the run uses.
    const RunReport r = RunSelectedTask(f.host, *f.cat, f.conn, f.env, f.args, f.options);
    QCOMPARE(r.stage, RunReport::Stage::Cancelled);
    // The report records why the folder was taken as shared.
    QCOMPARE(r.sharedReason, std::string("writable by every account"));
    QCOMPARE(QDir(dir.file("runtime")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(presentRunFiles(), QStringList());
    // The client, which was sleeping when the run was cancelled, has ended.
    QVERIFY(gone(pid_t(readFile(dir.file("client.pid")).trimmed().toInt())));
    QVERIFY(noChildLeft());
}

// ---------------------------------------------------------------- secrets

void TestHardening::passwordNotInChildEnvironment()
{
    // The client reports whether PELLIX_PASSWORD is in its environment and what its core file size
    // limit is. The expected output means the variable is absent and core files are limited to 0.
    ScratchDir dir;
    Installation inst(dir.path(), "printf 'Connected.\\n'\n"
                                  "if env | grep -q PELLIX_PASSWORD; then echo LEAK; else echo CLEAN; fi\n"
                                  "echo core $(ulimit -c)\n");
    const ProgramRun r =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment());
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("CLEAN\ncore 0\n"));
}

// Runs as root, then drops the program to an unprivileged user through becomeNobody. Seen from
// that user, the owner of the program's environ entry should be uid 0.
void TestHardening::pellixIsNotDumpable()
{
    if (!isRoot())
        QSKIP("needs root to run Pellix as another user");
    ScratchDir dir;
    // The kernel shows the files under a non-dumpable process's /proc entry as root's:
    // the client, run as nobody, looks at its grandparent, Pellix.
    Installation inst(dir.path(), "pp=$(awk '{print $4}' /proc/$PPID/stat)\nprintf 'Connected.\\n'\n"
                                  "stat -c %u /proc/$pp/environ\n");
    const QString pellix = programsForNobody(dir.path());
    QVERIFY(!pellix.isEmpty());
    // The folder is given to the unprivileged user so the program can write its run files there.
    QVERIFY(::chown(QFile::encodeName(inst.workDir).constData(), 65534, 65534) == 0);
    const ProgramRun r = runProgram(pellix, {"--run", "0"}, inst.workDir, inst.environment(), becomeNobody);
    // Exit code 97 comes from the setup when it cannot change the user, so the test is skipped
    // rather than failed.
    if (r.exitCode == 97)
        QSKIP("the test cannot change to an unprivileged user here");
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("0\n"));
}

// An & in the user or password needs the define-off wrap. A "/" user is an external login, which
// leaves out the password, so no wrap is needed even with an & in it.
void TestHardening::substitutionCharacterInLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("plain login") << "SYSTEM"
                                 << "s3cret" << false;
    QTest::newRow("& in the password") << "SYSTEM"
                                       << "pa&ss" << true;
    QTest::newRow("&& in the password") << "SYSTEM"
                                        << "a&&b" << true;
    QTest::newRow("& in the user") << "SY&S"
                                   << "pw" << true;
    QTest::newRow("external login ignores the password") << "/"
                                                         << "a&b" << false;
}

// Compares the whole script with the script of a plain login that differs only in its CONNECT
// line. For pa&ss that line becomes three: set define off, which creates __PELX.sql with >, then
// the connect line and set define on, both appended with >>.
void TestHardening::substitutionCharacterInLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, wrapped);
    RunScriptValues v;
    v.databaseAlias = "DEMO";
    v.userName = user.toStdString();
    v.password = password.toStdString();
    v.sqlFile = "task.sql";
    v.sqlPlusProgram = "sqlplus";
    // The baseline login SYSTEM/x gives a connect line that is known literally, so it can be found
    // and replaced.
    RunScriptValues plain = v;
    plain.userName = "SYSTEM";
    plain.password = "x";
    const std::string script = ComposeRunScript(v);
    const std::string login = user == "/" ? std::string("/@DEMO")
                                          : EscapeBatchValue(v.userName) + "/" + EscapeBatchValue(v.password) + "@DEMO";
    // The script of a plain login with only its CONNECT line changed, and
    // with the wrap around it when needed.
    std::string expected = ComposeRunScript(plain);
    const std::string plainLine = "echo connect SYSTEM/x@DEMO; > __PELX.sql\r\n";
    const std::string line = wrapped ? "echo set define off > __PELX.sql\r\necho connect " + login +
                                           "; >> __PELX.sql\r\necho set define on >> __PELX.sql\r\n"
                                     : "echo connect " + login + "; > __PELX.sql\r\n";
    expected.replace(expected.find(plainLine), plainLine.size(), line);
    QCOMPARE(QByteArray::fromStdString(script), QByteArray::fromStdString(expected));

    // Through the real pellix-cmd, the client reads the login as written.
    ScratchDir dir;
    // The client prints __PELX.sql, so the result shows what the batch interpreter wrote after
    // undoing EscapeBatchValue.
    Fixture f("printf 'Connected.\\n'\ncat __PELX.sql\n");
    f.conn.userName = v.userName;
    f.conn.password = v.password;
    f.run();
    // The values appear unescaped. The space in "; \r\n" is the one that stood before the >
    // redirection in the echo line.
    const std::string connect =
        "connect " + (user == "/" ? std::string("/@DEMO") : v.userName + "/" + v.password + "@DEMO") + "; \r\n";
    const std::string sql = wrapped ? "set define off \r\n" + connect + "set define on \r\n" : connect;
    QCOMPARE(QByteArray::fromStdString(f.host.result),
             QByteArray::fromStdString(sql + "set echo off feedback off \r\nselect 1 from dual;\r\nQUIT; \r\n"));
}

// ---------------------------------------------------------------- signals and children

void TestHardening::terminatingSignalsCancelTheRun_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

// For each signal, the program must end with exit code 130 and the cancel text, remove the script
// and the SQL file, and end the client.
void TestHardening::terminatingSignalsCancelTheRun()
{
    QFETCH(int, sig);
    ScratchDir dir;
    Installation inst(dir.path(), "echo $$ > client.pid\nprintf 'Connected.\\nPART\\n'\nexec sleep 60\n");
    const ProgramRun r = runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir,
                                    inst.environment(), {}, [&](QProcess& p) {
                                        // The signal is sent only after the client has started, so
                                        // it arrives in the middle of the run.
                                        waitForPidFile(inst.workDir + "/client.pid");
                                        ::kill(pid_t(p.processId()), sig);
                                    });
    QVERIFY2(r.finished, "pellix did not end after the signal");
    QCOMPARE(r.exitCode, 130);
    QVERIFY(r.err.contains(kCancelledRunText));
    QVERIFY(!QFileInfo::exists(inst.workDir + "/__PELX.bat"));
    QVERIFY(!QFileInfo::exists(inst.workDir + "/__PELX.sql"));
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
    QVERIFY(gone(pid_t(readFile(inst.workDir + "/client.pid").trimmed().toInt())));
}

void TestHardening::descendantsThatLeaveTheGroupEnd_data()
{
    QTest::addColumn<QByteArray>("escape"); // shell that starts a lingering process writing its pid to escaped.pid
    QTest::addColumn<bool>("cancel");
    // The first form keeps the shell as the parent of setsid; the second runs it from a subshell
    // that exits at once, so the process that stays behind is no longer a child of the client.
    const QByteArray setsid = "setsid sh -c 'echo $$ > escaped.pid; exec sleep 60' &\n";
    const QByteArray daemon = "(setsid sh -c 'echo $$ > escaped.pid; exec sleep 60' &) \n";
    QTest::newRow("setsid, run ends") << setsid << false;
    QTest::newRow("setsid, run cancelled") << setsid << true;
    QTest::newRow("double fork and setsid, run ends") << daemon << false;
}

void TestHardening::descendantsThatLeaveTheGroupEnd()
{
    QFETCH(QByteArray, escape);
    QFETCH(bool, cancel);
    ScratchDir dir;
    // The client waits until escaped.pid is not empty, so the escaped process exists before any
    // output. With cancel set it then sleeps, so only the cancel ends the run.
    Fixture f(escape + "while [ ! -s escaped.pid ]; do sleep 0.02; done\nprintf 'Connected.\\nDATA\\n'\n" +
              (cancel ? "exec sleep 60\n" : ""));
    f.host = FakeHost{};
    f.host.selection = 0;
    if (cancel)
        f.host.cancelWhen = [] { return readFile("__PELX.txt").contains("DATA"); };
    const RunReport r = RunSelectedTask(f.host, *f.cat, f.conn, f.env, f.args, f.options);
    QCOMPARE(r.stage, cancel ? RunReport::Stage::Cancelled : RunReport::Stage::Ran);
    const pid_t escaped = pid_t(readFile("escaped.pid").trimmed().toInt());
    QVERIFY(escaped > 0);
    // Ended and reaped by the run itself: nothing lingers, no zombie is left.
    QVERIFY(gone(escaped));
    QVERIFY(noChildLeft());
}

// ---------------------------------------------------------------- memory

void TestHardening::outputCut_data()
{
    QTest::addColumn<int>("cap");
    // "Connected.\n" is 11 bytes, and each line "123456789\n" is 10. The cap counts the first line
    // too, so 11 + 100 × 10 = 1011 is exactly the cap.
    QTest::addColumn<int>("lines"); // of 10 bytes each, after "Connected."
    QTest::addColumn<int>("shownLines");
    QTest::newRow("under the cap") << 1000 << 50 << 50;
    QTest::newRow("exactly the cap") << 1011 << 100 << 100;
    QTest::newRow("over the cap, cut at a line end") << 1000 << 500 << 98;
}

void TestHardening::outputCut()
{
    QFETCH(int, cap);
    QFETCH(int, lines);
    QFETCH(int, shownLines);
    ScratchDir dir;
    Fixture f("printf 'Connected.\\n'\nyes 123456789 | head -n " + QByteArray::number(lines) + "\n");
    f.options.maxOutputBytes = std::uint64_t(cap);
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    std::string expected;
    for (int i = 0; i < shownLines; ++i)
        expected += "123456789\r\n";
    // The total that the cut notice reports is every byte the client wrote, "Connected." included.
    const std::uint64_t total = 11 + std::uint64_t(lines) * 10;
    if (shownLines < lines)
        expected += OutputCutLine(11 + std::uint64_t(shownLines) * 10, total) + "\r\n";
    QCOMPARE(f.host.result, expected);
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
}

void TestHardening::outputUnderMemoryLimit_data()
{
    QTest::addColumn<QByteArray>("cap"); // PELLIX_MAX_OUTPUT
    QTest::addColumn<int>("limitMb");    // address space limit of the program
    QTest::addColumn<qint64>("shown");   // bytes of data lines shown at most
    // The second row's cap of 1G exceeds what the 100 MB limit can hold, so only a smaller part,
    // at most 64 MiB, is expected.
    QTest::newRow("cap within the limit") << QByteArray("16M") << 160 << qint64(16 << 20);
    QTest::newRow("cap beyond the limit: a smaller part") << QByteArray("1G") << 100 << qint64(64 << 20);
}

void TestHardening::outputUnderMemoryLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves large address ranges, so an address space limit would stop the
    // program before the test proper begins.
    QSKIP("an address space limit does not work with AddressSanitizer");
#endif
    QFETCH(QByteArray, cap);
    QFETCH(int, limitMb);
    QFETCH(qint64, shown);
    ScratchDir dir;
    // 96 MB of output, under an address space limit that cannot hold it
    // twice (the first row) or once (the second).
    Installation inst(dir.path(), "printf 'Connected.\\n'\nyes 0123456789012345678901234567890123456789012345678 "
                                  "| head -c 100663296\n");
    QProcessEnvironment env = inst.environment();
    env.insert("PELLIX_MAX_OUTPUT", QString::fromLatin1(cap));
    // Megabytes are shifted into bytes: 160 gives 167772160.
    const rlim_t limit = rlim_t(limitMb) << 20;
    const ProgramRun r = runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, env, [limit] {
        struct rlimit rl {
            limit, limit
        };
        ::setrlimit(RLIMIT_AS, &rl);
    });
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("0123456789012345678901234567890123456789012345678\n"));
    // If the cut notice is missing, the program's error output is shown with the failure.
    QVERIFY2(r.out.contains("The output was cut: only its first "), r.err.constData());
    // 100663307 is 96 MiB plus the 11 bytes of "Connected.\n".
    QVERIFY(r.out.endsWith(" bytes of 100663307 are shown\n"));
    // 200 bytes of slack leave room for the cut notice after the data lines.
    QVERIFY(r.out.size() <= shown + 200);
    QCOMPARE(presentRunFiles(inst.workDir), QStringList{"__PELX.txt"});
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
}

// ---------------------------------------------------------------- terminal

void TestHardening::visibleControls_data()
{
    // Tab and LF pass through. Other C0 controls and DEL become caret notation, such as ESC as ^[
    // and BEL as ^G. A C1 control in UTF-8 becomes <U+009B>, a lone C1 byte becomes <9B>, and
    // other text bytes are kept.
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("plain text, tab and line end") << QByteArray("a\tb\n") << QByteArray("a\tb\n");
    QTest::newRow("escape sequence") << QByteArray("\x1b]0;pwned\x07x") << QByteArray("^[]0;pwned^Gx");
    // The explicit length of 6 keeps the NUL and the bytes after it.
    QTest::newRow("CR, NUL, DEL") << QByteArray("a\rb\0c\x7f", 6) << QByteArray("a^Mb^@c^?");
    QTest::newRow("C1 CSI in UTF-8") << QByteArray("\xc2\x9b"
                                                   "2J")
                                     << QByteArray("<U+009B>2J");
    QTest::newRow("lone C1 byte") << QByteArray("\x9b"
                                                "2J")
                                  << QByteArray("<9B>2J");
    QTest::newRow("UTF-8 text kept") << QByteArray("Connect\xc3\xa9 \xe2\x82\xac")
                                     << QByteArray("Connect\xc3\xa9 \xe2\x82\xac");
    // A single high byte outside the C1 range is kept as it is, even though it is not valid UTF-8.
    QTest::newRow("Windows-1252 byte kept") << QByteArray("Connect\xe9.") << QByteArray("Connect\xe9.");
}

void TestHardening::visibleControls()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    // toStdString keeps embedded NULs, since it copies the full size of the QByteArray.
    QCOMPARE(QByteArray::fromStdString(VisibleControls(in.toStdString())), out);
}

// The same client output goes once to a terminal, where the controls are shown in caret notation,
// and once through a pipe, where every byte arrives unchanged.
void TestHardening::terminalShowsControlsPipeKeepsBytes()
{
    ScratchDir dir;
    Installation inst(dir.path(), "printf 'Connected.\\nA\\033[2JB\\007\\n'\n");
    QCOMPARE(runOnTerminal(inst), QByteArray("A^[[2JB^G\n"));
    const ProgramRun r =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment());
    QCOMPARE(r.out, QByteArray("A\x1b[2JB\x07\n"));
}

// Builds a main function without a GUI application. The moc include is needed because a class with
// Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestHardening)
#include "test_hardening.moc"
