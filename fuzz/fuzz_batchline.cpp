// pellix-cmd's line reader, two ways. Raw lines: any bytes parse to one of
// the known kinds without a crash. Run scripts: values of any bytes (alias,
// user, password, SQL path, arguments) composed into __PELX.bat by Pellix
// come back out of the reader as the same nine commands with the same
// redirections and the values intact: no value can add a command, a
// redirection or a line.
#include "FuzzSupport.h"

#include "run/RunScript.h"
#include "tools/cmd/Batch.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string_view>
#include <vector>

using namespace pellix;
using namespace pellix::cmd;

namespace {

using Kind = BatchLine::Kind;

// What a value becomes on a batch line: a line break cannot be carried.
std::string onOneLine(std::string v)
{
    for (char& c : v)
        if (c == '\r' || c == '\n')
            c = ' ';
    return v;
}

std::string trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return std::string(s);
}

std::string withoutQuotes(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != '"')
            out += c;
    return out;
}

bool redirectsTo(const BatchLine& l, const char* target, bool append)
{
    return l.redirections.size() == 1 && l.redirections[0].target == target && l.redirections[0].append == append;
}

void rawLines(std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        const BatchLine l = ParseBatchLine(line);
        if (l.kind == Kind::Program)
            FUZZ_CHECK(!l.args.empty() && !l.args.front().empty());
        for (const Redirection& r : l.redirections)
            FUZZ_CHECK(!r.target.empty());
        for (const std::string& a : SplitProgramArguments(line))
            FUZZ_CHECK(!a.empty());
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
}

void runScript(FuzzedDataProvider& in)
{
    RunScriptValues v;
    v.databaseAlias = in.ConsumeRandomLengthString(120);
    v.userName = in.ConsumeRandomLengthString(60);
    v.password = in.ConsumeRandomLengthString(60);
    v.sqlFile = in.ConsumeRandomLengthString(120);
    v.argument1 = in.ConsumeRandomLengthString(200);
    v.argument2 = in.ConsumeRandomLengthString(200);
    v.sqlPlusProgram = "sqlplus";

    const std::string script = ComposeRunScript(v);
    std::vector<std::string_view> lines;
    std::string_view rest = script;
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        FUZZ_CHECK(lf != std::string_view::npos); // every line ends in CR LF
        lines.push_back(rest.substr(0, lf));
        rest.remove_prefix(lf + 1);
    }
    // A login holding "&" is wrapped in "set define off" / "set define on".
    const bool defineOff = LoginNeedsDefineOff(v);
    const std::size_t k = defineOff ? 2 : 0;
    FUZZ_CHECK(lines.size() == 9 + k);

    const std::string alias = onOneLine(v.databaseAlias);
    const std::string user = onOneLine(v.userName);
    const std::string password = onOneLine(v.password);

    BatchLine l = ParseBatchLine(lines[0]);
    FUZZ_CHECK(l.kind == Kind::EchoState && l.hidden && !l.echoOn);

    l = ParseBatchLine(lines[1]);
    FUZZ_CHECK(l.kind == Kind::Echo && redirectsTo(l, "_pflag.txt", false));
    FUZZ_CHECK(l.text == " Waiting the response of the database " + alias + " ... ");

    if (defineOff) {
        l = ParseBatchLine(lines[2]);
        FUZZ_CHECK(l.kind == Kind::Echo && redirectsTo(l, "__PELX.sql", false) && l.text == "set define off ");
        l = ParseBatchLine(lines[4]);
        FUZZ_CHECK(l.kind == Kind::Echo && redirectsTo(l, "__PELX.sql", true) && l.text == "set define on ");
    }
    l = ParseBatchLine(lines[2 + k / 2]);
    FUZZ_CHECK(l.kind == Kind::Echo && redirectsTo(l, "__PELX.sql", defineOff));
    const std::string login = (!user.empty() && user[0] == '/') ? "/@" + alias : user + "/" + password + "@" + alias;
    FUZZ_CHECK(l.text == "connect " + login + "; ");

    l = ParseBatchLine(lines[3 + k]);
    FUZZ_CHECK(l.kind == Kind::Echo && redirectsTo(l, "__PELX.sql", true));

    l = ParseBatchLine(lines[4 + k]);
    const std::string path = withoutQuotes(trimBlanks(onOneLine(v.sqlFile)));
    if (path.empty()) {
        FUZZ_CHECK(l.kind == Kind::SyntaxError);
    } else {
        FUZZ_CHECK(l.kind == Kind::Type && redirectsTo(l, "__PELX.sql", true));
        FUZZ_CHECK(l.text == path);
    }

    l = ParseBatchLine(lines[5 + k]);
    FUZZ_CHECK(l.kind == Kind::Echo && redirectsTo(l, "__PELX.sql", true) && l.text == "QUIT; ");

    l = ParseBatchLine(lines[6 + k]);
    FUZZ_CHECK(l.kind == Kind::Program && redirectsTo(l, "__PELX.txt", false));
    std::vector<std::string> expected =
        SplitProgramArguments("sqlplus -S /nolog @__PELX.sql " + onOneLine(v.argument1) + " " + onOneLine(v.argument2));
    FUZZ_CHECK(l.args == expected);

    l = ParseBatchLine(lines[7 + k]);
    FUZZ_CHECK(l.kind == Kind::Del && l.text == "_pflag.txt" && l.redirections.empty());
    l = ParseBatchLine(lines[8 + k]);
    FUZZ_CHECK(l.kind == Kind::Exit && l.redirections.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        rawLines(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } else {
        FuzzedDataProvider in(data + 1, size - 1);
        runScript(in);
    }
    return 0;
}
