#include "ui/results/production_rate_panel.h"

#include "core/diagnostics.h"
#include "core/number_text.h"
#include "data/exposure/age_concordance.h"
#include "data/fit/fit_rule.h"
#include "data/results/result_assembly.h"
#include "settings/settings_keys.h"
#include "ui/results/answer_panel.h"
#include "ui/results/deferred_drawing.h"
#include "ui/results/fit_map/fit_map_view.h"
#include "ui/results/flow_layout.h"
#include "ui/results/plot/journal_figure_style.h"
#include "ui/results/plot/plot_canvas.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"
#include "ui/results/shielding/shielding_diagram_view.h"
#include "ui/results/sigma_tints.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr const char *kMinRadius = talveron::keys::kMinimumRadius;
constexpr const char *kMaxRadius = talveron::keys::kMaximumRadius;
constexpr const char *kMaxPercent = talveron::keys::kMaximumPercent;
constexpr const char *kMaxSigma = talveron::keys::kMaximumSigma;
constexpr const char *kOnlyJointFit = talveron::keys::kOnlyJointFit;
const QString kInvalidStyle = QStringLiteral("border: 1px solid red;");
constexpr int kMinimumSideWidth = 240;

QString settingText(const talveron::Settings &settings, const char *key)
{
    const talveron::JsonValue &value = settings[key];
    return value.isNumber() ? QString::fromStdString(talveron::numberText(value)) : QString();
}

QString boundText(const std::optional<double> &bound)
{
    return bound ? QString::fromStdString(talveron::numberText(talveron::JsonValue(*bound)))
                 : QString();
}

QStringList toQStringList(const std::vector<std::string> &texts)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string &text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

// A label and its field side by side, kept together when the filter bar wraps.
QWidget *labelled(const QString &caption, QLineEdit *field, QWidget *parent)
{
    auto *pair = new QWidget(parent);
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, pair);
    label->setBuddy(field);
    layout->addWidget(label);
    field->setParent(pair);
    // Room for a few digits, not the line edit's default of a sentence.
    field->setMaximumWidth(
        field->fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")) + 16);
    layout->addWidget(field);
    return pair;
}

QLabel *swatch(const QString &text, const QColor &tint, const QColor &textColor, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("background-color: %1; color: %2; padding: 1px 6px;")
                             .arg(tint.name(), textColor.name()));
    return label;
}

} // namespace

ProductionRatePanel::ProductionRatePanel(talveron::Settings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings),
      m_filter(talveron::ResultFilter::fromSettings(settings))
{
    QWidget *left = _make_table_side();
    _make_rate_plot();
    _make_view_tabs();

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(view_tabs);
    splitter->setChildrenCollapsible(false);
    graph->setMinimumWidth(std::max(graph->minimumWidth(), kMinimumSideWidth));

    _make_banner();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(banner_row);
    // The banner takes the lines its text needs; the results take the rest.
    layout->addWidget(splitter, 1);

    _name_controls();
}

ProductionRatePanel::~ProductionRatePanel() = default;

// The table with the answer, the joint fit's bar and the filter bar beneath it.
QWidget *ProductionRatePanel::_make_table_side()
{
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);

    table = new ProductionRateTable(left);
    joint_fit_summary = new AnswerPanel(left);

    FlowLayout *filterBar = _make_filter_bar(left);
    _add_sigma_filter(left, filterBar);
    _make_joint_fit_box(left);
    _connect_filters();
    // The joint fit's line sits above the filter bar, so that the bar does not grow wider and
    // take room from the plot.
    // The summary takes the table's whole width: beside the controls it would wrap word by word
    // on a narrow window.
    auto *jointFitBar = new QHBoxLayout();
    select_solution_button = new QToolButton(left);
    select_solution_button->setText(tr("Select solution"));
    select_solution_button->setAccessibleName(select_solution_button->text());
    select_solution_button->setToolTip(
        tr("Select the rows of one solution: rows that fit, connected in radius and depth"));
    select_solution_button->setPopupMode(QToolButton::InstantPopup);
    select_solution_button->setMenu(new QMenu(select_solution_button));
    select_solution_button->hide();
    jointFitBar->addWidget(select_solution_button);
    jointFitBar->addWidget(only_joint_fit);
    jointFitBar->addStretch(1);

    leftLayout->addWidget(table);
    leftLayout->addWidget(joint_fit_summary);
    leftLayout->addLayout(jointFitBar);
    leftLayout->addLayout(filterBar);
    // The table side keeps room for its numbers; the plot keeps room for its axes. Neither can
    // be dragged away.
    left->setMinimumWidth(kMinimumSideWidth);
    return left;
}

