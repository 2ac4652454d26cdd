#include "tools/sqlplus/Session.h"

#include "base/Paths.h"
#include "tools/sqlplus/DateFormat.h"
#include "tools/sqlplus/Describe.h"
#include "tools/sqlplus/SetOptions.h"
#include "tools/sqlplus/Tns.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

namespace pellix::sqlplus {

// ---- line sources -----------------------------------------------------------

FileLineSource::~FileLineSource()
{
    // std::free on a null buffer does nothing, so a source that never read a line is fine here.
    // The stream is closed only when this object was given ownership of it.
    std::free(m_buf);
    if (m_owned && m_f)
        std::fclose(m_f);
}

// Reads bytes one at a time up to '\n' and returns the line without it. A last line with no
// newline is still returned, and "\n" alone gives an empty line. Returns false only when EOF comes
// before any byte, or when growing the buffer fails.
bool FileLineSource::next(std::string& line)
{
    if (!m_f)
        return false;
    // Read by hand rather than with getline, so a file without line ends
    // (or an endless one) cannot make one line grow without bound. What
    // lies past kMaxInputLine is dropped: the line is refused as too long
    // anyway.
    std::size_t len = 0;
    // Tells an empty line, which read only '\n', apart from end of file, which read nothing.
    bool any = false;
    int c;
    // getc_unlocked skips per-call stream locking, so the stream must not be shared with another
    // thread while it is read.
    while ((c = getc_unlocked(m_f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        // Past the limit, bytes are still consumed up to the newline without being stored. That
        // way the next call starts on the next line and not in the middle of this one.
        if (len >= kMaxInputLine)
            continue;
        if (len == m_cap) {
            // Capacity goes 256, 512, 1024 and so on, and stops at kMaxInputLine (65536). Because
            // of the check above, len never reaches the cap once the cap is at that limit.
            const std::size_t cap = std::min(kMaxInputLine, std::max<std::size_t>(256, m_cap * 2));
            char* grown = static_cast<char*>(std::realloc(m_buf, cap));
            // When realloc fails, the old block is left as it was and still owned by m_buf, so the
            // destructor frees it. The caller sees this failure as end of input.
            if (!grown)
                return false;
            m_buf = grown;
            m_cap = cap;
        }
        m_buf[len++] = static_cast<char>(c);
    }
    if (!any)
        return false;
    // Drops a CR from a CRLF ending: "ab\r\n" gives "ab". A line cut at the limit keeps its last
    // byte, because that byte is not the real end of the line.
    if (len > 0 && len < kMaxInputLine && m_buf[len - 1] == '\r')
        --len;
    line.assign(m_buf, len);
    return true;
}

// Splits m_text at '\n' and drops one trailing CR. "a\nb" gives "a" then "b". "a\n" gives only
// "a", because m_pos then equals the size. "a\n\n" gives "a" and then an empty line.
bool StringLineSource::next(std::string& line)
{
    if (m_pos >= m_text.size())
        return false;
    std::size_t e = m_text.find('\n', m_pos);
    std::size_t end = e == std::string::npos ? m_text.size() : e;
    line.assign(m_text, m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Moves past the newline. With no newline left, it jumps to the end so the next call returns
    // false.
    m_pos = e == std::string::npos ? m_text.size() : e + 1;
    return true;
}

Connector tnsConnector(const std::string& ownHome)
{
    // The lambda keeps its own copy of ownHome and resolves the alias again on every CONNECT. Any
    // change to the naming files therefore counts at the next connect.
    return [ownHome](const std::string& alias, const Credentials& cred) -> ConnectOutcome {
        Resolution r = resolveConnectIdentifier(alias, ownHome);
        // Refused files (an IFILE cycle, a FIFO ...) are told on stderr; the
        // SQL*Plus lines on stdout stay as Pellix knows them.
        for (const std::string& p : r.problems)
            std::fprintf(stderr, "pellix-sqlplus: %s\n", p.c_str());
        // An alias that resolves to no descriptor is reported as UnknownAlias. Otherwise
        // openEngine's outcome, success or failure, is passed on as it is.
        if (!r.descriptor)
            return {nullptr, ConnectFailure::UnknownAlias};
        return openEngine(*r.descriptor, cred);
    };
}

// ---- helpers ------------------------------------------------------------------

namespace {

bool onOff(const std::string& v, bool& out)
{
    // Matches ON or OFF in any case. For any other word it returns false and leaves `out`
    // untouched.
    std::string u = toUpper(v);
    if (u == "ON") {
        out = true;
        return true;
    }
    if (u == "OFF") {
        out = false;
        return true;
    }
    return false;
}

bool toInt(const std::string& v, long& out)
{
    // Accepts only unsigned decimal digits, at most 9 of them. The largest value is 999999999,
    // which fits in a long and in an int. A sign, as in "-1" or "+5", and the empty string are
    // both rejected.
    if (v.empty() || v.size() > 9)
        return false;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    out = std::strtol(v.c_str(), nullptr, 10);
    return true;
}

// Text of a line shown in a message: control characters would garble the
// output, so they show as '?'.
std::string printable(std::string_view s)
{
    std::string r;
    for (char c : s)
        r += (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f ? '?' : c;
    return r;
}

std::string stripTerminator(std::string s)
{
    s = trimBlanks(s);
    // Removes any run of trailing semicolons, with blanks between them: "EXIT 3 ; ;" becomes "EXIT
    // 3".
    while (!s.empty() && s.back() == ';') {
        s.pop_back();
        s = trimBlanks(s);
    }
    return s;
}

// The text after the command word.
std::string afterFirstWord(const std::string& line)
{
    std::string t = trimBlanks(line);
    std::size_t e = 0;
    // Splits only at a blank, not at ';'. "PROMPT;x" therefore gives an empty rest even though
    // firstWord stops at the ';'.
    while (e < t.size() && t[e] != ' ' && t[e] != '\t')
        ++e;
    // Skips exactly one separator, so further blanks stay: "SET  ECHO ON" gives " ECHO ON". Most
    // callers trim or split this again.
    return e < t.size() ? t.substr(e + 1) : std::string();
}

} // namespace

// ---- session ------------------------------------------------------------------

Session::Session(Output& out, Connector connector, LineSource* terminal)
    : m_out(out), m_connector(std::move(connector)), m_terminal(terminal)
{
    // Builds _DATE from the local calendar date, with the time fields set to zero, in the default
    // date format. The value is fixed when the session starts and does not follow the clock
    // afterwards.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    m_defines.set("_DATE",
                  formatDate(DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0}, kDefaultDateFormat));
    m_defines.set("_SQLPLUS_RELEASE", "1202000100");
    m_defines.set("_EDITOR", "ed");
    // _USER and _CONNECT_IDENTIFIER exist from the start so that references to them resolve to
    // empty text instead of prompting. connect fills them in.
    m_defines.set("_USER", "");
    m_defines.set("_CONNECT_IDENTIFIER", "");
}

Session::~Session() = default;

void Session::setArguments(const std::vector<std::string>& args)
{
    // Sets variables 1 through n from the arguments in order, so ("a","b") defines &1=a and &2=b.
    // Numbered variables above n are left as they were.
    for (std::size_t i = 0; i < args.size(); ++i)
        m_defines.set(std::to_string(i + 1), args[i]);
}

std::optional<std::string> Session::readTerminal()
{
    std::string line;
    // Gives nullopt both when there is no terminal and when the terminal has run out.
    if (m_terminal && m_terminal->next(line))
        return line;
    return std::nullopt;
}

std::string Session::promptValue(const std::string& name)
{
    m_out.write("Enter value for " + name + ": ");
    std::optional<std::string> v = readTerminal();
    // With no answer, a newline ends the prompt line so later output starts on a fresh line. The
    // variable then becomes empty.
    if (!v)
        m_out.write("\n");
    return v.value_or("");
}

std::string Session::subst(const std::string& line, bool* changed)
{
    // Fast path: with DEFINE off, or with no define character in the line, the line comes back
    // unchanged and `changed` is false. No prompt can happen in that case.
    if (!m_settings.defineOn || line.find(m_settings.defineChar) == std::string::npos) {
        if (changed)
            *changed = false;
        return line;
    }
    // Undefined variables are answered through promptValue, which reads the terminal. Substituting
    // a line can therefore consume terminal input.
    return substitute(
        line, m_settings.defineChar, m_defines, [this](const std::string& n) { return promptValue(n); }, changed,
        m_settings.escapeChar);
}

// Output is muted only inside a script (depth above 0) while TERMOUT is OFF. Lines typed at the
// top level always show.
void Session::applyTermout() { m_out.setMuted(!m_settings.termOut && m_depth > 0); }

bool Session::run(LineSource& source, const std::string& scriptDir)
{
    // The depth goes up before the first line so that TERMOUT OFF set in a script mutes that
    // script. It goes down afterwards so the caller's muting is restored.
    ++m_depth;
    applyTermout();
    std::string line;
    // m_exited is never reset here. After EXIT, this loop and every enclosing run loop stop at
    // their next check.
    while (!m_exited && source.next(line))
        processLine(line, scriptDir);
    --m_depth;
    applyTermout();
    // Returns false when the input ended because of EXIT or WHENEVER SQLERROR, and true when the
    // source ran out.
    return !m_exited;
}

void Session::endOfInput()
{
    m_out.setMuted(false);
    // After EXIT, an unfinished statement or comment is left without a warning.
    if (m_exited)
        return;
    if (m_collecting)
        m_out.line("Warning: the statement left open at the end of the input was not run.");
    else if (m_inComment)
        m_out.line("Warning: a comment opened with /* was not closed before the end of the input.");
    // Clearing both flags lets the next input start with a fresh command.
    m_collecting = false;
    m_inComment = false;
}

void Session::processLine(const std::string& raw, const std::string& scriptDir)
{
    // An overlong line is dropped whole, before echo and before any state change. It neither ends
    // nor extends an open statement.
    if (raw.size() > kMaxLine) {
        m_out.line("SP2-0027: Input is too long (> 2499 characters) - line ignored");
        return;
    }
    if (m_settings.echo)
        m_out.line(raw);
    if (m_inComment) {
        if (raw.find("*/") != std::string::npos)
            m_inComment = false;
        return;
    }
    if (m_collecting) {
        // While collecting, every line, including one that looks like a command, belongs to the
        // statement until sqlLine sees its end.
        sqlLine(raw);
        return;
    }
    if (!m_continued.empty()) {
        // m_continued already holds the substituted text of the earlier line, with its '-'
        // removed. The joined line goes straight to command() without being classified again, so
        // only one continuation is honoured.
        std::string joined = m_continued + subst(raw, nullptr);
        m_continued.clear();
        command(joined, scriptDir);
        return;
    }
    switch (classifyLine(raw)) {
    case LineKind::Blank:
    case LineKind::Comment:
        return; // comments are not substituted
    case LineKind::CommentOpen:
        m_inComment = true;
        return;
    default:
        break;
    }
    // Substitution comes first, so a line made of "&1" can be a statement.
    // A variable as the first word never names a SQL*Plus command, though:
    // such a line is SQL whatever the value.
    BufferLine first;
    first.original = raw;
    first.text = subst(raw, &first.substituted);
    const std::string rawStart = trimBlanks(raw);
    // True when the first non-blank character of the unsubstituted line is the define character,
    // as in "&cmd". Such a line is then treated as SQL even if its value reads "PROMPT hi" or "/".
    // A Block result is kept as it is.
    const bool variableFirst = m_settings.defineOn && !rawStart.empty() && rawStart[0] == m_settings.defineChar;
    LineKind kind = classifyLine(first.text);
    if (variableFirst && (kind == LineKind::Command || kind == LineKind::RunBuffer))
        kind = LineKind::Sql;
    switch (kind) {
    case LineKind::Blank:
    case LineKind::Comment:
    case LineKind::CommentOpen:
        return;
    case LineKind::RunBuffer:
        if (m_buffer.empty())
            m_out.line("SP2-0103: Nothing in SQL buffer to run.");
        else
            runBuffer();
        return;
    case LineKind::Sql:
    case LineKind::Block:
        // A new statement replaces the whole buffer. m_block decides later whether ';' ends the
        // statement or only '/' and '.' do.
        m_buffer.clear();
        m_collecting = true;
        m_block = kind == LineKind::Block;
        addSqlLine(std::move(first));
        return;
    case LineKind::Command:
        break;
    }
    const std::string t = trimBlanks(first.text);
    // A command ending in a blank and '-' continues on the next line: "PROMPT a -" stores "PROMPT
    // a " with its blank. A SQL line never reaches this point, so a '-' there stays part of the
    // statement.
    if (t.size() >= 2 && t.back() == '-' && (t[t.size() - 2] == ' ' || t[t.size() - 2] == '\t')) {
        m_continued = t.substr(0, t.size() - 1);
        return;
    }
    command(first.text, scriptDir);
}

void Session::sqlLine(const std::string& raw)
{
    const std::string t = trimBlanks(raw);
    // The terminators are tested on the raw line before substitution, so a variable whose value is
    // "/" does not end the statement.
    if (t == "/") {
        m_collecting = false;
        runBuffer();
        return;
    }
    // In PL/SQL, '.' alone ends the block and keeps it in the buffer without running it.
    if (m_block && t == ".") {
        m_collecting = false;
        return;
    }
    // Blank lines always stay inside a PL/SQL block. In plain SQL they stay only with
    // SQLBLANKLINES on.
    if (!m_block && t.empty() && !m_settings.sqlBlankLines) {
        // SQL*Plus ends the statement at a blank line and keeps it in the
        // buffer without running it.
        m_collecting = false;
        return;
    }
    BufferLine bl;
    bl.original = raw;
    bl.text = subst(raw, &bl.substituted);
    addSqlLine(std::move(bl));
}

void Session::addSqlLine(BufferLine bl)
{
    bool run = false;
    // Only plain SQL ends at ';'. In a block, ';' separates PL/SQL statements and stays in the
    // text sent to the engine.
    if (!m_block) {
        std::size_t e = bl.text.find_last_not_of(" \t");
        // Only the last ';' is removed: "select 1 from dual;;" keeps one ';' in the text. The ';'
        // is looked for in the substituted text, so a value ending in ';' also runs the statement.
        if (e != std::string::npos && bl.text[e] == ';') {
            bl.text.resize(e);
            // The original line loses its ';' only if it really ends with one. When the ';' came
            // from substitution, the VERIFY "old" line keeps the text as typed.
            std::size_t oe = bl.original.find_last_not_of(" \t");
            if (oe != std::string::npos && bl.original[oe] == ';')
                bl.original.resize(oe);
            run = true;
        }
    }
    // VERIFY shows each line as soon as it is substituted, so the prompts
    // and old/new lines of a statement interleave as in SQL*Plus.
    if (bl.substituted && m_settings.verify) {
        char num[32];
        // The number is the position this line is about to take, right-aligned in 4 places: the
        // first line shows as "old   1: ...".
        std::snprintf(num, sizeof num, "%4zu", m_buffer.size() + 1);
        m_out.line(std::string("old") + num + ": " + bl.original);
        m_out.line(std::string("new") + num + ": " + bl.text);
    }
    m_buffer.push_back(std::move(bl));
    if (run) {
        m_collecting = false;
        runBuffer();
    }
}

void Session::runBuffer()
{
    std::string sql;
    // Lines are joined with '\n'. printError counts these newlines to name the failing line.
    for (std::size_t i = 0; i < m_buffer.size(); ++i) {
        if (i)
            sql += '\n';
        sql += m_buffer[i].text;
    }
    // When not connected, the buffer is kept, so '/' or RUN can send it again after CONNECT.
    if (!m_engine) {
        m_out.line("SP2-0640: Not connected");
        return;
    }
    QueryPrinter printer(m_settings, m_columns, m_out);
    TitleContext titles;
    titles.lineSize = m_settings.lineSize;
    titles.numWidth = m_settings.numWidth;
    titles.date = m_defines.get("_DATE").value_or("");
    // SQL.USER, SQL.RELEASE and SQL.SQLCODE are matched in any case. Every other name is looked up
    // among the substitution variables. SQL.SQLCODE here is the code from the last failed
    // statement before this one.
    titles.variable = [this](const std::string& name) -> std::optional<std::string> {
        const std::string u = toUpper(name);
        if (u == "SQL.USER")
            return m_engine ? m_engine->userName() : std::string();
        if (u == "SQL.RELEASE")
            return m_defines.get("_SQLPLUS_RELEASE");
        if (u == "SQL.SQLCODE")
            return std::to_string(m_lastSqlCode);
        return m_defines.get(name);
    };
    printer.setReport(&m_report, std::move(titles));
    ExecResult r = m_engine->execute(sql, printer);
    // Query output is finished when the query succeeded, or when it failed after returning rows.
    // Passing -1 shows those rows without a count. A query that fails before any row prints only
    // the error.
    if (r.kind == ExecResult::Kind::Query && (!r.error || r.rowCount > 0)) {
        if (r.error) {
            // Rows that came before a failure are shown, then the error.
            printer.finish(-1);
        } else {
            printer.finish(r.rowCount);
        }
    }
    // NEW_VALUE columns store their values into defines even if the statement later failed.
    for (const auto& [var, value] : printer.newValues())
        m_defines.set(var, value);
    if (r.error) {
        printError(*r.error, sql);
        // The number starts at the first digit of the code: "ORA-00942" gives atoi("00942") = 942.
        // A code without digits gives 0. The value changes only on failure, so a later success
        // keeps it.
        const std::size_t digits = r.error->code.find_first_of("0123456789");
        m_lastSqlCode = digits == std::string::npos ? 0 : std::atoi(r.error->code.c_str() + digits);
        if (m_sqlErrorExit) {
            // The exit commits whatever the session has done before it stops. Setting m_exited
            // then stops every run loop.
            m_engine->commit();
            // SQL.SQLCODE: the ORA number, cut to the 8 bits a Unix exit
            // status carries (ORA-00942 exits with 174), as SQL*Plus on
            // Unix does.
            m_exitCode = *m_sqlErrorExit == kExitSqlCode ? (m_lastSqlCode & 0xff) : *m_sqlErrorExit;
            m_exited = true;
        }
        return;
    }
    // Any FEEDBACK of 1 or more prints the counts the same way. Zero or less prints nothing after
    // a successful statement.
    if (m_settings.feedback <= 0)
        return;
    if (r.kind == ExecResult::Kind::Rows) {
        // "1 row " is singular and every other count, 0 included, is plural, followed by the
        // engine's verb and a period.
        m_out.write("\n" + std::to_string(r.rowCount) + (r.rowCount == 1 ? " row " : " rows ") + r.verb + ".\n\n");
    } else if (r.kind == ExecResult::Kind::Done && !r.verb.empty()) {
        m_out.write("\n" + r.verb + "\n\n");
    }
}

void Session::printError(const EngineError& e, const std::string& statement)
{
    // The position is clamped into [0, length], so a negative or overlong engine position still
    // points inside the text.
    long pos = e.position < 0 ? 0 : std::min<long>(e.position, static_cast<long>(statement.size()));
    std::size_t lineStart = 0;
    int lineNo = 1;
    // Counts the newlines before the position to find the error's line number and where that line
    // starts. For "SELECT *\nFROM nope" at position 14, the line is 2, it starts at 9, and the
    // caret sits after 5 blanks, under the 'n'.
    for (long i = 0; i < pos; ++i)
        if (statement[static_cast<std::size_t>(i)] == '\n') {
            ++lineNo;
            lineStart = static_cast<std::size_t>(i) + 1;
        }
    std::size_t lineEnd = statement.find('\n', lineStart);
    std::string text =
        statement.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
    m_out.line(printable(text));
    // The caret offset is counted in bytes of the unprintable text. printable maps one byte to one
    // byte, so the caret still lines up under the right character.
    m_out.line(std::string(static_cast<std::size_t>(pos) - lineStart, ' ') + "*");
    m_out.line("ERROR at line " + std::to_string(lineNo) + ":");
    m_out.line(printable(e.oraLine()));
    m_out.write("\n");
}

void Session::unknownCommand(const std::string& line)
{
    std::string t = trimBlanks(line);
    // Only the first 10 characters of the trimmed line are shown. The line is the substituted text
    // that command() received.
    if (t.size() > 10)
        t.resize(10);
    m_out.line("SP2-0734: unknown command beginning \"" + printable(t) + "...\" - rest of line ignored.");
}

void Session::connect(const std::string& logonIn)
{
    std::string logon = trimBlanks(logonIn);
    // "AS SYSDBA" and the like change nothing here.
    {
        std::vector<std::string> w = commandWords(logon);
        // Drops a trailing "AS <role>" from lines of at least 3 words: "scott/tiger@db as sysdba"
        // becomes "scott/tiger@db". rfind on an upper-case copy finds the last " AS ", so a space
        // inside a quoted password that precedes "AS" is not matched first.
        if (w.size() >= 3 && toUpper(w[w.size() - 2]) == "AS") {
            std::size_t p = toUpper(logon).rfind(" AS ");
            if (p != std::string::npos)
                logon = trimBlanks(logon.substr(0, p));
        }
    }
    if (m_engine) {
        // The old connection ends before the new logon is parsed. A failed CONNECT therefore
        // leaves the session disconnected.
        m_engine.reset(); // ends the previous session (and commits it)
        m_defines.set("_USER", "");
    }
    Credentials cred;
    std::string alias;
    std::size_t i = 0;
    // A leading '/' means OS-authenticated logon with no user or password. Anything after it can
    // still name an alias, as in "/@db".
    if (!logon.empty() && logon[0] == '/') {
        cred.external = true;
        i = 1;
    } else {
        std::size_t b = 0;
        // A quoted user name runs to its closing quote before '/' or '@' are looked for. The
        // quotes stay part of cred.user, since the substring starts at 0.
        if (!logon.empty() && logon[0] == '"') {
            std::size_t q = logon.find('"', 1);
            i = q == std::string::npos ? logon.size() : q + 1;
        }
        while (i < logon.size() && logon[i] != '/' && logon[i] != '@')
            ++i;
        cred.user = logon.substr(b, i - b);
        if (i < logon.size() && logon[i] == '/') {
            ++i;
            std::size_t pb = i;
            // A quoted password loses its quotes and may contain '/' or '@'. An unquoted one runs
            // up to '@': "scott/tiger@orcl" gives the password "tiger" and the alias "orcl".
            if (i < logon.size() && logon[i] == '"') {
                std::size_t q = logon.find('"', i + 1);
                cred.password = logon.substr(i + 1, (q == std::string::npos ? logon.size() : q) - i - 1);
                i = q == std::string::npos ? logon.size() : q + 1;
            } else {
                while (i < logon.size() && logon[i] != '@')
                    ++i;
                cred.password = logon.substr(pb, i - pb);
            }
        } else {
            // No password given: SQL*Plus asks for it (without echo).
            m_out.write("Enter password: ");
            cred.password = readTerminal().value_or("");
            m_out.write("\n");
        }
    }
    if (i < logon.size() && logon[i] == '@')
        alias = trimBlanks(logon.substr(i + 1));
    // With no "@alias", the TWO_TASK environment variable gives the alias. If it is missing or
    // empty, the error below follows without calling the connector.
    if (alias.empty())
        if (const char* two = std::getenv("TWO_TASK"))
            alias = two;
    if (alias.empty()) {
        m_out.write("ERROR:\nORA-12162: TNS:net service name is incorrectly specified\n\n");
        return;
    }
    // Without a connector, every alias counts as unknown.
    ConnectOutcome o = m_connector ? m_connector(alias, cred) : ConnectOutcome{nullptr, ConnectFailure::UnknownAlias};
    switch (o.failure) {
    case ConnectFailure::None:
        break;
    case ConnectFailure::UnknownAlias:
        m_out.write("ERROR:\nORA-12154: TNS:could not resolve the connect identifier specified\n\n");
        return;
    case ConnectFailure::BadLogin:
        m_out.write("ERROR:\nORA-01017: invalid username/password; logon denied\n\n");
        return;
    case ConnectFailure::NoAlias:
        m_out.write("ERROR:\nORA-12162: TNS:net service name is incorrectly specified\n\n");
        return;
    case ConnectFailure::Unreachable:
        m_out.write("ERROR: ORA-12500: TNS:listener failed to start a dedicated server process\n");
        return;
    }
    // An outcome that reports no failure but carries no engine is reported with the same listener
    // error as Unreachable.
    if (!o.engine) {
        m_out.write("ERROR: ORA-12500: TNS:listener failed to start a dedicated server process\n");
        return;
    }
    m_engine = std::move(o.engine);
    // _USER comes from the engine's view of the user rather than the typed name.
    // _CONNECT_IDENTIFIER is the alias as it was finally chosen, typed or from TWO_TASK.
    m_defines.set("_USER", m_engine->userName());
    m_defines.set("_CONNECT_IDENTIFIER", alias);
    m_out.line("Connected.");
}

void Session::command(const std::string& line, const std::string& scriptDir)
{
    const std::string& rawLine = line;
    const std::string t = trimBlanks(line);
    if (t.empty())
        return;
    // '@' and '@@' are handled before word splitting, because no blank needs to follow them. "@@x"
    // is looked up next to the running script, while "@x" and START use the path as given.
    if (t[0] == '@') {
        bool relative = t.size() > 1 && t[1] == '@';
        cmdStart(t.substr(relative ? 2 : 1), relative ? scriptDir : std::string("."));
        return;
    }
    const std::string w = firstWord(t);
    const std::string rest = afterFirstWord(t);
    // firstWord is upper case, so each test compares against upper-case names. A word shorter than
    // its minimum matches nothing: "DES" is neither DEFINE nor DESCRIBE.
    auto is = [&](const char* full, std::size_t minLen) { return matchesAbbrev(w, full, minLen); };

    // PROMPT is tested before stripTerminator so its text keeps trailing semicolons.
    if (is("PROMPT", 3)) {
        m_out.line(rest); // PROMPT prints its text as written, ';' included
        return;
    }
    // Every later command sees its arguments with trailing ';' removed and split into words, with
    // quoted runs kept together.
    const std::string args = stripTerminator(rest);
    const std::vector<std::string> words = commandWords(args);
    if (is("SET", 3)) {
        cmdSet(words);
    } else if (is("COLUMN", 3)) {
        cmdColumn(words);
    } else if (is("CLEAR", 2)) {
        cmdClear(words);
    } else if (is("BREAK", 3)) {
        if (words.empty())
            printLines(listBreaks(m_report.breaks));
        else if (std::optional<std::string> e = parseBreak(words, m_report.breaks))
            m_out.line(printable(*e));
    } else if (is("COMPUTE", 4)) {
        if (words.empty())
            printLines(listComputes(m_report.computes));
        else if (std::optional<std::string> e = parseCompute(words, m_report.computes))
            m_out.line(printable(*e));
    } else if (is("TTITLE", 3) || is("BTITLE", 3) || is("REPHEADER", 4) || is("REPFOOTER", 4)) {
        // The shortest forms keep these four apart: TTI, BTI, REPH and REPF. With no arguments,
        // the current setting of the matched title is listed instead of being changed.
        const bool top = is("TTITLE", 3), bottom = is("BTITLE", 3), header = is("REPHEADER", 4);
        Title& t = top ? m_report.ttitle : bottom ? m_report.btitle : header ? m_report.repheader : m_report.repfooter;
        if (args.empty())
            printLines(listTitle(top ? "ttitle" : bottom ? "btitle" : header ? "repheader" : "repfooter", t));
        else
            parseTitle(args, t);
    } else if (is("DEFINE", 3)) {
        cmdDefine(args);
    } else if (is("UNDEFINE", 5)) {
        // Each word names one variable. Erasing a name that is not defined is silently ignored.
        for (const std::string& x : words)
            m_defines.erase(x);
    } else if (is("CONNECT", 4)) {
        connect(args);
    } else if (is("DISCONNECT", 4)) {
        m_engine.reset();
        m_defines.set("_USER", "");
    } else if (is("EXIT", 4) || is("QUIT", 4)) {
        cmdExit(words);
    } else if (is("START", 3)) {
        cmdStart(args, ".");
    } else if (is("ACCEPT", 3)) {
        cmdAccept(words);
    } else if (is("WHENEVER", 5)) {
        cmdWhenever(words);
    } else if (is("SHOW", 3)) {
        cmdShow(words);
    } else if (is("DESCRIBE", 4)) {
        cmdDescribe(args);
    } else if (is("LIST", 1)) {
        // LIST, taking "L" at the shortest, is tested before RUN, which takes "R". No earlier test
        // accepts a one-letter word.
        cmdList(words);
    } else if (is("RUN", 1)) {
        if (m_buffer.empty()) {
            m_out.line("SP2-0103: Nothing in SQL buffer to run.");
        } else {
            // RUN first lists the whole buffer, marking the last line with '*', and then executes
            // it.
            cmdList({});
            runBuffer();
        }
    } else if (is("SPOOL", 3) || is("PAUSE", 3) || is("TIMING", 4) || is("SERVEROUTPUT", 9)) {
        // Accepted without effect: spooling does not change what a task's
        // output means, and SPOOL in particular writes no file here.
    } else {
        unknownCommand(rawLine);
    }
}

void Session::cmdSet(const std::vector<std::string>& w)
{
    // Options are read left to right from one SET line. An option that takes a value consumes the
    // next word by advancing i, which the lambdas below capture by reference.
    Settings& s = m_settings;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::string& o = w[i];
        const bool hasValue = i + 1 < w.size();
        const std::string v = hasValue ? w[i + 1] : std::string();
        // When the value is missing or is not ON/OFF, i does not move. The bad word is then read
        // as the next option name.
        auto needOnOff = [&](bool& target, const char* name) {
            if (!hasValue || !onOff(v, target)) {
                m_out.line(std::string("SP2-0265: ") + name + " must be set ON or OFF");
                return;
            }
            ++i;
        };
        // A present but invalid value is consumed, and so is an out-of-range one. The target
        // changes only when lo <= n <= hi.
        auto needNumber = [&](int& target, const char* name, long lo, long hi) {
            long n;
            if (!hasValue || !toInt(v, n)) {
                m_out.line(std::string("SP2-0268: ") + name + " option not a valid number");
                if (hasValue)
                    ++i;
                return;
            }
            ++i;
            if (n < lo || n > hi) {
                m_out.line(std::string("SP2-0267: ") + name + " option " + v + " out of range (" + std::to_string(lo) +
                           " through " + std::to_string(hi) + ")");
                return;
            }
            target = static_cast<int>(n);
        };
        // An unknown option reports its name and abandons the rest of the line. Options earlier on
        // the line keep their new values.
        const SetOption* so = findSetOption(o);
        if (!so) {
            m_out.line("SP2-0158: unknown SET option \"" + printable(o) + "\"");
            return;
        }
        std::string lower = so->name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string_view name = so->name;
        switch (so->kind) {
        case SetOption::Kind::OnOff:
            // so->flag and so->number are pointers to members of Settings, so one table entry can
            // name the field it controls.
            needOnOff(s.*(so->flag), lower.c_str());
            continue;
        case SetOption::Kind::Number:
            needNumber(s.*(so->number), lower.c_str(), so->lo, so->hi);
            continue;
        case SetOption::Kind::NoEffect:
            // NoEffect options consume one value word if there is one. NoEffectRest options end
            // the SET line, ignoring whatever follows.
            if (hasValue)
                ++i;
            continue;
        case SetOption::Kind::NoEffectRest:
            return;
        case SetOption::Kind::Special:
            break;
        }
        if (name == "FEEDBACK") {
            bool b;
            long n;
            if (hasValue && onOff(v, b)) {
                // ON means 1 and OFF means 0. A number is stored as it is: "SET FEED 6" gives 6.
                s.feedback = b ? 1 : 0;
                ++i;
            } else if (hasValue && toInt(v, n)) {
                s.feedback = n;
                ++i;
            } else {
                m_out.line("SP2-0268: feedback option not a valid number");
            }
        } else if (name == "DEFINE" || name == "SCAN") {
            bool b;
            if (hasValue && onOff(v, b)) {
                s.defineOn = b;
                ++i;
            } else if (hasValue && v.size() == 1 && !std::isalnum(static_cast<unsigned char>(v[0])) && v[0] != ' ') {
                s.defineChar = v[0];
                s.defineOn = true;
                ++i;
            } else {
                m_out.line("SP2-0265: define must be set ON or OFF");
            }
        } else if (name == "ESCAPE") {
            bool b;
            if (hasValue && onOff(v, b)) {
                // ON picks backslash as the escape character. OFF stores 0, which substitute reads
                // as "no escape".
                s.escapeChar = b ? '\\' : 0;
                ++i;
            } else if (hasValue && v.size() == 1 && !std::isalnum(static_cast<unsigned char>(v[0])) && v[0] != ' ') {
                s.escapeChar = v[0];
                ++i;
            } else {
                m_out.line("SP2-0265: escape must be set ON or OFF");
            }
        } else if (name == "TERMOUT") {
            needOnOff(s.termOut, "termout");
            // TERMOUT takes effect at once, even in the middle of the running script.
            applyTermout();
        } else if (name == "NUMFORMAT") {
            if (hasValue) {
                s.numFormat = v;
                ++i;
            }
        } else if (name == "NULL") {
            // NULL with no value resets the null text to empty instead of reporting an error.
            if (hasValue) {
                s.nullText = v;
                ++i;
            } else {
                s.nullText.clear();
            }
        } else if (name == "COLSEP") {
            if (hasValue) {
                s.colSep = v;
                ++i;
            }
        } else if (name == "NEWPAGE") {
            // NONE is stored as 0, the same value as NEWPAGE 0.
            if (hasValue && toUpper(v) == "NONE") {
                s.newPage = 0;
                ++i;
            } else {
                needNumber(s.newPage, "newpage", 0, 999);
            }
        } else if (name == "RECSEPCHAR") {
            if (hasValue) {
                // An empty quoted value ('') gives a blank separator character.
                s.recSepChar = v.empty() ? ' ' : v[0];
                ++i;
            }
        } else if (name == "RECSEP") {
            const std::string u = toUpper(v);
            // OFF clears both flags. WR or EA, or any longer prefix, sets exactly one of them.
            if (hasValue && (matchesAbbrev(u, "WRAPPED", 2) || matchesAbbrev(u, "EACH", 2) || u == "OFF")) {
                s.recSepWrapped = matchesAbbrev(u, "WRAPPED", 2);
                s.recSepEach = matchesAbbrev(u, "EACH", 2);
                ++i;
            } else {
                m_out.line("SP2-0268: recsep option not a valid number");
                if (hasValue)
                    ++i;
            }
        } else if (name == "HEADSEP") {
            bool b;
            // ON or OFF consume the value but leave the heading separator as it is. Any other
            // value sets it to its first character.
            if (hasValue && !onOff(v, b) && !v.empty())
                s.headSep = v[0];
            if (hasValue)
                ++i;
        } else if (name == "UNDERLINE") {
            bool b;
            // ON selects '-' and OFF a blank. Any other value gives its first character.
            if (hasValue && onOff(v, b))
                s.underline = b ? '-' : ' ';
            else if (hasValue && !v.empty())
                s.underline = v[0];
            if (hasValue)
                ++i;
        } else if (name == "SERVEROUTPUT") {
            needOnOff(s.serverOutput, "serveroutput");
            // SIZE n and FORMAT x may follow; nothing here prints DBMS_OUTPUT.
            while (i + 1 < w.size() && (matchesAbbrev(w[i + 1], "SIZE", 3) || matchesAbbrev(w[i + 1], "FORMAT", 3)))
                i += 2;
        }
    }
}

void Session::cmdColumn(const std::vector<std::string>& w)
{
    if (w.empty())
        return;
    const std::string name = toUpper(w[0]);
    // operator[] creates the entry, so even "COLUMN x" with no options leaves a default format for
    // X. Names are stored in upper case.
    ColumnFormat& f = m_columns[name];
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string& o = w[i];
        auto opt = [&](const char* full, std::size_t minLen) { return matchesAbbrev(o, full, minLen); };
        const bool hasValue = i + 1 < w.size();
        const std::string v = hasValue ? w[i + 1] : std::string();
        if (opt("FORMAT", 3)) {
            // FORMAT with no value ends processing of the line without a message.
            if (!hasValue)
                break;
            ++i;
            // "A" followed only by digits is a text width from 1 to 32767: "A20" gives 20, while
            // "A0" is refused. A lone "A" or anything else must parse as a number model.
            if ((v[0] == 'A' || v[0] == 'a') && v.size() > 1 &&
                v.find_first_not_of("0123456789", 1) == std::string::npos) {
                long n;
                if (toInt(v.substr(1), n) && n >= 1 && n <= 32767)
                    f.textWidth = static_cast<int>(n);
                else
                    m_out.line("SP2-0246: Illegal FORMAT string \"" + printable(v) + "\"");
            } else if (parseNumberModel(v).ok) {
                f.numberModel = v;
            } else {
                m_out.line("SP2-0246: Illegal FORMAT string \"" + printable(v) + "\"");
            }
        } else if (opt("HEADING", 3)) {
            if (hasValue) {
                f.heading = v;
                ++i;
            }
        } else if (opt("NULL", 3)) {
            if (hasValue) {
                f.nullText = v;
                ++i;
            }
        } else if (opt("CLEAR", 3)) {
            // Returns at once, because `f` refers to the entry that was just erased.
            m_columns.erase(name);
            return;
        } else if (opt("NOPRINT", 5)) {
            f.noPrint = true;
        } else if (opt("PRINT", 3)) {
            f.noPrint = false;
        } else if (opt("WRAPPED", 3)) {
            f.wrap = WrapMode::Wrapped;
        } else if (opt("WORD_WRAPPED", 3)) {
            f.wrap = WrapMode::WordWrapped;
        } else if (opt("TRUNCATED", 3)) {
            f.wrap = WrapMode::Truncated;
        } else if (opt("NEW_VALUE", 5)) {
            if (hasValue) {
                f.newValue = toUpper(v);
                ++i;
            }
        } else if (opt("JUSTIFY", 3) || opt("OLD_VALUE", 5) || opt("LIKE", 3) || opt("ALIAS", 3)) {
            if (hasValue)
                ++i; // accepted without effect
        } else if (opt("ON", 2) || opt("OFF", 3) || opt("FOLD_AFTER", 6) || opt("FOLD_BEFORE", 6) ||
                   opt("NEWLINE", 3)) {
            // accepted without effect
        } else {
            // An unknown option stops the line. Options before it stay applied to the column.
            m_out.line("SP2-0158: unknown COLUMN option \"" + printable(o) + "\"");
            return;
        }
    }
}

void Session::cmdDefine(const std::string& args)
{
    std::string t = trimBlanks(args);
    if (t.empty()) {
        // Lists every variable in the map's key order. Names are padded to 15 columns, and longer
        // names are printed whole instead of through the fixed-size buffer.
        for (const auto& [k, v] : m_defines.all()) {
            char name[64];
            std::snprintf(name, sizeof name, "%-15s", k.c_str());
            m_out.line(std::string("DEFINE ") + (k.size() > 15 ? k : std::string(name)) + " = \"" + v + "\" (CHAR)");
        }
        return;
    }
    std::size_t eq = t.find('=');
    // With no '=', the text is one name whose value is shown. An unknown name gives SP2-0135.
    if (eq == std::string::npos) {
        std::string name = trimBlanks(t);
        if (auto v = m_defines.get(name)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%-15s", toUpper(name).c_str());
            m_out.line(std::string("DEFINE ") + buf + " = \"" + *v + "\" (CHAR)");
        } else {
            m_out.line("SP2-0135: symbol " + printable(name) + " is UNDEFINED");
        }
        return;
    }
    std::string name = trimBlanks(t.substr(0, eq));
    std::string value = trimBlanks(t.substr(eq + 1));
    // Only matching outer quotes are removed: DEFINE x = 'a b' stores "a b". A value without
    // quotes is kept whole, blanks included.
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = unquoteArgument(value);
    if (name.empty())
        return;
    m_defines.set(name, value);
}

void Session::cmdAccept(const std::vector<std::string>& w)
{
    if (w.empty())
        return;
    std::string prompt, def;
    bool hasDefault = false;
    // Words after the variable name other than PROMPT and DEFAULT, together with their values, are
    // skipped.
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (matchesAbbrev(w[i], "PROMPT", 3) && i + 1 < w.size())
            prompt = w[++i];
        else if (matchesAbbrev(w[i], "DEFAULT", 3) && i + 1 < w.size()) {
            def = w[++i];
            hasDefault = true;
        }
    }
    m_out.write(prompt);
    std::optional<std::string> v = readTerminal();
    if (!v)
        m_out.write("\n");
    std::string value = v.value_or("");
    // An empty answer, or no terminal at all, gives the DEFAULT value when one was given.
    if (value.empty() && hasDefault)
        value = def;
    m_defines.set(w[0], value);
}

