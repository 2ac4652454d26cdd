// SQL*Plus's report commands, engine independent: BREAK, COMPUTE and the
// page titles (TTITLE, BTITLE, REPHEADER, REPFOOTER). This file parses and
// lists their definitions and lays a title out; the query printer applies
// them while rows stream, keeping only one row's break values and one
// accumulator per computed column, so memory stays flat in rows.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellix::sqlplus {

// BREAK ON element [SKIP n | SKIP PAGE] [NODUPLICATES | DUPLICATES]
struct BreakSpec {
    std::string element; // upper-case column name, or REPORT / ROW
    std::string written; // as the user wrote it, for the listing
    int skip = 0;
    bool skipPage = false;
    bool noDuplicates = true;
};

// The functions in the order SQL*Plus always prints them, whatever the
// order in the COMPUTE command.
enum class ComputeFn { Avg, Count, Minimum, Maximum, Number, Sum, Std, Variance };
constexpr std::size_t kComputeFnCount = 8;

struct ComputeSpec {
    std::string on;              // upper-case column name or REPORT
    std::vector<std::string> of; // upper-case column names
    std::array<bool, kComputeFnCount> functions{};
    std::array<std::string, kComputeFnCount> labels; // the label of each chosen function
};

// One piece of a title: text, a variable, or a placement (CENTER, SKIP ...).
struct TitleItem {
    enum class Kind { Text, Variable, Left, Center, Right, Skip, Col, Tab, Format };
    Kind kind = Kind::Text;
    std::string text; // Text: the text; Variable: the name as written; Format: the model
    int n = 0;        // Skip, Col, Tab
};

struct Title {
    bool defined = false;
    bool on = false;
    bool oldForm = false; // a single quoted text: UFI's layout (date, page, centred text)
    std::string source;   // the definition as written, for the listing
    std::vector<TitleItem> items;
};

struct ReportDefinitions {
    std::vector<BreakSpec> breaks;
    std::vector<ComputeSpec> computes;
    Title ttitle, btitle, repheader, repfooter;
    bool hasBreak(const std::string& element) const;
};

// Parses BREAK's words (after the command word). Returns an SP2 message on
// error, leaving `out` unchanged.
std::optional<std::string> parseBreak(const std::vector<std::string>& words, std::vector<BreakSpec>& out);
// Parses COMPUTE's words and merges them into `computes` (a later COMPUTE
// on the same ON element replaces the earlier one).
std::optional<std::string> parseCompute(const std::vector<std::string>& words, std::vector<ComputeSpec>& computes);
// Parses a title command's text (after the command word).
void parseTitle(const std::string& text, Title& title);

// The listings BREAK, COMPUTE and TTITLE print without arguments (and SHOW).
std::vector<std::string> listBreaks(const std::vector<BreakSpec>& breaks);
std::vector<std::string> listComputes(const std::vector<ComputeSpec>& computes);
std::vector<std::string> listTitle(const char* name, const Title& title);

const char* computeFunctionName(ComputeFn fn); // "sum", "avg" ...

// What a title needs to know when a page is laid out.
struct TitleContext {
    int lineSize = 80;
    int numWidth = 10;
    long page = 1;
    char headSep = '|';
    std::string date;                                                       // _DATE, for the old form
    std::function<std::optional<std::string>(const std::string&)> variable; // SQL.PNO is handled here
};

enum class TitlePlace { Top, Bottom, Header, Footer };

// The lines of `title` for one page (without trailing blanks).
std::vector<std::string> renderTitle(const Title& title, TitlePlace place, const TitleContext& context);

} // namespace pellix::sqlplus
