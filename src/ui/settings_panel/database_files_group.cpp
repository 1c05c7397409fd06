#include "ui/settings_panel/database_files_group.h"

#include "core/diagnostics.h"
#include "core/file_io.h"
#include "data/calculation/calculation.h"
#include "data/calculation/calculation_inputs.h"
#include "data/radionuclides/half_lives.h"
#include "data/radionuclides/radionuclide_columns.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/session/results_session.h"
#include "ui/settings_panel/dialogs.h"
#include "ui/settings_panel/path_display.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

const QString kJsonFilter = QStringLiteral("JSON Files (*.json)");

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

QStringList textList(const std::vector<std::string> &texts)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string &text : texts)
        list.append(qt(text));
    return list;
}

} // namespace

DatabaseFilesGroup::DatabaseFilesGroup(Dialogs &dialogs, talveron::Settings &settings,
    ResultsSession &session, bool beside, QWidget *panel, QVBoxLayout *layout)
    : QObject(panel), m_dialogs(dialogs), m_settings(settings), m_session(session), m_panel(panel),
      m_beside(beside)
{
    auto *databaseRow = new QHBoxLayout;
    databaseRow->addWidget(new QLabel(tr("Database:"), panel));
    database_file_path_display = makePathDisplay(panel);
    databaseRow->addWidget(database_file_path_display);
    browse_database_button = new QPushButton(tr("Browse"), panel);
    connect(
        browse_database_button, &QPushButton::clicked, this, &DatabaseFilesGroup::browse_database);
    databaseRow->addWidget(browse_database_button);
    layout->addLayout(databaseRow);
    label_database_metadata = new QLabel(panel);
    label_database_metadata->setWordWrap(true);
    label_database_metadata->setStyleSheet(QStringLiteral("color: gray;"));
    label_database_metadata->setAccessibleName(tr("Database source"));
    label_database_metadata->setObjectName(QStringLiteral("label_database_metadata"));
    label_database_metadata->hide();
    layout->addWidget(label_database_metadata);

    database_file_path_display->setObjectName(QStringLiteral("database_file_path_display"));
    browse_database_button->setObjectName(QStringLiteral("browse_database_button"));
    database_file_path_display->setToolTip(
        tr("The production-rate database; its path names its type (noblegases or "
           "radionuclides)"));
    browse_database_button->setToolTip(tr("Choose the production-rate database (a .json file)"));
    if (m_beside)
        connect(&m_session, &ResultsSession::read_finished, this, &DatabaseFilesGroup::_take_read);
}

void DatabaseFilesGroup::browse_database()
{
    _browse(talveron::keys::kDatabasePath, tr("Select Database:"), ResultsSession::Database);
}

void DatabaseFilesGroup::browse_profiles()
{
    _browse(
        talveron::keys::kProfilePath, tr("Select Profile Repository:"), ResultsSession::Profiles);
}

void DatabaseFilesGroup::_browse(const char *pathKey, const QString &title, int parts)
{
    talveron::Settings &settings = m_settings;
    const std::string start = talveron::directoryOf(talveron::absolutePath(settings.text(pathKey)));
    const std::optional<QString> chosen
        = m_dialogs.openFileName(m_panel, title, qt(start), kJsonFilter);
    if (!chosen)
        return;
    settings.set(pathKey, talveron::absolutePath(chosen->toStdString()));
    reload(parts);
}

void DatabaseFilesGroup::reload(int parts)
{
    if (m_beside) {
        m_readForUser = true;
        _read_beside(parts);
        return;
    }
    emit load_muted(parts);
    emit reloaded();
}

void DatabaseFilesGroup::read_first()
{
    m_firstRead = true;
    _read_beside(ResultsSession::Profiles | ResultsSession::Database);
}

void DatabaseFilesGroup::_read_beside(int parts)
{
    // A read under way is left to finish unheard: its files are read again, from the paths
    // chosen now, together with the new one.
    m_readParts |= parts;
    // The database's load takes the companion's.
    if (m_readParts & ResultsSession::Database)
        m_readParts |= ResultsSession::Companion;
    m_session.read_beside(m_readParts, m_settings);
}

void DatabaseFilesGroup::_take_read()
{
    const int parts = std::exchange(m_readParts, 0);
    const bool first = std::exchange(m_firstRead, false);
    const bool forUser = std::exchange(m_readForUser, false);
    emit load_muted(parts);
    m_session.drop_unused_read();
    if (first) {
        // Shown empty while the files were read, the selectors take the width that their items
        // give, as they do when first shown filled.
        // (A change of style is what makes a selector measure its items again, for its size and
        // for its smallest size.)
        for (QComboBox *combo : m_panel->findChildren<QComboBox *>()) {
            QEvent styleChange(QEvent::StyleChange);
            QCoreApplication::sendEvent(combo, &styleChange);
            combo->updateGeometry();
        }
    }
    // A Browse's read ends as a Browse does; the construction's as the construction.
    if (first && !forUser)
        emit first_read_finished();
    else
        emit reloaded();
}

void DatabaseFilesGroup::_record_read(
    InputFile which, const std::string &path, const QString &failure, const QString &printed)
{
    if (path.empty())
        return; // nothing chosen yet: the first start's hint says what to do
    FileRead &read = which == InputFile::Profiles ? m_profilesRead : m_databaseRead;
    read = FileRead { qt(path), failure, printed };
    emit input_file_read(which);
}

