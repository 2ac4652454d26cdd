#include "tools/sqlplus/pg/PgEngine.h"

#include "base/Strings.h"
#include "tools/sqlplus/Describe.h"

#include "tools/sqlplus/pg/PgErrors.h"

#include <libpq-fe.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <vector>

namespace pellix::sqlplus::pg {

namespace {

// Type OIDs of pg_type (stable since they are part of the catalogue's bootstrap).
enum : Oid {
    kBool = 16,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kXid = 28,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kTimetz = 1266,
    kNumeric = 1700,
};

constexpr int kDefaultConnectTimeout = 5;
constexpr const char* kSavepoint = "pellix_statement";

// Fractional-second digits of a time type's modifier (6 when unspecified).
int fractionDigits(int typmod) { return typmod < 0 ? 6 : (typmod & 0xFFFF); }

ColumnInfo columnOf(const PGresult* res, int i)
{
    ColumnInfo c;
    c.name = PQfname(res, i);
    const Oid type = PQftype(res, i);
    const int mod = PQfmod(res, i);
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kXid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        c.kind = ColumnKind::Number;
        break;
    case kDate:
        c.kind = ColumnKind::Date;
        c.declaredWidth = 10; // YYYY-MM-DD
        break;
    case kTimestamp:
    case kTimestamptz: {
        c.kind = ColumnKind::Date;
        const int frac = fractionDigits(mod);
        c.declaredWidth = 19 + (frac > 0 ? frac + 1 : 0) + (type == kTimestamptz ? 6 : 0);
        break;
    }
    case kTime:
    case kTimetz: {
        c.kind = ColumnKind::Date;
        const int frac = fractionDigits(mod);
        c.declaredWidth = 8 + (frac > 0 ? frac + 1 : 0) + (type == kTimetz ? 6 : 0);
        break;
    }
    case kBool:
        // TRUE / FALSE; like a number, a flag keeps its whole heading.
        c.kind = ColumnKind::Text;
        c.declaredWidth = std::max<int>(5, static_cast<int>(c.name.size()));
        break;
    case kVarchar:
    case kBpchar:
        c.kind = ColumnKind::Text;
        c.declaredWidth = mod > 4 ? mod - 4 : 0; // the modifier counts a 4-byte header
        break;
    case kName:
        c.kind = ColumnKind::Text;
        c.declaredWidth = 63; // NAMEDATALEN - 1
        break;
    default:
        c.kind = ColumnKind::Text; // text and anything without a bound: width from the values
        break;
    }
    return c;
}

// The first word of a statement, upper case, after blanks and comments.
std::string firstWord(const std::string& sql)
{
    std::size_t i = 0;
    for (;;) {
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
            ++i;
        if (sql.compare(i, 2, "--") == 0) {
            i = sql.find('\n', i);
            if (i == std::string::npos)
                return {};
            continue;
        }
        if (sql.compare(i, 2, "/*") == 0) {
            i = sql.find("*/", i + 2);
            if (i == std::string::npos)
                return {};
            i += 2;
            continue;
        }
        break;
    }
    std::size_t e = i;
    while (e < sql.size() && std::isalpha(static_cast<unsigned char>(sql[e])))
        ++e;
    return toUpper(sql.substr(i, e - i));
}

bool isTransactionControl(const std::string& word)
{
    static const char* const kWords[] = {"BEGIN", "START",     "COMMIT",  "END",    "ROLLBACK",
                                         "ABORT", "SAVEPOINT", "RELEASE", "PREPARE"};
    for (const char* w : kWords)
        if (word == w)
            return true;
    return false;
}

// The SQL*Plus line for a command that returns no rows, from its tag.
std::string doneMessage(const std::string& tag)
{
    auto words = [&]() {
        std::vector<std::string> out;
        std::size_t i = 0;
        while (i < tag.size()) {
            auto e = tag.find(' ', i);
            if (e == std::string::npos)
                e = tag.size();
            out.push_back(tag.substr(i, e - i));
            i = e + 1;
        }
        return out;
    }();
    if (words.empty())
        return {};
    auto object = [&](std::size_t from) {
        std::string s;
        for (std::size_t k = from; k < words.size(); ++k)
            s += (s.empty() ? "" : " ") + toLower(words[k]);
        if (!s.empty())
            s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        return s;
    };
    const std::string& verb = words[0];
    if (verb == "SELECT") // CREATE TABLE ... AS / SELECT INTO
        return "Table created.";
    if (verb == "CREATE" && words.size() > 1)
        return object(1) + " created.";
    if (verb == "DROP" && words.size() > 1)
        return object(1) + " dropped.";
    if (verb == "ALTER" && words.size() > 1)
        return object(1) + " altered.";
    if (verb == "TRUNCATE")
        return "Table truncated.";
    if (verb == "GRANT")
        return "Grant succeeded.";
    if (verb == "REVOKE")
        return "Revoke succeeded.";
    if (verb == "COMMIT")
        return "Commit complete.";
    if (verb == "ROLLBACK")
        return "Rollback complete.";
    if (verb == "SAVEPOINT")
        return "Savepoint created.";
    if (verb == "DO")
        return "PL/SQL procedure successfully completed.";
    if (verb == "CALL")
        return "Call completed.";
    if (verb == "ANALYZE")
        return "Table analyzed.";
    if (verb == "COMMENT")
        return "Comment created.";
    if (verb == "SET" || verb == "RESET")
        return "Session altered.";
    if (verb == "LOCK")
        return "Table(s) Locked.";
    return "Statement processed.";
}

// The running session's cancel handle, for the termination handler: a
// statement must not run on in the server after the stand-in is stopped.
std::atomic<PGcancel*> g_cancel{nullptr};

extern "C" void cancelAndDie(int sig)
{
    if (PGcancel* c = g_cancel.load()) {
        char error[256]; // PQcancel is async-signal-safe with a local buffer
        PQcancel(c, error, sizeof error);
    }
    // SA_RESETHAND restored the default action: the signal ends the process
    // as it would have without us, once this handler returns.
    ::raise(sig);
}

void installCancelHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
            continue; // ignored (nohup) or handled by someone else: leave it so
        struct sigaction sa {};
        sa.sa_handler = cancelAndDie;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
}

