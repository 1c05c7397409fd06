#pragma once

#include "core/json_value.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class CompositionWarningLabel;
class Dialogs;
class ElementalProfileTable;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class ResultsSession;

namespace talveron {
struct CalculationInputs;
class Settings;
} // namespace talveron

// The upper part of the settings panel: the profile repository's path and Browse, the profiles
// with Add, Remove and Rename, the composition table of the current profile with its total and
// warnings. Every accepted edit is written to the repository, through the session that holds
// it; an edit that changes the inputs is announced with changed. Made into the panel's own layout,
// so that its rows sit and tab as the panel's others.
class ProfileEditor : public QObject
{
    Q_OBJECT

public:
    // `dialogs`, `settings` and `session` outlive the editor; `panel` parents its controls and
    // `layout` holds them.
    ProfileEditor(Dialogs &dialogs, talveron::Settings &settings, ResultsSession &session,
        QWidget *panel, QVBoxLayout *layout);

    void enable_profile_ui();
    void disable_profile_ui();

    void add_profile();
    void remove_profile();
    void rename_profile();
    // Returns whether the file was written.
    bool save_profiles() const;

    void validate_table_input(int row, int col);
    void update_table_summary();
    void load_table_for_profile();
    // Asks for an oxide analysis and, when one is accepted, replaces the current profile's
    // composition with its elements, saved and handled like an edit of the table.
    void import_oxide_analysis();

    // Refills the selector from the repository in memory and, when it has entries, selects the
    // stored profile, enables the profile controls and shows the table. `normalisedPath`, when
    // given, becomes profilePath and the path display first.
    void list_profiles(const std::optional<std::string> &normalisedPath);
    // The path display names the file that the next repository write goes to.
    void show_profile_write_target();
    // Shows the warnings for the current profile against the loaded database, for `inputs`.
    void update_composition_warnings(const talveron::CalculationInputs &inputs);

    // The name the selector shows: the profile the inputs name.
    QString current_name() const;
    // The composition table, for the panel's smallest width and tests.
    ElementalProfileTable *composition_table() const { return table; }

signals:
    // An edit changed the inputs: the current profile or its composition.
    void changed();
    // Browse for another repository.
    void browse_requested();
    // A removal was written: the repository is to be read back from its file.
    void reread_requested();

private:
    void _add_profile_rows(QVBoxLayout *layout);
    void _add_composition_rows(QVBoxLayout *layout);
    // The profile named by the selector's current text, or null when the repository lacks it or
    // it is not an object. Shared by the cell check and the table's paste.
    const talveron::JsonObject *_current_profile() const;
    // Stores an accepted abundance at `row` of the current profile in memory; a row the profile
    // does not have is ignored. The caller saves.
    void _store_abundance(int row, double abundance);
    // After a paste has stored its lines: handled, written and totalled as one edit.
    void _finish_paste();
    void _name_controls();
    void _set_tool_tips();

    Dialogs &m_dialogs;
    talveron::Settings &m_settings;
    ResultsSession &m_session;
    QWidget *m_panel;

    QLineEdit *profile_file_path_display = nullptr;
    QPushButton *browse_profile_button = nullptr;
    QPushButton *add_profile_button = nullptr;
    QPushButton *remove_profile_button = nullptr;
    QPushButton *rename_profile_button = nullptr;
    QComboBox *profile_selector = nullptr;
    ElementalProfileTable *table = nullptr;
    QLabel *summary_label = nullptr;
    // Beside summary_label: what is wrong with the current composition for the calculation.
    CompositionWarningLabel *composition_warning = nullptr;
};
