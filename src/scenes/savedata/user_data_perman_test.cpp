/*
 * Checks the permanent record first in memory, then through its file. The memory tests build the
 * record without a core, so no module takes part. The file tests use a World, whose core, save
 * folder and journal of module calls show what Write and Read did. Fill gives every record the
 * same known content, so a loaded or untouched record can be compared with another filled one by
 * ExpectSameContainers.
 */
#include "scenes/savedata/user_data_perman.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text_convert.h"
#include "support/foundation/log_capture.h"
#include "support/scenes/savedata/savedata_test_fixture.h"

namespace {

using World = GxSaveDataTestWorld;

// The two flag tables behave alike; each case runs on both.
struct FlagTable {
    const char* name;
    // The map and the two methods of a row must belong to the same table, since the tests set
    // through one pointer and look through the others.
    GxUserDataPerman::FlagMap GxUserDataPerman::*map;
    bool (GxUserDataPerman::*set)(const GxWString&, int32_t);
    bool (GxUserDataPerman::*is)(const GxWString&, int32_t) const;
};

const FlagTable kFlagTables[] = {
    {"read messages", &GxUserDataPerman::m_ReadMessageFlags, &GxUserDataPerman::SetReadMessageFlag,
     &GxUserDataPerman::IsReadMessageFlag},
    {"selected menus", &GxUserDataPerman::m_SelectedMenuFlags, &GxUserDataPerman::SetSelectedMenuFlag,
     &GxUserDataPerman::IsSelectedMenuFlag},
};

TEST(GxUserDataPermanTest, BitsLiveInWordsThatGrowOnlyWhenSet) {
    for (const FlagTable& t : kFlagTables) {
        SCOPED_TRACE(t.name);
        GxUserDataPerman data(nullptr);
        EXPECT_FALSE((data.*t.is)(u"script", 0));  // a key never seen
        EXPECT_TRUE((data.*t.set)(u"script", 70));
        const std::vector<uint32_t>& words = (data.*t.map).at(u"script");
        // 70 / 32 is 2 and 70 % 32 is 6, so two zero words come before the one holding the bit.
        EXPECT_EQ(words, (std::vector<uint32_t>{0, 0, 1u << 6}));
        EXPECT_TRUE((data.*t.is)(u"script", 70));
        // Bit 69 shares word 2 with bit 70 and tests the mask; bit 100 would be in word 3, past
        // the end, and tests the bounds check.
        EXPECT_FALSE((data.*t.is)(u"script", 69));
        EXPECT_FALSE((data.*t.is)(u"script", 100));
        EXPECT_EQ((data.*t.map).at(u"script").size(), 3u);  // a test never grows the vector
        EXPECT_TRUE((data.*t.set)(u"script", 31));
        EXPECT_TRUE((data.*t.set)(u"script", 0));
        // Bits 31 and 0 are the two ends of word 0: 0x80000000 | 1. Setting them must leave words
        // 1 and 2 alone.
        EXPECT_EQ((data.*t.map).at(u"script"), (std::vector<uint32_t>{0x80000001u, 0, 1u << 6}));
        EXPECT_FALSE((data.*t.is)(u"Script", 70));  // keys are exact
        // A negative bit is refused: nothing is set or grown, and a test of one is false.
        EXPECT_FALSE((data.*t.set)(u"other", -1));
        // -33 / 32 is -1, so without the refusal the word index would fall outside the vector.
        EXPECT_FALSE((data.*t.set)(u"script", -33));
        EXPECT_FALSE((data.*t.is)(u"script", -1));
        EXPECT_FALSE((data.*t.map).contains(u"other"));
        EXPECT_EQ((data.*t.map).at(u"script").size(), 3u);
    }
}

TEST(GxUserDataPermanTest, PicturesAreKeptByFileTitleAndGalleryRows) {
    GxTestEngineTablesScope tables;
    DBCGModeRecord& row3 = *tables.Tables().m_CGMode.GetRecord(3);
    row3.FileName[0] = u"EV02a";
    // Cell 1 stays empty, so a row with a gap is covered: the gap must be skipped and the cell
    // after it still found.
    row3.FileName[2] = u"ev02b";
    row3.Count = 2;
    DBCGModeRecord& row4 = *tables.Tables().m_CGMode.GetRecord(4);
    row4.FileName[0] = u"ev05";
    // A named picture with a count of 0 is refused by SetCGGroupShown but still taken by
    // SetAllCGShown at the end.
    row4.Count = 0;

    GxUserDataPerman data(nullptr);
    data.SetCGShown(u"cg/ev/ev01a.png");
    EXPECT_EQ(data.m_ShowedCGFlags, (std::map<GxWString, int32_t>{{u"ev01a", 1}}));
    // The setters store only 1, so a 5 that survives proves the entry was not rewritten.
    data.m_ShowedCGFlags[u"ev01a"] = 5;
    data.SetCGShown(u"other/ev01a.jpg");  // the same picture again changes nothing
    EXPECT_EQ(data.m_ShowedCGFlags.at(u"ev01a"), 5);
    EXPECT_TRUE(data.IsCGShown(u"ev01a.png"));

    // Found ignoring case; the row's pictures go in as the table holds them.
    EXPECT_TRUE(data.SetCGGroupShown(u"cg/ev/ev02A.png"));
    EXPECT_EQ(data.m_ShowedCGFlags,
              (std::map<GxWString, int32_t>{{u"EV02a", 1}, {u"ev01a", 5}, {u"ev02b", 1}}));
    const auto before = data.m_ShowedCGFlags;
    EXPECT_FALSE(data.SetCGGroupShown(u"ev05"));     // its row counts no picture
    EXPECT_FALSE(data.SetCGGroupShown(u"missing"));  // no row holds it
    EXPECT_FALSE(data.SetCGGroupShown(u""));         // an empty name matches no empty cell
    EXPECT_EQ(data.m_ShowedCGFlags, before);

    data.SetAllCGShown();
    // ev01a is gone because no gallery row holds it, and ev05 is in despite its count of 0.
    EXPECT_EQ(data.m_ShowedCGFlags,
              (std::map<GxWString, int32_t>{{u"EV02a", 1}, {u"ev02b", 1}, {u"ev05", 1}}));
}

TEST(GxUserDataPermanTest, PassingAllReplayLabelsKeepsExactlyTheTablesLabels) {
    GxTestEngineTablesScope tables;
    tables.Tables().m_RPMode.GetRecord(0)->Label = u"RP_01";
    // The two labelled rows lie far apart, so the walk has to carry on across rows without a
    // label.
    tables.Tables().m_RPMode.GetRecord(319)->Label = u"RP_99";
    GxUserDataPerman data(nullptr);
    // A label the table does not hold, which must be dropped because the set is cleared first.
    data.m_PassedReplayLabels.insert(u"RP_GONE");
    EXPECT_FALSE(data.IsReplayLabelPassed(u"RP_01"));
    data.PassAllReplayLabels();
    EXPECT_EQ(data.m_PassedReplayLabels, (std::set<GxWString>{u"RP_01", u"RP_99"}));
    EXPECT_TRUE(data.IsReplayLabelPassed(u"RP_99"));
    EXPECT_FALSE(data.IsReplayLabelPassed(u"RP_GONE"));
}

// A record with something in every container.
void Fill(GxUserDataPerman& data) {
    // Bits 3 and 70 under one key give the words 8, 0 and 64, so a zero word in the middle has to
    // survive the file.
    data.SetReadMessageFlag(u"main", 3);
    data.SetReadMessageFlag(u"main", 70);
    // A key outside ASCII checks that names survive the encoding in both forms.
    data.SetReadMessageFlag(u"第二章", 1);
    data.SetSelectedMenuFlag(u"menu#1", 2);
    data.m_PassedReplayLabels = {u"RP_A", u"RP_B"};
    // The 7 is a value no setter stores, so the file must carry the number itself and not just the
    // name.
    data.m_ShowedCGFlags = {{u"ev01", 1}, {u"ev02", 7}};
    data.m_ExtraOption = 0x400u | 1u;
}

void ExpectSameContainers(const GxUserDataPerman& a, const GxUserDataPerman& b) {
    // The core pointer is private and left out, so a record with a core can be compared with one
    // without.
    EXPECT_EQ(a.m_ReadMessageFlags, b.m_ReadMessageFlags);
    EXPECT_EQ(a.m_SelectedMenuFlags, b.m_SelectedMenuFlags);
    EXPECT_EQ(a.m_PassedReplayLabels, b.m_PassedReplayLabels);
    EXPECT_EQ(a.m_ShowedCGFlags, b.m_ShowedCGFlags);
    EXPECT_EQ(a.m_ExtraOption, b.m_ExtraOption);
}

TEST(GxUserDataPermanTest, TheFileRoundTripsInBothFormsWithTheScriptAndTheModules) {
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        World world;
        const GxWString path = world.SavePath(u"permanent.dat");
        GxUserDataPerman written(&world.m_Core);
        Fill(written);
        World::SetVariable(World::kExternPerman, 11);
        World::SetVariable(World::kGlobalPerman, 22);
        // An in-game variable, set so that the test can show the permanent file leaves it out.
        World::SetVariable(World::kGlobalInGame, 44);
        ASSERT_TRUE(written.Write(path, binary));
        EXPECT_EQ(world.m_Folder.ReadFile("permanent.dat").substr(0, 3), binary ? "BPD" : "TPD");

        // All three are zeroed, so the 11 and 22 found later can only come from the file, and the
        // in-game 0 shows that 44 was not stored.
        World::SetVariable(World::kExternPerman, 0);
        World::SetVariable(World::kGlobalPerman, 0);
        World::SetVariable(World::kGlobalInGame, 0);
        // Drops the calls made while writing, leaving only those of the read.
        world.m_Journal.clear();
        GxUserDataPerman read(&world.m_Core);
        read.m_PassedReplayLabels.insert(u"RP_STALE");  // the read replaces what was there
        ASSERT_TRUE(read.Read(path));
        ExpectSameContainers(read, written);
        EXPECT_EQ(World::GetVariable(World::kExternPerman), 11);
        EXPECT_EQ(World::GetVariable(World::kGlobalPerman), 22);
        EXPECT_EQ(World::GetVariable(World::kGlobalInGame), 0);  // not a permanent variable
        // The order matters as well as the names: the records follow one another in the stream, so
        // modules must be loaded in the order they were saved.
        EXPECT_EQ(world.m_Journal,
                  (std::vector<std::string>{"VYN.LoadPermanentData", "VOS.LoadPermanentData"}));
        EXPECT_EQ(world.m_Game.m_Loaded, world.m_Game.m_Saved);
    }
}

