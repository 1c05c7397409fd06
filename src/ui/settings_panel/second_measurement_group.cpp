#include "ui/settings_panel/second_measurement_group.h"

#include "data/exposure/second_measurement.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

using talveron::JsonValue;

namespace {

using namespace talveron::second_measurement_keys;

} // namespace

const std::array<const char *, 7> &SecondMeasurementGroup::keys()
{
    static const std::array<const char *, 7> all
        = { kIsotopeA, kIsotopeB, kValue, kScaling, kUnits, kSigma, kSigmaIsPercent };
    return all;
}

SecondMeasurementGroup::SecondMeasurementGroup(talveron::Settings &settings, QWidget *parent)
    : OptionalInputsGroup(tr("Second measurement"),
        tr("Show or hide a second measurement (for example the shielding indicator 22Ne/21Ne): "
           "rows that fit both measurements are marked"),
        settings, parent)
{
    _make_isotope_selectors();
    _make_value_row();
    _lay_out();

    fold_unless_given(keys());
    follow_database({}, {}, QString());
}

void SecondMeasurementGroup::_make_isotope_selectors()
{
    dropdown_isotopeA = new QComboBox(body);
    dropdown_isotopeA->setToolTip(tr("Isotope of the second measurement, or a ratio's "
                                     "numerator; none: no second measurement"));
    connect(dropdown_isotopeA, &QComboBox::activated, this, [this](int index) {
        _store(kIsotopeA, index > 0 ? dropdown_isotopeA->itemText(index) : QString());
    });
    m_isotopeATip = dropdown_isotopeA->toolTip();
    dropdown_isotopeB = new QComboBox(body);
    dropdown_isotopeB->setToolTip(tr("Divisor of a measured ratio (unitless, no power of ten); "
                                     "none: the isotope's production rate"));
    m_isotopeBTip = dropdown_isotopeB->toolTip();
    connect(dropdown_isotopeB, &QComboBox::activated, this, [this](int index) {
        // A ratio has no power of ten: a stored one is set back to 0.
        if (index > 0 && this->settings().integer(kScaling).value_or(0) != 0)
            this->settings().set(kScaling, JsonValue(std::int64_t { 0 }));
        _enable_value_inputs();
        _store(kIsotopeB, index > 0 ? dropdown_isotopeB->itemText(index) : QString());
    });
}

void SecondMeasurementGroup::_make_value_row()
{
    m_value.emplace(*this, talveron::Slot::Second,
        MeasurementRow::Texts {
            { "numerical_value", tr("Second value"),
                tr("Measured value of the second quantity (mantissa): a production rate in the "
                   "units and power of ten chosen beside it, or a unitless ratio; empty: none") },
            { "dropdown_scaling", tr("Second value *10^"),
                tr("Power of ten of the second measured value") },
            { "dropdown_units", tr("Second value units"),
                tr("Units of the second measured production rate, converted to the table "
                   "units") },
            { "numerical_sigma", tr("Second value 1σ"),
                tr("1σ of the second measured value, in its units and power of ten (for a "
                   "ratio, the ratio's 1σ), or in % of it; empty: none") },
            { "dropdown_sigma_kind", tr("Second value 1σ in"),
                tr("Whether the second value's 1σ is in its units and power of ten (absolute) "
                   "or in % of the value") },
            tr("% tolerance"), {} });
    numerical_value = m_value->value;
    dropdown_scaling = m_value->power;
    dropdown_units = m_value->units;
    numerical_sigma = m_value->sigma;
    dropdown_sigma_kind = m_value->sigmaKind;
}

void SecondMeasurementGroup::_lay_out()
{
    QVBoxLayout *bodyLayout = body_layout();
    bodyLayout->addLayout(
        _row(tr("Isotope:"), { dropdown_isotopeA, new QLabel(tr("/"), body), dropdown_isotopeB }));
    m_value->lay_out(bodyLayout, tr("Value:"), tr("Units:"), tr("1σ:"));

    const std::initializer_list<std::pair<QWidget *, QString>> names = {
        { dropdown_isotopeA, tr("Second isotope") },
        { dropdown_isotopeB, tr("Second isotope divided by") },
    };
    for (const auto &[control, name] : names)
        control->setAccessibleName(name);
    _name_controls({
        { dropdown_isotopeA, "dropdown_isotopeA" },
        { dropdown_isotopeB, "dropdown_isotopeB" },
    });
}

void SecondMeasurementGroup::follow_database(
    const QStringList &isotopes, const QStringList &units, const QString &databaseType)
{
    m_loaded = !databaseType.isEmpty();
    _fill_isotopes(dropdown_isotopeA, tr("none"), isotopes, kIsotopeA, m_loaded, m_isotopeATip);
    _fill_isotopes(dropdown_isotopeB, tr("none"), isotopes, kIsotopeB, m_loaded, m_isotopeBTip);
    dropdown_units->clear();
    dropdown_units->addItems(units);
    const int stored = dropdown_units->findText(QString::fromStdString(settings().text(kUnits)));
    dropdown_units->setCurrentIndex(std::max(stored, 0));
    follow_table_units();

    for (QWidget *control : { static_cast<QWidget *>(dropdown_isotopeA),
             static_cast<QWidget *>(dropdown_isotopeB), static_cast<QWidget *>(numerical_value),
             static_cast<QWidget *>(numerical_sigma), static_cast<QWidget *>(dropdown_sigma_kind) })
        control->setEnabled(m_loaded);
    _enable_value_inputs();
}

void SecondMeasurementGroup::_enable_value_inputs()
{
    const bool ratio = dropdown_isotopeB->currentIndex() > 0;
    dropdown_scaling->setEnabled(m_loaded && !ratio);
    dropdown_units->setEnabled(m_loaded && !ratio);
    if (ratio) {
        const QSignalBlocker quiet(dropdown_scaling);
        dropdown_scaling->setCurrentIndex(dropdown_scaling->findData(0));
    }
}

void SecondMeasurementGroup::follow_table_units()
{
    const talveron::Settings &settings = this->settings();
    if (!settings[kUnits].isNull())
        return;
    const int index = dropdown_units->findText(
        QString::fromStdString(settings.text(talveron::keys::kTableUnits)));
    if (index >= 0)
        dropdown_units->setCurrentIndex(index);
}
