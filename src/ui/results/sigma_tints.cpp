#include "ui/results/sigma_tints.h"

#include <QPalette>

SigmaTints SigmaTints::forPalette(const QPalette &palette)
{
    if (palette.color(QPalette::Base).lightness() < 128)
        return { QColor(0x23, 0x4d, 0x33), QColor(0x55, 0x48, 0x1c) };
    return { QColor(0xd3, 0xef, 0xd9), QColor(0xff, 0xf0, 0xc2) };
}

QColor SigmaTints::forDistance(double distance) const
{
    // Comparisons with NaN are false, so a row without a distance keeps the table's colours.
    if (distance <= 1.0)
        return withinOne;
    if (distance <= 2.0)
        return withinTwo;
    return QColor();
}
