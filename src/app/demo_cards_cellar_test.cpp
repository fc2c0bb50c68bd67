// The lantern cellar played as a player would, headless: the program's core
// with every service of gxplayer on a copy of the card game (demo_cards/,
// whose cellar its generator makes), a temporary save folder and the fake
// clock, started on the cellar by the developer's dungeon start. Once the floor's gate has passed, a frame
// read back shows the lit floor, Mira and the moth; two clicks walk Mira into the oil store and towards the
// moth on its patrol; the encounter's effect plays and the encounter screen opens on the moth. Nothing waits
// on time.
#include "app/demo_cards_cellar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_play_fixture.h"
#include "app/player_services.h"
#include "app/start_dungeon.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_card_tables.h"
#include "game/core/vos_opponent_tables.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/dungeon/tasks/vos_task_dungeon_player.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "graphics/camera.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"

namespace {

namespace fs = std::filesystem;

// Passes after which a play that has not met the moth fails.
constexpr int32_t kPassBudget = 4000;
constexpr GxWChar kMoth[] = u"ENE00001";
// One click onto the oil store's doorway, one on towards the moth.
constexpr int32_t kMostClicks = 2;
constexpr int32_t kProbeX = demo_play::kWidth / 2;
// Mira's dress and the moth's wings, as the generator paints them.
constexpr uint32_t kDress = 0xFF3A5EA8;
constexpr uint32_t kWing = 0xFF9CD88C;

using demo_play::Frame;

// The share of the frame's pixels showing the floor's lit flags: warm and
// pale, where the ground under the floor is dark.
double FlagShare(const Frame& frame) {
    size_t flags = 0;
    for (uint32_t argb : frame.pixels) {
        const uint32_t r = (argb >> 16) & 0xFF, b = argb & 0xFF;
        if (r >= 100 && r >= b + 15) ++flags;
    }
    return frame.pixels.empty() ? 0.0 : static_cast<double>(flags) / static_cast<double>(frame.pixels.size());
}

// Where a point of the stage shows on the screen, through the camera of the frame.
GxPoint2 OnScreen(const GxVector3& at) {
    GxVector3 screen;
    at.TransformCoord(screen, GxGraphics::GetCamera().GetWorldToScreenMatrix());
    return GxPoint2(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
}

// Pixels of the colour where a sprite standing at the screen point shows:
// a box over its feet, as tall as the tallest actor seen from the camera.
int32_t SpritePixels(const Frame& frame, const GxPoint2& feet, uint32_t colour) {
    const auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    return demo_play::ColourPixels(
        frame, colour, clamp(feet.x - 60, demo_play::kWidth), clamp(feet.y - 150, demo_play::kHeight),
        clamp(feet.x + 60, demo_play::kWidth), clamp(feet.y + 10, demo_play::kHeight));
}

class CellarPlay final : public GxFrameObserverBase {
public:
    void OnFramePresented(GxCore& core) override {
        if (m_Done) return;
        const GxSeqWorker* worker = core.GetTaskManage()->GetSeqWorker(0);
        const GxWString scene = worker != nullptr && worker->m_Current ? worker->m_CurrentName : GxWString();
        if (++m_Passes > kPassBudget)
            return Finish(core, "the moth was never met: on " + GxWideToUtf8(scene) + ", clicks " +
                                    std::to_string(m_Clicks) + ", " + m_Where);
        if (scene == u"SeqVosEncount") {
            // Its entry has built the moth's deck; one more frame drawn.
            if (++m_EncounterPasses < 2) return;
            m_Encounter = VosGetUserData().m_BattleParam;
            VosCardList cards;
            VosGetUserData().m_CardPool->QueryEnemyDeckCards(cards, VosCardFilter{});
            m_MothCards = cards.GetCount();
            const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
            if (const DBVosEnemyRow* row =
                    enemies.GetRecord(enemies.FindIDByName(m_Encounter.m_EnemyName, 0)))
                m_MothShowName = row->ShowName;
            return Finish(core, "");
        }
        auto* floor = dynamic_cast<SeqVosDungeon*>(worker != nullptr ? worker->m_Current : nullptr);
        VosUserDungeon* dungeon = VosGetUserDungeon();
        if (floor == nullptr || dungeon == nullptr) return;
        if (!m_Activated) {
            // An offscreen window is never given the focus, and the player
            // acts only in the active window.
            GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, 1, 0});
            m_Activated = true;
            return;
        }
        if (floor->IsUILocked()) return;
        VosUserStagePlayer& mira = dungeon->GetPlayer();
        VosUserStage* stage = dungeon->GetPlayerUserStage();
        const VosUserStageActor* moth = stage != nullptr ? stage->FindActor(kMoth) : nullptr;
        if (m_Start.pixels.empty()) {
            // After the gate: the first frame the player may act in.
            m_Start = Read();
            m_MiraDrawn = mira.GetCurrentMotion() != nullptr;
            m_MothDrawn = moth != nullptr && moth->m_pCurrentMotion != nullptr;
            m_MothStart = moth != nullptr ? moth->m_Pos : GxVector3();
            m_MiraAt = OnScreen(mira.m_Pos);
            m_MothAt = OnScreen(m_MothStart);
            return;
        }
        if (moth != nullptr && (moth->m_Pos.x != m_MothStart.x || moth->m_Pos.z != m_MothStart.z))
            m_MothPatrolled = true;
        if (floor->IsEffectPlaying()) m_EffectPlayed = true;
        // Onto the oil store's doorway (whose stone writes to the log), then
        // up to the far end of the moth's patrol; each click once the pointer
        // hovers the block and Mira stands.
        const GxPoint2 targets[] = {GxPoint2(kGxCellarStartX, 25),
                                    GxPoint2(kGxCellarMothX, kGxCellarMothZ - 2)};
        {
            const GxPoint2 b = mira.GetBlockPos(), h = floor->GetPlayerControl()->GetHover().block;
            m_Where = "Mira on (" + std::to_string(b.x) + "," + std::to_string(b.y) + "), walking " +
                      std::to_string(mira.m_WalkPathList.size()) + ", may act " +
                      std::to_string(floor->CanPlayerAct()) + ", hover (" + std::to_string(h.x) + "," +
                      std::to_string(h.y) + ")";
        }
        if (m_Clicks >= kMostClicks || !mira.m_WalkPathList.empty() || !floor->CanPlayerAct()) return;
        const GxPoint2 target = targets[m_Clicks];
        if (m_Clicks == 1 && mira.GetBlockPos() != targets[0]) return;
        // The pointer moves up the screen's middle column (the camera
        // follows Mira, who walks up it) until it hovers the block.
        if (floor->GetPlayerControl()->GetHover().block != target || m_ProbeY < 0) {
            // From a little below where the camera shows the block's centre.
            if (m_ProbeY < 0) m_ProbeY = OnScreen(VosBlockCenter(target)).y + 16;
            m_ProbeY =
                m_ProbeY <= 0 || m_ProbeY >= demo_play::kHeight ? demo_play::kHeight - 8 : m_ProbeY - 8;
            GxSysPostPointerMove(core.GetMainWindowHandle(), kProbeX, m_ProbeY);
            m_Probed = true;
            return;
        }
        if (m_Probed) {
            // The hover answers the pointer's last move: one more frame for it to settle.
            m_Probed = false;
            return;
        }
        const int32_t x = kProbeX, y = m_ProbeY;
        m_ProbeY = -1;
        GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, GxSysMakeLParam(x, y)});
        GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONUP, 0, GxSysMakeLParam(x, y)});
        m_Walked.push_back(mira.GetBlockPos());
        ++m_Clicks;
    }

    bool m_Done = false;
    std::string m_Failure;
    Frame m_Start;
    bool m_MiraDrawn = false;
    bool m_MothDrawn = false;
    bool m_MothPatrolled = false;
    GxPoint2 m_MiraAt, m_MothAt;  // where the sprites' feet show on the start frame
    bool m_EffectPlayed = false;
    int32_t m_Clicks = 0;
    std::vector<GxPoint2> m_Walked;  // where Mira stood at each click
    VosUserDataBattleParam m_Encounter;
    int32_t m_MothCards = 0;
    GxWString m_MothShowName;  // the row of the encounter's enemy