void Session::cmdExit(const std::vector<std::string>& w)
{
    int code = 0;
    bool rollback = false;
    for (const std::string& x : w) {
        long n;
        // Words are read left to right, and the last one that sets a code wins. Numbers keep their
        // low 8 bits, so EXIT 300 gives 44. Unrecognised words are ignored.
        if (matchesAbbrev(x, "SUCCESS", 1))
            code = 0;
        else if (matchesAbbrev(x, "FAILURE", 1))
            code = 1;
        else if (matchesAbbrev(x, "WARNING", 1))
            code = 2;
        else if (toInt(x, n))
            code = static_cast<int>(n & 0xff);
        else if (toUpper(x) == "SQL.SQLCODE")
            code = m_lastSqlCode & 0xff;
        else if (matchesAbbrev(x, "ROLLBACK", 4))
            rollback = true;
    }
    if (m_engine) {
        if (rollback) {
            // execute needs a RowSink. This one throws away whatever ROLLBACK might report.
            struct Null : RowSink {
                void columns(const std::vector<ColumnInfo>&) override {}
                void row(const FieldValue*, std::size_t) override {}
            } sink;
            m_engine->execute("ROLLBACK", sink);
        } else {
            // Without ROLLBACK, leaving the session commits. When not connected, neither step
            // happens.
            m_engine->commit();
        }
    }
    m_exitCode = code;
    m_exited = true;
}

