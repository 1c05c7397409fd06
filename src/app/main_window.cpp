#include "app/main_window.h"

#include "app/build_info.h"
#include "core/diagnostics.h"
#include "data/result_assembly.h"
#include "settings/config.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"
#include "ui/settings_panel/dialogs.h"
#include "ui/settings_panel/settings_panel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>
#include <QtGlobal>

#include <exception>
#include <string>
#include <vector>

namespace {

QStringList toQStringList(const std::vector<std::string> &texts)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string &text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

const char *const kSplitterStyle = "QSplitter::handle {"
                                   " background-color: #888;"
                                   " border-left: 1px solid #444;"
                                   " border-right: 1px solid #ccc;"
                                   " width: 4px;"
                                   " }";

} // namespace

MainWindow::MainWindow(Dialogs *dialogs, const QString &programDirectory, QWidget *parent)
    : QMainWindow(parent), m_ownedDialogs(dialogs ? nullptr : std::make_unique<QtDialogs>()),
      m_dialogs(dialogs ? *dialogs : *m_ownedDialogs)
{
    menu = menuBar();
    QMenu *fileMenu = menu->addMenu(QStringLiteral("&File"));
    button_exit = new QAction(QStringLiteral("Exit"), this);
    fileMenu->addAction(button_exit);
    connect(button_exit, &QAction::triggered, this, &MainWindow::onMyToolBarExitButtonClick);
    QMenu *helpMenu = menu->addMenu(QStringLiteral("&Help"));
    button_view_about = new QAction(QStringLiteral("About"), this);
    helpMenu->addAction(button_view_about);
    connect(
        button_view_about, &QAction::triggered, this, &MainWindow::onMyToolBarViewAboutButtonClick);

    setWindowTitle(QStringLiteral("TALVERON - Production Rate Calculator"));

    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 0;
    const int initialWidth = static_cast<int>(screenWidth * 0.01);
    const int remainingWidth = screenWidth - initialWidth;

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setStyleSheet(QString::fromLatin1(kSplitterStyle));

    // The panel reads its input files with its change handler muted; the first calculation and
    // the first results follow once the signal is connected.
    settings_panel = new SettingsPanel(m_dialogs, programDirectory);
    connect(settings_panel, &SettingsPanel::settings_changed, this,
        &MainWindow::handle_settings_change);
    settings_panel->recalculate();
    right_panel = new ProductionRatePanel();
    handle_settings_change();

    splitter->addWidget(settings_panel);
    splitter->addWidget(right_panel);
    // A splitter never squeezes a widget below its minimum size, so the settings panel opens as
    // narrow as its controls allow and the results take the rest.
    splitter->setSizes({ initialWidth, remainingWidth });
    setCentralWidget(splitter);

    // Deferred to the first pass of the event loop, after the entry point has shown the window.
    QTimer::singleShot(0, this, &QWidget::showMaximized);
}

MainWindow::~MainWindow()
{
    // The panels hold a reference to the dialogs; they go before the dialogs this window owns.
    delete takeCentralWidget();
}

void MainWindow::onMyToolBarExitButtonClick(bool /*checked*/)
{
    saveAndQuit();
}

QString MainWindow::aboutText()
{
    const QString platform = QStringLiteral("%1, %2 %3")
                                 .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                                     QSysInfo::kernelVersion());
    const QStringList lines = {
        QStringLiteral("Production Rate Calculator v1.0"),
        QStringLiteral("Based on Tirel Spreadsheets v0 (2009)"),
        QStringLiteral("Includes: Noble Gases and Radionuclides"),
        QString(),
        QStringLiteral("Compiled on: %1").arg(QString::fromLatin1(talveron::BUILD_DATE)),
        QStringLiteral("Qt run-time version: %1").arg(QString::fromLatin1(qVersion())),
        QStringLiteral("Platform: %1").arg(platform),
    };
    return lines.join(QLatin1Char('\n'));
}

void MainWindow::onMyToolBarViewAboutButtonClick(bool /*checked*/)
{
    const QString credits
        = QStringLiteral("Production-rate calculation after the Tirel spreadsheets (2009).\n"
                         "Written and maintained by the Talveron developers.");
    m_dialogs.information(nullptr, QStringLiteral("About"), aboutText(), credits);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The event stays accepted: closing cannot be cancelled.
    saveAndQuit();
    QMainWindow::closeEvent(event);
}

void MainWindow::saveAndQuit()
{
    talveron::tirel_settings().save(talveron::SETTINGS_FILE);
    QCoreApplication::quit();
}

void MainWindow::handle_settings_change()
{
    const auto results = talveron::assembleResults(talveron::tirel_settings(),
        settings_panel->profile_data, settings_panel->database,
        { settings_panel->elemental_pr, settings_panel->pr, settings_panel->myPR });
    if (!results)
        return; // incomplete input: the view keeps what it shows

    try {
        right_panel->table->set_data(results->table.data, toQStringList(results->table.headers),
            toQStringList(results->table.formatters));
    } catch (const std::exception &e) {
        // The assembly always hands over matching columns; should it not, the slot must not throw.
        talveron::printDiagnostic(std::string("Error: Results: ") + e.what());
        return;
    }
    right_panel->table->resizeColumnsToContents();
    right_panel->table->draw_table_separator();
    right_panel->graph->plot_lines(results->plot.lines, QString::fromStdString(results->plot.title),
        QString::fromStdString(results->plot.xlabel), QString::fromStdString(results->plot.ylabel));
    right_panel->apply_filters();
}
