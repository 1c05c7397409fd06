#include "ui/settings_panel/settings_panel.h"

#include "core/diagnostics.h"
#include "core/file_io.h"
#include "core/number_text.h"
#include "data/calculation/calculation_inputs.h"
#include "data/composition/composition_check.h"
#include "data/composition/profile_repository.h"
#include "data/database/database_file.h"
#include "data/radionuclides/half_lives.h"
#include "data/radionuclides/radionuclide_columns.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/session/results_session.h"
#include "ui/settings_panel/composition_warning_label.h"
#include "ui/settings_panel/dialogs.h"
#include "ui/settings_panel/elemental_profile_table.h"
#include "ui/settings_panel/initializing_guard.h"
#include "ui/settings_panel/measurement_groups.h"
#include "ui/settings_panel/wheel_guard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleValidator>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>
#include <limits>
#include <utility>

using talveron::JsonObject;
using talveron::JsonValue;

namespace {

const QString kPathDisplayStyle = QStringLiteral("background-color: #eee; color: #666;");
const QString kRejectedTextStyle = QStringLiteral("border: 1px solid red;");
const QString kJsonFilter = QStringLiteral("JSON Files (*.json)");
constexpr std::array<int, 9> kPowersOfTen = { -12, -9, -6, -3, 0, 3, 6, 9, 12 };

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string std8(const QString &text)
{
    return text.toStdString();
}

QFrame *horizontalLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void fillPowersOfTen(QComboBox *combo)
{
    combo->clear();
    for (const int power : kPowersOfTen)
        combo->addItem(qt(talveron::numberText(static_cast<std::int64_t>(power))), power);
}

QStringList textList(const std::vector<std::string> &texts)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string &text : texts)
        list.append(qt(text));
    return list;
}

// Fills `combo` with `items`; a stored text that is not among them becomes the first item.
// The item with the stored text is made current.
void fillFromSetting(talveron::Settings &settings, QComboBox *combo, const QStringList &items,
    const std::string &key)
{
    combo->clear();
    combo->addItems(items);
    if (!items.isEmpty() && !items.contains(qt(settings.text(key))))
        settings.set(key, std8(items.first()));
    const int index = combo->findText(qt(settings.text(key)));
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// A stored power of ten as item data for the power selectors; absent when it is none.
QVariant powerOfTen(const talveron::Settings &settings, const std::string &key)
{
    const std::optional<std::int64_t> value = settings.integer(key);
    if (!value || *value < std::numeric_limits<int>::min()
        || *value > std::numeric_limits<int>::max())
        return QVariant();
    return QVariant(static_cast<int>(*value));
}

SettingsPanel::FileReading fileReading = SettingsPanel::FileReading::Here;

} // namespace

void SettingsPanel::setFileReading(FileReading reading)
{
    fileReading = reading;
}

bool SettingsPanel::reading_files() const
{
    return m_readParts != 0;
}