void Session::cmdWhenever(const std::vector<std::string>& w)
{
    // Only SQLERROR with an action word changes anything. A bare "WHENEVER SQLERROR" leaves the
    // setting as it was.
    if (w.size() < 2 || !matchesAbbrev(w[0], "SQLERROR", 4))
        return; // OSERROR has nothing to watch here
    if (matchesAbbrev(w[1], "EXIT", 4)) {
        int code = 0;
        long n;
        if (w.size() > 2) {
            if (matchesAbbrev(w[2], "FAILURE", 1))
                code = 1;
            else if (matchesAbbrev(w[2], "WARNING", 1))
                code = 2;
            else if (toInt(w[2], n))
                code = static_cast<int>(n & 0xff);
            else if (toUpper(w[2]) == "SQL.SQLCODE")
                code = kExitSqlCode;
            else if (matchesAbbrev(w[2], "SUCCESS", 1))
                code = 0;
        }
        m_sqlErrorExit = code;
    } else {
        // Any action other than EXIT, such as CONTINUE, turns the exit-on-error setting off.
        m_sqlErrorExit.reset();
    }
}

void Session::cmdDescribe(const std::string& args)
{
    const std::string object = trimBlanks(args);
    if (object.empty()) {
        m_out.line("Usage: DESCRIBE [schema.]object[@db_link]");
        return;
    }
    if (!m_engine) {
        m_out.line("SP2-0640: Not connected");
        return;
    }
    // The owner and the quoting are split out here so the engine can look the name up in the right
    // case.
    const ObjectName n = parseObjectName(object);
    std::optional<std::vector<DescribedColumn>> cols = m_engine->describe(n.owner, n.name, n.quoted);
    if (!cols) {
        m_out.write("ERROR:\nORA-04043: object " + printable(object) + " does not exist\n\n");
        return;
    }
    printLines(describeLines(*cols));
}

