// Faults on purpose: a run whose client or interpreter dies, whose files are
// replaced by things that are not files, whose disk fills up, whose folder
// cannot be written, or that meets a second Pellix in the same folder. Each
// must end with a clear message or the documented result: no hang, no crash,
// no password left in a file, no process left behind.
#include "FaultSupport.h"
#include "run/RunTestSupport.h"

#include "base/TextDecode.h"
#include "catalogue/AliasFile.h"
#include "run/TaskRun.h"

#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>

using namespace pellix;
using namespace runtest;
using namespace faulttest;
using testsupport::readFile;
using testsupport::ScratchDir;

namespace {

void makeFifo(const char* name) { QVERIFY(::mkfifo(name, 0600) == 0); }

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void clientKilledMidRun();
    void interpreterKilledMidRun();
    void staleFlag_data();
    void staleFlag();
    void outputReplaced_data();
    void outputReplaced();
    void outputWithNulAndInvalidUtf8();
    void hundredMegabyteOutput();
    void aliasFileOfFiftyMegabytesWithoutLineEnd();
    void hundredRunsInOneProcess();

    void programTerminatedMidRun();
    void programKilledMidRunLeavesOnlyPrivateFiles();
    void interpreterMissingOrNotExecutable_data();
    void interpreterMissingOrNotExecutable();
    void readOnlyWorkingDirectory();
    void diskFullWhileScriptIsWritten();
    void diskFullWhileOutputIsWritten();
    void binaryOutputReachesStandardOutputIntact();
    void secondInstanceInTheSameDirectory();
};

// ---------------------------------------------------------------- in process

void TestFaults::clientKilledMidRun()
{
    ScratchDir dir;
    Fixture f("printf 'Connected.\\nPART\\n'\nkill -KILL $$\necho never\n");
    const RunReport r = f.run();
    // The interpreter goes on after its program died: the part written is the result.
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(f.host.result, std::string("PART\r\n"));
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
    QVERIFY(filesHolding(".", kPassword).isEmpty());
    QVERIFY(noChildLeft());
}

void TestFaults::interpreterKilledMidRun()
{
    ScratchDir dir;
    // The client kills the interpreter that waits for it and lingers itself.
    // The pid is written before the kill: the run notices the interpreter's
    // end at once and takes the client's process group down with it.
    Fixture f("printf 'PART\\n'\necho $$ > client.pid\nkill -KILL $PPID\nexec sleep 60\n");
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(f.host.result, std::string("PART\r\n"));
    QVERIFY(f.host.messages.messages.empty());
    // Nobody removed the flag: it stays, as after any script that ended early.
    QCOMPARE(presentRunFiles(), (QStringList{"_pflag.txt", "__PELX.txt"}));
    QVERIFY(filesHolding(".", kPassword).isEmpty());
    QVERIFY(noChildLeft());
    // The lingering client went with the interpreter's process group.
    const pid_t client = pid_t(readFile("client.pid").trimmed().toInt());
    QVERIFY(client > 0);
    QTRY_VERIFY(::kill(client, 0) != 0 ||
                QFile(QString("/proc/%1/stat").arg(client)).open(QIODevice::ReadOnly) == false ||
                readFile(QString("/proc/%1/stat").arg(client)).contains(") Z"));

    // The next run meets the stale flag and still gives its own result.
    f.setClient("printf 'Connected.\\nNEXT\\n'\n");
    f.run();
    QCOMPARE(f.host.result, std::string("NEXT\r\n"));
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
}

void TestFaults::staleFlag_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("flagLeft");
    QTest::newRow("regular file") << "file" << false;
    QTest::newRow("FIFO (an open for writing would wait for a reader)") << "fifo" << false;
    QTest::newRow("directory (cannot be written or deleted)") << "dir" << true;
}

void TestFaults::staleFlag()
{
    QFETCH(QString, kind);
    QFETCH(bool, flagLeft);
    ScratchDir dir;
    Fixture f;
    if (kind == "file")
        dir.write("_pflag.txt", "left by a run that died");
    else if (kind == "fifo")
        makeFifo("_pflag.txt");
    else
        QVERIFY(QDir().mkpath("_pflag.txt/inside"));
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(f.host.result, std::string("DATA\r\n"));
    QCOMPARE(QFileInfo::exists("_pflag.txt"), flagLeft);
    QVERIFY(!QFileInfo::exists("__PELX.bat") && !QFileInfo::exists("__PELX.sql"));
    QVERIFY(noChildLeft());
}

