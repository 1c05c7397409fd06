#pragma once

#include "core/json_value.h"
#include "core/numeric_column.h"
#include "pipeline/calculation_pipeline.h"
#include "ui/settings_panel/database_files_group.h"
#include "ui/settings_panel/load_failure_text.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class Dialogs;
class DatabaseFilesGroup;
class MeasurementGroups;
class ProfileEditor;
class ResultsSession;

namespace talveron {
struct CalculationInputs;
class Settings;
} // namespace talveron

// The left-hand pane: every input of the calculation, as a composite of the profile editor, the
// input files, the database controls and the measurement groups. It loads the input files into
// the window's results session, keeps the settings record equal to its controls, hands the
// session the inputs read from the record once per handled change and announces the change with
// settings_changed.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    // `settings`: the record the panel keeps equal to its controls, owned by the caller;
    // `session`: where the files are loaded and the inputs go. `dialogs`, `settings` and
    // `session` must outlive the panel.
    SettingsPanel(Dialogs &dialogs, talveron::Settings &settings, ResultsSession &session,
        QWidget *parent = nullptr);

    // Where the input files are read. Here: while the panel is built and before each Browse
    // returns. Beside: on a worker thread while the window paints; what was read is taken as one
    // handled change once the read ends, and a Browse while a read runs supersedes it (its files
    // are read again with the new one). Set before a panel is made; Here unless set.
    enum class FileReading { Here, Beside };
    static void setFileReading(FileReading reading);
    // Whether a read beside the window is under way or not yet taken.
    bool reading_files() const;

    void init_ui();
    void enable_profile_ui();
    void disable_profile_ui();
    void load_database_ui();
    void disable_database_ui();

    void browse_file_profile();
    void add_profile();
    void remove_profile();
    void rename_profile();

    void load_profiles();
    // Returns whether the file was written.
    bool save_profiles() const;

    void validate_table_input(int row, int col);
    void update_table_summary();
    void load_table_for_profile();

    void browse_file_database();
    std::optional<talveron::JsonValue> load_json_file(const std::string &file_path) const;

    void handle_settings_changed();

    // Asks for an oxide analysis and, when one is accepted, replaces the current profile's
    // composition with its elements, saved and handled like an edit of the table.
    void import_oxide_analysis();

    // Recalculates the session's rates from the settings, the repository and the database.
    void recalculate();
    std::optional<talveron::NumericColumn> calculate_production_rate(
        const std::string &profile, const std::string &isotope, const std::string &units) const;
    static std::optional<double> convert_units(
        const std::string &from_units, const std::string &to_units);
    std::string get_database_profile(const std::string &profile_name) const;

    void _setup_float_input(QLineEdit *line_edit, double min_val, double max_val, int decimals);
    static void _set_combo_value(QComboBox *combo, const QVariant &value);
    static talveron::JsonValue _convert_lists_to_arrays(const talveron::JsonValue &data_structure);

    // Both input files again from the paths in the settings, as after Browse: read muted, then
    // one handled change.
    void reload_inputs();

    // The session's loaded repository and database and the last calculated rates, read-only.
    const talveron::CalculationPipeline &pipeline() const;
    // What the session's relation set gives for the window's sample, shown in its group.
    void show_empirical(const std::optional<talveron::relations::EmpiricalResults> &results);

    // The last read of an input file: the path as chosen, and why it could not be used (empty
    // when it loaded). No read yet, or a file that does not exist yet: an empty path.
    using FileRead = DatabaseFilesGroup::FileRead;
    const FileRead &last_read(InputFile which) const;

signals:
    void settings_changed();
    // Reading beside the window: the files that the panel's construction began to read have
    // been taken, with the change handler muted as during construction; the rates and the first
    // results follow, as after construction with files read here.
    void first_read_finished();
    // After each read of an input file that was chosen: see last_read.
    void input_file_read(InputFile which);

private:
    // The parts of init_ui, top to bottom.
    void _add_database_controls(QVBoxLayout *layout);
    void _add_measurement_controls(QVBoxLayout *layout);
    void _connect_changes();
    // The controls in a scroll area that fills the panel.
    void _scroll(QVBoxLayout *layout);
    // The enabled and visible states of the database controls, derived from whether a database
    // is loaded, the measurement mode and the correction factor's box: at load, in the change
    // handler and when a load fails. Without a database every control is disabled and the
    // visibility is left as it is.
    void _apply_control_rules(bool databaseLoaded, bool ratiometric, bool applyCorrection);
    // Gives every control its member's name as object name, for tests and tools.
    void _name_controls();
    // What each input is, its units and when a typed value takes effect.
    void _set_tool_tips();
    // The database controls from the settings, once a database has loaded.
    void _fill_database_controls();
    // A red border while the field's text is not one its validator accepts: such a text is
    // never stored, so the number in effect is not the one shown.
    void _mark_rejected_text(QLineEdit *field);
    // Whether the field's validator accepts its text (blanks around it allowed).
    static bool _accepts_text(const QLineEdit *field);

    // Loads the settings' companion database beside the first and refills the radionuclide
    // group with what the two offer.
    void _load_companion_ui();
    // Loads the settings' relation set, if any, and tells the empirical group what it offers.
    void _load_relations_ui();
    // Loads `parts` (ResultsSession::Part) into the controls with the change handler muted.
    void _load_muted(int parts);

    // While true the change handler returns at once: during construction and the reloads of the
    // input files.
    bool initializing = false;

    Dialogs &m_dialogs;
    talveron::Settings &m_settings;
    ResultsSession &m_session;

    // The profiles and the composition table, at the top.
    ProfileEditor *m_profiles = nullptr;
    // The database's path and the reads of every input file.
    DatabaseFilesGroup *m_files = nullptr;
    QComboBox *dropdown_database_units = nullptr;
    QComboBox *dropdown_table_scaling = nullptr;
    QComboBox *dropdown_isotopeA = nullptr;
    QCheckBox *checkbox_ratio = nullptr;
    QComboBox *dropdown_isotopeB = nullptr;
    QCheckBox *checkbox_correction_factor = nullptr;
    QLineEdit *numerical_correction_factor = nullptr;
    QLineEdit *numerical_production_rate = nullptr;
    QComboBox *dropdown_production_scaling = nullptr;
    QLabel *label_measured_units = nullptr;
    QComboBox *dropdown_measured_units = nullptr;
    // The fold-away groups of optional inputs, below the specified controls.
    MeasurementGroups *m_measurementGroups = nullptr;
};
