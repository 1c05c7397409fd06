/*
 * Draws the plot into an in-memory SVG document, which savePlotSvg() then passes on to be written
 * to a file.
 */
#include "ui/results/plot/svg_export.h"

#include "core/file_io.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QString>
#include <QSvgGenerator>

QByteArray plotSvg(QCustomPlot &canvas, const QString &title, QSize size, double dpi)
{
    // The default QSize is invalid and selects the canvas's current size.
    const int width = size.isValid() ? size.width() : canvas.width();
    const int height = size.isValid() ? size.height() : canvas.height();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    // Its width and height in mm follow from the resolution.
    if (dpi > 0)
        generator.setResolution(static_cast<int>(dpi));
    if (!title.isEmpty())
        generator.setTitle(title);
    QCPPainter painter;
    if (painter.begin(&generator)) {
        // As for PDF: lines as vectors, nothing drawn through cached pixmaps.
        painter.setMode(QCPPainter::pmVectorized);
        canvas.toPainter(&painter, width, height);
        // The generator writes its document when painting ends, so the buffer must not be read
        // before this.
        painter.end();
    }
    return buffer.data();
}

std::optional<std::string> savePlotSvg(
    QCustomPlot &canvas, const std::string &path, QSize size, double dpi)
{
    const QByteArray svg = plotSvg(canvas, QString(), size, dpi);
    // Drawing at another size lays the plot out for that size; the replot fits it to the screen
    // again.
    if (size.isValid())
        canvas.replot();
    return talveron::writeFileReplacing(
        path, std::string(svg.constData(), static_cast<std::size_t>(svg.size())));
}
