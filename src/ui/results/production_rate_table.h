#pragma once

#include "core/numeric_matrix.h"

#include <QStringList>
#include <QTableWidget>

#include <vector>

class PaintRadiusSeperatorDelegate;
class QStyledItemDelegate;

// The read-only, sortable results table: radius in column 0, the absolute percent difference in
// column 5. Rows are hidden by the result filters; radius groups are separated while the rows
// are unsorted or sorted by radius; the table copies itself as tab-separated text.
class ProductionRateTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit ProductionRateTable(QWidget *parent = nullptr);

    // Replaces the whole content; `formatters` is empty or has one format per column.
    // Throws std::invalid_argument, leaving the table as it was, when the sizes disagree.
    void set_data(const talveron::NumericMatrix &data, const QStringList &headers,
        const QStringList &formatters);
    // Shows or hides every row by the three filter settings, on the texts as shown.
    void apply_filters();
    // Separators while unsorted or sorted by radius, plain cells otherwise.
    void draw_table_separator();
    // `position` in viewport coordinates.
    void open_context_menu(const QPoint &position);
    void copy_entire_table_to_clipboard();
    void copy_visible_table_to_clipboard();
    // The texts the copies are made of: the header texts, and one row's cell texts in column
    // order (empty for a missing cell). Rows are numbered in display order.
    QStringList header_texts() const;
    QStringList row_texts(int row) const;

    QStyledItemDelegate *default_delegate;

protected:
    // The width Qt's own measure gives, found by asking the style only about the widest text of
    // the column instead of about every cell, which dominated a refresh of a large table.
    int sizeHintForColumn(int column) const override;

private:
    QString _table_text(bool visibleOnly) const;
    bool _all_cells_numeric() const;

    PaintRadiusSeperatorDelegate *m_separator_delegate;
    // Per column, the widest cell text of the last set_data; a text, not a cell, so that it
    // can never outlive what it describes.
    std::vector<QString> m_widest_texts;
};
