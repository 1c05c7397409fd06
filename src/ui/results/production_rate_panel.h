#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/results/result_assembly.h"
#include "data/results/result_table.h"
#include "ui/results/plot/navigation_toolbar.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace talveron {
struct AssembledResults;
class Settings;
} // namespace talveron

class AnswerPanel;
class JournalFigureStyle;
class DeferredDrawing;
class FitMapView;
class ShieldingDiagramView;
class ProductionRatePlot;
class ProductionRateTable;
class FlowLayout;
class QCheckBox;
class QToolButton;
class QDoubleValidator;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

// The values of the filter bar; an absent bound filters nothing.
using ResultFilter = talveron::ResultFilter;

// The right-hand panel: the results table with the filter bar beneath it and, behind a
// splitter, the plot. Valid filter edits act on the table and the plot at once and are written
// to the settings; the views take the filter from the panel as a value.
class ProductionRatePanel : public QWidget
{
    Q_OBJECT
public:
    // `settings` holds the filter values, read once here and written on every edit; it belongs
    // to the owner and outlives the panel.
    explicit ProductionRatePanel(talveron::Settings &settings, QWidget *parent = nullptr);
    ~ProductionRatePanel() override;

    // Shows `results` in the table and the plot, then the filters on them, drawn once. When the
    // table refuses the columns the line is printed, false returned and the view keeps the rest
    // of what it showed.
    bool showResults(const talveron::AssembledResults &results);
    // Shows `filter` in the filter bar and applies it as if it had been typed there.
    void set_filter(const ResultFilter &filter);
    // The filter in effect: the values the settings hold for the filter bar.
    const ResultFilter &filter() const { return m_filter; }
    // The results table, for the window's export, copy key and element shares.
    ProductionRateTable &results_table() const { return *table; }
    // Adds a view of the results as a further tab beside the plot and the fit map; returns its
    // index. The view belongs to the panel from then on.
    int add_view_tab(QWidget *view, const QString &title, const QString &toolTip);
    // Shows or hides the tab of a view added with add_view_tab (a view whose inputs are not
    // given has no tab).
    void set_view_tab_visible(QWidget *view, bool visible);
    // The fit map beside the plot.
    FitMapView &fit_map_view() const { return *fit_map; }
    ShieldingDiagramView &shielding_view() const { return *shielding; }
    // While the table's rows are judged by σ (the line under the table names the rows that fit):
    // each grid row's solution group, from 1, and 0 for a row that does not fit. Empty otherwise.
    const std::vector<std::size_t> &solution_numbers() const { return m_solutions; }
    // Asked before the plot's toolbar saves a figure: a reason it gives refuses the path.
    void set_figure_target_check(NavigationToolbar::TargetCheck check);

    // Marks fields that do not hold a valid number; applies the filters only when none does.
    void validate_and_filter();
    // Fields into the settings, then the table's and the plot's filters.
    void apply_filters();
    void clear_filters();
    // Hands the table its |Δ|/σ column after set_data; the sigma filter and the legend of the
    // row tints show only while there is one.
    void set_sigma_column(std::optional<int> column);
    // Hands the table the rows that fit both measurements (by grid row) after set_data, and
    // shows the summary under the table; the "Only rows that fit both" box shows only while
    // there are such marks, the summary only while it is not empty.
    void set_joint_fit(std::vector<char> fitsBoth, const QString &summary);

    // A banner above the results, for what the user must not miss (an input file that could
    // not be used); an empty text hides it. With `action`, a button beside the text offers what
    // to do next ("Browse another database…") and emits banner_action_triggered.
    void show_banner(const QString &text, const QString &action = QString());
    QString banner_text() const;
    QString banner_action_text() const;

signals:
    // While a second measurement is given, the percent or sigma limit was edited: the rows that
    // fit both depend on them.
    void joint_fit_limits_changed();
    // The plot's Save wrote a figure to `path`.
    void figure_saved(const QString &path);
    // The banner's button was pressed.
    void banner_action_triggered();

private:
    // The parts of the constructor, in the order the controls are made (and tabbed through).
    QWidget *_make_table_side();
    void _make_rate_plot();
    void _make_view_tabs();
    FlowLayout *_make_filter_bar(QWidget *left);
    void _add_sigma_filter(QWidget *left, FlowLayout *filterBar);
    void _make_joint_fit_box(QWidget *left);
    void _connect_filters();
    void _make_banner();
    void _name_controls();
    talveron::Settings &m_settings;
    // What the filter bar has stored, kept beside the settings so that no view reads them back.
    ResultFilter m_filter;
    ProductionRateTable *table;
    QLineEdit *minRadius_input;
    QLineEdit *maxRadius_input;
    QLineEdit *maxPercent_input;
    QPushButton *clear_button;
    // The "Maximum |Δ|/σ" filter and the legend of the two row tints, beside the percent filter.
    QWidget *sigma_filter;
    QLineEdit *maxSigma_input;
    QLabel *within_one_sigma_swatch;
    QLabel *within_two_sigma_swatch;
    // The answer under the table (the joint fit's or the σ fit's line, by solution group) and
    // the joint fit's filter.
    AnswerPanel *joint_fit_summary;
    QCheckBox *only_joint_fit;
    // Selects the rows of one solution group in the table; shown while there are groups.
    QToolButton *select_solution_button;
    std::vector<talveron::SolutionGroup> m_groups;
    std::vector<std::size_t> m_solutions; // by grid row, while judged
    void _show_solution_groups(const std::vector<talveron::SolutionGroup> &groups);
    ProductionRatePlot *graph;
    // The rate plot as a saved figure names its quantity and colours its radii.
    std::unique_ptr<JournalFigureStyle> m_rateFigure;
    // The plot first, as it always was, then the other views of the results.
    QTabWidget *view_tabs;
    FitMapView *fit_map;
    ShieldingDiagramView *shielding;
    // The shielding diagram is drawn only while its tab shows, so that a handled change behind
    // another tab costs it only a copy of the results.
    DeferredDrawing *m_shieldingDrawing;
    QSplitter *splitter;
    QLabel *banner;
    QWidget *banner_row = nullptr; // the banner and its button
    QPushButton *banner_action_button = nullptr;
    QDoubleValidator *m_validator;
    // The sigma filter's setting is written once the user has typed in its field, so that a
    // settings file without it keeps its bytes.
    bool m_sigmaTyped = false;
};
