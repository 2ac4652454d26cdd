#include "journal/Journal.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellix {

namespace {

// A prepared statement that finalizes itself on every way out.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    void bind(int i, std::string_view text)
    {
        sqlite3_bind_text(m_stmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    int step() { return sqlite3_step(m_stmt); }
    bool run() { return step() == SQLITE_DONE; }
    // Ready to run again with new values.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    std::int64_t integer(int col) { return sqlite3_column_int64(m_stmt, col); }
    // Bytes as stored: results keep invalid UTF-8 and NULs as the run read them.
    std::string text(int col)
    {
        const void* p = sqlite3_column_blob(m_stmt, col);
        const int n = sqlite3_column_bytes(m_stmt, col);
        return p ? std::string(static_cast<const char*>(p), std::size_t(n)) : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 250;

const char* const kSchema = R"sql(
PRAGMA auto_vacuum = INCREMENTAL;
CREATE TABLE runs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  started INTEGER NOT NULL,
  duration INTEGER NOT NULL,
  category TEXT NOT NULL,
  label TEXT NOT NULL,
  alias TEXT NOT NULL,
  client TEXT NOT NULL,
  user TEXT NOT NULL,
  outcome TEXT NOT NULL,
  size INTEGER NOT NULL);
CREATE INDEX runs_started ON runs(started, id);
CREATE TABLE results(id INTEGER PRIMARY KEY, result TEXT NOT NULL);
CREATE TABLE prompts(run INTEGER NOT NULL, pos INTEGER NOT NULL, prompt TEXT NOT NULL, value TEXT NOT NULL);
CREATE INDEX prompts_run ON prompts(run);
CREATE VIRTUAL TABLE results_fts USING fts5(result, content='results', content_rowid='id');
CREATE TRIGGER results_added AFTER INSERT ON results BEGIN
  INSERT INTO results_fts(rowid, result) VALUES (new.id, new.result);
END;
CREATE TRIGGER results_removed AFTER DELETE ON results BEGIN
  INSERT INTO results_fts(results_fts, rowid, result) VALUES ('delete', old.id, old.result);
END;
CREATE TRIGGER runs_removed AFTER DELETE ON runs BEGIN
  DELETE FROM results WHERE id = old.id;
  DELETE FROM prompts WHERE run = old.id;
END;
CREATE TABLE recall(
  category TEXT NOT NULL, label TEXT NOT NULL, alias TEXT NOT NULL, prompt TEXT NOT NULL, value TEXT NOT NULL,
  used INTEGER NOT NULL,
  PRIMARY KEY(category, label, alias, prompt, value));
CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
PRAGMA user_version = 1;
)sql";

// Set once, outside any transaction; the mode stays with the file.
const char* const kWalMode = "PRAGMA journal_mode = WAL";

// The next session reads the whole log back when it opens the journal, so
// the log is kept short: past this many pages it is copied into the file and
// emptied (the only moment the journal waits for the disk). That waits for
// the disk, so it is not done inside the run's commit: the commit notes it
// as due and it happens when the caller has time (checkpointIfDue) or at
// the latest when the journal closes. Emptying it costs fsyncs (the copy,
// then the new log's header at the next commit), about 15 ms; reading it
// back costs about 4.5 us a page at each start. A run adds about 7 pages, so
// a limit near 200 pages keeps the sum per run lowest: at 32 the runs were
// slower on the median as well as on average.
constexpr int kLongLogPages = 200;

int noteLongLog(void* due, sqlite3*, const char*, int pages)
{
    if (pages > kLongLogPages)
        *static_cast<bool*>(due) = true;
    return SQLITE_OK;
}

// Creates the missing folders of `dir`, private to the user.
bool makeFolders(const std::string& dir)
{
    if (dir.empty())
        return true;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(dir.substr(0, slash)))
        return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::optional<int> environmentNumber(const char* name)
{
    const char* v = std::getenv(name);
    if (!v || !*v)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v, &end, 10);
    if (*end != '\0' || errno != 0 || n < 0 || n > 1000000)
        return std::nullopt;
    return int(n);
}

std::string likePattern(std::string_view text)
{
    std::string p = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            p.push_back('\\');
        p.push_back(c);
    }
    p.push_back('%');
    return p;
}

} // namespace

