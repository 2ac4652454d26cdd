// `pellix --list` and `pellix --run` end to end: the real program, pellix-cmd
// beside it, and a fake SQL*Plus in a fake Oracle home on PATH.
#include "support/HeadlessFolder.h"
#include "support/RunFiles.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

using testsupport::processGone;
using testsupport::readFile;
using testsupport::ScratchDir;

namespace {

// The script reads __PELX.sql from its working directory, so the alias written into the connect
// line chooses its branch. DOWN prints an ORA error yet exits 0, so the program must see the
// failure in the text and not in the status. FLEETHANG is tested before HANG because it contains
// HANG. Both hang branches record $$ and then exec sleep, so the recorded pid is the sleeping
// process that the tests later expect gone. Otherwise the script echoes each argument in brackets
// and then the script itself, which is what the expected outputs below spell out.
const QByteArray kFakeSqlPlus =
    "#!/bin/sh\n"
    "if grep -q DOWN __PELX.sql; then\n"
    "  echo 'ERROR: ORA-12500: TNS:listener failed to start a dedicated server process'\n"
    "  exit 0\n"
    "fi\n"
    "if grep -q FLEETHANG __PELX.sql; then echo $$ >> \"$FLEET_HANG_LOG\"; exec sleep 60; fi\n"
    "if grep -q HANG __PELX.sql; then echo $$ > hang.pid; exec sleep 60; fi\n"
    "echo Connected.\n"
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
    "cat __PELX.sql\n";

// The lines the program writes into __PELX.sql, compared byte for byte, including the space before
// each newline; the expected outputs carry no "Connected." line although the script prints one.
const QByteArray kConnect = "connect SYSTEM/tulipan@DEMO; \n";
const QByteArray kSettings = "set echo off feedback off \n";
const QByteArray kQuit = "QUIT; \n";
// The three arguments every run passes, as the script prints them; parameters follow them as
// further bracketed lines, e.g. [SCOTT].
const QByteArray kFixedArgs = "[-S]\n[/nolog]\n[@__PELX.sql]\n";

using Outcome = testsupport::ProgramOutcome;

// Every test builds its own Setup, so a file removed or an environment variable set in one test
// does not reach the others.
class Setup : public testsupport::HeadlessFolder {
public:
    Setup()
        : HeadlessFolder(kFakeSqlPlus, {"Pellix.ini", "sql7/tbs.sql", "sql8/tbs.sql", "sql7/priv.sql", "sql8/priv.sql",
                                        "sql7/obj.sql", "sql8/obj.sql", "sql7/qry.sql", "sql8/qry.sql"})
    {
        // Gives the script's FLEETHANG branch a file in this folder to append pids to, which
        // fleetCancelEndsEveryChild counts.
        env.insert("FLEET_HANG_LOG", dir.file("fleet-hang.pids"));
    }
};

// The columns of a table of command lines and what they give.
void outcomeColumns()
{
    // run and fleet fetch args themselves and checkOutcome fetches the other three by these names,
    // so every data function whose test calls checkOutcome must add all four.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errHas"); // empty: nothing on standard error
}

// Standard output is compared exactly and first, so a wrong result shows the differing text before
// the exit code.
void checkOutcome(const Outcome& o)
{
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errHas);
    QCOMPARE(o.out, out);
    QCOMPARE(o.exitCode, exitCode);
    // An empty errHas demands an empty standard error, not "anything goes"; otherwise errHas need
    // only be a part of it, and the whole of it is printed on failure.
    if (errHas.isEmpty())
        QCOMPARE(o.err, QByteArray());
    else
        QVERIFY2(o.err.contains(errHas), o.err.constData());
}

} // namespace

class TestHeadless : public QObject {
    Q_OBJECT
private slots:
    void list();
    void run_data();
    void run();
    void passwordFromEnvironment();
    void onlyTheOutputIsLeft();
    void missingSqlFileRunsNothing_data();
    void missingSqlFileRunsNothing();
    void clientThatCannotStart();
    void failedStartup();
    void helpAndVersion();
    void ctrlCCancels();
    void fleet_data();
    void fleet();
    void fleetCancelEndsEveryChild();
    void fleetClient_data();
    void fleetClient();
};

