#include "data/radionuclides/radionuclide_columns.h"

#include "core/plain_text.h"
#include "data/calculation/calculation.h"
#include "data/database/companion_database.h"
#include "data/exposure/rounded_together.h"
#include "data/radionuclides/radionuclide_ages.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talveron {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kYearsPerMa = 1e6;

// The element's fraction of the profile, as the calculation weighs it: floating abundances only,
// over their total. nan when the profile lacks the element.
double elementShare(const std::optional<JsonObject> &profile_data, const std::string &profile,
    const std::string &element)
{
    const JsonValue *composition = profile_data ? profile_data->find(profile) : nullptr;
    if (!composition || !composition->isObject())
        return kNaN;
    double total = 0.0;
    double share = kNaN;
    for (const auto &[name, abundance] : composition->asObject()) {
        if (!abundance.isFloating())
            continue;
        total += abundance.asFloating();
        if (name == element)
            share = abundance.asFloating();
    }
    return share / total;
}

// Atoms/g/Ma per unit of the native noble-gas rates; absent for other units.
std::optional<double> atomsPerMaFactor(const std::optional<std::string> &units)
{
    if (units == std::string("ccSTP/g/Ma"))
        return atomsPerGramFromCcStp(1.0);
    if (units == std::string("atoms/g/yr"))
        return kYearsPerMa;
    return std::nullopt;
}

// The stable nuclide's measured concentration in atoms/g with its 1σ; absent unless given in
// known units.
std::optional<ValueWithSigma> stableConcentration(const CalculationInputs &inputs)
{
    if (inputs.pairStable.empty())
        return std::nullopt;
    const std::optional<MeasuredConcentration> typed
        = typedConcentration(inputs.pairStable, inputs.pairConcentration);
    if (!typed)
        return std::nullopt;
    const double sigma = typed->sigma.value_or(0.0);
    if (typed->units == kConcentrationCcStp)
        return ValueWithSigma { atomsPerGramFromCcStp(typed->value), atomsPerGramFromCcStp(sigma) };
    return ValueWithSigma { typed->value, sigma };
}

ExtraColumn column(ColumnLabel label, NumberFormat format, std::size_t rows)
{
    return ExtraColumn { std::move(label), format, std::vector<double>(rows, kNaN) };
}

double stateCode(SaturationState state)
{
    switch (state) {
    case SaturationState::Below:
        return -1.0;
    case SaturationState::Saturated:
        return 0.0;
    case SaturationState::Above:
        return 1.0;
    }
    return kNaN;
}

// The stable nuclide's rates in atoms/g/Ma on the grid's rows; absent when it cannot give them.
std::optional<std::vector<double>> stableRates(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const NuclideSource &stable, std::size_t rows)
{
    if (!stable.entry || (*stable.database)->type() != "NobleGases")
        return std::nullopt;
    const std::optional<std::string> native = stable.entry->commonRateUnits();
    const std::optional<double> factor = atomsPerMaFactor(native);
    if (!factor)
        return std::nullopt;
    const std::optional<NumericColumn> rates = calculate_production_rate(
        profile_data, *stable.database, inputs.profile, stable.entry->name, *native);
    std::vector<double> values(rows, kNaN);
    if (rates && rates->size() == rows)
        for (std::size_t row = 0; row < rows; ++row)
            values[row] = (*rates)[row] * *factor;
    return values;
}

// What every column of the measured activity is computed from.
struct ActivityBasis
{
    const std::string &name; // the radionuclide as the inputs name it
    ValueWithSigma activity; // dpm/kg of meteorite
    HalfLife halfLife;
    // The saturated rates in dpm/kg on the grid's rows; null where they do not fit the grid, and
    // the columns stay nan.
    const NumericColumn *rates;
    std::size_t rows;
};

