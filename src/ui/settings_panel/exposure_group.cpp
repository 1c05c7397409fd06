#include "ui/settings_panel/exposure_group.h"

#include "data/exposure/exposure_inputs.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/settings_panel/monte_carlo_group.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

using talveron::JsonValue;

namespace {

using namespace talveron::exposure_keys;

} // namespace

const std::array<const char *, 10> &ExposureGroup::keys()
{
    static const std::array<const char *, 10> all = { kMeasuredSigma, kMeasuredSigmaIsPercent,
        kModelUncertaintyPercent, talveron::keys::kModelUncertaintyRatioPercent, kAgeIsotope,
        kConcentrationValue, kConcentrationScaling, kConcentrationUnits, kConcentrationSigma,
        kConcentrationSigmaIsPercent };
    return all;
}

ExposureGroup::ExposureGroup(talveron::Settings &settings, QWidget *parent)
    : OptionalInputsGroup(tr("Exposure age and uncertainty"),
        tr("Show or hide the optional inputs of exposure ages and of the uncertainties of the "
           "measured value and of the model"),
        settings, parent)
{
    _make_uncertainty_controls();
    _make_age_controls();
    _lay_out();

    _show_stored_values();
    fold_unless_given(keys());
    if (settings.flag(talveron::keys::kShowSigmaKinds)
        || settings.number(talveron::keys::kCompositionSigmaPercent))
        set_folded(false);
    follow_database({}, QString());
}

void ExposureGroup::_make_uncertainty_controls()
{
    numerical_measured_sigma = _number_field(kMeasuredSigma, 1e9, 12,
        tr("1σ of the measured value, in its own units and power of ten (for a ratio, the "
           "ratio's 1σ), or in % of it; empty: none"));
    dropdown_measured_sigma_kind = _kind_selector(kMeasuredSigmaIsPercent, tr("%"),
        tr("Whether the measured value's 1σ is in its own units and power of ten (absolute) or "
           "in % of the value"));
    numerical_model_uncertainty = _number_field(kModelUncertaintyPercent, 1000.0, 6,
        tr("Model uncertainty of the production rates and the ages, in % (published rate sets "
           "differ by 10-20 %); empty: none"));
    numerical_model_uncertainty_ratio
        = _number_field(talveron::keys::kModelUncertaintyRatioPercent, 1000.0, 6,
            tr("Model uncertainty of a calculated ratio such as 22Ne/21Ne, in %; its model "
               "errors largely cancel (a few %); empty: a ratio carries no model term"));
}

void ExposureGroup::_make_age_controls()
{
    dropdown_age_isotope = new QComboBox(body);
    connect(dropdown_age_isotope, &QComboBox::activated, this, [this](int index) {
        _store(kAgeIsotope, index > 0 ? dropdown_age_isotope->itemText(index) : QString());
    });
    m_concentration.emplace(*this, talveron::Slot::Concentration,
        MeasurementRow::Texts {
            { "numerical_concentration", tr("Concentration"),
                tr("Measured cosmogenic concentration C of the age's isotope (mantissa), in the "
                   "units chosen below; the age is T = C / P in Ma") },
            { "dropdown_concentration_scaling", tr("Concentration *10^"),
                tr("Power of ten of the concentration") },
            { "dropdown_concentration_units", tr("Concentration units"), QString() },
            { "numerical_concentration_sigma", tr("Concentration 1σ"),
                tr("1σ of the concentration, in its units and power of ten, or in % of it; "
                   "empty: none") },
            { "dropdown_concentration_sigma_kind", tr("Concentration 1σ in"),
                tr("Whether the concentration's 1σ is in its units and power of ten (absolute) "
                   "or in % of the concentration") },
            tr("%"), { QStringLiteral("ccSTP/g"), QStringLiteral("atoms/g") } });
    numerical_concentration = m_concentration->value;
    dropdown_concentration_scaling = m_concentration->power;
    dropdown_concentration_units = m_concentration->units;
    numerical_concentration_sigma = m_concentration->sigma;
    dropdown_concentration_sigma_kind = m_concentration->sigmaKind;

    m_ageTips = {
        tr("Isotope whose exposure age T = C / P is shown for every row, in Ma; none: no age"),
        numerical_concentration->toolTip(),
        tr("Power of ten of the concentration"),
        tr("Units of the concentration: ccSTP/g or atoms/g, converted to the database's "
           "units with the Loschmidt constant, 2.686780111·10¹⁹ atoms per cm³ STP"),
        numerical_concentration_sigma->toolTip(),
        dropdown_concentration_sigma_kind->toolTip(),
    };
}