TEST(GxUserDataPermanTest, AFileCutAfterTheReadMessageFlagsKeepsThemAndFails) {
    World world;
    const GxWString path = world.SavePath(u"permanent.dat");
    GxUserDataPerman written(&world.m_Core);
    Fill(written);
    ASSERT_TRUE(written.Write(path, false));
    const std::string text = world.m_Folder.ReadFile("permanent.dat");
    const size_t next = text.find("\tm_SelectedMenuFlags\t");
    ASSERT_NE(next, std::string::npos);
    // Cuts just after the line break before the next container's key, so the read-message flags
    // stay complete and everything after them is missing.
    world.m_Folder.WriteFile("permanent.dat", text.substr(0, text.rfind('\n', next) + 1));

    GxTestLogCapture log;
    GxUserDataPerman read(&world.m_Core);
    // Filled beforehand so that the empty containers below prove Read cleared them. The
    // read-message flags are emptied again, so finding them equal proves they came from the file.
    Fill(read);
    read.m_ReadMessageFlags.clear();
    EXPECT_FALSE(read.Read(path));
    EXPECT_EQ(read.m_ReadMessageFlags, written.m_ReadMessageFlags);
    EXPECT_TRUE(read.m_SelectedMenuFlags.empty());
    EXPECT_TRUE(read.m_PassedReplayLabels.empty());
    EXPECT_TRUE(read.m_ShowedCGFlags.empty());
}

