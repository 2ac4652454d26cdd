// pellix-sqlplus reaching the PostgreSQL test server through every form of
// connect identifier, failing over past a closed loopback port, bounding a
// statement with STATEMENT_TIMEOUT, and cancelling the running statement on
// the server when the stand-in is stopped by a signal. Only loopback is
// ever contacted.
#include "PgTestServer.h"

#include "support/TestSupport.h"
#include "tools/sqlplus/pg/PgEngine.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <signal.h>

using namespace testsupport;
using namespace pellix::sqlplus;

namespace {

// Keeps the text of the first column of the last row it receives. A zero-count row or a null first
// field leaves the previous value, and with no rows at all value stays an empty string, which atoi
// in runningProbes reads as 0.
class FirstValue : public RowSink {
public:
    void columns(const std::vector<ColumnInfo>&) override {}
    void row(const FieldValue* values, std::size_t count) override
    {
        if (count > 0 && !values[0].isNull)
            value = std::string(values[0].text());
    }
    std::string value;
};

// Builds one ADDRESS clause. The host and port may still be placeholders such as %H and %X, which
// identifiers() fills in later.
QString address(const QString& host, const QString& port)
{
    return QStringLiteral("(ADDRESS = (PROTOCOL = TCP)(HOST = %1)(PORT = %2))").arg(host, port);
}

} // namespace

class TestPgConnect : public QObject {
    Q_OBJECT

    pgtest::Server m_server;

    // Writes tnsnames.ora and t.sql into dir and runs pellix-sqlplus there with
    // standInEnvironment. Standard input comes from the null device, so the process reads only
    // @t.sql and never waits for typed input.
    void startSqlPlus(QProcess& p, const ScratchDir& dir, const QByteArray& tnsnames, const QByteArray& script)
    {
        dir.write("tnsnames.ora", tnsnames);
        dir.write("t.sql", script);
        p.setProcessEnvironment(standInEnvironment(dir.path()));
        p.setWorkingDirectory(dir.path());
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(builtProgram("pellix-sqlplus"), {"-S", "/nolog", "@t.sql"});
        QVERIFY(p.waitForStarted());
    }

    // Puts a connect line with the server's user and password before the statements and quit after
    // them. Standard output is returned even if the process was still running at 60 seconds; a
    // warning is the only other sign of that.
    QByteArray run(const QByteArray& tnsnames, const QString& identifier, const QByteArray& statements)
    {
        ScratchDir dir;
        QProcess p;
        const QByteArray connect =
            QStringLiteral("connect %1/%2@%3\n").arg(m_server.user, m_server.password, identifier).toUtf8();
        startSqlPlus(p, dir, tnsnames, connect + statements + "quit\n");
        if (!p.waitForFinished(60000))
            qWarning("pellix-sqlplus did not finish");
        return p.readAllStandardOutput();
    }

    // Our own session on the test server, to watch pg_stat_activity.
    std::unique_ptr<Engine> watcher()
    {
        // Opens a direct engine session with the same credentials, outside pellix-sqlplus, so the
        // test can query the server while the child process is blocked in a statement.
        Descriptor d;
        d.values = {{"PROTOCOL", "TCP"},
                    {"HOST", m_server.host.toStdString()},
                    {"PORT", m_server.port.toStdString()},
                    {"SERVICE_NAME", m_server.db.toStdString()}};
        Credentials c;
        c.user = m_server.user.toStdString();
        c.password = m_server.password.toStdString();
        return pg::openPgEngine(d, c).engine;
    }

    // Counts other active backends whose query text holds marker. pg_backend_pid() leaves out the
    // watcher's own backend, whose query text also holds the marker. Returns -1 on a query error.
    int runningProbes(Engine& engine, const QString& marker)
    {
        FirstValue v;
        const ExecResult r =
            engine.execute("select count(*) from pg_stat_activity where pid <> pg_backend_pid() and state = 'active' "
                           "and query like '%" +
                               marker.toStdString() + "%'",
                           v);
        engine.commit(); // a fresh snapshot of the statistics next time
        return r.error ? -1 : std::atoi(v.value.c_str());
    }

private slots:
    void initTestCase() { m_server = pgtest::loadServer(); }

    void identifiers_data()
    {
        QTest::addColumn<QString>("tnsnames"); // %H host, %P port, %D database, %X a closed port
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("connects");
        // live and dead keep %H, %P, %X and %D unfilled; identifiers() replaces them with the
        // server's values and a freshly closed port.
        const QString live = address("%H", "%P");
        const QString dead = address("127.0.0.1", "%X");
        const QString data = "(CONNECT_DATA = (SERVICE_NAME = %D))";
        QTest::newRow("alias") << "A = (DESCRIPTION = " + live + data + ")\n"
                               << "A" << true;
        QTest::newRow("failover: dead then live")
            << "F = (DESCRIPTION = (ADDRESS_LIST = " + dead + live + ")" + data + ")\n"
            << "F" << true;
        // With FAILOVER off, only the first address is tried, and that is the dead one.
        QTest::newRow("failover off: dead first only")
            << "F = (DESCRIPTION = (FAILOVER = off)" + dead + live + data + ")\n"
            << "F" << false;
        // LOAD_BALANCE on must not stop the attempt from moving past the dead addresses to the
        // live one between them.
        QTest::newRow("load balance still fails over")
            << "F = (DESCRIPTION = (LOAD_BALANCE = on)" + dead + live + dead + data + ")\n"
            << "F" << true;
        QTest::newRow("every address dead") << "F = (DESCRIPTION = " + dead + dead + data + ")\n"
                                            << "F" << false;
        // Alias M exists only in inc/more.ora, which identifiers() writes, and is reached through
        // IFILE.
        QTest::newRow("included by IFILE") << QString("IFILE = inc/more.ora\n") << "M" << true;
        QTest::newRow("EZCONNECT") << QString() << "%H:%P/%D" << true;
        QTest::newRow("EZCONNECT with //") << QString() << "//%H:%P/%D" << true;
        QTest::newRow("EZCONNECT to a closed port") << QString() << "127.0.0.1:%X/%D" << false;
        // A whole descriptor used as the identifier needs no tnsnames.ora entry and still fails
        // over from the dead address.
        QTest::newRow("descriptor") << QString() << "(DESCRIPTION = " + dead + live + data + ")" << true;
    }