SettingsPanel::SettingsPanel(
    Dialogs &dialogs, talveron::Settings &settings, ResultsSession &session, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_settings(settings), m_session(session)
{
    InitializingGuard muted(initializing);
    init_ui();
    if (fileReading == FileReading::Beside) {
        m_readsBeside = true;
        connect(&m_session, &ResultsSession::read_finished, this, &SettingsPanel::_take_read);
        m_firstRead = true;
        _read_beside(ResultsSession::Profiles | ResultsSession::Database);
        return;
    }
    load_profiles();
    load_database_ui();
}

void SettingsPanel::_reload(int parts)
{
    if (m_readsBeside) {
        m_readForUser = true;
        _read_beside(parts);
        return;
    }
    {
        InitializingGuard muted(initializing);
        if (parts & ResultsSession::Profiles)
            load_profiles();
        if (parts & ResultsSession::Database)
            load_database_ui();
        else if (parts & ResultsSession::Companion)
            _load_companion_ui();
    }
    handle_settings_changed();
}

void SettingsPanel::_read_beside(int parts)
{
    // A read under way is left to finish unheard: its files are read again, from the paths
    // chosen now, together with the new one.
    m_readParts |= parts;
    // The database's load takes the companion's.
    if (m_readParts & ResultsSession::Database)
        m_readParts |= ResultsSession::Companion;
    m_session.read_beside(m_readParts, m_settings);
}

void SettingsPanel::_take_read()
{
    const int parts = std::exchange(m_readParts, 0);
    const bool first = std::exchange(m_firstRead, false);
    const bool forUser = std::exchange(m_readForUser, false);
    {
        InitializingGuard muted(initializing);
        if (parts & ResultsSession::Profiles)
            load_profiles();
        if (parts & ResultsSession::Database)
            load_database_ui();
        else if (parts & ResultsSession::Companion)
            _load_companion_ui();
    }
    m_session.drop_unused_read();
    if (first) {
        // Shown empty while the files were read, the selectors take the width that their items
        // give, as they do when first shown filled.
        // (A change of style is what makes a selector measure its items again, for its size and
        // for its smallest size.)
        for (QComboBox *combo : findChildren<QComboBox *>()) {
            QEvent styleChange(QEvent::StyleChange);
            QCoreApplication::sendEvent(combo, &styleChange);
            combo->updateGeometry();
        }
    }
    // A Browse's read ends as a Browse does; the construction's as the construction.
    if (first && !forUser)
        emit first_read_finished();
    else
        handle_settings_changed();
}

void SettingsPanel::init_ui()
{
    auto *layout = new QVBoxLayout;
    _add_profile_controls(layout);
    layout->addWidget(horizontalLine(this));
    _add_database_controls(layout);
    layout->addWidget(horizontalLine(this));
    _add_measurement_controls(layout);
    _connect_changes();
    _set_tool_tips();
    _scroll(layout);
    _name_controls();
    disable_profile_ui();
    disable_database_ui();
}

// The repository, its profiles and the composition table.
void SettingsPanel::_add_profile_controls(QVBoxLayout *layout)
{
    auto *profilesRow = new QHBoxLayout;
    profilesRow->addWidget(new QLabel(tr("Profiles:"), this));
    profile_file_path_display = new QLineEdit(this);
    profile_file_path_display->setReadOnly(true);
    profile_file_path_display->setStyleSheet(kPathDisplayStyle);
    profilesRow->addWidget(profile_file_path_display);
    browse_profile_button = new QPushButton(tr("Browse"), this);
    connect(
        browse_profile_button, &QPushButton::clicked, this, &SettingsPanel::browse_file_profile);
    profilesRow->addWidget(browse_profile_button);
    layout->addLayout(profilesRow);

    auto *actionsRow = new QHBoxLayout;
    add_profile_button = new QPushButton(tr("Add"), this);
    connect(add_profile_button, &QPushButton::clicked, this, &SettingsPanel::add_profile);
    remove_profile_button = new QPushButton(tr("Remove"), this);
    connect(remove_profile_button, &QPushButton::clicked, this, &SettingsPanel::remove_profile);
    rename_profile_button = new QPushButton(tr("Rename"), this);
    connect(rename_profile_button, &QPushButton::clicked, this, &SettingsPanel::rename_profile);
    actionsRow->addWidget(add_profile_button);
    actionsRow->addWidget(remove_profile_button);
    actionsRow->addWidget(rename_profile_button);
    layout->addLayout(actionsRow);

    auto *profileRow = new QHBoxLayout;
    profileRow->addWidget(new QLabel(tr("Profile:"), this));
    profile_selector = new QComboBox(this);
    connect(profile_selector, &QComboBox::currentIndexChanged, this,
        &SettingsPanel::load_table_for_profile);
    profileRow->addWidget(profile_selector);
    layout->addLayout(profileRow);

    table = new ElementalProfileTable(this);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->setAccessibleName(tr("Composition"));
    connect(table, &QTableWidget::cellChanged, this, &SettingsPanel::validate_table_input);
    connect(
        table, &ElementalProfileTable::abundanceAccepted, this, &SettingsPanel::_store_abundance);
    connect(table, &ElementalProfileTable::pasteFinished, this, &SettingsPanel::_finish_paste);
    connect(table->import_oxide_action, &QAction::triggered, this,
        &SettingsPanel::import_oxide_analysis);
    table->set_paste_limit([this] {
        const JsonObject *profile = _current_profile();
        return profile ? static_cast<int>(profile->size()) : 0;
    });
    // A few rows always show, however many optional inputs are open: the panel scrolls instead.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height()
        + 6 * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth());
    layout->addWidget(table, 1);

    auto *summaryRow = new QHBoxLayout;
    summary_label = new QLabel(tr("Total Abundance (%): 0.0"), this);
    summary_label->setStyleSheet(QStringLiteral("color: gray;"));
    summaryRow->addWidget(summary_label);
    composition_warning = new CompositionWarningLabel(this);
    summaryRow->addWidget(composition_warning, 1);
    layout->addLayout(summaryRow);
}

