// pellix-sqlplus against the PostgreSQL test server, as Pellix runs it:
// `-S /nolog @script`, the alias resolved through TNS_ADMIN. Checks the
// SQL*Plus layout of the main types, the errors and each connect failure,
// and that a large result streams through in bounded memory.
#include "PgTestServer.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/resource.h>

using namespace testsupport;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// True when built with AddressSanitizer, detected through GCC's macro or Clang's __has_feature.
// The memory check below is skipped in that case.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

} // namespace

class TestPgSqlPlus : public QObject {
    Q_OBJECT

    pgtest::Server m_server;

    // Runs `script` (after a connect line, unless it holds its own) in a
    // scratch folder whose tnsnames.ora has PGT (the server), DOWN (a closed
    // port) and NODB (a database that does not exist).
    QByteArray runScript(const QByteArray& script, const QString& stdoutFile = {})
    {
        // Each run gets a fresh folder, so the tnsnames.ora and the script never carry over
        // between tests.
        ScratchDir dir;
        dir.write("tnsnames.ora", pgtest::tnsEntry("PGT", m_server.host, m_server.port, m_server.db) +
                                      pgtest::tnsEntry("DOWN", "127.0.0.1", pgtest::closedPort(), m_server.db) +
                                      pgtest::tnsEntry("NODB", m_server.host, m_server.port, "pellix_no_such_db"));
        dir.write("t.sql", script);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TNS_ADMIN points at the scratch folder, which is where the PGT, DOWN and NODB aliases
        // are resolved. ORACLE_HOME is removed from the child's environment.
        env.insert("TNS_ADMIN", dir.path());
        env.remove("ORACLE_HOME");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        // With stdin on the null device, the program reads end of input at once instead of waiting
        // on a terminal.
        p.setStandardInputFile(QProcess::nullDevice());
        // When output goes to a file, readAllStandardOutput below returns nothing, and the caller
        // reads the file instead.
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        p.start(builtProgram("pellix-sqlplus"), {"-S", "/nolog", "@t.sql"});
        // After 240 seconds only a warning is printed. Whatever output exists is still returned,
        // so the caller's comparison fails.
        if (!p.waitForFinished(240000))
            qWarning("pellix-sqlplus did not finish");
        return p.readAllStandardOutput();
    }

    QByteArray connectLine() const
    {
        // Gives "connect user/password@PGT;" for the test server's own login.
        return QStringLiteral("connect %1/%2@PGT;\n").arg(m_server.user, m_server.password).toUtf8();
    }

private slots:
    void initTestCase() { m_server = pgtest::loadServer(); }

    void layouts_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QByteArray>("expected");

