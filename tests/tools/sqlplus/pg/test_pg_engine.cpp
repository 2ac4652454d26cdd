// The PostgreSQL engine on its own: error mapping, type hints, transactions,
// streaming and every way a connect can fail, against the test server.
#include "PgTestServer.h"

#include "tools/sqlplus/pg/PgEngine.h"
#include "tools/sqlplus/pg/PgErrors.h"

#include <QtTest>

#include <unistd.h>

using namespace pellix::sqlplus;

namespace {

// Keeps what the engine reports.
class Recorder : public RowSink {
public:
    // Replaces the stored column list on each call and counts the calls, so a test can check that
    // the engine describes a query exactly once, even when the query returns no rows.
    void columns(const std::vector<ColumnInfo>& c) override
    {
        cols = c;
        ++describeCalls;
    }
    // Copies each field into a std::string the recorder owns, so a recorded row does not depend on
    // the values array after the call. A NULL becomes std::nullopt, which keeps it apart from an
    // empty string.
    void row(const FieldValue* values, std::size_t count) override
    {
        std::vector<std::optional<std::string>> r;
        for (std::size_t i = 0; i < count; ++i)
            r.push_back(values[i].isNull ? std::nullopt : std::optional<std::string>(std::string(values[i].text())));
        rows.push_back(std::move(r));
    }
    std::vector<ColumnInfo> cols;
    std::vector<std::vector<std::optional<std::string>>> rows;
    int describeCalls = 0;
};

// Counts rows without keeping them.
class Counter : public RowSink {
public:
    void columns(const std::vector<ColumnInfo>&) override {}
    // Reads values[0] without checking count, so this sink only fits queries with at least one
    // column. It keeps just the latest value, so memory stays flat however many rows stream
    // through.
    void row(const FieldValue* values, std::size_t) override
    {
        ++count;
        last = std::string(values[0].text());
    }
    long long count = 0;
    std::string last;
};

// Builds the key/value descriptor the engine connects with. CONNECT_TIMEOUT is added only when
// extra is non-empty: descriptorFor(h, "5432", "db") gives four entries, and passing "1" as extra
// gives five.
Descriptor descriptorFor(const QString& host, const QString& port, const QString& db, const QString& extra = {})
{
    Descriptor d;
    d.values = {{"PROTOCOL", "TCP"},
                {"HOST", host.toStdString()},
                {"PORT", port.toStdString()},
                {"SERVICE_NAME", db.toStdString()}};
    if (!extra.isEmpty())
        d.values.emplace_back("CONNECT_TIMEOUT", extra.toStdString());
    return d;
}

Credentials login(const QString& user, const QString& password)
{
    Credentials c;
    c.user = user.toStdString();
    c.password = password.toStdString();
    return c;
}

// Turns a column kind into the words used in the typeHints table. Any kind other than Number or
// Date reads as "text".
const char* kindName(ColumnKind k)
{
    switch (k) {
    case ColumnKind::Number:
        return "number";
    case ColumnKind::Date:
        return "date";
    default:
        return "text";
    }
}

} // namespace

class TestPgEngine : public QObject {
    Q_OBJECT

    pgtest::Server m_server;
    QString m_table;

    // qFatal stops the whole test binary, not just the current test, when the known-good login
    // fails.
    std::unique_ptr<Engine> connect()
    {
        auto out = pg::openPgEngine(descriptorFor(m_server.host, m_server.port, m_server.db),
                                    login(m_server.user, m_server.password));
        if (out.failure != ConnectFailure::None || !out.engine)
            qFatal("cannot log in to the test server");
        return std::move(out.engine);
    }

    // Runs a statement, drops its rows and returns only the result. It is used where just the
    // verb, the count or the error matters.
    ExecResult exec(Engine& e, const QString& sql)
    {
        Recorder r;
        return e.execute(sql.toStdString(), r);
    }

private slots:
    void initTestCase()
    {
        m_server = pgtest::loadServer();
        // Adds the process id to the table name, so two test processes sharing one server each
        // work on their own table.
        m_table = QStringLiteral("pellix_engine_%1").arg(::getpid());
    }

    // ---- mapping, no server needed ----

