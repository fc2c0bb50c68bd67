// Master entities: their keys, what each kind is made with, round trips of
// every kind, footprints and descriptions.
#include "game/dungeon/master/vos_stage_entity.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "anim2d/nc_snapshot.h"
#include "foundation/format.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_record.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "model3d/pme_snapshot.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

using VosStageEntityTest = VosStageTablesTest;

TEST_F(VosStageEntityTest, KeysFormatTheIdBehindTheKindsPrefix) {
    VosStageObject object;
    object.m_ObjectID = 7;
    // The name is set to show that it plays no part in the key, which comes from the prefix and
    // the id.
    object.m_Name = u"宝箱";
    EXPECT_EQ(object.MakeDefaultName(), u"OBJ00007");
    VosStageActor actor;
    // Six digits are more than the five the key pads to; the id is printed whole, not cut.
    actor.m_ActorID = 123456;
    EXPECT_EQ(actor.MakeDefaultName(), u"ACT123456");
    struct Case {
        // Each case makes its object through a function because the kinds are different classes;
        // the checks then go through the VosStageObject pointer and so exercise the virtual calls.
        std::function<std::unique_ptr<VosStageObject>()> make;
        const char16_t* key;
        int32_t type;
        int32_t subType;
    };
    const Case cases[] = {
        {[] { return std::make_unique<VosStageGimmick>(); }, u"GIM00012", 1, 1},
        {[] { return std::make_unique<VosStageDoor>(); }, u"DOR00012", 2, 0},
        {[] { return std::make_unique<VosStageTreasure>(); }, u"TRE00012", 3, 0},
        {[] { return std::make_unique<VosStageDecal>(); }, u"DCL00012", 4, 3},
        {[] { return std::make_unique<VosStageDecorate>(); }, u"DCO00012", 5, 0},
    };
    // On a newly made object the stored type code and the class's own code agree. Only a read can
    // make them differ, as the door test below shows.
    for (const Case& c : cases) {
        std::unique_ptr<VosStageObject> made = c.make();
        made->m_ObjectID = 12;
        EXPECT_EQ(made->MakeDefaultName(), c.key);
        EXPECT_EQ(made->m_ObjectType, c.type);
        EXPECT_EQ(made->GetClassType(), c.type);
        EXPECT_EQ(made->m_ObjectSubType, c.subType);
    }
    VosStageEnemy enemy;
    enemy.m_ActorID = 3;
    EXPECT_EQ(enemy.MakeDefaultName(), u"ENE00003");
    // 5 sets bits 0 and 2, where the base class starts with bit 0 alone.
    EXPECT_EQ(VosStageDecorate().m_VisualOptionFlags, 5u);
    // An enemy is an actor made with other values: no obstacle, trigger mode 3, and respawn flags
    // 7, which are the base's 3 with bit 2 added.
    EXPECT_FALSE(enemy.m_IsObstacle);
    EXPECT_TRUE(actor.m_IsObstacle);
    EXPECT_EQ(enemy.m_TriggerMode, 3);
    EXPECT_EQ(enemy.m_RespawnTimingFlags, 7u);
}

TEST_F(VosStageEntityTest, KeysPadAsTheFormatterDoes) {
    // The ids cover the edges of the five-place padding: shorter, exactly five digits, and longer.
    // In a printf-style width the sign takes a place, so -5 becomes -0005, -1234 just fits and
    // -12345 runs over. INT64_MIN is there because its magnitude does not fit in int64_t, so it
    // cannot simply be negated.
    const int64_t ids[] = {0, 7, 12345, 123456, -5, -1234, -12345, INT64_MIN, INT64_MAX};
    for (int64_t id : ids) {
        // Compared with the formatter's own output rather than with literals, so the two ways of
        // making a key cannot drift apart.
        EXPECT_EQ(VosStageDefaultName(u"OBJ", id), GxFormatString(u"OBJ%05I64d", id)) << id;
    }
    EXPECT_EQ(VosStageRegionParam::MakeDefaultName(7), u"REG00007");
}