// The rate plot, filtered as the table is, saved as a journal figure.
void ProductionRatePanel::_make_rate_plot()
{
    graph = new ProductionRatePlot(m_settings, this);
    // The table and the plot filter by the values this panel keeps.
    const auto filterSource = [this] { return m_filter; };
    table->set_filter_source(filterSource);
    graph->set_filter_source(filterSource);
    connect(
        graph->toolbar, &NavigationToolbar::figureSaved, this, &ProductionRatePanel::figure_saved);
    m_rateFigure = std::make_unique<JournalFigureStyle>(*graph->canvas);
    const auto curvesNamed = [this](bool radius) {
        QList<QCPCurve *> chosen;
        for (QCPCurve *curve : graph->curves())
            if (curve->name().startsWith(QStringLiteral("r = ")) == radius)
                chosen.append(curve);
        return chosen;
    };
    m_rateFigure->setLines(
        [curvesNamed] { return curvesNamed(true); }, [curvesNamed] { return curvesNamed(false); });
    graph->toolbar->setFigureStyle([this](const FigureSize *size) { m_rateFigure->apply(size); });
}

// The plot first, then the fit map and the shielding diagram, each saving its figures.
void ProductionRatePanel::_make_view_tabs()
{
    // The tabs take no frame and a slim bar, so that the plot keeps its room.
    view_tabs = new QTabWidget(this);
    view_tabs->setDocumentMode(true);
    view_tabs->setAccessibleName(tr("Result views"));
    add_view_tab(
        graph, tr("Rate vs depth"), tr("The calculated value against depth, one line per radius"));
    fit_map = new FitMapView(this);
    add_view_tab(
        fit_map, tr("Fit map"), tr("Where in radius and depth the model fits the measured value"));
    connect(fit_map, &FitMapView::row_clicked, this,
        [this](std::size_t row) { table->select_grid_rows({ row }); });
    connect(fit_map->toolbar, &NavigationToolbar::figureSaved, this,
        &ProductionRatePanel::figure_saved);
    shielding = new ShieldingDiagramView(m_settings, this);
    add_view_tab(shielding, tr("Shielding diagram"),
        tr("One quantity against another, one curve per radius through its depths, with the "
           "measured point"));
    connect(shielding->toolbar, &NavigationToolbar::figureSaved, this,
        &ProductionRatePanel::figure_saved);
    m_shieldingDrawing = new DeferredDrawing(shielding);
    // The colour map may have changed on the rate plot's toolbar meanwhile.
    m_shieldingDrawing->setRefresh([this] { shielding->refreshColors(); });
}

// The filter bar flows: its fields wrap onto further rows rather than widening the table's side
// of the splitter and squeezing the plot. A label and its field wrap together.
FlowLayout *ProductionRatePanel::_make_filter_bar(QWidget *left)
{
    auto *filterBar = new FlowLayout();

    minRadius_input = new QLineEdit(settingText(m_settings, kMinRadius), left);
    maxRadius_input = new QLineEdit(settingText(m_settings, kMaxRadius), left);
    maxPercent_input = new QLineEdit(settingText(m_settings, kMaxPercent), left);
    clear_button = new QPushButton(QStringLiteral("Clear Filters"), left);

    filterBar->addWidget(labelled(QStringLiteral("Minimum Radius (cm):"), minRadius_input, left));
    filterBar->addWidget(labelled(QStringLiteral("Maximum Radius (cm):"), maxRadius_input, left));
    filterBar->addWidget(
        labelled(QStringLiteral("Maximum Percent Difference:"), maxPercent_input, left));
    filterBar->addWidget(clear_button);
    minRadius_input->setToolTip(tr("Hide the rows and plot lines of radii below this, in cm; "
                                   "the depth axis starts here too. Empty: no limit"));
    maxRadius_input->setToolTip(tr("Hide the rows and plot lines of radii above this, in cm; "
                                   "the depth axis ends here too. Empty: no limit"));
    maxPercent_input->setToolTip(
        tr("Hide the rows whose absolute difference between measured and calculated value, "
           "|meas - calc| / calc in %, is above this. Empty: no limit"));
    clear_button->setToolTip(tr("Empty every filter field and show all rows and lines"));

    return filterBar;
}

