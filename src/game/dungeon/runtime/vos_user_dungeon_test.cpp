// The dungeon record: one user stage per dungeon-table slot, only built stages
// of loaded masters saved, stages the table does not hold read and dropped, a
// battle's outcome applied, the saved form checked against a committed text
// record, and the record the player record keeps before the dungeon is there.
#include "game/dungeon/runtime/vos_user_dungeon.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/battle/vos_user_battle_param.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/game/dungeon/object_sound_fixture.h"
#include "support/platform/test_data.h"

namespace {

// Five dungeon-table rows get names, ids 1 to 5, while masters are filled for rows 1 and 2 alone,
// so a test can pick a loaded stage, a named row without a loaded stage, or a slot that has no
// name here.
class VosUserDungeonTest : public VosStageTablesTest {
protected:
    // The sound player is shared by the whole process. The one that was set before is kept, so the
    // destructor can put it back and the replacement does not reach tests that run later.
    VosUserDungeonTest() {
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestSilentObjectSound);
        const char16_t* names[] = {u"cave", u"tower", u"lake", u"hall", u"gate"};
        // The ids start at 1 and the array at 0, so id 1 takes names[0], "cave", and id 5 takes
        // names[4], "gate".
        for (int32_t id = 1; id <= 5; ++id) Name(m_Tables->m_Dungeon, id, names[id - 1]);
        // Stages 1 and 2 are loaded; stage 3 only named in the table.
        for (int32_t id : {1, 2}) {
            VosStage& stage = *m_Stages.GetStage(id);
            stage.m_BasicInfo.m_StageName = names[id - 1];
            stage.m_BasicInfo.m_StartPos.m_StageName = names[id - 1];
            stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(4, 6);
            // Direction 3 is the one the tests later expect as an angle of 90.
            stage.m_BasicInfo.m_StartPos.m_DirType = 3;
            auto box = std::make_unique<VosStageTreasure>();
            box->m_Name = u"宝箱";
            box->m_BlockPos = GxPoint2(10, 10);
            // std::move is just a cast here. The pointer is taken inside the assignment, after the
            // subscript has computed the key through box, so the key does not come from an emptied
            // pointer.
            stage.m_Objects[box->MakeDefaultName()] = std::move(box);
            auto slime = std::make_unique<VosStageEnemy>();
            slime->m_Name = u"slime";
            slime->m_BlockPos = GxPoint2(12, 12);
            slime->m_Presets[0].m_EncounterName = u"slime";
            stage.m_Actors[slime->MakeDefaultName()] = std::move(slime);
        }
    }
    ~VosUserDungeonTest() override { VosSetObjectSoundPlayer(m_PreviousSound); }

    // The dungeon written in each save form and read into a new one, which
    // `check` looks at.
    void ForEachReadBack(const std::function<void(VosUserDungeon&)>& check) {
        for (const GxTestContentForm& form : kGxTestSaveForms) {
            // The same checks run for each save form, so the trace is what tells which writer a
            // failure belongs to.
            SCOPED_TRACE(GxTestContentWriterName(form.writer));
            GxTestStoredContent stored(form.writer, form.reader, "DUN",
                                       [&](GxContentWriterBase& w) { EXPECT_TRUE(m_Dungeon.Write(w)); });
            VosUserDungeon read(&m_Stages);
            // A failed ASSERT leaves this helper and skips the remaining forms, but the calling
            // test goes on after it.
            ASSERT_TRUE(read.Read(stored.Reader()));
            check(read);
        }
    }

    VosObjectSoundPlayer m_PreviousSound = nullptr;
    VosStageArray m_Stages;
    // The dungeon is built with the address of m_Stages, so it must stay declared after it:
    // members are built in this order and destroyed in reverse.
    VosUserDungeon m_Dungeon{&m_Stages};
};