// Blocks the termination signals while the cancel handle changes hands.
class SignalGuard {
public:
    SignalGuard()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&set, sig);
        ::pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalGuard() { ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }

private:
    sigset_t m_old;
};

class PgEngine final : public Engine {
public:
    explicit PgEngine(PGconn* conn) : m_conn(conn), m_cancel(PQgetCancel(conn))
    {
        // Notices (RAISE NOTICE, "there is no transaction in progress") are
        // not part of SQL*Plus output.
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
        if (m_cancel) {
            SignalGuard guard;
            g_cancel.store(m_cancel);
            installCancelHandlers();
        }
    }
    ~PgEngine() override
    {
        if (m_cancel) {
            {
                SignalGuard guard;
                PGcancel* mine = m_cancel;
                g_cancel.compare_exchange_strong(mine, nullptr);
            }
            PQfreeCancel(m_cancel);
        }
        PQfinish(m_conn); // an open transaction rolls back
    }

    ExecResult execute(const std::string& statement, RowSink& sink) override
    {
        if (PQstatus(m_conn) != CONNECTION_OK) {
            ExecResult r;
            r.error = EngineError{"ORA-03114", "not connected to ORACLE", -1};
            return r;
        }
        const std::string word = firstWord(statement);
        if (isTransactionControl(word))
            return run(statement, sink);

        if (PQtransactionStatus(m_conn) == PQTRANS_IDLE && !simple("BEGIN"))
            return lostConnection();
        if (!simple(std::string("SAVEPOINT ") + kSavepoint))
            return lostConnection();

        ExecResult r = run(statement, sink);
        const PGTransactionStatusType ts = PQtransactionStatus(m_conn);
        if (!r.error) {
            if (ts == PQTRANS_INTRANS)
                simple(std::string("RELEASE SAVEPOINT ") + kSavepoint);
            return r;
        }
        if (ts == PQTRANS_UNKNOWN)
            return r;
        if (m_lastSqlState == "25001") {
            // Not allowed in a transaction block: commit what came before
            // and run it on its own, as Oracle does with DDL.
            simple(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint);
            simple("COMMIT");
            return run(statement, sink);
        }
        if (ts == PQTRANS_INERROR) {
            if (!simple(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint))
                simple("ROLLBACK"); // the savepoint is gone: nothing better is left
            else
                simple(std::string("RELEASE SAVEPOINT ") + kSavepoint);
        }
        return r;
    }