// The |Δ|/σ filter and the legend of the row tints, shown while the table has a |Δ|/σ column.
void ProductionRatePanel::_add_sigma_filter(QWidget *left, FlowLayout *filterBar)
{
    sigma_filter = new QWidget(left);
    auto *sigmaLayout = new QHBoxLayout(sigma_filter);
    sigmaLayout->setContentsMargins(0, 0, 0, 0);
    maxSigma_input = new QLineEdit(settingText(m_settings, kMaxSigma), sigma_filter);
    maxSigma_input->setToolTip(
        tr("Hide the rows whose |Δ|/σ, the distance to the measured value in standard "
           "deviations, is above this number"));
    sigmaLayout->addWidget(new QLabel(tr("Maximum |Δ|/σ:"), sigma_filter));
    maxSigma_input->setMaximumWidth(
        maxSigma_input->fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")) + 16);
    sigmaLayout->addWidget(maxSigma_input);
    const SigmaTints tints = SigmaTints::forPalette(palette());
    const QColor textColor = palette().color(QPalette::Text);
    within_one_sigma_swatch = swatch(tr("≤ 1σ"), tints.withinOne, textColor, sigma_filter);
    within_one_sigma_swatch->setToolTip(tr("Tint of the rows within 1σ of the measured value"));
    within_two_sigma_swatch = swatch(tr("≤ 2σ"), tints.withinTwo, textColor, sigma_filter);
    within_two_sigma_swatch->setToolTip(
        tr("Tint of the rows between 1σ and 2σ of the measured value"));
    sigmaLayout->addWidget(within_one_sigma_swatch);
    sigmaLayout->addWidget(within_two_sigma_swatch);
    sigma_filter->hide();
    // After the filter fields that were there first, so that they keep their order; it wraps onto
    // its own row when there is no room beside them.
    filterBar->addWidget(sigma_filter);
}

void ProductionRatePanel::_make_joint_fit_box(QWidget *left)
{
    only_joint_fit = new QCheckBox(tr("Only rows that fit both"), left);
    only_joint_fit->setToolTip(
        tr("Hide the rows that do not fit both the first and the second measurement"));
    only_joint_fit->setAccessibleName(only_joint_fit->text());
    only_joint_fit->setChecked(m_settings.flag(kOnlyJointFit));
    only_joint_fit->hide();
    // Stored only on a click, so that a settings file without the box keeps its bytes.
    connect(only_joint_fit, &QCheckBox::clicked, this, [this](bool checked) {
        m_settings.set(kOnlyJointFit, talveron::JsonValue(checked));
        m_filter.onlyJointFit = checked;
        table->apply_filters();
    });
}

void ProductionRatePanel::_connect_filters()
{
    // The filter values are read with a point as the decimal separator, so the validator
    // accepts exactly those texts, whatever the user's locale.
    m_validator = new QDoubleValidator(0.0, std::numeric_limits<double>::infinity(), 2, this);
    m_validator->setNotation(QDoubleValidator::StandardNotation);
    QLocale pointLocale = QLocale::c();
    pointLocale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    m_validator->setLocale(pointLocale);
    for (QLineEdit *field :
        { minRadius_input, maxRadius_input, maxPercent_input, maxSigma_input }) {
        field->setValidator(m_validator);
        connect(field, &QLineEdit::textChanged, this, &ProductionRatePanel::validate_and_filter);
    }
    connect(maxSigma_input, &QLineEdit::textEdited, this, [this] { m_sigmaTyped = true; });
    // After the filters have stored the limits: the joint fit is judged on them.
    for (QLineEdit *field : { maxPercent_input, maxSigma_input })
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!joint_fit_summary->text().isEmpty())
                emit joint_fit_limits_changed();
        });
    connect(clear_button, &QPushButton::clicked, this, &ProductionRatePanel::clear_filters);
}

