#include "app/main_window.h"

#include "app/accessible_controls.h"
#include "app/desktop_state.h"
#include "app/example_data.h"
#include "app/folder_remembering_dialogs.h"
#include "app/message_log.h"
#include "app/messages_dialog.h"
#include "app/selected_rows_copy.h"
#include "app/table_export.h"
#include "core/diagnostics.h"
#include "core/file_io.h"
#include "data/database/input_file_kind.h"
#include "data/database/input_files.h"
#include "provenance/build_info.h"
#include "provenance/file_digest.h"
#include "provenance/provenance.h"
#include "settings/config.h"
#include "settings/settings_keys.h"
#include "ui/results/deferred_drawing.h"
#include "ui/results/element_shares_window.h"
#include "ui/results/neon/neon_plot_view.h"
#include "ui/results/plot/navigation_toolbar.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_table.h"
#include "ui/session/results_session.h"
#include "ui/session/window_end_members.h"
#include "ui/settings_panel/dialogs.h"
#include "ui/settings_panel/monte_carlo_group.h"
#include "ui/settings_panel/settings_panel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSizePolicy>
#include <QSplitter>
#include <QStatusBar>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QtGlobal>

#include <array>
#include <optional>

namespace {

const char *const kSplitterStyle = "QSplitter::handle {"
                                   " background-color: #888;"
                                   " border-left: 1px solid #444;"
                                   " border-right: 1px solid #ccc;"
                                   " width: 4px;"
                                   " }";

} // namespace

MainWindow::MainWindow(
    Dialogs *dialogs, const QString &programDirectory, MessageLog *messages, QWidget *parent)
    : QMainWindow(parent),
      m_ownedDialogs(dialogs
              ? nullptr
              : std::make_unique<FolderRememberingDialogs>(std::make_unique<QtDialogs>())),
      m_dialogs(dialogs ? *dialogs : *m_ownedDialogs),
      m_ownedMessages(messages ? nullptr : std::make_unique<MessageLog>()),
      m_messages(messages ? messages : m_ownedMessages.get()),
      m_session(std::make_unique<ResultsSession>(programDirectory))
{
    makeMenus();
    setWindowTitle(QStringLiteral("TALVERON - Production Rate Calculator"));
    makeStatusBar();
    const QString programDir
        = programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory;
    m_programDirectory = programDir;
    open_url = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    examples_directory = ExampleData::findExamples(programDir);
    example_copy_directory = ExampleData::defaultCopyDirectory();

    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 0;
    const int initialWidth = static_cast<int>(screenWidth * 0.01);
    const int remainingWidth = screenWidth - initialWidth;

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setStyleSheet(QString::fromLatin1(kSplitterStyle));
    makePanels();
    splitter->addWidget(settings_panel);
    splitter->addWidget(right_panel);
    // A splitter never squeezes a widget below its minimum size, so the settings panel opens as
    // narrow as its controls allow and the results take the rest.
    splitter->setSizes({ initialWidth, remainingWidth });
    // Dragged to the edge, a panel stops at its minimum width rather than vanishing.
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    ProductionRateTable &results = right_panel->results_table();
    results.setAccessibleName(tr("Results"));
    new SelectedRowsCopy(&results);
    connect(&results, &ProductionRateTable::element_shares_requested, this,
        &MainWindow::show_element_shares);
    AccessibleControls::nameAfterLabels(splitter);
    AccessibleControls::setTabOrder(splitter);
    showFirstStartHint();
    placeWindow(screen);
    // A database or a profile repository may be dropped on the window.
    setAcceptDrops(true);

    // Deferred to the first pass of the event loop, after the entry point has shown the window.
    QTimer::singleShot(0, this, &QWidget::showMaximized);
}

void MainWindow::makeMenus()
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

    addMenuExtensions(fileMenu, helpMenu);
}

void MainWindow::makeStatusBar()
{
    // A program started from the desktop has no terminal: every printed line also shows here,
    // those printed before the window existed included.
    status_message = new QLabel(this);
    // Messages are shown as they were printed, never read as markup; a long one is cut off
    // rather than widening the window.
    status_message->setTextFormat(Qt::PlainText);
    status_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status_message->setAccessibleName(tr("Latest message"));
    status_message->setToolTip(tr("The latest message; Help > Messages lists them all"));
    statusBar()->addWidget(status_message, 1);
    connect(m_messages, &MessageLog::added, this,
        [this](const MessageLog::Entry &entry) { showStatusMessage(MessageLog::lineFor(entry)); });
    if (!m_messages->entries().isEmpty())
        showStatusMessage(MessageLog::lineFor(m_messages->entries().last()));
}

