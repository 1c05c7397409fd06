#pragma once

#include <QColor>

class QPalette;

// The two light row tints of the results table, for rows within 1σ and within 2σ of the
// measured value, and the swatches of the filter bar's legend that name them.
struct SigmaTints
{
    QColor withinOne;
    QColor withinTwo;

    // Light tints on a light palette; on a dark one, dark tints that keep light text readable.
    static SigmaTints forPalette(const QPalette &palette);
    // The tint of a row whose |Δ|/σ shows as `distance`; invalid (no tint) beyond 2σ and for NaN.
    QColor forDistance(double distance) const;
};