private:
    static Frame Read() {
        GxGpuDevice* device = GxGraphics::Device();
        GxGpuRef<GxGpuSurface> back;
        device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
        return Frame{GxGpuReadPixels32(*device, back.Get())};
    }
    void Finish(GxCore& core, std::string failure) {
        m_Failure = std::move(failure);
        m_Done = true;
        core.RequestQuit();
    }

    bool m_Activated = false;
    int32_t m_Passes = 0;
    int32_t m_EncounterPasses = 0;
    int32_t m_ProbeY = -1;
    bool m_Probed = false;
    std::string m_Where;
    GxVector3 m_MothStart;
};

TEST(CellarPlayTest, ClicksWalkMiraToThePatrollingMothAndItsEncounterOpensOnIt) {
    GxCoreStartEnvironment env;
    demo_play::CopyGame(GX_DEMO_CARDS_DIR);
    CellarPlay play;
    GxPlayerDungeonStart start;
    start.m_Stage = GxUtf8ToWide(kGxCellarStage);
    EXPECT_EQ(demo_play::RunDemo(play, [&](GxPlayerServices& services) { services.SetDungeonStart(start); }),
              0);
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    ASSERT_TRUE(play.m_Failure.empty()) << play.m_Failure << "\n" << demo_play::ReadLog(saves / "debug.log");
    // Every model, volume and project of the cellar was found and loaded.
    const std::string errors = demo_play::ReadLog(saves / "error.log");
    for (const char* missing : {"VosTaskDungeonResource Load Failed", "not exist:models/",
                                "not exist:mapmodels/", "not exist:gnc/cha01", "not exist:gnc/cellar_moth",
                                "not exist:gnc/EFE_ENCOUNTER", "not exist:stages/"})
        EXPECT_EQ(errors.find(missing), std::string::npos) << missing << " in:\n" << errors;
    // After the gate: the lit floor, Mira and the moth, both drawn and seen.
    ASSERT_FALSE(play.m_Start.pixels.empty());
    EXPECT_GE(FlagShare(play.m_Start), 0.15) << "the lit floor does not show";
    EXPECT_TRUE(play.m_MiraDrawn);
    EXPECT_TRUE(play.m_MothDrawn);
    EXPECT_GT(SpritePixels(play.m_Start, play.m_MiraAt, kDress), 100) << "Mira is not in the frame";
    EXPECT_GT(SpritePixels(play.m_Start, play.m_MothAt, kWing), 100) << "the moth is not in the frame";
    // The wings' colour is nothing else of the cellar's: all of it shows where the moth stands.
    EXPECT_EQ(SpritePixels(play.m_Start, play.m_MothAt, kWing),
              demo_play::ColourPixels(play.m_Start, kWing, 0, 0, demo_play::kWidth, demo_play::kHeight));
    // Two clicks: from the stair foot into the oil store, then on towards the moth.
    ASSERT_EQ(play.m_Walked.size(), 2u);
    EXPECT_EQ(play.m_Walked[0], GxPoint2(kGxCellarStartX, kGxCellarStartZ));
    EXPECT_EQ(play.m_Walked[1], GxPoint2(kGxCellarStartX, 25));
    EXPECT_TRUE(play.m_MothPatrolled);
    EXPECT_TRUE(play.m_EffectPlayed);
    // The encounter screen on the moth: its row's name, no escape, its deck built.
    const VosUserStageEncountInfo& met = play.m_Encounter.m_EncountInfo;
    EXPECT_EQ(met.m_EnemyName, GxUtf8ToWide(kGxCellarMoth));
    EXPECT_EQ(met.m_StageName, GxUtf8ToWide(kGxCellarStage));
    EXPECT_FALSE(met.m_IsAllowEscape);
    EXPECT_EQ(play.m_Encounter.m_EnemyName, GxUtf8ToWide(kGxCellarMoth));
    EXPECT_EQ(play.m_MothShowName, GxUtf8ToWide(kGxCellarMothName));
    EXPECT_EQ(play.m_MothCards, 12) << "the moth's leader, guardian and ten bolts";
}

