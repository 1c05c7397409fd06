#pragma once

#include "ui/settings_panel/measurement_row.h"
#include "ui/settings_panel/optional_inputs_group.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;

// The optional second measurement (an isotope's rate or a ratio of two) that the rows must fit
// together with the first, in a group the user can fold away.
class SecondMeasurementGroup : public OptionalInputsGroup
{
    Q_OBJECT

public:
    // The settings keys the group writes, in the order of its controls.
    static const std::array<const char *, 7> &keys();

    // Shows the stored values; folded unless one of the keys holds a value.
    explicit SecondMeasurementGroup(talveron::Settings &settings, QWidget *parent = nullptr);

    // Refills the isotopes and units by the database loaded and enables the inputs; an empty
    // type means none.
    void follow_database(
        const QStringList &isotopes, const QStringList &units, const QString &databaseType);

    // Without units of its own the value is in the table units, which the units list then shows.
    void follow_table_units();

private:
    QComboBox *dropdown_isotopeA = nullptr;
    QComboBox *dropdown_isotopeB = nullptr;
    QLineEdit *numerical_value = nullptr;
    QComboBox *dropdown_scaling = nullptr;
    QComboBox *dropdown_units = nullptr;
    QLineEdit *numerical_sigma = nullptr;
    QComboBox *dropdown_sigma_kind = nullptr;
    std::optional<MeasurementRow> m_value;

    // The parts of the constructor: the controls in their tab order, then their rows and the
    // names that the accessibility tree and tests find them by.
    void _make_isotope_selectors();
    void _make_value_row();
    void _lay_out();
    // A ratio has neither a power of ten nor units.
    void _enable_value_inputs();

    bool m_loaded = false;
    // The isotope boxes' own tooltips, shown while a database is loaded.
    QString m_isotopeATip;
    QString m_isotopeBTip;
};