// A door is made with one-shot values, and these must not survive a read. The record of a plain
// object serves as input, which works because VosStageDoor adds no fields and inherits the
// object's Read.
TEST_F(VosStageEntityTest, ANewDoorOpensOnceAndAReadTakesTheFilesValues) {
    VosStageDoor door;
    EXPECT_EQ(door.m_ActionIconType, 5);
    EXPECT_EQ(door.m_TriggerMode, 1);
    EXPECT_EQ(door.m_ChangeSelf.m_ChangeStateType, kVosChangeOnOpen);
    EXPECT_TRUE(door.m_OnlyOnceTime);
    VosStageObject plain;
    plain.m_ActionIconType = 0;
    plain.m_ObjectID = 4;
    const std::string text =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { plain.Write(w); });
    GxTestContentSource source(GxTestContentReader::String, text);
    VosStageDoor read;
    EXPECT_TRUE(read.Read(*source, nullptr));
    // The door's 5, 1, ON/OPEN and true from above have all given way to the plain object's
    // values.
    EXPECT_EQ(read.m_ActionIconType, 0);
    EXPECT_EQ(read.m_TriggerMode, 0);
    EXPECT_EQ(read.m_ChangeSelf.m_ChangeStateType, kVosChangeNone);
    EXPECT_FALSE(read.m_OnlyOnceTime);
    // The record's type code is taken as stored; the class stays a door.
    EXPECT_EQ(read.m_ObjectType, kVosEntityObject);
    // The class code comes from the virtual method and is not part of the record, so reading
    // cannot change it.
    EXPECT_EQ(read.GetClassType(), kVosEntityDoor);
}

// An attached model snapshot that counts the times it is told to let its model go.
class CountingModelSnapShot final : public GxPmeModelSnapShot {
public:
    explicit CountingModelSnapShot(int& detaches) : m_Detaches(detaches) {}
    // Counts first and then passes the call on, so the base class still does its own detaching.
    void Detach() override {
        ++m_Detaches;
        GxPmeModelSnapShot::Detach();
    }

private:
    // A reference to the test's own counter, because the snapshot is handed to the actor and held
    // there through a base class pointer.
    int& m_Detaches;
};

// Clearing is the last step of every Read, through FinishRead, and has to happen for a failed
// record too. Otherwise an entity read again could keep showing its old motion or model.
TEST_F(VosStageEntityTest, EveryReadClearsTheAttachmentsWhetherTheRecordIsWholeOrCut) {
    VosStageActor stored;
    stored.m_ActorID = 5;
    const std::string bytes =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { stored.Write(w); });
    const struct {
        const char* name;
        size_t cut;  // bytes taken off the record's end
        bool read;
    } cases[] = {{"whole", 0, true}, {"cut", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new actor for each case, so that nothing cleared by the first can make the second
        // pass.
        VosStageActor actor;
        actor.m_pMotionSnapShot = std::make_unique<GxNcMotionSnapShotEx>();
        // Values other than the cleared ones, so that the checks after the read can tell a reset
        // from no change.
        actor.m_pMotionSnapShot->m_Frame = 12;
        actor.m_pMotionSnapShot->m_LoopLength = 30;
        actor.m_pMotionSnapShot->m_Position.x = 4.0f;
        actor.m_pMotionSnapShot->m_LayerSnapShots.resize(2);
        int detaches = 0;
        actor.m_pAttachedObject = std::make_unique<CountingModelSnapShot>(detaches);
        // A cut of 0 keeps the whole record; a cut of 4 drops the last four bytes, so the stream
        // runs out before the record is complete and Read returns false.
        GxTestContentSource source(GxTestContentReader::Binary, bytes.substr(0, bytes.size() - c.cut), false);
        EXPECT_EQ(actor.Read(*source, nullptr), c.read);
        // The snapshot object itself stays and only its contents are cleared. This is an ASSERT
        // because the next lines dereference the pointer.
        ASSERT_NE(actor.m_pMotionSnapShot, nullptr);
        EXPECT_EQ(actor.m_pMotionSnapShot->m_Frame, 0);
        EXPECT_EQ(actor.m_pMotionSnapShot->m_LoopLength, 0);
        EXPECT_EQ(actor.m_pMotionSnapShot->m_Position.x, 0.0f);
        EXPECT_TRUE(actor.m_pMotionSnapShot->m_LayerSnapShots.empty());
        // Exactly one detach per read, for the cut record as for the whole one.
        EXPECT_EQ(detaches, 1);
    }
    // Master data as read has neither.
    VosStageActor read;
    GxTestContentSource source(GxTestContentReader::Binary, bytes, false);
    EXPECT_TRUE(read.Read(*source, nullptr));
    EXPECT_EQ(read.m_pMotionSnapShot, nullptr);
    EXPECT_EQ(read.m_pAttachedObject, nullptr);
}