// Above the results: what could not be loaded and where the results shown come from.
void ProductionRatePanel::_make_banner()
{
    banner = new QLabel(this);
    banner->setWordWrap(true);
    banner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    banner->setTextFormat(Qt::PlainText);
    banner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Warning colours that read on a light and on a dark palette alike.
    banner->setStyleSheet(QStringLiteral("QLabel { background-color: #fff3cd; color: #533f03; "
                                         "border: 1px solid #d6b656; padding: 6px; }"));
    banner->setAccessibleName(tr("Load problem"));
    banner->setToolTip(tr("An input file could not be used; choose another one with Browse"));

    banner_action_button = new QPushButton(tr("Browse another file…"), this);
    banner_action_button->setAccessibleName(banner_action_button->text());
    banner_action_button->setToolTip(tr("Choose another file in place of the one that failed"));
    connect(banner_action_button, &QPushButton::clicked, this,
        &ProductionRatePanel::banner_action_triggered);
    banner_action_button->hide();

    banner_row = new QWidget(this);
    auto *row = new QHBoxLayout(banner_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(banner, 1);
    row->addWidget(banner_action_button, 0, Qt::AlignTop);
    banner_row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    banner_row->hide();
}

void ProductionRatePanel::_name_controls()
{
    // Tests and the accessibility tree find the controls by these names.
    const std::initializer_list<std::pair<QWidget *, const char *>> names = {
        { table, "table" },
        { minRadius_input, "minRadius_input" },
        { maxRadius_input, "maxRadius_input" },
        { maxPercent_input, "maxPercent_input" },
        { clear_button, "clear_button" },
        { sigma_filter, "sigma_filter" },
        { maxSigma_input, "maxSigma_input" },
        { within_one_sigma_swatch, "within_one_sigma_swatch" },
        { within_two_sigma_swatch, "within_two_sigma_swatch" },
        { joint_fit_summary, "joint_fit_summary" },
        { only_joint_fit, "only_joint_fit" },
        { select_solution_button, "select_solution_button" },
        { graph, "graph" },
        { view_tabs, "view_tabs" },
        { fit_map, "fit_map" },
        { splitter, "splitter" },
        { banner, "banner" },
        { banner_action_button, "banner_action_button" },
    };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));
}

void ProductionRatePanel::_show_solution_groups(const std::vector<talveron::SolutionGroup> &groups)
{
    m_groups = groups;
    QMenu *menu = select_solution_button->menu();
    menu->clear();
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        const talveron::SolutionGroup &group = m_groups[i];
        // Named as in the line, with the grid's units (and masses, while a density is given).
        QString text = tr("%1: %2 (%3 rows)")
                           .arg(i + 1)
                           .arg(QString::fromStdString(group.label))
                           .arg(group.rows.size());
        // The concordance ages at the group's best row, while they are given.
        if (group.concordance)
            text += QStringLiteral(": ")
                + QString::fromStdString(talveron::concordanceText(*group.concordance));
        menu->addAction(text, this, [this, i] { table->select_grid_rows(m_groups[i].rows); });
    }
    select_solution_button->setVisible(!m_groups.empty());
}

void ProductionRatePanel::show_banner(const QString &text, const QString &action)
{
    banner->setText(text);
    banner->setVisible(!text.isEmpty());
    banner_row->setVisible(!text.isEmpty());
    if (!action.isEmpty()) {
        banner_action_button->setText(action);
        banner_action_button->setAccessibleName(action);
    }
    banner_action_button->setVisible(!text.isEmpty() && !action.isEmpty());
}

QString ProductionRatePanel::banner_action_text() const
{
    return banner_action_button->isHidden() ? QString() : banner_action_button->text();
}

QString ProductionRatePanel::banner_text() const
{
    return banner->isHidden() ? QString() : banner->text();
}

