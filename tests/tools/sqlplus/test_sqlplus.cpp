// pellix-sqlplus end to end: a script in, the exact output out. Each case is
// a pair of files in tests/data/sqlplus/cases: NAME.sql, whose first line
// "REM test: LOGON [ARG ...]" gives the command line, and NAME.out.
#include "support/TestSupport.h"

#include "tools/sqlplus/SqliteEngine.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace testsupport;

namespace {

const QString kCases = QStringLiteral(PELLIX_TEST_DATA "/sqlplus/cases");

struct Outcome {
    int exitCode = -1;
    QByteArray out;
};

// Splits the REM test line the way pellix-cmd splits a command line: at
// blanks, with a quoted run kept whole (quotes included).
QStringList splitArgs(const QByteArray& line)
{
    QStringList args;
    QByteArray cur;
    char quote = 0;
    bool inArg = false;
    for (char c : line) {
        if (quote) {
            cur += c;
            if (c == quote)
                quote = 0;
        } else if (c == ' ') {
            if (inArg)
                args << QString::fromUtf8(cur);
            cur.clear();
            inArg = false;
        } else {
            if (c == '\'' || c == '"')
                quote = c;
            cur += c;
            inArg = true;
        }
    }
    if (inArg)
        args << QString::fromUtf8(cur);
    return args;
}

} // namespace

