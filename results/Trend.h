// A number of a result has a history: the same cell (same column, the row
// with the same first-column value) in every earlier run of the same task
// on the same database. This picks those values out of the stored results.
#pragma once

#include "results/ResultTables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix::results {

// Which value to follow: the column by its heading, the row by the value
// of its first column (empty when the table's first column is the value
// itself or the table has one row: then the first row is taken).
struct TrendKey {
    std::string column;
    std::string rowKey;
};

// The key of a numeric cell; nullopt for a text cell or a cell outside the
// tables.
std::optional<TrendKey> TrendKeyOf(const std::vector<ResultTable>& tables, const CellRef& cell);

// The value a result holds for the key, as a number: the first table with
// that column heading, the first row whose first cell is the row key.
std::optional<double> TrendValue(const std::vector<ResultTable>& tables, const TrendKey& key);

struct TrendRun {
    std::int64_t id = 0;
    std::int64_t startedAt = 0; // seconds since the epoch
    std::string result;
};

struct TrendPoint {
    std::int64_t id = 0;
    std::int64_t startedAt = 0;
    double value = 0;
};

// The points of the runs that hold the value, oldest first; runs without
// it (failed, another layout) are skipped.
std::vector<TrendPoint> TrendSeries(const std::vector<TrendRun>& runs, const TrendKey& key);

} // namespace pellix::results