int ProductionRatePanel::add_view_tab(QWidget *view, const QString &title, const QString &toolTip)
{
    const int index = view_tabs->addTab(view, title);
    view_tabs->setTabToolTip(index, toolTip);
    return index;
}

void ProductionRatePanel::set_view_tab_visible(QWidget *view, bool visible)
{
    const int index = view_tabs->indexOf(view);
    if (index >= 0 && view_tabs->isTabVisible(index) != visible)
        view_tabs->setTabVisible(index, visible);
}

void ProductionRatePanel::set_figure_target_check(NavigationToolbar::TargetCheck check)
{
    graph->toolbar->setTargetCheck(check);
    fit_map->toolbar->setTargetCheck(check);
    shielding->toolbar->setTargetCheck(std::move(check));
}

bool ProductionRatePanel::showResults(const talveron::AssembledResults &results)
{
    try {
        table->set_data(results.table.data, toQStringList(results.table.headers),
            toQStringList(results.table.formatSpecs()), results.table.roles);
    } catch (const std::exception &e) {
        // The assembly always hands over matching columns; should it not, the slot must not throw.
        talveron::printDiagnostic(std::string("Error: Results: ") + e.what());
        return false;
    }
    table->set_column_notes(toQStringList(results.table.notes));
    QStringList tips;
    for (std::size_t column = 0; column < results.table.tips.size(); ++column)
        tips.append(QString::fromStdString(results.table.tooltip(column)));
    table->set_header_tips(tips);
    for (std::size_t column = 0; column < results.table.cellFormats.size(); ++column)
        if (!results.table.cellFormats[column].empty())
            table->set_cell_formats(static_cast<int>(column), results.table.cellFormats[column]);
    const std::optional<std::size_t> sigmaColumn
        = results.table.column(talveron::ColumnRole::SigmaDistance);
    set_sigma_column(
        sigmaColumn ? std::optional<int>(static_cast<int>(*sigmaColumn)) : std::nullopt);
    table->set_fits_both(results.table.fitsBoth);
    only_joint_fit->setVisible(table->table_model().has_joint_fit());
    joint_fit_summary->show_answers(
        QString::fromStdString(results.table.jointFitSummary), results.table);
    _show_solution_groups(results.table.solutionGroups);
    m_solutions = results.table.fitJudged
        ? talveron::solutionNumbers(results.table.data.rowCount(), results.table.solutionGroups)
        : std::vector<std::size_t>();
    m_rateFigure->setFigureLabels(QString(), QString::fromStdString(results.plot.figureYLabel));
    graph->show_measured_band(results.plot.measuredBand);
    graph->set_fit_lines(results.plot.fitLines);
    table->resizeColumnsToContents();
    table->draw_table_separator();
    // The new lines and then the filters on them, drawn once.
    const ProductionRatePlot::RedrawGuard oneRedraw(*graph);
    graph->plot_lines(results.plot.lines, QString::fromStdString(results.plot.title),
        QString::fromStdString(results.plot.xlabel), QString::fromStdString(results.plot.ylabel));
    fit_map->show_results(results.table, talveron::JointFitTolerance::from(m_filter),
        QString::fromStdString(results.plot.xlabel));
    m_shieldingDrawing->request([this, results] { shielding->showResults(results); });
    apply_filters();
    return true;
}

void ProductionRatePanel::set_filter(const ResultFilter &filter)
{
    const std::array<std::pair<QLineEdit *, std::optional<double>>, 4> fields = {
        { { minRadius_input, filter.minimumRadius }, { maxRadius_input, filter.maximumRadius },
            { maxPercent_input, filter.maximumPercent }, { maxSigma_input, filter.maximumSigma } }
    };
    for (const auto &[field, bound] : fields) {
        // One application for all of them, not one per field.
        const QSignalBlocker quiet(field);
        field->setText(boundText(bound));
        field->setStyleSheet(QString());
    }
    m_sigmaTyped = m_sigmaTyped || filter.maximumSigma.has_value();
    if (only_joint_fit->isChecked() != filter.onlyJointFit) {
        only_joint_fit->setChecked(filter.onlyJointFit);
        m_settings.set(kOnlyJointFit, talveron::JsonValue(filter.onlyJointFit));
        m_filter.onlyJointFit = filter.onlyJointFit;
    }
    apply_filters();
}

