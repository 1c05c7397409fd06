#pragma once

#include "data/composition/element_shares.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>

class ProductionRateTable;
class QAction;
class QCustomPlot;
class QCPAxis;
class QCPBars;
class QLabel;
class QModelIndex;
class QShowEvent;

// A window of its own beside the main one: each element's share of the calculated rate at the
// results table's current row, as horizontal bars, with a tab-separated copy. It follows the
// current row by its grid row, so a sorted table shows the row the user picked.
class ElementSharesWindow : public QWidget
{
    Q_OBJECT
public:
    // The shares at a grid row, or absent while there are none.
    using Source = std::function<std::optional<talveron::ElementShares>(std::size_t row)>;

    // Follows `table`'s current row; `parent` is the window it belongs to.
    ElementSharesWindow(ProductionRateTable *table, Source source, QWidget *parent = nullptr);

    // Takes the table's current row, if there is one, and shows its shares.
    void follow_current_row();
    // The shares of the row followed, afresh: for after the results changed.
    void refresh();
    // The shown shares as tab-separated text to the clipboard.
    void copy_as_tsv();

    // The grid row followed, absent before one has been chosen.
    std::optional<std::size_t> grid_row() const { return m_row; }
    // What is shown; absent while nothing is.
    const std::optional<talveron::ElementShares> &shares() const { return m_shares; }
    QString title_text() const;
    QCustomPlot *chart() const { return m_chart; }
    // The bars of each column shown, in column order.
    const QList<QCPBars *> &bars() const { return m_bars; }

    QAction *copy_action;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _on_current_changed(const QModelIndex &current);
    // Whether `current` names another grid row than the one followed; it is followed from now.
    bool _take_row(const QModelIndex &current);
    void _draw();
    // The parts of _draw: the window's palette on the chart (its text colour returned), and a
    // bar and a label per element and isotope, widening [low, high] to the shares drawn.
    QColor _apply_palette();
    void _add_bars(
        QCPAxis *elementAxis, QCPAxis *percentAxis, const QColor &text, double &low, double &high);

    ProductionRateTable *m_table;
    Source m_source;
    std::optional<std::size_t> m_row;
    std::optional<talveron::ElementShares> m_shares;
    QLabel *m_title;
    QCustomPlot *m_chart;
    QList<QCPBars *> m_bars;
};
