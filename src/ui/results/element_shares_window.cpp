#include "ui/results/element_shares_window.h"

#include "core/number_text.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Two bars side by side share one element's slot.
constexpr double kSlot = 0.8;

QString noRowText()
{
    return ElementSharesWindow::tr("Select a row of the results table.");
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

ElementSharesWindow::ElementSharesWindow(ProductionRateTable *table, Source source, QWidget *parent)
    : QWidget(parent, Qt::Window), m_table(table), m_source(std::move(source))
{
    setWindowTitle(tr("Element shares"));
    setObjectName(QStringLiteral("element_shares_window"));

    m_title = new QLabel(noRowText(), this);
    m_title->setObjectName(QStringLiteral("element_shares_title"));
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setAccessibleName(tr("Row of the shares"));

    m_chart = new QCustomPlot(this);
    m_chart->setObjectName(QStringLiteral("element_shares_chart"));
    m_chart->setAccessibleName(tr("Element shares chart"));
    m_chart->setToolTip(tr("Each element's share of the calculated rate at the row, in %"));
    m_chart->setMinimumSize(360, 300);
    // The legend in a row of its own above the bars, where it never covers one, centred
    // between two empty cells.
    m_chart->axisRect()->insetLayout()->take(m_chart->legend);
    auto *legendRow = new QCPLayoutGrid();
    m_chart->plotLayout()->insertRow(0);
    m_chart->plotLayout()->addElement(0, 0, legendRow);
    m_chart->plotLayout()->setRowStretchFactor(0, 0.001);
    legendRow->addElement(0, 0, new QCPLayoutElement(m_chart));
    legendRow->addElement(0, 1, m_chart->legend);
    legendRow->addElement(0, 2, new QCPLayoutElement(m_chart));
    m_chart->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    m_chart->legend->setVisible(true);

    copy_action = new QAction(tr("Copy as TSV"), this);
    copy_action->setToolTip(tr("Copy the shares as tab-separated text, numbers in %"));
    copy_action->setShortcut(QKeySequence::Copy);
    copy_action->setShortcutContext(Qt::WindowShortcut);
    addAction(copy_action);
    connect(copy_action, &QAction::triggered, this, &ElementSharesWindow::copy_as_tsv);
    auto *copyButton = new QToolButton(this);
    copyButton->setDefaultAction(copy_action);
    copyButton->setAccessibleName(copy_action->text());

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(copyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_chart, 1);
    layout->addLayout(buttons);
    resize(560, 640);

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &ElementSharesWindow::_on_current_changed);
    _draw();
}

QString ElementSharesWindow::title_text() const
{
    return m_title->text();
}

void ElementSharesWindow::follow_current_row()
{
    _take_row(m_table->currentIndex());
    if (isVisible())
        refresh();
}

void ElementSharesWindow::_on_current_changed(const QModelIndex &current)
{
    if (_take_row(current) && isVisible())
        refresh();
}

bool ElementSharesWindow::_take_row(const QModelIndex &current)
{
    // A refresh of the table clears its current row; the window keeps the row it follows.
    if (!current.isValid() || current.row() >= m_table->rowCount())
        return false;
    const std::size_t row = m_table->table_model().source_row(current.row());
    if (m_row == row)
        return false;
    m_row = row;
    return true;
}

void ElementSharesWindow::refresh()
{
    m_shares = m_row ? m_source(*m_row) : std::nullopt;
    _draw();
}

void ElementSharesWindow::showEvent(QShowEvent *event)
{
    // Rows picked and results changed while the window was closed are not drawn until now.
    refresh();
    QWidget::showEvent(event);
}

void ElementSharesWindow::copy_as_tsv()
{
    if (m_shares)
        QApplication::clipboard()->setText(qt(m_shares->tsv()));
}

