#include "data/relations/empirical_results.h"

#include "core/number_text.h"
#include "data/calculation/calculation.h"
#include "data/exposure/exposure_inputs.h"

#include <cmath>

namespace talveron::relations {

namespace {

constexpr const char *kRateUnits = "ccSTP/g/Ma";

// The typed concentration of each nuclide the relations take, by name.
const TypedMeasurement *typedConcentration(
    const CalculationInputs &inputs, const std::string &nuclide)
{
    static const char *const kNames[] = { "3He", "21Ne", "38Ar", "83Kr", "126Xe" };
    for (std::size_t i = 0; i < 5; ++i) {
        if (nuclide != kNames[i])
            continue;
        return i < 3 ? &inputs.concordance[i] : &inputs.heavyNobleGases[i - 3];
    }
    return nullptr;
}

void addNote(std::vector<std::string> &notes, const std::string &note)
{
    for (const std::string &said : notes)
        if (said == note)
            return;
    notes.push_back(note);
}

// d ln P / dx of a relation at x: the same for every class.
double logSlope(const NuclideRelation &relation, double x)
{
    return relation.form.slope(x) / relation.form.value(x);
}

std::optional<GridRateBeside> gridRateBeside(
    const EmpiricalContext &context, const NuclideRelation &relation)
{
    if (!context.table || !context.tableInputs)
        return std::nullopt;
    const ResultTableData &table = *context.table;
    std::optional<std::size_t> column;
    for (std::size_t i = 0; i < table.roles.size() && i < table.isotopes.size(); ++i)
        if (table.roles[i] == ColumnRole::IsotopeRate && table.isotopes[i] == relation.nuclide) {
            column = i;
            break;
        }
    const std::optional<double> factor
        = convert_units(context.tableInputs->tableUnits, relation.units);
    if (!column || !factor)
        return std::nullopt;
    // The column holds the table's units times its power of ten.
    const double scale = *factor / context.tableInputs->tableScale() / powerOfTen(relation.power);
    GridRateBeside beside;
    for (std::size_t row = 0; row < table.fit.fits.size(); ++row) {
        if (!table.fit.fits[row])
            continue;
        ++beside.rows;
        beside.fitting.include(table.value(row, *column) * scale);
    }
    if (table.fit.bestRow)
        beside.best = table.value(*table.fit.bestRow, *column) * scale;
    return beside;
}

} // namespace

const EmpiricalNuclide *EmpiricalResults::nuclide(const std::string &name) const
{
    for (const EmpiricalNuclide &entry : nuclides)
        if (entry.relation && entry.relation->nuclide == name)
            return &entry;
    return nullptr;
}

bool EmpiricalResults::outsideCalibratedRange() const
{
    for (const EmpiricalNuclide &entry : nuclides)
        if (entry.rate.ok() && entry.rate.outsideCalibratedRange)
            return true;
    return false;
}

std::string relationUnitsText(const NuclideRelation &relation)
{
    return relation.power == 0 ? relation.units
                               : "10^" + std::to_string(relation.power) + " " + relation.units;
}

std::optional<ConcentrationCcStp> relationConcentration(
    const CalculationInputs &inputs, const std::string &nuclide)
{
    const TypedMeasurement *typed = typedConcentration(inputs, nuclide);
    if (!typed || !typed->value)
        return std::nullopt;
    // As the concordance reads them: the units selector starts on ccSTP/g.
    const std::string units = typed->units.value_or(kConcentrationCcStp);
    const double power = powerOfTen(typed->scaling.value_or(0.0));
    const std::optional<double> value = concentrationInCcStp(power * *typed->value, units);
    if (!value)
        return std::nullopt;
    ConcentrationCcStp concentration { *value, 0.0 };
    if (typed->sigma)
        concentration.sigma
            = std::fabs(concentrationInCcStp(power * *typed->sigma, units).value_or(0.0));
    return concentration;
}

std::vector<ElementRate> meanNeonRates(const Database &database)
{
    std::vector<ElementRate> rates;
    const IsotopeEntry *neon = database.isotope("21Ne");
    if (!neon)
        return rates;
    for (const ElementRateEntry &element : neon->elements) {
        if (!element.rates || element.rates->size() == 0)
            continue;
        const std::optional<UsableRates> usable
            = usableRates(element, kRateUnits, element.rates->size());
        if (!usable)
            continue;
        double sum = 0.0;
        for (std::size_t i = 0; i < usable->rates->size(); ++i)
            sum += (*usable->rates)[i];
        rates.push_back({ element.element, usable->factor * sum / usable->rates->size() });
    }
    return rates;
}

std::optional<double> sodiumShareOf(
    const JsonValue &composition, const std::vector<ElementRate> &neonRates)
{
    if (!composition.isObject())
        return std::nullopt;
    std::vector<std::pair<std::string, double>> weights;
    for (const auto &[element, abundance] : composition.asObject())
        if (const std::optional<double> weight = abundance.toNumber())
            weights.emplace_back(element, *weight);
    return sodiumShareOf21Ne(weights, neonRates);
}

std::optional<double> sodiumShareFromDatabase(
    const JsonValue &composition, const Database &database)
{
    return sodiumShareOf(composition, meanNeonRates(database));
}

namespace {

// The class given, else the one the set maps the profile to.
void chooseClass(EmpiricalResults &results, const RelationSet &set, const CalculationInputs &inputs)
{
    const RelationInputs &given = inputs.relations;
    if (!given.chemistryClass.empty()) {
        results.chemistryClass = given.chemistryClass;
        results.classFrom = "given";
    } else if (const std::optional<std::string> mapped = set.classOfProfile(inputs.profile)) {
        results.chemistryClass = *mapped;
        results.classFrom = inputs.profile;
    } else {
        addNote(results.notes,
            "no chemistry class: give one, or a profile the relation set maps to a class");
    }
}

// x corrected for the 21Ne from Na, by the share given or the composition's.
void correctForSodium(
    EmpiricalResults &results, const RelationInputs &given, const EmpiricalContext &context)
{
    if (!given.sodiumCorrection && !given.sodiumShare)
        return;
    std::optional<double> share = given.sodiumShare;
    if (!share && context.composition && context.neonRates)
        share = sodiumShareOf(*context.composition, *context.neonRates);
    else if (!share && context.composition && context.database)
        share = sodiumShareFromDatabase(*context.composition, *context.database);
    if (!share)
        addNote(results.notes,
            "no Na correction of x: it needs a composition and a database with 21Ne rates "
            "of Na or Mg");
    else if (std::optional<SodiumCorrection> corrected
        = sodiumCorrectedRatio(results.x, results.sigmaX, *share)) {
        results.sodium = corrected;
        results.x = corrected->x;
        results.sigmaX = corrected->sigma;
    } else {
        addNote(results.notes, "no Na correction of x: f_Na = " + numberText(*share));
    }
}

// Each relation's rate at x and, with its concentration, the exposure age.
void addNuclides(EmpiricalResults &results, const RelationSet &set, const CalculationInputs &inputs)
{
    for (const NuclideRelation &relation : set.nuclides) {
        EmpiricalNuclide entry;
        entry.relation = &relation;
        if (results.chemistryClass.empty()) {
            entry.rate.status = EmpiricalRate::Status::UnknownClass;
            entry.rate.value = entry.rate.sigma = std::nan("");
        } else {
            entry.rate = evaluateRate(relation, results.chemistryClass, results.x, results.sigmaX);
            // The range flag stays with the rate: the fields and the view say it per nuclide.
            if (!entry.rate.ok())
                addNote(results.notes, entry.rate.message);
        }
        if (const std::optional<ConcentrationCcStp> c
            = relationConcentration(inputs, relation.nuclide)) {
            entry.concentration = c->value;
            entry.concentrationSigma = c->sigma;
            entry.age = exposureAge(relation, entry.rate, c->value, c->sigma);
        }
        results.nuclides.push_back(std::move(entry));
    }
}

// The concordance of the ages: T_i/T21 = (C_i/C21)/(P_i/P21), whose σ from x is that of
// P_i/P21, the two moving together.
void addAgeRatios(EmpiricalResults &results)
{
    const EmpiricalNuclide *neon = results.nuclide("21Ne");
    const auto ageRatio
        = [&](const char *name, std::optional<double> &ratio, std::optional<double> *sigma) {
              const EmpiricalNuclide *other = results.nuclide(name);
              if (!other || !neon || !other->age || !neon->age || !(neon->age->value > 0.0))
                  return;
              ratio = other->age->value / neon->age->value;
              if (!sigma)
                  return;
              const auto relative = [](const EmpiricalNuclide &n) {
                  return *n.concentration > 0.0 ? *n.concentrationSigma / *n.concentration : 0.0;
              };
              const double fromX
                  = (logSlope(*other->relation, results.x) - logSlope(*neon->relation, results.x))
                  * results.sigmaX;
              *sigma = std::fabs(*ratio)
                  * std::sqrt(
                      std::pow(relative(*other), 2) + std::pow(relative(*neon), 2) + fromX * fromX);
          };
    ageRatio("3He", results.t3OverT21, &results.t3OverT21Sigma);
    ageRatio("38Ar", results.t38OverT21, nullptr);
    // Judged as the grid's concordance judges it; without a σ it cannot be.
    if (results.t3OverT21 && results.t3OverT21Sigma && *results.t3OverT21Sigma > 0.0)
        results.possibleHeliumLoss = 1.0 - *results.t3OverT21 > 2.0 * *results.t3OverT21Sigma;
}

} // namespace

std::optional<EmpiricalResults> empiricalResults(
    const RelationSet &set, const CalculationInputs &inputs, const EmpiricalContext &context)
{
    const RelationInputs &given = inputs.relations;
    if (!given.shieldingRatio)
        return std::nullopt;
    EmpiricalResults results;
    results.measuredX = *given.shieldingRatio;
    results.x = results.measuredX;
    results.sigmaX = given.shieldingRatioSigma.value_or(0.0);
    chooseClass(results, set, inputs);
    correctForSodium(results, given, context);
    addNuclides(results, set, inputs);
    addAgeRatios(results);

    // Below the line's zero (the 21Ne relation's pole) no ratio lies on it.
    if (set.bernLine && bernPlotRatio(*set.bernLine, results.x) > 0.0)
        results.bernRatio = bernPlotRatio(*set.bernLine, results.x);
    const std::optional<ConcentrationCcStp> c3 = relationConcentration(inputs, "3He");
    const std::optional<ConcentrationCcStp> c21 = relationConcentration(inputs, "21Ne");
    if (c3 && c21 && c21->value > 0.0)
        results.measuredHeliumNeon = c3->value / c21->value;

    if (const NuclideRelation *relation = set.nuclide("21Ne"))
        results.gridP21 = gridRateBeside(context, *relation);
    return results;
}

} // namespace talveron::relations