    std::string userName() const override { return toUpper(PQuser(m_conn)); }

    std::optional<std::vector<DescribedColumn>> describe(const std::string& owner, const std::string& name,
                                                         bool quoted) override
    {
        // Oracle's upper-case names are PostgreSQL's lower-case ones; a
        // quoted name keeps its case. The name travels as a parameter.
        const std::string rel = quoted ? name : toLower(name);
        const std::string schema = owner.empty() ? std::string() : toLower(owner);
        const char* sql = "SELECT a.attname, a.attnotnull, format_type(a.atttypid, a.atttypmod)"
                          "  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
                          "  JOIN pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE c.relname = $1 AND c.relkind IN ('r', 'v', 'm', 'p', 'f')"
                          "   AND ($2 = '' AND pg_table_is_visible(c.oid) OR n.nspname = $2)"
                          "   AND a.attnum > 0 AND NOT a.attisdropped"
                          " ORDER BY a.attnum";
        const char* params[2] = {rel.c_str(), schema.c_str()};
        PGresult* res = PQexecParams(m_conn, sql, 2, nullptr, params, nullptr, nullptr, 0);
        std::vector<DescribedColumn> cols;
        if (PQresultStatus(res) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(res); ++i)
                cols.push_back({toUpper(PQgetvalue(res, i, 0)), PQgetvalue(res, i, 1)[0] == 't',
                                oracleTypeFromPostgres(PQgetvalue(res, i, 2))});
        PQclear(res);
        if (cols.empty())
            return std::nullopt;
        return cols;
    }

    void commit() override
    {
        const PGTransactionStatusType ts = PQtransactionStatus(m_conn);
        if (ts == PQTRANS_INTRANS)
            simple("COMMIT");
        else if (ts == PQTRANS_INERROR)
            simple("ROLLBACK");
    }

private:
    // Runs a statement of our own; true when it succeeded.
    bool simple(const std::string& sql)
    {
        PGresult* res = PQexec(m_conn, sql.c_str());
        const ExecStatusType st = PQresultStatus(res);
        PQclear(res);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    }

    ExecResult lostConnection()
    {
        ExecResult r;
        if (PQstatus(m_conn) != CONNECTION_OK)
            r.error = EngineError{"ORA-03113", "end-of-file on communication channel", -1};
        else
            r.error = EngineError{"ORA-03114", "not connected to ORACLE", -1};
        return r;
    }

    EngineError errorOf(const PGresult* res, const std::string& statement)
    {
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        m_lastSqlState = state ? state : "";
        if (!state && PQstatus(m_conn) != CONNECTION_OK)
            return {"ORA-03113", "end-of-file on communication channel", -1};
        EngineError e = mapServerError(m_lastSqlState, primary ? primary : PQerrorMessage(m_conn));
        if (const char* pos = PQresultErrorField(res, PG_DIAG_STATEMENT_POSITION))
            e.position = bytePositionOf(statement, std::strtol(pos, nullptr, 10));
        return e;
    }

