/*
 * Follows one numeric cell through stored results. TrendKeyOf names a cell by its column heading
 * and its row's first-column value, TrendValue finds that cell again in another result's tables,
 * and TrendSeries reparses each run's text, collects the values it finds and orders them by start
 * time. Every value goes through PlainNumber and then strtod, so only cells printed as numbers
 * count.
 */
#include "results/Trend.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace pellix::results {
namespace {

std::optional<double> numberOf(const std::string& cell)
{
    std::optional<std::string> plain = PlainNumber(cell);
    if (!plain)
        return std::nullopt;
    // The value counts only when strtod consumes the whole plain string: "1,234.50" becomes
    // "1234.50" and then 1234.5.
    char* end = nullptr;
    double value = std::strtod(plain->c_str(), &end);
    if (end != plain->c_str() + plain->size())
        return std::nullopt;
    return value;
}

// With a key, the row whose first cell is the key; without one, the only
// row the value can be in.
const std::vector<std::string>* rowFor(const ResultTable& table, const std::string& rowKey)
{
    if (table.rows.empty())
        return nullptr;
    if (rowKey.empty())
        return &table.rows.front();
    auto it = std::find_if(table.rows.begin(), table.rows.end(),
                           [&rowKey](const std::vector<std::string>& row) { return !row.empty() && row[0] == rowKey; });
    return it == table.rows.end() ? nullptr : &*it;
}

} // namespace

std::optional<TrendKey> TrendKeyOf(const std::vector<ResultTable>& tables, const CellRef& cell)
{
    if (cell.table >= tables.size())
        return std::nullopt;
    const ResultTable& table = tables[cell.table];
    if (cell.row >= table.rows.size() || cell.column >= table.columns.size())
        return std::nullopt;
    if (!table.numeric[cell.column] || !numberOf(table.rows[cell.row][cell.column]))
        return std::nullopt;
    TrendKey key;
    key.column = table.columns[cell.column];
    // A first-column cell or a one-row table gets no row key, so rowFor later takes the first row;
    // otherwise the row is named by its first cell, such as "USERS".
    if (cell.column > 0 && table.rows.size() > 1)
        key.rowKey = table.rows[cell.row][0];
    return key;
}

std::optional<double> TrendValue(const std::vector<ResultTable>& tables, const TrendKey& key)
{
    for (const ResultTable& table : tables) {
        auto column = std::find(table.columns.begin(), table.columns.end(), key.column);
        if (column == table.columns.end())
            continue;
        // Only the first table with the heading is tried: if it lacks the row, the result yields
        // no value even when a later table holds one.
        const std::vector<std::string>* row = rowFor(table, key.rowKey);
        if (!row)
            return std::nullopt;
        return numberOf((*row)[static_cast<std::size_t>(column - table.columns.begin())]);
    }
    return std::nullopt;
}

std::vector<TrendPoint> TrendSeries(const std::vector<TrendRun>& runs, const TrendKey& key)
{
    std::vector<TrendPoint> points;
    for (const TrendRun& run : runs) {
        if (std::optional<double> value = TrendValue(ResultTablesOf(run.result), key))
            points.push_back({run.id, run.startedAt, *value});
    }
    // The stable sort keeps runs with equal start times in the order they were given.
    std::stable_sort(points.begin(), points.end(),
                     [](const TrendPoint& a, const TrendPoint& b) { return a.startedAt < b.startedAt; });
    return points;
}

} // namespace pellix::results