// The database, the table's units and the isotopes of the quantity.
void SettingsPanel::_add_database_controls(QVBoxLayout *layout)
{
    auto *databaseRow = new QHBoxLayout;
    databaseRow->addWidget(new QLabel(tr("Database:"), this));
    database_file_path_display = new QLineEdit(this);
    database_file_path_display->setReadOnly(true);
    database_file_path_display->setStyleSheet(kPathDisplayStyle);
    databaseRow->addWidget(database_file_path_display);
    browse_database_button = new QPushButton(tr("Browse"), this);
    connect(
        browse_database_button, &QPushButton::clicked, this, &SettingsPanel::browse_file_database);
    databaseRow->addWidget(browse_database_button);
    layout->addLayout(databaseRow);

    auto *tableUnitsRow = new QHBoxLayout;
    tableUnitsRow->addWidget(new QLabel(tr("Table units:"), this));
    auto *tablePower = new QLabel(tr("10^"), this);
    tablePower->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tableUnitsRow->addWidget(tablePower);
    dropdown_table_scaling = new QComboBox(this);
    tableUnitsRow->addWidget(dropdown_table_scaling);
    dropdown_database_units = new QComboBox(this);
    tableUnitsRow->addWidget(dropdown_database_units);
    layout->addLayout(tableUnitsRow);

    auto *referenceRow = new QHBoxLayout;
    referenceRow->addWidget(new QLabel(tr("Reference isotope:"), this));
    dropdown_isotopeA = new QComboBox(this);
    referenceRow->addWidget(dropdown_isotopeA);
    layout->addLayout(referenceRow);

    checkbox_ratio = new QCheckBox(tr("Ratiometric measurement?"), this);
    layout->addWidget(checkbox_ratio);

    auto *divisorRow = new QHBoxLayout;
    divisorRow->addWidget(new QLabel(tr("Divisor:"), this));
    dropdown_isotopeB = new QComboBox(this);
    divisorRow->addWidget(dropdown_isotopeB);
    layout->addLayout(divisorRow);

    checkbox_correction_factor = new QCheckBox(tr("Apply correction factor"), this);
    layout->addWidget(checkbox_correction_factor);

    auto *correctionRow = new QHBoxLayout;
    correctionRow->addWidget(new QLabel(tr("Correction factor:"), this));
    numerical_correction_factor = new QLineEdit(this);
    _setup_float_input(numerical_correction_factor, 0.0, 1.0, 3);
    correctionRow->addWidget(numerical_correction_factor);
    correctionRow->addWidget(new QLabel(tr("[unitless]"), this));
    layout->addLayout(correctionRow);
}

// The measured value, its units and the optional input groups.
void SettingsPanel::_add_measurement_controls(QVBoxLayout *layout)
{
    auto *measuredRow = new QHBoxLayout;
    measuredRow->addWidget(new QLabel(tr("Measured production rate:"), this));
    numerical_production_rate = new QLineEdit(this);
    _setup_float_input(numerical_production_rate, 0.0, 1000000000.0, 12);
    measuredRow->addWidget(numerical_production_rate);
    measuredRow->addWidget(new QLabel(tr("*10^"), this));
    dropdown_production_scaling = new QComboBox(this);
    measuredRow->addWidget(dropdown_production_scaling);
    layout->addLayout(measuredRow);

    auto *unitsRow = new QHBoxLayout;
    label_measured_units = new QLabel(tr("Units:"), this);
    unitsRow->addWidget(label_measured_units);
    dropdown_measured_units = new QComboBox(this);
    unitsRow->addWidget(dropdown_measured_units);
    layout->addLayout(unitsRow);

    m_measurementGroups = new MeasurementGroups(
        m_dialogs, m_settings, this, layout, m_session.pipeline().endMembers());
    connect(m_measurementGroups, &MeasurementGroups::changed, this,
        &SettingsPanel::handle_settings_changed);
    connect(m_measurementGroups, &MeasurementGroups::companion_changed, this,
        &SettingsPanel::_reload_companion);
}

// Every edit of a control goes through the handler of a settings change.
void SettingsPanel::_connect_changes()
{
    for (QComboBox *selector : { dropdown_database_units, dropdown_table_scaling, dropdown_isotopeA,
             dropdown_isotopeB, dropdown_production_scaling, dropdown_measured_units })
        connect(selector, &QComboBox::currentIndexChanged, this,
            &SettingsPanel::handle_settings_changed);
    for (QCheckBox *box : { checkbox_ratio, checkbox_correction_factor })
        connect(box, &QCheckBox::stateChanged, this, &SettingsPanel::handle_settings_changed);
    for (QLineEdit *field : { numerical_correction_factor, numerical_production_rate }) {
        connect(field, &QLineEdit::editingFinished, this, &SettingsPanel::handle_settings_changed);
        connect(
            field, &QLineEdit::textChanged, this, [this, field] { _mark_rejected_text(field); });
        // Wide enough for a number with an exponent, such as 2.5e-12, to show whole.
        field->setMinimumWidth(
            field->fontMetrics().horizontalAdvance(QStringLiteral("2.5e-12")) + 16);
    }
}

void SettingsPanel::_scroll(QVBoxLayout *layout)
{
    // With both optional groups open the controls need more height than a small screen has:
    // they scroll, rather than squeezing the composition table or the window growing off-screen.
    auto *content = new QWidget;
    content->setLayout(layout);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settings_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    new WheelGuard(scroll);
    // Never narrower than the controls plus a scroll bar: nothing is cut off at the right.
    scroll->setMinimumWidth(
        content->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

void SettingsPanel::_name_controls()
{
    const std::initializer_list<std::pair<QWidget *, const char *>> names = {
        { profile_file_path_display, "profile_file_path_display" },
        { browse_profile_button, "browse_profile_button" },
        { add_profile_button, "add_profile_button" },
        { remove_profile_button, "remove_profile_button" },
        { rename_profile_button, "rename_profile_button" },
        { profile_selector, "profile_selector" },
        { table, "table" },
        { summary_label, "summary_label" },
        { composition_warning, "composition_warning" },
        { database_file_path_display, "database_file_path_display" },
        { browse_database_button, "browse_database_button" },
        { dropdown_table_scaling, "dropdown_table_scaling" },
        { dropdown_database_units, "dropdown_database_units" },
        { dropdown_isotopeA, "dropdown_isotopeA" },
        { checkbox_ratio, "checkbox_ratio" },
        { dropdown_isotopeB, "dropdown_isotopeB" },
        { checkbox_correction_factor, "checkbox_correction_factor" },
        { numerical_correction_factor, "numerical_correction_factor" },
        { numerical_production_rate, "numerical_production_rate" },
        { dropdown_production_scaling, "dropdown_production_scaling" },
        { label_measured_units, "label_measured_units" },
        { dropdown_measured_units, "dropdown_measured_units" },
    };
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));
}

