// The minimap: what it draws around the player (walls by code, ceilings,
// doors, grid, player mark) and how it scrolls, from the plan; that it keeps
// the loop awake only while its picture changes; then by readback that
// nothing is drawn outside its clip square.
#include "game/dungeon/view/vos_task_dungeon_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "support/game/dungeon/object_sound_fixture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// A stage with walls, a ceiling and five doors around block (15, 15).
class VosMinimapWorld {
public:
    VosMinimapWorld() {
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestSilentObjectSound);
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        auto& dungeon = *m_Tables->m_Dungeon.GetRecord(3);
        dungeon.ID = 3;
        dungeon.Name = u"cave";
        m_Tables->m_Dungeon.AddNameMap(u"cave", 3);
        for (int32_t id : {6, 7}) {
            m_Tables->m_StageModel.GetRecord(id)->ID = id;
            m_Tables->m_StageModel.GetRecord(id)->Name = id == 6 ? u"door" : u"secret";
            m_Tables->m_StageModel.AddNameMap(id == 6 ? u"door" : u"secret", id);
        }
        m_Tables->m_StageModel.GetRecord(7)->SecretDoor = 1;
        VosStage& stage = *m_Stages.GetStage(3);
        stage.m_BasicInfo.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(15, 15);
        const struct {
            int32_t x, z, code;
        } walls[] = {{16, 15, 5}, {17, 15, 16}, {18, 15, 64}, {19, 15, -3}, {14, 15, 63}};
        for (const auto& w : walls)
            stage.m_Wall.m_Cells[static_cast<size_t>(w.x + w.z * 40)].m_WallType = w.code;
        stage.m_Ceiling.m_Cells[static_cast<size_t>(15 + 14 * 39)].m_CeilingType = 1;
        // Doors at half blocks: plain, secret, open, hidden, with its action switched off.
        const struct {
            const char16_t* name;
            int32_t x, z, model;
        } doors[] = {{u"plain", 30, 28, 6},
                     {u"secret", 26, 28, 7},
                     {u"open", 22, 28, 6},
                     {u"hidden", 20, 28, 6},
                     {u"switched off", 24, 28, 6}};
        int64_t id = 0;
        for (const auto& d : doors) {
            auto door = std::make_unique<VosStageDoor>();
            door->m_ObjectID = ++id;
            door->m_Name = d.name;
            door->m_BlockPos = GxPoint2(d.x, d.z);
            door->m_ModelID = d.model;
            door->m_ModelName = d.model == 6 ? u"door" : u"secret";
            door->m_Angle = 90;
            stage.m_Objects[door->MakeDefaultName()] = std::move(door);
        }
        m_Dungeon.GetUserStage(3)->Build(stage);
        for (const auto& [key, object] : m_Dungeon.GetUserStage(3)->GetObjects()) {
            if (object->m_Name == u"open") object->m_ObjectState = kVosObjectOnOpen;
            if (object->m_Name == u"hidden") object->m_Visible = false;
            if (object->m_Name == u"switched off") object->m_ActionEnabled = false;
        }
        m_Dungeon.EnterStageAtStart(u"cave");
    }
    ~VosMinimapWorld() {
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
        VosSetObjectSoundPlayer(m_PreviousSound);
    }

    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    VosGameTables* m_PreviousTables = nullptr;
    VosObjectSoundPlayer m_PreviousSound = nullptr;
    VosStageArray m_Stages;
    VosUserDungeon m_Dungeon{&m_Stages};
};

// The minimap panel: the map's parent, which places it.
class Panel final : public GxTaskBase {
public:
    explicit Panel(const GxVector3& pos) : GxTaskBase(nullptr, nullptr, nullptr, 0), m_Pos(pos) {}
    GxVector3 GetWorldPos() const override { return m_Pos; }
    GxVector3 m_Pos;
};

class VosMinimapPlanTest : public ::testing::Test, public VosMinimapWorld {
protected:
    const VosMinimapPlan& Build() {
        VosBuildMinimapPlan(m_Plan, GxVector2(100, 50), *m_Dungeon.GetPlayerStage(),
                            m_Dungeon.GetPlayerUserStage(), m_Dungeon.GetPlayer());
        return m_Plan;
    }
    VosMinimapPlan m_Plan;
};

