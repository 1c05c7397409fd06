#pragma once

#include "core/number_format.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace talveron {

// Widths of the ASCII characters in a font; a text's width is the sum of its characters'.
using CharacterWidths = std::array<int, 128>;

struct WidestText
{
    std::size_t index = 0; // the first of the widest, in the order given
    int width = 0;
    std::string text;
};

// Among the texts of values[i] in formats[i] (or all in formats[0] when only one is given), for
// the indices in `which`, the first of the greatest width. Only the texts of numbers that could
// be the widest are made: the longest text each format can give a number of that sign and
// magnitude bounds its width, so a column of thousands of cells is mostly measured without
// texts. None when `which` is empty.
std::optional<WidestText> widestNumberText(const std::vector<double> &values,
    const std::vector<NumberFormat> &formats, const std::vector<std::size_t> &which,
    const CharacterWidths &widths);

} // namespace talveron
