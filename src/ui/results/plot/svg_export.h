#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class QCustomPlot;

// The plot as an SVG document, the vector format journals ask for: the canvas drawn at its
// current size by the same drawing code as the screen.
QByteArray plotSvg(QCustomPlot &canvas, const QString &title = QString());

// Writes plotSvg through a temporary file that then replaces `path`. Returns the error
// description on failure.
std::optional<std::string> savePlotSvg(QCustomPlot &canvas, const std::string &path);