TEST_F(VosMinimapPlanTest, MarksAroundThePlayer) {
    ASSERT_EQ(m_Dungeon.GetPlayer().GetBlockPos(), GxPoint2(15, 15));
    m_Dungeon.GetPlayer().m_ShowAngle = 30.0f;
    const VosMinimapPlan& plan = Build();
    EXPECT_FLOAT_EQ(plan.m_Clip.left, 108);
    EXPECT_FLOAT_EQ(plan.m_Clip.top, 58);
    EXPECT_FLOAT_EQ(plan.m_Clip.right, 412);
    EXPECT_FLOAT_EQ(plan.m_Clip.bottom, 362);

    // At a block's centre the sub-block offset is one half: block (i, k) at
    // column i - 5, row k - 5, drawn from (c - 0.5) x 16.
    struct Expected {
        int32_t column, row;
        float x, y;
        bool centred;
        float angle;
        uint32_t color;
    };
    const Expected expected[] = {
        {0, 2, 100 + 10 * 16, 50 + 9 * 16, false, 0, 0xA0000000},        // ceiling (15, 14)
        {7, 7, 100 + 8.5f * 16, 50 + 9.5f * 16, false, 0, 0xFFFFFFFF},   // wall 63 at (14, 15)
        {5, 0, 100 + 10.5f * 16, 50 + 9.5f * 16, false, 0, 0xFFFFFFFF},  // wall 5 at (16, 15)
        {1, 0, 100 + 10 * 16, 50 + 9 * 16, true, 90, 0xFFFF8000},        // door "plain" (half blocks 30, 28)
        {1, 0, 100 + 8 * 16, 50 + 9 * 16, true, 90, 0xFFFFFFFF},         // secret door (26, 28)
        {2, 2, 100 + 160, 50 + 160, true, 150, 0xFFFFFFFF},              // player, 180 - 30
    };
    ASSERT_EQ(plan.m_Marks.size(),
              std::size(expected));  // codes 16, 64, -3, the open, hidden and switched-off doors: none
    // Doors come in key order; compare as a set by place.
    for (const Expected& e : expected) {
        bool found = false;
        for (const VosMinimapMark& m : plan.m_Marks) {
            if (m.m_Column == e.column && m.m_Row == e.row && m.m_Pos.x == e.x && m.m_Pos.y == e.y) {
                found = true;
                EXPECT_EQ(m.m_Centred, e.centred) << e.x << "," << e.y;
                EXPECT_FLOAT_EQ(m.m_Angle, e.angle) << e.x << "," << e.y;
                EXPECT_EQ(m.m_Color, e.color) << e.x << "," << e.y;
            }
        }
        EXPECT_TRUE(found) << e.column << "," << e.row << " at " << e.x << "," << e.y;
    }
    EXPECT_EQ(plan.m_Marks.back().m_Row, 2);  // the player mark last
    EXPECT_EQ(plan.m_Marks.back().m_Column, 2);

    // 22 lines each way over 336 pixels, offset by the sub-block position.
    ASSERT_EQ(plan.m_Lines.size(), 44u);
    EXPECT_FLOAT_EQ(plan.m_Lines[0].m_From.y, 50 - 8);
    EXPECT_FLOAT_EQ(plan.m_Lines[0].m_To.x, 100 + 336);
    EXPECT_FLOAT_EQ(plan.m_Lines[43].m_From.x, 100 + 20.5f * 16);
    EXPECT_FLOAT_EQ(plan.m_Lines[43].m_To.y, 50 + 336);
}

TEST_F(VosMinimapPlanTest, HalfABlockScrollsEightPixelsAndTheEdgeDrawsNothingBeyond) {
    const float before = Build().m_Marks[1].m_Pos.x;
    m_Dungeon.GetPlayer().m_Pos.x += 10.0f;
    const VosMinimapPlan& plan = Build();
    EXPECT_FLOAT_EQ(plan.m_Marks[1].m_Pos.x, before - 8);
    EXPECT_FLOAT_EQ(plan.m_Lines[1].m_From.x, 100);  // the grid moves with it
    // Near the stage's corner: the blocks beyond the grids give no marks, the
    // grid stays whole (the two doors, off to the side, are left to the clip).
    m_Dungeon.GetPlayer().m_Pos = GxVector3(-390, 0, -390);
    m_Dungeon.GetPlayerStage()->m_Wall.m_Cells[0].m_WallType = 2;
    const VosMinimapPlan& corner = Build();
    ASSERT_EQ(corner.m_Marks.size(), 4u);  // the wall at (0, 0), two doors and the player
    EXPECT_FLOAT_EQ(corner.m_Marks[0].m_Pos.x, 100 + 9.5f * 16);
    EXPECT_EQ(corner.m_Lines.size(), 44u);
}

