// Writes a synthetic database for trying the program or the benchmarks at a chosen size:
//   talveron_make_database <isotopes> <elements> <rows> <output.json>
// The output path should contain "noblegases" for the program to accept the file.
#include "synthetic_database.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::cerr << "usage: " << argv[0] << " <isotopes> <elements> <rows> <output.json>\n";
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
    return out ? 0 : 1;
}
