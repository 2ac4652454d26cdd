// The PostgreSQL demo catalogue run through `pellix --run` against the test
// server: a scratch copy of demo/postgres as the working folder, a registry
// file naming an Oracle home whose bin/sqlplus is pellix-sqlplus, and a
// tnsnames.ora whose aliases point at the server.
#include "PgTestServer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

// All slots share one QTemporaryDir. initTestCase fills it with the demo files, tnsnames.ora,
// registry.reg and the database objects, and every run() uses it as the working folder, so the
// test slots rely on that setup.
class TestPgDemo : public QObject {
    Q_OBJECT

    pgtest::Server m_server;
    // Lives as long as the test object and holds the copied Pellix.ini, tnsnames.ora, registry.reg
    // and whatever the runs leave behind.
    QTemporaryDir m_dir;
    // Folder whose bin holds sqlplus; registry.reg names it as ORACLE_HOME, and run() puts its bin
    // first on PATH.
    QString m_home;

    struct Outcome {
        int exitCode = -1;
        QByteArray out;
    };

    // Passes the password only through PELLIX_PASSWORD, never on the command line. TNS_ADMIN sends
    // name lookups to m_dir's tnsnames.ora.
    Outcome run(const QStringList& args, const QString& password)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PELLIX_REGISTRY", m_dir.filePath("registry.reg"));
        env.insert("TNS_ADMIN", m_dir.path());
        env.insert("PELLIX_PASSWORD", password);
        // Removing ORACLE_HOME keeps a value inherited from the test machine from reaching pellix.
        env.remove("ORACLE_HOME");
        // As with an installed client, the interpreter finds sqlplus on PATH.
        env.insert("PATH", m_home + "/bin:" + env.value("PATH"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(builtProgram("pellix"), args);
        // After 120 seconds only a warning is logged, and the exit code and output present at that
        // point are returned.
        if (!p.waitForFinished(120000))
            qWarning("pellix did not finish");
        return {p.exitCode(), p.readAllStandardOutput()};
    }

    // The index of the task with this label, from --list (TAB index TAB label).
    QString taskIndex(const QString& label)
    {
        // Each call runs pellix --list afresh with the server password.
        const Outcome list = run({"--list"}, m_server.password);
        for (const QByteArray& line : list.out.split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            // A task line splits on TAB into an empty first field, the index and the label. Any
            // other line is skipped, and an unknown label yields an empty string, which everyTask
            // rejects.
            if (f.size() == 3 && f[0].isEmpty() && QString::fromUtf8(f[2]) == label)
                return QString::fromUtf8(f[1]);
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // Without a server the slot returns early and leaves m_dir unfilled; the other slots skip
        // through PG_REQUIRE_SERVER before using it.
        m_server = pgtest::loadServer();
        if (!m_server.ok)
            return;
        QVERIFY(m_dir.isValid());
        const QDir demo(QStringLiteral(PELLIX_SOURCE_DIR "/demo/postgres"));
        // Copies every file under demo/postgres into m_dir, keeping its relative path and creating
        // the folders it needs.
        QDirIterator it(demo.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = m_dir.filePath(demo.relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).path());
            QVERIFY(QFile::copy(from, to));
        }
        // The shipped tnsnames.ora points at a default server; ours at the test server.
        writeFile(m_dir.filePath("tnsnames.ora"),
                  pgtest::tnsEntry("PGTEST", m_server.host, m_server.port, m_server.db) +
                      pgtest::tnsEntry("PGPLAIN", m_server.host, m_server.port, m_server.plainDb) +
                      pgtest::tnsEntry("PGDOWN", "127.0.0.1", pgtest::closedPort(), m_server.db));
        // The demo's Oracle home (bin/sqlplus is the stand-in); TNS_ADMIN
        // sends both Pellix and the stand-in to our tnsnames.ora.
        QString& home = m_home;
        // A built demo home is used when its bin/sqlplus is executable. Otherwise a home is made
        // in m_dir, with bin/sqlplus as a symbolic link to pellix-sqlplus.
        home = QStringLiteral(PELLIX_BINARY_DIR "/demo/home");
        if (!QFileInfo(home + "/bin/sqlplus").isExecutable()) {
            home = m_dir.filePath("oracle");
            QVERIFY(QDir().mkpath(home + "/bin"));
            QVERIFY(QFile::link(builtProgram("pellix-sqlplus"), home + "/bin/sqlplus"));
        }
        // registry.reg names PGTEST as ORACLE_SID and the chosen home as ORACLE_HOME, in .reg text
        // form with CR LF line ends.
        writeFile(m_dir.filePath("registry.reg"),
                  "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\r\n"
                  "\"ORACLE_SID\"=\"PGTEST\"\r\n\"ORACLE_HOME\"=\"" +
                      home.toUtf8() + "\"\r\n");

        // Something for the size, index and bloat tasks to find.
        ScratchDir scratch;
        // Builds the objects the expected fragments look for. pellix_demo_orders gets 2000 rows,
        // of which the even ids are deleted to leave 1000, plus a second index on its key. An
        // unanalyzed table gets autovacuum turned off. A range-partitioned table gets 19999 rows
        // over two partitions. A sequence is set to 95 of a maxvalue of 100.
        scratch.write(
            "setup.sql",
            QStringLiteral("connect %1/%2@PGTEST;\n"
                           "drop table if exists pellix_demo_orders;\n"
                           "create table pellix_demo_orders (id integer primary key, note text);\n"
                           "insert into pellix_demo_orders select g, repeat('x', 50) from generate_series(1, 2000) g;\n"
                           "delete from pellix_demo_orders where id % 2 = 0;\n"
                           "analyze pellix_demo_orders;\n"
                           // A copy of the primary key for the duplicate indexes.
                           "create index pellix_demo_orders_id_copy on pellix_demo_orders (id);\n"
                           // Pages but no statistics: the bloat task has no estimate.
                           "drop table if exists pellix_demo_unanalyzed;\n"
                           "create table pellix_demo_unanalyzed (id integer, note text)"
                           " with (autovacuum_enabled = false);\n"
                           "insert into pellix_demo_unanalyzed select g, repeat('y', 40)"
                           " from generate_series(1, 2000) g;\n"
                           "create index pellix_demo_unanalyzed_id on pellix_demo_unanalyzed (id);\n"
                           // A partitioned table holds its data in its partitions.
                           "drop table if exists pellix_demo_parted;\n"
                           "create table pellix_demo_parted (id integer, note text)"
                           " partition by range (id);\n"
                           "create table pellix_demo_parted_low partition of pellix_demo_parted"
                           " for values from (0) to (10000);\n"
                           "create table pellix_demo_parted_high partition of pellix_demo_parted"
                           " for values from (10000) to (20000);\n"
                           "insert into pellix_demo_parted select g, repeat('z', 100)"
                           " from generate_series(1, 19999) g;\n"
                           "analyze pellix_demo_parted;\n"
                           "drop sequence if exists pellix_demo_ticket;\n"
                           "create sequence pellix_demo_ticket maxvalue 100;\n"
                           "select setval('pellix_demo_ticket', 95);\n"
                           "commit;\n"
                           "quit;\n")
                .arg(m_server.user, m_server.password)
                .toUtf8());
        // Runs pellix-sqlplus directly in the scratch folder, with TNS_ADMIN set to m_dir so that
        // PGTEST resolves to the test server.
        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TNS_ADMIN", m_dir.path());
        setup.setProcessEnvironment(env);
        setup.setWorkingDirectory(scratch.path());
        setup.start(builtProgram("pellix-sqlplus"), {"-S", "/nolog", "@setup.sql"});
        QVERIFY(setup.waitForFinished(60000));
        const QByteArray out = setup.readAllStandardOutput();
        // Any ORA- or SP2- line fails the setup, because the rows below depend on these objects.
        QVERIFY2(!out.contains("ORA-") && !out.contains("SP2-"), out.constData());
    }

    // Each row names a task by its --list label, gives extra options, and lists strings the output
    // must contain. The column spacing inside a fragment is part of the match.
    void everyTask_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected"); // lines or fragments the result must hold
        QTest::newRow("sessions") << "Sessions" << QStringList{} << QStringList{"       PID USER_NAME", "checkpointer"};
        QTest::newRow("locks") << "Locks and blocked sessions" << QStringList{}
                               << QStringList{"BLOCKED_SESSIONS", "               0"};
        QTest::newRow("database sizes") << "Database sizes" << QStringList{} << QStringList{"DATABASE", "pellix_test"};
        QTest::newRow("table sizes") << "Table sizes" << QStringList{"--arg1", "PUBLIC"}
                                     << QStringList{"TABLE_NAME", "pellix_demo_orders"};
        QTest::newRow("table sizes, all schemas")
            << "Table sizes" << QStringList{"--arg1", "%"} << QStringList{"pellix_demo_orders"};
        QTest::newRow("index sizes") << "Index sizes and use" << QStringList{"--arg1", "PUBLIC"}
                                     << QStringList{"pellix_demo_orders_pkey", "TRUE"};
        QTest::newRow("bloat") << "Bloat estimate" << QStringList{} << QStringList{"BLOAT_PCT", "pellix_demo_orders"};
        // The unanalyzed table is listed with "no estimate" and "not analyzed" in place of a bloat
        // figure.
        QTest::newRow("bloat without statistics")
            << "Bloat estimate" << QStringList{}
            << QStringList{"pellix_demo_unanalyzed                           19                no estimate"
                           "            not analyzed"};
        // The partitioned parent is listed as partitioned with all 19999 rows, and a partition is
        // listed as a partition.
        QTest::newRow("a partitioned table counts its partitions")
            << "Table sizes" << QStringList{"--arg1", "PUBLIC"}
            << QStringList{"pellix_demo_parted                       partitioned      19999",
                           "pellix_demo_parted_low                   partition"};
        QTest::newRow("connections") << "Connections against max_connections" << QStringList{}
                                     << QStringList{"MAX_CONNECTIONS", "pellix_test"};
        QTest::newRow("wraparound") << "Transaction ID wraparound" << QStringList{}
                                    << QStringList{"PCT_TO_WRAPAROUND", "pellix_plain", "XID_AGE"};
        // No fragments are given, so this row only checks that the task runs cleanly.
        QTest::newRow("xmin horizon") << "What holds back the xmin horizon" << QStringList{} << QStringList{};
        QTest::newRow("vacuum health") << "Vacuum and analyze health" << QStringList{}
                                       << QStringList{"DEAD_ROWS", "pellix_demo_orders", "MAX_WORKERS"};
        QTest::newRow("duplicate indexes")
            << "Invalid and duplicate indexes" << QStringList{}
            << QStringList{"pellix_demo_orders_id_copy               pellix_demo_orders_pkey"};
        // The expected line pins the sequence at 95 against maxvalue 100, together with the 94.9
        // figure in the last column.
        QTest::newRow("sequences") << "Sequences near their limit" << QStringList{}
                                   << QStringList{
                                          "pellix_demo_ticket                               95         100       94.9"};
        QTest::newRow("wal archiving") << "WAL archiving and pg_wal size" << QStringList{}
                                       << QStringList{"ARCHIVE_MODE", " files, "};
        QTest::newRow("top sql") << "Top SQL by total time and I/O" << QStringList{} << QStringList{"HIT_PCT"};
        QTest::newRow("cache hit") << "Cache hit ratio, temp files and deadlocks" << QStringList{}
                                   << QStringList{"CACHE_HIT_PCT", "pellix_test"};
        QTest::newRow("checkpoints") << "Checkpoint health" << QStringList{} << QStringList{"REQUESTED_PCT", "5min"};
        QTest::newRow("replication") << "Replication status" << QStringList{}
                                     << QStringList{"primary", "Replication slots"};
        QTest::newRow("settings") << "Settings" << QStringList{"--arg1", "WAL_LEVEL"}
                                  << QStringList{"wal_level", "PENDING_RESTART"};
        QTest::newRow("slow statements") << "Slow statements" << QStringList{"--arg1", "5", "--arg2", "0"}
                                         << QStringList{"MEAN_MS"};
        // The doubled quote in 'it''s' must reach the server as a single quote, and 6 * 7 must
        // show as 42 under the ANSWER heading.
        QTest::newRow("free query") << "Free query" << QStringList{"--query", "select 6 * 7 as answer, 'it''s' as said"}
                                    << QStringList{"    ANSWER SAID", "        42 it's"};
    }

