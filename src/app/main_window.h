#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

#include "ui/settings_panel/load_failure_text.h"

#include <QString>

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QUrl;
class QLabel;
class QMenu;
class QMenuBar;
class QScreen;
class Dialogs;
class ElementSharesWindow;
class MessageLog;
class MessagesDialog;
class NeonPlotView;
class DeferredDrawing;
class ProductionRatePanel;
class ResultsSession;
class SettingsPanel;
namespace talveron {
struct AssembledResults;
class InputFiles;
} // namespace talveron

// The one top-level window: menus, the settings panel and the results panel side by side, and
// the two ways out, both of which save the settings record.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // dialogs null: the window owns a QtDialogs. programDirectory: the base of relative database
    // paths; empty means QCoreApplication::applicationDirPath(). messages: the diagnostics to show,
    // kept from before the window existed; null: the window keeps its own from now on.
    explicit MainWindow(Dialogs *dialogs = nullptr, const QString &programDirectory = QString(),
        MessageLog *messages = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    QMenuBar *menu = nullptr;
    QAction *button_exit = nullptr;
    QAction *button_view_about = nullptr;
    // Help > About this database: the loaded database's metadata; shown while it has some.
    QAction *button_about_database = nullptr;
    QMenu *help_menu = nullptr;
    SettingsPanel *settings_panel = nullptr;
    ProductionRatePanel *right_panel = nullptr;
    // Added to the two menus; the specified items keep their place at the end.
    QAction *button_export_table = nullptr;
    QAction *button_export_inputs = nullptr;
    QAction *button_open_examples = nullptr;
    QAction *button_view_messages = nullptr;
    // File > Recent files: the databases and profile repositories used lately.
    QMenu *recent_files_menu = nullptr;
    // Help > User guide (F1): the guide's page on the window, installed or beside the sources.
    QAction *button_user_guide = nullptr;
    // The latest diagnostic with its time, in the status bar.
    QLabel *status_message = nullptr;

    // Where Help > Open example data finds the examples and puts its copy of the repository.
    QString examples_directory;
    QString example_copy_directory;

    void onMyToolBarExitButtonClick(bool checked);
    void onMyToolBarViewAboutButtonClick(bool checked);
    // Rebuilds the results table and plot from the session's last inputs, under the results
    // panel's filter, and re-applies the filters.
    void handle_settings_change();
    // The neon three-isotope plot of the inputs last taken, while neon is measured.
    void show_neon_plot();
    // The pipeline and the inputs of the last handled change, which the two panels share.
    ResultsSession &results_session() const { return *m_session; }

    // File > Export table...: asks for a file and which rows, then writes CSV or TSV.
    void export_table();
    // Help > Open example data: the shipped examples, as if both had been chosen with Browse.
    void open_example_data();
    // Help > Messages...: the log of every diagnostic with its time.
    void show_messages();
    MessagesDialog *messagesDialog() const { return m_messagesDialog; }
    // "Element shares…" of the results table's menu: the shares at its current row.
    void show_element_shares();
    ElementSharesWindow *elementSharesWindow() const { return m_elementShares; }
    const MessageLog &messageLog() const { return *m_messages; }

    // The main text of the About box, one item per line.
    static QString aboutText();

    // A database or profile repository, as if chosen with its Browse; which of the two the
    // content says (a dropped file). False, with a message, for a file that is neither.
    bool open_input_file(const QString &path);
    // Where Help > User guide finds the guide; empty when it is not installed.
    static QString userGuidePath(const QString &programDirectory);
    // Opens a URL with the desktop's viewer; tests replace it.
    std::function<bool(const QUrl &)> open_url;

protected:
    void closeEvent(QCloseEvent *event) override;
    // A .json file dropped on the window opens as a database or a profile repository.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void saveAndQuit();
    // The parts of the constructor, in the order the start takes them.
    void makeMenus();
    void makeStatusBar();
    // The two panels and the first results, as the start's steps give them.
    void makePanels();
    // Without any file chosen: what to do first, in the status bar, until the first results.
    void showFirstStartHint();
    void placeWindow(const QScreen *screen);
    // What the session announces goes to the results panel, then to the element shares.
    void show_results(const talveron::AssembledResults &results);
    // The "#" lines that begin a table export: what the results were calculated from.
    std::string exportHeader(const QString &rows) const;
    // Its lines of the end-member library and picks while raw gas is given; empty otherwise.
    std::string rawGasProvenance() const;
    // After a read of an input file: the banner above the results names what could not be used
    // and where the results shown come from; a good read takes it and its status line away.
    void follow_file_read(InputFile which);
    void update_load_banner();
    void showStatusMessage(const QString &line);
    void addMenuExtensions(QMenu *fileMenu, QMenu *helpMenu);
    void fillRecentFilesMenu();
    void showUserGuide();
    QString m_programDirectory;
    // The files the calculation is read from now, which no export may write over.
    talveron::InputFiles inputFiles() const;

    std::unique_ptr<Dialogs> m_ownedDialogs;
    Dialogs &m_dialogs;
    std::unique_ptr<MessageLog> m_ownedMessages;
    MessageLog *m_messages;
    // Made before the panels and gone after them.
    std::unique_ptr<ResultsSession> m_session;
    MessagesDialog *m_messagesDialog = nullptr;
    ElementSharesWindow *m_elementShares = nullptr;
    // The neon three-isotope plot, in a tab beside the other views while neon is measured.
    NeonPlotView *m_neonView = nullptr;
    DeferredDrawing *m_neonDrawing = nullptr;
    QString m_exportPath;
    bool m_showingHint = false;
    // Per input file, the last path that loaded and the failure of the last read, if it failed.
    struct InputState
    {
        QString loaded;
        QString failure;
        QString printed;
    };
    InputState m_profilesState;
    InputState m_databaseState;
    std::optional<InputFile> m_bannerFile; // the file the banner's button browses for
};
