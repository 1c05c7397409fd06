#pragma once

#include <QMainWindow>

#include <memory>

class QAction;
class QCloseEvent;
class QMenuBar;
class Dialogs;
class ProductionRatePanel;
class SettingsPanel;

// The one top-level window: menus, the settings panel and the results panel side by side, and
// the two ways out, both of which save the settings record.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // dialogs null: the window owns a QtDialogs. programDirectory: the base of relative database
    // paths; empty means QCoreApplication::applicationDirPath().
    explicit MainWindow(Dialogs *dialogs = nullptr, const QString &programDirectory = QString(),
        QWidget *parent = nullptr);
    ~MainWindow() override;

    QMenuBar *menu = nullptr;
    QAction *button_exit = nullptr;
    QAction *button_view_about = nullptr;
    SettingsPanel *settings_panel = nullptr;
    ProductionRatePanel *right_panel = nullptr;

    void onMyToolBarExitButtonClick(bool checked);
    void onMyToolBarViewAboutButtonClick(bool checked);
    // Rebuilds the results table and plot from the panel's data and re-applies the filters.
    void handle_settings_change();

    // The main text of the About box, one item per line.
    static QString aboutText();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void saveAndQuit();

    std::unique_ptr<Dialogs> m_ownedDialogs;
    Dialogs &m_dialogs;
};
