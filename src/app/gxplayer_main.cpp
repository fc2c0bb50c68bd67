// gxplayer: plays the game in the working folder (or the one --game names).
#include <cstdio>
#include <string>
#include <vector>

#include "app/bench_report.h"
#include "app/player_options.h"
#include "app/player_services.h"
#include "app/start_battle.h"
#include "app/start_dungeon.h"
#include "core/core.h"
#include "foundation/system_files.h"
#include "foundation/text_convert.h"
#include "game/battlescene/widgets/vos_widget_registry.h"
#include "game/core/vos_ui_widgets.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "ui/ui_widget_registry.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    GxPlayerOptions options;
    std::string error;
    if (!GxParsePlayerOptions(args, &options, &error)) {
        std::fprintf(stderr, "gxplayer: %s\n%s", error.c_str(), GxPlayerUsage());
        return 2;
    }
    if (options.m_Help) {
        std::fputs(GxPlayerUsage(), stdout);
        return 0;
    }
    // The game runs in its own folder, as it was made to.
    if (!options.m_GameFolder.empty() && !GxSetCurrentDirectory(GxUtf8ToWide(options.m_GameFolder))) {
        std::fprintf(stderr, "gxplayer: cannot enter the game folder %s\n", options.m_GameFolder.c_str());
        return 2;
    }
    static GxPlayerServices services(options.m_Frames, options.m_Screenshot);
    static GxPlayerBenchReport benchReport;
    if (options.m_BenchReport) services.AddFrameObserver(&benchReport);
    services.SetStartLabel(options.m_StartLabel);
    services.SetDungeonStart(options.m_StartDungeon);
    // The encounter screen is a plain scene yet: its start ends a dungeon run.
    static GxPlayerEncounterStandIn encounterStandIn;
    if (!options.m_StartDungeon.m_Stage.empty()) services.AddFrameObserver(&encounterStandIn);
    services.SetBattleStart(options.m_StartBattle);
    services.SetSeed(options.m_Seed);
    // The releaser is a plain scene yet: reaching it ends a battle run.
    static GxPlayerBattleStandIn battleStandIn;
    if (!options.m_StartBattle.m_Enemy.empty()) services.AddFrameObserver(&battleStandIn);
    services.Lend(*GxCore::GetInstance());
    GxRegisterUIWidgets(GxCore::GetInstance()->GetUIWidgetFactory());
    VosRegisterGameWidgets(VosGetUIWidgetFactory());
    VosRegisterSceneWidgets(VosGetUIWidgetFactory());
    const int code = GxRunProgram(options.m_CommandLine);
    if (services.IsStartRefused()) return 2;
    if (options.m_BenchReport) benchReport.ReportExit();
    if (!services.ScreenshotWritten()) {
        std::fprintf(stderr, "gxplayer: the screenshot %s was not written\n",
                     GxWideToUtf8(options.m_Screenshot).c_str());
        return 1;
    }
    return code;
}