// Stage 2 is built and has a loaded master, stage 3 is built without one, and the others stay
// unbuilt. Of these, "tower" must show up in the saved list and "lake" must not.
TEST_F(VosUserDungeonTest, OnlyBuiltStagesOfLoadedMastersAreSaved) {
    // The slots 0 to 127 exist from the start, whether or not the table names them; index 128 is
    // the first past the end and gives null.
    for (int32_t i = 0; i < VosUserDungeon::kStageCount; ++i)
        ASSERT_NE(m_Dungeon.GetUserStage(i), nullptr) << i;
    EXPECT_EQ(VosUserDungeon::kStageCount, 128);
    EXPECT_EQ(m_Dungeon.GetUserStage(128), nullptr);
    m_Dungeon.GetUserStage(2)->Build(*m_Stages.GetStage(2));
    m_Dungeon.GetUserStage(3)->Build(*m_Stages.GetStage(3));  // built, but its master was never loaded
    // Twins are found by the object's m_Name, while the master's map is keyed by MakeDefaultName.
    // The state is changed after Build, so reading it back shows that it came from the save and
    // not from the master.
    m_Dungeon.GetUserStage(2)->FindObject(u"宝箱")->m_ObjectState = kVosObjectOnOpen;
    // The name leads to row 2, and the position (4, 6) and the angle come from that stage's own
    // start position in the fixture.
    m_Dungeon.EnterStageAtStart(u"tower");
    EXPECT_EQ(m_Dungeon.GetPlayer().GetStageIndex(), 2);
    EXPECT_EQ(m_Dungeon.GetPlayer().GetBlockPos(), GxPoint2(4, 6));
    EXPECT_EQ(m_Dungeon.GetPlayer().m_Angle, 90);
    EXPECT_EQ(m_Dungeon.GetPlayerStage(), m_Stages.GetStage(2));
    EXPECT_EQ(m_Dungeon.GetPlayerUserStage(), m_Dungeon.GetUserStage(2));
    m_Dungeon.m_IsAutoTurn = false;
    m_Dungeon.m_DummyS32[7] = 9;
    // Set to true so that the false found after the read proves the flag is left out of the
    // record.
    m_Dungeon.m_IsEncountOff = true;
    auto wait = std::make_unique<VosUserStageActionWaitTime>();
    wait->m_Elapsed = 40;
    wait->m_Total = 120;
    // Two actions of different types are queued, so the read must recreate the right class for
    // each and keep their order.
    m_Dungeon.GetPlayer().AddAction(std::move(wait));
    auto encount = std::make_unique<VosUserStageActionEncountEnemy>();
    encount->m_Preset.m_EncounterName = u"slime";
    m_Dungeon.GetPlayer().AddAction(std::move(encount));

    const std::string text = GxTestWriteContent(
        GxTestContentWriter::String, [&](GxContentWriterBase& w) { EXPECT_TRUE(m_Dungeon.Write(w)); });
    // The search for stage names starts at the key of the stage list, so a name written earlier in
    // the record, outside the list, cannot decide the checks.
    const size_t list = text.find("m_pUserStageArray");
    ASSERT_NE(list, std::string::npos);
    EXPECT_NE(text.find("tower", list), std::string::npos);
    EXPECT_EQ(text.find("lake", list), std::string::npos);

    ForEachReadBack([&](VosUserDungeon& read) {
        EXPECT_FALSE(read.m_IsAutoTurn);
        EXPECT_EQ(read.m_DummyS32[7], 9);
        EXPECT_FALSE(read.m_IsEncountOff) << "not saved";
        EXPECT_TRUE(read.m_DummyBool[4]);
        EXPECT_FALSE(read.GetUserStage(3)->IsBuilt());
        const VosUserStageObject* box = read.GetUserStage(2)->FindObject(u"宝箱");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_ObjectState, kVosObjectOnOpen);
        // A pointer cannot be saved, so the read has to find the master again in m_Stages. The
        // fixture put a single object into the stage, which makes begin() the treasure box.
        EXPECT_EQ(box->GetMaster(), m_Stages.GetStage(2)->m_Objects.begin()->second.get()) << "bound again";
        // Both sides come from the newly read dungeon: its player must lead to its own stage 2,
        // not to the one in m_Dungeon.
        EXPECT_EQ(read.GetPlayerUserStage(), read.GetUserStage(2));
        ASSERT_EQ(read.GetPlayer().GetActions().size(), 2u);
        EXPECT_EQ(read.GetPlayer().GetActions().front()->GetType(), kVosActionWaitTime);
        EXPECT_EQ(read.GetPlayer().GetActions().back()->GetType(), kVosActionEncountEnemy);
    });
}