void ProductionRatePanel::validate_and_filter()
{
    bool valid = true;
    for (QLineEdit *field :
        { minRadius_input, maxRadius_input, maxPercent_input, maxSigma_input }) {
        QString text = field->text();
        int position = 0;
        if (text.isEmpty() || m_validator->validate(text, position) == QValidator::Acceptable) {
            field->setStyleSheet(QString());
        } else {
            field->setStyleSheet(kInvalidStyle);
            valid = false;
        }
    }
    if (valid)
        apply_filters();
}

void ProductionRatePanel::apply_filters()
{
    struct Field
    {
        QLineEdit *field;
        const char *key;
        std::optional<double> ResultFilter::*bound;
    };
    const std::array<Field, 3> fields = { {
        { minRadius_input, kMinRadius, &ResultFilter::minimumRadius },
        { maxRadius_input, kMaxRadius, &ResultFilter::maximumRadius },
        { maxPercent_input, kMaxPercent, &ResultFilter::maximumPercent },
    } };
    talveron::Settings &settings = m_settings;
    for (const Field &field : fields) {
        const QString text = field.field->text();
        if (text.isEmpty()) {
            settings.set(field.key, talveron::JsonValue());
            m_filter.*field.bound = std::nullopt;
            continue;
        }
        // Only decimal text counts: the words nan and inf are no filter bounds. Any other text
        // leaves the bound stored last.
        const std::optional<double> value = talveron::readNumber(text.toStdString());
        if (value && std::isfinite(*value)) {
            settings.set(field.key, talveron::JsonValue(*value));
            m_filter.*field.bound = *value;
        }
    }
    if (m_sigmaTyped || settings.fields().contains(kMaxSigma)) {
        const QString text = maxSigma_input->text();
        const std::optional<double> value = talveron::readNumber(text.toStdString());
        if (text.isEmpty()) {
            settings.set(kMaxSigma, talveron::JsonValue());
            m_filter.maximumSigma = std::nullopt;
        } else if (value && std::isfinite(*value)) {
            settings.set(kMaxSigma, talveron::JsonValue(*value));
            m_filter.maximumSigma = *value;
        }
    }
    table->apply_filters();
    graph->apply_filters();
    // The fit map marks the percent limit and judges the second measurement by K.
    fit_map->set_tolerance(talveron::JointFitTolerance::from(m_filter));
}

void ProductionRatePanel::clear_filters()
{
    minRadius_input->clear();
    m_settings.set(kMinRadius, talveron::JsonValue());
    maxRadius_input->clear();
    m_settings.set(kMaxRadius, talveron::JsonValue());
    maxPercent_input->clear();
    m_settings.set(kMaxPercent, talveron::JsonValue());
    maxSigma_input->clear();
    if (m_sigmaTyped || m_settings.fields().contains(kMaxSigma)) {
        m_settings.set(kMaxSigma, talveron::JsonValue());
        m_filter.maximumSigma = std::nullopt;
    }
    m_filter.minimumRadius = m_filter.maximumRadius = m_filter.maximumPercent = std::nullopt;
    if (only_joint_fit->isChecked()) {
        only_joint_fit->setChecked(false);
        m_settings.set(kOnlyJointFit, talveron::JsonValue(false));
        m_filter.onlyJointFit = false;
    }
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHidden(row, false);
    for (QLineEdit *field : { minRadius_input, maxRadius_input, maxPercent_input, maxSigma_input })
        field->setStyleSheet(QString());
}

void ProductionRatePanel::set_sigma_column(std::optional<int> column)
{
    table->set_sigma_column(column);
    sigma_filter->setVisible(table->table_model().sigma_column().has_value());
}

void ProductionRatePanel::set_joint_fit(std::vector<char> fitsBoth, const QString &summary)
{
    table->set_fits_both(std::move(fitsBoth));
    only_joint_fit->setVisible(table->table_model().has_joint_fit());
    joint_fit_summary->show_answers(summary, talveron::ResultTableData());
}