// A treasure and an enemy are enough to cover the four record classes, since a record's fields
// follow those of its base: the treasure carries the object's fields and the enemy the actor's.
TEST_F(VosStageEntityTest, EveryKindRoundTripsAndFindsItsResources) {
    VosStageTreasure treasure;
    treasure.m_ObjectID = 21;
    treasure.m_Name = u"chest A";
    // Only the position is set here. The start position is not stored, so finding it equal to (5,
    // 0, -5) after the read shows that Read took it from m_Pos.
    treasure.m_Pos = GxVector3(5, 0, -5);
    treasure.m_Color = GxFColor(0.5f, 0.25f, 1, 1);
    treasure.m_WorldMatrix.m41 = 3;
    treasure.m_TextureName = u"stone";
    treasure.m_ModelName = u"chest";
    // A name missing from the project table. It must come back as row 0 without making Read fail.
    treasure.m_NcProjectName = u"no such project";
    treasure.m_ChangeState.m_TargetNames = {u"DOR00001"};
    treasure.m_Jump.m_StageName = u"B2F";
    treasure.m_AddItem.m_Items = {u"鍵"};
    VosStageEnemy enemy;
    enemy.m_ActorID = 8;
    enemy.m_NcProjectName = u"slime";
    enemy.m_Script.m_LabelName = u"L_BEFORE";
    enemy.m_EscapeScript.m_LabelName = u"L_ESCAPE";
    // The opposite of the default, as is m_IsBoss below; a flag that was not stored would come
    // back with its default and be noticed.
    enemy.m_UsePreset0 = false;
    enemy.m_Presets[1].m_NcProjectName = u"bat";
    enemy.m_Presets[1].m_IsBoss = true;
    enemy.m_Presets[1].m_WalkSteps = {u"W2", u"R1"};
    // Only the address matters: Read keeps it as the owner, and the test compares the pointer.
    VosStage owner;
    VosStage* stage = &owner;
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        // Both records go into one stream, with no type codes between them, so they must be read
        // back in the order they were written.
        GxTestStoredContent stored(form.writer, form.reader, "ENT", [&](GxContentWriterBase& w) {
            EXPECT_TRUE(treasure.Write(w));
            EXPECT_TRUE(enemy.Write(w));
        });
        VosStageTreasure t;
        VosStageEnemy e;
        // An ASSERT, because after a failed treasure the stream could stand anywhere and the
        // enemy's checks would mean nothing.
        ASSERT_TRUE(t.Read(stored.Reader(), stage));
        ASSERT_TRUE(e.Read(stored.Reader(), stage));
        EXPECT_EQ(t.m_ObjectID, 21);
        EXPECT_EQ(t.m_Name, u"chest A");
        EXPECT_EQ(t.m_StartPos, GxVector3(5, 0, -5));
        EXPECT_EQ(t.m_Color.g, 0.25f);
        EXPECT_EQ(t.m_WorldMatrix.m41, 3.0f);
        // Rows 2 and 6, like 4 and 9 for the enemy below, are the places of these names in the
        // fixture's tables; a change to those tables changes the numbers here.
        EXPECT_EQ(t.m_TextureID, 2);
        EXPECT_EQ(t.m_ModelID, 6);
        EXPECT_EQ(t.m_NcProjectID, 0);
        EXPECT_EQ(t.m_ChangeState.m_TargetNames, treasure.m_ChangeState.m_TargetNames);
        EXPECT_EQ(t.m_Jump.m_StageName, u"B2F");
        EXPECT_EQ(t.m_AddItem.m_Items, treasure.m_AddItem.m_Items);
        EXPECT_EQ(t.m_pOwnerStage, stage);
        EXPECT_EQ(e.MakeDefaultName(), u"ENE00008");
        EXPECT_EQ(e.m_NcProjectID, 4);
        EXPECT_EQ(e.m_Script.m_LabelName, u"L_BEFORE");
        EXPECT_EQ(e.m_EscapeScript.m_LabelName, u"L_ESCAPE");
        EXPECT_FALSE(e.m_UsePreset0);
        // Each preset looks up its own project: the first names none and gets 0, the second finds
        // "bat" at 9, and neither takes the enemy's own row 4.
        EXPECT_EQ(e.m_Presets[0].m_NcProjectID, 0);
        EXPECT_EQ(e.m_Presets[1].m_NcProjectID, 9);
        EXPECT_TRUE(e.m_Presets[1].m_IsBoss);
        EXPECT_EQ(e.m_Presets[1].m_WalkSteps, enemy.m_Presets[1].m_WalkSteps);
    }
}

