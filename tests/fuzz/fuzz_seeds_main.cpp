// gx_fuzz_seeds TARGET FOLDER: writes the target's seeds into the folder (made
// when missing) as seed_0, seed_1, ...: the starting corpus of tools/fuzz.sh.
// gx_fuzz_seeds --list: the names of every target, one a line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_target.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const GxFuzzTarget& target : GxFuzzTargets()) std::printf("%s\n", target.m_Name);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: gx_fuzz_seeds TARGET FOLDER | --list\n");
        return 2;
    }
    const GxFuzzTarget* target = GxFindFuzzTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "gx_fuzz_seeds: no target named %s\n", argv[1]);
        return 2;
    }
    const std::filesystem::path folder(argv[2]);
    std::filesystem::create_directories(folder);
    int index = 0;
    for (const std::string& seed : target->m_Seeds()) {
        std::ofstream out(folder / ("seed_" + std::to_string(index++)), std::ios::binary);
        out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
        if (!out) {
            std::fprintf(stderr, "gx_fuzz_seeds: cannot write into %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
