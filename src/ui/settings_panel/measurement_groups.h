#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/deconvolution/end_member_library.h"

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

#include "data/relations/empirical_results.h"

#include <optional>

class ConcordanceGroup;
class Dialogs;
class EmpiricalRatesGroup;
class ExposureGroup;
class MeteoroidSizeGroup;
class RawGasGroup;
class QVBoxLayout;
class QWidget;
class RadionuclidesGroup;
class SecondMeasurementGroup;

namespace talveron {
class Settings;
} // namespace talveron

// The fold-away groups of optional inputs below the specified controls: exposure ages and
// uncertainties, a second measurement, the age concordance, radionuclides and pairs, and the
// meteoroid's size. Made into the panel's own layout in the order they show, so that they sit and
// tab as the panel's other rows; told together what a loaded database offers.
class MeasurementGroups : public QObject
{
    Q_OBJECT

public:
    // `dialogs` and `settings` outlive the groups; `panel` parents them and `layout` holds them.
    // `endMembers` offers the measured noble gases' end-members (null: none could be read).
    MeasurementGroups(Dialogs &dialogs, talveron::Settings &settings, QWidget *panel,
        QVBoxLayout *layout, const talveron::deconvolution::EndMemberLibrary *endMembers = nullptr);

    // Refills and enables the groups that follow the first database: an empty type means none
    // loaded (then the lists are empty too).
    void follow_database(
        const QStringList &isotopes, const QStringList &units, const QString &databaseType);
    // Without units of its own the second value is in the table units.
    void follow_table_units();
    // The inputs of a handled change, read from the record once: the noble gases' line says again
    // what their separation feeds.
    void follow_inputs(const talveron::CalculationInputs &inputs);
    // What the first database and its companion offer radionuclides and pairs.
    void follow_databases(const QStringList &radionuclides, const QStringList &stableNuclides,
        const QStringList &elements, bool loaded, const QString &companionState);

    // The relation set loaded (null: none) and why a stored one could not be.
    void follow_relations(const talveron::relations::RelationSet *set, const QString &problem);
    // What the set gives for the window's sample.
    void show_empirical(const std::optional<talveron::relations::EmpiricalResults> &results);
    EmpiricalRatesGroup *empirical_rates() const { return empirical_rates_group; }

signals:
    // The relation set's path was chosen or removed and stored: the owner loads it again.
    void relations_changed();
    // A user edit in one of the groups has been stored in the settings.
    void changed();
    // The companion path was chosen or removed and stored: the owner loads it again.
    void companion_changed();

private:
    ExposureGroup *exposure_group = nullptr;
    // An optional second measurement that the rows must fit too, below the exposure inputs.
    SecondMeasurementGroup *second_measurement_group = nullptr;
    ConcordanceGroup *concordance_group = nullptr;
    // The companion database, a radionuclide's activity and a pair, below the concordance.
    RadionuclidesGroup *radionuclides_group = nullptr;
    // The meteoroid's density for masses and depths in g/cm², last.
    MeteoroidSizeGroup *meteoroid_size_group = nullptr;
    // Empirical production rates from a relation set, beside the grid's; last.
    EmpiricalRatesGroup *empirical_rates_group = nullptr;
    // The measured noble gases before separation, after the others.
    RawGasGroup *raw_gas_group = nullptr;
};