void SettingsPanel::_set_tool_tips()
{
    const QString takesEffect
        = tr("A typed value takes effect on Enter, Tab or leaving the field.");
    const std::initializer_list<std::pair<QWidget *, QString>> tips = {
        { profile_file_path_display,
            tr("The profile repository: a JSON file of named compositions, rewritten after "
               "every change of a profile") },
        { browse_profile_button, tr("Choose the profile repository (a .json file)") },
        { add_profile_button, tr("Add a profile, a copy of \"Default\" when there is one") },
        { remove_profile_button, tr("Remove the current profile from the repository") },
        { rename_profile_button, tr("Rename the current profile") },
        { profile_selector, tr("The composition the production rates are calculated for") },
        { table,
            tr("Abundance of each element in % by weight; a typed value takes effect on Enter, "
               "Tab or leaving the cell. Right-click to import an oxide analysis") },
        { database_file_path_display,
            tr("The production-rate database; its path names its type (noblegases or "
               "radionuclides)") },
        { browse_database_button, tr("Choose the production-rate database (a .json file)") },
        { dropdown_table_scaling,
            tr("Power of ten the table's rates are multiplied by: with 9, a rate shown as 2.5 "
               "[10^9*ccSTP/g/Ma] is 2.5·10⁻⁹ ccSTP/g/Ma") },
        { dropdown_database_units, tr("Units of the production rates in the table and the plot") },
        { dropdown_isotopeA,
            tr("Isotope whose calculated production rate P is compared with the measured value") },
        { checkbox_ratio,
            tr("Compare a measured ratio of two isotopes' production rates (unitless) instead "
               "of one rate") },
        { dropdown_isotopeB, tr("Divisor of the ratio: reference isotope / divisor") },
        { checkbox_correction_factor,
            tr("Multiply the calculated rate (or ratio) by the correction factor") },
        { numerical_correction_factor,
            tr("Correction factor from 0 to 1, unitless: calculated value × factor. ")
                + takesEffect },
        { numerical_production_rate,
            tr("Measured production rate (mantissa), in the units and power of ten beside it; "
               "for a ratio, the unitless ratio. ")
                + takesEffect },
        { dropdown_production_scaling,
            tr("Power of ten of the measured production rate: value × 10^power") },
        { dropdown_measured_units,
            tr("Units of the measured production rate, converted to the table units") },
    };
    for (const auto &[control, tip] : tips)
        control->setToolTip(tip);
}

void SettingsPanel::_apply_control_rules(
    bool databaseLoaded, bool ratiometric, bool applyCorrection)
{
    const bool absolute = databaseLoaded && !ratiometric;
    // The ten database controls in their order.
    const std::array<std::pair<QWidget *, bool>, 10> enabled = { {
        { dropdown_database_units, databaseLoaded },
        { dropdown_table_scaling, absolute },
        { dropdown_isotopeA, databaseLoaded },
        { checkbox_ratio, databaseLoaded },
        { dropdown_isotopeB, databaseLoaded && ratiometric },
        { checkbox_correction_factor, databaseLoaded },
        { numerical_correction_factor, databaseLoaded && applyCorrection },
        { numerical_production_rate, databaseLoaded },
        { dropdown_production_scaling, absolute },
        { dropdown_measured_units, absolute },
    } };
    for (const auto &[control, on] : enabled)
        control->setEnabled(on);
    // A ratio has no units; without a database they keep what the last load showed.
    if (databaseLoaded) {
        label_measured_units->setVisible(!ratiometric);
        dropdown_measured_units->setVisible(!ratiometric);
    }
}

void SettingsPanel::enable_profile_ui()
{
    add_profile_button->setEnabled(true);
    remove_profile_button->setEnabled(true);
    rename_profile_button->setEnabled(true);
    profile_selector->setEnabled(true);
    table->setEnabled(true);
    table->import_oxide_action->setEnabled(true);
}

void SettingsPanel::disable_profile_ui()
{
    add_profile_button->setEnabled(false);
    remove_profile_button->setEnabled(false);
    rename_profile_button->setEnabled(false);
    profile_selector->setEnabled(false);
    table->setEnabled(false);
    table->import_oxide_action->setEnabled(false);
}