    void identifiers()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QString, tnsnames);
        QFETCH(QString, identifier);
        QFETCH(bool, connects);
        // A loopback port that was bound and then released, so nothing listens on it when
        // pellix-sqlplus tries it.
        const QString closed = pgtest::closedPort();
        // Replaces placeholders in its own by-value copy, so the fetched tnsnames and identifier
        // stay unfilled.
        auto fill = [&](QString s) {
            return s.replace("%H", m_server.host)
                .replace("%P", m_server.port)
                .replace("%D", m_server.db)
                .replace("%X", closed);
        };
        QByteArray tns = fill(tnsnames).toUtf8();
        QByteArray out;
        {
            ScratchDir dir;
            dir.write("inc/more.ora", pgtest::tnsEntry("M", m_server.host, m_server.port, m_server.db));
            QProcess p;
            startSqlPlus(p, dir, tns,
                         QStringLiteral("connect %1/%2@%3\nselect 'reached' as r from pg_class limit 1;\nquit\n")
                             .arg(m_server.user, m_server.password, fill(identifier))
                             .toUtf8());
            QVERIFY(p.waitForFinished(60000));
            out = p.readAllStandardOutput();
        }
        if (connects) {
            QVERIFY2(out.startsWith("Connected.\n"), out.constData());
            QVERIFY2(out.contains("reached"), out.constData());
        } else {
            // The one line Pellix recognises for an unreachable database.
            QVERIFY2(out.startsWith("ERROR: ORA-12500: TNS:listener failed to start a dedicated server process\n"),
                     out.constData());
        }
        // Neither a success nor a failure may echo the password into the output.
        QVERIFY(!out.contains(m_server.password.toUtf8()));
    }

    void statementTimeout()
    {
        PG_REQUIRE_SERVER(m_server);
        // The descriptor sets STATEMENT_TIMEOUT to 1. pg_sleep(30) must be cancelled with
        // ORA-01013, the following select must still run, and the whole run must finish under the
        // 25000 ms bound checked below.
        const QByteArray tns = QStringLiteral("T = (DESCRIPTION = (STATEMENT_TIMEOUT = 1)%1"
                                              "(CONNECT_DATA = (SERVICE_NAME = %2)))\n")
                                   .arg(address(m_server.host, m_server.port), m_server.db)
                                   .toUtf8();
        QElapsedTimer clock;
        clock.start();
        const QByteArray out = run(tns, "T", "select pg_sleep(30);\nselect 'after' as a from pg_class limit 1;\n");
        QVERIFY2(out.contains("ORA-01013: user requested cancel of current operation"), out.constData());
        QVERIFY2(out.contains("after"), out.constData());
        QVERIFY(clock.elapsed() < 25000);
    }

    void cancelOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void cancelOnSignal()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(int, signal);
        auto watch = watcher();
        QVERIFY(watch);
        // The marker is the column alias of the sleeping select, so it appears in
        // pg_stat_activity.query, and each signal row uses its own marker.
        const QString marker = QStringLiteral("pellix_cancel_probe_%1").arg(signal);
        ScratchDir dir;
        QProcess p;
        startSqlPlus(p, dir, pgtest::tnsEntry("PGT", m_server.host, m_server.port, m_server.db),
                     QStringLiteral("connect %1/%2@PGT\nselect pg_sleep(120) as %3;\nquit\n")
                         .arg(m_server.user, m_server.password, marker)
                         .toUtf8());
        QElapsedTimer clock;
        clock.start();
        // Polls every 100 ms, for up to 30 seconds, until exactly one active backend runs the
        // probe, meaning the sleep has reached the server.
        while (runningProbes(*watch, marker) != 1 && clock.elapsed() < 30000)
            QThread::msleep(100);
        QCOMPARE(runningProbes(*watch, marker), 1);

        // The signal goes straight to the child's pid. CrashExit below shows the process ended
        // through the signal rather than by exiting normally.
        QCOMPARE(::kill(pid_t(p.processId()), signal), 0);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit); // ended by the signal, as before

        // Without the cancel the server would sleep on for two minutes.
        clock.restart();
        // Allows at most 10 seconds, far less than the 120-second sleep, for the probe backend to
        // stop being active.
        while (runningProbes(*watch, marker) != 0 && clock.elapsed() < 10000)
            QThread::msleep(100);
        QCOMPARE(runningProbes(*watch, marker), 0);
    }
};

QTEST_GUILESS_MAIN(TestPgConnect)
#include "test_pg_connect.moc"
