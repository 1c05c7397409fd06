#pragma once

#include "core/number_format.h"
#include "core/numeric_matrix.h"
#include "data/calculation/calculation_inputs.h"
#include "data/results/result_assembly.h"

#include <functional>
#include <optional>

#include <QSet>
#include <QStringList>
#include <QTableView>

#include <array>
#include <map>
#include <string>
#include <vector>

class FrozenColumnsView;
class PaintRadiusSeperatorDelegate;
class QMenu;
class ProductionRateTableModel;
class QStyledItemDelegate;

// The read-only, sortable results table: radius in column 0, the absolute percent difference in
// column 5, unless the columns are given roles. Rows are hidden by the result filters; radius
// groups are separated while the rows are unsorted or sorted by radius; the table copies itself as
// tab-separated text. The cells are a model over the assembled columns, so only the cells painted,
// measured or copied are formatted.
class ProductionRateTable : public QTableView
{
    Q_OBJECT
public:
    explicit ProductionRateTable(QWidget *parent = nullptr);
    ~ProductionRateTable() override;

    // Replaces the whole content; `formatters` is empty or has one format per column, `roles`
    // empty (the base layout) or one role per column.
    // Throws std::invalid_argument, leaving the table as it was, when the sizes disagree.
    void set_data(const talveron::NumericMatrix &data, const QStringList &headers,
        const QStringList &formatters, const std::vector<talveron::ColumnRole> &roles = {});
    // The column of |Δ|/σ after set_data, or none: the sigma filter and the row tints use it.
    void set_sigma_column(std::optional<int> column);
    // Selects the rows of these grid rows (whatever the sort) and scrolls to the first shown.
    void select_grid_rows(const std::vector<std::size_t> &gridRows);
    // Formats of single cells of `column`, by grid row, after set_data (T rounded with its σT).
    void set_cell_formats(int column, std::vector<talveron::NumberFormat> formats);
    // What entered each column beyond its header, after set_data: its header's tooltip adds it.
    void set_column_notes(const QStringList &notes);
    // What each column holds in words, after set_data: its header's tooltip, before its note.
    void set_header_tips(const QStringList &tips);
    // Whether each grid row fits both measurements, after set_data; empty: no joint fit. The
    // fitting rows are bold, and the filter's onlyJointFit hides the others.
    void set_fits_both(std::vector<char> fits);
    // Where apply_filters takes the filter from: the owner's filter values. Without one nothing
    // is filtered.
    void set_filter_source(std::function<talveron::ResultFilter()> source);
    // Shows or hides every row by the source's filter, on the numbers as shown.
    void apply_filters();
    // Separators while unsorted or sorted by radius, plain cells otherwise.
    void draw_table_separator();
    // `position` in viewport coordinates.
    void open_context_menu(const QPoint &position);
    void copy_entire_table_to_clipboard();
    void copy_visible_table_to_clipboard();
    // The texts the copies are made of: the header texts, and one row's cell texts in column
    // order. Rows are numbered in display order.
    QStringList header_texts() const;
    QStringList row_texts(int row) const;

    int rowCount() const;
    int columnCount() const;
    // One cell's text, as painted and copied; rows in display order.
    QString cell_text(int row, int column) const;
    const ProductionRateTableModel &table_model() const { return *m_model; }
    // Radius and the depth interval, held at the left while the table scrolls sideways.
    FrozenColumnsView &frozen_view() const { return *m_frozen; }
    // The Columns menu of the header: a checkable entry per column after the frozen ones, the
    // answer's columns first, then the isotope columns, and entries that hide or show all
    // isotope columns. Hidden columns stay in the copies and exports, which are of the results.
    void fill_columns_menu(QMenu &menu);
    // Hides or shows the column of that header text; kept across new results by its text.
    void set_column_shown(const QString &header, bool shown);

    QStyledItemDelegate *default_delegate;

signals:
    // "Element shares…" of the context menu: the window of shares at the current row is wanted.
    void element_shares_requested();

protected:
    void updateGeometries() override;
    // The width Qt's own measure gives for the rows Qt would measure, found by asking the style
    // only about the widest of their texts instead of about every cell.
    int sizeHintForColumn(int column) const override;

private:
    std::function<talveron::ResultFilter()> m_filterSource;
    QString _table_text(bool visibleOnly) const;
    // The display rows Qt's own column measure looks at: those in the viewport, then others
    // around them, at most the header's resize precision of rows that are not hidden.
    std::vector<int> _rows_to_measure() const;

    // A column's last measure: it holds while the numbers measured, their format and the font
    // stay the same, as most columns do from one refresh to the next.
    struct ColumnMeasure
    {
        talveron::NumberFormat format;
        std::vector<double> values;
        std::vector<char> bold; // by measured row: drawn in the bold font
        // By measured row, in a column whose cells have formats of their own (rounded to their
        // σ): a width holds while the numbers and their formats stay the same.
        std::vector<talveron::NumberFormat> cellFormats;
        QString fontKey;
        const QStyle *style = nullptr;
        int hint = 0;
    };
    mutable std::vector<ColumnMeasure> m_measures;
    // The parts of sizeHintForColumn: what its width depends on, and the widest of its texts at
    // `rows` in the font each is drawn in, as the style sizes a cell.
    ColumnMeasure _column_measure(int column, const std::vector<int> &rows) const;
    int _widest_cell(int column, const std::vector<int> &rows, const ColumnMeasure &measure) const;
    // The advances of the ASCII characters, by font key.
    mutable std::map<QString, std::array<int, 128>> m_characterWidths;

    // The header texts of the columns the user hid with the Columns menu.
    QSet<QString> m_hiddenHeaders;
    void _apply_hidden_columns();
    void _open_header_menu(const QPoint &position);

    ProductionRateTableModel *m_model;
    PaintRadiusSeperatorDelegate *m_separator_delegate;
    FrozenColumnsView *m_frozen = nullptr;
};
