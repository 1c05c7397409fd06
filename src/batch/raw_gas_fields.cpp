#include "batch/raw_gas_fields.h"

#include "batch/sample_numbers.h"
#include "batch/utf8_text.h"
#include "data/calculation/raw_gas_feed.h"
#include "data/exposure/exposure_inputs.h"

#include <algorithm>
#include <array>

namespace talveron::batch::raw_gas_fields {

namespace {

using deconvolution::RawGasInputs;
using deconvolution::RawGasPart;
using deconvolution::Uncertain;

enum class Kind {
    Amount, // a number ≥ 0
    Ratio, // a number ≥ 0
    Sigma, // the 1σ of the column before it
    Id, // an end-member id
    Correlation, // in [−1, 1]
};

struct ColumnRow
{
    const char *name;
    Kind kind;
    Uncertain RawGasInputs::*measured; // Amount, Ratio, Sigma
    std::string RawGasInputs::*id; // Id
    std::optional<double> RawGasInputs::*choice; // a chosen cosmogenic ratio
    const char *what; // as a message names it
};

const std::vector<ColumnRow> &rows()
{
    static const std::vector<ColumnRow> kRows = {
        { "ne22", Kind::Amount, &RawGasInputs::ne22, nullptr, nullptr, "22Ne" },
        { "ne22_sigma", Kind::Sigma, &RawGasInputs::ne22, nullptr, nullptr, "22Ne sigma" },
        { "ne20_22", Kind::Ratio, &RawGasInputs::ne20_22, nullptr, nullptr, "20Ne/22Ne" },
        { "ne20_22_sigma", Kind::Sigma, &RawGasInputs::ne20_22, nullptr, nullptr,
            "20Ne/22Ne sigma" },
        { "ne21_22", Kind::Ratio, &RawGasInputs::ne21_22, nullptr, nullptr, "21Ne/22Ne" },
        { "ne21_22_sigma", Kind::Sigma, &RawGasInputs::ne21_22, nullptr, nullptr,
            "21Ne/22Ne sigma" },
        { "ne_correlation", Kind::Correlation, nullptr, nullptr, nullptr,
            "correlation of the 20Ne/22Ne and 21Ne/22Ne errors" },
        { "trapped_ne", Kind::Id, nullptr, &RawGasInputs::trappedNe, nullptr, "trapped neon" },
        { "cosmogenic_ne20_22", Kind::Ratio, nullptr, nullptr, &RawGasInputs::cosmogenicNe20_22,
            "cosmogenic 20Ne/22Ne" },
        { "ar38", Kind::Amount, &RawGasInputs::ar38, nullptr, nullptr, "38Ar" },
        { "ar38_sigma", Kind::Sigma, &RawGasInputs::ar38, nullptr, nullptr, "38Ar sigma" },
        { "ar36_38", Kind::Ratio, &RawGasInputs::ar36_38, nullptr, nullptr, "36Ar/38Ar" },
        { "ar36_38_sigma", Kind::Sigma, &RawGasInputs::ar36_38, nullptr, nullptr,
            "36Ar/38Ar sigma" },
        { "trapped_ar", Kind::Id, nullptr, &RawGasInputs::trappedAr, nullptr, "trapped argon" },
        { "cosmogenic_ar36_38", Kind::Ratio, nullptr, nullptr, &RawGasInputs::cosmogenicAr36_38,
            "cosmogenic 36Ar/38Ar" },
        { "he3", Kind::Amount, &RawGasInputs::he3, nullptr, nullptr, "3He" },
        { "he3_sigma", Kind::Sigma, &RawGasInputs::he3, nullptr, nullptr, "3He sigma" },
        { "he4", Kind::Amount, &RawGasInputs::he4, nullptr, nullptr, "4He" },
        { "he4_sigma", Kind::Sigma, &RawGasInputs::he4, nullptr, nullptr, "4He sigma" },
        { "trapped_he", Kind::Id, nullptr, &RawGasInputs::trappedHe, nullptr, "trapped helium" },
    };
    return kRows;
}

const ColumnRow *rowOf(const std::string &lowerName)
{
    for (const ColumnRow &row : rows())
        if (lowerName == row.name)
            return &row;
    return nullptr;
}

const char *columnOf(RawGasPart part)
{
    static const std::array<const char *, 12> kColumns { "ne22", "ne20_22", "ne21_22", "trapped_ne",
        "cosmogenic_ne20_22", "ar38", "ar36_38", "trapped_ar", "cosmogenic_ar36_38", "he3", "he4",
        "trapped_he" };
    return kColumns[static_cast<std::size_t>(part)];
}

std::string refusalsText(const deconvolution::RawGasSeparation &separation)
{
    std::string text;
    for (const std::string &refusal : separation.refusals())
        text += (text.empty() ? "" : "; ") + refusal;
    return text;
}

} // namespace

const std::vector<std::string> &columnNames()
{
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (const ColumnRow &row : rows())
            names.emplace_back(row.name);
        return names;
    }();
    return kNames;
}