void Session::cmdList(const std::vector<std::string>& w)
{
    if (m_buffer.empty()) {
        m_out.line("SP2-0223: No lines in SQL buffer.");
        return;
    }
    const long last = static_cast<long>(m_buffer.size());
    // "*", or any prefix of LAST down to "L", names the final buffer line. Anything else must be
    // an unsigned number.
    auto lineNumber = [&](const std::string& x, long& out) {
        const std::string u = toUpper(x);
        if (u == "*" || matchesAbbrev(u, "LAST", 1)) {
            out = last; // the current line is the last one entered
            return true;
        }
        return toInt(x, out);
    };
    long from = 1, to = last;
    if (!w.empty()) {
        if (!lineNumber(w[0], from)) {
            m_out.line("SP2-0226: Invalid line number");
            return;
        }
        // One argument lists just that line. A second one sets the end of the range.
        to = from;
        if (w.size() > 1 && !lineNumber(w[1], to)) {
            m_out.line("SP2-0226: Invalid line number");
            return;
        }
    }
    // "LIST 9" with 3 lines gives "Invalid line number". "LIST 3 1" or "LIST 0" gives "Invalid
    // range".
    if (from < 1 || to > last || from > to) {
        m_out.line(from > last ? "SP2-0226: Invalid line number" : "SP2-0225: Invalid range");
        return;
    }
    for (long i = from; i <= to; ++i) {
        char num[32];
        std::snprintf(num, sizeof num, "%3ld%c ", i, i == to ? '*' : ' ');
        m_out.line(num + printable(m_buffer[static_cast<std::size_t>(i - 1)].text));
    }
}