// Each folder line is followed by its tasks as tab, index, tab, title; the indices follow the
// catalogue and not the display order (Objects is 2 under Storage, Privileges 1 under Security),
// and they are the numbers --run takes in run_data.
void TestHeadless::list()
{
    Setup s;
    const Outcome o = s.run({"--list"});
    QCOMPARE(o.exitCode, 0);
    QCOMPARE(o.err, QByteArray());
    QCOMPARE(o.out, QByteArray("Storage\n\t0\tTablespaces\n\t2\tObjects\n"
                               "Security\n\t1\tPrivileges\n"
                               "Queries\n\t3\tFree query\n"));
}

void TestHeadless::run_data()
{
    outcomeColumns();

    // Task 0 takes no parameter, so only the three fixed arguments precede the script.
    QTest::newRow("task without prompt") << QStringList{"--run", "0"} << 0
                                         << kFixedArgs + kConnect + kSettings +
                                                "select tablespace_name from dba_tablespaces;\n" + kQuit
                                         << QByteArray();
    // The 7.x client reads the task's sql7 file, which selects from a different view than the 8.x
    // one above.
    QTest::newRow("client 7.x uses sqlFile7")
        << QStringList{"--run", "0", "--client-version", "7.x"} << 0
        << kFixedArgs + kConnect + kSettings + "select tablespace_name from sys.ts$;\n" + kQuit << QByteArray();
    // The --run=value form works too; --user / gives the login without a password, "connect
    // /@PROD".
    QTest::newRow("external login and alias")
        << QStringList{"--run=0", "--user", "/", "--alias", "PROD"} << 0
        << kFixedArgs + "connect /@PROD; \n" + kSettings + "select tablespace_name from dba_tablespaces;\n" + kQuit
        << QByteArray();
    // The value is passed upper-cased as an argument after the fixed ones, while the script keeps
    // &1 for the client to substitute.
    QTest::newRow("one parameter in capitals") << QStringList{"--run", "1", "--arg1", "scott"} << 0
                                               << kFixedArgs + "[SCOTT]\n" + kConnect + kSettings +
                                                      "select * from dba_sys_privs where grantee = '&1';\n" + kQuit
                                               << QByteArray();
    QTest::newRow("two parameters")
        << QStringList{"--run", "2", "--arg1", "scott", "--arg2", "table"} << 0
        << kFixedArgs + "[SCOTT]\n[TABLE]\n" + kConnect + kSettings +
               "select object_name from dba_objects where owner = '&1' and object_type = '&2';\n" + kQuit
        << QByteArray();
    // The newline becomes a space, the single quote is doubled and the whole is wrapped in quotes,
    // giving one argument; the script then runs it with "&1" and "/".
    QTest::newRow("query encoded") << QStringList{"--run", "3", "--query", "select 'a'\nfrom dual"} << 0
                                   << kFixedArgs + "['select ''a'' from dual']\n" + kConnect + kSettings + "&1\n/\n" +
                                          kQuit
                                   << QByteArray();
    // The value is split at its space into two upper-cased arguments and reaches the client as
    // data; run() then checks that neither pwned.txt nor hacked was created.
    QTest::newRow("injection in a parameter stays data")
        << QStringList{"--run", "1", "--arg1", "x>pwned.txt&touch hacked"} << 0
        << kFixedArgs + "[X>PWNED.TXT&TOUCH]\n[HACKED]\n" + kConnect + kSettings +
               "select * from dba_sys_privs where grantee = '&1';\n" + kQuit
        << QByteArray();
    // The client exits 0 here, so exit 1 comes from its ORA text; the message is both the output
    // and on standard error.
    QTest::newRow("unreachable database")
        << QStringList{"--run", "0", "--alias", "DOWN"} << 1 << QByteArray("The database cannot be reached")
        << QByteArray("The database cannot be reached");
    // This row and every one below reject the command line: exit 2, nothing on standard output,
    // and the run never starts.
    QTest::newRow("missing parameter") << QStringList{"--run", "1"} << 2 << QByteArray()
                                       << QByteArray("give it with --arg1");
    QTest::newRow("second parameter missing")
        << QStringList{"--run", "2", "--arg1", "A"} << 2 << QByteArray() << QByteArray("give it with --arg2");
    // A value of blanks and tabs counts as empty.
    QTest::newRow("empty parameter") << QStringList{"--run", "1", "--arg1", " \t "} << 2 << QByteArray()
                                     << QByteArray("The parameter is empty");
    QTest::newRow("parameter too long") << QStringList{"--run", "1", "--arg1", QString(1000, 'a')} << 2 << QByteArray()
                                        << QByteArray("too long");
    QTest::newRow("missing query") << QStringList{"--run", "3"} << 2 << QByteArray()
                                   << QByteArray("give it with --query");
    QTest::newRow("empty query") << QStringList{"--run", "3", "--query", "\n"} << 2 << QByteArray()
                                 << QByteArray("The SQL code is empty");
    // The limit is judged after encoding: 499 quotes become 998, plus the two enclosing ones.
    QTest::newRow("encoded query too long")
        << QStringList{"--run", "3", "--query", QString(499, '\'')} << 2 << QByteArray() << QByteArray("too long");
    QTest::newRow("index out of range") << QStringList{"--run", "4"} << 2 << QByteArray()
                                        << QByteArray("there is no task 4");
    QTest::newRow("index not a number") << QStringList{"--run", "x"} << 2 << QByteArray()
                                        << QByteArray("not a task index");
    // "-1" is reported as a bad index, not as an unknown option.
    QTest::newRow("negative index") << QStringList{"--run", "-1"} << 2 << QByteArray()
                                    << QByteArray("not a task index");
    QTest::newRow("bad client version") << QStringList{"--run", "0", "--client-version", "9.x"} << 2 << QByteArray()
                                        << QByteArray("8.x or 7.x");
    // A password is never taken on the command line; the message points to the environment
    // variable.
    QTest::newRow("no password option") << QStringList{"--run", "0", "--password", "x"} << 2 << QByteArray()
                                        << QByteArray("PELLIX_PASSWORD");
    QTest::newRow("unknown option") << QStringList{"--run", "0", "--bogus"} << 2 << QByteArray()
                                    << QByteArray("unknown argument");
    // --run as the last argument has no value.
    QTest::newRow("missing value") << QStringList{"--run"} << 2 << QByteArray() << QByteArray("needs a value");
}