// The database's half-life, else the one built in, moved by a Monte Carlo draw's `drawn` (in
// units of its σ); absent when neither knows the nuclide.
std::optional<HalfLife> halfLifeOf(
    const NuclideSource &radionuclide, bool measuredSigmaOnly, double drawn)
{
    std::optional<HalfLife> halfLife = radionuclide.entry->halfLife
        ? radionuclide.entry->halfLife
        : builtInHalfLife(radionuclide.nuclide);
    if (!halfLife)
        return halfLife;
    if (drawn != 0.0) {
        // A drawn half-life that is not positive has no decay constant: no age in that draw.
        halfLife->years += halfLife->sigmaYears * drawn;
        if (!(halfLife->years > 0.0))
            halfLife->years = kNaN;
    }
    if (measuredSigmaOnly)
        halfLife->sigmaYears = 0.0;
    return halfLife;
}

// T_exp from the pair's stable nuclide, C_S/P_S at each row, with the concentration's relative σ
// and the model term in quadrature.
RowExposureAges pairExposureAges(const std::string &pairStable, const ValueWithSigma &concentration,
    const std::vector<double> &stablePerMa, double model, std::size_t rows)
{
    RowExposureAges fromPair;
    fromPair.label = "T(" + pairStable + ") = C_S/P_S of the pair";
    fromPair.values.assign(rows, kNaN);
    fromPair.sigmas.assign(rows, kNaN);
    const double relativeC
        = concentration.value == 0.0 ? 0.0 : std::fabs(concentration.sigma / concentration.value);
    for (std::size_t row = 0; row < rows; ++row) {
        const double age = concentration.value / stablePerMa[row];
        fromPair.values[row] = age;
        fromPair.sigmas[row] = std::fabs(age) * std::hypot(relativeC, model);
    }
    return fromPair;
}

// The saturated rate, A/P, the state, the terrestrial and the short-exposure ages with their σ.
void addActivityColumns(RadionuclideColumns &columns, const ActivityBasis &basis, double model,
    const RowExposureAges *exposure)
{
    const std::string &name = basis.name;
    const std::size_t rows = basis.rows;
    ExtraColumn saturated
        = column(ColumnLabel::inUnits("P(" + name + ")", "dpm/kg"), NumberFormat::general(5), rows);
    ExtraColumn ratio
        = column(ColumnLabel::plain("A/P(" + name + ")"), NumberFormat::general(4), rows);
    ExtraColumn state
        = column(ColumnLabel::plain(name + " saturation"), NumberFormat::saturation(), rows);
    ExtraColumn terrestrial = column(
        ColumnLabel::inUnits("T_terr(" + name + ")", "Ma"), NumberFormat::general(4), rows);
    ExtraColumn terrestrialSigma = column(
        ColumnLabel::inUnits("σT_terr(" + name + ")", "Ma"), NumberFormat::general(2), rows);
    ExtraColumn shortAge = column(
        ColumnLabel::inUnits("T_short(" + name + ")", "Ma"), NumberFormat::general(4), rows);
    ExtraColumn shortSigma = column(
        ColumnLabel::inUnits("σT_short(" + name + ")", "Ma"), NumberFormat::general(2), rows);

    const ValueWithSigma &activity = basis.activity;
    for (std::size_t row = 0; basis.rates && row < rows; ++row) {
        const double rate = (*basis.rates)[row];
        const ValueWithSigma production { rate, model == 0.0 ? 0.0 : std::fabs(model * rate) };
        saturated.values[row] = rate;
        ratio.values[row] = activity.value / rate;
        if (std::isnan(activity.value) || std::isnan(rate))
            continue;
        std::optional<ValueWithSigma> exposureAge;
        if (exposure && row < exposure->values.size())
            exposureAge = ValueWithSigma { exposure->values[row],
                row < exposure->sigmas.size() ? exposure->sigmas[row] : 0.0 };
        const TerrestrialAge age
            = talveron::terrestrialAge(activity, production, basis.halfLife, exposureAge);
        state.values[row] = stateCode(age.state);
        terrestrial.values[row] = age.age.value;
        terrestrialSigma.values[row] = age.age.sigma;
        const ValueWithSigma shortExposure
            = talveron::shortExposureAge(activity, production, basis.halfLife);
        shortAge.values[row] = shortExposure.value;
        shortSigma.values[row] = shortExposure.sigma;
    }

    columns.saturatedRate = std::move(saturated);
    columns.activityRatio = std::move(ratio);
    columns.state = std::move(state);
    columns.terrestrialAge = std::move(terrestrial);
    columns.terrestrialAgeSigma = std::move(terrestrialSigma);
    columns.shortExposureAge = std::move(shortAge);
    columns.shortExposureAgeSigma = std::move(shortSigma);
}

