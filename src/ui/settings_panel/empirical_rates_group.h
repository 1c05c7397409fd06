#pragma once

#include "data/relations/empirical_results.h"
#include "data/relations/relation_set.h"
#include "ui/settings_panel/measurement_row.h"
#include "ui/settings_panel/optional_inputs_group.h"

#include <QString>

#include <array>
#include <optional>

class Dialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Production rates from an empirical relation set instead of the radius × depth grid: the set's
// file, the shielding indicator x = (22Ne/21Ne)c ± σ, the chemistry class, the Na correction of
// x, the 83Kr and 126Xe concentrations (beside the concordance's 3He, 21Ne and 38Ar), and what
// the set gives: P and T per nuclide, the range flag, the concordance, the Bern line and the
// grid's 21Ne rate beside the relation's. In a group the user can fold away.
class EmpiricalRatesGroup : public OptionalInputsGroup
{
    Q_OBJECT

public:
    // The settings keys the group writes.
    static const std::array<const char *, 12> &keys();

    // `dialogs` outlives the group. Folded unless one of the keys holds a value.
    EmpiricalRatesGroup(Dialogs &dialogs, talveron::Settings &settings, QWidget *parent = nullptr);

    // The set loaded from the stored path (null: none), and why it could not be when it was
    // not; refills the classes.
    void follow_relations(const talveron::relations::RelationSet *set, const QString &problem);
    // What the set gives for the window's sample; absent without a set or an x.
    void show_results(const std::optional<talveron::relations::EmpiricalResults> &results);
    // The text the results show, for tests and for copying.
    QString results_text() const;

signals:
    // The set's path was chosen or removed and stored: the owner loads it again.
    void relations_changed();

private:
    // The body's rows, top to bottom (which is also the tab order).
    void _build_relations_row(QVBoxLayout &bodyLayout);
    void _build_ratio_row(QVBoxLayout &bodyLayout);
    void _build_class_row(QVBoxLayout &bodyLayout);
    void _build_sodium_row(QVBoxLayout &bodyLayout);
    void _build_heavy_rows(QVBoxLayout &bodyLayout);
    void _build_results_label(QVBoxLayout &bodyLayout);
    void _browse_relations();
    // The results as lines of text (no markup).
    static QString _describe(const talveron::relations::EmpiricalResults &results);

    Dialogs &m_dialogs;
    QLineEdit *relations_file_path_display = nullptr;
    QPushButton *browse_relations_button = nullptr;
    QPushButton *remove_relations_button = nullptr;
    QLineEdit *numerical_shielding_ratio = nullptr;
    QLineEdit *numerical_shielding_ratio_sigma = nullptr;
    QComboBox *dropdown_relation_class = nullptr;
    QCheckBox *checkbox_sodium_correction = nullptr;
    std::array<std::optional<MeasurementRow>, 2> m_heavy; // 83Kr, 126Xe
    QLabel *label_empirical_results = nullptr;
};