        // Numbers are right-aligned in 10 columns. 12.50 prints as 12.5, dropping the trailing
        // zero.
        QTest::newRow("integer and numeric, right-aligned in NUMWIDTH")
            << QByteArray("select 42::integer as n, -1234567::bigint as big, 12.50::numeric(6,2) as amount;\n")
            << QByteArray("\n"
                          "         N        BIG     AMOUNT\n"
                          "---------- ---------- ----------\n"
                          "        42   -1234567       12.5\n"
                          "\n");
        // varchar(8) takes 8 columns, unbounded text takes its longest value's 9 ("free text"),
        // and char(3) takes 3. The last column carries no trailing blanks.
        QTest::newRow("text takes its declared width, or its values'")
            << QByteArray("select 'abc'::varchar(8) as code, 'free text'::text as note, 'x'::char(3) as c;\n")
            << QByteArray("\n"
                          "CODE     NOTE      C\n"
                          "-------- --------- ---\n"
                          "abc      free text x\n"
                          "\n");
        QTest::newRow("timestamp and date")
            << QByteArray("select '2024-02-29 13:14:15'::timestamp(0) as ts, '2024-03-01'::date as d;\n")
            << QByteArray("\n"
                          "TS                  D\n"
                          "------------------- ----------\n"
                          "2024-02-29 13:14:15 2024-03-01\n"
                          "\n");
        // Booleans take 5 columns, but the IS_PRIMARY column widens to 10 so its heading is not
        // cut.
        QTest::newRow("boolean: TRUE/FALSE, the heading kept whole")
            << QByteArray("select true as yes, false as no, true as is_primary;\n")
            << QByteArray("\n"
                          "YES   NO    IS_PRIMARY\n"
                          "----- ----- ----------\n"
                          "TRUE  FALSE TRUE\n"
                          "\n");
        // A NULL prints as blanks across its column's width. The text columns C and D are one
        // character wide.
        QTest::newRow("NULL shows as blanks")
            << QByteArray("select 1 as a, null::integer as b, null::text as c, 'z' as d;\n")
            << QByteArray("\n"
                          "         A          B C D\n"
                          "---------- ---------- - -\n"
                          "         1              z\n"
                          "\n");
        // At six rows the run ends with a "6 rows selected." line.
        QTest::newRow("feedback counts six rows or more") << QByteArray("select g from generate_series(1, 6) g;\n")
                                                          << QByteArray("\n"
                                                                        "         G\n"
                                                                        "----------\n"
                                                                        "         1\n"
                                                                        "         2\n"
                                                                        "         3\n"
                                                                        "         4\n"
                                                                        "         5\n"
                                                                        "         6\n"
                                                                        "\n"
                                                                        "6 rows selected.\n"
                                                                        "\n");
        QTest::newRow("no rows selected")
            << QByteArray("select 1 as a where false;\n") << QByteArray("\nno rows selected\n\n");
        // FORMAT a6 sets the width and HEADING replaces the name. &who becomes pg, and SET VERIFY
        // OFF keeps the substitution lines out of the output.
        QTest::newRow("COLUMN format and substitution")
            << QByteArray("column name format a6 heading 'Who'\ndefine who = 'pg'\nset verify off\n"
                          "select '&who' || 'user' as name;\n")
            << QByteArray("\n"
                          "Who\n"
                          "------\n"
                          "pguser\n"
                          "\n");
        QTest::newRow("rows created") << QByteArray(
                                             "create temporary table t (id integer);\ninsert into t values (1), (2);\n")
                                      << QByteArray("\nTable created.\n\n\n2 rows created.\n\n");
        const QByteArray describeHead =
            " Name                                      Null?    Type\n"
            " ----------------------------------------- -------- ----------------------------\n";
        // Types show under Oracle names: numeric(2) as NUMBER(2), varchar as VARCHAR2, text as
        // CLOB and integer as NUMBER(10). SET FEEDBACK OFF hides "Table created.", so only the
        // describe output is compared.
        QTest::newRow("DESCRIBE with Oracle type names")
            << QByteArray("set feedback off\ncreate temporary table pdept (deptno numeric(2) primary key,\n"
                          "dname varchar(14) not null, loc text, n integer, at timestamp(0));\ndescribe pdept\n")
            << (describeHead + " DEPTNO                                    NOT NULL NUMBER(2)\n"
                               " DNAME                                     NOT NULL VARCHAR2(14)\n"
                               " LOC                                                CLOB\n"
                               " N                                                  NUMBER(10)\n"
                               " AT                                                 TIMESTAMP(0)\n");
        // BREAK blanks a repeated G value. COMPUTE adds a sum under each group: 10 + 20 gives 30
        // for group 1, and 5 for group 2.
        QTest::newRow("BREAK and COMPUTE")
            << QByteArray("break on g\ncompute sum of v on g\n"
                          "select g, v from (values (1, 10), (1, 20), (2, 5)) t(g, v) order by g, v;\n")
            << QByteArray("\n"
                          "         G          V\n"
                          "---------- ----------\n"
                          "         1         10\n"
                          "                   20\n"
                          "********** ----------\n"
                          "sum                30\n"
                          "         2          5\n"
                          "********** ----------\n"
                          "sum                 5\n"
                          "\n");
    }

    // The database dialog writes user names in capitals: an unquoted name
    // folds to PostgreSQL's lower case; in double quotes it keeps its case.
    void userNameFolds()
    {
        PG_REQUIRE_SERVER(m_server);
        // The upper-case name connects because it folds to the real lower-case user, and SHOW USER
        // prints it in capitals. The quoted upper-case name keeps its case, so no such user exists
        // and the logon is denied.
        const QByteArray out = runScript(QStringLiteral("connect %1/%2@PGT;\nshow user\nconnect \"%3\"/%2@PGT;\n")
                                             .arg(m_server.user.toUpper(), m_server.password, m_server.user.toUpper())
                                             .toUtf8());
        QCOMPARE(out, QByteArray("Connected.\nUSER is \"" + m_server.user.toUpper().toUtf8() +
                                 "\"\nERROR:\nORA-01017: invalid username/password; logon denied\n\n"));
    }

    void layouts()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QByteArray, sql);
        QFETCH(QByteArray, expected);
        const QByteArray out = runScript(connectLine() + sql + "quit;\n");
        // The whole output is compared exactly, starting with "Connected.".
        QCOMPARE(out, "Connected.\n" + expected);
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QByteArray>("expected");
        // The caret sits under the byte the server pointed at: column 14 here, and column 9 for
        // "fro" below.
        QTest::newRow("missing table") << QByteArray("select * from no_such_table;\n")
                                       << QByteArray("select * from no_such_table\n"
                                                     "              *\n"
                                                     "ERROR at line 1:\n"
                                                     "ORA-00942: table or view does not exist\n");
        QTest::newRow("syntax") << QByteArray("select * fro pg_class;\n")
                                << QByteArray("select * fro pg_class\n"
                                              "         *\n"
                                              "ERROR at line 1:\n"
                                              "ORA-00900: invalid SQL statement\n");
        // With feedback off, the first insert prints nothing. The duplicate's caret falls at
        // column 0.
        QTest::newRow("unique violation") << QByteArray("create temporary table u (id integer primary key);\n"
                                                        "set feedback off\n"
                                                        "insert into u values (1);\ninsert into u values (1);\n")
                                          << QByteArray("insert into u values (1)\n"
                                                        "*\n"
                                                        "ERROR at line 1:\n"
                                                        "ORA-00001: unique constraint violated\n");
        // This error carries no position, so no echoed statement or caret is expected before the
        // ORA line.
        QTest::newRow("insufficient privileges")
            << QByteArray("select * from pg_authid;\n") << QByteArray("ORA-01031: insufficient privileges\n");
    }

    void errors()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QByteArray, sql);
        QFETCH(QByteArray, expected);
        const QByteArray out =
            runScript(connectLine() + sql + "select 'after' as still from pg_class limit 1;\nquit;\n");
        // contains rather than an exact match, since the output also holds "Connected." and the
        // final query.
        QVERIFY2(out.contains(expected), out.constData());
        // The error undid only its own statement: the next query ran.
        QVERIFY2(out.contains("STILL\n-----\nafter\n"), out.constData());
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("logon");
        QTest::addColumn<QByteArray>("expected");
        // This row fills only %1, the user. The other rows also fill %2 with the real password.
        QTest::newRow("wrong password") << "%1/wrong@PGT"
                                        << QByteArray("ERROR:\nORA-01017: invalid username/password; logon denied\n");
        // A closed port and a missing database both end in ORA-12500.
        QTest::newRow("server down")
            << "%1/%2@DOWN"
            << QByteArray("ERROR: ORA-12500: TNS:listener failed to start a dedicated server process\n");
        QTest::newRow("database missing")
            << "%1/%2@NODB"
            << QByteArray("ERROR: ORA-12500: TNS:listener failed to start a dedicated server process\n");
    }

    void connectFailures()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QString, logon);
        QFETCH(QByteArray, expected);
        const QString filled =
            logon.contains("%2") ? logon.arg(m_server.user, m_server.password) : logon.arg(m_server.user);
        const QByteArray connect = ("connect " + filled + ";\n").toUtf8();
        // The query after a failed connect must give SP2-0640, which shows that no session was
        // left open.
        const QByteArray out = runScript(connect + "select 1 from pg_class;\nquit;\n");
        QVERIFY2(out.startsWith(expected), out.constData());
        QVERIFY2(!out.contains("Connected."), out.constData());
        QVERIFY2(out.contains("SP2-0640: Not connected"), out.constData());
        // The password never shows.
        QVERIFY(!out.contains(m_server.password.toUtf8()));
    }

    void largeResultStreamsInBoundedMemory()
    {
        PG_REQUIRE_SERVER(m_server);
        ScratchDir sink;
        const QString file = sink.file("out.txt");
        // PAGESIZE 0 drops headings and page breaks, so the file holds only rows and the closing
        // feedback line.
        runScript(connectLine() +
                      "set pagesize 0 linesize 100\n"
                      "select g, ('row ' || g)::varchar(12) as label from generate_series(1, 1000000) g;\nquit;\n",
                  file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every line is counted, blank ones too, while the last two non-blank lines are kept for
        // checking.
        long long lines = 0;
        QByteArray last, beforeLast;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            ++lines;
            if (!line.trimmed().isEmpty()) {
                beforeLast = last;
                last = line;
            }
        }
        QCOMPARE(beforeLast, QByteArray("   1000000 row 1000000\n"));
        QCOMPARE(last, QByteArray("1000000 rows selected.\n"));
        // A million rows plus the feedback line make at least 1000002 lines.
        QVERIFY(lines >= 1000002);
        // Rows are not collected: the child's peak memory stays far below
        // the ~25 MB of text it wrote. (Sanitizers keep freed memory aside.)
        if (!kSanitized) {
            rusage ru{};
            // RUSAGE_CHILDREN gives the largest peak among children already waited for, which
            // includes every earlier run in this process. On Linux ru_maxrss is in kilobytes, so
            // the bound is 64 MB.
            getrusage(RUSAGE_CHILDREN, &ru);
            QVERIFY2(ru.ru_maxrss < 64 * 1024, QByteArray::number(qint64(ru.ru_maxrss)).constData());
        }
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestPgSqlPlus)
#include "test_pg_sqlplus.moc"
