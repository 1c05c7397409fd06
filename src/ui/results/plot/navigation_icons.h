#pragma once

#include <QColor>
#include <QIcon>

// The pictures of the navigation toolbar, drawn in the given colour so that they follow the
// palette (no image files to ship).
enum class NavigationIcon { Home, Back, Forward, Pan, Zoom, Save };

QIcon navigationIcon(NavigationIcon kind, const QColor &color);