void MainWindow::makePanels()
{
    // The panel reads its input files with its change handler muted; the first calculation and
    // the first results follow once the signal is connected.
    settings_panel = new SettingsPanel(m_dialogs, talveron::tirel_settings(), *m_session);
    connect(settings_panel, &SettingsPanel::settings_changed, this,
        &MainWindow::handle_settings_change);
    settings_panel->recalculate();
    right_panel = new ProductionRatePanel(talveron::tirel_settings());
    connect(m_session.get(), &ResultsSession::results_assembled, this, &MainWindow::show_results);
    // The Monte Carlo run draws the session's sample.
    if (auto *monteCarlo = settings_panel->findChild<MonteCarloGroup *>())
        monteCarlo->set_session(m_session.get());
    connect(m_session.get(), &ResultsSession::empirical_assembled, settings_panel,
        &SettingsPanel::show_empirical);
    connect(right_panel, &ProductionRatePanel::joint_fit_limits_changed, this,
        &MainWindow::handle_settings_change);
    connect(right_panel, &ProductionRatePanel::banner_action_triggered, this, [this] {
        if (m_bannerFile == InputFile::Database)
            settings_panel->browse_file_database();
        else if (m_bannerFile == InputFile::Profiles)
            settings_panel->browse_file_profile();
    });
    connect(right_panel, &ProductionRatePanel::figure_saved, this, [this](const QString &path) {
        showStatusMessage(tr("Figure saved to %1").arg(QDir::toNativeSeparators(path)));
    });
    m_neonView = new NeonPlotView;
    right_panel->add_view_tab(m_neonView, tr("Neon three-isotope"),
        tr("21Ne/22Ne against 20Ne/22Ne: the measured neon with its 1σ, the end-members and the "
           "mixing line of its separation"));
    right_panel->set_view_tab_visible(m_neonView, false);
    m_neonDrawing = new DeferredDrawing(m_neonView);
    connect(m_neonView->toolbar, &NavigationToolbar::figureSaved, right_panel,
        &ProductionRatePanel::figure_saved);
    handle_settings_change();

    // The reads made while the panel was built, then every later one.
    follow_file_read(InputFile::Profiles);
    follow_file_read(InputFile::Database);
    connect(settings_panel, &SettingsPanel::input_file_read, this, &MainWindow::follow_file_read);
    // Files read beside the painted window: the first results as soon as they are taken.
    connect(settings_panel, &SettingsPanel::first_read_finished, this, [this] {
        settings_panel->recalculate();
        handle_settings_change();
    });

    // No export may write over a file the calculation is read from.
    right_panel->set_figure_target_check(
        [this](const std::string &path) { return inputFiles().refusalFor(path); });
    m_neonView->toolbar->setTargetCheck(
        [this](const std::string &path) { return inputFiles().refusalFor(path); });
}

void MainWindow::showFirstStartHint()
{
    if (m_session->pipeline().database()
        || !talveron::tirel_settings().text(talveron::keys::kDatabasePath).empty())
        return;
    showStatusMessage(tr("Choose a profile repository and a database with Browse, or try "
                         "Help > Open example data."));
    m_showingHint = true;
    // Gone with the first results, however the files were chosen.
    connect(settings_panel, &SettingsPanel::settings_changed, this, [this] {
        if (m_showingHint)
            showStatusMessage(QString());
    });
}

void MainWindow::placeWindow(const QScreen *screen)
{
    // Where no window manager maximises the window, it still opens large enough for the table
    // and the plot side by side.
    if (screen)
        resize(QSize(1280, 800).boundedTo(screen->availableGeometry().size()));
    // Un-maximised, the window takes the place and size it had at the end of the last session.
    if (const QRect last = DesktopState::windowRect();
        last.isValid() && screen && screen->availableVirtualGeometry().intersects(last))
        setGeometry(last);
}

MainWindow::~MainWindow()
{
    // The panels hold a reference to the dialogs; they go before the dialogs this window owns.
    delete takeCentralWidget();
}

