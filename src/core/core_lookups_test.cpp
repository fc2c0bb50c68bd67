/*
 * Checks the table queries against records that each test writes by hand. The queries take no
 * table argument, so the tests depend on the fixture's scope handing out the same tables that
 * GxGetEngineTables returns. Each test fills a few records through GetRecord, calls the query, and
 * compares the result, with a log capture where a miss may be reported. Near misses such as
 * another case, a blank name or a lower ID holding the text in another field pin down the matching
 * rules.
 */
#include "core/core_lookups.h"

#include <gtest/gtest.h>

#include <array>

#include "support/core/engine_tables_scope.h"
#include "support/foundation/log_capture.h"

namespace {

class GxCoreLookupsTest : public ::testing::Test {
protected:
    GxTestEngineTablesScope m_Scope;
    GxEngineTables& T() { return m_Scope.Tables(); }
};

TEST_F(GxCoreLookupsTest, CharacterIndexIsTheFirstExactNonEmptyName) {
    T().m_VynChar.GetRecord(4)->CharName = u"太郎";
    T().m_VynChar.GetRecord(9)->CharName = u"太郎";
    // The IDs between 9 and 79 are left unfilled, so finding this one shows that the scan does not
    // end at a gap.
    T().m_VynChar.GetRecord(79)->CharName = u"Hanako";
    EXPECT_EQ(GxFindVynCharIndex(u"太郎"), 4);
    EXPECT_EQ(GxFindVynCharIndex(u"Hanako"), 79);
    EXPECT_EQ(GxFindVynCharIndex(u"hanako"), -1);
    EXPECT_EQ(GxFindVynCharIndex(u""), -1);  // empty names never match
}

TEST_F(GxCoreLookupsTest, UIModuleByNameTreatsIdZeroAsMissing) {
    GxTestLogCapture log;
    DBUIModule& modules = T().m_UIModule;
    modules.GetRecord(0)->Name = u"zero";
    // ID 0 is fully registered, so the null results below come from the ID itself and not from a
    // missing name.
    modules.AddNameMap(u"zero", 0);
    modules.GetRecord(5)->Name = u"btn";
    modules.AddNameMap(u"btn", 5);

    EXPECT_EQ(GxFindUIModule(u"btn", u"SeqTitle", false), modules.GetRecord(5));
    EXPECT_EQ(log.Errors().size(), 0u);

    EXPECT_EQ(GxFindUIModule(u"zero", u"SeqTitle", true), nullptr);
    EXPECT_EQ(GxFindUIModule(u"missing", u"SeqTitle", true), nullptr);
    EXPECT_EQ(log.Errors().size(), 0u);  // quiet

    EXPECT_EQ(GxFindUIModule(u"zero", u"SeqVynMain", false), nullptr);
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], u"UIモジュールデータ[zero]が見つかりません:SeqVynMain\n");
}

TEST_F(GxCoreLookupsTest, UILayoutIsFoundByTaskNameLowestIdFirst) {
    GxTestLogCapture log;
    DBUILayout& layouts = T().m_UILayout;
    // The lower ID holds the text as ParentName, which shows that only TaskName is compared.
    layouts.GetRecord(2)->ParentName = u"panel";
    layouts.GetRecord(7)->TaskName = u"panel";
    layouts.GetRecord(900)->TaskName = u"panel";
    EXPECT_EQ(GxFindUILayout(u"panel", u"SeqSave", false), layouts.GetRecord(7));
    EXPECT_EQ(log.Errors().size(), 0u);

    EXPECT_EQ(GxFindUILayout(u"Panel", u"SeqSave", true), nullptr);
    EXPECT_EQ(log.Errors().size(), 0u);
    EXPECT_EQ(GxFindUILayout(u"Panel", u"SeqSave", false), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], u"UIレイアウトデータ[Panel]が見つかりません:SeqSave\n");
}