// The player's place comes from saves and stage files: NaN, an infinity or a
// place far off any stage draws the grid, the doors (left to the clip) and the
// player's mark but no wall or ceiling, with no undefined conversion or
// overflow on the way (the sanitizer's check).
TEST_F(VosMinimapPlanTest, APlaceFromADamagedSaveDrawsNoWallsAndOverflowsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const GxVector3 places[] = {GxVector3(nan, 0, nan), GxVector3(inf, 0, -inf), GxVector3(3e38f, 0, -3e38f),
                                GxVector3(4.3e10f, 0, 0), GxVector3(0, 0, -4.3e10f)};
    for (const GxVector3& place : places) {
        SCOPED_TRACE(testing::Message() << place.x << "," << place.z);
        m_Dungeon.GetPlayer().m_Pos = place;
        const VosMinimapPlan& plan = Build();
        ASSERT_EQ(plan.m_Marks.size(), 3u) << "the plain and the secret door, the player";
        EXPECT_EQ(plan.m_Marks[0].m_Column, 1);
        EXPECT_EQ(plan.m_Marks[1].m_Column, 1);
        EXPECT_EQ(plan.m_Marks[2].m_Column, 2);
        EXPECT_EQ(plan.m_Lines.size(), 44u);
    }
}

TEST_F(VosMinimapPlanTest, TheMapKeepsTheLoopAwakeOnlyWhileItsPictureChanges) {
    Panel panel(GxVector3(100, 50, 0));
    VosTaskDungeonMap map(&panel, &m_Dungeon, u"");
    EXPECT_EQ(map.GetNextWake(0), kGxTaskWakeEveryFrame) << "nothing made yet";
    map.SubmitDraw(0, 0);
    EXPECT_EQ(map.GetNextWake(0), kGxTaskWakeOnInput) << "standing still";

    VosUserStagePlayer& player = m_Dungeon.GetPlayer();
    auto door = [this](const char16_t* name) -> VosUserStageObject& {
        for (const auto& [key, object] : m_Dungeon.GetUserStage(3)->GetObjects())
            if (object->m_Name == name) return *object;
        throw std::runtime_error("no such door");
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a step within the block", [&] { player.m_Pos.x += 1.0f; }},
        {"a step into the next block", [&] { player.m_Pos.z += 20.0f; }},
        {"a turn", [&] { player.m_ShowAngle += 45.0f; }},
        {"a door opening", [&] { door(u"plain").m_ObjectState = kVosObjectOnOpen; }},
        {"a hidden door showing", [&] { door(u"hidden").m_Visible = true; }},
        {"the panel moving", [&] { panel.m_Pos.x += 2.0f; }},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_EQ(map.GetNextWake(0), kGxTaskWakeEveryFrame) << c.what;
        map.SubmitDraw(0, 0);
        EXPECT_EQ(map.GetNextWake(0), kGxTaskWakeOnInput) << "after " << c.what;
    }
}

// Drawn through the device with every block a wall: only the clip square shows.
class VosMinimapReadbackTest : public GxGraphicsDeviceFixture, public VosMinimapWorld {};

TEST_F(VosMinimapReadbackTest, NothingIsDrawnOutsideTheClipSquare) {
    ASSERT_TRUE(Start());
    // The sheet: every cell its own opaque colour.
    std::vector<uint32_t> sheet(128 * 128);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x)
            sheet[static_cast<size_t>(y * 128 + x)] =
                0xFF000000u | static_cast<uint32_t>((x / 16 + 8 * (y / 16)) * 4) << 8;
    ASSERT_EQ(GxSavePngFile(m_Folder.Join(u"sys_wallpat.png"), 128, 128, sheet.data()), 1);
    for (VosStageWallCell& cell : m_Dungeon.GetPlayerStage()->m_Wall.m_Cells) cell.m_WallType = 9;
    Panel panel(GxVector3(-100, -100, 0));
    VosTaskDungeonMap map(&panel, &m_Dungeon, m_Folder.Join(u""));
    map.OnSequenceEnter(0);
    ASSERT_NE(map.GetSheet(), nullptr);
    ASSERT_TRUE(map.GetSheet()->HasTexture());
    ASSERT_TRUE(GxGraphics::BeginScene());
    GxGraphics::Clear(kGxGpuClearTarget | kGxGpuClearStencil, 0xFF000000, 1.0f, 0, nullptr);
    ASSERT_TRUE(GxGraphics::EndScene());
    map.SubmitDraw(0, 0);
    map.Draw(0, 5);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 320u * 180u);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 320 + x)]; };
    // The clip square runs from -92 to 212 on both axes. Wall 9 is cell (1, 1):
    // green 36, away from the grid lines (every 16 pixels from 4).
    EXPECT_EQ(at(211, 105) >> 8 & 0xFF, 36u) << std::hex << at(211, 105);
    EXPECT_EQ(at(103, 171) >> 8 & 0xFF, 36u) << std::hex << at(103, 171);
    EXPECT_EQ(at(100, 105) >> 8 & 0xFF, 18u) << std::hex << at(100, 105);  // a grid line halves it
    EXPECT_EQ(at(213, 105), 0xFF000000u);
    EXPECT_EQ(at(300, 20), 0xFF000000u);
    map.OnSequenceLeave(0);
    EXPECT_EQ(map.GetSheet(), nullptr);
}

}  // namespace
