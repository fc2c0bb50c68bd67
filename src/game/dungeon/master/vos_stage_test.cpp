// The master stage: construction, the stage file in both forms, its lists and
// layers, damaged files that leave the stage as it was, and the lookups.
#include "game/dungeon/master/vos_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"

namespace {

// Fill builds a sample stage, FilledFile turns it into file bytes and Load reads bytes back
// through a file on disk, so tests can edit bytes between the two. TextFile takes a body written
// by hand, for files a stage would not write itself. The base class has put in the tables that
// give "stone", "slime", "bat" and "chest" their ids.
class VosStageTest : public VosStageTablesTest {
protected:
    // A stage with a few of each kind, small layers and some values off their defaults.
    static void Fill(VosStage& stage) {
        // Both counters lie above the ids used below (objects 2, 3 and 11, actors 1 and 2), and
        // away from the default of 1, so a load that skipped them shows.
        stage.m_NextObjectID = 30;
        stage.m_NextActorID = 12;
        stage.m_BasicInfo.m_StageName = u"B1F";
        stage.m_BasicInfo.m_StartPos.m_StageName = u"B1F";
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(3, 4);
        // Fill sets names and leaves the ids alone; loading looks them up. "stone" is row 2 of the
        // test table, so m_FloorTileID[1] is expected to be 2 after a load.
        stage.m_BasicInfo.m_FloorTileName[1] = u"stone";
        stage.m_BasicInfo.m_FogEnd = 800.0f;
        // Two by three rather than square, so mixing up x and y shows. Each wall id equals its
        // cell's index: cell (1, 2) is 2 * 2 + 1 = 5.
        Resize(stage.m_Wall, 2, 3);
        for (size_t i = 0; i < stage.m_Wall.m_Cells.size(); ++i)
            stage.m_Wall.m_Cells[i].m_WallID = int32_t(i);
        Resize(stage.m_Floor, 1, 2);
        stage.m_Floor.m_Cells[1].m_LayerIndex = 2;
        // An empty layer is a valid one: count 0 x 0 with no cells must survive the round trip.
        Resize(stage.m_Ceiling, 0, 0);
        Resize(stage.m_Region, 2, 2);
        // Cell 3 of a layer two wide is (1, 1), as 1 * 2 + 1 = 3. It points at region 5, whose
        // parameters are set next.
        stage.m_Region.m_Cells[3].m_RegionIndex = 5;
        stage.m_RegionParams[5].m_Tag = u"trap";
        stage.m_RegionParams[5].m_ChangeState.m_TargetNames = {u"DOR00002"};
        AddObject<VosStageDoor>(stage, 2);
        AddObject<VosStageTreasure>(stage, 3)->m_AddItem.m_Items = {u"鍵"};
        auto* object = AddObject<VosStageObject>(stage, 11);
        object->m_ModelName = u"chest";
        object->m_NcProjectName = u"bat";
        AddActor<VosStageActor>(stage, 1)->m_NcProjectName = u"bat";
        auto* enemy = AddActor<VosStageEnemy>(stage, 2);
        enemy->m_NcProjectName = u"slime";
        // The first preset repeats the enemy's own project and the second differs, so collecting
        // project ids meets both a duplicate and a new one.
        enemy->m_Presets[0].m_NcProjectName = u"slime";
        enemy->m_Presets[1].m_NcProjectName = u"bat";
        enemy->m_Presets[1].m_WalkSteps = {u"W1", u"W2"};
    }
    // Sets count and cells together, as a grid whose cells do not fill its count is refused when
    // written. The cells are replaced by default ones, so values must be set after this call.
    template <typename Layer>
    static void Resize(Layer& layer, int32_t x, int32_t y) {
        layer.m_Count = GxPoint2(x, y);
        layer.m_Cells.assign(size_t(x) * size_t(y), {});
    }
    // Files the object under the key made from its id, so the id must be set before
    // MakeDefaultName: a door with id 2 becomes "DOR00002". The stage owns the object; the
    // returned pointer is good while that entry lives. A second object with the same key would
    // replace the first. Neither the owner nor m_EntityCounts is set here.
    template <typename T>
    static T* AddObject(VosStage& stage, int64_t id) {
        auto object = std::make_unique<T>();
        object->m_ObjectID = id;
        object->m_Name = u"name" + GxWString(1, char16_t(u'a' + id));
        T* raw = object.get();
        stage.m_Objects[object->MakeDefaultName()] = std::move(object);
        return raw;
    }
    // Works as AddObject does, but for the actor map, and leaves the name at its default.
    template <typename T>
    static T* AddActor(VosStage& stage, int64_t id) {
        auto actor = std::make_unique<T>();
        actor->m_ActorID = id;
        T* raw = actor.get();
        stage.m_Actors[actor->MakeDefaultName()] = std::move(actor);
        return raw;
    }
    // The file of a filled stage in a form.
    std::string FilledFile(GxContentForm form) {
        VosStage stage;
        Fill(stage);
        // EXPECT rather than ASSERT, since a gtest ASSERT returns without a value and so cannot
        // stand in a function that returns a string.
        EXPECT_TRUE(stage.WriteStageFile(m_Folder.Join(u"filled.vstg"), form));
        return m_Folder.ReadFile("filled.vstg");
    }
    // Loads `bytes` as a stage file into `stage`.
    bool Load(VosStage& stage, const std::string& bytes) {
        m_Folder.WriteFile("in.vstg", bytes);
        return stage.LoadStageFile(m_Folder.Join(u"in.vstg"));
    }
    // A text stage file whose body `body` writes.
    std::string TextFile(const std::function<void(GxContentWriterBase&)>& body, uint32_t version = 100) {
        // The header takes the given version and the text magic; the body is whatever the caller
        // writes. Commit must come before the file is read back.
        GxContentFileWriter file;
        EXPECT_TRUE(file.Open(m_Folder.Join(u"made.vstg"), GxContentForm::Text, "TVSTG", version));
        body(file.Writer());
        EXPECT_TRUE(file.Commit());
        return m_Folder.ReadFile("made.vstg");
    }
    // The body of a filled stage up to its object list.
    static void WriteUpToObjects(GxContentWriterBase& w) {
        // Writes the parts in the order the stage file holds them; callers must add the
        // "m_pObjects" and "m_pActors" lists themselves. If this order drifts from the real one,
        // the damage tests could see a file refused for the wrong reason.
        VosStage stage;
        Fill(stage);
        w.WriteS64("m_NextObjectID", stage.m_NextObjectID);
        w.WriteS64("m_NextActorID", stage.m_NextActorID);
        stage.m_BasicInfo.Write(w);
        stage.m_Wall.Write(w);
        stage.m_Floor.Write(w);
        stage.m_Ceiling.Write(w);
        stage.m_Region.Write(w);
        w.ListBegin("m_RegionParams", "", 32);
        for (const VosStageRegionParam& param : stage.m_RegionParams) param.Write(w);
        w.ListEnd();
    }