void ElementSharesWindow::_draw()
{
    m_chart->clearPlottables();
    m_chart->clearItems();
    m_bars.clear();
    copy_action->setEnabled(m_shares.has_value());
    m_title->setText(m_shares ? qt(m_shares->title) : noRowText());
    const QColor text = _apply_palette();

    // Elements down the vertical axis in profile order, shares in % along the horizontal one.
    QCPAxis *elementAxis = m_chart->yAxis;
    QCPAxis *percentAxis = m_chart->xAxis;
    percentAxis->setLabel(tr("Share (%)"));
    elementAxis->setRangeReversed(true);
    elementAxis->grid()->setVisible(false);
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    const std::size_t count = m_shares ? m_shares->elements.size() : 0;
    for (std::size_t i = 0; i < count; ++i)
        ticker->addTick(static_cast<double>(i + 1), qt(m_shares->elements[i]));
    elementAxis->setTicker(ticker);
    elementAxis->setSubTicks(false);
    elementAxis->setRange(0.4, static_cast<double>(count) + 0.6);

    double low = 0.0;
    double high = 0.0;
    if (m_shares)
        _add_bars(elementAxis, percentAxis, text, low, high);
    // As wide as its entries, so the empty cells beside it take the rest.
    m_chart->legend->setMaximumSize(m_chart->legend->minimumOuterSizeHint());
    if (high <= low)
        high = low + 100.0;
    // Room on the right for the number beside the longest bar.
    percentAxis->setRange(low, high + (high - low) * 0.15);
    m_chart->replot();
}

QColor ElementSharesWindow::_apply_palette()
{
    const QPalette colors = palette();
    const QColor text = colors.color(QPalette::WindowText);
    m_chart->setBackground(colors.brush(QPalette::Window));
    m_chart->axisRect()->setBackground(colors.brush(QPalette::Base));
    for (QCPAxis *axis : { m_chart->xAxis, m_chart->yAxis }) {
        axis->setBasePen(QPen(text));
        axis->setTickPen(QPen(text));
        axis->setSubTickPen(QPen(text));
        axis->setTickLabelColor(text);
        axis->setLabelColor(text);
    }
    m_chart->legend->setBrush(colors.brush(QPalette::Base));
    m_chart->legend->setTextColor(text);
    m_chart->legend->setBorderPen(QPen(text));
    return text;
}

void ElementSharesWindow::_add_bars(
    QCPAxis *elementAxis, QCPAxis *percentAxis, const QColor &text, double &low, double &high)
{
    // Two numbers share an element's slot: a smaller face keeps them apart.
    QFont labelFont = font();
    if (labelFont.pointSizeF() > 0)
        labelFont.setPointSizeF(labelFont.pointSizeF() * 0.85);
    const std::size_t count = m_shares->elements.size();
    const std::size_t columns = m_shares->columns.size();
    const double width = kSlot / static_cast<double>(std::max<std::size_t>(columns, 1));
    const std::array<QColor, 2> fills = { QColor(0x3b, 0x75, 0xaf), QColor(0xef, 0x8a, 0x3c) };
    for (std::size_t c = 0; c < columns; ++c) {
        const talveron::ElementShares::Column &column = m_shares->columns[c];
        auto *bars = new QCPBars(elementAxis, percentAxis);
        bars->setName(qt(column.isotope));
        bars->setWidth(width);
        bars->setPen(Qt::NoPen);
        bars->setBrush(fills[c % fills.size()]);
        // Side by side within the element's slot, the first column on top.
        const double offset = (static_cast<double>(c) + 0.5) * width - kSlot / 2;
        for (std::size_t i = 0; i < count; ++i) {
            const double key = static_cast<double>(i + 1) + offset;
            const double percent = column.percents[i];
            // A nan share has no bar; its label says nan.
            if (std::isfinite(percent)) {
                bars->addData(key, percent);
                low = std::min(low, percent);
                high = std::max(high, percent);
            }
            auto *label = new QCPItemText(m_chart);
            label->setClipToAxisRect(false);
            label->position->setAxes(percentAxis, elementAxis);
            label->position->setCoords(std::isfinite(percent) ? std::max(percent, 0.0) : 0.0, key);
            label->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setPadding(QMargins(4, 0, 0, 0));
            label->setColor(text);
            label->setFont(labelFont);
            label->setText(qt(talveron::formatNumber(percent, ".2f")));
        }
        m_bars.append(bars);
    }
}