TEST(GxUserDataPermanTest, NoFileOrAForeignOneChangesNothing) {
    World world;
    world.m_Folder.WriteFile("empty.dat", "");
    // The first three letters match neither "BPD" nor "TPD", so the file is turned away before
    // Read clears anything.
    world.m_Folder.WriteFile("foreign.dat",
                             std::string("BGD") + std::string(13, '\0') + std::string(4, '\0'));
    for (const GxWChar* name : {u"missing.dat", u"empty.dat", u"foreign.dat"}) {
        SCOPED_TRACE(GxWideToUtf8(name));
        GxUserDataPerman data(&world.m_Core);
        Fill(data);
        GxUserDataPerman expected(nullptr);
        Fill(expected);
        world.m_Journal.clear();
        EXPECT_FALSE(data.Read(world.SavePath(name)));
        ExpectSameContainers(data, expected);
        EXPECT_TRUE(world.m_Journal.empty());  // no module was asked
    }
}

TEST(GxUserDataPermanTest, AFailingModuleFailsTheWriteButKeepsTheFile) {
    World world;
    const GxWString path = world.SavePath(u"permanent.dat");
    GxUserDataPerman data(&world.m_Core);
    Fill(data);
    // Makes one module report a failure: Write returns false, yet the file is committed and the
    // read below finds every container intact.
    world.m_Novel.m_SaveResult = false;
    EXPECT_FALSE(data.Write(path, true));
    // Set back so that the last write, into a folder that was never made, can fail only because of
    // its path.
    world.m_Novel.m_SaveResult = true;
    GxUserDataPerman read(&world.m_Core);
    EXPECT_TRUE(read.Read(path));
    ExpectSameContainers(read, data);
    EXPECT_FALSE(data.Write(world.SavePath(u"missing/permanent.dat"), true));
}

}  // namespace