    // Sends the statement alone (the extended protocol takes exactly one) and
    // streams its rows.
    ExecResult run(const std::string& statement, RowSink& sink)
    {
        ExecResult r;
        m_lastSqlState.clear();
        if (!PQsendQueryParams(m_conn, statement.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
            return lostConnection();
        }
        PQsetSingleRowMode(m_conn);

        bool described = false;
        long long rows = 0;
        while (PGresult* res = PQgetResult(m_conn)) {
            switch (PQresultStatus(res)) {
            case PGRES_SINGLE_TUPLE:
                if (!described) {
                    describe(res, sink);
                    described = true;
                }
                deliverRow(res, sink);
                ++rows;
                break;
            case PGRES_TUPLES_OK:
                // The end of the rows (or a query that returned none).
                if (!described) {
                    describe(res, sink);
                    described = true;
                }
                r.kind = ExecResult::Kind::Query;
                r.rowCount = rows;
                break;
            case PGRES_COMMAND_OK: {
                const std::string tag = PQcmdStatus(res);
                const std::string verb = tag.substr(0, tag.find(' '));
                const char* tuples = PQcmdTuples(res);
                if ((verb == "INSERT" || verb == "UPDATE" || verb == "DELETE" || verb == "MERGE") && *tuples) {
                    r.kind = ExecResult::Kind::Rows;
                    r.rowCount = std::atoll(tuples);
                    r.verb = verb == "INSERT"   ? "created"
                             : verb == "UPDATE" ? "updated"
                             : verb == "DELETE" ? "deleted"
                                                : "merged";
                } else {
                    r.kind = ExecResult::Kind::Done;
                    r.verb = doneMessage(tag);
                }
                break;
            }
            case PGRES_EMPTY_QUERY:
                r.kind = ExecResult::Kind::Done;
                break;
            case PGRES_COPY_IN:
                // No data source here: end the copy, which the server reports as an error.
                PQputCopyEnd(m_conn, "COPY FROM STDIN is not available here");
                break;
            case PGRES_COPY_OUT: {
                char* buffer = nullptr;
                while (PQgetCopyData(m_conn, &buffer, 0) > 0)
                    PQfreemem(buffer);
                break;
            }
            default:
                if (!r.error)
                    r.error = errorOf(res, statement);
                break;
            }
            PQclear(res);
            if (PQstatus(m_conn) == CONNECTION_BAD)
                break;
        }
        if (!r.error && PQstatus(m_conn) == CONNECTION_BAD)
            r.error = EngineError{"ORA-03113", "end-of-file on communication channel", -1};
        if (r.error && r.kind == ExecResult::Kind::Query && described)
            r.rowCount = rows;
        return r;
    }

    void describe(const PGresult* res, RowSink& sink)
    {
        const int n = PQnfields(res);
        std::vector<ColumnInfo> cols;
        cols.reserve(n);
        m_isBool.assign(n, false);
        for (int i = 0; i < n; ++i) {
            cols.push_back(columnOf(res, i));
            m_isBool[i] = PQftype(res, i) == kBool;
        }
        m_values.assign(n, FieldValue{});
        sink.columns(cols);
    }

    void deliverRow(const PGresult* res, RowSink& sink)
    {
        static constexpr char kTrue[] = "TRUE";
        static constexpr char kFalse[] = "FALSE";
        const int n = static_cast<int>(m_values.size());
        for (int i = 0; i < n; ++i) {
            FieldValue& v = m_values[i];
            v.isNull = PQgetisnull(res, 0, i);
            if (v.isNull) {
                v.data = nullptr;
                v.size = 0;
            } else if (m_isBool[i]) {
                const bool t = PQgetvalue(res, 0, i)[0] == 't';
                v.data = t ? kTrue : kFalse;
                v.size = t ? 4 : 5;
            } else {
                v.data = PQgetvalue(res, 0, i);
                v.size = static_cast<std::size_t>(PQgetlength(res, 0, i));
            }
        }
        sink.row(m_values.data(), m_values.size());
    }

    PGconn* m_conn;
    PGcancel* m_cancel;
    std::string m_lastSqlState;
    std::vector<FieldValue> m_values;
    std::vector<bool> m_isBool;
};

bool reachedServer(ConnStatusType st)
{
    switch (st) {
    case CONNECTION_STARTED:
    case CONNECTION_NEEDED:
    case CONNECTION_BAD:
        return false;
    default:
        // MADE, AWAITING_RESPONSE, AUTH_OK, SSL_STARTUP ...: a server answered.
        return true;
    }
}

// Which failure a refused login is, from the server's message. Messages
// may be translated; the fallback is the common case, a refused login.
ConnectFailure classifyRejection(PGconn* conn)
{
    if (PQconnectionNeedsPassword(conn))
        return ConnectFailure::BadLogin;
    const std::string msg = PQerrorMessage(conn);
    const bool missingDatabase =
        msg.find("database \"") != std::string::npos && msg.find("\" does not exist") != std::string::npos;
    if (missingDatabase || msg.find("the database system is") != std::string::npos ||
        msg.find("too many clients") != std::string::npos ||
        msg.find("remaining connection slots") != std::string::npos)
        return ConnectFailure::Unreachable;
    return ConnectFailure::BadLogin;
}

} // namespace

