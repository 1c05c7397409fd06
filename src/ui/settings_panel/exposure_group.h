#pragma once

#include "ui/settings_panel/measurement_row.h"
#include "ui/settings_panel/optional_inputs_group.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;

// The optional inputs of exposure ages and uncertainties, in a group the user can fold away.
class ExposureGroup : public OptionalInputsGroup
{
    Q_OBJECT

public:
    // The settings keys the group writes, in the order of its controls.
    static const std::array<const char *, 10> &keys();

    // Shows the stored values; folded unless one of the keys holds a value.
    explicit ExposureGroup(talveron::Settings &settings, QWidget *parent = nullptr);

    // Refills the age isotopes and enables the inputs by the database loaded: an empty type
    // means none. A radionuclide database gives activities, so the age inputs are disabled.
    void follow_database(const QStringList &isotopes, const QString &databaseType);

private:
    QLineEdit *numerical_measured_sigma = nullptr;
    QComboBox *dropdown_measured_sigma_kind = nullptr;
    QLineEdit *numerical_model_uncertainty = nullptr;
    QLineEdit *numerical_model_uncertainty_ratio = nullptr;
    QComboBox *dropdown_age_isotope = nullptr;
    std::optional<MeasurementRow> m_concentration;
    QLineEdit *numerical_concentration = nullptr;
    QComboBox *dropdown_concentration_scaling = nullptr;
    QComboBox *dropdown_concentration_units = nullptr;
    QLineEdit *numerical_concentration_sigma = nullptr;
    QComboBox *dropdown_concentration_sigma_kind = nullptr;

    // The parts of the constructor: the controls in their tab order, then their rows and the
    // names that the accessibility tree and tests find them by.
    void _make_uncertainty_controls();
    void _make_age_controls();
    void _lay_out();
    void _show_stored_values();
    // The age inputs with their own tooltips, or disabled with the reason.
    void _enable_age_inputs(bool enabled, bool radionuclides);

    QStringList m_ageTips;
};
