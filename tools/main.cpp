// halvorne-data: generates the game's pictures, sounds and music from assets/.
//   halvorne-data --assets DIR --out RUNDIR [--contact-sheet FILE.png]

#include "tools/generators.h"

#include <cstdio>
#include <exception>
#include <string>

// Returns 0 on success, 1 when a generator throws and 2 for a bad command line. A repeated option
// keeps its last value.
int main(int argc, char** argv) {
    std::string assets = "assets";
    std::string out = ".";
    std::string contactSheet;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last, with no value after it, fails every `i + 1 < argc` test and ends
        // in the usage message.
        if (i + 1 < argc && arg == "--assets") {
            assets = argv[++i];
        } else if (i + 1 < argc && arg == "--out") {
            out = argv[++i];
        } else if (i + 1 < argc && arg == "--contact-sheet") {
            contactSheet = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s --assets DIR --out RUNDIR [--contact-sheet FILE.png]\n",
                         argv[0]);
            return 2;
        }
    }
    // The first exception skips the remaining generators, but output already written stays.
    try {
        GeneratePictures(assets, out, contactSheet);
        GenerateSounds(assets, out);
        GenerateMusic(assets, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "halvorne-data: %s\n", e.what());
        return 1;
    }
    return 0;
}
