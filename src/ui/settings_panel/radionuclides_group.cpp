#include "ui/settings_panel/radionuclides_group.h"

#include "core/diagnostics.h"
#include "core/file_io.h"
#include "data/radionuclides/radionuclide_columns.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/settings_panel/dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

using talveron::JsonValue;

namespace {

using namespace talveron::keys;

constexpr const char *kDpmPerKg = "dpm/kg";

} // namespace

const std::array<const char *, 14> &RadionuclidesGroup::keys()
{
    static const std::array<const char *, 14> all
        = { kCompanionDatabasePath, kRadionuclideIsotope, kActivityValue, kActivityUnits,
              kActivitySigma, kActivitySigmaIsPercent, kPairStableIsotope, kPairConcentrationValue,
              kPairConcentrationScaling, kPairConcentrationUnits, kPairConcentrationSigma,
              kPairConcentrationSigmaIsPercent, kPairTerrestrialAge, kPairTerrestrialAgeSigma };
    return all;
}

RadionuclidesGroup::RadionuclidesGroup(
    Dialogs &dialogs, talveron::Settings &settings, QWidget *parent)
    : OptionalInputsGroup(tr("Radionuclides and pairs"),
        tr("Show or hide a companion database and a radionuclide's measured activity: "
           "terrestrial ages, short-exposure ages and radionuclide/stable pair ages per row"),
        settings, parent),
      m_dialogs(dialogs)
{
    _make_companion_controls();
    _make_activity_controls();
    _make_pair_controls();
    _lay_out();
    _name_controls_for_tools();

    _show_stored_values();
    fold_unless_given(keys());
    follow_databases({}, {}, {}, false, QString());
}

void RadionuclidesGroup::_make_companion_controls()
{
    companion_file_path_display = new QLineEdit(body);
    companion_file_path_display->setReadOnly(true);
    companion_file_path_display->setToolTip(
        tr("The companion database: a second production-rate database on the same grid as the "
           "first (a radionuclide one beside a noble-gas one, say)"));
    browse_companion_button = new QPushButton(tr("Browse"), body);
    browse_companion_button->setToolTip(tr("Choose the companion database (a .json file whose "
                                           "name says noblegases or radionuclides)"));
    connect(browse_companion_button, &QPushButton::clicked, this,
        &RadionuclidesGroup::_browse_companion);
    remove_companion_button = new QPushButton(tr("Remove"), body);
    remove_companion_button->setToolTip(tr("Use the first database alone again"));
    connect(remove_companion_button, &QPushButton::clicked, this, [this] {
        this->settings().set(kCompanionDatabasePath, JsonValue());
        emit companion_changed();
    });
}

void RadionuclidesGroup::_make_activity_controls()
{
    dropdown_radionuclide = new QComboBox(body);
    m_radionuclideTip = tr("Radionuclide whose activity was measured, from either database; "
                           "none: no radionuclide columns");
    connect(dropdown_radionuclide, &QComboBox::activated, this, [this](int index) {
        _store(
            kRadionuclideIsotope, index > 0 ? dropdown_radionuclide->itemText(index) : QString());
    });
    m_activityUnitsTip
        = tr("dpm/kg of meteorite, or dpm/kg of a target element (53Mn in dpm/kg Fe, say), which "
             "the element's share of the profile turns into dpm/kg of meteorite");
    m_activity.emplace(*this, talveron::Slot::Activity,
        MeasurementRow::Texts {
            { "numerical_activity", tr("Activity"),
                tr("Measured activity A in dpm/kg (decays per minute per kg), of the meteorite or "
                   "of the element chosen beside it; empty: none") },
            {}, { "dropdown_activity_units", tr("Activity units"), m_activityUnitsTip },
            { "numerical_activity_sigma", tr("Activity 1σ"),
                tr("1σ of the activity in its units, or in % of it; empty: none") },
            { "dropdown_activity_sigma_kind", tr("Activity 1σ in"),
                tr("Whether the activity's 1σ is in dpm/kg (absolute) or in % of the activity") },
            tr("%"), {}, 1e12 });
    numerical_activity = m_activity->value;
    dropdown_activity_units = m_activity->units;
    numerical_activity_sigma = m_activity->sigma;
    dropdown_activity_sigma_kind = m_activity->sigmaKind;
}

