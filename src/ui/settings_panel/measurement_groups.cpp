#include "ui/settings_panel/measurement_groups.h"

#include "ui/settings_panel/concordance_group.h"
#include "ui/settings_panel/empirical_rates_group.h"
#include "ui/settings_panel/exposure_group.h"
#include "ui/settings_panel/meteoroid_size_group.h"
#include "ui/settings_panel/radionuclides_group.h"
#include "ui/settings_panel/raw_gas_group.h"
#include "ui/settings_panel/second_measurement_group.h"

#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

MeasurementGroups::MeasurementGroups(Dialogs &dialogs, talveron::Settings &settings, QWidget *panel,
    QVBoxLayout *layout, const talveron::deconvolution::EndMemberLibrary *endMembers)
    : QObject(panel)
{
    exposure_group = new ExposureGroup(settings, panel);
    second_measurement_group = new SecondMeasurementGroup(settings, panel);
    concordance_group = new ConcordanceGroup(settings, panel);
    radionuclides_group = new RadionuclidesGroup(dialogs, settings, panel);
    meteoroid_size_group = new MeteoroidSizeGroup(settings, panel);
    empirical_rates_group = new EmpiricalRatesGroup(dialogs, settings, panel);
    raw_gas_group = new RawGasGroup(settings, endMembers, panel);
    const std::initializer_list<std::pair<OptionalInputsGroup *, const char *>> groups = {
        { exposure_group, "exposure_group" },
        { second_measurement_group, "second_measurement_group" },
        { concordance_group, "concordance_group" },
        { radionuclides_group, "radionuclides_group" },
        { meteoroid_size_group, "meteoroid_size_group" },
        { empirical_rates_group, "empirical_rates_group" },
        { raw_gas_group, "raw_gas_group" },
    };
    for (const auto &[group, name] : groups) {
        group->setObjectName(QLatin1String(name));
        connect(group, &OptionalInputsGroup::changed, this, &MeasurementGroups::changed);
    }
    for (OptionalInputsGroup *group : { static_cast<OptionalInputsGroup *>(exposure_group),
             static_cast<OptionalInputsGroup *>(second_measurement_group),
             static_cast<OptionalInputsGroup *>(concordance_group),
             static_cast<OptionalInputsGroup *>(radionuclides_group),
             static_cast<OptionalInputsGroup *>(meteoroid_size_group) })
        layout->addWidget(group);
    // The newer groups fold away inside the groups whose inputs they give or share, so that the
    // panel shows the same headings as before until a user opens them: the separated gas gives the
    // exposure age's concentration and ratio, the relations' ages sit beside the concordance's.
    exposure_group->nest(raw_gas_group);
    concordance_group->nest(empirical_rates_group);
    connect(radionuclides_group, &RadionuclidesGroup::companion_changed, this,
        &MeasurementGroups::companion_changed);
    connect(empirical_rates_group, &EmpiricalRatesGroup::relations_changed, this,
        &MeasurementGroups::relations_changed);
}

void MeasurementGroups::follow_relations(
    const talveron::relations::RelationSet *set, const QString &problem)
{
    empirical_rates_group->follow_relations(set, problem);
}

void MeasurementGroups::show_empirical(
    const std::optional<talveron::relations::EmpiricalResults> &results)
{
    empirical_rates_group->show_results(results);
}

void MeasurementGroups::follow_inputs(const talveron::CalculationInputs &inputs)
{
    raw_gas_group->show_feed(inputs);
}

void MeasurementGroups::follow_database(
    const QStringList &isotopes, const QStringList &units, const QString &databaseType)
{
    exposure_group->follow_database(isotopes, databaseType);
    second_measurement_group->follow_database(isotopes, units, databaseType);
    concordance_group->follow_database(databaseType);
}

void MeasurementGroups::follow_table_units()
{
    second_measurement_group->follow_table_units();
}

void MeasurementGroups::follow_databases(const QStringList &radionuclides,
    const QStringList &stableNuclides, const QStringList &elements, bool loaded,
    const QString &companionState)
{
    radionuclides_group->follow_databases(
        radionuclides, stableNuclides, elements, loaded, companionState);
}