// Every row, passing or failing, must leave neither file the injection row would create if its
// value reached a shell.
void TestHeadless::run()
{
    QFETCH(QStringList, args);
    Setup s;
    checkOutcome(s.run(args));
    QVERIFY(!QFileInfo::exists(s.dir.file("pwned.txt")));
    QVERIFY(!QFileInfo::exists(s.dir.file("hacked")));
}

// PELLIX_INITIAL_PASSWORD serves while PELLIX_PASSWORD is unset; once both are set, the second run
// shows PELLIX_PASSWORD wins.
void TestHeadless::passwordFromEnvironment()
{
    Setup s;
    s.env.insert("PELLIX_INITIAL_PASSWORD", "initial");
    QVERIFY(s.run({"--run", "0"}).out.contains("connect SYSTEM/initial@DEMO; "));
    // The shell and batch characters &, % and " must reach the connect line unchanged.
    s.env.insert("PELLIX_PASSWORD", "s3&cr%t\"");
    QVERIFY(s.run({"--run", "0"}).out.contains("connect SYSTEM/s3&cr%t\"@DEMO; "));
}

// After a successful run the batch file, the script and the flag file are deleted and only the
// result file __PELX.txt stays.
void TestHeadless::onlyTheOutputIsLeft()
{
    Setup s;
    QCOMPARE(s.run({"--run", "0"}).exitCode, 0);
    for (const char* f : {"__PELX.bat", "__PELX.sql", "_pflag.txt"})
        QVERIFY2(!QFileInfo::exists(s.dir.file(f)), f);
    QVERIFY(QFileInfo::exists(s.dir.file("__PELX.txt")));
}