TEST_F(VosStageEntityTest, ACutRecordStillReadsWhatItHoldsAndFails) {
    GxTestLogCapture log;
    VosStageActor actor;
    actor.m_Tag = u"guard";
    actor.m_ActorID = 5;
    const std::string bytes =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { actor.Write(w); });
    // The cut falls behind the tag and the id, so both still arrive whole although the read as a
    // whole fails.
    GxTestContentSource source(GxTestContentReader::Binary, bytes.substr(0, bytes.size() - 4), false);
    VosStageActor read;
    EXPECT_FALSE(read.Read(*source, nullptr));
    EXPECT_EQ(read.m_Tag, u"guard");
    EXPECT_EQ(read.m_ActorID, 5);
}

TEST_F(VosStageEntityTest, FootprintsTurnWithTheObjectsAngle) {
    VosVoxelArray2 volume;
    // Three cells wide and two high, stored row by row: 1 2 3, then 4 5 6. Unequal sides make an
    // exchange of width and height visible.
    volume.m_Count = GxPoint2(3, 2);
    volume.m_pVoxels = {1, 2, 3, 4, 5, 6};
    VosStageObject object;
    object.m_BlockPos = GxPoint2(10, 4);
    object.m_TargetBlockPos = GxPoint2(0, 1);
    struct Case {
        int32_t angle;
        GxPoint2 size;
        GxRect rect;
    };
    // The block position stays the left top corner at every angle and only the extent turns: at 90
    // degrees the size is (2, 3), so right is 10 + 2 = 12 and bottom 4 + 3 = 7.
    const Case cases[] = {
        {0, {3, 2}, {10, 4, 13, 6}},
        {90, {2, 3}, {10, 4, 12, 7}},
        {180, {3, 2}, {10, 4, 13, 6}},
        {270, {2, 3}, {10, 4, 12, 7}},
    };
    object.m_pFootprint = &volume;
    for (const Case& c : cases) {
        object.m_Angle = c.angle;
        EXPECT_EQ(object.GetFootprintSize(), c.size) << c.angle;
        const GxRect rect = object.GetFootprintRect();
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right) << c.angle;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.angle;
    }
    // The loop ended at 270 degrees, so the angle is set again before the checks below.
    object.m_Angle = 90;
    // From the target position (0, 1) with the turned size (2, 3): right is 0 + 2 and bottom 1 +
    // 3.
    EXPECT_EQ(object.GetTargetFootprintRect().right, 2);
    EXPECT_EQ(object.GetTargetFootprintRect().bottom, 4);
    // The quarter turn brings the end of the first row, 3, to cell (0, 0). The fallback 99 is not
    // among the cell values, so the two cannot be confused.
    EXPECT_EQ(object.GetFootprintCell(GxPoint2(0, 0), 99), 3);
    // Without a footprint the size is (0, 0), so the rectangle shrinks to an empty one at the
    // block position.
    object.m_pFootprint = nullptr;
    const GxRect none = object.GetFootprintRect();
    EXPECT_EQ(none.left, 10);
    EXPECT_EQ(none.top, 4);
    EXPECT_EQ(none.right, 10);
    EXPECT_EQ(none.bottom, 4);
    EXPECT_EQ(object.GetFootprintSize(), GxPoint2(0, 0));
    EXPECT_EQ(object.GetFootprintCell(GxPoint2(0, 0), 99), 99);
}

