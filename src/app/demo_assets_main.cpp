// gxdemoassets: makes the demo game's files that are not written by hand:
// the engine's bitmap fonts, the pictures, the UI image sets, the sound and
// the compiled script image (from "scripts/"); see app/demo_assets.h.
// Usage: gxdemoassets DEMO_FOLDER [OUTPUT_FOLDER]
// Without an output folder the files are written into the demo folder.
#include <cstdio>
#include <string>
#include <vector>

#include "app/demo_assets.h"
#include "foundation/text_convert.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: gxdemoassets DEMO_FOLDER [OUTPUT_FOLDER]\n", stderr);
        return 2;
    }
    const std::string demo = argv[1];
    std::vector<GxWString> errors;
    const bool ok = GxDemoWriteAssets(demo + "/scripts", argc == 3 ? argv[2] : demo, &errors);
    for (const GxWString& error : errors)
        std::fprintf(stderr, "gxdemoassets: %s\n", GxWideToUtf8(error).c_str());
    return ok ? 0 : 1;
}