void RadionuclidesGroup::_make_pair_controls()
{
    dropdown_pair_stable = new QComboBox(body);
    m_stableTip = tr("Stable noble-gas nuclide paired with the radionuclide (21Ne with 10Be or "
                     "26Al, 36Ar with 36Cl), from either database; none: no pair age");
    connect(dropdown_pair_stable, &QComboBox::activated, this, [this](int index) {
        _store(kPairStableIsotope, index > 0 ? dropdown_pair_stable->itemText(index) : QString());
    });
    m_pairConcentration.emplace(*this, talveron::Slot::PairConcentration,
        MeasurementRow::Texts {
            { "numerical_pair_concentration", tr("Stable concentration"),
                tr("Measured concentration C_S of the stable nuclide (mantissa), in the units "
                   "chosen below; the pair age solves C_S = P_S·T and A = P_R·(1 − e^(−λT)) "
                   "together") },
            { "dropdown_pair_scaling", tr("Stable concentration *10^"),
                tr("Power of ten of the concentration") },
            { "dropdown_pair_units", tr("Stable concentration units"),
                tr("Units of the stable concentration: ccSTP/g or atoms/g (2.686780111·10¹⁹ "
                   "atoms per cm³ STP)") },
            { "numerical_pair_sigma", tr("Stable concentration 1σ"),
                tr("1σ of the stable concentration, in its units and power of ten, or in % of "
                   "it; empty: none") },
            { "dropdown_pair_sigma_kind", tr("Stable concentration 1σ in"),
                tr("Whether the stable concentration's 1σ is absolute or in % of it") },
            tr("%"), { QStringLiteral("ccSTP/g"), QStringLiteral("atoms/g") } });
    numerical_pair_concentration = m_pairConcentration->value;
    dropdown_pair_scaling = m_pairConcentration->power;
    dropdown_pair_units = m_pairConcentration->units;
    numerical_pair_sigma = m_pairConcentration->sigma;
    dropdown_pair_sigma_kind = m_pairConcentration->sigmaKind;
    numerical_pair_terrestrial_age = _number_field(kPairTerrestrialAge, 1e4, 12,
        tr("Terrestrial age t of a find in Ma (10^6 years), from another radionuclide or "
           "known otherwise: the pair age then takes the activity at the fall, A·e^(λt); "
           "empty: the sample is taken as a fall"));
    numerical_pair_terrestrial_age_sigma = _number_field(kPairTerrestrialAgeSigma, 1e4, 12,
        tr("1σ of the find's terrestrial age, in Ma; empty: none"));
}

void RadionuclidesGroup::_lay_out()
{
    QVBoxLayout *bodyLayout = body_layout();
    bodyLayout->addLayout(_row(tr("Companion database:"), { companion_file_path_display }));
    auto *companionButtons = new QHBoxLayout;
    companionButtons->addStretch(1);
    companionButtons->addWidget(browse_companion_button);
    companionButtons->addWidget(remove_companion_button);
    bodyLayout->addLayout(companionButtons);
    bodyLayout->addLayout(_row(tr("Radionuclide:"), { dropdown_radionuclide }));
    bodyLayout->addLayout(_row(tr("Activity:"), { numerical_activity, dropdown_activity_units }));
    bodyLayout->addLayout(
        _row(tr("Activity 1σ:"), { numerical_activity_sigma, dropdown_activity_sigma_kind }));
    bodyLayout->addLayout(_row(tr("Stable nuclide:"), { dropdown_pair_stable }));
    m_pairConcentration->lay_out(
        bodyLayout, tr("Stable concentration:"), tr("Stable units:"), tr("Stable 1σ:"));
    auto *terrestrialRow
        = _row(tr("Find's terrestrial age (Ma):"), { numerical_pair_terrestrial_age });
    terrestrialRow->addWidget(new QLabel(tr("±"), body));
    terrestrialRow->addWidget(numerical_pair_terrestrial_age_sigma);
    bodyLayout->addLayout(terrestrialRow);
}

void RadionuclidesGroup::_name_controls_for_tools()
{
    const std::initializer_list<std::pair<QWidget *, QString>> names = {
        { companion_file_path_display, tr("Companion database") },
        { browse_companion_button, tr("Browse companion database") },
        { remove_companion_button, tr("Remove companion database") },
        { dropdown_radionuclide, tr("Radionuclide") },
        { dropdown_pair_stable, tr("Stable nuclide") },
        { numerical_pair_terrestrial_age, tr("Find's terrestrial age (Ma)") },
        { numerical_pair_terrestrial_age_sigma, tr("Find's terrestrial age 1σ (Ma)") },
    };
    for (const auto &[control, name] : names)
        control->setAccessibleName(name);
    _name_controls({
        { companion_file_path_display, "companion_file_path_display" },
        { browse_companion_button, "browse_companion_button" },
        { remove_companion_button, "remove_companion_button" },
        { dropdown_radionuclide, "dropdown_radionuclide" },
        { dropdown_pair_stable, "dropdown_pair_stable" },
        { numerical_pair_terrestrial_age, "numerical_pair_terrestrial_age" },
        { numerical_pair_terrestrial_age_sigma, "numerical_pair_terrestrial_age_sigma" },
    });
}

