#include "data/fit/fit_map.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace talveron {

namespace {

bool isNumber(double value)
{
    return std::isfinite(value);
}

// The sorted finite radii of the table, each once.
std::vector<double> gridRadii(const ResultTableData &table, std::size_t radiusColumn)
{
    std::vector<double> radii;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row)
        if (const double radius = table.value(row, radiusColumn); isNumber(radius))
            radii.push_back(radius);
    std::sort(radii.begin(), radii.end());
    radii.erase(std::unique(radii.begin(), radii.end()), radii.end());
    return radii;
}

// What is left of [from, to] once `covered` (intervals, any order) is taken away.
std::vector<std::pair<double, double>> uncovered(
    double from, double to, std::vector<std::pair<double, double>> covered)
{
    std::sort(covered.begin(), covered.end());
    std::vector<std::pair<double, double>> left;
    double at = from;
    for (const auto &[low, high] : covered) {
        if (high <= at)
            continue;
        if (low >= to)
            break;
        if (low > at)
            left.emplace_back(at, low);
        at = std::max(at, high);
        if (at >= to)
            break;
    }
    if (at < to)
        left.emplace_back(at, to);
    return left;
}

// One column's cells of a group, as (top, bottom) sorted by top.
using ColumnCells = std::vector<std::pair<double, double>>;

// The cells of `column` that overlap [top, bottom]: those starting above `bottom`, taken back
// from there while they reach below `top` (a column's depth intervals follow each other).
std::vector<std::pair<double, double>> overlapping(
    const ColumnCells &column, double top, double bottom)
{
    std::vector<std::pair<double, double>> found;
    auto end = std::lower_bound(column.begin(), column.end(), std::make_pair(bottom, -HUGE_VAL));
    while (end != column.begin()) {
        --end;
        if (end->second <= top)
            break;
        found.push_back(*end);
    }
    return found;
}

// The edges of a group's cells that no other of its cells shares: above and below a cell its
// radius's cells that touch it, beside it the neighbouring radii's cells that overlap it.
std::vector<FitMapSegment> outlineOf(const std::vector<FitMapCell> &cells,
    const std::vector<std::size_t> &members, std::size_t columnCount)
{
    std::vector<ColumnCells> columns(columnCount);
    for (const std::size_t index : members)
        columns[cells[index].column].emplace_back(cells[index].top, cells[index].bottom);
    for (ColumnCells &column : columns)
        std::sort(column.begin(), column.end());
    const ColumnCells none;
    std::vector<FitMapSegment> segments;
    for (const std::size_t index : members) {
        const FitMapCell &cell = cells[index];
        const double left = static_cast<double>(cell.column) - 0.5;
        const double right = left + 1.0;
        const ColumnCells &own = columns[cell.column];
        const auto below
            = std::lower_bound(own.begin(), own.end(), std::make_pair(cell.bottom, -HUGE_VAL));
        const bool coveredBelow = below != own.end() && below->first == cell.bottom;
        bool coveredAbove = false;
        for (auto above
             = std::lower_bound(own.begin(), own.end(), std::make_pair(cell.top, -HUGE_VAL));
             above != own.begin() && !coveredAbove;) {
            --above;
            if (above->second < cell.top)
                break;
            coveredAbove = above->second == cell.top;
        }
        const ColumnCells &leftColumn = cell.column > 0 ? columns[cell.column - 1] : none;
        const ColumnCells &rightColumn
            = cell.column + 1 < columnCount ? columns[cell.column + 1] : none;
        if (!coveredAbove)
            segments.push_back({ left, cell.top, right, cell.top });
        if (!coveredBelow)
            segments.push_back({ left, cell.bottom, right, cell.bottom });
        for (const auto &[from, to] :
            uncovered(cell.top, cell.bottom, overlapping(leftColumn, cell.top, cell.bottom)))
            segments.push_back({ left, from, left, to });
        for (const auto &[from, to] :
            uncovered(cell.top, cell.bottom, overlapping(rightColumn, cell.top, cell.bottom)))
            segments.push_back({ right, from, right, to });
    }
    return segments;
}

bool anyNumber(const ResultTableData &table, std::size_t column)
{
    for (std::size_t row = 0; row < table.data.rowCount(); ++row)
        if (isNumber(table.value(row, column)))
            return true;
    return false;
}