    void errorMapping_data()
    {
        // Each row gives a SQLSTATE, the server's primary message and the ORA line the mapping
        // must produce from those two alone.
        QTest::addColumn<QString>("sqlstate");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("ora");
        QTest::newRow("undefined table") << "42P01"
                                         << "relation \"x\" does not exist"
                                         << "ORA-00942: table or view does not exist";
        QTest::newRow("syntax") << "42601"
                                << "syntax error at or near \"fro\""
                                << "ORA-00900: invalid SQL statement";
        // Any other code in class 42 falls back to the same ORA-00900 as a syntax error.
        QTest::newRow("other class 42") << "42P10"
                                        << "invalid column reference"
                                        << "ORA-00900: invalid SQL statement";
        QTest::newRow("unique") << "23505"
                                << "duplicate key value violates unique constraint \"t_pkey\""
                                << "ORA-00001: unique constraint violated";
        QTest::newRow("privilege") << "42501"
                                   << "permission denied for table t"
                                   << "ORA-01031: insufficient privileges";
        QTest::newRow("bad password") << "28P01"
                                      << "password authentication failed"
                                      << "ORA-01017: invalid username/password; logon denied";
        QTest::newRow("bad authorization") << "28000"
                                           << "no pg_hba.conf entry"
                                           << "ORA-01017: invalid username/password; logon denied";
        // The quoted name is taken from the message and upper-cased into the ORA line: "nme"
        // becomes "NME", and foo in the function row becomes "FOO".
        QTest::newRow("undefined column") << "42703"
                                          << "column \"nme\" does not exist"
                                          << "ORA-00904: \"NME\": invalid identifier";
        QTest::newRow("undefined function") << "42883"
                                            << "function foo(integer) does not exist"
                                            << "ORA-00904: \"FOO\": invalid identifier";
        // This row and the next share SQLSTATE 23503. Only the message tells them apart: "insert
        // or update" maps to ORA-02291 and "update or delete" maps to ORA-02292.
        QTest::newRow("parent key") << "23503"
                                    << "insert or update on table \"c\" violates foreign key constraint"
                                    << "ORA-02291: integrity constraint violated - parent key not found";
        QTest::newRow("child record") << "23503"
                                      << "update or delete on table \"p\" violates foreign key constraint"
                                      << "ORA-02292: integrity constraint violated - child record found";
        QTest::newRow("division") << "22012"
                                  << "division by zero"
                                  << "ORA-01476: divisor is equal to zero";
        QTest::newRow("invalid number") << "22P02"
                                        << "invalid input syntax for type integer: \"x\""
                                        << "ORA-01722: invalid number";
        // A raised exception keeps the server's text after ORA-20000, with no SQLSTATE added.
        QTest::newRow("raise exception") << "P0001"
                                         << "stock too low"
                                         << "ORA-20000: stock too low";
        // An unmapped code also becomes ORA-20000, with the SQLSTATE appended in parentheses after
        // the server's text.
        QTest::newRow("unmapped keeps the server's words") << "XX000"
                                                           << "internal error"
                                                           << "ORA-20000: internal error (SQLSTATE XX000)";
    }

    void errorMapping()
    {
        QFETCH(QString, sqlstate);
        QFETCH(QString, primary);
        QFETCH(QString, ora);
        const EngineError e = pg::mapServerError(sqlstate.toStdString(), primary.toStdString());
        QCOMPARE(QString::fromStdString(e.oraLine()), ora);
    }

    void bytePosition_data()
    {
        // The character is the server's 1-based position and the byte is a 0-based offset into the
        // statement, or -1 when there is none.
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<int>("character");
        QTest::addColumn<int>("byte");
        QTest::newRow("first") << QByteArray("select x") << 1 << 0;
        // In ASCII, character n is byte n-1: 8 gives 7.
        QTest::newRow("ascii") << QByteArray("select x from t") << 8 << 7;
        // In "select 'é' fro", character 12 is the f of fro. The é takes two UTF-8 bytes (8 and
        // 9), so the f sits at byte 12 rather than 11.
        QTest::newRow("after two-byte letters") << QByteArray("select 'é' fro") << 12 << 12;
        // A position past the end, or 0 (no position), gives -1.
        QTest::newRow("beyond the end") << QByteArray("select") << 9 << -1;
        QTest::newRow("none") << QByteArray("select") << 0 << -1;
    }

    void bytePosition()
    {
        QFETCH(QByteArray, statement);
        QFETCH(int, character);
        QFETCH(int, byte);
        QCOMPARE(pg::bytePositionOf(statement.toStdString(), character), long(byte));
    }