// The file named as the catalogue writes it, exit 4 (the run failed), and
// nothing run: no script, no output, no client.
void TestHeadless::missingSqlFileRunsNothing_data()
{
    // The messages use backslashes whatever the platform, and the test only checks the end of
    // standard error.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("8.x") << QStringList{"--run", "0"} << "sql8/tbs.sql"
                         << QByteArray("Error: The task cannot be run: its SQL file sql8\\tbs.sql cannot be found\n");
    QTest::newRow("7.x names sqlFile7") << QStringList{"--run", "0", "--client-version", "7.x"} << "sql7/tbs.sql"
                                        << QByteArray("Error: The task cannot be run: its SQL file sql7\\tbs.sql "
                                                      "cannot be found\n");
    // A valid parameter is given, so the missing file is still found and reported.
    QTest::newRow("after the prompt") << QStringList{"--run", "1", "--arg1", "scott"} << "sql8/priv.sql"
                                      << QByteArray("its SQL file sql8\\priv.sql cannot be found\n");
    // A fleet reports the missing file once for the whole run, with no per-alias sections and no
    // client started.
    QTest::newRow("fleet: no database runs")
        << QStringList{"--run", "0", "--alias", "A,B", "--jobs", "2"} << "sql8/tbs.sql"
        << QByteArray("Error: The task cannot be run: its SQL file "
                      "sql8\\tbs.sql cannot be found\n");
}

void TestHeadless::missingSqlFileRunsNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, removed);
    QFETCH(QByteArray, message);
    Setup s;
    // QVERIFY makes sure each row names a file Setup really created, so the row cannot pass by
    // removing nothing.
    QVERIFY(QFile::remove(s.dir.file(removed)));
    const Outcome o = s.run(args);
    QCOMPARE(o.exitCode, 4);
    QCOMPARE(o.out, QByteArray());
    QVERIFY2(o.err.endsWith(message), o.err.constData());
    // No script, batch or flag file may be written when the run never starts.
    QCOMPARE(testsupport::presentRunFiles(s.dir.path()), QStringList());
}

// A client the interpreter cannot start: its message instead of an empty
// result that passes for success.
void TestHeadless::clientThatCannotStart()
{
    Setup s;
    // Detection finds the file; it is no program, and nothing on PATH is one.
    QFile::setPermissions(s.dir.file("oracle/bin/sqlplus"), QFile::ReadOwner | QFile::WriteOwner);
    // Drops the client's folder from PATH so no other sqlplus can be found.
    s.env.insert("PATH", "/usr/bin:/bin");
    const Outcome o = s.run({"--run", "0"});
    // Exit 4 with the interpreter's wording, and no output that could pass for an empty result.
    QCOMPARE(o.exitCode, 4);
    QCOMPARE(o.out, QByteArray());
    QVERIFY2(o.err.contains("Error: 'sqlplus' is not recognized as an internal or external command,\n"
                            "operable program or batch file.\n"),
             o.err.constData());
    for (const char* f : {"__PELX.bat", "__PELX.sql", "_pflag.txt"})
        QVERIFY2(!QFileInfo::exists(s.dir.file(f)), f);
}

// Without the client, startup fails with exit 3 and one message, and --list fails the same way, so
// the client check comes before any command is served.
void TestHeadless::failedStartup()
{
    Setup s;
    QVERIFY(QFile::remove(s.dir.file("oracle/bin/sqlplus")));
    const Outcome o = s.run({"--run", "0"});
    QCOMPARE(o.exitCode, 3);
    QCOMPARE(o.err, QByteArray("Error: The oracle client is not complete for using Pellix\n"));
    QCOMPARE(o.out, QByteArray());
    QCOMPARE(s.run({"--list"}).exitCode, 3);
}

void TestHeadless::helpAndVersion()
{
    Setup s;
    Outcome o = s.run({"--help"});
    QCOMPARE(o.exitCode, 0);
    // Only the start of the help and version texts is checked, plus one option name.
    QVERIFY(o.out.startsWith("usage: pellix"));
    QVERIFY(o.out.contains("--client-version"));
    o = s.run({"--version"});
    QCOMPARE(o.exitCode, 0);
    QVERIFY(o.out.startsWith("pellix "));
}