class TestSqlPlus : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    Outcome run(const QStringList& args, const QByteArray& stdinText = {})
    {
        QProcess p;
        p.setProcessEnvironment(standInEnvironment(m_dir.path()));
        p.setWorkingDirectory(m_dir.path());
        p.start(builtProgram("pellix-sqlplus"), args);
        p.write(stdinText);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000))
            qWarning("pellix-sqlplus did not finish");
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
    }

    Outcome runScript(const QByteArray& script, const QStringList& logonAndArgs)
    {
        writeFile(m_dir.filePath("case.sql"), script);
        QStringList args{"-S"};
        args << logonAndArgs.value(0, "/nolog") << "@case.sql" << logonAndArgs.mid(1);
        return run(args);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const std::string fixture = PELLIX_TEST_DATA "/sqlplus/fixture.sql";
        const std::string hr = PELLIX_TEST_DATA "/sqlplus/hr.sql";
        std::string error;
        QVERIFY2(pellix::sqlplus::buildDatabase(m_dir.filePath("t.db").toStdString(), {fixture, hr},
                                                {{"SYSTEM", "secret"}, {"SCOTT", "TIGER"}}, error),
                 error.c_str());
        QVERIFY2(pellix::sqlplus::buildDatabase(m_dir.filePath("noacc.db").toStdString(), {fixture}, {}, error),
                 error.c_str());
        writeFile(m_dir.filePath("junk.db"), QByteArray(4096, '\x5a'));
        writeFile(m_dir.filePath("tnsnames.ora"),
                  "# test aliases\n"
                  "T = (DESCRIPTION = (ADDRESS = (PROTOCOL = SQLITE)(FILE = t.db)))\n"
                  "T.WORLD =\n"
                  "  (DESCRIPTION =\n"
                  "    (ADDRESS_LIST =\n"
                  "      (ADDRESS = (PROTOCOL = SQLITE) (FILE = t.db)) # same file\n"
                  "    )\n"
                  "  )\n"
                  "NOACC = (DESCRIPTION = (ADDRESS = (PROTOCOL = SQLITE)(FILE = noacc.db)))\n"
                  "GONE, GONE2 = (DESCRIPTION = (ADDRESS = (PROTOCOL = SQLITE)(FILE = missing.db)))\n"
                  "JUNK = (DESCRIPTION = (ADDRESS = (PROTOCOL = SQLITE)(FILE = junk.db)))\n");
    }

    void scriptCases_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList files = QDir(kCases).entryList({"*.sql"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 10);
        for (const QString& f : files) {
            const QString name = f.chopped(4);
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void scriptCases()
    {
        QFETCH(QString, name);
        const QByteArray script = readFile(kCases + "/" + name + ".sql");
        const QByteArray expected = readFile(kCases + "/" + name + ".out");
        QVERIFY2(!expected.isEmpty(), "missing .out file");
        QByteArray header = script.left(script.indexOf('\n'));
        if (header.endsWith('\r'))
            header.chop(1);
        QVERIFY(header.startsWith("REM test: "));
        const Outcome o = runScript(script, splitArgs(header.mid(10)));
        if (o.out != expected) {
            writeFile(m_dir.filePath(name + ".actual"), o.out);
            qWarning("actual output in %s", qPrintable(m_dir.filePath(name + ".actual")));
            m_dir.setAutoRemove(false);
        }
        QCOMPARE(o.out, expected);
    }

    // A database file is never created by a mistyped alias or path.
    void missingDatabaseIsNotCreated()
    {
        runScript("connect SYSTEM/secret@GONE2\n", {"/nolog"});
        QVERIFY(!QFile::exists(m_dir.filePath("missing.db")));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("code");
        QTest::newRow("quit") << QByteArray("quit\n") << 0;
        QTest::newRow("exit n") << QByteArray("exit 3\n") << 3;
        QTest::newRow("exit failure") << QByteArray("EXIT FAILURE;\n") << 1;
        QTest::newRow("end of input") << QByteArray("prompt x\n") << 0;
        QTest::newRow("whenever sqlerror")
            << QByteArray("whenever sqlerror exit 7\nselect * from nosuch;\nexit 0\n") << 7;
        // ORA-00942 as an 8-bit exit status: 942 & 255.
        QTest::newRow("whenever sqlerror sql.sqlcode")
            << QByteArray("whenever sqlerror exit sql.sqlcode\nselect * from nosuch;\nexit 0\n") << 174;
        QTest::newRow("whenever sqlerror failure")
            << QByteArray("WHENEVER SQLERROR EXIT FAILURE ROLLBACK\nselect * from nosuch;\nexit 0\n") << 1;
        QTest::newRow("whenever sqlerror success")
            << QByteArray("whenever sqlerror exit success\nselect * from nosuch;\nexit 3\n") << 0;
        QTest::newRow("whenever sqlerror continue")
            << QByteArray("whenever sqlerror exit 5\nwhenever sqlerror continue\nselect * from nosuch;\nexit 3\n") << 3;
        QTest::newRow("exit sql.sqlcode") << QByteArray("select * from nosuch;\nexit sql.sqlcode\n") << 174;
    }

    void exitCodes()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, code);
        QCOMPARE(runScript(script, {"SYSTEM/secret@T"}).exitCode, code);
    }

    // EXIT commits; the next session sees the change.
    void exitCommits()
    {
        runScript("update dept set loc = 'PARIS' where deptno = 40;\nexit\n", {"SYSTEM/secret@T"});
        Outcome o = runScript("set heading off feedback off pagesize 0\nselect loc from dept where deptno = 40;\n",
                              {"SYSTEM/secret@T"});
        QCOMPARE(o.out, QByteArray("Connected.\nPARIS\n"));
        runScript("update dept set loc = 'BOSTON' where deptno = 40;\nexit rollback\n", {"SYSTEM/secret@T"});
        o = runScript("set heading off feedback off pagesize 0\nselect loc from dept where deptno = 40;\n",
                      {"SYSTEM/secret@T"});
        QCOMPARE(o.out, QByteArray("Connected.\nPARIS\n"));
        runScript("update dept set loc = 'BOSTON' where deptno = 40;\n", {"SYSTEM/secret@T"});
    }

    // Undefined variables and missing arguments are asked for on standard
    // input, which Pellix connects to nothing.
    void promptsOnStandardInput()
    {
        writeFile(m_dir.filePath("case.sql"), "set verify off\nprompt [&who] [&1]\n");
        Outcome o = run({"-S", "/nolog", "@case.sql"}, "Ada\n");
        QCOMPARE(o.out, QByteArray("Enter value for who: Enter value for 1: \n[Ada] []\n"));
    }

    // Each line of a statement is substituted as it is read: its prompts,
    // then its VERIFY lines, before the next line's; the prompt names the
    // variable as written.
    void promptsInterleaveWithVerify()
    {
        writeFile(m_dir.filePath("case.sql"), "select '&Who' a,\n'&when' b\nfrom dual;\n");
        const Outcome o = run({"-S", "SYSTEM/secret@T", "@case.sql"}, "Ada\nMay\n");
        QCOMPARE(o.out, QByteArray("Connected.\n"
                                   "Enter value for Who: old   1: select '&Who' a,\n"
                                   "new   1: select 'Ada' a,\n"
                                   "Enter value for when: old   2: '&when' b\n"
                                   "new   2: 'May' b\n"
                                   "\nA   B\n--- ---\nAda May\n\n"));
    }

    // SET ESCAPE makes the define character plain text; a variable as the
    // first word never becomes a SQL*Plus command (the line is SQL).
    void escapeAndFirstWord()
    {
        const Outcome o = runScript("set escape on\nprompt Tom \\& Jerry\nset escape ^\nprompt ^&1 stays\n"
                                    "set escape off\ndefine p = prompt\n&p hello;\n"
                                    "define q = 'select 42 answer from dual'\nset verify off\n&q;\n",
                                    {"SYSTEM/secret@T"});
        QVERIFY2(o.out.startsWith("Connected.\nTom & Jerry\n&1 stays\nold   1: &p hello\nnew   1: prompt hello\n"),
                 o.out.constData());
        QVERIFY(!o.out.contains("\nhello\n"));
        QVERIFY(o.out.endsWith("\n    ANSWER\n----------\n        42\n\n"));
    }

    // A password never reaches the output, whatever happens to the login.
    void passwordsAreNeverPrinted()
    {
        const QByteArray script =
            "connect SYSTEM/Xyzzy42@T\nconnect SYSTEM/Xyzzy42@GONE\nconnect SYSTEM/Xyzzy42@NOSUCH\n"
            "define\nshow user\n";
        Outcome o = runScript(script, {"/nolog"});
        QVERIFY(!o.out.contains("Xyzzy42"));
        o = runScript("define\n", {"SYSTEM/secret@T"});
        QVERIFY(!o.out.contains("secret"));
    }

    // A line far beyond SQL*Plus's limit is refused with its message, and
    // the script goes on.
    void tenMegabyteLine()
    {
        QByteArray script = "select 1 from dual where '" + QByteArray(10 * 1024 * 1024, 'x') + "' is not null;\n";
        script += "prompt after the long line\n";
        const Outcome o = runScript(script, {"SYSTEM/secret@T"});
        QCOMPARE(o.out, QByteArray("Connected.\n"
                                   "SP2-0027: Input is too long (> 2499 characters) - line ignored\n"
                                   "after the long line\n"));
    }

    // START and @ read regular files only: a FIFO without a writer, a
    // device without end or a folder is refused at once with its line, and
    // the script goes on.
    void nonRegularScripts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray refused = " (not a regular file)\n";
        QTest::newRow("@/dev/zero") << "@/dev/zero"
                                    << "SP2-0310: unable to open file \"/dev/zero\"" + refused;
        QTest::newRow("@ FIFO") << "@pipe.sql"
                                << "SP2-0310: unable to open file \"pipe.sql\"" + refused;
        QTest::newRow("START FIFO without extension") << "start pipe"
                                                      << "SP2-0310: unable to open file \"pipe\"" + refused;
        QTest::newRow("@@ folder") << "@@sub"
                                   << "SP2-0310: unable to open file \"sub\"" + refused;
        QTest::newRow("missing file") << "@nothing" << QByteArray("SP2-0310: unable to open file \"nothing\"\n");
        QTest::newRow("no line end in 3 MB")
            << "@noend" << QByteArray("SP2-0027: Input is too long (> 2499 characters) - line ignored\n");
    }
    void nonRegularScripts()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, expected);
        const QString pipe = m_dir.filePath("pipe");
        if (!QFile::exists(pipe)) {
            QCOMPARE(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
            QCOMPARE(::mkfifo(m_dir.filePath("pipe.sql").toUtf8().constData(), 0600), 0);
            QVERIFY(QDir(m_dir.path()).mkpath("sub"));
            writeFile(m_dir.filePath("noend.sql"), QByteArray(3 * 1024 * 1024, 'x'));
        }
        const Outcome o = runScript(command.toUtf8() + "\nprompt went on\n", {"/nolog"});
        QCOMPARE(o.out, expected + "went on\n");
    }

    // A descriptor typed as the identifier; its FILE is relative to the
    // folder of tnsnames.ora, as in an entry.
    void descriptorAsIdentifier()
    {
        const Outcome o =
            runScript("connect SYSTEM/secret@(DESCRIPTION = (ADDRESS = (PROTOCOL = SQLITE)(FILE = t.db)))\n"
                      "select 'in' as x from dual;\n",
                      {"/nolog"});
        QVERIFY2(o.out.startsWith("Connected.\n"), o.out.constData());
        QVERIFY2(o.out.contains("\nin\n"), o.out.constData());
    }

    // An IFILE cycle is named on stderr; stdout keeps the SQL*Plus lines.
    void ifileCycleIsTold()
    {
        ScratchDir dir;
        dir.write("tnsnames.ora", "IFILE = other.ora\n");
        dir.write("other.ora", "IFILE = tnsnames.ora\n");
        QProcess p;
        p.setProcessEnvironment(standInEnvironment(dir.path()));
        p.start(builtProgram("pellix-sqlplus"), {"-S", "SYSTEM/secret@X"});
        p.write("exit\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.readAllStandardOutput(),
                 QByteArray("ERROR:\nORA-12154: TNS:could not resolve the connect identifier specified\n\n"));
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.startsWith("pellix-sqlplus: ") && err.contains("other.ora: IFILE ") &&
                     err.contains("tnsnames.ora refused: it includes itself (a cycle)\n"),
                 err.constData());
    }

    void nonRegularScriptOnCommandLine()
    {
        const Outcome o = run({"-S", "/nolog", "@/dev/zero"}, "prompt from stdin\nexit\n");
        QCOMPARE(o.out, QByteArray("SP2-0310: unable to open file \"/dev/zero\" (not a regular file)\n"
                                   "from stdin\n"));
    }

    // Rows stream: a query of a million rows ends with its feedback line.
    void millionRows()
    {
        const Outcome o =
            runScript("set pagesize 50000\n"
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000)\n"
                      "select i, 'row ' || i label from n;\n",
                      {"SYSTEM/secret@T"});
        QVERIFY(o.out.endsWith("\n1000000 rows selected.\n\n"));
        // The label's width comes from the first page ("row 1000"), so the
        // longer labels further down wrap within the column.
        QVERIFY(o.out.contains("\n   1000000 row 1000\n           000\n"));
    }
};

QTEST_GUILESS_MAIN(TestSqlPlus)
#include "test_sqlplus.moc"