TEST_F(GxCoreLookupsTest, MusicLoopPositionMatchesTheFileNameIgnoringCase) {
    DBBGMMode& music = T().m_BGMMode;
    music.GetRecord(3)->FileName = u"Theme01.ogg";
    music.GetRecord(3)->LoopPosTime = 0xFFFFFFF0u;
    music.GetRecord(8)->FileName = u"theme01.ogg";
    music.GetRecord(8)->LoopPosTime = 5;
    // Both kinds of slash end a folder, and the lower of the two matching IDs, 3, supplies the
    // value.
    EXPECT_EQ(GxGetBGMLoopPos(u"bgms\\sub/THEME01.OGG"), 0xFFFFFFF0u);
    // The drive colon also ends the folder part, leaving "theme01.ogg".
    EXPECT_EQ(GxGetBGMLoopPos(u"c:theme01.ogg"), 0xFFFFFFF0u);
    // The extension takes part in the comparison, so "theme01" differs from "theme01.ogg".
    EXPECT_EQ(GxGetBGMLoopPos(u"bgms/theme01"), 0u);
    // The empty file name matches the unfilled record 0, whose loop position is 0.
    EXPECT_EQ(GxGetBGMLoopPos(u"bgms/"), 0u);
}

TEST_F(GxCoreLookupsTest, GalleryPictureIsFoundByFileTitle) {
    DBCGMode& gallery = T().m_CGMode;
    gallery.GetRecord(2)->FileName[0] = u"ev01a.png";  // holds the extension: never matches
    gallery.GetRecord(5)->FileName[3] = u"EV01A";
    gallery.GetRecord(6)->FileName[0] = u"ev01a";
    int32_t record = -1, slot = -1;
    // The title stops at the first dot, giving "ev01a"; it matches cell 3 of record 5 before
    // record 6 is reached.
    EXPECT_TRUE(GxDBLookupFileName(u"cg/ev/ev01a.v2.png", &record, &slot));
    EXPECT_EQ(record, 5);
    EXPECT_EQ(slot, 3);

    EXPECT_FALSE(GxDBLookupFileName(u"cg/ev/ev99.png", &record, &slot));
    EXPECT_EQ(record, 0);
    EXPECT_EQ(slot, 0);
}

TEST_F(GxCoreLookupsTest, ReplayLabelsMatchExactly) {
    T().m_RPMode.GetRecord(319)->Label = u"*scene_12";
    EXPECT_TRUE(GxIsRPModeLabel(u"*scene_12"));
    EXPECT_FALSE(GxIsRPModeLabel(u"*SCENE_12"));
    EXPECT_FALSE(GxIsRPModeLabel(u""));
}

TEST_F(GxCoreLookupsTest, GalleryCountsAreFilledOnlyWhereLeftZero) {
    DBCGMode& gallery = T().m_CGMode;
    DBCGModeRecord* counted = gallery.GetRecord(1);
    counted->FileName[0] = u"a";
    counted->FileName[2] = u"b";
    // Cell 31 is the last one, and the blank cells between the names are passed over, so the count
    // is 3.
    counted->FileName[31] = u"c";
    DBCGModeRecord* given = gallery.GetRecord(2);
    given->FileName[0] = u"a";
    given->Count = 7;
    DBCGModeRecord* firstEmpty = gallery.GetRecord(3);
    firstEmpty->FileName[1] = u"b";

    GxFillCGCounts();
    EXPECT_EQ(counted->Count, 3);
    EXPECT_EQ(given->Count, 7);
    EXPECT_EQ(firstEmpty->Count, 0);
}

TEST_F(GxCoreLookupsTest, SystemVoiceSwitchesFollowTheVoiceVolumeTable) {
    DBVoiceVolume& volumes = T().m_VoiceVolume;
    auto set = [&](int32_t id, int32_t exist, int32_t enabled) {
        // Writing through GetRecord does not raise the table's maximum ID, so even records 0 and
        // 3, with both flags non-zero, stay off.
        volumes.GetRecord(id)->SystemVoiceExist = exist;
        volumes.GetRecord(id)->SystemVoiceEnabled = enabled;
    };
    set(0, 1, 1);
    set(1, 1, 0);
    set(2, 0, 1);
    set(3, 2, 5);

    std::array<uint8_t, 32> switches;
    // Starts from a value the function does not write, so each 0 below shows that its switch was
    // set.
    switches.fill(9);
    GxInitSystemVoiceSwitches(switches);  // nothing loaded: the maximum ID is -1
    for (uint8_t s : switches) EXPECT_EQ(s, 0);
}

}  // namespace
