// Result text from any client: the table reader and its exports take any
// bytes without crashing, every row has one cell per column, and every row
// is found again under its own first line.
#include "FuzzSupport.h"

#include "results/ResultTables.h"
#include "results/TableExport.h"

#include <string_view>

using namespace pellix::results;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<ResultTable> tables = ResultTablesOf(text);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const ResultTable& table = tables[t];
        FUZZ_CHECK(table.numeric.size() == table.columns.size());
        FUZZ_CHECK(table.spans.size() == table.columns.size());
        FUZZ_CHECK(table.rowLines.size() == table.rows.size());
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            FUZZ_CHECK(table.rows[r].size() == table.columns.size());
            const std::optional<CellRef> cell = CellAt(tables, table.rowLines[r], table.spans[0].start);
            FUZZ_CHECK(cell && cell->table == t && cell->row == r && cell->column == 0);
        }
        for (const auto& summary : table.summaries)
            FUZZ_CHECK(summary.size() == table.columns.size());
    }
    (void)TablesAsCsv(tables);
    (void)TablesAsJson(tables);
    (void)TablesAsTabText(tables);
    return 0;
}
