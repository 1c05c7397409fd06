#include "ui/settings_panel/settings_panel.h"

#include "core/diagnostics.h"
#include "core/number_text.h"
#include "data/calculation/calculation_inputs.h"
#include "data/database/database_file.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/session/results_session.h"
#include "ui/settings_panel/database_files_group.h"
#include "ui/settings_panel/initializing_guard.h"
#include "ui/settings_panel/measurement_groups.h"
#include "ui/settings_panel/profile_editor.h"
#include "ui/settings_panel/wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>
#include <limits>
#include <utility>

using talveron::JsonValue;

namespace {

const QString kRejectedTextStyle = QStringLiteral("border: 1px solid red;");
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
    return m_files->reading_files();
}

SettingsPanel::SettingsPanel(
    Dialogs &dialogs, talveron::Settings &settings, ResultsSession &session, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_settings(settings), m_session(session)
{
    InitializingGuard muted(initializing);
    init_ui();
    connect(m_files, &DatabaseFilesGroup::load_muted, this, &SettingsPanel::_load_muted);
    connect(m_files, &DatabaseFilesGroup::reloaded, this, &SettingsPanel::handle_settings_changed);
    connect(m_files, &DatabaseFilesGroup::first_read_finished, this,
        &SettingsPanel::first_read_finished);
    connect(m_files, &DatabaseFilesGroup::input_file_read, this, &SettingsPanel::input_file_read);
    if (fileReading == FileReading::Beside) {
        m_files->read_first();
        return;
    }
    load_profiles();
    load_database_ui();
}

void SettingsPanel::_load_muted(int parts)
{
    InitializingGuard muted(initializing);
    if (parts & ResultsSession::Profiles)
        load_profiles();
    if (parts & ResultsSession::Database)
        load_database_ui();
    else if (parts & ResultsSession::Companion)
        _load_companion_ui();
}

void SettingsPanel::init_ui()
{
    auto *layout = new QVBoxLayout;
    m_profiles = new ProfileEditor(m_dialogs, m_settings, m_session, this, layout);
    connect(m_profiles, &ProfileEditor::changed, this, &SettingsPanel::handle_settings_changed);
    connect(
        m_profiles, &ProfileEditor::browse_requested, this, &SettingsPanel::browse_file_profile);
    connect(m_profiles, &ProfileEditor::reread_requested, this, &SettingsPanel::load_profiles);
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

// The database, the table's units and the isotopes of the quantity.
void SettingsPanel::_add_database_controls(QVBoxLayout *layout)
{
    m_files = new DatabaseFilesGroup(
        m_dialogs, m_settings, m_session, fileReading == FileReading::Beside, this, layout);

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
    // After the companion's Browse or Remove: reloaded muted, then the change handled.
    connect(m_measurementGroups, &MeasurementGroups::companion_changed, this,
        [this] { m_files->reload(ResultsSession::Companion); });
    connect(m_measurementGroups, &MeasurementGroups::relations_changed, this, [this] {
        _load_relations_ui();
        handle_settings_changed();
    });
    _load_relations_ui();
}

void SettingsPanel::_load_relations_ui()
{
    QString printed;
    talveron::CalculationPipeline::RelationsLoad load;
    {
        const talveron::DiagnosticSubscription listening = talveron::listenToDiagnostics(
            [&printed](const std::string &line) { printed = qt(line); });
        load = m_session.load_relations(m_settings);
    }
    m_measurementGroups->follow_relations(pipeline().relations().get(),
        load == talveron::CalculationPipeline::RelationsLoad::Failed ? printed : QString());
}

void SettingsPanel::show_empirical(
    const std::optional<talveron::relations::EmpiricalResults> &results)
{
    m_measurementGroups->show_empirical(results);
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
    m_profiles->enable_profile_ui();
}

void SettingsPanel::disable_profile_ui()
{
    m_profiles->disable_profile_ui();
}

const SettingsPanel::FileRead &SettingsPanel::last_read(InputFile which) const
{
    return m_files->last_read(which);
}

void SettingsPanel::load_database_ui()
{
    const talveron::DatabaseLoadResult::Stage stage = m_files->load_database();
    if (stage != talveron::DatabaseLoadResult::Stage::Loaded || !pipeline().database()) {
        disable_database_ui();
        m_measurementGroups->follow_database({}, {}, QString());
    } else {
        _fill_database_controls();
    }
    _load_companion_ui();
    m_profiles->update_composition_warnings(talveron::CalculationInputs::fromSettings(m_settings));
}

void SettingsPanel::_fill_database_controls()
{
    talveron::Settings &settings = m_settings;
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
}

void SettingsPanel::_load_companion_ui()
{
    const DatabaseFilesGroup::CompanionOffer offer = m_files->load_companion();
    m_measurementGroups->follow_databases(
        offer.radionuclides, offer.stable, offer.elements, offer.loaded, offer.state);
}

void SettingsPanel::disable_database_ui()
{
    _apply_control_rules(false, false, false);
}

void SettingsPanel::browse_file_profile()
{
    m_files->browse_profiles();
}

void SettingsPanel::add_profile()
{
    m_profiles->add_profile();
}

void SettingsPanel::remove_profile()
{
    m_profiles->remove_profile();
}

void SettingsPanel::rename_profile()
{
    m_profiles->rename_profile();
}

void SettingsPanel::load_profiles()
{
    switch (m_files->load_profiles()) {
    case talveron::ProfileReadResult::Status::Missing:
        break;
    case talveron::ProfileReadResult::Status::Failed:
        m_profiles->disable_profile_ui();
        break;
    case talveron::ProfileReadResult::Status::Loaded:
        m_profiles->list_profiles(pipeline().profilesPath());
        break;
    }
    m_profiles->show_profile_write_target();
}

bool SettingsPanel::save_profiles() const
{
    return m_profiles->save_profiles();
}

void SettingsPanel::validate_table_input(int row, int col)
{
    m_profiles->validate_table_input(row, col);
}

void SettingsPanel::update_table_summary()
{
    m_profiles->update_table_summary();
}

void SettingsPanel::import_oxide_analysis()
{
    m_profiles->import_oxide_analysis();
}

void SettingsPanel::load_table_for_profile()
{
    m_profiles->load_table_for_profile();
}

void SettingsPanel::browse_file_database()
{
    m_files->browse_database();
}

void SettingsPanel::reload_inputs()
{
    m_files->reload(ResultsSession::Profiles | ResultsSession::Database);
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

    settings.set(talveron::keys::kProfile, std8(m_profiles->current_name()));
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
    m_profiles->update_composition_warnings(inputs);
    m_measurementGroups->follow_inputs(inputs);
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
