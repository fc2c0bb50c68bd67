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
#include "app/demo_cards_cellar_walk.h"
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

// Mira's dress and the moth's wings, as the generator paints them.
constexpr uint32_t kDress = 0xFF3A5EA8;
constexpr uint32_t kWing = 0xFF9CD88C;

using demo_play::Frame;
using demo_play::OnScreen;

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

// Pixels of the colour where a sprite standing at the screen point shows:
// a box over its feet, as tall as the tallest actor seen from the camera.
int32_t SpritePixels(const Frame& frame, const GxPoint2& feet, uint32_t colour) {
    const auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    return demo_play::ColourPixels(
        frame, colour, clamp(feet.x - 60, demo_play::kWidth), clamp(feet.y - 150, demo_play::kHeight),
        clamp(feet.x + 60, demo_play::kWidth), clamp(feet.y + 10, demo_play::kHeight));
}

TEST(CellarPlayTest, ClicksWalkMiraToThePatrollingMothAndItsEncounterOpensOnIt) {
    GxCoreStartEnvironment env;
    demo_play::CopyGame(GX_DEMO_CARDS_DIR);
    demo_play::CellarWalk play;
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