// The HANG alias makes the client sleep 60 seconds after writing its pid to hang.pid.
void TestHeadless::ctrlCCancels()
{
    Setup s;
    QProcess p;
    s.start(p, {"--run", "0", "--alias", "HANG"});
    // Waiting for the newline ensures the whole pid was written before it is read.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(s.dir.file("hang.pid")).endsWith('\n'), 60000);
    // Because the script used exec, this pid is that of the sleeping client itself.
    const qint64 client = readFile(s.dir.file("hang.pid")).trimmed().toLongLong();
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 130);
    QVERIFY(p.readAllStandardError().contains("The task was cancelled"));
    // QTRY_VERIFY gives up long before the 60 second sleep ends, so the program itself must end
    // the client on cancel.
    QTRY_VERIFY(processGone(client));
    QVERIFY(!QFileInfo::exists(s.dir.file("__PELX.bat")));
    QVERIFY(!QFileInfo::exists(s.dir.file("__PELX.sql")));
}

// The section of one alias for task 0, as a single run prints it.
QByteArray tablespaces(const QByteArray& alias)
{
    // Each section opens with "== alias" and then holds what a single run of task 0 on that alias
    // prints.
    return "== " + alias + "\n" + kFixedArgs + "connect SYSTEM/tulipan@" + alias + "; \n" + kSettings +
           "select tablespace_name from dba_tablespaces;\n" + kQuit;
}

void TestHeadless::fleet_data()
{
    outcomeColumns();

    // Sections appear in the order the aliases were listed, not sorted.
    QTest::newRow("sections in list order") << QStringList{"--run", "0", "--alias", "C,A,B"} << 0
                                            << tablespaces("C") + tablespaces("A") + tablespaces("B") << QByteArray();
    // --jobs makes a fleet even of one alias, so its output has a section header.
    QTest::newRow("one alias with --jobs is a fleet")
        << QStringList{"--run", "0", "--alias", "A", "--jobs", "1"} << 0 << tablespaces("A") << QByteArray();
    // fleet() writes aliases.txt with a comment line, a trailing comment, indentation and a blank
    // line; only PROD1 and PROD2 remain.
    QTest::newRow("alias file") << QStringList{"--run", "0", "--alias-file", "aliases.txt"} << 0
                                << tablespaces("PROD1") + tablespaces("PROD2") << QByteArray();
    // The parameter is checked once before any client starts and every alias receives the same
    // upper-cased value.
    QTest::newRow("prompt asked once, same value everywhere")
        << QStringList{"--run", "1", "--arg1", "scott", "--alias", "A,B", "--jobs", "2"} << 0
        << "== A\n" + kFixedArgs + "[SCOTT]\nconnect SYSTEM/tulipan@A; \n" + kSettings +
               "select * from dba_sys_privs where grantee = '&1';\n" + kQuit + "== B\n" + kFixedArgs +
               "[SCOTT]\nconnect SYSTEM/tulipan@B; \n" + kSettings +
               "select * from dba_sys_privs where grantee = '&1';\n" + kQuit
        << QByteArray();
    // One failing alias makes the exit 1 while the others still print their results; on standard
    // error the message is prefixed with the alias.
    QTest::newRow("unreachable alias") << QStringList{"--run", "0", "--alias", "A,DOWN"} << 1
                                       << tablespaces("A") + "== DOWN\nThe database cannot be reached\n"
                                       << QByteArray("DOWN: The database cannot be reached");
    // fleet() runs a copy of the program with no pellix-cmd beside it, so every alias fails with
    // the same message.
    QTest::newRow("interpreter missing") << QStringList{"--run", "0", "--alias", "A,B"} << 1
                                         << QByteArray("== A\nThere is an error in CreateProcess: 2\n"
                                                       "== B\nThere is an error in CreateProcess: 2\n")
                                         << QByteArray("A: There is an error in CreateProcess");
    // With --format json each section becomes a JSON list instead of the client's text.
    QTest::newRow("each section as JSON tables") << QStringList{"--run", "0", "--alias", "A,B", "--format", "json"} << 0
                                                 << QByteArray("== A\n[]\n== B\n[]\n") << QByteArray();
    // Fleet rows that reject the command line, like those of run_data: exit 2 and no output.
    QTest::newRow("missing prompt value")
        << QStringList{"--run", "1", "--alias", "A,B"} << 2 << QByteArray() << QByteArray("give it with --arg1");
    QTest::newRow("jobs zero") << QStringList{"--run", "0", "--alias", "A,B", "--jobs", "0"} << 2 << QByteArray()
                               << QByteArray("--jobs is a number from 1 to 32");
    QTest::newRow("jobs too many") << QStringList{"--run", "0", "--alias", "A,B", "--jobs", "33"} << 2 << QByteArray()
                                   << QByteArray("--jobs is a number from 1 to 32");
    // After trimming, " , " leaves no alias at all.
    QTest::newRow("no alias in the list")
        << QStringList{"--run", "0", "--alias", " , "} << 2 << QByteArray() << QByteArray("--alias names no alias");
    QTest::newRow("alias and alias file") << QStringList{"--run", "0", "--alias", "A", "--alias-file", "aliases.txt"}
                                          << 2 << QByteArray() << QByteArray("exclude each other");
    QTest::newRow("alias file missing") << QStringList{"--run", "0", "--alias-file", "none.txt"} << 2 << QByteArray()
                                        << QByteArray("cannot be read");
    // --jobs is refused without --run, even next to a valid --list.
    QTest::newRow("jobs without --run") << QStringList{"--jobs", "2", "--list"} << 2 << QByteArray()
                                        << QByteArray("need --run");
}

