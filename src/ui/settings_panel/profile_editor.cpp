#include "ui/settings_panel/profile_editor.h"

#include "core/file_io.h"
#include "core/number_text.h"
#include "data/calculation/calculation_inputs.h"
#include "data/composition/composition_check.h"
#include "data/composition/profile_repository.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/session/results_session.h"
#include "ui/settings_panel/composition_warning_label.h"
#include "ui/settings_panel/dialogs.h"
#include "ui/settings_panel/elemental_profile_table.h"
#include "ui/settings_panel/path_display.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

using talveron::JsonObject;
using talveron::JsonValue;

namespace {

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string std8(const QString &text)
{
    return text.toStdString();
}

} // namespace

ProfileEditor::ProfileEditor(Dialogs &dialogs, talveron::Settings &settings,
    ResultsSession &session, QWidget *panel, QVBoxLayout *layout)
    : QObject(panel), m_dialogs(dialogs), m_settings(settings), m_session(session), m_panel(panel)
{
    _add_profile_rows(layout);
    _add_composition_rows(layout);
    _set_tool_tips();
    _name_controls();
}

// The repository's path and Browse, the profile actions and the profile selector.
void ProfileEditor::_add_profile_rows(QVBoxLayout *layout)
{
    QWidget *panel = m_panel;
    auto *profilesRow = new QHBoxLayout;
    profilesRow->addWidget(new QLabel(tr("Profiles:"), panel));
    profile_file_path_display = makePathDisplay(panel);
    profilesRow->addWidget(profile_file_path_display);
    browse_profile_button = new QPushButton(tr("Browse"), panel);
    connect(browse_profile_button, &QPushButton::clicked, this, &ProfileEditor::browse_requested);
    profilesRow->addWidget(browse_profile_button);
    layout->addLayout(profilesRow);

    auto *actionsRow = new QHBoxLayout;
    add_profile_button = new QPushButton(tr("Add"), panel);
    connect(add_profile_button, &QPushButton::clicked, this, &ProfileEditor::add_profile);
    remove_profile_button = new QPushButton(tr("Remove"), panel);
    connect(remove_profile_button, &QPushButton::clicked, this, &ProfileEditor::remove_profile);
    rename_profile_button = new QPushButton(tr("Rename"), panel);
    connect(rename_profile_button, &QPushButton::clicked, this, &ProfileEditor::rename_profile);
    actionsRow->addWidget(add_profile_button);
    actionsRow->addWidget(remove_profile_button);
    actionsRow->addWidget(rename_profile_button);
    layout->addLayout(actionsRow);

    auto *profileRow = new QHBoxLayout;
    profileRow->addWidget(new QLabel(tr("Profile:"), panel));
    profile_selector = new QComboBox(panel);
    connect(profile_selector, &QComboBox::currentIndexChanged, this,
        &ProfileEditor::load_table_for_profile);
    profileRow->addWidget(profile_selector);
    layout->addLayout(profileRow);
}

// The composition table, its total and its warnings.
void ProfileEditor::_add_composition_rows(QVBoxLayout *layout)
{
    QWidget *panel = m_panel;
    table = new ElementalProfileTable(panel);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->setAccessibleName(tr("Composition"));
    connect(table, &QTableWidget::cellChanged, this, &ProfileEditor::validate_table_input);
    connect(
        table, &ElementalProfileTable::abundanceAccepted, this, &ProfileEditor::_store_abundance);
    connect(table, &ElementalProfileTable::pasteFinished, this, &ProfileEditor::_finish_paste);
    connect(table->import_oxide_action, &QAction::triggered, this,
        &ProfileEditor::import_oxide_analysis);
    table->set_paste_limit([this] {
        const JsonObject *profile = _current_profile();
        return profile ? static_cast<int>(profile->size()) : 0;
    });
    // A few rows always show, however many optional inputs are open: the panel scrolls instead.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height()
        + 6 * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth());
    layout->addWidget(table, 1);

    auto *summaryRow = new QHBoxLayout;
    summary_label = new QLabel(tr("Total Abundance (%): 0.0"), panel);
    summary_label->setStyleSheet(QStringLiteral("color: gray;"));
    summaryRow->addWidget(summary_label);
    composition_warning = new CompositionWarningLabel(panel);
    summaryRow->addWidget(composition_warning, 1);
    layout->addLayout(summaryRow);
}

void ProfileEditor::_name_controls()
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
    };
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));
}

void ProfileEditor::_set_tool_tips()
{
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
    };
    for (const auto &[control, tip] : tips)
        control->setToolTip(tip);
}

QString ProfileEditor::current_name() const
{
    return profile_selector->currentText();
}

