// A busy battle frame at battle speed 2: 50 effects (one image layer each),
// 10 rising numbers and a message line, updated and drawn down to the gpu
// layer through the battle's on-screen staging. Timed: the CPU of one frame's
// updates and draws; ending the scene, presenting and the software rasterizer
// run outside the timing. Target: under 1 ms a frame. A second benchmark times
// one play (the pool lookup and the task it starts): the project was loaded
// with the module's resources, so a play reads no file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/fonts.h"
#include "core/task_folder.h"
#include "core/ui_test_fixture.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/battlescene/vos_battle_effects_2d.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "game/battlescene/vos_effect_pool.h"
#include "game/core/vos_effect_tables.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "graphics/bench_device.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "platform/gpu/gpu_device.h"
#include "support/anim2d/anim2d_fixture.h"

namespace {

// Populate lays the effects out 25 to a row, so 50 fills exactly two rows.
constexpr int kEffects = 50;
constexpr int kNumbers = 10;

// The names here are keys that the EffectScene constructor repeats: the image set path and image
// name must match the files it writes, and the group "00" and motion SPARK must match its effect
// row. Change them in both places, or the effect no longer finds its motion.
GxTestGnc SparkProject() {
    GxTestGnc gnc;
    gnc.imageSets = {u"gnc/gis/fx.gis"};
    GxTestMotion m;
    m.name = u"SPARK";
    m.endTime = 60;
    m.layers = {GxTestImageLayer(u"spark", u"gnc/gis/fx.gis", u"fx/spark.png")};
    m.tree = GxTestFlatTree(m.layers);
    gnc.groups.push_back({u"00", {m}});
    return gnc;
}

// A battle scene with its on-screen staging, the effect pool loaded from a
// one-row effect table, and the fonts of the numbers and the message.
class EffectScene {
public:
    // Each setter hands back what was installed before, and the destructor puts it back, so a
    // scene leaves no global pointing at its own members. The tables go in first, since the effect
    // row, the pool and the battle below all build on them.
    EffectScene() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        m_PreviousConfig = VosSetUserConfig(&m_Config);
        m_Config.m_Battle_GameSpeed = 2;
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        // The project names the image set and the image set names the picture, so all three files
        // are written before LoadAllEffect reads them.
        GxTestGis gis;
        gis.crammedFiles = {u"fx.png"};
        gis.images.push_back({u"fx/spark.png", {GxTestPattern(0, 0, 0, 32, 32)}});
        m_Game.Write("gnc/gis/fx.gis", GxTestGisBytes(gis));
        const std::vector<uint32_t> pixels(64 * 64, 0xFFFFC040u);
        GxSavePngFile(m_Game.Path(u"gnc/gis/fx.png"), 64, 64, pixels.data());
        m_Game.Write("gnc/fx.gnc", GxTestGncBytes(SparkProject()));
        // The row is what turns the name given to PlayEffect2D into a motion: EFE_SPARK leads to
        // fx.gnc, group 00, motion SPARK. AddNameMap gets the same number, 1, as the record and
        // its ID.
        DBEffectRow& row = *m_Tables->m_Effect.GetRecord(1);
        row.ID = 1;
        row.Name = u"EFE_SPARK";
        row.GNCName = u"fx.gnc";
        row.MotionGroup = u"00";
        row.Motion = u"SPARK";
        row.FieldScale = row.BattleScale = 1.0f;
        m_Tables->m_Effect.AddNameMap(row.Name, 1);
        // A constructor has no return value, so the result is kept; both benchmarks test Loaded()
        // and skip with an error instead of timing an empty scene.
        m_Loaded = m_Pool.LoadAllEffect(m_Tables->m_Effect, u"gnc/", u"gnc/gis/");
        const GxWString fontImage = m_Game.Path(u"font.png");
        const std::vector<uint32_t> white(128 * 64, 0xFFFFFFFF);
        GxSavePngFile(fontImage, 128, 64, white.data());
        GxGetBitmapFont(kVosCastStringFont)->CreateFixed(u"F", fontImage, 32, 127, 8, 8, 16, 8, 10, 1);
        GxGetFontMap(kVosMessageFontMap)->SetFont(22, nullptr);
        // The battle hangs under the world's root task and is never deleted directly: it goes with
        // the task tree in the destructor. The view takes a reference to it, so the battle has to
        // exist first, and the view gets its pool before the battle can reach it through
        // SetStaging.
        m_Battle = new SeqVosBattle(m_World.root);
        m_View = std::make_unique<VosBattleStagingView>(*m_Battle);
        m_View->SetEffectPool(&m_Pool);
        m_Battle->SetStaging(m_View.get());
    }
    // The order matters. The staging is detached first so the battle holds no view while it is
    // torn down, then the task tree goes while the pool, fonts and tables its tasks may use still
    // exist. Only then are those released and the previous globals restored.
    ~EffectScene() {
        m_Battle->SetStaging(nullptr);
        m_World.core.DeleteTaskManage();
        m_Pool.ReleaseAll();
        GxGetFontMap(kVosMessageFontMap)->Clear();
        GxGetBitmapFont(kVosCastStringFont)->Release();
        GxSetAnim2DService(m_PreviousService);
        VosSetUserConfig(m_PreviousConfig == &VosGetUserConfig() ? nullptr : m_PreviousConfig);
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    bool Loaded() const { return m_Loaded; }
    VosBattleStagingView& View() { return *m_View; }

    // The frame's load: effects that loop, numbers and a message that do not run out.
    void Populate() {
        // The remainder gives the column and the integer division the row: effect 0 lands at (40,
        // 100), effect 24 at (616, 100), effect 25 at (40, 300) and effect 49 at (616, 300).
        for (int i = 0; i < kEffects; ++i) {
            const GxVector3 at(40.0f + 24.0f * static_cast<float>(i % 25),
                               100.0f + 200.0f * static_cast<float>(i / 25), 0.0f);
            View().PlayEffect2D(at, 0, false, u"EFE_SPARK", kVosCardEffectZ);
        }
        // Without this an effect would be removed when its motion ends, and the load would shrink
        // during the run. The folder hands out base pointers, hence the cast.
        for (GxTaskBase* t = Folder().GetFirstChild(); t != nullptr; t = t->GetNextSibling()) {
            if (auto* effect = dynamic_cast<VosTaskBattleNcEffect2D*>(t)) effect->m_IsKillAtEnd = false;
        }
        // The values run from 100 to 109, so each number has three digits and costs the same to
        // draw.
        for (int i = 0; i < kNumbers; ++i) {
            VosTaskBattleCastString2D* number = View().ShowPopup(
                VosPopupKind::kDamage, 100 + i, GxVector3(100.0f * static_cast<float>(i), 0, 0), 0);
            number->m_Life = 1 << 30;
            // With no speed and no acceleration the numbers stay where they were placed, so late
            // frames draw the same as early ones.
            number->m_Acceleration = GxVector4();
            number->m_Velocity = GxVector4();
        }
        View().ShowMessageString(GxVector3(460, 60, 0), u"Knight使用【Strike】");
        // The message task is looked up by type in the folder. 1 << 30 frames is about 207 days at
        // 60 frames a second, and with both fields equal the share of time left stays close to 1
        // throughout the run.
        for (GxTaskBase* t = Folder().GetFirstChild(); t != nullptr; t = t->GetNextSibling()) {
            if (auto* message = dynamic_cast<VosTaskMessageString2D*>(t)) {
                message->m_FramesLeft = message->m_TotalFrames = 1 << 30;
            }
        }
    }
    void UpdateAndDraw() {
        // All tasks update before the first one draws. The next sibling is read after Update
        // returns, so a task must not be freed or unlinked during its own update. The step of
        // 16'667 microseconds is one frame at 60 a second.
        for (GxTaskBase* t = Folder().GetFirstChild(); t != nullptr; t = t->GetNextSibling())
            t->Update(0, 16'667);
        for (GxTaskBase* t = Folder().GetFirstChild(); t != nullptr; t = t->GetNextSibling()) t->Draw(0, 5);
    }
    GxTaskFolder& Folder() const { return *m_Battle->m_EffectFolder; }
    void Clear() {
        Folder().KillChildren();
        // The first child is fetched again for each pass, because the one given to the previous
        // pass may be gone by then.
        for (int pass = 0; pass < 2; ++pass) m_World.manager->ReapDeadTasks(Folder().GetFirstChild());
    }

private:
    // Members are destroyed from the bottom up, so the tables and user data, declared first,
    // outlive the pool, the world and the view.
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    VosUserConfig m_Config;
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
    VosUserConfig* m_PreviousConfig = nullptr;
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    GxTestAnimGame m_Game{false};
    GxNcEffectPool m_Pool;
    bool m_Loaded = false;
    GxUITestWorld m_World;
    SeqVosBattle* m_Battle = nullptr;
    std::unique_ptr<VosBattleStagingView> m_View;
};

void BM_BattleEffectsFrame(benchmark::State& state) {
    // Declared before the scene so that it is destroyed after it: the scene's destructor still has
    // a device while it releases fonts and images.
    GxBenchDevice device(state);
    if (!device.Started()) return;
    EffectScene scene;
    if (!scene.Loaded()) {
        state.SkipWithError("the effect project did not load");
        return;
    }
    scene.Populate();
    GxGpuDevice& gpu = *GxGraphics::Device();
    // Taken after the set-up, so the differences below cover the frames of the loop alone.
    const GxGpuFrameStats before = gpu.GetFrameStats();
    for (auto _ : state) {
        state.PauseTiming();
        GxGraphics::BeginScene();
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000u, 1.0f, 0, nullptr);
        // The previous frame's draws leave their own settings behind; the reset gives each frame
        // the same starting state.
        GxGraphics::ResetRenderState();
        state.ResumeTiming();
        scene.UpdateAndDraw();
        state.PauseTiming();
        GxGraphics::EndScene();
        gpu.Present(nullptr, nullptr, nullptr, nullptr);
        // The timer has to be running when the body ends, because both the next PauseTiming and
        // the end of the loop expect to stop a running timer.
        state.ResumeTiming();
    }
    // What reached the screen: every frame presented (the effects move on), and its pixels.
    const GxGpuFrameStats after = gpu.GetFrameStats();
    // A full load reads 50 + 10 + 1 = 61; a lower figure means that something was not created or
    // ended early.
    state.counters["tasks"] = static_cast<double>(scene.Folder().GetChildCount());
    state.counters["presented"] = static_cast<double>(after.framesPresented - before.framesPresented);
    // The divisor is at least 1, so a run that presented nothing reports 0 instead of dividing by
    // zero.
    state.counters["pixels_per_frame"] =
        static_cast<double>(after.damagedPixels - before.damagedPixels) /
        static_cast<double>(std::max<uint64_t>(1, after.framesPresented - before.framesPresented));
}
BENCHMARK(BM_BattleEffectsFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayOneEffect(benchmark::State& state) {
    EffectScene scene;
    if (!scene.Loaded()) {
        state.SkipWithError("the effect project did not load");
        return;
    }
    int played = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            scene.View().PlayEffect2D(GxVector3(), 0, false, u"EFE_SPARK", kVosCardEffectZ));
        // Nothing updates the tasks here, so none ends by itself and they would pile up without
        // limit. Every 1000 plays they are removed with the timer stopped; the up to 999 left at
        // the end go with the task tree.
        if (++played == 1000) {
            state.PauseTiming();
            scene.Clear();
            played = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayOneEffect)->Unit(benchmark::kMicrosecond);

}  // namespace