void SettingsPanel::_record_read(
    InputFile which, const std::string &path, const QString &failure, const QString &printed)
{
    if (path.empty())
        return; // nothing chosen yet: the first start's hint says what to do
    FileRead &read = which == InputFile::Profiles ? m_profilesRead : m_databaseRead;
    read = FileRead { qt(path), failure, printed };
    emit input_file_read(which);
}

void SettingsPanel::load_database_ui()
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
    if (stage == Stage::Loaded && pipeline().database()) {
        _record_read(InputFile::Database, path, QString(), QString());
    } else {
        const LoadFailure::Kind kind = stage == Stage::NoSection ? LoadFailure::Kind::NoSection
            : stage == Stage::NoType                             ? LoadFailure::Kind::NoType
                                                                 : LoadFailure::Kind::Printed;
        _record_read(InputFile::Database, path,
            LoadFailure::describe(InputFile::Database, kind, qt(path), printed,
                qt(get_database_profile(settings.text(talveron::keys::kProfile)))),
            printed);
    }
    if (stage == talveron::DatabaseLoadResult::Stage::NoType)
        database_file_path_display->setText(qt(settings.text(talveron::keys::kDatabasePath)));
    if (stage != talveron::DatabaseLoadResult::Stage::Loaded || !pipeline().database()) {
        disable_database_ui();
        m_measurementGroups->follow_database({}, {}, QString());
        _load_companion_ui();
        _update_composition_warnings(talveron::CalculationInputs::fromSettings(settings));
        return;
    }
    database_file_path_display->setText(qt(settings.text(talveron::keys::kDatabasePath)));

    const QStringList units
        = textList(pipeline().unitsList(talveron::CalculationInputs::fromSettings(settings)));
    const QStringList isotopes = textList(pipeline().isotopeNames());
    const bool ratiometric = settings.flag(talveron::keys::kFlagRatiometric);

    fillFromSetting(settings, dropdown_database_units, units, talveron::keys::kTableUnits);

    fillPowersOfTen(dropdown_table_scaling);
    if (ratiometric)
        settings.set(talveron::keys::kTableScaling, 0);
    _set_combo_value(dropdown_table_scaling, powerOfTen(settings, talveron::keys::kTableScaling));

    fillFromSetting(settings, dropdown_isotopeA, isotopes, talveron::keys::kIsotopeA);
    checkbox_ratio->setChecked(ratiometric);
    fillFromSetting(settings, dropdown_isotopeB, isotopes, talveron::keys::kIsotopeB);

    const bool applyCorrection = settings.flag(talveron::keys::kApplyCorrectionFactor);
    checkbox_correction_factor->setChecked(applyCorrection);
    numerical_correction_factor->setText(
        qt(talveron::numberText(settings[talveron::keys::kCorrectionFactor])));
    numerical_production_rate->setText(
        qt(talveron::numberText(settings[talveron::keys::kMeasuredValue])));

    fillPowersOfTen(dropdown_production_scaling);
    if (ratiometric)
        settings.set(talveron::keys::kMeasuredScaling, 0);
    _set_combo_value(
        dropdown_production_scaling, powerOfTen(settings, talveron::keys::kMeasuredScaling));

    fillFromSetting(settings, dropdown_measured_units, units, talveron::keys::kMeasuredUnits);

    _apply_control_rules(true, ratiometric, applyCorrection);

    m_measurementGroups->follow_database(
        isotopes, units, qt(settings.text(talveron::keys::kDatabaseType)));
    _load_companion_ui();
    _update_composition_warnings(talveron::CalculationInputs::fromSettings(settings));
}

void SettingsPanel::_load_companion_ui()
{
    const talveron::Settings &settings = m_settings;
    const talveron::CalculationInputs inputs = talveron::CalculationInputs::fromSettings(settings);
    QString printed;
    {
        const talveron::DiagnosticSubscription listening = talveron::listenToDiagnostics(
            [&printed](const std::string &line) { printed = qt(line); });
        m_session.load_companion(settings);
        // Paired at once, so that a grid that differs is said beside Browse too.
        if (pipeline().database())
            pipeline().pairedCompanion(inputs);
    }
    const std::optional<talveron::Database> &first = pipeline().database();
    const std::optional<talveron::Database> &paired = pipeline().pairedCompanion(inputs);
    QStringList radionuclides;
    QStringList stable;
    QStringList elements = textList(pipeline().elementNames());
    for (const std::optional<talveron::Database> *database : { &first, &paired }) {
        if (!*database)
            continue;
        const bool radioactive = (*database)->type() == "Radionuclides";
        if (!radioactive) {
            stable << textList((*database)->isotopeNames());
        } else {
            // A radionuclide without a half-life gives no age: it is no choice.
            const std::vector<talveron::IsotopeEntry> &entries = (*database)->isotopes();
            const std::vector<std::string> names = (*database)->isotopeNames();
            for (std::size_t i = 0; i < entries.size() && i < names.size(); ++i)
                if (entries[i].halfLife
                    || talveron::builtInHalfLife(
                        talveron::NuclideSource::find(names[i], first, paired).nuclide))
                    radionuclides << qt(names[i]);
        }
        for (const std::string &element : (*database)->elementNames())
            if (!elements.contains(qt(element)))
                elements << qt(element);
    }
    const QString path = qt(settings.text(talveron::keys::kCompanionDatabasePath));
    QString state = path;
    if (!path.isEmpty() && !paired)
        state = printed.isEmpty() ? tr("%1 (not used)").arg(path)
                                  : tr("%1 (not used: %2)").arg(path, printed);
    m_measurementGroups->follow_databases(
        radionuclides, stable, elements, first.has_value(), state);
}