void MainWindow::addMenuExtensions(QMenu *fileMenu, QMenu *helpMenu)
{
    button_export_table = new QAction(tr("Export table..."), this);
    button_export_table->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    button_export_table->setToolTip(tr("Write the results table to a CSV or TSV file"));
    fileMenu->insertAction(button_exit, button_export_table);
    button_export_inputs = new QAction(tr("Include inputs as # lines"), this);
    button_export_inputs->setCheckable(true);
    button_export_inputs->setChecked(
        talveron::tirel_settings()[talveron::keys::kExportIncludeInputs].isNull()
        || talveron::tirel_settings().flag(talveron::keys::kExportIncludeInputs));
    button_export_inputs->setToolTip(tr("Begin an exported table with the database, profile, "
                                        "measured values, uncertainties and filters it comes "
                                        "from, as lines starting with #"));
    fileMenu->insertAction(button_exit, button_export_inputs);
    fileMenu->insertSeparator(button_exit);
    connect(button_export_table, &QAction::triggered, this, &MainWindow::export_table);
    // Stored only once changed, so that a settings file without it keeps its bytes.
    connect(button_export_inputs, &QAction::toggled, this, [](bool checked) {
        talveron::tirel_settings().set(talveron::keys::kExportIncludeInputs, checked);
    });

    button_open_examples = new QAction(tr("Open example data"), this);
    button_open_examples->setToolTip(tr("Use the example profiles and noble-gas database"));
    button_view_messages = new QAction(tr("Messages..."), this);
    button_view_messages->setToolTip(tr("Every message of this session with its time"));
    button_about_database = new QAction(tr("About this database"), this);
    button_about_database->setObjectName(QStringLiteral("button_about_database"));
    button_about_database->setToolTip(tr("Where the loaded database's rates came from: its "
                                         "model, reference, DOI, version and notes"));
    help_menu = helpMenu;
    connect(button_about_database, &QAction::triggered, this, [this] {
        const std::optional<talveron::Database> &database = m_session->pipeline().database();
        QStringList lines;
        if (database && database->metadata())
            for (const talveron::MetadataField &field : talveron::kMetadataFields)
                if (const std::string *text = database->metadata()->field(field.key))
                    lines << QStringLiteral("%1: %2").arg(
                        QString::fromLatin1(field.label), QString::fromStdString(*text));
        m_dialogs.information(this, tr("About this database"),
            QString::fromStdString(talveron::tirel_settings().text(talveron::keys::kDatabasePath)),
            lines.join(QLatin1Char('\n')));
    });
    helpMenu->insertAction(button_view_about, button_open_examples);
    helpMenu->insertAction(button_view_about, button_view_messages);
    helpMenu->insertSeparator(button_view_about);
    connect(button_open_examples, &QAction::triggered, this, &MainWindow::open_example_data);
    connect(button_view_messages, &QAction::triggered, this, &MainWindow::show_messages);
    for (QMenu *menuWithTips : { fileMenu, helpMenu })
        menuWithTips->setToolTipsVisible(true);

    recent_files_menu = new QMenu(tr("Recent files"), fileMenu);
    recent_files_menu->setToolTipsVisible(true);
    recent_files_menu->menuAction()->setToolTip(
        tr("Open a database or profile repository used lately"));
    fileMenu->insertMenu(button_export_table, recent_files_menu);
    fillRecentFilesMenu();

    button_user_guide = new QAction(tr("User guide"), this);
    button_user_guide->setShortcut(QKeySequence::HelpContents);
    button_user_guide->setToolTip(
        tr("Open the user guide's page on the window in the desktop's viewer"));
    helpMenu->insertAction(button_open_examples, button_user_guide);
    connect(button_user_guide, &QAction::triggered, this, &MainWindow::showUserGuide);

    // Exit keeps no shortcut of its own; Ctrl+Q does what it does, the save included.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, button_exit, &QAction::trigger);
}

void MainWindow::follow_file_read(InputFile which)
{
    const SettingsPanel::FileRead &read = settings_panel->last_read(which);
    if (read.path.isEmpty())
        return;
    InputState &state = which == InputFile::Profiles ? m_profilesState : m_databaseState;
    if (read.failure.isEmpty()) {
        // The failure's line would otherwise stay in the status bar as if it still held.
        if (!state.printed.isEmpty() && status_message->text().contains(state.printed))
            showStatusMessage(QString());
        state = InputState { read.path, QString(), QString() };
        DesktopState::addRecent(which == InputFile::Database ? DesktopState::Recent::Databases
                                                             : DesktopState::Recent::Repositories,
            read.path);
        fillRecentFilesMenu();
    } else {
        state.failure = read.failure;
        state.printed = read.printed;
    }
    update_load_banner();
}

