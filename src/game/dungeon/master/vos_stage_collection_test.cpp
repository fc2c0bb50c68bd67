// Selections of master entities: what an empty one answers, collective
// changes, copy and paste, and the stage's lists that fill them.
#include "game/dungeon/master/vos_stage_collection.h"

#include <gtest/gtest.h>

#include <string>

#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"

namespace {

using VosStageCollectionTest = VosStageTablesTest;

// Each property has its own answer for an empty selection, and not all of them are zero: visible,
// enabled, animated and obstacle answer true, scale answers one and the jump direction answers -1.
TEST_F(VosStageCollectionTest, AnEmptySelectionAnswersTheDefaults) {
    VosStageObjectCollection objects;
    EXPECT_EQ(objects.GetName(), u"未選択");
    EXPECT_TRUE(objects.GetVisible());
    EXPECT_TRUE(objects.GetActionEnabled());
    EXPECT_FALSE(objects.GetSelected());
    EXPECT_TRUE(objects.GetAnimate());
    EXPECT_EQ(objects.GetBlendMode(), 0);
    EXPECT_EQ(objects.GetScale(), GxVector3(1, 1, 1));
    const GxFColor color = objects.GetColor();
    // The four channels are checked through their sum: opaque white gives 1 + 1 + 1 + 1 = 4.
    EXPECT_EQ(color.r + color.g + color.b + color.a, 4.0f);
    EXPECT_EQ(objects.GetJumpDirection(), -1);
    EXPECT_FALSE(objects.TestRespawnTimingFlag(0));
    // The output arguments start with stale contents, so a getter that returned early without
    // writing to them would fail here.
    std::vector<GxWString> names = {u"stale"};
    objects.GetChangeStateTargets(names);
    EXPECT_TRUE(names.empty());
    GxWString model = u"stale";
    int32_t id = 5;
    objects.GetModel(model, id);
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(id, 0);
    objects.SetTag(u"nobody");  // nothing to change
    std::string text;
    EXPECT_FALSE(objects.CopyToText("OBJ", text));
    EXPECT_FALSE(objects.PasteFromText("OBJ", "TOBJ\t100\n", nullptr));
    VosStageActorCollection actors;
    EXPECT_TRUE(actors.GetObstacle());
    EXPECT_EQ(actors.GetName(), u"未選択");
}

TEST_F(VosStageCollectionTest, TwoSelectedChangeTogetherAndAnswerForTheFirst) {
    VosStageDoor door;
    door.m_Name = u"door";
    door.m_Tag = u"north";
    door.m_BlockPos = GxPoint2(3, 3);
    VosStageObject box;
    box.m_Tag = u"south";
    box.m_BlockPos = GxPoint2(10, 0);
    VosStageObjectCollection both;
    // The door goes in first, so the getters answer for it. A door and a plain object share one
    // list because both are VosStageObject.
    both.m_Entities = {&door, &box};
    EXPECT_EQ(both.GetName(), u"複数選択中");
    EXPECT_EQ(both.GetTag(), u"north");
    both.SetTag(u"east");
    EXPECT_EQ(door.m_Tag, u"east");
    EXPECT_EQ(box.m_Tag, u"east");
    // The move is relative to each entity's own block and does not stop at zero: (3, 3) becomes
    // (4, 1) and (10, 0) becomes (11, -2).
    both.MoveBlockPos(1, -2);
    EXPECT_EQ(door.m_BlockPos, GxPoint2(4, 1));
    EXPECT_EQ(box.m_BlockPos, GxPoint2(11, -2));
    // The box now stands on (11, -2), so its target becomes (11 + 0, -2 + 5) = (11, 3).
    both.SetTargetBlockPosFromBlockPos(0, 5);
    EXPECT_EQ(box.m_TargetBlockPos, GxPoint2(11, 3));
    both.SetRespawnTimingFlag(33, true);  // bit 1
    // Clearing bit 0 must leave the bit just set alone, so the whole word is 1 << 1 = 2.
    both.SetRespawnTimingFlag(0, false);
    EXPECT_EQ(door.m_RespawnTimingFlags, 2u);
    EXPECT_TRUE(both.TestRespawnTimingFlag(1));
    both.SetChangeStateTargets({u"A", u"B"});
    std::vector<GxWString> names;
    both.GetChangeStateTargets(names);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(box.m_ChangeState.m_TargetNames.size(), 2u);
    // A copy appends to the text, so a refused one has to leave what was already there.
    std::string text = "kept";
    EXPECT_FALSE(both.CopyToText("OBJ", text));
    EXPECT_EQ(text, "kept");
}

TEST_F(VosStageCollectionTest, APasteTakesTheRecordButKeepsTheEntitysIdentity) {
    VosStageTreasure source;
    source.m_Name = u"source";
    source.m_ObjectID = 1;
    source.m_BlockPos = GxPoint2(1, 1);
    source.m_TargetBlockPos = GxPoint2(2, 2);
    source.m_Color = GxFColor(0.5f, 0, 0, 1);
    source.m_ModelName = u"chest";
    source.m_AddItem.m_Items = {u"鍵"};
    VosStageObjectCollection from;
    from.m_Entities = {&source};
    std::string text;
    ASSERT_TRUE(from.CopyToText("VOSOBJ", text));

    // Source and target differ in name, id and both block positions, so a kept value can be told
    // from a pasted one.
    VosStageTreasure target;
    target.m_Name = u"target";
    target.m_ObjectID = 9;
    target.m_BlockPos = GxPoint2(7, 8);
    target.m_TargetBlockPos = GxPoint2(9, 10);
    VosStageObjectCollection to;
    to.m_Entities = {&target};
    // The record was written under VOSOBJ; under another header it is refused and the colour keeps
    // its initial red of 1.
    EXPECT_FALSE(to.PasteFromText("VOSACT", text, nullptr));
    EXPECT_EQ(target.m_Color.r, 1.0f);
    VosStage owner;
    ASSERT_TRUE(to.PasteFromText("VOSOBJ", text, &owner));
    EXPECT_EQ(target.m_Color.r, 0.5f);
    // The record carries the model's name, not its id; the 6 comes from looking up "chest" in the
    // game tables after the read.
    EXPECT_EQ(target.m_ModelID, 6);
    // Only a treasure has an item list, so its arrival shows that the treasure's own record is
    // used although the collection holds VosStageObject pointers.
    EXPECT_EQ(target.m_AddItem.m_Items.size(), 1u);
    EXPECT_EQ(target.m_pOwnerStage, &owner);
    EXPECT_EQ(target.m_Name, u"target");
    EXPECT_EQ(target.m_ObjectID, 9);
    EXPECT_EQ(target.m_BlockPos, GxPoint2(7, 8));
    EXPECT_EQ(target.m_TargetBlockPos, GxPoint2(9, 10));

    // A record cut short changes nothing.
    target.m_Color = GxFColor(0.25f, 0, 0, 1);
    // The name comes before the colour in the record, so a paste that read straight into the
    // target would already have renamed it to "source" when the text ran out.
    const std::string cut = text.substr(0, text.find("m_Color"));
    EXPECT_FALSE(to.PasteFromText("VOSOBJ", cut, &owner));
    EXPECT_EQ(target.m_Color.r, 0.25f);
    EXPECT_EQ(target.m_Name, u"target");
}

TEST_F(VosStageCollectionTest, ActorsPasteUnderTheirIdAndTakeTheirScript) {
    VosStageEnemy enemy;
    enemy.m_ActorID = 4;
    enemy.m_Script.m_LabelName = u"L_FIGHT";
    VosStageActorCollection actors;
    actors.m_Entities = {&enemy};
    // An enemy starts with the obstacle flag off, so the true found on the pasted enemy below can
    // only come from the record.
    EXPECT_FALSE(actors.GetObstacle());
    actors.SetObstacle(true);
    actors.SetScriptLabel(u"L_TALK");
    EXPECT_EQ(actors.GetScriptLabel(), u"L_TALK");
    std::string text;
    ASSERT_TRUE(actors.CopyToText("VOSACT", text));
    VosStageEnemy other;
    other.m_ActorID = 12;
    VosStageActorCollection to;
    to.m_Entities = {&other};
    ASSERT_TRUE(to.PasteFromText("VOSACT", text, nullptr));
    EXPECT_EQ(other.m_Script.m_LabelName, u"L_TALK");
    EXPECT_TRUE(other.m_IsObstacle);
    EXPECT_EQ(other.m_ActorID, 12);
}

TEST_F(VosStageCollectionTest, TheStageListsItsEntitiesInKeyOrder) {
    VosStage stage;
    for (int64_t id : {5, 2, 9}) {
        auto object = std::make_unique<VosStageObject>();
        object->m_ObjectID = id;
        // std::move is only a cast here: the pointer is handed over by the assignment itself,
        // after MakeDefaultName has run, so the object is still there to give its key.
        stage.m_Objects[object->MakeDefaultName()] = std::move(object);
    }
    auto actor = std::make_unique<VosStageActor>();
    stage.m_Actors[actor->MakeDefaultName()] = std::move(actor);
    // A null collection asks for the count alone.
    EXPECT_EQ(stage.GetObjectList(nullptr), 3);
    VosStageObjectCollection objects;
    EXPECT_EQ(stage.GetObjectList(&objects), 3);
    ASSERT_EQ(objects.m_Entities.size(), 3u);
    EXPECT_EQ(objects.m_Entities[0]->m_ObjectID, 2);
    EXPECT_EQ(objects.m_Entities[2]->m_ObjectID, 9);
    VosStageActorCollection actors;
    EXPECT_EQ(stage.GetActorList(&actors), 1);
    EXPECT_EQ(actors.m_Entities.size(), 1u);
}

}  // namespace