TEST_F(VosStageEntityTest, DescriptionsListTheLinesThatApply) {
    VosStageObject object;
    object.m_Tag = u"t";
    object.m_BlockPos = GxPoint2(3, -1);
    object.m_ActionIconType = 5;
    object.m_TriggerMode = 2;
    object.m_ModelName = u"chest";
    object.m_ObjectState = kVosObjectOnOpen;
    object.m_Script.m_LabelName = u"L_OPEN";
    object.m_ChangeSelf.m_ChangeStateType = kVosChangeToggle;
    object.m_ChangeState.m_ChangeStateType = kVosChangeOnOpen;  // but no targets
    object.m_Jump.m_StageName = u"B2F";
    object.m_Jump.m_Pos = GxPoint2(4, 5);
    GxWString text;
    object.Describe(text);
    // The whole text is compared, so order and absence count as well: there is no texture or
    // project line, and none for changing others. Any line added to an object's description must
    // be added here.
    EXPECT_EQ(text,
              u"タイプ:\tOBJECT\nタグ:\tt\n鍵アイテム:\t\n表示フラグ:\t1\nアクションの有効化:\t1\n"
              u"ブロック位置:\t(3,-1)\n角度:\t0\nアクションアイコン:\t扉操作\n"
              u"アクショントリガーモード:\tクリック起動(非障害物含む)\n"
              u"リスポーンタイミング[探索開始]:\t0\nモデル名:\tchest\n初期状態:\tON_OPEN\n"
              u"一度きりの実行:\t0\nスクリプトラベル:\tL_OPEN\n"
              u"自分の状態を変更:\t状態のON/OFFを互いに切り替え\nプレイヤージャンプ:\tB2F(4,5)\n");
    object.m_ChangeState.m_TargetNames = {u"DOR00001"};
    // Describe appends, so without this the earlier text would remain in front and a later search
    // could match it.
    text.clear();
    object.Describe(text);
    EXPECT_NE(text.find(u"他人の状態を変更:\t状態をON/OPENにする\n"), GxWString::npos);

    VosStageTreasure treasure;
    treasure.m_AddItem.m_Items = {u"鍵", u"薬"};
    text.clear();
    treasure.Describe(text);
    EXPECT_NE(text.find(u"アイテムの追加[0]:\t鍵\nアイテムの追加[1]:\t薬\n"), GxWString::npos);

    VosStageEnemy enemy;
    enemy.m_Presets[1].m_EncounterName = u"ボス";
    enemy.m_Presets[1].m_OffsetLV = 2;
    text.clear();
    enemy.Describe(text);
    // Position 0 pins the start of the text: in an enemy's description the block position follows
    // the tag directly, without the key item and flag lines other entities have between them.
    EXPECT_EQ(text.find(u"タイプ:\tENEMY\nタグ:\t\nブロック位置:\t(0,0)\n"), 0u)
        << std::string(text.begin(), text.end());
    EXPECT_EQ(text.find(u"鍵アイテム"), GxWString::npos);
    EXPECT_NE(text.find(u"---プリセット[1]---\n出現敵:\tボス\n表示フラグ:\t1\n移動可能:\t1\nボスフラグ:\t0\n"
                        u"オフセットLV:\t2\n"),
              GxWString::npos);

    VosStageActor actor;
    text.clear();
    actor.Describe(text);
    EXPECT_NE(text.find(u"障害物フラグ:\t1\nスクリプトラベル:\t\n"), GxWString::npos);
}

// An unknown code must not lose its line, only its label. The values lie on both sides of the
// tables: -3 is below, 4 and 3 are the first codes past the four trigger modes and the three
// states, and 40 and 99 are far beyond.
TEST_F(VosStageEntityTest, CodesOutsideTheirTablesDescribeAsEmptyLabels) {
    VosStageObject object;
    object.m_ObjectType = 40;
    object.m_ActionIconType = -3;
    object.m_TriggerMode = 4;
    object.m_ObjectState = 3;
    object.m_ChangeSelf.m_ChangeStateType = 99;
    GxWString text;
    object.Describe(text);
    // The line end directly behind the tab shows that the label is empty.
    EXPECT_EQ(text.find(u"タイプ:\t\n"), 0u);
    EXPECT_NE(text.find(u"アクションアイコン:\t\n"), GxWString::npos);
    EXPECT_NE(text.find(u"アクショントリガーモード:\t\n"), GxWString::npos);
    EXPECT_NE(text.find(u"初期状態:\t\n"), GxWString::npos);
    EXPECT_NE(text.find(u"自分の状態を変更:\t\n"), GxWString::npos);
}

}  // namespace