    void everyTask()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QString, label);
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        // The index is looked up by label on every run, so rows do not depend on the catalogue's
        // order.
        const QString index = taskIndex(label);
        QVERIFY2(!index.isEmpty(), qPrintable("no task " + label));
        const Outcome r = run(QStringList{"--run", index, "--user", m_server.user} + options, m_server.password);
        QCOMPARE(r.exitCode, 0);
        // A clean task result has no error lines and no "Connected." banner.
        QVERIFY2(!r.out.contains("ORA-") && !r.out.contains("SP2-") && !r.out.contains("Connected."),
                 r.out.constData());
        for (const QString& e : expected)
            QVERIFY2(r.out.contains(e.toUtf8()), qPrintable("missing '" + e + "' in:\n" + r.out));
        // Only the result file stays behind; the password files are gone.
        QVERIFY(!QFile::exists(m_dir.filePath("__PELX.sql")));
        QVERIFY(!QFile::exists(m_dir.filePath("__PELX.bat")));
    }

    // Every task of the catalogue, each with sample values for its prompt,
    // runs without an error line, for the pg_monitor role and for a role
    // without it.
    void everyCatalogueTaskRuns_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("pg_monitor") << QString("monitor");
        QTest::newRow("no privileges") << QString("nopriv");
    }

    void everyCatalogueTaskRuns()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QString, user);
        // "monitor" logs in as the server's main user, and "nopriv" as the role without
        // pg_monitor, which is skipped when the env file gave no PG_NOPRIV_USER.
        const QString login = user == "monitor" ? m_server.user : m_server.noprivUser;
        if (login.isEmpty())
            QSKIP("the test server has no role without privileges");
        // Sample options keyed by prompt name; a task whose prompt is not listed here gets an
        // empty list from value() and so no extra options.
        const QMap<QString, QStringList> sample{{"SCHEMA", {"--arg1", "%"}},
                                                {"SETTING", {"--arg1", "WAL"}},
                                                {"SLOWSTMT", {"--arg1", "5", "--arg2", "0"}},
                                                {"FREEQRY", {"--query", "select 1 as one"}}};
        QFile ini(m_dir.filePath("Pellix.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = ini.readAll().split('\n');
        int index = 0;
        bool inTasks = false;
        for (const QByteArray& line : lines) {
            // Every line of Pellix.ini, not only the task lines, must stay under 200 bytes.
            QVERIFY2(line.size() < 200, line.constData());
            // Lines before [TASK] are ignored. From there on, every line that splits on double
            // quotes into 13 or more fields counts as a task, numbered 0, 1, 2 in file order to
            // match the --run indexes.
            if (line.startsWith("[TASK]"))
                inTasks = true;
            const QList<QByteArray> f = line.split('"');
            if (!inTasks || f.size() < 13)
                continue;
            // Field 9 picks the sample options; field 3 is printed with the output when a task
            // fails.
            const QString prompt = QString::fromLatin1(f[9]);
            const Outcome r =
                run(QStringList{"--run", QString::number(index++), "--user", login} + sample.value(prompt),
                    m_server.password);
            QCOMPARE(r.exitCode, 0);
            QVERIFY2(!r.out.contains("ORA-") && !r.out.contains("SP2-"),
                     qPrintable(QString::fromLatin1(f[3] + "\n" + r.out)));
        }
        // At least 18 tasks must have run, so a parse that finds no task lines cannot pass.
        QVERIFY(index >= 18);
    }

    // A session that waits for a lock shows with the session that holds it.
    void aBlockedSessionWithItsBlocker()
    {
        // hold takes an access exclusive lock and sleeps 6 seconds while holding it, and wait's
        // count(*) then blocks on that lock.
        PG_REQUIRE_SERVER(m_server);
        ScratchDir scratch;
        const QString login = QStringLiteral("connect %1/%2@PGTEST;\n").arg(m_server.user, m_server.password);
        scratch.write("hold.sql", (login + "lock table pellix_demo_orders in access exclusive mode;\n"
                                           "select pg_sleep(6);\nquit;\n")
                                      .toUtf8());
        scratch.write("wait.sql", (login + "select count(*) from pellix_demo_orders;\nquit;\n").toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TNS_ADMIN", m_dir.path());
        QProcess hold, wait;
        for (QProcess* p : {&hold, &wait}) {
            p->setProcessEnvironment(env);
            p->setWorkingDirectory(scratch.path());
        }
        hold.start(builtProgram("pellix-sqlplus"), {"-S", "/nolog", "@hold.sql"});
        QVERIFY(hold.waitForStarted());
        // The 1.5-second pauses let hold take the lock before wait starts, and let wait reach the
        // lock before the task runs, all within hold's 6-second sleep.
        QTest::qWait(1500);
        wait.start(builtProgram("pellix-sqlplus"), {"-S", "/nolog", "@wait.sql"});
        QVERIFY(wait.waitForStarted());
        QTest::qWait(1500);
        const Outcome r =
            run({"--run", taskIndex("Locks and blocked sessions"), "--user", m_server.user}, m_server.password);
        // Both helper processes are waited for only after the task has run, which is once the
        // sleep ends and the lock is released.
        QVERIFY(hold.waitForFinished(30000));
        QVERIFY(wait.waitForFinished(30000));
        QVERIFY2(!r.out.contains("ORA-"), r.out.constData());
        QVERIFY2(r.out.contains("select count(*) from pellix_demo_orders"), r.out.constData());
        QVERIFY2(r.out.contains("select pg_sleep(6)"), r.out.constData());
        // The result must show exactly one blocked session, in the task's column layout.
        QVERIFY2(r.out.contains("BLOCKED_SESSIONS\n----------------\n               1\n"), r.out.constData());
    }

    // The PGPLAIN alias points at the database on which the task reports pg_stat_statements as not
    // available. The task must print that message and still exit 0.
    void slowStatementsWithoutTheExtension()
    {
        PG_REQUIRE_SERVER(m_server);
        const Outcome r = run({"--run", taskIndex("Slow statements"), "--alias", "PGPLAIN", "--user", m_server.user,
                               "--arg1", "5", "--arg2", "0"},
                              m_server.password);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("pg_stat_statements is not available in this database"), r.out.constData());
        QVERIFY2(!r.out.contains("ORA-"), r.out.constData());
    }

    // A non-numeric --arg1 for this task must produce ORA-01722 in the output.
    void aNonNumberIsRefusedAsOracleWould()
    {
        PG_REQUIRE_SERVER(m_server);
        const Outcome r =
            run({"--run", taskIndex("Slow statements"), "--user", m_server.user, "--arg1", "TEN", "--arg2", "0"},
                m_server.password);
        QVERIFY2(r.out.contains("ORA-01722: invalid number"), r.out.constData());
    }

    // A wrong password must start the output with the logon-denied error. The PGDOWN alias, which
    // points at a closed loopback port, must give exit code 1 and the unreachable message.
    void connectFailuresReachThePane()
    {
        PG_REQUIRE_SERVER(m_server);
        const QString sessions = taskIndex("Sessions");
        Outcome r = run({"--run", sessions, "--user", m_server.user}, "wrong-password");
        QVERIFY2(r.out.startsWith("ERROR:\nORA-01017: invalid username/password; logon denied\n"), r.out.constData());
        r = run({"--run", sessions, "--alias", "PGDOWN", "--user", m_server.user}, m_server.password);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.startsWith("The database cannot be reached"), r.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestPgDemo)
#include "test_pg_demo.moc"