const char* OutcomeName(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Ok:
        return "ok";
    case RunOutcome::Unreachable:
        return "unreachable";
    case RunOutcome::Cancelled:
        return "cancelled";
    case RunOutcome::Error:
        return "error";
    }
    return "error";
}

namespace {
RunOutcome outcomeFromName(std::string_view name)
{
    for (RunOutcome o : {RunOutcome::Ok, RunOutcome::Unreachable, RunOutcome::Cancelled})
        if (name == OutcomeName(o))
            return o;
    return RunOutcome::Error;
}
} // namespace

std::string JournalPath()
{
    if (const char* p = std::getenv("PELLIX_JOURNAL"); p && *p)
        return p;
    std::string data;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        data = x;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = std::string(home) + "/.local/share";
    else
        return {};
    return data + "/pellix/journal.db";
}

std::string FormatLocalTime(std::int64_t unixMs)
{
    const std::time_t t = std::time_t(unixMs / 1000);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::int64_t NowUnixMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string FullTextQuery(std::string_view text)
{
    std::string q;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::strchr(" \t\r\n\v\f", text[i]) && text[i])
            ++i;
        if (i >= text.size())
            break;
        std::string term = "\"";
        while (i < text.size() && !(std::strchr(" \t\r\n\v\f", text[i]) && text[i])) {
            if (text[i] == '"')
                term.push_back('"');
            term.push_back(text[i++]);
        }
        term.push_back('"');
        q += (q.empty() ? "" : " ") + term;
    }
    return q;
}

Journal::Journal(std::string path) : m_path(std::move(path))
{
    // Asked for in so many words: nothing recorded, nothing said.
    if (m_path == kJournalOff)
        return;
    if (m_path.empty()) {
        m_problem = "The run journal has no place (neither PELLIX_JOURNAL, XDG_DATA_HOME nor HOME is set): runs "
                    "are not recorded";
        return;
    }
    if (!makeFolders(folderOf(m_path))) {
        m_problem = "The folder of the run journal " + m_path + " cannot be made (" + std::strerror(errno) +
                    "): runs are not recorded";
        return;
    }
    // The file is made by hand so that it is private from its first byte.
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) != 0) {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            m_problem =
                "The run journal " + m_path + " cannot be made (" + std::strerror(errno) + "): runs are not recorded";
            return;
        }
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
    } else if (!S_ISREG(st.st_mode)) {
        m_problem = "The run journal " + m_path + " is not a file: runs are not recorded";
        return;
    } else {
        if (st.st_mode & 077)
            ::chmod(m_path.c_str(), st.st_mode & 0700);
        // The owner took away the write permission: the journal is kept as it is.
        m_readOnly = (st.st_mode & S_IWUSR) == 0;
    }

    const int flags = (m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        fail("cannot be used");
        return;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (!createSchema())
        return;
    // A commit is appended to the write-ahead log without waiting for the
    // disk: a crash of Pellix loses nothing committed, a power cut at most
    // the last runs, and the file is never left corrupt. The log is copied
    // into the file when it has grown, not at every close, so a run never
    // waits for the disk.
    exec("PRAGMA synchronous = NORMAL");
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_wal_hook(m_db, &noteLongLog, &m_checkpointDue);
    if (m_readOnly)
        m_problem = "The run journal " + m_path + " is read-only: runs are not recorded";
}

Journal::~Journal()
{
    checkpointIfDue();
    sqlite3_close(m_db);
}

void Journal::checkpointIfDue()
{
    if (!m_db || !m_checkpointDue)
        return;
    m_checkpointDue = false;
    // Another Pellix reading the journal makes it wait a moment, or try again next time.
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_BUSY)
        m_checkpointDue = true;
}

bool Journal::fail(const char* what)
{
    m_problem = "The run journal " + m_path + " " + what + " (" + (m_db ? sqlite3_errmsg(m_db) : "no memory") +
                "): runs are not recorded";
    return false;
}

