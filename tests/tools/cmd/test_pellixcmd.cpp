/*
 * Runs the built pellix-cmd program as a black box and checks what it leaves behind. Each test
 * makes a ScratchDir, which the relative names used here (t.bat, f, out.txt, victim.txt) show to
 * be the current directory. runBatch writes the batch there as t.bat, runs pellix-cmd on it, and
 * returns the exit code and standard error; the test then checks the files the batch produced.
 * Data rows cover echo, type, del and redirection. Other slots cover how programs are found and
 * what arguments they get, that no shell ever reads a line, which redirection targets are refused,
 * that created files get mode 0600, and that EXIT stops the batch. writeExecutable and
 * kArgvProgram plant small sh scripts whose argv.txt, stdin.txt and output show what pellix-cmd
 * handed them.
 */
#include "support/TestSupport.h"

#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::ScratchDir;

namespace {

// Writes the content and then leaves only owner read, write and execute. programNotFound plants a
// file without ExeOwner to check that a file without the execute bit is not treated as a program.
void writeExecutable(const QString& path, const QByteArray& content)
{
    testsupport::writeFile(path, content);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Records its arguments (one per line) and what it read from standard input.
const QByteArray kArgvProgram = "#!/bin/sh\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > argv.txt\n"
                                "cat > stdin.txt\n"
                                "echo out\n";

// Keeps only the exit code and standard error, because pellix-cmd's standard output is never read;
// the tests judge output by the files the batch redirected into.
struct Result {
    int exitCode = -1;
    QByteArray err;
};

// The batch bytes are written as given, so CR LF or bare LF line ends reach pellix-cmd unchanged;
// t.bat is its only argument.
Result runBatch(const QByteArray& batch)
{
    testsupport::writeFile("t.bat", batch);
    QProcess p;
    p.setProgram(testsupport::builtProgram("pellix-cmd"));
    p.setArguments({"t.bat"});
    p.start();
    // Closing the write channel gives pellix-cmd end of file on standard input at once, rather
    // than a pipe that stays open.
    p.closeWriteChannel();
    // A hang aborts the whole test run with qFatal after 60 seconds, rather than returning a
    // partial result.
    if (!p.waitForFinished(60000))
        qFatal("pellix-cmd did not end");
    return {p.exitCode(), p.readAllStandardError()};
}

// Masks with 07777 so that a file readable and writable only by its owner reads as 0600. It
// returns -1 when stat fails, for example on a missing file or a dangling link, because stat
// follows links. Before-and-after comparisons therefore still work when out.txt is not a regular
// file.
int fileMode(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestPellixCmd : public QObject {
    Q_OBJECT
private slots:
    void files_data();
    void files();
    void programs();
    void programLookup_data();
    void programLookup();
    void redirectionIntoForeignFileRefused_data();
    void redirectionIntoForeignFileRefused();
    void programNotFound();
    void noShellEver();
    void filesArePrivate();
    void exitStopsTheBatch();
    void missingBatchFile();
};

void TestPellixCmd::files_data()
{
    QTest::addColumn<QByteArray>("batch");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("stderrHas");

    // Only the first blank after echo is the separator; the second blank and the blank before >
    // stay in the text, giving " two " followed by CR LF.
    QTest::newRow("echo writes CR LF, one separator consumed")
        << QByteArray("@echo off\r\necho  two > f\r\n") << "f" << QByteArray(" two \r\n") << QByteArray();
    // The second > truncates the line holding a. The >> with no blanks around it appends c with no
    // trailing blank, so the file is "b \r\nc\r\n".
    QTest::newRow("> replaces, >> appends")
        << QByteArray("echo a > f\r\necho b > f\r\necho c>>f\r\n") << "f" << QByteArray("b \r\nc\r\n") << QByteArray();
    // ^ takes the next character literally and %% becomes one %, so only the unescaped > at the
    // end starts a redirection.
    QTest::newRow("escapes and %%") << QByteArray("echo x ^> y ^& 50%% ^^ ^\" > f\r\n") << "f"
                                    << QByteArray("x > y & 50% ^ \" \r\n") << QByteArray();
    // Lines ending in LF alone are still split into commands, and echo still writes CR LF.
    QTest::newRow("LF line ends too") << QByteArray("echo a>f\necho b>>f\n") << "f" << QByteArray("a\r\nb\r\n")
                                      << QByteArray();
    QTest::newRow("echo. is an empty line") << QByteArray("echo.>f\r\n") << "f" << QByteArray("\r\n") << QByteArray();
    // With echo off, a bare echo prints its state rather than an empty line.
    QTest::newRow("echo alone tells the state")
        << QByteArray("@echo off\r\necho>f\r\n") << "f" << QByteArray("ECHO is off.\r\n") << QByteArray();
    // type reads sub/in.txt through a backslash path and copies its LF and CR LF line ends byte
    // for byte between the CR LF echo lines.
    QTest::newRow("type copies bytes, backslash path")
        << QByteArray("echo head> f\r\ntype  sub\\in.txt   >> f\r\necho tail>>f\r\n") << "f"
        << QByteArray("head\r\nraw\nbytes\r\ntail\r\n") << QByteArray();
    // The redirection target f must still be opened with no content, while the missing source is
    // reported on standard error.
    QTest::newRow("type of a missing file still opens the target")
        << QByteArray("type nothere.sql >> f\r\n") << "f" << QByteArray()
        << QByteArray("The system cannot find the file specified.");
    // "<absent>" is the marker that files() turns into a non-existence check instead of a content
    // compare.
    QTest::newRow("del removes") << QByteArray("echo x> g\r\ndel g\r\n") << "g" << QByteArray("<absent>")
                                 << QByteArray();
    QTest::newRow("del of a missing file") << QByteArray("del nothere\r\necho ok>f\r\n") << "f" << QByteArray("ok\r\n")
                                           << QByteArray("Could Not Find nothere");
    // An unsupported command is named on standard error and skipped; the next line still writes f.
    QTest::newRow("unknown line reported, batch goes on")
        << QByteArray("set X=1\r\necho after> f\r\n") << "f" << QByteArray("after\r\n")
        << QByteArray("'set' is not supported");
    // A line with an unescaped & is refused as a whole, so not even the first echo creates f.
    QTest::newRow("chaining reported, nothing of the line runs")
        << QByteArray("echo a > f & echo b > g\r\n") << "f" << QByteArray("<absent>") << QByteArray("command chaining");
    // Double quotes let the target name hold a blank, and they are not part of the name.
    QTest::newRow("quoted target with blank")
        << QByteArray("echo x> \"a b.txt\"\r\n") << "a b.txt" << QByteArray("x\r\n") << QByteArray();
}

void TestPellixCmd::files()
{
    QFETCH(QByteArray, batch);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, stderrHas);
    // The ScratchDir is made before runBatch, so t.bat, sub/in.txt and every output land in one
    // fresh directory.
    ScratchDir dir;
    dir.write("sub/in.txt", "raw\nbytes\r\n");
    const Result r = runBatch(batch);
    if (content == "<absent>")
        QVERIFY(!QFileInfo::exists(file));
    else
        QCOMPARE(readFile(file), content);
    // An empty stderrHas means standard error must be empty, not that anything is accepted.
    if (stderrHas.isEmpty())
        QCOMPARE(r.err, QByteArray());
    else
        QVERIFY2(r.err.contains(stderrHas), r.err.constData());
}

void TestPellixCmd::programs()
{
    ScratchDir dir;
    writeExecutable(dir.file("bin/prog"), kArgvProgram);
    // Putting the scratch bin first on PATH is how pellix-cmd finds prog.
    ScopedEnv path("PATH", (dir.file("bin") + ":" + qgetenv("PATH")).toStdString());
    // Quoted spans stay single arguments with their quotes kept. ^ is dropped before ", & and the
    // angle brackets, and %% becomes %. The blanks around "> out.txt" are not passed on. The
    // result is the eight lines that argv.txt must hold below.
    const Result r = runBatch("prog -S /nolog @x.sql 'select ''a b'' from dual' \"q r\" ^\"s ^& t^\" 5%% ^<u^>"
                              "   > out.txt \r\n");
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(readFile("argv.txt"),
             QByteArray("-S\n/nolog\n@x.sql\n'select ''a b'' from dual'\n\"q r\"\n\"s & t\"\n5%\n<u>\n"));
    // The program read nothing from standard input, so stdin.txt is empty.
    QCOMPARE(readFile("stdin.txt"), QByteArray());
    // Only the program's standard output went into out.txt, and its LF line end was not turned
    // into CR LF.
    QCOMPARE(readFile("out.txt"), QByteArray("out\n"));
}

// Each row plants prog in some of three places, each copy echoing the name of its place, and
// checks which copy ran.
void TestPellixCmd::programLookup_data()
{
    QTest::addColumn<QStringList>("places"); // where a "prog" is written: cwd, home, bin
    QTest::addColumn<QString>("pathHead");   // put before PATH: "bin", ".", "" (an empty entry) or none
    QTest::addColumn<QByteArray>("ran");     // what prog printed, or "" when none ran
    // With PATH left as it is, a prog only in the working directory is not run, and the
    // not-recognized error is expected.
    QTest::newRow("never the current directory") << QStringList{"cwd"} << "none" << QByteArray();
    QTest::newRow("current directory before PATH is not taken")
        << QStringList{"cwd", "bin"} << "bin" << QByteArray("bin\n");
    QTest::newRow("relative PATH entry skipped") << QStringList{"cwd"} << "." << QByteArray();
    QTest::newRow("empty PATH entry skipped") << QStringList{"cwd"} << "" << QByteArray();
    // A prog under the ORACLE_HOME bin folder runs before the same name in a folder that comes
    // earlier on PATH.
    QTest::newRow("Oracle home's bin before PATH") << QStringList{"home", "bin"} << "bin" << QByteArray("home\n");
    QTest::newRow("PATH") << QStringList{"bin"} << "bin" << QByteArray("bin\n");
}

void TestPellixCmd::programLookup()
{
    QFETCH(QStringList, places);
    QFETCH(QString, pathHead);
    QFETCH(QByteArray, ran);
    ScratchDir dir;
    for (const QString& place : places) {
        // "cwd" puts prog in the scratch folder itself; "home" and "bin" put it under <place>/bin.
        // The bin row's PATH entry is therefore dir/bin/bin, and the home copy sits in
        // ORACLE_HOME/bin.
        const QString file = place == "cwd" ? dir.file("prog") : dir.file(place + "/bin/prog");
        writeExecutable(file, "#!/bin/sh\necho " + place.toUtf8() + "\n");
    }
    // "bin" maps to that folder, "." and "" are passed to pathWith unchanged, and "none" leaves
    // PATH as it is.
    const QString head = pathHead == "none" ? QString() : pathHead == "bin" ? dir.file("bin/bin") : pathHead;
    ScopedEnv path("PATH", pathHead == "none" ? qgetenv("PATH").toStdString() : testsupport::pathWith(head));
    // ORACLE_HOME is set to dir/home in every row, whether or not a home copy was written.
    ScopedEnv home("ORACLE_HOME", dir.file("home").toStdString());
    const Result r = runBatch("prog > out.txt\r\n");
    QCOMPARE(readFile("out.txt"), ran);
    // When nothing ran, out.txt is compared with an empty result, and the error must name prog.
    if (ran.isEmpty())
        QVERIFY2(r.err.contains("'prog' is not recognized"), r.err.constData());
}

// Each row turns out.txt into something that a redirection must not write through: a link to
// victim.txt, a dangling link, a directory, or another account's file.
void TestPellixCmd::redirectionIntoForeignFileRefused_data()
{
    QTest::addColumn<QByteArray>("setup"); // shell commands that plant out.txt
    QTest::addColumn<QByteArray>("op");
    QTest::addColumn<bool>("needsRoot");
    QTest::newRow("symbolic link to the user's file, >")
        << QByteArray("ln -s victim.txt out.txt") << QByteArray(">") << false;
    QTest::newRow("symbolic link to the user's file, >>")
        << QByteArray("ln -s victim.txt out.txt") << QByteArray(">>") << false;
    QTest::newRow("dangling symbolic link") << QByteArray("ln -s nowhere.txt out.txt") << QByteArray(">") << false;
    QTest::newRow("hard link to the user's file") << QByteArray("ln victim.txt out.txt") << QByteArray(">") << false;
    QTest::newRow("directory") << QByteArray("mkdir out.txt") << QByteArray(">") << false;
    // Only root can chown a file to nobody, hence needsRoot. Mode 666 makes the file writable all
    // the same, so only an ownership check can refuse it.
    QTest::newRow("file of another account, >")
        << QByteArray("echo theirs > out.txt && chmod 666 out.txt && chown nobody out.txt") << QByteArray(">") << true;
    QTest::newRow("file of another account, >>")
        << QByteArray("echo theirs > out.txt && chmod 666 out.txt && chown nobody out.txt") << QByteArray(">>") << true;
}

void TestPellixCmd::redirectionIntoForeignFileRefused()
{
    QFETCH(QByteArray, setup);
    QFETCH(QByteArray, op);
    QFETCH(bool, needsRoot);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("needs root to make a file of another account");
    ScratchDir dir;
    dir.write("victim.txt", "precious\n");
    // victim.txt gets mode 0604, so any chmod made through a link would show up in the mode check
    // below.
    QFile::setPermissions("victim.txt", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // The setup runs through /bin/sh in the same current directory and must succeed before
    // pellix-cmd is tried.
    QCOMPARE(QProcess::execute("/bin/sh", {"-c", QString::fromUtf8(setup)}), 0);
    // Content and mode are recorded only when out.txt is a regular file (the hard link or the
    // foreign file), so the test can show afterwards that neither changed.
    const QByteArray before = QFileInfo("out.txt").isFile() ? readFile("out.txt") : QByteArray();
    const int modeBefore = fileMode("out.txt");
    // op is joined straight to "secret", so the line is "echo secret> out.txt" or "echo secret>>
    // out.txt".
    const Result r = runBatch("echo secret" + op + " out.txt\r\necho after> done.txt\r\n");
    QVERIFY2(r.err.contains("The file out.txt cannot be opened"), r.err.constData());
    QCOMPARE(readFile("victim.txt"), QByteArray("precious\n"));
    QCOMPARE(fileMode("victim.txt"), 0604);
    // A dangling link must not be followed to create nowhere.txt.
    QVERIFY(!QFileInfo::exists("nowhere.txt"));
    if (QFileInfo("out.txt").isFile()) {
        QCOMPARE(readFile("out.txt"), before);
        QCOMPARE(fileMode("out.txt"), modeBefore);
    }
    // The batch goes on after the refused line.
    QCOMPARE(readFile("done.txt"), QByteArray("after\r\n"));
}

void TestPellixCmd::programNotFound()
{
    ScratchDir dir;
    // Written without the execute bit in the working directory, which program lookup does not
    // search anyway.
    dir.write("notexec", "#!/bin/sh\necho x\n"); // not executable: not a program
    const Result r = runBatch("notexec a > out.txt\r\necho on> f\r\n");
    QVERIFY2(r.err.contains("'notexec' is not recognized as an internal or external command"), r.err.constData());
    // The refused program writes nothing to out.txt, and the next line still runs and creates f.
    QCOMPARE(readFile("out.txt"), QByteArray());
    QVERIFY(QFileInfo::exists("f"));
}

// Shell syntax in program arguments and in echo text must pass as literal words. No touch may run,
// and arguments split only at blanks.
void TestPellixCmd::noShellEver()
{
    ScratchDir dir;
    writeExecutable(dir.file("bin/prog"), kArgvProgram);
    ScopedEnv path("PATH", testsupport::pathWith(dir.file("bin")));
    runBatch("prog $(touch a) `touch b` ;touch c > out.txt\r\necho $(touch d) > f\r\n");
    for (const char* f : {"a", "b", "c", "d"})
        QVERIFY2(!QFileInfo::exists(f), f);
    // "$(touch" and "a)" arrive as two words, and ";touch" is one word, so neither $() nor ; was
    // read by a shell.
    QCOMPARE(readFile("argv.txt"), QByteArray("$(touch\na)\n`touch\nb`\n;touch\nc\n"));
}

// A new file made by >, a new file made by >>, and an existing 0604 file rewritten by > must all
// end with mode 0600, so a rewrite also narrows an existing file's mode.
void TestPellixCmd::filesArePrivate()
{
    ScratchDir dir;
    dir.write("old.txt", "old");
    QFile::setPermissions("old.txt", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    runBatch("echo a> new.txt\r\necho b>> app.txt\r\necho c> old.txt\r\n");
    QCOMPARE(fileMode("new.txt"), 0600);
    QCOMPARE(fileMode("app.txt"), 0600);
    QCOMPARE(fileMode("old.txt"), 0600);
}

void TestPellixCmd::exitStopsTheBatch()
{
    ScratchDir dir;
    // EXIT in upper case is honoured and its number becomes pellix-cmd's exit code; the echo after
    // it never runs.
    const Result r = runBatch("echo a> f\r\nEXIT 3\r\necho b> g\r\n");
    QCOMPARE(r.exitCode, 3);
    QVERIFY(QFileInfo::exists("f"));
    QVERIFY(!QFileInfo::exists("g"));
}

// Starts pellix-cmd directly rather than through runBatch, which would first write the batch file
// and so make it exist.
void TestPellixCmd::missingBatchFile()
{
    ScratchDir dir;
    QProcess p;
    p.start(testsupport::builtProgram("pellix-cmd"), {"nothere.bat"});
    QVERIFY(p.waitForFinished(60000));
    // A missing batch file must give exit code 1 and a "cannot be found" message.
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("cannot be found"));
}

QTEST_GUILESS_MAIN(TestPellixCmd)
#include "test_pellixcmd.moc"