    // Shared by the helpers, which use different file names (filled, made, in), so loading bytes
    // does not overwrite the file they came from.
    GxTestTempFolder m_Folder;
};

TEST_F(VosStageTest, ANewStageHasItsDefaults) {
    VosStage stage;
    EXPECT_EQ(stage.m_NextObjectID, 1);
    EXPECT_EQ(stage.m_NextActorID, 1);
    EXPECT_EQ(stage.m_Wall.m_Count, GxPoint2(40, 40));
    EXPECT_EQ(stage.m_Wall.m_Cells.size(), 1600u);
    EXPECT_EQ(stage.m_Floor.m_Count, GxPoint2(39, 39));
    EXPECT_EQ(stage.m_Ceiling.m_Cells.size(), 39u * 39u);
    EXPECT_EQ(stage.m_Region.m_Count, GxPoint2(40, 40));
    EXPECT_EQ(stage.m_Voxels[2].m_Count, GxPoint2(40, 40));
    EXPECT_EQ(stage.m_RegionParams[0].m_RegionName, u"REG00000");
    EXPECT_EQ(stage.m_RegionParams[31].m_RegionName, u"REG00031");
    // Edit colours are expected as bytes divided by 255, so 76 becomes about 0.298; the first and
    // last entries check both ends of the table.
    const GxFColor first = stage.m_RegionParams[0].m_EditColor;
    EXPECT_FLOAT_EQ(first.r, 1.0f);
    EXPECT_FLOAT_EQ(first.b, 76 / 255.0f);
    const GxFColor last = stage.m_RegionParams[31].m_EditColor;
    EXPECT_FLOAT_EQ(last.g, 195 / 255.0f);
    EXPECT_FLOAT_EQ(last.a, 1.0f);
    EXPECT_FLOAT_EQ(stage.m_BasicInfo.m_FogColor.b, 0.25f);
    EXPECT_EQ(stage.m_BasicInfo.m_FloorTileRepeat[3].x, 5.0f);
    EXPECT_EQ(stage.m_BasicInfo.m_StartPos.m_DirType, -1);
    EXPECT_FALSE(stage.m_BasicInfo.HasStartPosition());
    EXPECT_EQ(kVosWallConnectionPatterns[0].m_Code, 7);
}

TEST_F(VosStageTest, TextAndBinaryFilesReadBackEqualAndWriteAgainByteForByte) {
    for (GxContentForm form : {GxContentForm::Text, GxContentForm::Binary}) {
        SCOPED_TRACE(static_cast<int>(form));
        const std::string bytes = FilledFile(form);
        VosStage stage;
        ASSERT_TRUE(Load(stage, bytes));
        EXPECT_EQ(stage.m_NextObjectID, 30);
        EXPECT_EQ(stage.m_BasicInfo.m_StageName, u"B1F");
        EXPECT_EQ(stage.m_BasicInfo.m_StartPos.m_Pos, GxPoint2(3, 4));
        EXPECT_EQ(stage.m_BasicInfo.m_FloorTileID[1], 2);
        EXPECT_EQ(stage.m_BasicInfo.m_FogEnd, 800.0f);
        // The floor is one wide, so (0, 1) is cell 1, the one Fill gave layer 2.
        EXPECT_EQ(stage.m_Floor.GetLayerIndex(0, 1), 2);
        EXPECT_EQ(stage.m_Ceiling.m_Count, GxPoint2(0, 0));
        EXPECT_EQ(stage.m_Region.GetRegionIndex(1, 1), 5);
        EXPECT_EQ(stage.FindRegionParam(5)->m_Tag, u"trap");
        EXPECT_EQ(stage.m_RegionParams[5].m_ChangeState.m_TargetNames.size(), 1u);
        ASSERT_EQ(stage.m_Objects.size(), 3u);
        ASSERT_EQ(stage.m_Actors.size(), 2u);
        EXPECT_EQ(stage.m_Objects.at(u"DOR00002")->GetClassType(), kVosEntityDoor);
        EXPECT_EQ(stage.m_Objects.at(u"DOR00002")->m_pOwnerStage, &stage);
        EXPECT_EQ(static_cast<VosStageTreasure&>(*stage.m_Objects.at(u"TRE00003")).m_AddItem.m_Items.size(),
                  1u);
        EXPECT_EQ(stage.m_Actors.at(u"ENE00002")->m_pOwnerStage, &stage);
        // Indexed by entity type. Objects and actors share the one array: the five ones are the
        // three objects and two actors of Fill.
        const int32_t counts[kVosEntityTypeCount] = {1, 0, 1, 1, 0, 0, 1, 1};
        for (int32_t type = 0; type < kVosEntityTypeCount; ++type)
            EXPECT_EQ(stage.m_EntityCounts[type], counts[type]);
        ASSERT_TRUE(stage.WriteStageFile(m_Folder.Join(u"again.vstg"), form));
        // Equal bytes catch what the checks above do not name: a field lost, changed or reordered
        // in reading would alter the second file.
        EXPECT_EQ(m_Folder.ReadFile("again.vstg"), bytes);
    }
    EXPECT_EQ(FilledFile(GxContentForm::Binary)[0], 'B');
    EXPECT_EQ(FilledFile(GxContentForm::Text)[0], 'T');
    VosStage stage;
    // The stage file has a text and a binary form; writing it compressed is refused.
    EXPECT_FALSE(stage.WriteStageFile(m_Folder.Join(u"z.vstg"), GxContentForm::Compressed));
}

TEST_F(VosStageTest, TheWallLayerIsReadRowByRow) {
    const std::string bytes = FilledFile(GxContentForm::Text);
    // Cell (x, y) carries wall id y * 2 + x in the file, in the order written.
    const size_t first = bytes.find("m_WallID\t0");
    const size_t second = bytes.find("m_WallID\t1");
    const size_t third = bytes.find("m_WallID\t2");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    VosStage stage;
    ASSERT_TRUE(Load(stage, bytes));
    EXPECT_EQ(stage.m_Wall.m_Count, GxPoint2(2, 3));
    // x runs fastest: entry 3 is (1, 1), whose id is 1 * 2 + 1 = 3.
    const GxPoint2 order[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(stage.m_Wall.GetCell(order[i].x, order[i].y)->m_WallID, i);
}

TEST_F(VosStageTest, AnyHeaderVersionIsAccepted) {
    const std::string bytes = TextFile(
        [](GxContentWriterBase& w) {
            VosStage stage;
            Fill(stage);
            stage.WriteBody(w);
        },
        7);
    VosStage stage;
    EXPECT_TRUE(Load(stage, bytes));
    EXPECT_EQ(stage.m_Objects.size(), 3u);
}

TEST_F(VosStageTest, EmptyListsEmptyTheMapsAndTheirCounts) {
    VosStage stage;
    // The stage is filled first, so the second load has something to clear. Loading replaces the
    // content rather than adding to it, and the wall returns to the 40 x 40 of the default stage.
    ASSERT_TRUE(Load(stage, FilledFile(GxContentForm::Binary)));
    VosStage empty;
    ASSERT_TRUE(empty.WriteStageFile(m_Folder.Join(u"empty.vstg"), GxContentForm::Binary));
    ASSERT_TRUE(Load(stage, m_Folder.ReadFile("empty.vstg")));
    EXPECT_TRUE(stage.m_Objects.empty());
    EXPECT_TRUE(stage.m_Actors.empty());
    for (int32_t count : stage.m_EntityCounts) EXPECT_EQ(count, 0);
    EXPECT_EQ(stage.m_Wall.m_Count, GxPoint2(40, 40));
}

TEST_F(VosStageTest, EntitiesAreFiledUnderTheirIdsAndTheFirstOfAKeyStays) {
    const std::string bytes = TextFile([](GxContentWriterBase& w) {
        WriteUpToObjects(w);
        w.ListBegin("m_pObjects", "", 3);
        for (const char16_t* name : {u"first", u"second", u"third"}) {
            VosStageObject object;
            // The three share id 3 and so the key "OBJ00003"; their names play no part in it.
            object.m_ObjectID = 3;
            object.m_Name = name;
            w.WriteS32("m_ObjectType", kVosEntityObject);
            object.Write(w);
        }
        w.ListEnd();
        w.ListBegin("m_pActors", "", 0);
        w.ListEnd();
    });
    GxTestLogCapture log;
    VosStage stage;
    ASSERT_TRUE(Load(stage, bytes));
    ASSERT_EQ(stage.m_Objects.size(), 1u);
    EXPECT_EQ(stage.m_Objects.at(u"OBJ00003")->m_Name, u"first");
    // The count follows the entities read, not the map: three were read although one was kept.
    EXPECT_EQ(stage.m_EntityCounts[kVosEntityObject], 3);
}

TEST_F(VosStageTest, CollectsResourceIdsAndFindsEnemies) {
    VosStage stage;
    Fill(stage);
    // The round trip is needed because Fill sets names, while collecting works on the ids that
    // loading finds for them.
    ASSERT_TRUE(stage.WriteStageFile(m_Folder.Join(u"s.vstg"), GxContentForm::Binary));
    ASSERT_TRUE(stage.LoadStageFile(m_Folder.Join(u"s.vstg")));
    std::set<int32_t> models;
    stage.CollectModelIds(models);
    EXPECT_EQ(models, (std::set<int32_t>{6}));
    std::set<int32_t> projects;
    stage.CollectNcProjectIds(projects);
    EXPECT_EQ(projects, (std::set<int32_t>{4, 9}));
    // An enemy of project 4 with presets 4 and 9, alone.
    VosStage alone;
    // In the filled stage "bat" is also used by an object and an actor. Here 9 can come only from
    // the second preset, which proves that presets are collected; the ids are set by hand as no
    // file is read.
    AddActor<VosStageEnemy>(alone, 1);
    auto& enemy = static_cast<VosStageEnemy&>(*alone.m_Actors.begin()->second);
    enemy.m_NcProjectID = 4;
    enemy.m_Presets[0].m_NcProjectID = 4;
    enemy.m_Presets[1].m_NcProjectID = 9;
    projects.clear();
    alone.CollectNcProjectIds(projects);
    EXPECT_EQ(projects, (std::set<int32_t>{4, 9}));
    EXPECT_NE(stage.FindEnemy(u"ENE00002"), nullptr);
    // This key exists but belongs to a plain actor, so the lookup must check the type as well as
    // the key.
    EXPECT_EQ(stage.FindEnemy(u"ACT00001"), nullptr);
    EXPECT_EQ(stage.FindEnemy(u"ENE00099"), nullptr);
}

TEST_F(VosStageTest, LookupsOutsideTheLayersFindNothing) {
    VosStage stage;
    stage.m_Wall.m_Cells[0].m_WallType = 3;
    EXPECT_EQ(stage.m_Wall.GetWallType(0, 0), 3);
    EXPECT_EQ(stage.m_Wall.GetWallType(-1, 0), 0);
    EXPECT_EQ(stage.m_Wall.GetWallType(0, 40), 0);
    // The default floor is 39 wide, so x = 39 is the first column outside and (38, 38) the last
    // cell inside.
    EXPECT_EQ(stage.m_Floor.GetLayerIndex(39, 0), -1);
    EXPECT_EQ(stage.m_Floor.GetLayerIndex(38, 38), 0);
    stage.m_Floor.m_Cells[0].m_LayerIndex = 4;
    // A cell inside the layer can still answer -1: a stored layer index of 4 is out of range.
    EXPECT_EQ(stage.m_Floor.GetLayerIndex(0, 0), -1);
    EXPECT_EQ(stage.m_Ceiling.GetCeilingType(0, -5), 0);
    EXPECT_EQ(stage.m_Region.GetRegionIndex(40, 40), 0);
    // Index 0 means no region, so it finds nothing although m_RegionParams[0] exists; 31 is the
    // last index that finds one.
    EXPECT_EQ(stage.FindRegionParam(0), nullptr);
    EXPECT_EQ(stage.FindRegionParam(32), nullptr);
    EXPECT_EQ(stage.FindRegionParam(-1), nullptr);
    EXPECT_EQ(stage.FindRegionParam(31), &stage.m_RegionParams[31]);
}

TEST_F(VosStageTest, ARegionIndexOutsideTheParametersIsNoRegion) {
    VosStage stage;
    Fill(stage);
    stage.m_Region.m_Cells[0].m_RegionIndex = 32;
    stage.m_Region.m_Cells[1].m_RegionIndex = -4;
    ASSERT_TRUE(stage.WriteStageFile(m_Folder.Join(u"r.vstg"), GxContentForm::Text));
    VosStage read;
    ASSERT_TRUE(read.LoadStageFile(m_Folder.Join(u"r.vstg")));
    // A bad region index is turned into 0 and the load still succeeds, unlike a bad count or
    // selector, which refuses the whole file.
    EXPECT_EQ(read.m_Region.m_Cells[0].m_RegionIndex, 0);
    EXPECT_EQ(read.m_Region.m_Cells[1].m_RegionIndex, 0);
    EXPECT_EQ(read.m_Region.m_Cells[3].m_RegionIndex, 5);
}

// What a failed load must leave: the stage exactly as it was. One stage read
// from the good file serves every case, since a refused file changes nothing.
class VosStageDamageTest : public VosStageTest {
protected:
    void ExpectRefusedAndUnchanged(const std::string& bytes, const std::string& what) {
        EXPECT_FALSE(Load(*m_Stage, bytes)) << what;
        ExpectUnchanged(what);
    }
    void ExpectUnchanged(const std::string& what) {
        const VosStage& stage = *m_Stage;
        EXPECT_EQ(stage.m_NextObjectID, 30) << what;
        EXPECT_EQ(stage.m_BasicInfo.m_StageName, u"B1F") << what;
        EXPECT_EQ(stage.m_Wall.m_Count, GxPoint2(2, 3)) << what;
        EXPECT_EQ(stage.m_Objects.size(), 3u) << what;
        EXPECT_EQ(stage.m_Actors.size(), 2u) << what;
        EXPECT_EQ(stage.m_EntityCounts[kVosEntityDoor], 1) << what;
        // Catches a load that leaves the actors pointing at some other stage than the one that
        // holds them.
        EXPECT_EQ(stage.m_Actors.begin()->second->m_pOwnerStage, &stage) << what;
    }
    // Runs before each test body; a failed ASSERT here skips the body, so no case starts from a
    // stage that was not loaded.
    void SetUp() override {
        m_Good = FilledFile(GxContentForm::Text);
        ASSERT_TRUE(Load(*m_Stage, m_Good));
    }

    GxTestLogCapture m_Log;
    std::string m_Good;
    std::unique_ptr<VosStage> m_Stage = std::make_unique<VosStage>();
};

TEST_F(VosStageDamageTest, AForeignFirstByteOrMagicFails) {
    std::string z = m_Good;
    z[0] = 'Z';
    ExpectRefusedAndUnchanged(z, "Z");
    std::string b = FilledFile(GxContentForm::Binary);
    // The first byte stays 'B', so the form is still recognised and the fault lies in the rest of
    // the magic.
    b[2] = 'X';
    ExpectRefusedAndUnchanged(b, "magic");
    ExpectRefusedAndUnchanged("", "empty");
    VosStage stage;
    EXPECT_FALSE(stage.LoadStageFile(m_Folder.Join(u"missing.vstg")));
}

TEST_F(VosStageDamageTest, AFileCutAtAnyLineFails) {
    // A line is a value, a bracket or the header.
    size_t cut = 0;
    // Each piece keeps its line end, so its last line is whole and just the later ones are absent.
    // The final line end is left out, as cutting there would give the complete file, which loads.
    while ((cut = m_Good.find('\n', cut + 1)) != std::string::npos && cut + 1 < m_Good.size()) {
        ExpectRefusedAndUnchanged(m_Good.substr(0, cut + 1), "cut at " + std::to_string(cut));
    }
}

TEST_F(VosStageDamageTest, ABinaryFileCutOrFlippedFailsCleanly) {
    const std::string binary = FilledFile(GxContentForm::Binary);
    // Steps of 13 here and 29 below sample the file instead of trying each byte, which keeps the
    // number of loads down.
    for (size_t cut = 6; cut < binary.size(); cut += 13) {
        ExpectRefusedAndUnchanged(binary.substr(0, cut), "cut at " + std::to_string(cut));
    }
    // Flipped bytes may still read (a changed number); they must never crash or
    // leave half a stage.
    for (size_t at = 6; at < binary.size(); at += 29) {
        std::string flipped = binary;
        flipped[at] = static_cast<char>(~flipped[at]);
        if (Load(*m_Stage, flipped)) {
            // An accepted file has replaced the stage's content, so the good one is loaded again
            // before the next round compares against it.
            ASSERT_TRUE(Load(*m_Stage, m_Good));
        } else {
            ExpectUnchanged("flipped at " + std::to_string(at));
        }
    }
}

TEST_F(VosStageDamageTest, LayerCountsTheDataCannotHoldFailBeforeSizing) {
    // Two negative counts, one of 10,000,000,000 cells, which does not fit 32 bits, and one of a
    // plausible 1600 cells. Only four wall values follow, far too few for either of the large
    // ones.
    for (GxPoint2 count : {GxPoint2(-2, 3), GxPoint2(3, -1), GxPoint2(100000, 100000), GxPoint2(40, 40)}) {
        const std::string bytes = TextFile([&](GxContentWriterBase& w) {
            VosStage stage;
            w.WriteS64("m_NextObjectID", 1);
            w.WriteS64("m_NextActorID", 1);
            stage.m_BasicInfo.Write(w);
            w.WritePoint2("m_Count", count);
            for (int i = 0; i < 4; ++i) w.WriteS32("m_WallID", 0);
        });
        ExpectRefusedAndUnchanged(bytes, std::to_string(count.x) + "," + std::to_string(count.y));
    }
    int32_t refused = 0;
    for (const GxWString& line : m_Log.Errors())
        refused += line.find(u"m_Count exceeds the data") != GxWString::npos;
    // One report for each of the four counts shows that the count check refused them, and not a
    // later read that ran out of data.
    EXPECT_EQ(refused, 4);
}

TEST_F(VosStageDamageTest, ARegionCountOtherThan32Fails) {
    const std::string bytes = TextFile([](GxContentWriterBase& w) {
        VosStage stage;
        w.WriteS64("m_NextObjectID", 1);
        w.WriteS64("m_NextActorID", 1);
        stage.m_BasicInfo.Write(w);
        stage.m_Wall.Write(w);
        stage.m_Floor.Write(w);
        stage.m_Ceiling.Write(w);
        stage.m_Region.Write(w);
        // The list announces 31 and really holds 31, and the rest of the file is complete, so the
        // number of regions is the one thing wrong.
        w.ListBegin("m_RegionParams", "", 31);
        for (size_t i = 0; i < 31; ++i) stage.m_RegionParams[i].Write(w);
        w.ListEnd();
        w.ListBegin("m_pObjects", "", 0);
        w.ListEnd();
        w.ListBegin("m_pActors", "", 0);
        w.ListEnd();
    });
    ExpectRefusedAndUnchanged(bytes, "31 regions");
}

TEST_F(VosStageDamageTest, ASelectorOutOfRangeStopsTheListAndFails) {
    // 6 is a type in use, counted in the round-trip test, but not one the object list accepts; -1
    // and 99 lie outside the types altogether.
    for (int32_t selector : {6, -1, 99}) {
        const std::string bytes = TextFile([&](GxContentWriterBase& w) {
            WriteUpToObjects(w);
            w.ListBegin("m_pObjects", "", 2);
            VosStageActor actor;
            w.WriteS32("m_ObjectType", selector);
            actor.Write(w);
            // A good object follows the bad entry, so the load must fail even though later data
            // could be read.
            VosStageObject object;
            w.WriteS32("m_ObjectType", kVosEntityObject);
            object.Write(w);
            w.ListEnd();
            w.ListBegin("m_pActors", "", 0);
            w.ListEnd();
        });
        ExpectRefusedAndUnchanged(bytes, "selector " + std::to_string(selector));
    }
    int32_t refused = 0;
    for (const GxWString& line : m_Log.Errors())
        refused += line.find(u"unknown entity type") != GxWString::npos;
    // One report per file: reading stops at the bad selector instead of going on through the
    // entries after it.
    EXPECT_EQ(refused, 3);
}

}  // namespace
