#pragma once

#include "ui/settings_panel/measurement_row.h"
#include "ui/settings_panel/optional_inputs_group.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class Dialogs;
class QComboBox;
class QLineEdit;
class QPushButton;

// The companion database and a radionuclide's measured activity, with the stable nuclide of a
// radionuclide/stable pair, in a group the user can fold away. The rows then show the saturated
// rate, A/P, the terrestrial and short-exposure ages and, with a pair, the pair age.
class RadionuclidesGroup : public OptionalInputsGroup
{
    Q_OBJECT

public:
    // The settings keys the group writes, in the order of its controls.
    static const std::array<const char *, 14> &keys();

    // Shows the stored values; folded unless one of the keys holds a value. `dialogs` answers
    // Browse and outlives the group.
    RadionuclidesGroup(Dialogs &dialogs, talveron::Settings &settings, QWidget *parent = nullptr);

    // What the loaded databases offer: radionuclides (of a radionuclide database, either one),
    // stable nuclides (of a noble-gas one) and the elements an activity may be quoted per kg of.
    // `loaded` is whether the first database is loaded; `companionState` says how the companion
    // stands (its path, or why it is not used), shown beside Browse.
    void follow_databases(const QStringList &radionuclides, const QStringList &stableNuclides,
        const QStringList &elements, bool loaded, const QString &companionState);

signals:
    // The companion path was chosen or removed and stored: the owner loads it again.
    void companion_changed();

private:
    Dialogs &m_dialogs;
    QLineEdit *companion_file_path_display = nullptr;
    QPushButton *browse_companion_button = nullptr;
    QPushButton *remove_companion_button = nullptr;
    QComboBox *dropdown_radionuclide = nullptr;
    QLineEdit *numerical_activity = nullptr;
    QComboBox *dropdown_activity_units = nullptr;
    QLineEdit *numerical_activity_sigma = nullptr;
    QComboBox *dropdown_activity_sigma_kind = nullptr;
    QComboBox *dropdown_pair_stable = nullptr;
    QLineEdit *numerical_pair_concentration = nullptr;
    QComboBox *dropdown_pair_scaling = nullptr;
    QComboBox *dropdown_pair_units = nullptr;
    QLineEdit *numerical_pair_sigma = nullptr;
    QComboBox *dropdown_pair_sigma_kind = nullptr;
    QLineEdit *numerical_pair_terrestrial_age = nullptr;
    QLineEdit *numerical_pair_terrestrial_age_sigma = nullptr;
    std::optional<MeasurementRow> m_activity;
    std::optional<MeasurementRow> m_pairConcentration;

    // The parts of the constructor: the controls in their tab order, then their rows, then
    // the names that the accessibility tree and tests find them by.
    void _make_companion_controls();
    void _make_activity_controls();
    void _make_pair_controls();
    void _lay_out();
    void _name_controls_for_tools();
    void _browse_companion();
    void _show_stored_values();
    void _mark_unknown_element(const QStringList &elements, bool loaded);
    QString m_radionuclideTip;
    QString m_stableTip;
    QString m_activityUnitsTip;
    QString m_saidUnknownElement; // the units last said to name an unknown element
};