void TestFaults::outputReplaced_data()
{
    QTest::addColumn<QByteArray>("replace");
    QTest::addColumn<bool>("nextRunWrites");
    QTest::newRow("directory") << QByteArray("mkdir __PELX.txt") << false;
    QTest::newRow("FIFO") << QByteArray("mkfifo __PELX.txt") << true;
    QTest::newRow("symbolic link to a FIFO") << QByteArray("mkfifo elsewhere && ln -s elsewhere __PELX.txt") << true;
}

void TestFaults::outputReplaced()
{
    QFETCH(QByteArray, replace);
    QFETCH(bool, nextRunWrites);
    ScratchDir dir;
    Fixture f("printf 'Connected.\\nDATA\\n'\nrm -f __PELX.txt\n" + replace + "\n");
    const RunReport r = f.run();
    // What is there is not output: the reader neither blocks nor reads it.
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    QCOMPARE(f.host.result, std::string(kUnreachableText));
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
    QVERIFY(noChildLeft());

    f.setClient("printf 'Connected.\\nAGAIN\\n'\n");
    const RunReport next = f.run();
    if (nextRunWrites) {
        QCOMPARE(next.stage, RunReport::Stage::Ran);
        QCOMPARE(f.host.result, std::string("AGAIN\r\n"));
    } else {
        QCOMPARE(next.stage, RunReport::Stage::ScriptNotWritten);
        QCOMPARE(f.host.messages.lines(),
                 std::vector<std::string>{"Error: The task cannot be run: the file __PELX.txt cannot be written in "
                                          "the current directory (Is a directory)"});
    }
    QVERIFY(!QFileInfo::exists("__PELX.bat") && !QFileInfo::exists("__PELX.sql"));
}

void TestFaults::outputWithNulAndInvalidUtf8()
{
    ScratchDir dir;
    Fixture f("printf 'Connected.\\n\\000A\\377\\376\\n\\303(\\000\\nlast\\302'\n");
    f.run();
    const std::string expected("\0A\xff\xfe\r\n\xc3(\0\r\nlast\xc2", 16);
    QCOMPARE(QByteArray::fromStdString(f.host.result), QByteArray::fromStdString(expected));
    // For display every byte becomes a character: nothing is lost, nothing is cut at the NUL.
    const std::string shown("\0A\xc3\xbf\xc3\xbe\r\n\xc3\x83(\0\r\nlast\xc3\x82", 20);
    QCOMPARE(QByteArray::fromStdString(DecodeForDisplay(f.host.result)), QByteArray::fromStdString(shown));
}

void TestFaults::hundredMegabyteOutput()
{
    ScratchDir dir;
    // 100 MB of 50-byte lines.
    Fixture f("printf 'Connected.\\n'\nyes 0123456789012345678901234567890123456789012345678 | head -c 104857600\n");
    const RunReport r = f.run();
    QCOMPARE(r.stage, RunReport::Stage::Ran);
    const std::size_t lines = 104857600 / 50;
    QCOMPARE(f.host.result.size(), std::size_t(104857600) + lines); // each LF gained its CR
    QVERIFY(std::string_view(f.host.result).starts_with("0123456789012345678901234567890123456789012345678\r\n"));
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
}

void TestFaults::aliasFileOfFiftyMegabytesWithoutLineEnd()
{
    ScratchDir dir;
    const QByteArray entry = "DEMO = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db)(PORT = 1521))) ";
    QByteArray big;
    big.reserve(50 * 1024 * 1024 + entry.size());
    while (big.size() < 50 * 1024 * 1024)
        big += entry;
    dir.write("tnsnames.ora", big);
    const std::vector<std::string> aliases = ReadAliasFile("tnsnames.ora");
    // The file is read in pieces of 799 bytes as the line buffer allows; each
    // piece gives at most one name, and none is longer than a piece.
    QVERIFY(!aliases.empty());
    QCOMPARE(aliases.front(), std::string("DEMO"));
    QVERIFY(aliases.size() <= std::size_t(big.size()) / kAliasPieceLength + 1);
    for (const std::string& a : aliases) {
        QVERIFY(a.size() < kAliasPieceLength);
        QVERIFY(a.find('(') == std::string::npos);
    }
}

// Under the sanitizer build this is the leak check of the run: a hundred
// results in one process, each read, filtered and handed over.
void TestFaults::hundredRunsInOneProcess()
{
    ScratchDir dir;
    Fixture f(
        "n=$(cat count 2>/dev/null || echo 0); n=$((n+1)); echo $n > count\n"
        "printf 'Connected.\\nRESULT %s\\n' $n; i=0; while [ $i -lt 20 ]; do echo \"row $i\"; i=$((i+1)); done\n");
    for (int run = 1; run <= 100; ++run) {
        const RunReport r = f.run();
        QCOMPARE(r.stage, RunReport::Stage::Ran);
        QVERIFY(std::string_view(f.host.result).starts_with("RESULT " + std::to_string(run) + "\r\nrow 0\r\n"));
        QVERIFY(std::string_view(f.host.result).ends_with("row 19\r\n"));
    }
    QCOMPARE(presentRunFiles(), QStringList{"__PELX.txt"});
    QVERIFY(noChildLeft());
}