void ExposureGroup::_lay_out()
{
    QVBoxLayout *bodyLayout = body_layout();
    bodyLayout->addLayout(
        _row(tr("Measured 1σ:"), { numerical_measured_sigma, dropdown_measured_sigma_kind }));
    bodyLayout->addLayout(_row(tr("Model uncertainty (%):"), { numerical_model_uncertainty }));
    bodyLayout->addLayout(
        _row(tr("Model uncertainty of ratios (%):"), { numerical_model_uncertainty_ratio }));
    bodyLayout->addLayout(_row(tr("Age isotope:"), { dropdown_age_isotope }));
    m_concentration->lay_out(
        bodyLayout, tr("Concentration:"), tr("Concentration units:"), tr("Concentration 1σ:"));

    const std::initializer_list<std::pair<QWidget *, QString>> names = {
        { numerical_measured_sigma, tr("Measured 1σ") },
        { dropdown_measured_sigma_kind, tr("Measured 1σ in") },
        { numerical_model_uncertainty, tr("Model uncertainty (%)") },
        { numerical_model_uncertainty_ratio, tr("Model uncertainty of ratios (%)") },
        { dropdown_age_isotope, tr("Age isotope") },
    };
    for (const auto &[control, name] : names)
        control->setAccessibleName(name);
    _name_controls({
        { numerical_measured_sigma, "numerical_measured_sigma" },
        { dropdown_measured_sigma_kind, "dropdown_measured_sigma_kind" },
        { numerical_model_uncertainty, "numerical_model_uncertainty" },
        { numerical_model_uncertainty_ratio, "numerical_model_uncertainty_ratio" },
        { dropdown_age_isotope, "dropdown_age_isotope" },
    });

    // The internal σ and the Monte Carlo run, folded inside this group.
    MonteCarloGroup *monteCarlo = new MonteCarloGroup(settings(), body);
    monteCarlo->setObjectName(QStringLiteral("monte_carlo_group"));
    bodyLayout->addWidget(monteCarlo);
    connect(monteCarlo, &OptionalInputsGroup::changed, this, &OptionalInputsGroup::changed);
}

void ExposureGroup::_show_stored_values()
{
    const talveron::Settings &settings = this->settings();
    numerical_measured_sigma->setText(_number_text(kMeasuredSigma));
    numerical_model_uncertainty->setText(_number_text(kModelUncertaintyPercent));
    numerical_model_uncertainty_ratio->setText(
        _number_text(talveron::keys::kModelUncertaintyRatioPercent));
    dropdown_measured_sigma_kind->setCurrentIndex(settings.flag(kMeasuredSigmaIsPercent) ? 1 : 0);
}

void ExposureGroup::follow_database(const QStringList &isotopes, const QString &databaseType)
{
    const bool loaded = !databaseType.isEmpty();
    const std::array<QWidget *, 4> uncertainties
        = { numerical_measured_sigma, dropdown_measured_sigma_kind, numerical_model_uncertainty,
              numerical_model_uncertainty_ratio };
    for (QWidget *control : uncertainties)
        control->setEnabled(loaded);
    const bool radionuclides = databaseType == QLatin1String("Radionuclides");
    _enable_age_inputs(loaded && !radionuclides, radionuclides);
    _fill_isotopes(dropdown_age_isotope, tr("none"), isotopes, kAgeIsotope, loaded,
        dropdown_age_isotope->toolTip());
}

void ExposureGroup::_enable_age_inputs(bool enabled, bool radionuclides)
{
    const QString reason = tr("Exposure ages need the production rate of a stable noble-gas "
                              "isotope in ccSTP/g/Ma or atoms/g/yr; a radionuclide database "
                              "gives activities in dpm/kg");
    const std::array<QWidget *, 6> controls = { dropdown_age_isotope, numerical_concentration,
        dropdown_concentration_scaling, dropdown_concentration_units, numerical_concentration_sigma,
        dropdown_concentration_sigma_kind };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        controls[i]->setEnabled(enabled);
        controls[i]->setToolTip(radionuclides ? reason : m_ageTips[static_cast<qsizetype>(i)]);
    }
}