// What the pair age takes beyond the two nuclides' numbers: a find's terrestrial age and the
// stable nuclide's in-growth from the radionuclide's decay (36Ar from 36Cl); `note` says which.
PairTerms pairTermsOf(const CalculationInputs &inputs, const NuclideSource &radionuclide,
    const NuclideSource &stable, bool measuredSigmaOnly, std::string &note)
{
    PairTerms pairTerms;
    // A find's given terrestrial age: the activity at the fall was A·e^(λt).
    const std::optional<double> &found = inputs.pairTerrestrialAge;
    if (found && std::isfinite(*found) && *found >= 0.0) {
        pairTerms.terrestrialAge
            = ValueWithSigma { *found, inputs.pairTerrestrialAgeSigma.value_or(0.0) };
        note = "for a find of terrestrial age t = "
            + valueWithSigmaText(*found, inputs.pairTerrestrialAgeSigma)
            + " Ma: the activity at the fall A·e^(λt)";
    } else {
        note = "assuming a fall: the activity measured is that at the fall";
    }
    if (const std::optional<DecayBranch> branch
        = decayBranch(radionuclide.nuclide, stable.nuclide)) {
        // A drawn branch stays a fraction.
        const double fraction = std::clamp(
            branch->fraction + branch->sigma * inputs.drawnConstants.decayBranch, 0.0, 1.0);
        pairTerms.branch = ValueWithSigma { fraction, measuredSigmaOnly ? 0.0 : branch->sigma };
        note += "; with the in-growth of " + inputs.pairStable + " from the decay of "
            + inputs.radionuclide + ", b = " + NumberFormat::general(3).text(branch->fraction)
            + " (" + branch->source + ")";
    }
    return pairTerms;
}

// The production ratio P_S/P_R and the pair age with its σ.
void addPairColumns(RadionuclideColumns &columns, const ActivityBasis &basis,
    const std::string &pairStable, const ValueWithSigma &concentration,
    const std::vector<double> &stablePerMa, double ratioModel, const PairTerms &pairTerms)
{
    const std::string &name = basis.name;
    const std::size_t rows = basis.rows;
    const std::string pair = pairStable + "/" + name;
    ExtraColumn productionRatio
        = column(ColumnLabel::inUnits("P(" + pairStable + ")/P(" + name + ")", "atoms"),
            NumberFormat::general(4), rows);
    ExtraColumn pairAgeColumn
        = column(ColumnLabel::inUnits("T(" + pair + ")", "Ma"), NumberFormat::general(4), rows);
    ExtraColumn pairSigma
        = column(ColumnLabel::inUnits("σT(" + pair + ")", "Ma"), NumberFormat::general(2), rows);
    for (std::size_t row = 0; basis.rates && row < rows; ++row) {
        // P_S/P_R in atoms per atom: the radionuclide's saturated activity is its production.
        const double value = stablePerMa[row] / activityToAtomsPerGramPerMa((*basis.rates)[row]);
        productionRatio.values[row] = value;
        const ValueWithSigma age = talveron::pairAge(concentration, basis.activity,
            { value, ratioModel == 0.0 ? 0.0 : std::fabs(ratioModel * value) }, basis.halfLife,
            pairTerms);
        pairAgeColumn.values[row] = age.value;
        pairSigma.values[row] = age.sigma;
    }
    columns.productionRatio = std::move(productionRatio);
    columns.pairAge = std::move(pairAgeColumn);
    columns.pairAgeSigma = std::move(pairSigma);
}

} // namespace

NuclideSource NuclideSource::find(const std::string &name, const std::optional<Database> &first,
    const std::optional<Database> &companion)
{
    for (const std::optional<Database> *database : { &first, &companion }) {
        if (!*database)
            continue;
        if (const IsotopeEntry *entry = (*database)->isotope(name)) {
            std::string nuclide = name;
            if (database == &companion && endsWith(nuclide, kCompanionSuffix))
                nuclide.resize(nuclide.size() - std::string(kCompanionSuffix).size());
            return NuclideSource { database, entry, std::move(nuclide) };
        }
    }
    return NuclideSource();
}

