/*
 * Builds the benchmark inputs by arithmetic on indexes alone, so the same sizes give the same text
 * on each run. One grid of radius and depth rows is computed first and repeated under each
 * isotope, and the rates are derived from it. The JSON is appended by hand to a single string
 * instead of going through a value tree. Database and profile share the "E<n>" names, so they
 * match when both are built with the same element count.
 */
#include "synthetic_database.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace talveron::bench {

namespace {

void appendNumber(std::string &out, double value)
{
    // The longest "%.5g" result, such as -1.2346e-308, fits well within 32 bytes, so the returned
    // length is also the length written.
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%.5g", value);
    out.append(buffer, static_cast<std::size_t>(length));
}

// Radii of 10 to 120 cm in steps of 10, each sampled from the surface inwards in 5 cm intervals;
// the radii repeat until the grid has its rows.
struct GridRow
{
    int radius;
    int start;
};

std::vector<GridRow> gridRows(int rows)
{
    std::vector<GridRow> grid;
    grid.reserve(static_cast<std::size_t>(rows));
    // One round of the twelve radii gives 2 + 4 + ... + 24 = 156 rows. Both loops test the size,
    // so the grid may stop mid-radius: 500 rows are three rounds and 32 rows more, ending at
    // radius 60, start 5.
    for (int radius = 10; static_cast<int>(grid.size()) < rows;
         radius = radius >= 120 ? 10 : radius + 10)
        for (int start = 0; start < radius && static_cast<int>(grid.size()) < rows; start += 5)
            grid.push_back({ radius, start });
    return grid;
}

} // namespace

std::string syntheticDatabaseJson(int isotopes, int elements, int rows)
{
    const std::vector<GridRow> grid = gridRows(rows);
    std::string out;
    // An estimate of 12 characters per number, with one extra share per isotope for the grid
    // columns: 40 x 26 x 500 x 12 is about 6.2 million. The casts keep the product out of int.
    out.reserve(static_cast<std::size_t>(isotopes) * static_cast<std::size_t>(elements + 1)
        * static_cast<std::size_t>(rows) * 12);
    out += "{\n  \"chondrite\": {\n";
    for (int isotope = 0; isotope < isotopes; ++isotope) {
        out += "    \"I" + std::to_string(isotope) + "\": {\n      \"radius\": [";
        for (std::size_t i = 0; i < grid.size(); ++i)
            out += (i ? ", " : "") + std::to_string(grid[i].radius);
        out += "],\n      \"depthstart\": [";
        for (std::size_t i = 0; i < grid.size(); ++i)
            out += (i ? ", " : "") + std::to_string(grid[i].start);
        out += "],\n      \"depthstop\": [";
        for (std::size_t i = 0; i < grid.size(); ++i)
            out += (i ? ", " : "") + std::to_string(std::min(grid[i].start + 5, grid[i].radius));
        out += "],\n      \"radius_units\": \"cm\",\n      \"depthstart_units\": \"cm\",\n"
               "      \"depthstop_units\": \"cm\",\n      \"elementalProductionRate\": {\n";
        for (int element = 0; element < elements; ++element) {
            out += "        \"E" + std::to_string(element)
                + "\": {\"units\": \"ccSTP/g/Ma\", \"productionRate\": [";
            for (std::size_t i = 0; i < grid.size(); ++i) {
                if (i)
                    out += ", ";
                const double depth = grid[i].start + 2.5;
                // Falls with depth, taken at the middle of the interval, and rises with radius,
                // element and isotope. For I0, E0, radius 10 and start 0 it is 1e-9 * exp(-2.5 /
                // 150) * 1.02, written as 1.0031e-09.
                appendNumber(out,
                    (1.0 + 0.01 * element + 0.1 * isotope) * 1e-9 * std::exp(-depth / 150.0)
                        * (1.0 + 0.002 * grid[i].radius));
            }
            out += element + 1 < elements ? "]},\n" : "]}\n";
        }
        out += isotope + 1 < isotopes ? "      }\n    },\n" : "      }\n    }\n";
    }
    out += "  }\n}\n";
    return out;
}

JsonObject syntheticProfiles(int elements)
{
    JsonObject profile;
    // With 25 elements each gets 4.5, so the abundances add up to 112.5, not 100.
    for (int element = 0; element < elements; ++element)
        profile.set("E" + std::to_string(element), JsonValue(100.0 / elements + 0.5));
    JsonObject profiles;
    profiles.set("P", JsonValue(std::move(profile)));
    return profiles;
}

std::optional<std::string> sharedDatabaseFile(int rows)
{
    const char *folder = std::getenv("TALVERON_BENCH_DIR");
    // A variable set to empty text counts as not set.
    if (!folder || !*folder)
        return std::nullopt;
    const std::filesystem::path file
        = std::filesystem::path(folder) / ("noblegases_" + std::to_string(rows) + ".json");
    if (!std::filesystem::is_regular_file(file))
        return std::nullopt;
    return file.string();
}

} // namespace talveron::bench
