// Writes a synthetic database for trying the program or the benchmarks at a chosen size, and
// optionally the repository whose profile "P" lists every element of it:
//   talveron_make_database <isotopes> <elements> <rows> <output.json> [<profiles.json>]
// The output path should contain "noblegases" for the program to accept the file.
#include "synthetic_database.h"

#include "core/json_writer.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: " << argv[0]
                  << " <isotopes> <elements> <rows> <output.json> [<profiles.json>]\n";
        return 2;
    }
    const int isotopes = std::atoi(argv[1]);
    const int elements = std::atoi(argv[2]);
    const int rows = std::atoi(argv[3]);
    if (isotopes < 0 || elements < 0 || rows < 0) {
        std::cerr << "sizes must not be negative\n";
        return 2;
    }
    std::ofstream out(argv[4], std::ios::binary);
    out << talveron::bench::syntheticDatabaseJson(isotopes, elements, rows);
    if (!out)
        return 1;
    if (argc == 6) {
        std::ofstream profiles(argv[5], std::ios::binary);
        profiles << talveron::writeJson(talveron::bench::syntheticProfiles(elements), 2);
        if (!profiles)
            return 1;
    }
    return 0;
}