void TestHeadless::fleet()
{
    QFETCH(QStringList, args);
    Setup s;
    // Written for every row, though only the alias-file rows read it.
    s.dir.write("aliases.txt", "# production\nPROD1\n  PROD2 # the second\n\n");
    // "interpreter missing" runs a copy of the program without pellix-cmd beside it.
    QString program;
    if (QByteArray(QTest::currentDataTag()) == "interpreter missing") {
        program = s.dir.file("pellix");
        QVERIFY(QFile::copy(testsupport::builtProgram("pellix"), program));
    }
    checkOutcome(s.run(args, program));
    // After a failed comparison the file check is skipped, so the first failure is the one
    // reported.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(testsupport::presentRunFiles(s.dir.path()), QStringList());
}

void TestHeadless::fleetCancelEndsEveryChild()
{
    Setup s;
    // The program gets an owner-only runtime folder of its own, which must be empty once the
    // cancelled run ends.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    s.env.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess p;
    s.start(p, {"--run", "0", "--alias", "FLEETHANG1,FLEETHANG2,FLEETHANG3", "--jobs", "2"});
    // With --jobs 2 only two clients start; the third alias waits for a free slot.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(s.dir.file("fleet-hang.pids")).count('\n'), 2, 60000);
    QTest::qWait(100);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 130);
    QVERIFY(p.readAllStandardError().contains("The task was cancelled"));
    // The alias that never started is still listed, as cancelled, in its place.
    QCOMPARE(p.readAllStandardOutput(), QByteArray("== FLEETHANG1\nThe task was cancelled\n"
                                                   "== FLEETHANG2\nThe task was cancelled\n"
                                                   "== FLEETHANG3\nThe task was cancelled\n"));
    const QList<QByteArray> pids = readFile(s.dir.file("fleet-hang.pids")).trimmed().split('\n');
    // Exactly two pids means the third client was never started after the cancel.
    QCOMPARE(pids.size(), 2);
    for (const QByteArray& pid : pids)
        QTRY_VERIFY(processGone(pid.toLongLong()));
    QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(testsupport::presentRunFiles(s.dir.path()), QStringList());
}