// The column the map colours by (|Δ|/σ where there is a σ, else the % difference), with its
// marks; absent when there is nothing to colour by.
std::optional<std::size_t> chooseMeasure(
    const ResultTableData &table, const JointFitTolerance &tolerance, FitMapData &map)
{
    const std::optional<std::size_t> sigma = table.column(ColumnRole::SigmaDistance);
    const std::optional<std::size_t> percent = table.column(ColumnRole::Percent);
    if (sigma) {
        map.measure = FitMapData::Measure::Sigma;
        map.marks = { 1.0, 2.0 };
        return sigma;
    }
    // Without a measured value the percent column holds no number at all.
    if (percent && anyNumber(table, *percent)) {
        map.measure = FitMapData::Measure::Percent;
        if (tolerance.maxPercent)
            map.marks = { *tolerance.maxPercent };
        return percent;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> FitMapData::cellAt(double x, double y) const
{
    for (std::size_t i = cells.size(); i-- > 0;) {
        const FitMapCell &cell = cells[i];
        const double left = static_cast<double>(cell.column) - 0.5;
        if (x >= left && x <= left + 1.0 && y >= cell.top && y <= cell.bottom)
            return i;
    }
    return std::nullopt;
}

FitMapData fitMap(const ResultTableData &table, const JointFitTolerance &tolerance)
{
    FitMapData map;
    map.maxSigma = tolerance.maxSigma;
    const std::optional<std::size_t> radius = table.column(ColumnRole::Radius);
    const std::optional<std::size_t> start = table.column(ColumnRole::DepthStart);
    const std::optional<std::size_t> stop = table.column(ColumnRole::DepthStop);
    const std::optional<std::size_t> second = table.column(ColumnRole::SecondSigmaDistance);
    if (!radius || !start || !stop)
        return map;
    const std::optional<std::size_t> measured = chooseMeasure(table, tolerance, map);
    if (!measured)
        return map;
    const std::size_t valueColumn = *measured;
    map.hasSecond = second.has_value();
    map.radii = gridRadii(table, *radius);
    if (table.meteoroidMass)
        for (const double r : map.radii)
            map.masses.push_back(table.meteoroidMass->kilograms(r));

    const std::size_t rows = table.data.rowCount();
    std::vector<std::optional<std::size_t>> groupOf(rows);
    for (std::size_t g = 0; g < table.solutionGroups.size(); ++g)
        for (const std::size_t row : table.solutionGroups[g].rows)
            if (row < rows)
                groupOf[row] = g;
    std::vector<std::vector<std::size_t>> members(table.solutionGroups.size());
    map.cells.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const double r = table.value(row, *radius);
        const double top = table.value(row, *start);
        const double bottom = table.value(row, *stop);
        if (!isNumber(r) || !isNumber(top) || !isNumber(bottom))
            continue;
        FitMapCell cell;
        cell.row = row;
        cell.column = static_cast<std::size_t>(
            std::lower_bound(map.radii.begin(), map.radii.end(), r) - map.radii.begin());
        cell.top = std::min(top, bottom);
        cell.bottom = std::max(top, bottom);
        // The distance as the table shows it, so that colour and table agree.
        cell.value = table.shown(row, valueColumn);
        cell.fitsSecond = second && table.shownWithin(row, *second, tolerance.maxSigma);
        cell.group = groupOf[row];
        if (cell.group)
            members[*cell.group].push_back(map.cells.size());
        map.depth.include(cell.top);
        map.depth.include(cell.bottom);
        map.cells.push_back(cell);
    }
    map.outlines.reserve(members.size());
    for (const std::vector<std::size_t> &group : members)
        map.outlines.push_back(outlineOf(map.cells, group, map.radii.size()));
    return map;
}

std::string fitMapRowText(const ResultTableData &table, std::size_t row)
{
    static constexpr ColumnRole kShown[] = { ColumnRole::Radius, ColumnRole::DepthStart,
        ColumnRole::DepthStop, ColumnRole::Calculated, ColumnRole::Percent,
        ColumnRole::SigmaDistance, ColumnRole::SecondCalculated, ColumnRole::SecondSigmaDistance,
        ColumnRole::Age, ColumnRole::AgeSigma };
    std::string text;
    if (row >= table.data.rowCount())
        return text;
    for (std::size_t column = 0; column < table.roles.size(); ++column) {
        if (std::find(std::begin(kShown), std::end(kShown), table.roles[column])
            == std::end(kShown))
            continue;
        if (!text.empty())
            text += '\n';
        text += table.header(column) + ": " + table.text(row, column);
    }
    return text;
}

} // namespace talveron
