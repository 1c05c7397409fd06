#pragma once

#include "data/composition/profile_repository.h"
#include "data/database/database_file.h"
#include "ui/settings_panel/load_failure_text.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class ResultsSession;

namespace talveron {
class Settings;
} // namespace talveron

// The input files of the calculation: the database's path and Browse, the Browse of the profile
// repository and of the companion database, and their reads into the session, here or beside
// the painted window. Each read of a chosen file is recorded (last_read) and announced; the
// panel fills its controls from what was loaded when asked by load_muted.
class DatabaseFilesGroup : public QObject
{
    Q_OBJECT

public:
    // `dialogs`, `settings` and `session` outlive the group; `panel` parents its controls and
    // `layout` holds them. With `beside`, the files are read on a worker thread.
    DatabaseFilesGroup(Dialogs &dialogs, talveron::Settings &settings, ResultsSession &session,
        bool beside, QWidget *panel, QVBoxLayout *layout);

    // Each Browse: asks for a file, stores its absolute path and reloads what depends on it.
    void browse_database();
    void browse_profiles();
    // Here: load_muted(parts), then reloaded. Beside: starts their read; the same follows once
    // it is taken, a Browse's read superseding one under way (its files are read again).
    void reload(int parts);
    // Beside: the construction's read of both files; first_read_finished follows.
    void read_first();
    // Whether a read beside the window is under way or not yet taken.
    bool reading_files() const { return m_readParts != 0; }

    // The loads of one file into the session, each read recorded. The repository: only a
    // successful read replaces the one held.
    talveron::ProfileReadResult::Status load_profiles();
    // The database: every load drops the one held before; the path display follows.
    talveron::DatabaseLoadResult::Stage load_database();
    // What the databases offer the radionuclide inputs after the companion's load.
    struct CompanionOffer
    {
        QStringList radionuclides;
        QStringList stable;
        QStringList elements;
        bool loaded = false; // the first database
        QString state; // the companion's path, and why it is not used
    };
    CompanionOffer load_companion();

    // The last read of an input file: the path as chosen, and why it could not be used (empty
    // when it loaded). No read yet, or a file that does not exist yet: an empty path.
    struct FileRead
    {
        QString path;
        QString failure; // in plain words, naming the file
        QString printed; // the diagnostic line the read printed
    };
    const FileRead &last_read(InputFile which) const
    {
        return which == InputFile::Profiles ? m_profilesRead : m_databaseRead;
    }

    QLineEdit *path_display() const { return database_file_path_display; }

signals:
    // The owner loads `parts` into its controls with its change handler muted.
    void load_muted(int parts);
    // The reload of a Browse has been taken: the owner handles the change.
    void reloaded();
    // Beside: the files that the construction began to read have been taken, with the change
    // handler muted as during construction.
    void first_read_finished();
    // After each read of an input file that was chosen: see last_read.
    void input_file_read(InputFile which);

private:
    void _browse(const char *pathKey, const QString &title, int parts);
    void _read_beside(int parts);
    void _take_read();
    // Records a read of `which` and announces it; nothing for a file that was never chosen.
    void _record_read(
        InputFile which, const std::string &path, const QString &failure, const QString &printed);

    Dialogs &m_dialogs;
    talveron::Settings &m_settings;
    ResultsSession &m_session;
    QWidget *m_panel;
    bool m_beside;
    int m_readParts = 0; // of the read under way
    bool m_firstRead = false; // the read under way includes the construction's
    bool m_readForUser = false; // ... or a Browse's, which ends in a handled change
    FileRead m_profilesRead;
    FileRead m_databaseRead;

    QLineEdit *database_file_path_display = nullptr;
    QPushButton *browse_database_button = nullptr;
    // Where the database's numbers came from, under its path, while its file says.
    QLabel *label_database_metadata = nullptr;
    // Shows the loaded database's metadata; hidden while it has none.
    void _show_database_metadata();
};