void Session::printLines(const std::vector<std::string>& lines)
{
    for (const std::string& l : lines)
        m_out.line(printable(l));
}

void Session::cmdClear(const std::vector<std::string>& words)
{
    for (const std::string& x : words) {
        // COL, COMP, BRE, BUF and SQL are the shortest forms. BUFFER and SQL both empty the
        // statement buffer, differing only in the message.
        if (matchesAbbrev(x, "COLUMNS", 3)) {
            m_columns.clear();
            m_out.line("columns cleared");
        } else if (matchesAbbrev(x, "BREAKS", 3)) {
            m_report.breaks.clear();
            m_out.line("breaks cleared");
        } else if (matchesAbbrev(x, "COMPUTES", 3)) {
            m_report.computes.clear();
            m_out.line("computes cleared");
        } else if (matchesAbbrev(x, "BUFFER", 3)) {
            m_buffer.clear();
            m_out.line("buffer cleared");
        } else if (matchesAbbrev(x, "SQL", 3)) {
            m_buffer.clear();
            m_out.line("sql cleared");
        } else if (matchesAbbrev(x, "TIMING", 5)) {
            m_out.line("timing for: (no timers)");
        } else if (!matchesAbbrev(x, "SCREEN", 3)) {
            m_out.line("SP2-0158: unknown CLEAR option \"" + printable(x) + "\"");
            return;
        }
    }
}