TEST_F(VosUserDungeonTest, AnAreaTheStoryMadePlayableKeepsItsFlagWithoutAStageFile) {
    // "hall" is a table row without a loaded stage (the hub's explore areas
    // are such rows): the story's flag is all its user stage holds.
    m_Dungeon.GetUserStage(4)->m_IsPlayable = true;
    const std::string text =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { m_Dungeon.Write(w); });
    const size_t list = text.find("m_pUserStageArray");
    ASSERT_NE(list, std::string::npos);
    EXPECT_NE(text.find("hall", list), std::string::npos);
    EXPECT_EQ(text.find("gate", list), std::string::npos) << "a row the story left alone is not saved";
    ForEachReadBack([&](VosUserDungeon& read) {
        EXPECT_TRUE(read.GetUserStage(4)->m_IsPlayable);
        EXPECT_FALSE(read.GetUserStage(4)->IsBuilt());
        EXPECT_FALSE(read.GetUserStage(5)->m_IsPlayable);
    });
}

TEST_F(VosUserDungeonTest, AStageTheTableDoesNotHoldIsReadAndDropped) {
    // Stage 1 is saved along with stage 2 so that the entry to be dropped has one after it. If the
    // read stepped over too few or too many values, stage 2 would come out wrong.
    m_Dungeon.GetUserStage(1)->Build(*m_Stages.GetStage(1));
    m_Dungeon.GetUserStage(2)->Build(*m_Stages.GetStage(2));
    m_Dungeon.GetUserStage(2)->m_IsPlayable = true;
    const std::string saved =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { m_Dungeon.Write(w); });
    // The table renames "cave": its stage in the save is read into scratch.
    m_Tables->m_Dungeon.GetRecord(1)->Name = u"old cave";
    m_Tables->m_Dungeon.AddNameMap(u"old cave", 1);
    std::string renamed = saved;
    // The inner find moves to the stage list first, so it is a name in the list that gets
    // replaced. The six characters replaced are the four letters of the name and its two quotes.
    const size_t at = renamed.find("\"cave\"", renamed.find("m_pUserStageArray"));
    ASSERT_NE(at, std::string::npos);
    renamed.replace(at, 6, "\"gone\"");
    GxTestContentSource source(GxTestContentReader::String, renamed, false);
    VosUserDungeon read(&m_Stages);
    EXPECT_TRUE(read.Read(*source));
    EXPECT_FALSE(read.GetUserStage(1)->IsBuilt());
    EXPECT_TRUE(read.GetUserStage(2)->IsBuilt());
    EXPECT_TRUE(read.GetUserStage(2)->m_IsPlayable) << "the stage after the dropped one reads right";
    EXPECT_EQ(read.GetUserStage(0)->GetObjects().size(), 0u) << "slot 0 takes nothing";
}

// A save made with older stage files: on the read, a built stage drops the
// twins whose master is gone and gains twins of the new masters; the twins
// that stay keep their state.
TEST_F(VosUserDungeonTest, AReadBringsBuiltStagesInStepWithNewerStageFiles) {
    // The save is taken while the master still has the slime and the box. The master is changed
    // afterwards, so the two differ in both directions when the save is read.
    m_Dungeon.GetUserStage(2)->Build(*m_Stages.GetStage(2));
    m_Dungeon.GetUserStage(2)->FindObject(u"宝箱")->m_ObjectState = kVosObjectOnOpen;
    const std::string saved =
        GxTestWriteContent(GxTestContentWriter::String, [&](GxContentWriterBase& w) { m_Dungeon.Write(w); });
    VosStage& master = *m_Stages.GetStage(2);
    master.m_Actors.clear();
    auto lamp = std::make_unique<VosStageTreasure>();
    lamp->m_Name = u"lamp";
    lamp->m_ObjectID = 9;  // its own key beside the box's
    lamp->m_BlockPos = GxPoint2(14, 14);
    master.m_Objects[lamp->MakeDefaultName()] = std::move(lamp);

    GxTestContentSource source(GxTestContentReader::String, saved, false);
    VosUserDungeon read(&m_Stages);
    ASSERT_TRUE(read.Read(*source));
    const VosUserStage& stage = *read.GetUserStage(2);
    EXPECT_EQ(stage.FindActor(u"slime"), nullptr) << "its master is gone";
    const VosUserStageObject* added = stage.FindObject(u"lamp");
    ASSERT_NE(added, nullptr);
    // A twin added during the read must also be bound to its master, not just be present under its
    // name.
    EXPECT_NE(added->GetMaster(), nullptr);
    ASSERT_NE(stage.FindObject(u"宝箱"), nullptr);
    // The sync skips names that already have a twin. Without that, the box would be set up from
    // its master again and lose its open state.
    EXPECT_EQ(stage.FindObject(u"宝箱")->m_ObjectState, kVosObjectOnOpen);
    EXPECT_FALSE(read.GetUserStage(1)->IsBuilt()) << "a stage never set up stays so";
}