void MainWindow::update_load_banner()
{
    QStringList sentences;
    const bool resultsShown = right_panel->results_table().columnCount() > 0;
    for (const InputFile which : { InputFile::Profiles, InputFile::Database }) {
        const InputState &state = which == InputFile::Profiles ? m_profilesState : m_databaseState;
        if (state.failure.isEmpty())
            continue;
        QString sentence = state.failure + QLatin1Char('.');
        if (resultsShown && !state.loaded.isEmpty())
            sentence += QLatin1Char(' ')
                + tr("The results shown come from the previously loaded %1, %2.")
                      .arg(LoadFailure::noun(which), QDir::toNativeSeparators(state.loaded));
        else
            sentence += QLatin1Char(' ')
                + tr("No results can be shown until a %1 loads.").arg(LoadFailure::noun(which));
        sentences << sentence;
    }
    // What to do next: browse another file in place of the one that failed (the database first,
    // which the results need most).
    m_bannerFile.reset();
    QString action;
    for (const InputFile which : { InputFile::Database, InputFile::Profiles })
        if (!(which == InputFile::Profiles ? m_profilesState : m_databaseState).failure.isEmpty()
            && !m_bannerFile) {
            m_bannerFile = which;
            action = which == InputFile::Database ? tr("Browse another database…")
                                                  : tr("Browse another profile repository…");
        }
    right_panel->show_banner(sentences.join(QLatin1Char('\n')), action);
}

void MainWindow::showStatusMessage(const QString &line)
{
    m_showingHint = false;
    status_message->setText(line);
}

void MainWindow::export_table()
{
    struct Choice
    {
        QString filter;
        TableExport::Format format;
        TableExport::Rows rows;
    };
    const std::array<Choice, 4> choices = { {
        { tr("CSV, entire table (*.csv)"), TableExport::Format::Csv, TableExport::Rows::Entire },
        { tr("CSV, visible rows (*.csv)"), TableExport::Format::Csv, TableExport::Rows::Visible },
        { tr("TSV, entire table (*.tsv)"), TableExport::Format::Tsv, TableExport::Rows::Entire },
        { tr("TSV, visible rows (*.tsv)"), TableExport::Format::Tsv, TableExport::Rows::Visible },
    } };
    QStringList filters;
    for (const Choice &choice : choices)
        filters << choice.filter;
    const QString start = m_exportPath.isEmpty()
        ? QDir::current().absoluteFilePath(QStringLiteral("production_rates.csv"))
        : m_exportPath;
    const auto answer = m_dialogs.saveFileName(
        this, tr("Export table"), start, filters.join(QStringLiteral(";;")));
    if (!answer)
        return;
    const Choice *choice = &choices.front();
    for (const Choice &candidate : choices)
        if (candidate.filter == answer->second)
            choice = &candidate;
    QString path = answer->first;
    // The name's own suffix decides the format; a name without one gets the chosen format's.
    const std::optional<TableExport::Format> named = TableExport::formatForPath(path);
    const TableExport::Format format = named.value_or(choice->format);
    if (!named)
        path
            += format == TableExport::Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".tsv");
    m_exportPath = path;
    const std::string header = button_export_inputs->isChecked()
        ? exportHeader(
            choice->rows == TableExport::Rows::Entire ? tr("entire table") : tr("visible rows"))
        : std::string();
    if (TableExport::write(right_panel->results_table(), choice->rows, format, path.toStdString(),
            inputFiles(), header, right_panel->solution_numbers()))
        showStatusMessage(tr("Table exported to %1").arg(QDir::toNativeSeparators(path)));
}

std::string MainWindow::exportHeader(const QString &rows) const
{
    const talveron::Settings &settings = talveron::tirel_settings();
    const talveron::CalculationPipeline &pipeline = m_session->pipeline();
    const std::optional<talveron::JsonObject> &profiles = pipeline.profiles();
    talveron::ExportInputs inputs;
    inputs.program = std::string("Talveron ") + TALVERON_VERSION;
    inputs.settings = &settings;
    inputs.databasePath = talveron::joinPath(talveron::absolutePath(pipeline.programDirectory()),
        settings.text(talveron::keys::kDatabasePath));
    inputs.composition
        = profiles ? profiles->find(settings.text(talveron::keys::kProfile)) : nullptr;
    if (const std::string companion = settings.text(talveron::keys::kCompanionDatabasePath);
        !companion.empty())
        inputs.companionPath
            = talveron::joinPath(talveron::absolutePath(pipeline.programDirectory()), companion);
    inputs.rows = rows.toStdString();
    talveron::ExportSources sources;
    if (pipeline.database() && pipeline.database()->metadata())
        sources.databaseMetadata = &*pipeline.database()->metadata();
    if (pipeline.relations()) {
        sources.relations = pipeline.relations().get();
        sources.relationsPath = pipeline.relationsPath();
    }
    return talveron::exportProvenance(inputs, sources) + rawGasProvenance();
}