void Session::cmdShow(const std::vector<std::string>& words)
{
    const Settings& s = m_settings;
    for (const std::string& x : words) {
        auto opt = [&](const char* full, std::size_t minLen) { return matchesAbbrev(x, full, minLen); };
        if (opt("USER", 3)) {
            m_out.line("USER is \"" + (m_engine ? m_engine->userName() : std::string()) + "\"");
        } else if (opt("BREAKS", 3)) {
            printLines(listBreaks(m_report.breaks));
        } else if (opt("COMPUTES", 4)) {
            printLines(listComputes(m_report.computes));
        } else if (opt("TTITLE", 3)) {
            printLines(listTitle("ttitle", m_report.ttitle));
        } else if (opt("BTITLE", 3)) {
            printLines(listTitle("btitle", m_report.btitle));
        } else if (opt("REPHEADER", 4)) {
            printLines(listTitle("repheader", m_report.repheader));
        } else if (opt("REPFOOTER", 4)) {
            printLines(listTitle("repfooter", m_report.repfooter));
        } else if (opt("RECSEPCHAR", 7)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(s.recSepChar));
            m_out.line(std::string("recsepchar \"") + s.recSepChar + "\" (hex " + hex + ")");
        } else if (opt("RECSEP", 4)) {
            m_out.line(std::string("recsep ") + (s.recSepEach ? "EACH" : s.recSepWrapped ? "WRAP" : "OFF"));
        } else if (opt("LINESIZE", 3)) {
            m_out.line("linesize " + std::to_string(s.lineSize));
        } else if (opt("PAGESIZE", 5)) {
            m_out.line("pagesize " + std::to_string(s.pageSize));
        } else if (opt("HEADSEP", 5)) {
            m_out.line(std::string("headsep \"") + s.headSep + "\"");
        } else if (opt("UNDERLINE", 3)) {
            m_out.line(std::string("underline \"") + s.underline + "\"");
        } else {
            m_out.line("SP2-0158: unknown SHOW option \"" + printable(x) + "\"");
            return;
        }
    }
}