TEST_F(VosUserDungeonTest, ABattlesOutcome) {
    VosStage& master = *m_Stages.GetStage(1);
    // The statue is a plain actor, not an enemy. It has to join the master before Build, which
    // makes twins of the actors the master holds at that moment.
    auto statue = std::make_unique<VosStageActor>();
    statue->m_Name = u"statue";
    statue->m_BlockPos = GxPoint2(14, 14);
    master.m_Actors[statue->MakeDefaultName()] = std::move(statue);
    VosUserStage& stage = *m_Dungeon.GetUserStage(1);
    stage.Build(master);
    VosUserStagePlayer& player = m_Dungeon.GetPlayer();
    VosUserStageEncountInfo encounter;
    encounter.m_StageName = u"cave";
    encounter.m_ObjectName = u"slime";
    VosVoxelArray2 free;
    free.ResetTo40x40();
    // Each outcome starts from the same state: the player stands on (7, 5), the steps to (6, 5)
    // and (7, 5) are in the log, and a walk towards (7, 8) is under way.
    auto walkAndLog = [&] {
        player.SetPlayingStage(GxPoint2(5, 5), 0, u"cave");
        for (int32_t x = 6; x <= 7; ++x) {
            VosWalkPath step;
            step.m_BlockPos = GxPoint2(x, 5);
            step.m_Dir = 3;
            player.LogStep(step);
        }
        player.PlaceAtBlock(GxPoint2(7, 5));
        ASSERT_TRUE(player.WalkTo(&free, GxPoint2(7, 8), false));
        // The later check that the path is cut to one step means something only if it was longer
        // before.
        ASSERT_GT(player.m_WalkPathList.size(), 1u);
    };

    walkAndLog();
    // A win hides the enemy named by the encounter and starts the grace time, but the player stays
    // where the battle began.
    m_Dungeon.OnReturnFromBattle(kVosBattleWon, encounter);
    EXPECT_FALSE(stage.FindActor(u"slime")->m_Visible);
    EXPECT_EQ(player.m_WalkPathList.size(), 1u) << "cut to its current step";
    EXPECT_EQ(player.m_Total, 180);
    EXPECT_TRUE(player.IsGraceRunning());

    for (int32_t result : {kVosBattleLost, kVosBattleEscaped}) {
        SCOPED_TRACE(result);
        walkAndLog();
        // Both angles are cleared first, so the 90 checked below has to come from the direction 3
        // of the logged step.
        player.m_Angle = 0;
        player.m_ShowAngle = 0.0f;
        m_Dungeon.OnReturnFromBattle(result, encounter);
        EXPECT_TRUE(player.m_WalkPathList.empty());
        // The entry for (7, 5), where the player stood, is taken off the log. Two entries remain,
        // the newest being (6, 5), and the player is put back there.
        EXPECT_EQ(player.m_WalkPathLog.size(), 2u);
        EXPECT_EQ(player.GetBlockPos(), GxPoint2(6, 5)) << "back on the newest remaining entry";
        EXPECT_EQ(player.m_Angle, 90);
        EXPECT_EQ(player.m_ShowAngle, 90.0f);
        EXPECT_EQ(player.m_Elapsed, 0);
        EXPECT_EQ(player.m_Total, 180);
    }

    // The loop left m_Total at 180, so the checks for 0 below rely on walkAndLog having cleared
    // it.
    walkAndLog();
    const size_t steps = player.m_WalkPathList.size();
    m_Dungeon.OnReturnFromBattle(0, encounter);
    EXPECT_EQ(player.m_Total, 0) << "result 0 changes nothing";
    EXPECT_EQ(player.m_WalkPathList.size(), steps);
    encounter.m_StageName = u"nowhere";
    m_Dungeon.OnReturnFromBattle(kVosBattleWon, encounter);
    EXPECT_EQ(player.m_Total, 0) << "an unknown stage changes nothing";

    // A won battle naming an actor that is no enemy is reported and hides nothing.
    GxTestLogCapture log;
    encounter.m_StageName = u"cave";
    encounter.m_ObjectName = u"statue";
    m_Dungeon.OnReturnFromBattle(kVosBattleWon, encounter);
    EXPECT_TRUE(stage.FindActor(u"statue")->m_Visible);
    // The capture is created after the other outcomes have run, so the single error counted
    // belongs to this call.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(u"キャストできない型です"), GxWString::npos);
}

