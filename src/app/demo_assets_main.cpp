// gxdemoassets: makes the demo game's files that are not written by hand:
// the engine's bitmap fonts, the pictures, the UI image sets, the sound and
// the compiled script image (from "scripts/"); see app/demo_assets.h.
// Usage: gxdemoassets DEMO_FOLDER [OUTPUT_FOLDER]
// Without an output folder the files are written into the demo folder.
// gxdemoassets --bench-scenes BENCH_FOLDER makes the benchmark scene's two
// game folders, "scene" (a still click-wait icon) and "scene_anim" (an
// animated one), in BENCH_FOLDER; see app/bench_scene_assets.h.
// gxdemoassets --cards GAME_FOLDER makes the card game's made files in
// GAME_FOLDER from its "scripts/"; see app/demo_cards_assets.h.
#include <cstdio>
#include <string>
#include <vector>

#include "app/bench_scene_assets.h"
#include "app/demo_assets.h"
#include "app/demo_cards_assets.h"
#include "foundation/text_convert.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs(
            "usage: gxdemoassets DEMO_FOLDER [OUTPUT_FOLDER]\n       gxdemoassets --bench-scenes "
            "BENCH_FOLDER\n       gxdemoassets --cards GAME_FOLDER\n",
            stderr);
        return 2;
    }
    const std::string demo = argv[1];
    std::vector<GxWString> errors;
    bool ok;
    if (demo == "--bench-scenes" && argc == 3) {
        const std::string bench = argv[2];
        ok = GxBenchWriteScene(bench + "/scene", GxBenchSceneIcon::Still, &errors);
        ok = GxBenchWriteScene(bench + "/scene_anim", GxBenchSceneIcon::Animated, &errors) && ok;
    } else if (demo == "--cards" && argc == 3) {
        ok = GxDemoWriteCardsGame(argv[2], &errors);
    } else {
        ok = GxDemoWriteAssets(demo + "/scripts", argc == 3 ? argv[2] : demo, &errors);
    }
    for (const GxWString& error : errors)
        std::fprintf(stderr, "gxdemoassets: %s\n", GxWideToUtf8(error).c_str());
    return ok ? 0 : 1;
}