void Session::cmdStart(const std::string& rest, const std::string& baseDir)
{
    std::vector<std::string> args = splitStartArguments(stripTerminator(rest));
    if (args.empty()) {
        m_out.line("SP2-1506: START, @ or @@ command has no arguments");
        return;
    }
    // m_depth counts the run calls active right now. Once it reaches 20, another script is refused
    // before any file is opened.
    if (m_depth >= 20) {
        m_out.line("SP2-0309: SQL*Plus command procedures may only be nested to a depth of 20.");
        return;
    }
    std::string path = nativePath(args[0]);
    // Absolute paths are used as they are. A relative one is joined to baseDir only for @@, since
    // "." means "as given".
    if (path.front() != '/' && baseDir != ".")
        path = baseDir + "/" + path;
    std::string refusal;
    std::FILE* f = openScriptFile(path, refusal);
    // Only a file that could not be opened at all, and whose last path part has no '.', is tried
    // again with ".sql": "@setup" opens setup.sql. A refused file, such as a FIFO, is not retried.
    if (!f && refusal.empty() &&
        path.find('.', path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/')) == std::string::npos) {
        path += ".sql";
        f = openScriptFile(path, refusal);
    }
    if (!f) {
        m_out.line(scriptOpenError(printable(args[0]), refusal));
        return;
    }
    // The remaining words become &1, &2 and so on, in the shared defines, for the script and
    // anything it runs.
    args.erase(args.begin());
    setArguments(args);
    // The source owns the stream and closes it when this call returns.
    FileLineSource src(f, true);
    // The script's own directory is the base for @@ inside it. A bare name gives ".", and "/x.sql"
    // gives "" which becomes "/".
    std::string dir = path.find('/') == std::string::npos ? std::string(".") : path.substr(0, path.find_last_of('/'));
    run(src, dir.empty() ? std::string("/") : dir);
}

} // namespace pellix::sqlplus
