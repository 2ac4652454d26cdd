// The database side of the SQL*Plus stand-in.
//
// How to add an engine (PostgreSQL, ...):
//  1. Derive a class from `Engine` in its own files here (for instance
//     PgEngine.h/.cpp) and implement `execute`: run one statement, report a
//     query's columns once through `RowSink::columns`, then every row through
//     `RowSink::row`, as the rows arrive (never collect them), and report
//     failures as an `EngineError` carrying the nearest ORA code.
//  2. Teach `openEngine` (EngineFactory.cpp) which tnsnames.ora descriptor
//     selects it: the descriptor's PROTOCOL value, upper case, picks the
//     engine. Connection failures come back as a `ConnectFailure`, which the
//     front end prints the way SQL*Plus does.
//  3. List the new source in tools/sqlplus/CMakeLists.txt.
// The front end (commands, substitution, buffering) and the formatter (page
// layout) know nothing of the engine beyond these types.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix::sqlplus {

// How the formatter lays a column out; the engine decides from the column's
// declared type or, failing that, from its first value.
enum class ColumnKind { Text, Number, Date };

struct ColumnInfo {
    std::string name; // as the engine reports it; the heading is its upper case
    ColumnKind kind = ColumnKind::Text;
    int declaredWidth = 0; // characters of a text column's declared type; 0 when unknown
};

// One value of a row, valid only during the `row` call. Numbers arrive as
// plain decimal text ("-12.5", "3"); dates already in the session's format.
struct FieldValue {
    const char* data = nullptr;
    std::size_t size = 0;
    bool isNull = true;
    std::string_view text() const { return isNull ? std::string_view() : std::string_view(data, size); }
};

class RowSink {
public:
    virtual ~RowSink() = default;
    // Called once, before the first row (also for a query without rows).
    virtual void columns(const std::vector<ColumnInfo>& columns) = 0;
    virtual void row(const FieldValue* values, std::size_t count) = 0;
};

// A database error, as SQL*Plus shows it: the ORA line and where in the
// statement the error lies (byte offset, -1 when unknown).
struct EngineError {
    std::string code;    // "ORA-00942"
    std::string message; // "table or view does not exist"
    long position = -1;
    std::string oraLine() const { return code + ": " + message; }
};

// What a statement did, for FEEDBACK.
struct ExecResult {
    enum class Kind { Query, Rows, Done } kind = Kind::Done;
    long long rowCount = 0; // rows fetched (Query) or changed (Rows)
    std::string verb;       // Rows: "created", "updated", "deleted"; Done: "Table created." etc.
    std::optional<EngineError> error;
};

// One column of a table or view, as DESCRIBE shows it (Oracle type names).
struct DescribedColumn {
    std::string name;
    bool notNull = false;
    std::string type;
};

class Engine {
public:
    virtual ~Engine() = default;
    // Runs one statement (without its terminating ';' or '/').
    virtual ExecResult execute(const std::string& statement, RowSink& sink) = 0;
    // The user name the session runs as (what USER returns).
    virtual std::string userName() const = 0;
    // Called by EXIT/QUIT: a plain EXIT commits.
    virtual void commit() = 0;
    // DESCRIBE: the columns of a table or view the session can see; `owner`
    // is empty when none was written. Nothing when there is no such object.
    virtual std::optional<std::vector<DescribedColumn>> describe(const std::string& owner, const std::string& name,
                                                                 bool quoted)
    {
        (void)owner;
        (void)name;
        (void)quoted;
        return std::nullopt;
    }
};

// A tnsnames.ora descriptor flattened to its KEY = value leaves, keys in
// upper case, in file order: PROTOCOL, FILE, HOST, PORT, SERVICE_NAME ...
struct Descriptor {
    using Leaves = std::vector<std::pair<std::string, std::string>>;
    Leaves values;
    std::string baseDir; // folder of the tnsnames.ora it came from
    // The same leaves split: one list per ADDRESS, in file order, and the
    // leaves outside every ADDRESS (CONNECT_DATA, FAILOVER, timeouts ...).
    std::vector<Leaves> addresses;
    Leaves common;
    std::optional<std::string> value(std::string_view key) const;
    // The descriptor of one address alone: its leaves, then the common ones.
    Descriptor forAddress(std::size_t index) const;
};

struct Credentials {
    bool external = false; // "/": the operating-system user
    std::string user;
    std::string password;
};

// Why a CONNECT failed; the front end prints the SQL*Plus form.
enum class ConnectFailure { None, UnknownAlias, BadLogin, Unreachable, NoAlias };

struct ConnectOutcome {
    std::unique_ptr<Engine> engine;
    ConnectFailure failure = ConnectFailure::None;
};

// A login name as PostgreSQL reads an identifier: folded to lower case
// unless written in double quotes, which keep its case (and are removed).
// Pellix's database dialog writes user names in capitals, so HELD logs in as
// the role held.
std::string foldPostgresUser(const std::string& user);

// Opens the engine that `descriptor`'s PROTOCOL names. With several
// addresses they are tried in order (in random order with LOAD_BALANCE = on)
// until one answers, unless FAILOVER = off.
ConnectOutcome openEngine(const Descriptor& descriptor, const Credentials& credentials);

} // namespace pellix::sqlplus