void SettingsPanel::_reload_companion()
{
    _reload(ResultsSession::Companion);
}

void SettingsPanel::disable_database_ui()
{
    _apply_control_rules(false, false, false);
}

void SettingsPanel::browse_file_profile()
{
    _browse_and_reload(
        talveron::keys::kProfilePath, tr("Select Profile Repository:"), ResultsSession::Profiles);
}

void SettingsPanel::add_profile()
{
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (!profile_data)
        return;
    const std::optional<QString> name
        = m_dialogs.textInput(this, tr("Add Profile"), tr("Profile name:"));
    if (!name || name->isEmpty() || profile_data->contains(std8(*name)))
        return;
    JsonValue profile = JsonObject();
    if (const JsonValue *model = profile_data->find("Default"); model && model->isObject())
        profile = *model;
    profile_data->set(std8(*name), std::move(profile));
    // Making the new item current loads its table and runs the change handler.
    profile_selector->addItem(*name);
    profile_selector->setCurrentIndex(profile_selector->count() - 1);
    save_profiles();
}

void SettingsPanel::remove_profile()
{
    const QString name = profile_selector->currentText();
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (name.isEmpty() || name == QLatin1String("default") || !profile_data)
        return;
    if (!m_dialogs.askYesNo(this, tr("Confirm Removal"),
            tr("Are you sure you want to delete the profile '%1'?").arg(name)))
        return;
    profile_data->remove(std8(name));
    profile_selector->removeItem(profile_selector->currentIndex());
    table->setRowCount(0);
    // Reading back a file that was not written would bring the removed profile and every
    // unsaved change back; the repository in memory stays the truth until a write succeeds.
    if (save_profiles())
        load_profiles();
    else
        _list_profiles(std::nullopt);
}

void SettingsPanel::rename_profile()
{
    const QString current = profile_selector->currentText();
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (current.isEmpty() || current == QLatin1String("default") || !profile_data)
        return;
    const std::optional<QString> name
        = m_dialogs.textInput(this, tr("Rename Profile"), tr("New name:"));
    if (!name || name->isEmpty() || *name == current || profile_data->contains(std8(*name)))
        return;
    const JsonValue *entry = profile_data->find(std8(current));
    if (!entry)
        return;
    JsonValue profile = *entry;
    profile_data->remove(std8(current));
    profile_data->set(std8(*name), std::move(profile));
    // In place: the current item stays, so neither the table nor the settings are touched.
    profile_selector->setItemText(profile_selector->currentIndex(), *name);
    save_profiles();
}

void SettingsPanel::load_profiles()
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
        _show_profile_write_target();
        return;
    case talveron::ProfileReadResult::Status::Failed:
        disable_profile_ui();
        _show_profile_write_target();
        _record_read(InputFile::Profiles, path,
            LoadFailure::describe(
                InputFile::Profiles, LoadFailure::Kind::Printed, qt(path), printed),
            printed);
        return;
    case talveron::ProfileReadResult::Status::Loaded:
        break;
    }
    _record_read(InputFile::Profiles, path, QString(), QString());
    _list_profiles(pipeline().profilesPath());
    _show_profile_write_target();
}

void SettingsPanel::_list_profiles(const std::optional<std::string> &normalisedPath)
{
    talveron::Settings &settings = m_settings;
    const JsonObject &profile_data = *pipeline().profiles();
    // Emptying and refilling the selector reloads the table for each new current item.
    profile_selector->clear();
    QStringList listed;
    for (const auto &member : profile_data)
        if (!talveron::isDefaultLikeProfileName(member.first))
            listed.append(qt(member.first));
    for (const QString &name : listed)
        profile_selector->addItem(name);

    if (profile_data.empty())
        return;
    if (normalisedPath) {
        settings.set(talveron::keys::kProfilePath, *normalisedPath);
        profile_file_path_display->setText(qt(*normalisedPath));
    }
    const int index = profile_selector->findText(qt(settings.text(talveron::keys::kProfile)));
    if (index >= 0)
        profile_selector->setCurrentIndex(index);
    enable_profile_ui();
    load_table_for_profile();
}

void SettingsPanel::_show_profile_write_target()
{
    // Without a repository in memory nothing can be written, and the display keeps its text.
    if (pipeline().profiles())
        profile_file_path_display->setText(
            qt(talveron::normalisePath(m_settings.text(talveron::keys::kProfilePath))));
}