bool isLocalHost(const std::string& hostIn)
{
    const std::string host = toLower(hostIn);
    if (host.empty() || host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0 || host[0] == '/')
        return true;
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) == 0 && host == toLower(name))
        return true;
    return false;
}

ConnectOutcome openPgEngine(const Descriptor& descriptor, const Credentials& credentials)
{
    const std::string host = descriptor.value("HOST").value_or("");
    const std::string port = descriptor.value("PORT").value_or("5432");
    const std::string dbname = descriptor.value("SERVICE_NAME").value_or(descriptor.value("SID").value_or(""));
    int timeout = kDefaultConnectTimeout;
    if (auto t = descriptor.value("CONNECT_TIMEOUT")) {
        const int v = std::atoi(t->c_str());
        if (v > 0 && v <= 600)
            timeout = v;
    }
    const std::string timeoutText = std::to_string(timeout);
    // STATEMENT_TIMEOUT in seconds; only a plain number reaches the options.
    std::string options = "-c DateStyle=ISO,YMD -c IntervalStyle=postgres";
    if (auto t = descriptor.value("STATEMENT_TIMEOUT")) {
        const std::string& v = *t;
        if (!v.empty() && v.size() <= 6 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
            if (const long seconds = std::atol(v.c_str()); seconds > 0)
                options += " -c statement_timeout=" + std::to_string(seconds * 1000);
    }

    std::vector<const char*> keys;
    std::vector<const char*> vals;
    auto add = [&](const char* k, const std::string& v) {
        keys.push_back(k);
        vals.push_back(v.c_str());
    };
    // Local external logins go through the socket (peer/ident); libpq picks
    // its folder (PGHOST when it names one, else the built-in default).
    const bool viaSocket = credentials.external && isLocalHost(host);
    if (!viaSocket && !host.empty())
        add("host", host);
    add("port", port);
    if (!dbname.empty())
        add("dbname", dbname);
    if (!credentials.external) {
        add("user", credentials.user);
        if (!credentials.password.empty())
            add("password", credentials.password);
    }
    add("connect_timeout", timeoutText);
    static const std::string kEncoding = "UTF8";
    static const std::string kApplication = "pellix-sqlplus";
    add("client_encoding", kEncoding);
    add("options", options);
    add("application_name", kApplication);
    keys.push_back(nullptr);
    vals.push_back(nullptr);

    ConnectOutcome out;
    PGconn* conn = PQconnectStartParams(keys.data(), vals.data(), 0);
    if (!conn) {
        out.failure = ConnectFailure::Unreachable;
        return out;
    }

    // Our own wait, so a host that never answers costs `timeout` seconds at
    // most, whatever libpq does with several addresses.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    bool reached = reachedServer(PQstatus(conn));
    PostgresPollingStatusType poll = PGRES_POLLING_WRITING;
    bool timedOut = false;
    while (PQstatus(conn) != CONNECTION_BAD && poll != PGRES_POLLING_OK && poll != PGRES_POLLING_FAILED) {
        const int fd = PQsocket(conn);
        if (fd >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                break;
            }
            pollfd p{fd, static_cast<short>(poll == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready == 0) {
                timedOut = true;
                break;
            }
        }
        poll = PQconnectPoll(conn);
        reached = reached || reachedServer(PQstatus(conn));
    }

    if (!timedOut && PQstatus(conn) == CONNECTION_OK) {
        out.engine = std::make_unique<PgEngine>(conn);
        return out;
    }
    out.failure = (timedOut || !reached) ? ConnectFailure::Unreachable : classifyRejection(conn);
    PQfinish(conn);
    return out;
}

} // namespace pellix::sqlplus::pg