    void localHosts()
    {
        // Both names and loopback addresses count as local. An outside host name or a private
        // network address does not.
        QVERIFY(pg::isLocalHost("localhost"));
        QVERIFY(pg::isLocalHost("127.0.0.1"));
        QVERIFY(pg::isLocalHost("::1"));
        QVERIFY(!pg::isLocalHost("db.example.com"));
        QVERIFY(!pg::isLocalHost("10.1.2.3"));
    }

    // ---- against the server ----

    void typeHints_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("value"); // "<null>" for NULL
        // Number kinds report width 0, as does unbounded text.
        QTest::newRow("integer") << "42::integer"
                                 << "number" << 0 << "42";
        QTest::newRow("bigint") << "-9000000000::bigint"
                                << "number" << 0 << "-9000000000";
        QTest::newRow("smallint") << "7::smallint"
                                  << "number" << 0 << "7";
        QTest::newRow("numeric") << "12.50::numeric(6,2)"
                                 << "number" << 0 << "12.50";
        QTest::newRow("double") << "0.5::float8"
                                << "number" << 0 << "0.5";
        QTest::newRow("text") << "'abc'::text"
                              << "text" << 0 << "abc";
        QTest::newRow("varchar(12)") << "'abc'::varchar(12)"
                                     << "text" << 12 << "abc";
        // char(3) comes back blank-padded to its declared width: 'a' reads as "a  ".
        QTest::newRow("char(3)") << "'a'::char(3)"
                                 << "text" << 3 << "a  ";
        QTest::newRow("name") << "'pg'::name"
                              << "text" << 63 << "pg";
        // Booleans are text of width 5 and read TRUE or FALSE. An expression such as 1 = 2 is
        // typed the same way.
        QTest::newRow("boolean true") << "true"
                                      << "text" << 5 << "TRUE";
        QTest::newRow("boolean false") << "1 = 2"
                                       << "text" << 5 << "FALSE";
        QTest::newRow("date") << "'2024-02-29'::date"
                              << "date" << 10 << "2024-02-29";
        QTest::newRow("timestamp(0)") << "'2024-02-29 13:14:15'::timestamp(0)"
                                      << "date" << 19 << "2024-02-29 13:14:15";
        // A timestamp without precision gets width 26, which is 19 for the date and time plus a
        // dot and six fraction digits. The value itself keeps only the digits the server sent.
        QTest::newRow("timestamp") << "'2024-02-29 13:14:15.5'::timestamp"
                                   << "date" << 26 << "2024-02-29 13:14:15.5";
        QTest::newRow("null integer") << "NULL::integer"
                                      << "number" << 0 << "<null>";
        QTest::newRow("null text") << "NULL::text"
                                   << "text" << 0 << "<null>";
    }

    void typeHints()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QString, expression);
        QFETCH(QString, kind);
        QFETCH(int, width);
        QFETCH(QString, value);
        auto e = connect();
        Recorder r;
        // The alias v lets the test check the column name as well as its kind and width.
        const ExecResult res = e->execute(("select " + expression + " as v").toStdString(), r);
        // On failure, the message shows the mapped ORA line.
        QVERIFY2(!res.error, res.error ? res.error->oraLine().c_str() : "");
        // Enum-class kinds are compared as ints so QCOMPARE can print them.
        QCOMPARE(int(res.kind), int(ExecResult::Kind::Query));
        QCOMPARE(res.rowCount, 1LL);
        QCOMPARE(r.cols.size(), size_t(1));
        QCOMPARE(QString::fromStdString(r.cols[0].name), QStringLiteral("v"));
        QCOMPARE(QString::fromLatin1(kindName(r.cols[0].kind)), kind);
        QCOMPARE(r.cols[0].declaredWidth, width);
        QCOMPARE(r.rows.size(), size_t(1));
        const auto& got = r.rows[0][0];
        QCOMPARE(got ? QString::fromStdString(*got) : QStringLiteral("<null>"), value);
    }

    void queryWithoutRowsStillDescribesItsColumns()
    {
        PG_REQUIRE_SERVER(m_server);
        auto e = connect();
        Recorder r;
        // A false filter yields zero rows, yet columns must still be reported once, with both
        // columns.
        const ExecResult res = e->execute("select 1 as a, 'x' as b where false", r);
        QVERIFY(!res.error);
        QCOMPARE(int(res.kind), int(ExecResult::Kind::Query));
        QCOMPARE(res.rowCount, 0LL);
        QCOMPARE(r.describeCalls, 1);
        QCOMPARE(r.cols.size(), size_t(2));
    }

    void serverErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("ora");
        QTest::addColumn<int>("position");
        // The positions are 0-based byte offsets of the failing token: "no_such_table" starts at
        // 14, "fro" at 9 and "nme" at 7. A position of -1 means the error carries none.
        QTest::newRow("missing table") << "select * from no_such_table"
                                       << "ORA-00942: table or view does not exist" << 14;
        QTest::newRow("syntax") << "select * fro pg_class"
                                << "ORA-00900: invalid SQL statement" << 9;
        QTest::newRow("privilege") << "select * from pg_authid"
                                   << "ORA-01031: insufficient privileges" << -1;
        QTest::newRow("column") << "select nme from pg_class"
                                << "ORA-00904: \"NME\": invalid identifier" << 7;
        QTest::newRow("division") << "select 1/0"
                                  << "ORA-01476: divisor is equal to zero" << -1;
        // Sending two statements in one call is rejected with ORA-00900.
        QTest::newRow("two statements at once") << "select 1; select 2"
                                                << "ORA-00900: invalid SQL statement" << -1;
    }

    void serverErrors()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QString, sql);
        QFETCH(QString, ora);
        QFETCH(int, position);
        auto e = connect();
        const ExecResult res = exec(*e, sql);
        QVERIFY(res.error);
        QCOMPARE(QString::fromStdString(res.error->oraLine()), ora);
        QCOMPARE(res.error->position, long(position));
        // The session goes on: an error undoes only its own statement.
        Recorder r;
        QVERIFY(!e->execute("select 1", r).error);
        QCOMPARE(r.rows.size(), size_t(1));
    }

    void statementsAndTransactions()
    {
        PG_REQUIRE_SERVER(m_server);
        {
            auto e = connect();
            // The drop's result is ignored, so a table left by an earlier run does not stop the
            // create.
            exec(*e, "drop table if exists " + m_table);
            ExecResult res = exec(*e, "create table " + m_table + " (id integer primary key, name varchar(20))");
            QVERIFY(!res.error);
            // DDL reports the Done kind with a full SQL*Plus sentence as its verb. DML reports
            // Rows with a count and a bare verb such as "created".
            QCOMPARE(int(res.kind), int(ExecResult::Kind::Done));
            QCOMPARE(QString::fromStdString(res.verb), QStringLiteral("Table created."));
            res = exec(*e, "insert into " + m_table + " values (1, 'a'), (2, 'b'), (3, 'c')");
            QCOMPARE(int(res.kind), int(ExecResult::Kind::Rows));
            QCOMPARE(res.rowCount, 3LL);
            QCOMPARE(QString::fromStdString(res.verb), QStringLiteral("created"));
            // A unique violation in the middle keeps the rows before it.
            res = exec(*e, "insert into " + m_table + " values (1, 'dup')");
            QVERIFY(res.error);
            QCOMPARE(QString::fromStdString(res.error->oraLine()),
                     QStringLiteral("ORA-00001: unique constraint violated"));
            // The update hits ids 2 and 3, so it reports 2 rows and leaves row 3's name as 'z'.
            res = exec(*e, "update " + m_table + " set name = 'z' where id > 1");
            QCOMPARE(res.rowCount, 2LL);
            QCOMPARE(QString::fromStdString(res.verb), QStringLiteral("updated"));
            // Makes the create, insert and update last beyond this session. The delete that
            // follows is not covered.
            e->commit();
            res = exec(*e, "delete from " + m_table + " where id = 3");
            QCOMPARE(QString::fromStdString(res.verb), QStringLiteral("deleted"));
            // No commit: closing the session rolls the delete back.
        }
        {
            auto e = connect();
            Recorder r;
            // Row 3 still exists because the delete was never committed, and its name shows that
            // the update was.
            QVERIFY(!e->execute(("select id, name from " + m_table + " order by id").toStdString(), r).error);
            QCOMPARE(r.rows.size(), size_t(3));
            QCOMPARE(*r.rows[2][1], std::string("z"));
            // VACUUM cannot run in a transaction: it still runs.
            ExecResult res = exec(*e, "vacuum " + m_table);
            QVERIFY2(!res.error, res.error ? res.error->oraLine().c_str() : "");
            // A plain ROLLBACK statement reports the SQL*Plus sentence as its verb.
            res = exec(*e, "rollback");
            QCOMPARE(QString::fromStdString(res.verb), QStringLiteral("Rollback complete."));
            res = exec(*e, "drop table " + m_table);
            QCOMPARE(QString::fromStdString(res.verb), QStringLiteral("Table dropped."));
            // Commits the drop, so the table does not outlive the test.
            e->commit();
        }
    }

    void userNameIsUpperCase()
    {
        PG_REQUIRE_SERVER(m_server);
        auto e = connect();
        // The engine reports the login name in upper case.
        QCOMPARE(QString::fromStdString(e->userName()), m_server.user.toUpper());
    }

    void largeResultStreams()
    {
        PG_REQUIRE_SERVER(m_server);
        auto e = connect();
        Counter c;
        // Counter keeps no rows, so this checks the count and the last value only. "1000000" as
        // the last value shows that every row arrived, in order.
        const ExecResult res = e->execute("select g from generate_series(1, 1000000) g", c);
        QVERIFY(!res.error);
        QCOMPARE(res.rowCount, 1000000LL);
        QCOMPARE(c.count, 1000000LL);
        QCOMPARE(c.last, std::string("1000000"));
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("failure");
        // A wrong password and an unknown user both count as BadLogin. A missing database counts
        // as Unreachable, the same as a closed port or a silent server.
        QTest::newRow("wrong password") << "password" << int(ConnectFailure::BadLogin);
        QTest::newRow("unknown user") << "user" << int(ConnectFailure::BadLogin);
        QTest::newRow("server down") << "port" << int(ConnectFailure::Unreachable);
        QTest::newRow("no such database") << "database" << int(ConnectFailure::Unreachable);
        QTest::newRow("server never answers") << "silent" << int(ConnectFailure::Unreachable);
    }

    void connectFailures()
    {
        PG_REQUIRE_SERVER(m_server);
        QFETCH(QString, what);
        QFETCH(int, failure);
        // Starts from the working settings and changes exactly one of them per row.
        QString port = m_server.port, db = m_server.db, user = m_server.user, password = m_server.password;
        QString timeout;
        // Accepts the TCP handshake (through its backlog) but never speaks.
        pgtest::LoopbackSocket silent(true);
        if (what == "password")
            password += "x";
        else if (what == "user")
            user = "pellix_nobody";
        else if (what == "port")
            port = pgtest::closedPort();
        else if (what == "database")
            db = "pellix_no_such_db";
        else if (what == "silent") {
            // The empty-port check guards against the silent socket failing to get a port.
            port = silent.port();
            QVERIFY(!port.isEmpty());
            // The timeout goes in as CONNECT_TIMEOUT, which bounds the wait on a server that
            // accepts but never answers.
            timeout = "1";
        }
        auto out = pg::openPgEngine(descriptorFor(m_server.host, port, db, timeout), login(user, password));
        // A failed connect must hand back no engine at all, together with the expected failure
        // code.
        QVERIFY(!out.engine);
        QCOMPARE(int(out.failure), failure);
    }

    void externalLoginUsesTheLocalSocket()
    {
        PG_REQUIRE_SERVER(m_server);
        // libpq finds the private socket through PGHOST; the descriptor still
        // names the loopback address, which is this machine.
        testsupport::ScopedEnv pghost("PGHOST", m_server.socketDir.toStdString());
        // With PGUSER given std::nullopt, the expected login is the operating-system user, checked
        // below.
        testsupport::ScopedEnv pguser("PGUSER", std::nullopt);
        Credentials ext;
        // An external login sets no user or password.
        ext.external = true;
        auto out = pg::openPgEngine(descriptorFor("127.0.0.1", m_server.port, m_server.db), ext);
        QCOMPARE(int(out.failure), int(ConnectFailure::None));
        QVERIFY(out.engine);
        // The session runs as the operating-system user, reported in upper case.
        QCOMPARE(QString::fromStdString(out.engine->userName()), m_server.osUser.toUpper());
    }
};

QTEST_GUILESS_MAIN(TestPgEngine)
#include "test_pg_engine.moc"