// ------------------------------------------------------ the real program

void TestFaults::programTerminatedMidRun()
{
    ScratchDir dir;
    Installation inst(dir.path(), "echo $$ > client.pid\nprintf 'Connected.\\n'\nexec sleep 60\n");
    const ProgramRun r = runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir,
                                    inst.environment(), {}, [&](QProcess& p) {
                                        QTRY_VERIFY(readFile(inst.workDir + "/client.pid").endsWith('\n'));
                                        ::kill(pid_t(p.processId()), SIGTERM);
                                    });
    QVERIFY2(r.finished, "pellix did not end after SIGTERM");
    QCOMPARE(r.exitCode, 130);
    QVERIFY(r.err.contains("The task was cancelled"));
    QVERIFY(presentRunFiles(inst.workDir).size() <= 2); // the flag and output may stay; the script and SQL do not
    QVERIFY(!QFileInfo::exists(inst.workDir + "/__PELX.bat"));
    QVERIFY(!QFileInfo::exists(inst.workDir + "/__PELX.sql"));
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
    const pid_t client = pid_t(readFile(inst.workDir + "/client.pid").trimmed().toInt());
    QTRY_VERIFY(::kill(client, 0) != 0);
}

void TestFaults::programKilledMidRunLeavesOnlyPrivateFiles()
{
    ScratchDir dir;
    Installation inst(dir.path(), "echo $$ > client.pid\nprintf 'Connected.\\nFIRST\\n'\n"
                                  "while [ ! -e release ]; do sleep 0.05; done\n");
    const ProgramRun r = runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir,
                                    inst.environment(), {}, [&](QProcess& p) {
                                        QTRY_VERIFY(readFile(inst.workDir + "/client.pid").endsWith('\n'));
                                        ::kill(pid_t(p.processId()), SIGKILL);
                                    });
    QVERIFY(r.finished);
    // Nothing can clean up after SIGKILL: the files that hold the password
    // are owner-only, and the next run removes them.
    for (const char* f : {"__PELX.bat", "__PELX.sql"}) {
        struct stat st {};
        if (::stat(QFile::encodeName(inst.workDir + "/" + f).constData(), &st) == 0)
            QCOMPARE(int(st.st_mode & 0777), 0600);
    }
    testsupport::writeFile(inst.workDir + "/release", "");
    const pid_t client = pid_t(readFile(inst.workDir + "/client.pid").trimmed().toInt());
    QTRY_VERIFY_WITH_TIMEOUT(::kill(client, 0) != 0, 30000);
    QFile::remove(inst.workDir + "/client.pid");

    const ProgramRun next =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment());
    QVERIFY(next.finished);
    QCOMPARE(next.exitCode, 0);
    QCOMPARE(next.out, QByteArray("FIRST\n"));
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
}

void TestFaults::interpreterMissingOrNotExecutable_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << false;
    QTest::newRow("not executable") << true;
}

void TestFaults::interpreterMissingOrNotExecutable()
{
    QFETCH(bool, present);
    ScratchDir dir;
    Installation inst(dir.path(), "printf 'Connected.\\nDATA\\n'\n");
    // A copy of pellix in a folder of its own: it looks for pellix-cmd beside itself.
    QDir().mkpath(dir.file("app"));
    QVERIFY(QFile::copy(testsupport::builtProgram("pellix"), dir.file("app/pellix")));
    if (present) {
        QVERIFY(QFile::copy(testsupport::builtProgram("pellix-cmd"), dir.file("app/pellix-cmd")));
        QFile::setPermissions(dir.file("app/pellix-cmd"), QFile::ReadOwner | QFile::WriteOwner);
    }
    const ProgramRun r = runProgram(dir.file("app/pellix"), {"--run", "0"}, inst.workDir, inst.environment());
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.err, QByteArray("Error: There is an error in CreateProcess: ") + (present ? "13" : "2") + "\n");
    QCOMPARE(r.out, QByteArray("The database cannot be reached"));
    QCOMPARE(presentRunFiles(inst.workDir), QStringList());
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
}