bool Journal::exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Journal::createSchema()
{
    int version = -1;
    {
        Statement s(m_db, "PRAGMA user_version");
        if (s && s.step() == SQLITE_ROW)
            version = int(s.integer(0));
    }
    // An unreadable file (not a database, locked) shows here, before any write.
    bool ok = version >= 0 && exec("SELECT count(*) FROM sqlite_master");
    if (ok && version == 0 && !m_readOnly) {
        ok = exec("BEGIN IMMEDIATE");
        if (ok) {
            // Another Pellix may have made it between our look and the lock.
            bool fresh = false;
            {
                Statement s(m_db, "PRAGMA user_version");
                fresh = s && s.step() == SQLITE_ROW && s.integer(0) == 0;
            }
            ok = (!fresh || exec(kSchema)) && exec("COMMIT");
            if (!ok)
                exec("ROLLBACK");
            else if (fresh)
                exec(kWalMode);
        }
    } else if (ok && version > kSchemaVersion) {
        m_problem = "The run journal " + m_path + " was made by a newer Pellix: runs are not recorded";
        ok = false;
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    if (!ok) {
        fail("cannot be used");
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    return ok;
}

std::string Journal::takeProblem()
{
    if (m_told || m_problem.empty())
        return {};
    m_told = true;
    return m_problem;
}

bool Journal::record(JournalRun& run)
{
    if (!m_db || m_readOnly)
        return false;
    if (!exec("BEGIN IMMEDIATE"))
        return fail("cannot be written");
    bool ok = true;
    {
        Statement s(m_db, "INSERT INTO runs(started, duration, category, label, alias, client, user, outcome, size) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?10)");
        ok = bool(s);
        if (ok) {
            s.bind(1, run.startedMs);
            s.bind(2, run.durationMs);
            s.bind(3, run.category);
            s.bind(4, run.label);
            s.bind(5, run.alias);
            s.bind(6, run.clientVersion);
            s.bind(7, run.user);
            s.bind(8, std::string_view(OutcomeName(run.outcome)));
            s.bind(10, std::int64_t(run.result.size()));
            ok = s.run();
        }
    }
    const std::int64_t id = sqlite3_last_insert_rowid(m_db);
    if (ok) {
        // Results live apart from the list's rows, so a page of the list
        // reads no result.
        Statement s(m_db, "INSERT INTO results(id, result) VALUES (?1, ?2)");
        ok = bool(s);
        if (ok) {
            s.bind(1, id);
            s.bind(2, run.result);
            ok = s.run();
        }
    }
    if (ok && !run.prompts.empty()) {
        // Made once for all the prompts of the run, not once per prompt.
        Statement s(m_db, "INSERT INTO prompts(run, pos, prompt, value) VALUES (?1, ?2, ?3, ?4)");
        Statement r(m_db, "INSERT INTO recall(category, label, alias, prompt, value, used) VALUES (?1, ?2, ?3, ?4, "
                          "?5, (SELECT IFNULL(MAX(used), 0) + 1 FROM recall)) ON CONFLICT DO UPDATE SET "
                          "used = excluded.used");
        Statement trim(m_db, "DELETE FROM recall WHERE category = ?1 AND label = ?2 AND alias = ?3 AND prompt = ?4 "
                             "AND used NOT IN (SELECT used FROM recall WHERE category = ?1 AND label = ?2 AND "
                             "alias = ?3 AND prompt = ?4 ORDER BY used DESC LIMIT ?5)");
        ok = s && r && trim;
        for (std::size_t i = 0; ok && i < run.prompts.size(); ++i) {
            const PromptValue& p = run.prompts[i];
            for (Statement* st : {&s, &r, &trim})
                st->reset();
            s.bind(1, id);
            s.bind(2, std::int64_t(i));
            s.bind(3, p.prompt);
            s.bind(4, p.value);
            for (Statement* st : {&r, &trim}) {
                st->bind(1, run.category);
                st->bind(2, run.label);
                st->bind(3, run.alias);
                st->bind(4, p.prompt);
            }
            r.bind(5, p.value);
            trim.bind(5, std::int64_t(kRecallDepth));
            ok = s.run() && r.run() && trim.run();
        }
    }
    if (ok)
        ok = exec("COMMIT");
    if (!ok) {
        fail("cannot be written");
        exec("ROLLBACK");
        return false;
    }
    run.id = id;
    return true;
}

JournalRetention Journal::retention()
{
    JournalRetention r;
    if (m_db) {
        Statement s(m_db, "SELECT key, value FROM settings");
        while (s && s.step() == SQLITE_ROW) {
            const std::string key = s.text(0);
            const int value = int(s.integer(1));
            if (key == "days")
                r.days = value;
            else if (key == "megabytes")
                r.megabytes = value;
        }
    }
    if (auto d = environmentNumber("PELLIX_JOURNAL_DAYS"))
        r.days = *d;
    if (auto m = environmentNumber("PELLIX_JOURNAL_MB"))
        r.megabytes = *m;
    return r;
}

bool Journal::setRetention(const JournalRetention& retention)
{
    if (!m_db || m_readOnly)
        return false;
    Statement s(m_db, "INSERT INTO settings(key, value) VALUES ('days', ?1), ('megabytes', ?2) "
                      "ON CONFLICT DO UPDATE SET value = excluded.value");
    if (!s)
        return false;
    s.bind(1, std::int64_t(retention.days));
    s.bind(2, std::int64_t(retention.megabytes));
    return s.run() || fail("cannot be written");
}

int Journal::prune(const JournalRetention& retention, std::int64_t nowMs)
{
    if (!m_db || m_readOnly)
        return 0;
    const std::int64_t oldest = nowMs - std::int64_t(retention.days) * 86400000;
    const std::int64_t maxBytes = std::int64_t(retention.megabytes) * 1024 * 1024;
    {
        // Most starts find nothing to remove: a look, without taking the write
        // lock, and without reading every run. The oldest run comes from the
        // index on the start time; the results cannot hold more bytes than
        // the file, so their sum is added up only when the file is larger
        // than the limit.
        bool tooOld = false, tooBig = false, known = false;
        Statement s(m_db, "SELECT IFNULL((SELECT MIN(started) FROM runs) < ?1, 0), "
                          "(SELECT page_count * page_size FROM pragma_page_count, pragma_page_size)");
        if (s) {
            s.bind(1, oldest);
            if (s.step() == SQLITE_ROW) {
                known = true;
                tooOld = retention.days > 0 && s.integer(0) != 0;
                tooBig = retention.megabytes > 0 && s.integer(1) > maxBytes;
            }
        }
        if (known && tooBig && !tooOld) {
            Statement sum(m_db, "SELECT IFNULL(SUM(size), 0) FROM runs");
            tooBig = !sum || sum.step() != SQLITE_ROW || sum.integer(0) > maxBytes;
        }
        if (known && !tooOld && !tooBig)
            return 0;
    }
    if (!exec("BEGIN IMMEDIATE"))
        return 0;
    bool ok = true;
    if (retention.days > 0) {
        Statement s(m_db, "DELETE FROM runs WHERE started < ?1");
        ok = bool(s);
        if (ok) {
            s.bind(1, oldest);
            ok = s.run();
        }
    }
    int removed = ok ? sqlite3_changes(m_db) : 0;
    if (ok && retention.megabytes > 0) {
        // The newest runs are kept while their results fit in the size.
        Statement s(m_db, "DELETE FROM runs WHERE id IN (SELECT id FROM (SELECT id, SUM(size) OVER (ORDER BY "
                          "started DESC, id DESC) AS total FROM runs) WHERE total > ?1)");
        ok = bool(s);
        if (ok) {
            s.bind(1, maxBytes);
            ok = s.run();
            removed += sqlite3_changes(m_db);
        }
    }
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return 0;
    }
    if (removed > 0)
        exec("PRAGMA incremental_vacuum");
    return removed;
}

namespace {

// The WHERE clause of a filter; its parameters are ?1 (task), ?2 (alias), ?3 (text).
std::string filterClause(const JournalFilter& f, std::string& ftsQuery)
{
    std::string where = " WHERE 1";
    if (!f.task.empty())
        where += " AND (label LIKE ?1 ESCAPE '\\' OR category LIKE ?1 ESCAPE '\\')";
    if (!f.alias.empty())
        where += " AND alias LIKE ?2 ESCAPE '\\'";
    ftsQuery = FullTextQuery(f.text);
    if (!ftsQuery.empty())
        where += " AND id IN (SELECT rowid FROM results_fts WHERE results_fts MATCH ?3)";
    return where;
}

// The columns of a run in the list, in the order readRun takes them.
const char* const kRunColumns = "runs.id, started, duration, category, label, alias, client, user, outcome";

JournalRun readRun(Statement& s)
{
    JournalRun r;
    r.id = s.integer(0);
    r.startedMs = s.integer(1);
    r.durationMs = s.integer(2);
    r.category = s.text(3);
    r.label = s.text(4);
    r.alias = s.text(5);
    r.clientVersion = s.text(6);
    r.user = s.text(7);
    r.outcome = outcomeFromName(s.text(8));
    return r;
}

void bindFilter(Statement& s, const JournalFilter& f, const std::string& ftsQuery)
{
    if (!f.task.empty())
        s.bind(1, likePattern(f.task));
    if (!f.alias.empty())
        s.bind(2, likePattern(f.alias));
    if (!ftsQuery.empty())
        s.bind(3, ftsQuery);
}

} // namespace

std::vector<JournalRun> Journal::list(const JournalFilter& filter, int limit, int offset)
{
    std::vector<JournalRun> runs;
    if (!m_db)
        return runs;
    std::string fts;
    const std::string sql = std::string("SELECT ") + kRunColumns + " FROM runs" + filterClause(filter, fts) +
                            " ORDER BY started DESC, id DESC LIMIT ?4 OFFSET ?5";
    Statement s(m_db, sql);
    if (!s)
        return runs;
    bindFilter(s, filter, fts);
    s.bind(4, std::int64_t(limit));
    s.bind(5, std::int64_t(offset));
    while (s.step() == SQLITE_ROW)
        runs.push_back(readRun(s));
    return runs;
}

int Journal::count(const JournalFilter& filter)
{
    if (!m_db)
        return 0;
    std::string fts;
    Statement s(m_db, "SELECT count(*) FROM runs" + filterClause(filter, fts));
    if (!s)
        return 0;
    bindFilter(s, filter, fts);
    return s.step() == SQLITE_ROW ? int(s.integer(0)) : 0;
}

std::optional<JournalRun> Journal::fetch(std::int64_t id)
{
    if (!m_db)
        return std::nullopt;
    JournalRun r;
    {
        Statement s(m_db, std::string("SELECT ") + kRunColumns +
                              ", result FROM runs JOIN results ON results.id = runs.id WHERE runs.id = ?1");
        if (!s)
            return std::nullopt;
        s.bind(1, id);
        if (s.step() != SQLITE_ROW)
            return std::nullopt;
        r = readRun(s);
        r.result = s.text(9);
    }
    Statement p(m_db, "SELECT prompt, value FROM prompts WHERE run = ?1 ORDER BY pos");
    if (p) {
        p.bind(1, id);
        while (p.step() == SQLITE_ROW)
            r.prompts.push_back({p.text(0), p.text(1)});
    }
    return r;
}

std::vector<std::string> Journal::recall(std::string_view category, std::string_view label, std::string_view alias,
                                         std::string_view prompt)
{
    std::vector<std::string> values;
    if (!m_db)
        return values;
    Statement s(m_db, "SELECT value FROM recall WHERE category = ?1 AND label = ?2 AND alias = ?3 AND prompt = ?4 "
                      "ORDER BY used DESC LIMIT ?5");
    if (!s)
        return values;
    s.bind(1, category);
    s.bind(2, label);
    s.bind(3, alias);
    s.bind(4, prompt);
    s.bind(5, std::int64_t(kRecallDepth));
    while (s.step() == SQLITE_ROW)
        values.push_back(s.text(0));
    return values;
}

} // namespace pellix