talveron::ProfileReadResult::Status DatabaseFilesGroup::load_profiles()
{
    const std::string path = m_settings.text(talveron::keys::kProfilePath);
    QString printed;
    talveron::ProfileReadResult::Status status;
    {
        const talveron::DiagnosticSubscription listening = talveron::listenToDiagnostics(
            [&printed](const std::string &line) { printed = qt(line); });
        // Only a successful read replaces the repository held; a failed one keeps it.
        status = m_session.load_profiles(path);
    }
    switch (status) {
    case talveron::ProfileReadResult::Status::Missing:
        break;
    case talveron::ProfileReadResult::Status::Failed:
        _record_read(InputFile::Profiles, path,
            LoadFailure::describe(
                InputFile::Profiles, LoadFailure::Kind::Printed, qt(path), printed),
            printed);
        break;
    case talveron::ProfileReadResult::Status::Loaded:
        _record_read(InputFile::Profiles, path, QString(), QString());
        break;
    }
    return status;
}

talveron::DatabaseLoadResult::Stage DatabaseFilesGroup::load_database()
{
    talveron::Settings &settings = m_settings;
    QString printed;
    talveron::DatabaseLoadResult::Stage stage;
    {
        const talveron::DiagnosticSubscription listening = talveron::listenToDiagnostics(
            [&printed](const std::string &line) { printed = qt(line); });
        // Every load drops the database held before, so a failed one leaves none behind.
        stage = m_session.load_database(settings);
    }
    using Stage = talveron::DatabaseLoadResult::Stage;
    const std::string path = settings.text(talveron::keys::kDatabasePath);
    const bool loaded = stage == Stage::Loaded && m_session.pipeline().database();
    if (loaded) {
        _record_read(InputFile::Database, path, QString(), QString());
    } else {
        const LoadFailure::Kind kind = stage == Stage::NoSection ? LoadFailure::Kind::NoSection
            : stage == Stage::NoType                             ? LoadFailure::Kind::NoType
                                                                 : LoadFailure::Kind::Printed;
        _record_read(InputFile::Database, path,
            LoadFailure::describe(InputFile::Database, kind, qt(path), printed,
                qt(talveron::get_database_profile(settings.text(talveron::keys::kProfile)))),
            printed);
    }
    // A file of no type is named all the same; an earlier failure keeps the previous text.
    if (stage == Stage::NoType || loaded)
        database_file_path_display->setText(qt(path));
    _show_database_metadata();
    return stage;
}

void DatabaseFilesGroup::_show_database_metadata()
{
    const std::optional<talveron::Database> &database = m_session.pipeline().database();
    QStringList parts;
    QStringList all;
    if (database && database->metadata())
        for (const talveron::MetadataField &field : talveron::kMetadataFields)
            if (const std::string *text = database->metadata()->field(field.key)) {
                all << QStringLiteral("%1: %2").arg(QString::fromLatin1(field.label), qt(*text));
                // The line names the model and its reference; the tooltip says everything.
                if (std::string(field.key) == "model" || std::string(field.key) == "reference")
                    parts << all.back();
            }
    if (parts.isEmpty() && !all.isEmpty())
        parts << all.front();
    label_database_metadata->setText(parts.join(QStringLiteral("; ")));
    label_database_metadata->setToolTip(all.join(QLatin1Char('\n')));
    label_database_metadata->setVisible(!all.isEmpty());
}

DatabaseFilesGroup::CompanionOffer DatabaseFilesGroup::load_companion()
{
    const talveron::Settings &settings = m_settings;
    const talveron::CalculationPipeline &pipeline = m_session.pipeline();
    const talveron::CalculationInputs inputs = talveron::CalculationInputs::fromSettings(settings);
    QString printed;
    {
        const talveron::DiagnosticSubscription listening = talveron::listenToDiagnostics(
            [&printed](const std::string &line) { printed = qt(line); });
        m_session.load_companion(settings);
        // Paired at once, so that a grid that differs is said beside Browse too.
        if (pipeline.database())
            pipeline.pairedCompanion(inputs);
    }
    const std::optional<talveron::Database> &first = pipeline.database();
    const std::optional<talveron::Database> &paired = pipeline.pairedCompanion(inputs);
    CompanionOffer offer;
    offer.elements = textList(pipeline.elementNames());
    for (const std::optional<talveron::Database> *database : { &first, &paired }) {
        if (!*database)
            continue;
        const bool radioactive = (*database)->type() == "Radionuclides";
        if (!radioactive) {
            offer.stable << textList((*database)->isotopeNames());
        } else {
            // A radionuclide without a half-life gives no age: it is no choice.
            const std::vector<talveron::IsotopeEntry> &entries = (*database)->isotopes();
            const std::vector<std::string> names = (*database)->isotopeNames();
            for (std::size_t i = 0; i < entries.size() && i < names.size(); ++i)
                if (entries[i].halfLife
                    || talveron::builtInHalfLife(
                        talveron::NuclideSource::find(names[i], first, paired).nuclide))
                    offer.radionuclides << qt(names[i]);
        }
        for (const std::string &element : (*database)->elementNames())
            if (!offer.elements.contains(qt(element)))
                offer.elements << qt(element);
    }
    const QString path = qt(settings.text(talveron::keys::kCompanionDatabasePath));
    offer.state = path;
    if (!path.isEmpty() && !paired)
        offer.state = printed.isEmpty() ? tr("%1 (not used)").arg(path)
                                        : tr("%1 (not used: %2)").arg(path, printed);
    offer.loaded = first.has_value();
    return offer;
}