// This defines main for the test class; the fleetClient definitions below it are still its slots.
QTEST_GUILESS_MAIN(TestHeadless)
// A fleet starts its clients as a single run does: the client of the Oracle
// home, whatever comes first on PATH; and a client the interpreter cannot
// start fails its alias with the interpreter's words (exit status 1).
void TestHeadless::fleetClient_data()
{
    QTest::addColumn<QByteArray>("client"); // "" the usual fake, "-x" it is no program, else its script
    QTest::addColumn<bool>("decoy");        // another "sqlplus" first on PATH
    outcomeColumns();
    // The interpreter's wording when the client is no program, expected once for each alias.
    const QByteArray notRecognized = "'sqlplus' is not recognized as an internal or external command,\n"
                                     "operable program or batch file.\n";
    const QStringList ab{"--run", "0", "--alias", "A,B"};
    // The decoy on PATH would print "the wrong client"; the exact tablespaces output proves the
    // home's client ran.
    QTest::newRow("the home's client, not the first on PATH")
        << QByteArray() << true << ab << 0 << tablespaces("A") + tablespaces("B") << QByteArray();
    // Every alias fails with the interpreter's words, in its section and on standard error after
    // "pellix: alias: ".
    QTest::newRow("client no program, every alias")
        << QByteArray("-x") << false << ab << 1 << "== A\n" + notRecognized + "== B\n" + notRecognized
        << "pellix: A: " + notRecognized + "pellix: B: " + notRecognized;
    // This client fails only when the connect line names B, writing to its standard error and
    // exiting 1; for A and C it prints "Result of" and the alias that sed takes from the connect
    // line. B's section holds the client's message while A and C still succeed.
    QTest::newRow("one alias's client cannot start")
        << QByteArray("#!/bin/sh\n"
                      "if grep -q '@B;' __PELX.sql; then\n"
                      "  echo \"'sqlplus' cannot be started: Permission denied\" >&2; exit 1\n"
                      "fi\n"
                      "echo Connected.\n"
                      "echo \"Result of $(sed -n 's/^connect [^@]*@\\([^;]*\\);.*/\\1/p' __PELX.sql)\"\n")
        << true << QStringList{"--run", "0", "--alias", "A,B,C", "--jobs", "1"} << 1
        << QByteArray("== A\nResult of A\n== B\n'sqlplus' cannot be started: Permission denied\n== C\nResult of C\n")
        << QByteArray("pellix: B: 'sqlplus' cannot be started: Permission denied\n");
}

void TestHeadless::fleetClient()
{
    QFETCH(QByteArray, client);
    QFETCH(bool, decoy);
    Setup s;
    const QString home = s.dir.file("oracle/bin/sqlplus");
    // "-x": detection still finds the file, but it is no program and nothing else on the narrowed
    // PATH is one.
    if (client == "-x") {
        // Detection finds the file; it is no program, and nothing on PATH is one.
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner);
        s.env.insert("PATH", "/usr/bin:/bin");
    } else if (!client.isEmpty()) {
        // Any other non-empty value replaces the home's client with that script.
        s.dir.write("oracle/bin/sqlplus", client);
    }
    if (decoy) {
        s.dir.write("decoy/sqlplus", "#!/bin/sh\necho Connected.\necho 'the wrong client'\n");
        QFile::setPermissions(s.dir.file("decoy/sqlplus"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Puts the decoy folder first on PATH, ahead of everything else.
        s.env.insert("PATH", s.dir.file("decoy") + ":" + s.env.value("PATH"));
    }
    // A journal in this folder makes --history list only this test's runs.
    s.env.insert("PELLIX_JOURNAL", s.dir.file("journal.db"));
    QFETCH(QStringList, args);
    checkOutcome(s.run(args));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(testsupport::presentRunFiles(s.dir.path()), QStringList());
    // Each alias is in the journal with the outcome of its section.
    QFETCH(QByteArray, out);
    QStringList expected, got;
    // Derives the expected journal entries from the expected output: "== B" followed by a line
    // starting 'sqlplus' gives "B error", "== A" followed by "Result of A" gives "A ok".
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("== "))
            expected << QString::fromUtf8(line.mid(3)) + (out.contains(line + "\n'sqlplus'") ? " error" : " ok");
    const Outcome history = s.run({"--history"});
    QCOMPARE(history.exitCode, 0);
    // Only lines of seven tab-separated fields are journal entries; the alias and outcome are
    // taken from fields 2 and 5.
    for (const QByteArray& line : history.out.split('\n'))
        if (const QList<QByteArray> fields = line.split('\t'); fields.size() == 7)
            got << QString::fromUtf8(fields[2] + " " + fields[5]);
    // Both lists are sorted so the order in which aliases finish does not matter.
    expected.sort();
    got.sort();
    QCOMPARE(got, expected);
}

#include "test_headless.moc"