std::optional<std::string> activityElement(const std::string &units)
{
    const std::string plain = kActivityDpmPerKg;
    if (units == plain)
        return std::string();
    if (units.size() > plain.size() + 1 && units.compare(0, plain.size() + 1, plain + " ") == 0)
        return units.substr(plain.size() + 1);
    return std::nullopt;
}

std::optional<MeasuredActivity> measuredActivity(const CalculationInputs &inputs)
{
    const TypedMeasurement &typed = inputs.activity;
    if (inputs.radionuclide.empty() || !typed.value)
        return std::nullopt;
    const std::optional<std::string> element
        = activityElement(typed.units.value_or(kActivityDpmPerKg));
    if (!element)
        return std::nullopt;
    MeasuredActivity activity { *element, *typed.value, std::nullopt };
    if (typed.sigma)
        activity.sigma = typed.sigmaIsPercent ? std::fabs(activity.value * *typed.sigma / 100.0)
                                              : std::fabs(*typed.sigma);
    return activity;
}

MeasuredActivity perKgOfMeteorite(const MeasuredActivity &activity,
    const std::optional<JsonObject> &profile_data, const std::string &profile)
{
    if (activity.element.empty())
        return activity;
    const double share = elementShare(profile_data, profile, activity.element);
    MeasuredActivity perKg { std::string(), activity.value * share, std::nullopt };
    if (activity.sigma)
        perKg.sigma = *activity.sigma * share;
    return perKg;
}

RadionuclideColumns RadionuclideColumns::build(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &first,
    const std::optional<Database> &companion, std::size_t rows, const RowExposureAges *exposure,
    bool measuredSigmaOnly)
{
    RadionuclideColumns columns;
    const std::optional<MeasuredActivity> measured = measuredActivity(inputs);
    if (!measured)
        return columns;
    const NuclideSource radionuclide = NuclideSource::find(inputs.radionuclide, first, companion);
    if (!radionuclide.entry || (*radionuclide.database)->type() != "Radionuclides")
        return columns;
    const std::optional<HalfLife> halfLife
        = halfLifeOf(radionuclide, measuredSigmaOnly, inputs.drawnConstants.halfLife);
    if (!halfLife)
        return columns;

    const MeasuredActivity perKg = perKgOfMeteorite(*measured, profile_data, inputs.profile);
    const double model = inputs.modelUncertaintyPercent.value_or(0.0) / 100.0;
    const double ratioModel = inputs.modelUncertaintyRatioPercent.value_or(0.0) / 100.0;
    const std::optional<NumericColumn> rates = calculate_production_rate(profile_data,
        *radionuclide.database, inputs.profile, radionuclide.entry->name, kActivityDpmPerKg);
    const ActivityBasis basis { inputs.radionuclide,
        ValueWithSigma { perKg.value, perKg.sigma.value_or(0.0) }, *halfLife,
        rates && rates->size() == rows ? &*rates : nullptr, rows };

    const std::optional<ValueWithSigma> concentration = stableConcentration(inputs);
    const NuclideSource stable = NuclideSource::find(inputs.pairStable, first, companion);
    const std::optional<std::vector<double>> stablePerMa
        = concentration ? stableRates(inputs, profile_data, stable, rows) : std::nullopt;

    // T_exp: the measured concentration's exposure age, else the pair's stable nuclide's.
    RowExposureAges fromPair;
    if (!exposure && stablePerMa) {
        fromPair = pairExposureAges(inputs.pairStable, *concentration, *stablePerMa, model, rows);
        exposure = &fromPair;
    }
    columns.terrestrialAgeNote = exposure ? "T_exp = " + exposure->label + " at the row"
                                          : std::string("assuming saturation at fall");
    addActivityColumns(columns, basis, model, exposure);

    if (stablePerMa) {
        const PairTerms pairTerms
            = pairTermsOf(inputs, radionuclide, stable, measuredSigmaOnly, columns.pairAgeNote);
        addPairColumns(
            columns, basis, inputs.pairStable, *concentration, *stablePerMa, ratioModel, pairTerms);
    }
    return columns;
}

} // namespace talveron
