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
#include <optional>
#include <string>
#include <vector>

#include "app/demo_assets.h"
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
#include "support/app/demo_cards_play.h"
#include "support/app/demo_play_fixture.h"

namespace {

namespace fs = std::filesystem;

// Passes after which a play that has not met the moth fails.
constexpr int32_t kPassBudget = 4000;

using cellar_play::CellarSight;
using cellar_play::MothWalk;

class CellarPlay final : public GxFrameObserverBase {
public:
    void OnFramePresented(GxCore& core) override {
        if (m_Done) return;
        const GxSeqWorker* worker = core.GetTaskManage()->GetSeqWorker(0);
        const GxWString scene = worker != nullptr && worker->m_Current ? worker->m_CurrentName : GxWString();
        if (++m_Passes > kPassBudget)
            return Finish(core, "the moth was never met: on " + GxWideToUtf8(scene) + ", " +
                                    (m_Walk ? m_Walk->Where() : std::string("before the gate")));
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
        if (floor == nullptr || VosGetUserDungeon() == nullptr) return;
        if (!m_Activated) {
            // An offscreen window is never given the focus, and the player
            // acts only in the active window.
            GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, 1, 0});
            m_Activated = true;
            return;
        }
        if (floor->IsUILocked()) return;
        if (!m_Walk) {
            // After the gate: the first frame the player may act in.
            m_Start = CellarSight::Take(Read());
            m_Walk.emplace(m_Start.mothPos);
            return;
        }
        m_Walk->Step(core, *floor);
    }

    bool m_Done = false;
    std::string m_Failure;
    CellarSight m_Start;
    std::optional<MothWalk> m_Walk;
    VosUserDataBattleParam m_Encounter;
    int32_t m_MothCards = 0;
    GxWString m_MothShowName;  // the row of the encounter's enemy

private:
    static demo_play::Frame Read() {
        GxGpuDevice* device = GxGraphics::Device();
        GxGpuRef<GxGpuSurface> back;
        device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
        return demo_play::Frame{GxGpuReadPixels32(*device, back.Get())};
    }
    void Finish(GxCore& core, std::string failure) {
        m_Failure = std::move(failure);
        m_Done = true;
        core.RequestQuit();
    }

    bool m_Activated = false;
    int32_t m_Passes = 0;
    int32_t m_EncounterPasses = 0;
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
                                "not exist:gnc/EFE_ENCOUNTER", "not exist:stages/", "$UI:SeqVosDungeon:",
                                "not exist:cg/uivos/", "not exist:uigis/ui_vosdungeon", "wasn't Loaded"})
        EXPECT_EQ(errors.find(missing), std::string::npos) << missing << " in:\n" << errors;
    // After the gate: the lit floor, Mira and the moth, both drawn and seen.
    play.m_Start.Expect();
    // Two clicks: from the stair foot into the oil store, then on towards the moth.
    ASSERT_TRUE(play.m_Walk.has_value());
    ASSERT_EQ(play.m_Walk->Walked().size(), 2u);
    EXPECT_EQ(play.m_Walk->Walked()[0], GxPoint2(kGxCellarStartX, kGxCellarStartZ));
    EXPECT_EQ(play.m_Walk->Walked()[1], GxPoint2(kGxCellarStartX, 25));
    EXPECT_TRUE(play.m_Walk->MothPatrolled());
    EXPECT_TRUE(play.m_Walk->EffectPlayed());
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