bool SettingsPanel::save_profiles() const
{
    return m_session.save_profiles(m_settings.text(talveron::keys::kProfilePath));
}

const JsonObject *SettingsPanel::_current_profile() const
{
    const std::optional<JsonObject> &profile_data = pipeline().profiles();
    if (!profile_data)
        return nullptr;
    const JsonValue *profile = profile_data->find(std8(profile_selector->currentText()));
    return profile && profile->isObject() ? &profile->asObject() : nullptr;
}

void SettingsPanel::_store_abundance(int row, double abundance)
{
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (!profile_data || row < 0)
        return;
    JsonValue *profile = profile_data->find(std8(profile_selector->currentText()));
    if (profile && profile->isObject()
        && static_cast<std::size_t>(row) < profile->asObject().size())
        profile->asObject().members()[static_cast<std::size_t>(row)].second = JsonValue(abundance);
}

void SettingsPanel::validate_table_input(int row, int col)
{
    if (col != 1)
        return;
    QTableWidgetItem *cell = table->item(row, col);
    if (!cell)
        return;
    // Setting a different background is itself a change of the cell: the check runs once more,
    // nested, reaches the same outcome and finds the colour already set.
    const std::optional<double> abundance = ElementalProfileTable::abundanceFromText(cell->text());
    if (!abundance) {
        cell->setBackground(QBrush(Qt::red));
    } else {
        cell->setBackground(QBrush(Qt::white));
        _store_abundance(row, *abundance);
        save_profiles();
        handle_settings_changed();
    }
    update_table_summary();
}

void SettingsPanel::_finish_paste()
{
    handle_settings_changed();
    save_profiles();
    update_table_summary();
}

void SettingsPanel::update_table_summary()
{
    double total = 0.0;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (const QTableWidgetItem *cell = table->item(row, 1))
            if (const std::optional<double> value = talveron::readNumber(std8(cell->text())))
                total += *value;
    }
    summary_label->setText(
        tr("Total Abundance (%): %1").arg(qt(talveron::formatNumber(total, ".3f"))));
    // The isotopes and units of the last handled change: the record has not changed them since
    // (a load judges by its own, and the handler judges again at its end).
    if (m_session.inputs_taken() > 0)
        _update_composition_warnings(m_session.inputs());
    else
        _update_composition_warnings(talveron::CalculationInputs::fromSettings(m_settings));
}

void SettingsPanel::_update_composition_warnings(const talveron::CalculationInputs &inputs)
{
    const talveron::JsonObject *profile = _current_profile();
    if (!profile) {
        composition_warning->show_warnings({}, {});
        return;
    }
    const talveron::JsonValue composition(*profile);
    const talveron::CompositionCheck &check = pipeline().compositionCheck(inputs.tableUnits);
    composition_warning->show_warnings(
        check.warnings(composition, inputs), check.brief(composition, inputs));
}

void SettingsPanel::import_oxide_analysis()
{
    const talveron::JsonObject *current = _current_profile();
    if (!current)
        return;
    const QString name = profile_selector->currentText();
    const std::optional<JsonObject> composition
        = m_dialogs.oxideAnalysis(this, name, static_cast<int>(current->size()));
    if (!composition)
        return;
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (!profile_data || !profile_data->contains(std8(name)))
        return;
    profile_data->set(std8(name), JsonValue(*composition));
    // As an accepted edit: written, then shown and handled (the table load runs the handler).
    save_profiles();
    load_table_for_profile();
}

void SettingsPanel::load_table_for_profile()
{
    const QString name = profile_selector->currentText();
    const std::optional<JsonObject> &profile_data = pipeline().profiles();
    const JsonValue *entry
        = profile_data && !name.isEmpty() ? profile_data->find(std8(name)) : nullptr;
    if (!entry) {
        table->setRowCount(0);
        return;
    }
    {
        const QSignalBlocker quiet(table);
        table->setRowCount(0);
        if (entry->isObject()) {
            for (const auto &[element, abundance] : entry->asObject()) {
                const int row = table->rowCount();
                table->insertRow(row);
                auto *elementCell = new QTableWidgetItem(qt(element));
                elementCell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                table->setItem(row, 0, elementCell);
                table->setItem(row, 1, new QTableWidgetItem(qt(talveron::numberText(abundance))));
            }
        }
    }
    update_table_summary();
    handle_settings_changed();
}

void SettingsPanel::browse_file_database()
{
    _browse_and_reload(
        talveron::keys::kDatabasePath, tr("Select Database:"), ResultsSession::Database);
}

void SettingsPanel::_browse_and_reload(const char *pathKey, const QString &title, int parts)
{
    talveron::Settings &settings = m_settings;
    const std::string start = talveron::directoryOf(talveron::absolutePath(settings.text(pathKey)));
    const std::optional<QString> chosen
        = m_dialogs.openFileName(this, title, qt(start), kJsonFilter);
    if (!chosen)
        return;
    settings.set(pathKey, talveron::absolutePath(std8(*chosen)));
    _reload(parts);
}