void ProfileEditor::enable_profile_ui()
{
    add_profile_button->setEnabled(true);
    remove_profile_button->setEnabled(true);
    rename_profile_button->setEnabled(true);
    profile_selector->setEnabled(true);
    table->setEnabled(true);
    table->import_oxide_action->setEnabled(true);
}

void ProfileEditor::disable_profile_ui()
{
    add_profile_button->setEnabled(false);
    remove_profile_button->setEnabled(false);
    rename_profile_button->setEnabled(false);
    profile_selector->setEnabled(false);
    table->setEnabled(false);
    table->import_oxide_action->setEnabled(false);
}

void ProfileEditor::add_profile()
{
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (!profile_data)
        return;
    const std::optional<QString> name
        = m_dialogs.textInput(m_panel, tr("Add Profile"), tr("Profile name:"));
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

void ProfileEditor::remove_profile()
{
    const QString name = profile_selector->currentText();
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (name.isEmpty() || name == QLatin1String("default") || !profile_data)
        return;
    if (!m_dialogs.askYesNo(m_panel, tr("Confirm Removal"),
            tr("Are you sure you want to delete the profile '%1'?").arg(name)))
        return;
    profile_data->remove(std8(name));
    profile_selector->removeItem(profile_selector->currentIndex());
    table->setRowCount(0);
    // Reading back a file that was not written would bring the removed profile and every
    // unsaved change back; the repository in memory stays the truth until a write succeeds.
    if (save_profiles())
        emit reread_requested();
    else
        list_profiles(std::nullopt);
}

void ProfileEditor::rename_profile()
{
    const QString current = profile_selector->currentText();
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (current.isEmpty() || current == QLatin1String("default") || !profile_data)
        return;
    const std::optional<QString> name
        = m_dialogs.textInput(m_panel, tr("Rename Profile"), tr("New name:"));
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

void ProfileEditor::list_profiles(const std::optional<std::string> &normalisedPath)
{
    talveron::Settings &settings = m_settings;
    const JsonObject &profile_data = *m_session.pipeline().profiles();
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

void ProfileEditor::show_profile_write_target()
{
    // Without a repository in memory nothing can be written, and the display keeps its text.
    if (m_session.pipeline().profiles())
        profile_file_path_display->setText(
            qt(talveron::normalisePath(m_settings.text(talveron::keys::kProfilePath))));
}

bool ProfileEditor::save_profiles() const
{
    return m_session.save_profiles(m_settings.text(talveron::keys::kProfilePath));
}

const JsonObject *ProfileEditor::_current_profile() const
{
    const std::optional<JsonObject> &profile_data = m_session.pipeline().profiles();
    if (!profile_data)
        return nullptr;
    const JsonValue *profile = profile_data->find(std8(profile_selector->currentText()));
    return profile && profile->isObject() ? &profile->asObject() : nullptr;
}

void ProfileEditor::_store_abundance(int row, double abundance)
{
    std::optional<JsonObject> &profile_data = m_session.editableProfiles();
    if (!profile_data || row < 0)
        return;
    JsonValue *profile = profile_data->find(std8(profile_selector->currentText()));
    if (profile && profile->isObject()
        && static_cast<std::size_t>(row) < profile->asObject().size())
        profile->asObject().members()[static_cast<std::size_t>(row)].second = JsonValue(abundance);
}

void ProfileEditor::validate_table_input(int row, int col)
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
        emit changed();
    }
    update_table_summary();
}

void ProfileEditor::_finish_paste()
{
    emit changed();
    save_profiles();
    update_table_summary();
}

void ProfileEditor::update_table_summary()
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
        update_composition_warnings(m_session.inputs());
    else
        update_composition_warnings(talveron::CalculationInputs::fromSettings(m_settings));
}

void ProfileEditor::update_composition_warnings(const talveron::CalculationInputs &inputs)
{
    const talveron::JsonObject *profile = _current_profile();
    if (!profile) {
        composition_warning->show_warnings({}, {});
        return;
    }
    const talveron::JsonValue composition(*profile);
    const talveron::CompositionCheck &check
        = m_session.pipeline().compositionCheck(inputs.tableUnits);
    composition_warning->show_warnings(
        check.warnings(composition, inputs), check.brief(composition, inputs));
}

void ProfileEditor::import_oxide_analysis()
{
    const talveron::JsonObject *current = _current_profile();
    if (!current)
        return;
    const QString name = profile_selector->currentText();
    const std::optional<JsonObject> composition
        = m_dialogs.oxideAnalysis(m_panel, name, static_cast<int>(current->size()));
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

void ProfileEditor::load_table_for_profile()
{
    const QString name = profile_selector->currentText();
    const std::optional<JsonObject> &profile_data = m_session.pipeline().profiles();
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
    emit changed();
}