// Builds the record the committed text form holds.
void FillForTheCommittedRecord(VosUserDungeon& dungeon, VosStageArray& stages) {
    // What is set in this function ends up in the text compared with the committed file, so a
    // changed value here needs a changed file too.
    dungeon.GetUserStage(1)->Build(*stages.GetStage(1));
    // Build copies the region switches from the master, so this must come after it or it would be
    // overwritten.
    dungeon.GetUserStage(1)->GetRegion(3).m_IsObstacle = true;
    dungeon.EnterStageAtStart(u"cave");
    VosUserStagePlayer& player = dungeon.GetPlayer();
    player.m_TreadOnObjectName = u"宝箱";
    auto wait = std::make_unique<VosUserStageActionWaitTime>();
    wait->m_Elapsed = 40;
    wait->m_Total = 120;
    player.AddAction(std::move(wait));
    auto encount = std::make_unique<VosUserStageActionEncountEnemy>();
    encount->m_DungeonID = 1;
    encount->m_OwnerObjectName = u"slime";
    encount->m_Preset.m_EncounterName = u"slime";
    player.AddAction(std::move(encount));
}

TEST_F(VosUserDungeonTest, TheTextFormMatchesTheCommittedRecord) {
    FillForTheCommittedRecord(m_Dungeon, m_Stages);
    const std::string text = GxTestWriteContent(
        GxTestContentWriter::String, [&](GxContentWriterBase& w) { EXPECT_TRUE(m_Dungeon.Write(w)); });
    const std::string committed = GxTestReadData("dungeon/user_dungeon.txt");
    EXPECT_EQ(text, committed) << "the saved form changed; saves already written would no longer read";
    // The committed text is read here rather than the text just written, so the check also covers
    // a record that already lies on disk.
    GxTestContentSource source(GxTestContentReader::String, committed, false);
    VosUserDungeon read(&m_Stages);
    ASSERT_TRUE(read.Read(*source));
    EXPECT_EQ(read.GetPlayer().GetActions().size(), 2u);
    EXPECT_TRUE(read.GetUserStage(1)->GetRegion(3).m_IsObstacle);
    EXPECT_EQ(read.GetPlayer().GetBlockPos(), GxPoint2(4, 6));
}

TEST_F(VosUserDungeonTest, TheEmptyStandInReadsAndWritesTheSameRecord) {
    // The parameter is the shared base, so the full dungeon and the empty one go through the same
    // Write call and their bytes can be compared directly.
    const auto write = [](const VosUserDungeonBase& record) {
        return GxTestWriteContent(GxTestContentWriter::Memory,
                                  [&](GxContentWriterBase& w) { EXPECT_TRUE(record.Write(w)); });
    };
    const VosUserDungeonEmpty empty;
    EXPECT_EQ(write(m_Dungeon), write(empty));
    // The other direction: the full dungeon must accept a record that the empty one wrote, so a
    // player record saved before the dungeon was there can still be loaded.
    GxTestContentSource source(GxTestContentReader::Binary, write(empty), false);
    EXPECT_TRUE(m_Dungeon.Read(*source));
}

TEST_F(VosUserDungeonTest, DamagedRecordsFailAndKeepWhatWasRead) {
    m_Dungeon.GetUserStage(1)->Build(*m_Stages.GetStage(1));
    m_Dungeon.GetUserStage(2)->Build(*m_Stages.GetStage(2));
    m_Dungeon.GetPlayer().SetPlayingStage(GxPoint2(3, 3), 1, u"cave");
    const std::string saved =
        GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { m_Dungeon.Write(w); });
    // Cut anywhere: the read fails through the error count and nothing breaks.
    for (size_t cut = 0; cut < saved.size(); cut += 7) {
        // The cuts fall at 0, 7, 14 and so on. The first gives an empty record, and since cut
        // stays below the size, the complete record is not among them.
        GxTestContentSource source(GxTestContentReader::Binary, saved.substr(0, cut), false);
        VosUserDungeon read(&m_Stages);
        EXPECT_FALSE(read.Read(*source)) << cut;
        // The return value alone is not enough: the caller's reader must also carry the failure in
        // its error count.
        EXPECT_GT(source->GetErrorCount(), 0) << cut;
    }
}

}  // namespace
