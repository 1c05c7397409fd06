#pragma once

#include "data/relations/empirical_results.h"
#include "data/relations/relation_set.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron::batch {

// The summary's fields of the empirical relations, in a run where some sample gives x: the class,
// x as used (after the Na correction, with f_Na and the shift), per nuclide of the set its rate
// P ± σ in the set's units and its exposure age T ± σT (Ma, rounded together) from the
// sample's concentration, the nuclides whose calibration x lies outside, the ages' concordance,
// the Bern plot's (3He/21Ne)c on the line and as measured, and the grid's 21Ne rate at the best
// row and over the rows that fit, in the 21Ne relation's units.
class RelationSummaryFields
{
public:
    explicit RelationSummaryFields(const relations::RelationSet &set);

    std::vector<std::string> names() const;
    // Blank fields for a sample without x (`results` absent).
    std::vector<std::string> fields(
        const std::optional<relations::EmpiricalResults> &results) const;
    // What the warnings field says of them: why a nuclide has no rate, no class, no correction,
    // and a concordance that points to lost 3He.
    static std::vector<std::string> notes(const relations::EmpiricalResults &results);

private:
    std::vector<std::string> m_nuclides;
};

} // namespace talveron::batch
