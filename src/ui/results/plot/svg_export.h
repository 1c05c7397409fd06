#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

class QCustomPlot;

// The plot as an SVG document, the vector format journals ask for: the canvas drawn at its
// current size by the same drawing code as the screen.
// A valid `size` lays the plot out at that many pixels at `dpi` (the size on paper).
QByteArray plotSvg(
    QCustomPlot &canvas, const QString &title = QString(), QSize size = QSize(), double dpi = 0.0);

// Writes plotSvg through a temporary file that then replaces `path`. Returns the error
// description on failure.
std::optional<std::string> savePlotSvg(
    QCustomPlot &canvas, const std::string &path, QSize size = QSize(), double dpi = 0.0);