void RadionuclidesGroup::_browse_companion()
{
    const std::string stored = settings().text(kCompanionDatabasePath);
    const std::string start = talveron::directoryOf(
        talveron::absolutePath(stored.empty() ? settings().text(kDatabasePath) : stored));
    const std::optional<QString> chosen
        = m_dialogs.openFileName(this, tr("Select Companion Database:"),
            QString::fromStdString(start), QStringLiteral("JSON Files (*.json)"));
    if (!chosen)
        return;
    settings().set(kCompanionDatabasePath, talveron::absolutePath(chosen->toStdString()));
    emit companion_changed();
}

void RadionuclidesGroup::_show_stored_values()
{
    numerical_pair_terrestrial_age->setText(_number_text(kPairTerrestrialAge));
    numerical_pair_terrestrial_age_sigma->setText(_number_text(kPairTerrestrialAgeSigma));
}

void RadionuclidesGroup::follow_databases(const QStringList &radionuclides,
    const QStringList &stableNuclides, const QStringList &elements, bool loaded,
    const QString &companionState)
{
    // The end of a long path names the file, as the other path displays show it.
    companion_file_path_display->setText(companionState);
    browse_companion_button->setEnabled(loaded);
    remove_companion_button->setEnabled(!settings().text(kCompanionDatabasePath).empty());

    _fill_isotopes(dropdown_radionuclide, tr("none"), radionuclides, kRadionuclideIsotope, loaded,
        m_radionuclideTip);
    _fill_isotopes(
        dropdown_pair_stable, tr("none"), stableNuclides, kPairStableIsotope, loaded, m_stableTip);

    QStringList units { QString::fromLatin1(kDpmPerKg) };
    for (const QString &element : elements)
        units.push_back(QString::fromLatin1(kDpmPerKg) + QLatin1Char(' ') + element);
    const QString stored = QString::fromStdString(settings().text(kActivityUnits));
    if (!stored.isEmpty() && !units.contains(stored))
        units.push_back(stored);
    dropdown_activity_units->clear();
    dropdown_activity_units->addItems(units);
    dropdown_activity_units->setToolTip(m_activityUnitsTip);
    dropdown_activity_units->setCurrentIndex(
        std::max(dropdown_activity_units->findText(stored), 0));

    const bool activity = loaded && !radionuclides.isEmpty();
    for (QWidget *control :
        std::initializer_list<QWidget *> { dropdown_radionuclide, numerical_activity,
            dropdown_activity_units, numerical_activity_sigma, dropdown_activity_sigma_kind })
        control->setEnabled(activity);
    const bool pair = activity && !stableNuclides.isEmpty();
    for (QWidget *control : std::initializer_list<QWidget *> { dropdown_pair_stable,
             numerical_pair_concentration, dropdown_pair_scaling, dropdown_pair_units,
             numerical_pair_sigma, dropdown_pair_sigma_kind, numerical_pair_terrestrial_age,
             numerical_pair_terrestrial_age_sigma })
        control->setEnabled(pair);
    _mark_refused({ { numerical_activity, kActivityValue },
        { dropdown_activity_units, kActivityUnits }, { numerical_activity_sigma, kActivitySigma },
        { numerical_pair_concentration, kPairConcentrationValue },
        { dropdown_pair_scaling, kPairConcentrationScaling },
        { dropdown_pair_units, kPairConcentrationUnits },
        { numerical_pair_sigma, kPairConcentrationSigma } });
    _mark_unknown_element(elements, loaded);
}

void RadionuclidesGroup::_mark_unknown_element(const QStringList &elements, bool loaded)
{
    // "dpm/kg Xx" reads as units, but of an element the database does not list: said, and
    // shown as refused, once the database is there to tell.
    const QString stored = QString::fromStdString(settings().text(kActivityUnits));
    const std::optional<std::string> element = talveron::activityElement(stored.toStdString());
    if (!loaded || !element || element->empty()
        || elements.contains(QString::fromStdString(*element))) {
        m_saidUnknownElement.clear();
        return;
    }
    dropdown_activity_units->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid red; }"));
    const QString why = tr("The settings file holds %1 here, but the databases list no element "
                           "%2: no activity per kg of meteorite can be had from it")
                            .arg(stored, QString::fromStdString(*element));
    dropdown_activity_units->setToolTip(m_activityUnitsTip + QLatin1Char('\n') + why);
    if (m_saidUnknownElement == stored)
        return;
    m_saidUnknownElement = stored;
    talveron::printDiagnostic("Settings: \"" + std::string(kActivityUnits) + "\" is \""
        + stored.toStdString()
        + "\", per kg of an element the databases do not list: no activity per kg of "
          "meteorite can be had from it, and its columns show nan");
}
