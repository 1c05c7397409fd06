#include "data/joint_fit.h"

#include "data/value_range.h"

namespace talveron {

JointFitTolerance JointFitTolerance::from(const ResultFilter &filter)
{
    JointFitTolerance tolerance;
    if (filter.maximumSigma)
        tolerance.maxSigma = *filter.maximumSigma;
    tolerance.maxPercent = filter.maximumPercent;
    return tolerance;
}

JointFit JointFit::judge(
    const ResultTableData &table, const JointFitTolerance &tolerance, const Labels &labels)
{
    JointFit fit;
    const std::optional<std::size_t> secondSigma = table.column(ColumnRole::SecondSigmaDistance);
    if (!secondSigma)
        return fit;
    const std::optional<std::size_t> firstSigma = table.column(ColumnRole::SigmaDistance);
    const std::optional<std::size_t> percent = table.column(ColumnRole::Percent);
    if (!firstSigma && (!tolerance.maxPercent || !percent)) {
        fit.summary = "Give the first measurement a σ or a maximum percent difference to fit both.";
        return fit;
    }
    const std::size_t radiusColumn = *table.column(ColumnRole::Radius);
    const std::size_t depthStart = *table.column(ColumnRole::DepthStart);
    const std::size_t depthStop = *table.column(ColumnRole::DepthStop);
    const std::optional<std::size_t> ageColumn = table.column(ColumnRole::Age);

    const std::size_t rows = table.data.rowCount();
    fit.fitsBoth.assign(rows, 0);
    std::size_t count = 0;
    ValueRange radius;
    ValueRange depth;
    ValueRange age;
    for (std::size_t row = 0; row < rows; ++row) {
        const bool first = firstSigma ? table.shownWithin(row, *firstSigma, tolerance.maxSigma)
                                      : table.shownWithin(row, *percent, *tolerance.maxPercent);
        if (!first || !table.shownWithin(row, *secondSigma, tolerance.maxSigma))
            continue;
        fit.fitsBoth[row] = 1;
        ++count;
        radius.include(table.value(row, radiusColumn));
        depth.include(table.value(row, depthStart));
        depth.include(table.value(row, depthStop));
        if (ageColumn)
            age.include(table.value(row, *ageColumn));
    }

    if (count == 0) {
        fit.summary = "No row fits both.";
        return fit;
    }
    const NumberFormat gridFormat = NumberFormat::general(4);
    fit.summary = std::to_string(count) + (count == 1 ? " row fits both: " : " rows fit both: ");
    fit.summary += "radius " + radius.text(gridFormat) + " " + labels.radiusUnits;
    fit.summary += ", depth " + depth.text(gridFormat) + " " + labels.depthUnits;
    if (ageColumn && !age.empty())
        fit.summary
            += "; T(" + labels.ageIsotope + ") " + age.text(NumberFormat::general(3)) + " Ma";
    return fit;
}

} // namespace talveron