void TestFaults::readOnlyWorkingDirectory()
{
    ScratchDir dir;
    Installation inst(dir.path(), "printf 'Connected.\\nDATA\\n'\n");
    // Root writes through permission bits: the program then runs as an
    // unprivileged user, from copies it may execute.
    QString pellix = testsupport::builtProgram("pellix");
    std::function<void()> setup;
    if (isRoot()) {
        pellix = programsForNobody(dir.path());
        QVERIFY(!pellix.isEmpty());
        setup = becomeNobody;
    }
    QFile::setPermissions(inst.workDir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther);
    const ProgramRun r = runProgram(pellix, {"--run", "0"}, inst.workDir, inst.environment(), setup);
    QFile::setPermissions(inst.workDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (r.exitCode == 97)
        QSKIP("the test cannot change to an unprivileged user here, and root writes into read-only folders");
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.err, QByteArray("Error: The task cannot be run: the file __PELX.bat cannot be written in the current "
                               "directory (Permission denied)\n"));
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(presentRunFiles(inst.workDir), QStringList());
}

void TestFaults::diskFullWhileScriptIsWritten()
{
    ScratchDir dir;
    Installation inst(dir.path(), "printf 'Connected.\\nDATA\\n'\n");
    const ProgramRun r =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment(), [] {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl {
                64, 64
            };
            ::setrlimit(RLIMIT_FSIZE, &rl);
        });
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(r.err, QByteArray("Error: The task cannot be run: the file __PELX.bat cannot be written in the current "
                               "directory (File too large)\n"));
    // The part that was written (and that holds the password) is gone.
    QCOMPARE(presentRunFiles(inst.workDir), QStringList());
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
}

void TestFaults::diskFullWhileOutputIsWritten()
{
    ScratchDir dir;
    // The client writes far more than the file size limit lets through.
    Installation inst(dir.path(), "printf 'Connected.\\n'\nyes 'ROW OF OUTPUT' | head -c 1000000\nexit 0\n");
    const ProgramRun r =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment(), [] {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl {
                8192, 8192
            };
            ::setrlimit(RLIMIT_FSIZE, &rl);
        });
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    // What reached the file is shown, up to the limit; nothing after it.
    QCOMPARE(QFileInfo(inst.workDir + "/__PELX.txt").size(), qint64(8192));
    QVERIFY(r.out.startsWith("ROW OF OUTPUT\nROW OF OUTPUT\n"));
    QCOMPARE(r.out.size(), 8192 - qsizetype(sizeof "Connected.\n" - 1));
    QCOMPARE(presentRunFiles(inst.workDir), QStringList{"__PELX.txt"});
    QVERIFY(filesHolding(inst.workDir, kPassword).isEmpty());
}

void TestFaults::binaryOutputReachesStandardOutputIntact()
{
    ScratchDir dir;
    Installation inst(dir.path(), "printf 'Connected.\\nA\\000B\\377\\r\\nC\\303'\n");
    const ProgramRun r =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment());
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    // Standard output takes LF line ends; every other byte is the client's own.
    QCOMPARE(r.out.toHex(), QByteArray("A\0B\xff\nC\xc3", 7).toHex());
}

void TestFaults::secondInstanceInTheSameDirectory()
{
    ScratchDir dir;
    // The first run's client waits until the test lets it go.
    Installation inst(dir.path(), "if [ -n \"$FIRST\" ]; then echo up > started; "
                                  "while [ ! -e release ]; do sleep 0.05; done; printf 'Connected.\\nFIRST\\n'; "
                                  "else printf 'Connected.\\nSECOND\\n'; fi\n");
    QProcessEnvironment firstEnv = inst.environment();
    firstEnv.insert("FIRST", "1");
    ProgramRun second;
    const ProgramRun first =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, firstEnv, {}, [&](QProcess&) {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(inst.workDir + "/started"), 60000);
            second = runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment());
            testsupport::writeFile(inst.workDir + "/release", "");
        });
    QVERIFY(first.finished && second.finished);
    // The second instance is refused and touches nothing of the first run.
    QCOMPARE(second.exitCode, 4);
    QCOMPARE(second.err, QByteArray("Error: ") + kMsgRunInProgress + "\n");
    QCOMPARE(second.out, QByteArray());
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.out, QByteArray("FIRST\n"));
    QCOMPARE(presentRunFiles(inst.workDir), QStringList{"__PELX.txt"});

    // Once the first has ended, the folder is free again.
    const ProgramRun third =
        runProgram(testsupport::builtProgram("pellix"), {"--run", "0"}, inst.workDir, inst.environment());
    QCOMPARE(third.exitCode, 0);
    QCOMPARE(third.out, QByteArray("SECOND\n"));
}

QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
