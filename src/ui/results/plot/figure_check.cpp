#include "ui/results/plot/figure_check.h"

#include "ui/results/plot/axis_factor_label.h"

#include <qcustomplot.h>

#include <QFontMetricsF>

namespace {

// The box of a text of `font` centred at `centre`, turned upright for a vertical axis label.
QRectF centredBox(const QString &text, const QFont &font, QPointF centre, bool vertical)
{
    const QFontMetricsF metrics(font);
    QSizeF size = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignCenter, text).size();
    if (vertical)
        size.transpose();
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

// The label is centred on the axis, its far side at the axis's outer edge.
void addAxisLabel(const QCPAxis *axis, std::vector<FigureText> &texts)
{
    const bool vertical = axis->orientation() == Qt::Vertical;
    const QRect axes = axis->axisRect()->rect();
    const QFontMetricsF metrics(axis->labelFont());
    const QSizeF size
        = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignCenter, axis->label()).size();
    const double depth
        = axis->offset() + axis->padding() + axis->tickLabelPadding() + axis->labelPadding();
    QPointF centre;
    switch (axis->axisType()) {
    case QCPAxis::atLeft:
        centre = QPointF(axes.left() - depth - size.height() / 2, axes.center().y());
        break;
    case QCPAxis::atRight:
        centre = QPointF(axes.right() + depth + size.height() / 2, axes.center().y());
        break;
    case QCPAxis::atTop:
        centre = QPointF(axes.center().x(), axes.top() - depth - size.height() / 2);
        break;
    case QCPAxis::atBottom:
        centre = QPointF(axes.center().x(), axes.bottom() + depth + size.height() / 2);
        break;
    }
    // Along the axis the extent is what matters; across it QCustomPlot's margins make room.
    QRectF box = centredBox(axis->label(), axis->labelFont(), centre, vertical);
    texts.push_back({ axis->label(), box, false, QRectF() });
}

void addTickLabels(const QCPAxis *axis, std::vector<FigureText> &texts)
{
    const QRect axes = axis->axisRect()->rect();
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (labels[i].isEmpty() || !axis->range().contains(ticks[i]))
            continue;
        const double at = axis->coordToPixel(ticks[i]);
        const QFontMetricsF metrics(axis->tickLabelFont());
        const QSizeF size = metrics
                                .boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignCenter,
                                    QString(labels[i]).remove(QChar(0x200b)))
                                .size();
        const double gap = axis->tickLabelPadding() + std::max(0, axis->tickLengthOut());
        QRectF box(QPointF(0, 0), size);
        switch (axis->axisType()) {
        case QCPAxis::atLeft:
            box.moveCenter(QPointF(axes.left() - gap - size.width() / 2, at));
            break;
        case QCPAxis::atRight:
            box.moveCenter(QPointF(axes.right() + gap + size.width() / 2, at));
            break;
        case QCPAxis::atTop:
            box.moveCenter(QPointF(at, axes.top() - gap - size.height() / 2));
            break;
        case QCPAxis::atBottom:
            box.moveCenter(QPointF(at, axes.bottom() + gap + size.height() / 2));
            break;
        }
        texts.push_back({ labels[i], box, false, QRectF() });
    }
}

void addAxisTexts(const QCPAxis *axis, std::vector<FigureText> &texts)
{
    if (!axis->visible())
        return;
    if (!axis->label().isEmpty())
        addAxisLabel(axis, texts);
    if (axis->tickLabels())
        addTickLabels(axis, texts);
}

} // namespace

std::vector<FigureText> figureTexts(const QCustomPlot &constFigure)
{
    auto &figure = const_cast<QCustomPlot &>(constFigure);
    std::vector<FigureText> texts;
    for (QCPLayoutElement *element : figure.plotLayout()->elements(true)) {
        if (!element || !element->visible())
            continue;
        if (auto *text = qobject_cast<QCPTextElement *>(element)) {
            if (text->text().isEmpty())
                continue;
            const QRectF area = text->rect();
            texts.push_back({ text->text(),
                centredBox(text->text(), text->font(), area.center(), false), false, QRectF() });
        } else if (auto *axes = qobject_cast<QCPAxisRect *>(element)) {
            for (const QCPAxis *axis : axes->axes())
                addAxisTexts(axis, texts);
        } else if (auto *scale = qobject_cast<QCPColorScale *>(element)) {
            addAxisTexts(scale->axis(), texts);
        } else if (auto *legend = qobject_cast<QCPLegend *>(element)) {
            if (legend->itemCount() > 0)
                texts.push_back({ QStringLiteral("legend"), legend->outerRect(), false, QRectF() });
        }
    }
    if (figure.legend && figure.legend->visible() && figure.legend->itemCount() > 0
        && figure.legend->layout() != nullptr
        && qobject_cast<QCPLayoutInset *>(figure.legend->layout()))
        texts.push_back({ QStringLiteral("legend"), figure.legend->outerRect(), false, QRectF() });
    for (int i = 0; i < figure.itemCount(); ++i) {
        auto *item = qobject_cast<QCPItemText *>(figure.item(i));
        if (!item || !item->visible() || item->text().isEmpty())
            continue;
        const QRectF box
            = QRectF(item->topLeft->pixelPosition(), item->bottomRight->pixelPosition())
                  .normalized();
        const bool clipped = item->clipToAxisRect() && item->clipAxisRect();
        texts.push_back({ item->text(), box, clipped,
            clipped ? QRectF(item->clipAxisRect()->rect()) : QRectF() });
    }
    for (int i = 0; i < figure.layerCount(); ++i)
        for (QCPLayerable *layerable : figure.layer(i)->children())
            if (auto *factor = qobject_cast<AxisFactorLabel *>(layerable))
                if (!factor->text().isEmpty() && factor->visible())
                    texts.push_back({ factor->text(), factor->box(), false, QRectF() });
    return texts;
}

std::vector<FigureText> cutTexts(const QCustomPlot &figure)
{
    const QRectF viewport(figure.viewport());
    std::vector<FigureText> cut;
    for (const FigureText &text : figureTexts(figure)) {
        // Half a pixel of rounding either way.
        const QRectF inside = text.box.adjusted(0.5, 0.5, -0.5, -0.5);
        if (!viewport.contains(inside) || (text.clippedToAxes && !text.axes.contains(inside)))
            cut.push_back(text);
    }
    return cut;
}

int labelledTicks(const QCPAxis *axis)
{
    if (!axis->visible() || !axis->tickLabels())
        return 0;
    int count = 0;
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i)
        if (!labels[i].isEmpty() && axis->range().contains(ticks[i]))
            ++count;
    return count;
}