bool isColumn(const std::string &lowerName)
{
    return rowOf(lowerName) != nullptr;
}

std::optional<std::string> read(
    const std::string &lowerName, const std::string &text, RawGasInputs &inputs)
{
    const ColumnRow *row = rowOf(lowerName);
    if (!row || text.empty())
        return std::nullopt;
    if (row->kind == Kind::Id) {
        inputs.*(row->id) = text;
        return std::nullopt;
    }
    if (row->kind == Kind::Correlation) {
        const std::optional<double> number = readNumber(text);
        if (!number || !(*number >= -1.0 && *number <= 1.0))
            return "bad number '" + printable(text) + "' for the " + row->what + " (-1 to 1)";
        inputs.neCorrelation = *number + 0.0;
        return std::nullopt;
    }
    double number = 0.0;
    if (std::optional<std::string> wrong = sample_numbers::readNonNegative(text, row->what, number))
        return wrong;
    if (row->choice) {
        inputs.*(row->choice) = number;
        return std::nullopt;
    }
    Uncertain &measured = inputs.*(row->measured);
    // The value and its σ in either column order.
    (row->kind == Kind::Sigma ? measured.sigma : measured.value) = number;
    return std::nullopt;
}

std::optional<Rejection> separateAndFeed(Sample &sample,
    const deconvolution::EndMemberLibrary &library, bool exposureAges, bool relations)
{
    const RawGasInputs &inputs = sample.inputs.rawGas;
    // Each σ needs its value.
    for (const ColumnRow &row : rows())
        if (row.kind == Kind::Sigma && !(inputs.*(row.measured)).given()
            && (inputs.*(row.measured)).sigma != 0.0)
            return Rejection { row.name, std::string(row.name) + " without its value" };
    if (!inputs.given())
        return std::nullopt;
    const bool valueBlank = !sample.inputs.measured.value;
    SampleInputs given = sample.inputs;
    std::optional<RawGasFeed> feed = feedRawGas(sample.inputs, library, exposureAges, relations);
    if (feed->separation.problem)
        return Rejection { columnOf(feed->separation.problem->part),
            feed->separation.problem->message };
    if (valueBlank && !sample.inputs.measured.value) {
        const std::string why = refusalsText(feed->separation);
        return Rejection { "value",
            "no value, and the separated gas gives none for '" + sample.quantity() + "'"
                + (why.empty() ? std::string() : " (" + why + ")") };
    }
    RawGasSample gas;
    gas.given = std::move(given);
    gas.separation = std::move(feed->separation);
    for (const Slot slot : feed->fed)
        gas.fed.emplace_back(measurementSlot(slot).csv.value);
    if (feed->shieldingRatio)
        gas.fed.emplace_back("shielding_ratio");
    sample.rawGas = std::move(gas);
    return std::nullopt;
}

} // namespace talveron::batch::raw_gas_fields