// The moth's rows go into tables the card game's own rows fill first: each
// takes the first free ID and leaves the rows there alone.
TEST(CellarRowsTest, TheMothsRowsFollowTheRowsAlreadyInTheirTables) {
    auto decks = std::make_unique<DBVosDeck>();
    for (int32_t id : {1, 2}) {
        decks->GetRecord(id)->ID = id;
        decks->GetRecord(id)->Name = u"starter";
    }
    GxDemoCardsAddCellarDeck(*decks);
    EXPECT_EQ(decks->GetRecord(2)->Name, u"starter");
    const DBVosDeckRow& deck = *decks->GetRecord(3);
    EXPECT_EQ(deck.ID, 3);
    EXPECT_EQ(deck.Name, GxUtf8ToWide(kGxCellarMothDeck));
    EXPECT_EQ(deck.Leader.Name, u"Duelist");
    auto enemies = std::make_unique<DBVosEnemy>();
    enemies->GetRecord(1)->ID = 1;
    GxDemoCardsAddCellarEnemy(*enemies);
    const DBVosEnemyRow& moth = *enemies->GetRecord(2);
    EXPECT_EQ(moth.ID, 2);
    EXPECT_EQ(moth.Name, GxUtf8ToWide(kGxCellarMoth));
    EXPECT_EQ(moth.UseDeck, GxUtf8ToWide(kGxCellarMothDeck));
    EXPECT_EQ(moth.EncountFace, GxUtf8ToWide(kGxCellarMothFace));
}

// The generator makes the same bytes every time (the game's files are checked
// byte for byte), and a folder it cannot write into is reported, not passed.
TEST(CellarAssetsTest, TwoWritesMakeTheSameFilesAndAnUnwritableFolderIsReported) {
    GxCoreStartEnvironment env;
    const fs::path first = fs::current_path() / "first", second = fs::current_path() / "second";
    std::vector<GxWString> errors;
    ASSERT_TRUE(GxDemoCardsWriteCellar(first.string(), &errors));
    ASSERT_TRUE(GxDemoCardsWriteCellar(second.string(), &errors));
    EXPECT_TRUE(errors.empty());
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(first)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path other = second / fs::relative(entry.path(), first);
        EXPECT_TRUE(demo_play::ReadBytes(entry.path()) == demo_play::ReadBytes(other)) << other;
    }
    EXPECT_GT(files, 0u);
    const fs::path blocked = fs::current_path() / "blocked";
    std::ofstream(blocked) << "a file where the game folder should be";
    EXPECT_FALSE(GxDemoCardsWriteCellar(blocked.string(), &errors));
    EXPECT_FALSE(errors.empty());
}

}  // namespace
