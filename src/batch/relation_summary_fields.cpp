#include "batch/relation_summary_fields.h"

#include "core/number_format.h"
#include "data/exposure/rounded_together.h"

#include <cmath>

namespace talveron::batch {

namespace {

std::string generalOrBlank(const std::optional<double> &value, int digits)
{
    return value && std::isfinite(*value) ? NumberFormat::general(digits).text(*value)
                                          : std::string();
}

} // namespace

RelationSummaryFields::RelationSummaryFields(const relations::RelationSet &set)
{
    for (const relations::NuclideRelation &relation : set.nuclides)
        m_nuclides.push_back(relation.nuclide);
}

std::vector<std::string> RelationSummaryFields::names() const
{
    std::vector<std::string> names { "relation_class", "shielding_ratio_used", "sodium_share",
        "shielding_ratio_shift" };
    for (const std::string &nuclide : m_nuclides)
        names.insert(names.end(),
            { "P_" + nuclide, "P_" + nuclide + "_sigma", "T_" + nuclide,
                "T_" + nuclide + "_sigma" });
    names.insert(names.end(),
        { "outside_calibration", "T3_T21_relation", "T38_T21_relation", "bern_line_3He_21Ne",
            "measured_3He_21Ne", "P_21Ne_grid_best", "P_21Ne_grid_min", "P_21Ne_grid_max" });
    return names;
}

std::vector<std::string> RelationSummaryFields::fields(
    const std::optional<relations::EmpiricalResults> &results) const
{
    if (!results)
        return std::vector<std::string>(names().size());
    const relations::EmpiricalResults &r = *results;
    std::vector<std::string> fields { r.chemistryClass, generalOrBlank(r.x, 5),
        r.sodium ? generalOrBlank(r.sodium->sodiumShare, 3) : std::string(),
        r.sodium ? generalOrBlank(r.sodium->shift, 3) : std::string() };
    std::string outside;
    for (const std::string &name : m_nuclides) {
        const relations::EmpiricalNuclide *nuclide = r.nuclide(name);
        const bool ok = nuclide && nuclide->rate.ok();
        // P to five significant digits (as the table shows rates), σP to two.
        fields.push_back(ok ? generalOrBlank(nuclide->rate.value, 5) : std::string());
        // Without a σ of x the rate has none: blank, not 0.
        fields.push_back(ok && nuclide->rate.sigma > 0.0 ? generalOrBlank(nuclide->rate.sigma, 2)
                                                         : std::string());
        if (ok && nuclide->age) {
            const RoundedTogether texts = roundTogether(nuclide->age->value,
                nuclide->age->sigma > 0.0 ? std::optional<double>(nuclide->age->sigma)
                                          : std::nullopt);
            fields.push_back(texts.value);
            fields.push_back(texts.sigma);
        } else {
            fields.insert(fields.end(), 2, std::string());
        }
        if (ok && nuclide->rate.outsideCalibratedRange)
            outside += (outside.empty() ? "" : " ") + name;
    }
    fields.push_back(outside);
    const NumberFormat ratio = NumberFormat::fixed(2);
    fields.push_back(r.t3OverT21 ? ratio.text(*r.t3OverT21) : std::string());
    fields.push_back(r.t38OverT21 ? ratio.text(*r.t38OverT21) : std::string());
    fields.push_back(generalOrBlank(r.bernRatio, 4));
    fields.push_back(generalOrBlank(r.measuredHeliumNeon, 4));
    if (r.gridP21 && r.gridP21->rows > 0) {
        fields.push_back(generalOrBlank(r.gridP21->best, 5));
        fields.push_back(generalOrBlank(r.gridP21->fitting.low, 5));
        fields.push_back(generalOrBlank(r.gridP21->fitting.high, 5));
    } else {
        fields.push_back(r.gridP21 ? generalOrBlank(r.gridP21->best, 5) : std::string());
        fields.insert(fields.end(), 2, std::string());
    }
    return fields;
}

std::vector<std::string> RelationSummaryFields::notes(const relations::EmpiricalResults &results)
{
    std::vector<std::string> notes = results.notes;
    if (results.possibleHeliumLoss)
        notes.push_back("possible 3He loss by the empirical rates");
    return notes;
}

} // namespace talveron::batch