void SettingsPanel::reload_inputs()
{
    _reload(ResultsSession::Profiles | ResultsSession::Database);
}

std::optional<JsonValue> SettingsPanel::load_json_file(const std::string &file_path) const
{
    return talveron::load_json_file(file_path, pipeline().programDirectory());
}

void SettingsPanel::handle_settings_changed()
{
    if (initializing || !pipeline().database())
        return;
    talveron::Settings &settings = m_settings;

    settings.set(talveron::keys::kProfile, std8(profile_selector->currentText()));
    settings.set(talveron::keys::kTableUnits, std8(dropdown_database_units->currentText()));
    m_measurementGroups->follow_table_units();
    const bool ratiometric = checkbox_ratio->isChecked();
    settings.set(talveron::keys::kFlagRatiometric, ratiometric);

    if (ratiometric) {
        settings.set(talveron::keys::kTableScaling, 0);
        settings.set(talveron::keys::kMeasuredScaling, 0);
        // Held back: a nested pass would only store the same values again.
        const QSignalBlocker quietTable(dropdown_table_scaling);
        const QSignalBlocker quietProduction(dropdown_production_scaling);
        _set_combo_value(dropdown_table_scaling, 0);
        _set_combo_value(dropdown_production_scaling, 0);
    } else {
        if (const QVariant power = dropdown_table_scaling->currentData(); power.isValid())
            settings.set(talveron::keys::kTableScaling, power.toInt());
        if (const QVariant power = dropdown_production_scaling->currentData(); power.isValid())
            settings.set(talveron::keys::kMeasuredScaling, power.toInt());
    }
    settings.set(talveron::keys::kIsotopeA, std8(dropdown_isotopeA->currentText()));
    settings.set(talveron::keys::kIsotopeB, std8(dropdown_isotopeB->currentText()));

    const bool applyCorrection = checkbox_correction_factor->isChecked();
    settings.set(talveron::keys::kApplyCorrectionFactor, applyCorrection);

    // A text that the field refused when it was left is not stored by a later change either.
    if (_accepts_text(numerical_correction_factor))
        if (const auto factor = talveron::readNumber(std8(numerical_correction_factor->text())))
            settings.set(talveron::keys::kCorrectionFactor, *factor);
    if (_accepts_text(numerical_production_rate))
        if (const auto value = talveron::readNumber(std8(numerical_production_rate->text())))
            settings.set(talveron::keys::kMeasuredValue, *value);
    settings.set(talveron::keys::kMeasuredUnits, std8(dropdown_measured_units->currentText()));

    _apply_control_rules(true, ratiometric, applyCorrection);

    settings.save(talveron::settingsFile());
    // The record read once for the whole change: the session recalculates from it, the warnings
    // judge by it, and the window assembles the results from what the session took.
    const talveron::CalculationInputs inputs = talveron::CalculationInputs::fromSettings(settings);
    m_session.recalculate(inputs);
    _update_composition_warnings(inputs);
    emit settings_changed();
}

void SettingsPanel::recalculate()
{
    m_session.recalculate(talveron::CalculationInputs::fromSettings(m_settings));
}

const talveron::CalculationPipeline &SettingsPanel::pipeline() const
{
    return m_session.pipeline();
}

std::optional<talveron::NumericColumn> SettingsPanel::calculate_production_rate(
    const std::string &profile, const std::string &isotope, const std::string &units) const
{
    return talveron::calculate_production_rate(
        pipeline().profiles(), pipeline().database(), profile, isotope, units);
}

std::optional<double> SettingsPanel::convert_units(
    const std::string &from_units, const std::string &to_units)
{
    return talveron::convert_units(from_units, to_units);
}

std::string SettingsPanel::get_database_profile(const std::string &profile_name) const
{
    return talveron::get_database_profile(profile_name);
}

void SettingsPanel::_setup_float_input(
    QLineEdit *line_edit, double min_val, double max_val, int decimals)
{
    auto *validator = new QDoubleValidator(min_val, max_val, decimals, this);
    // Numbers are written with a point whatever the user's locale, as everywhere else.
    QLocale pointLocale = QLocale::c();
    pointLocale.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(pointLocale);
    line_edit->setValidator(validator);
}

bool SettingsPanel::_accepts_text(const QLineEdit *field)
{
    const QValidator *validator = field->validator();
    QString text = field->text().trimmed();
    int position = 0;
    return !validator || validator->validate(text, position) == QValidator::Acceptable;
}

void SettingsPanel::_mark_rejected_text(QLineEdit *field)
{
    field->setStyleSheet(_accepts_text(field) ? QString() : kRejectedTextStyle);
}

void SettingsPanel::_set_combo_value(QComboBox *combo, const QVariant &value)
{
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

JsonValue SettingsPanel::_convert_lists_to_arrays(const JsonValue &data_structure)
{
    return talveron::_convert_lists_to_arrays(data_structure);
}