std::string MainWindow::rawGasProvenance() const
{
    // The end-member library and each value picked from it, as the batch tool records them.
    const talveron::CalculationPipeline &pipeline = m_session->pipeline();
    if (!pipeline.endMembers())
        return std::string();
    talveron::CalculationInputs fed = m_session->inputs();
    const std::optional<talveron::RawGasFeed> feed = feedRawGas(fed, *pipeline.endMembers());
    if (!feed)
        return std::string();
    const std::string path = windowEndMembersPath(pipeline.programDirectory());
    std::string lines = talveron::provenanceLine("end-members", path)
        + talveron::provenanceLine(
            "end-members SHA-256", talveron::sha256OfFile(path).value_or(std::string()));
    for (const std::string &pick : feed->separation.picks)
        lines += talveron::provenanceLine("end-member pick", pick);
    // What the calculation took instead of the record's lines above.
    for (const talveron::Slot slot : feed->fed) {
        const talveron::MeasurementSlot &names = talveron::measurementSlot(slot);
        const talveron::TypedMeasurement &value = talveron::measurementOf(names, fed);
        std::string text = talveron::numberText(value.value.value_or(0.0));
        if (value.sigma)
            text += " ± " + talveron::numberText(*value.sigma);
        if (value.units)
            text += " " + *value.units;
        lines += talveron::provenanceLine(std::string("separated ") + names.provenanceLabel
                + (names.fixedIsotope ? std::string(" ") + names.fixedIsotope : std::string()),
            text);
    }
    if (feed->shieldingRatio) {
        const talveron::RelationInputs &x = fed.relations;
        std::string text = talveron::numberText(x.shieldingRatio.value_or(0.0));
        if (x.shieldingRatioSigma)
            text += " ± " + talveron::numberText(*x.shieldingRatioSigma);
        lines += talveron::provenanceLine("separated shielding ratio (22Ne/21Ne)c", text);
    }
    return lines;
}

talveron::InputFiles MainWindow::inputFiles() const
{
    return talveron::InputFiles(talveron::tirel_settings(),
        m_session->pipeline().programDirectory(), talveron::settingsFile());
}

void MainWindow::open_example_data()
{
    const std::optional<ExampleData::Paths> paths
        = ExampleData::prepare(examples_directory, example_copy_directory);
    if (!paths)
        return;
    talveron::Settings &settings = talveron::tirel_settings();
    settings.set(talveron::keys::kProfilePath, paths->profiles.toStdString());
    settings.set(talveron::keys::kDatabasePath, paths->database.toStdString());
    // The same steps as choosing both files with Browse.
    settings_panel->reload_inputs();
}

void MainWindow::show_messages()
{
    if (!m_messagesDialog)
        m_messagesDialog = new MessagesDialog(*m_messages, this);
    m_messagesDialog->show();
    m_messagesDialog->raise();
    m_messagesDialog->activateWindow();
}

void MainWindow::show_element_shares()
{
    if (!m_elementShares)
        m_elementShares = new ElementSharesWindow(
            &right_panel->results_table(),
            [this](std::size_t row) { return m_session->element_shares(row); }, this);
    m_elementShares->follow_current_row();
    m_elementShares->show();
    m_elementShares->raise();
    m_elementShares->activateWindow();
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
    const QString credits = QStringLiteral("Talveron %1: production rates of cosmogenic isotopes "
                                           "in meteoroids.\n"
                                           "Production-rate calculation after the Tirel "
                                           "spreadsheets (2009).\n"
                                           "Written and maintained by the Talveron developers.")
                                .arg(QStringLiteral(TALVERON_VERSION));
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
    talveron::tirel_settings().save(talveron::settingsFile());
    DesktopState::setWindowRect(normalGeometry());
    QCoreApplication::quit();
}

void MainWindow::handle_settings_change()
{
    // Only a database that says where its numbers came from has the entry, beside About.
    const std::optional<talveron::Database> &database = m_session->pipeline().database();
    if (button_about_database && help_menu) {
        const bool wanted = database && database->metadata();
        if (wanted && !help_menu->actions().contains(button_about_database))
            help_menu->insertAction(button_view_about, button_about_database);
        else if (!wanted)
            help_menu->removeAction(button_about_database);
    }
    // Incomplete input announces nothing: the view keeps what it shows.
    m_session->assemble(right_panel->filter());
    show_neon_plot();
}

void MainWindow::show_neon_plot()
{
    if (!m_neonView)
        return;
    // The neon plot's tab only while neon is measured; drawn while it shows.
    const talveron::CalculationInputs &inputs = m_session->inputs();
    right_panel->set_view_tab_visible(m_neonView, inputs.rawGas.neonGiven());
    if (inputs.rawGas.neonGiven())
        m_neonDrawing->request([this, inputs] {
            const talveron::CalculationPipeline &pipeline = m_session->pipeline();
            m_neonView->showFeed(pipeline.rawGasFeed(inputs), pipeline.endMembers());
        });
}

void MainWindow::show_results(const talveron::AssembledResults &results)
{
    if (!right_panel->showResults(results))
        return;
    if (m_elementShares && m_elementShares->isVisible())
        m_elementShares->refresh();
}

void MainWindow::fillRecentFilesMenu()
{
    if (!recent_files_menu)
        return;
    // Later, not now: an entry of the menu may be what opened the file that refills it.
    for (QAction *action : recent_files_menu->actions()) {
        recent_files_menu->removeAction(action);
        action->deleteLater();
    }
    const std::array<std::pair<DesktopState::Recent, QString>, 2> kinds
        = { { { DesktopState::Recent::Databases, tr("Databases") },
            { DesktopState::Recent::Repositories, tr("Profile repositories") } } };
    bool any = false;
    for (const auto &[kind, title] : kinds) {
        const QStringList paths = DesktopState::recent(kind);
        if (paths.isEmpty())
            continue;
        recent_files_menu->addSection(title);
        for (const QString &path : paths) {
            QAction *action = recent_files_menu->addAction(
                QFileInfo(path).fileName(), this, [this, path] { open_input_file(path); });
            action->setToolTip(QDir::toNativeSeparators(path));
            any = true;
        }
    }
    recent_files_menu->setEnabled(any);
}

bool MainWindow::open_input_file(const QString &path)
{
    const talveron::InputFileKind kind = talveron::inputFileKindOfFile(path.toStdString());
    if (kind == talveron::InputFileKind::Unknown) {
        talveron::printDiagnostic("Cannot open " + QDir::toNativeSeparators(path).toStdString()
            + ": it is neither a production-rate database nor a profile repository");
        return false;
    }
    const char *key = kind == talveron::InputFileKind::Database ? talveron::keys::kDatabasePath
                                                                : talveron::keys::kProfilePath;
    talveron::tirel_settings().set(key, QFileInfo(path).absoluteFilePath().toStdString());
    DesktopState::rememberFolderOf(path);
    // The same steps as choosing the file with Browse.
    settings_panel->reload_inputs();
    return true;
}

namespace {

// The local .json files a drag carries; empty when it carries anything else.
QStringList droppedJsonFiles(const QMimeData *mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile()
            || !url.toLocalFile().endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
            return {};
        files << url.toLocalFile();
    }
    return files;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedJsonFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedJsonFiles(event->mimeData());
    for (const QString &file : files)
        open_input_file(file);
    if (!files.isEmpty())
        event->acceptProposedAction();
}

QString MainWindow::userGuidePath(const QString &programDirectory)
{
    const QStringList candidates = {
        QDir(programDirectory)
            .filePath(QStringLiteral("../share/doc/talveron/docs/user-guide/window.md")),
        QStringLiteral(TALVERON_SOURCE_USER_GUIDE),
    };
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    return QString();
}

void MainWindow::showUserGuide()
{
    const QString guide = userGuidePath(m_programDirectory);
    if (guide.isEmpty()) {
        talveron::printDiagnostic("Failed to open the user guide: it is not installed");
        return;
    }
    if (!open_url(QUrl::fromLocalFile(guide)))
        talveron::printDiagnostic("Failed to open the user guide: no program shows "
            + QDir::toNativeSeparators(guide).toStdString());
}
