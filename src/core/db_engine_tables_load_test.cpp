// The nine engine tables loaded from a small game folder, and the lookups and
// set-up steps over what they loaded.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/key_bindings.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/pack_writer.h"

namespace {

// One row: the cells joined by tabs; `width` pads with empty cells.
std::string Row(std::vector<std::string> cells, size_t width = 0) {
    // Padding only ever lengthens a row. With the default width of 0, or any width below the cell
    // count, the row keeps exactly the cells given, which is how the short rows below are made.
    if (cells.size() < width) cells.resize(width);
    std::string row;
    // The tab goes before each cell but the first, so n cells give n - 1 tabs, and padded empty
    // cells end up as trailing tabs rather than disappearing.
    for (size_t i = 0; i < cells.size(); ++i) row += (i ? "\t" : "") + cells[i];
    return row + "\n";
}

// The game folder's "data/" tables, each with comments and some of the forms
// authors write: "*" IDs, other radixes, quoted cells, short and long rows.
void WriteEngineTables(const GxTestGameFolder& game, bool withKeyMap) {
    // The key map is the only table a caller can leave out, so a test can run the same set-up with
    // that one file missing.
    if (withKeyMap) {
        // Cells 7 to 12 are the six key slots and cell 13 is the help text. The "*" row follows ID
        // 0 and becomes ID 1, and 0x3f is 63, the last ID of this 64-record table. That last row
        // has 15 cells for 14 places, so "surplus" has no column to go to.
        game.WriteAnsi("data/db_keymap.txt",
                       "#ID\tName\tShowName\tEssential\tGroup\tNotChange\tAllowDevice\tKey0-5\tHelp\n" +
                           Row({"0", "DECIDE", "決定", "1", "0", "0", "7", "KC_KEYB_RETURN", "KC_KEYB_SPACE",
                                "KC_MOUSE_LEFT", "", "", "KC_PAD_BTN01", "\"  決定する \""}) +
                           Row({"*", "CANCEL", "キャンセル", "1", "0", "0", "7", "KC_KEYB_ESCAPE"}) +
                           Row({"0x3f", "LAST", "", "0", "7", "1", "1", "KC_KEYB_F12", "", "", "", "", "",
                                "help", "surplus"}));
    }
    // IDs 1 and 79 share a name on purpose, so that a lookup by name has to choose between them.
    // 79 is the last ID the 80-record table can hold. Rows 2 and 3 stop early, and their remaining
    // columns stay at their empty values.
    game.WriteAnsi("data/db_vynchar.txt",
                   "# characters\n" + Row({"0", "ナレーション", "0", "*", "*", "*", "0", "*", "narrator"}) +
                       Row({"1", "太郎", "2", "cg/stand/taro/", "cg/face/taro/", "voices/taro/", "1",
                            "gnc/taro.gnc", "'hero '"}) +
                       Row({"2", "花子", "2", "cg/stand/hanako/", "cg/face/hanako/", "voices/hanako/", "2"}) +
                       Row({"3", "次郎", "0", "", "", "*", "0"}) +
                       Row({"79", "太郎", "0", "", "", "voices/taro2/", "0"}));
    // The loop positions are written in three radixes: 0x1F400 is 128000, 48000 is decimal, and
    // the leading zero makes 010 octal, so it reads as 8. The two "*" rows become IDs 1 and 2 and
    // share a name.
    game.WriteAnsi("data/db_bgmmode.txt", "#ID\tName\tFileName\tLoopPosTime\tButtonIndex\n" +
                                              Row({"0", "タイトル", "bgm01.ogg", "0x1F400", "0"}) +
                                              Row({"*", "日常", "BGM02.ogg", "48000", "1"}) +
                                              Row({"*", "日常", "bgm03.ogg", "010", "2"}));
    // The four names cover the forms the split has to handle: no extra part, two, one, and three,
    // which is one more than it keeps.
    std::vector<std::string> gallery0 = {"0",       "0",          "thumb/ev01.png", "ev01a", "ev01b|zoom|2",
                                         "ev01c|x", "ev01d|a|b|c"};
    // Three leading columns, 32 file names and the count make 36 cells, so the count is cell 35.
    // The resize is needed before that index can be written.
    gallery0.resize(36);
    gallery0[35] = "0";
    std::vector<std::string> gallery1 = {"1", "1", "thumb/ev02.png", "ev02a"};
    std::vector<std::string> gallery2 = {"2", "1", "thumb/ev03.png", "ev03a", "ev03b"};
    gallery2.resize(36);
    // The count of 9 differs from the two names in the row, so the tests can tell a count taken
    // from the file from one worked out from the names.
    gallery2[35] = "9";
    game.WriteAnsi("data/db_cgmode.txt", "# gallery\n" + Row(gallery0) + Row(gallery1) + Row(gallery2));
    game.WriteAnsi("data/db_rpmode.txt", Row({"0", "0", "thumb/rp01.png", "*scene01", "始まり"}) +
                                             Row({"*", "0", "thumb/rp02.png", "*scene02"}));
    // ID 0 gets a name although a search by that name treats the template as not found; the lookup
    // test relies on this. The slider row ends after its height, so its client area and later
    // columns stay 0.
    game.WriteAnsi("data/db_uimodule.txt", "# templates\n" + Row({"0", "1", "none"}) +
                                               Row({"1", "2", "btn_ok", "uigis/sys", "ok", "120", "40", "0",
                                                    "0", "120", "40", "1", "2", "0"}) +
                                               Row({"2", "3", "slider", "uigis/sys", "bar", "300", "16"}));
    // The first row fills all 21 columns. The second ends at the depth column, so its group and
    // everything after it keep their defaults, and its left place is deliberately written in
    // hexadecimal.
    game.WriteAnsi(
        "data/db_uilayout.txt",
        "# layouts\n" +
            Row({"0",    "SeqTitle", "0",        "btn_ok", "start", "0", "1", "1",  "1",   "100.5",  "200",
                 "0.25", "3",        "はじめる", "lbl",    "1",     "0", "0", "10", "500", "'説明 '"}) +
            Row({"*", "SeqTitle", "0", "slider", "volume", "1", "1", "1", "0", "0x10", "-8", "1"}));
    // Row 2 has 2 and 3 in its last two columns rather than 0 or 1, to show that the table stores
    // the numbers unchanged while the switches made from them are only 0 or 1.
    game.WriteAnsi("data/db_voicevolume.txt",
                   Row({"0", "1", "0", "face0.png", "test0.ogg", "1", "1", "narrator"}) +
                       Row({"1", "1", "1", "face1.png", "test1.ogg", "1", "0"}) +
                       Row({"2", "1", "2", "face2.png", "test2.ogg", "2", "3"}));
    // The 24 voice files start at cell 3, so cell 4 is kind 1 and cell 26 is kind 23, the last.
    // Cell 3 is left empty to show that a gap does not shift the later kinds down.
    std::vector<std::string> voices1 = {"1", "太郎", "voices/sys/taro/", "", "taro_k1.ogg"};
    voices1.resize(27);
    voices1[26] = "taro_k23.ogg";
    game.WriteAnsi("data/db_systemvoice.txt",
                   "# system voices\n" + Row(voices1) + Row({"2", "花子", "voices/sys/hanako/"}));
}

// Each test gets a new folder and a new set of tables, so nothing loaded by one test is seen by
// the next. Members are destroyed in reverse order, so the tables scope ends before the folder
// does.
class GxEngineTablesLoadTest : public ::testing::Test {
protected:
    GxTestGameFolder m_Game;
    GxTestEngineTablesScope m_Scope;
    GxEngineTables& T() { return m_Scope.Tables(); }
};

// Reads back at least one value per table, chosen where the cell form matters: quoted text, other
// radixes, short rows, and the first and last elements of repeated columns. No set-up step runs
// after the load, so these are the values as the tables store them.
TEST_F(GxEngineTablesLoadTest, EachTableLoadsItsFile) {
    WriteEngineTables(m_Game, true);
    T().LoadAll();

    const DBKeyMap& keys = T().m_KeyMap;
    EXPECT_EQ(keys.GetMaxID(), 63);
    EXPECT_EQ(keys.GetRecord(0)->KeyCodeStr[2], u"KC_MOUSE_LEFT");
    EXPECT_EQ(keys.GetRecord(0)->KeyCodeStr[3], u"");
    EXPECT_EQ(keys.GetRecord(0)->KeyCodeStr[5], u"KC_PAD_BTN01");
    // The quotes are removed but the blanks inside them stay. They are the way to keep leading or
    // trailing spaces in a cell.
    EXPECT_EQ(keys.GetRecord(0)->Help, u"  決定する ");
    EXPECT_EQ(keys.GetRecord(1)->Name, u"CANCEL");
    EXPECT_EQ(keys.GetRecord(1)->AllowDevice, 7);
    EXPECT_EQ(keys.GetRecord(63)->Group, 7);
    EXPECT_EQ(keys.GetRecord(63)->Help, u"help");
    EXPECT_EQ(keys.FindIDByName(u"LAST", -1), 63);

    const DBVynChar& characters = T().m_VynChar;
    EXPECT_EQ(characters.GetRecord(1)->VoiceVolumeID, 1);
    EXPECT_EQ(characters.GetRecord(1)->Comment, u"hero ");
    EXPECT_EQ(characters.GetRecord(2)->NCProjPath, u"");
    EXPECT_EQ(characters.GetMaxID(), 79);

    const DBBGMMode& music = T().m_BGMMode;
    EXPECT_EQ(music.GetRecord(0)->LoopPosTime, 128000u);
    EXPECT_EQ(music.GetRecord(2)->LoopPosTime, 8u);
    // Both "*" rows carry this name. The map keeps the first, ID 1, and the table records the
    // clash, while row 2 itself still loads and can be read by its ID.
    EXPECT_EQ(music.FindIDByName(u"日常", -1), 1);
    EXPECT_TRUE(music.HasNameError());

    // Both gallery objects load the same file, and until GxSplitCGFileNames runs they hold the
    // same whole cells, bars included. Row 1 has no count cell and reads as 0.
    for (const DBCGMode* gallery : {&T().m_CGMode, &T().m_CGModeViewer}) {
        EXPECT_EQ(gallery->GetRecord(0)->FileName[1], u"ev01b|zoom|2");
        EXPECT_EQ(gallery->GetRecord(2)->Count, 9);
        EXPECT_EQ(gallery->GetRecord(1)->Count, 0);
    }

    EXPECT_EQ(T().m_RPMode.GetRecord(1)->Label, u"*scene02");
    EXPECT_EQ(T().m_UIModule.GetRecord(1)->FontIndex, 2);
    EXPECT_EQ(T().m_UIModule.FindIDByName(u"slider", -1), 2);
    const DBUILayout& layout = T().m_UILayout;
    EXPECT_FLOAT_EQ(layout.GetRecord(0)->Left, 100.5f);
    EXPECT_FLOAT_EQ(layout.GetRecord(0)->OrderZ, 0.25f);
    EXPECT_EQ(layout.GetRecord(0)->Descript, u"説明 ");
    EXPECT_FLOAT_EQ(layout.GetRecord(1)->Left, 0.0f);  // "0x10" is no decimal number
    EXPECT_FLOAT_EQ(layout.GetRecord(1)->Top, -8.0f);
    // The row ended before this column, so the default stands.
    EXPECT_EQ(layout.GetRecord(1)->GroupID, 0);
    EXPECT_EQ(T().m_VoiceVolume.GetRecord(2)->SystemVoiceEnabled, 3);

    const DBSystemVoice& systemVoices = T().m_SystemVoice;
    EXPECT_EQ(systemVoices.GetRecord(1)->VoiceFileName[0], u"");
    EXPECT_EQ(systemVoices.GetRecord(1)->VoiceFileName[1], u"taro_k1.ogg");
    EXPECT_EQ(systemVoices.GetRecord(1)->VoiceFileName[23], u"taro_k23.ogg");
    EXPECT_EQ(systemVoices.GetRecord(2)->VoicePath, u"voices/sys/hanako/");
}

// Follows the key names from the file through to the numeric codes in the bindings. The first
// index of m_KeyCode is the key map ID and the second is the slot, so ID 63 shows that the last
// row is carried over too.
TEST_F(GxEngineTablesLoadTest, TheLoadedKeyMapGivesTheDefaultBindings) {
    WriteEngineTables(m_Game, true);
    T().LoadAll();
    GxKeyBindings bindings;
    bindings.ResetToDefaults(T().m_KeyMap);
    // Slots 3 and 4 are empty cells and become code 0, while the pad button keeps slot 5: empty
    // slots are not closed up. The array needs one entry for each of the kGxKeyMapKeySlots slots
    // the loop reads.
    const int32_t expected[] = {KC_KEYB_RETURN, KC_KEYB_SPACE, KC_MOUSE_LEFT, 0, 0, KC_PAD_BTN01};
    for (int32_t k = 0; k < kGxKeyMapKeySlots; ++k) EXPECT_EQ(bindings.m_KeyCode[0][k], expected[k]);
    EXPECT_EQ(bindings.m_KeyCode[1][0], KC_KEYB_ESCAPE);
    EXPECT_EQ(bindings.m_KeyCode[63][0], KC_KEYB_F12);
}

// A missing file must look just like a table that was never loaded, with a highest ID of -1 and no
// file name. It must neither log an error about that file nor stop the tables after it from
// loading.
TEST_F(GxEngineTablesLoadTest, TheKeyMapIsOptional) {
    WriteEngineTables(m_Game, false);
    GxTestLogCapture log;
    T().LoadAll();
    EXPECT_EQ(T().m_KeyMap.GetMaxID(), -1);
    EXPECT_EQ(T().m_KeyMap.GetFileName(), u"");
    EXPECT_FALSE(log.HasError(u"db_keymap"));
    EXPECT_EQ(T().m_VynChar.GetRecord(2)->CharName, u"花子");
}

// A second Load on the same table adds to it instead of clearing it. The extra files must
// therefore come after LoadAll, because their "*" rows take the next ID after the rows already
// there.
TEST_F(GxEngineTablesLoadTest, GameModuleFilesMergeIntoTheUITables) {
    WriteEngineTables(m_Game, false);
    m_Game.WriteAnsi("datavos/db_uimodule_vos_common.txt",
                     Row({"*", "4", "vos_card"}) + Row({"2", "3", "slider2"}));
    m_Game.WriteAnsi("datavos/db_uilayout_vos_battle.txt", Row({"*", "SeqBattle", "0", "vos_card", "card"}));
    T().LoadAll();
    DBUIModule& modules = T().m_UIModule;
    EXPECT_TRUE(modules.Load(u"datavos/db_uimodule_vos_common.txt"));
    EXPECT_TRUE(T().m_UILayout.Load(u"datavos/db_uilayout_vos_battle.txt"));
    // The base file ended at ID 2, so the "*" row of the extra file became ID 3.
    EXPECT_EQ(modules.GetRecord(3)->Name, u"vos_card");
    EXPECT_EQ(modules.GetRecord(2)->Name, u"slider2");
    // The row for ID 2 replaces the whole record. Its missing width cell sets the width back to 0
    // and does not keep the 300 of the base file.
    EXPECT_EQ(modules.GetRecord(2)->Width, 0);
    // The replaced record keeps its first registration in the name map.
    EXPECT_EQ(modules.FindIDByName(u"slider", 0), 2);
    EXPECT_EQ(modules.FindIDByName(u"slider2", 0), 2);
    EXPECT_EQ(T().m_UILayout.GetRecord(2)->TaskName, u"card");
}

// Widgets add these up; a place near the 32-bit limit overflowed those sums.
TEST_F(GxEngineTablesLoadTest, UIPlacesAndSizesAreClampedAtLoad) {
    // The numbers lie at and beyond both ends of the 32-bit range. The client width, 99999999999,
    // does not fit in 32 bits at all, and the column after it must still read its own 640.
    m_Game.WriteAnsi("data/m.txt", Row({"1", "21", "far", "", "", "2147483647", "-2147483648", "2000000000",
                                        "-5", "99999999999", "640"}));
    // Row 1 gives the same large number as left place and as depth, so the test can tell which
    // columns are clamped. Row 2 has a left place that is not a number beside an ordinary negative
    // top.
    m_Game.WriteAnsi("data/l.txt", Row({"1", "$", "0", "far", "", "0", "1", "1", "1", "2888888888", "-1e30",
                                        "2888888888"}) +
                                       Row({"2", "$", "0", "far", "", "0", "1", "1", "1", "nan", "-12.5"}));
    ASSERT_TRUE(T().m_UIModule.Load(u"data/m.txt"));
    ASSERT_TRUE(T().m_UILayout.Load(u"data/l.txt"));
    const DBUIModuleRecord& m = *T().m_UIModule.GetRecord(1);
    constexpr int32_t kLimit = kGxUITableCoordinateLimit;
    EXPECT_EQ(m.Width, kLimit);
    EXPECT_EQ(m.Height, -kLimit);
    EXPECT_EQ(m.ClientLeft, kLimit);
    EXPECT_EQ(m.ClientTop, -5) << "values in range stay";
    EXPECT_EQ(m.ClientHeight, 640);
    const DBUILayoutRecord& far = *T().m_UILayout.GetRecord(1);
    // The limit is 2 to the power of 20, 1048576, which a float holds exactly, so these can be
    // compared for equality without a tolerance.
    EXPECT_EQ(far.Left, static_cast<float>(kLimit));
    EXPECT_EQ(far.Top, -static_cast<float>(kLimit));
    EXPECT_EQ(far.OrderZ, 2888888888.0f) << "depth is not a place";
    const DBUILayoutRecord& odd = *T().m_UILayout.GetRecord(2);
    EXPECT_EQ(odd.Left, 0.0f);
    EXPECT_EQ(odd.Top, -12.5f);
}

// Runs the set-up steps in the order the game needs: load, split the gallery cells, then look up.
// The lookups take no table argument and work on the current tables, which are the ones the
// fixture has put in place.
TEST_F(GxEngineTablesLoadTest, LookupsOverTheLoadedTables) {
    WriteEngineTables(m_Game, true);
    T().LoadAll();
    GxSplitCGFileNames();

    // Two characters have this name, IDs 1 and 79, and the lower one is returned.
    EXPECT_EQ(GxFindVynCharIndex(u"太郎"), 1);
    EXPECT_EQ(GxFindVynCharIndex(u"花子"), 2);
    EXPECT_EQ(GxFindVynCharIndex(u"三郎"), -1);
    EXPECT_EQ(GxFindUIModule(u"btn_ok", u"SeqTitle", true), T().m_UIModule.GetRecord(1));
    EXPECT_EQ(GxFindUIModule(u"none", u"SeqTitle", true), nullptr);  // registered with ID 0
    EXPECT_EQ(GxFindUILayout(u"volume", u"SeqTitle", true), T().m_UILayout.GetRecord(1));
    // The match ignores the folder and the letter case: the table has "BGM02.ogg" and no path.
    EXPECT_EQ(GxGetBGMLoopPos(u"bgms/bgm02.OGG"), 48000u);
    EXPECT_TRUE(GxIsRPModeLabel(u"*scene02"));

    // Gallery cells split: the list keeps the first part, the viewer the rest.
    const DBCGModeRecord* listed = T().m_CGMode.GetRecord(0);
    const DBCGModeRecord* viewed = T().m_CGModeViewer.GetRecord(0);
    EXPECT_EQ(listed->FileName[0], u"ev01a");
    // The viewer's cell is the second and third parts joined by a bar. A name with no extra parts
    // therefore becomes a lone bar, while a slot that held no name stays empty, as slot 4 shows
    // below.
    EXPECT_EQ(viewed->FileName[0], u"|");
    EXPECT_EQ(listed->FileName[1], u"ev01b");
    EXPECT_EQ(viewed->FileName[1], u"zoom|2");
    EXPECT_EQ(viewed->FileName[2], u"x|");
    EXPECT_EQ(listed->FileName[3], u"ev01d");
    // The fourth part, "c", is dropped: only the first three parts of a cell survive the split.
    EXPECT_EQ(viewed->FileName[3], u"a|b");
    EXPECT_EQ(viewed->FileName[4], u"");

    int32_t record = -1, slot = -1;
    // Folder, extension and letter case are all ignored. This relies on the split having run,
    // since the file's own cell was "ev01b|zoom|2" and only its first part matches.
    EXPECT_TRUE(GxDBLookupFileName(u"cg/ev/EV01B.png", &record, &slot));
    EXPECT_EQ(record, 0);
    EXPECT_EQ(slot, 1);

    // Fills in a count only where the file gave 0, by counting the names: four in row 0 and one in
    // row 1. Row 2 keeps its 9 although it has two names.
    GxFillCGCounts();
    EXPECT_EQ(T().m_CGMode.GetRecord(0)->Count, 4);
    EXPECT_EQ(T().m_CGMode.GetRecord(1)->Count, 1);
    EXPECT_EQ(T().m_CGMode.GetRecord(2)->Count, 9);

    std::array<uint8_t, 32> switches;
    // Starting from 7 shows that every element is written, including those for IDs that have no
    // row.
    switches.fill(7);
    GxInitSystemVoiceSwitches(switches);
    EXPECT_EQ(switches[0], 1);
    EXPECT_EQ(switches[1], 0);  // not enabled
    // Row 2 holds 2 and 3, so any nonzero value counts as set and the switch is still stored as 1.
    EXPECT_EQ(switches[2], 1);
    for (size_t i = 3; i < switches.size(); ++i) EXPECT_EQ(switches[i], 0);
}

// Tables hold memory only for the chunks of the rows they loaded: neither
// the loads (with their clamps) nor the lookups over whole tables make more.
TEST_F(GxEngineTablesLoadTest, LoadedTablesHoldOnlyTheChunksOfTheirRows) {
    WriteEngineTables(m_Game, true);
    T().LoadAll();
    GxSplitCGFileNames();
    GxFillCGCounts();
    // These searches all fail on purpose: a miss has to go through the whole table, which is where
    // a lookup using GetRecord instead of PeekRecord would make chunks for empty IDs.
    EXPECT_EQ(GxFindVynCharIndex(u"三郎"), -1);
    EXPECT_EQ(GxFindUILayout(u"missing", u"SeqTitle", true), nullptr);
    EXPECT_EQ(GxGetBGMLoopPos(u"missing.ogg"), 0u);
    EXPECT_FALSE(GxDBLookupFileName(u"missing.png", nullptr, nullptr));
    EXPECT_FALSE(GxIsRPModeLabel(u"*missing"));
    GxWString voice = u"missing";
    EXPECT_EQ(GxFindVoiceCharacter(voice), 0);

    // A chunk is 16 records. Key IDs 0 and 1 share chunk 0 and 63 is in chunk 3, which makes two;
    // character 79 is in chunk 4. The counts are copied here, before the read of ID 1000 below
    // makes another layout chunk.
    const struct {
        const char* name;
        int32_t made;
        int32_t chunks;
    } tables[] = {
        {"keys (IDs 0, 1, 63)", T().m_KeyMap.GetMadeChunkCount(), 2},
        {"characters (0-3, 79)", T().m_VynChar.GetMadeChunkCount(), 2},
        {"music", T().m_BGMMode.GetMadeChunkCount(), 1},
        {"gallery", T().m_CGMode.GetMadeChunkCount(), 1},
        {"gallery viewer", T().m_CGModeViewer.GetMadeChunkCount(), 1},
        {"replay", T().m_RPMode.GetMadeChunkCount(), 1},
        {"templates", T().m_UIModule.GetMadeChunkCount(), 1},
        {"layouts", T().m_UILayout.GetMadeChunkCount(), 1},
        {"voice volumes", T().m_VoiceVolume.GetMadeChunkCount(), 1},
        {"system voices", T().m_SystemVoice.GetMadeChunkCount(), 1},
    };
    for (const auto& t : tables) EXPECT_EQ(t.made, t.chunks) << t.name;

    // An ID past the last row still reads as an empty record.
    const DBUILayout& layouts = T().m_UILayout;
    EXPECT_EQ(layouts.GetMaxID(), 1);
    // GetRecord makes the chunk it needs even through a const table, so the result is a real,
    // empty record and not null. Null is kept for IDs outside the capacity.
    const DBUILayoutRecord* past = layouts.GetRecord(1000);
    ASSERT_NE(past, nullptr);
    EXPECT_EQ(past->ID, 0);
    EXPECT_EQ(past->TaskName, u"");
    EXPECT_EQ(past->Left, 0.0f);
}

// Code keeps pointers to records for the whole run: a reload writes the new
// rows into the same records.
TEST_F(GxEngineTablesLoadTest, RecordsStayInPlaceAcrossAReload) {
    m_Game.WriteAnsi("data/l.txt", Row({"1", "SeqTitle", "0", "btn_ok", "start"}));
    DBUILayout& layouts = T().m_UILayout;
    ASSERT_TRUE(layouts.Load(u"data/l.txt"));
    const DBUILayoutRecord* start = layouts.GetRecord(1);
    EXPECT_EQ(start->TaskName, u"start");

    // The second version changes row 1 and adds a row far away, in chunk 43, so the table has to
    // grow during the reload that must leave row 1 where it is.
    m_Game.WriteAnsi("data/l.txt", Row({"1", "SeqTitle", "0", "btn_ok", "again"}) +
                                       Row({"700", "SeqTitle", "0", "btn_ok", "far"}));
    ASSERT_TRUE(layouts.Load(u"data/l.txt"));
    EXPECT_EQ(layouts.GetRecord(1), start);
    // Read through the pointer taken before the reload, which is how long-lived code would see the
    // new text.
    EXPECT_EQ(start->TaskName, u"again");
    EXPECT_EQ(layouts.GetRecord(700)->TaskName, u"far");
    EXPECT_EQ(layouts.GetMadeChunkCount(), 2);
}

// The search goes through the folders of the loaded characters and gives back both the character's
// ID and the completed file name. The files are written after LoadAll, which shows that they are
// looked for at the time of the call.
TEST_F(GxEngineTablesLoadTest, VoiceFilesAreFoundInTheCharactersFolders) {
    WriteEngineTables(m_Game, false);
    T().LoadAll();
    m_Game.Write("voices/hanako/h001.ogg", "x");
    m_Game.Write("voices/taro2/t001.wav", "x");
    m_Game.Write("voices/taro/t002.ogg.wav", "x");
    m_Game.Write("*h001.ogg", "x");  // record 0's folder "*" is never searched
    m_Game.Write("voices.gxp", GxTestPackWriter().Add(u"voices/taro/t003.ogg", "x").Build());
    ASSERT_TRUE(GxMountPackFile(u"voices.gxp"));

    struct Case {
        const GxWChar* name;
        int32_t character;
        const GxWChar* resolved;
    } const cases[] = {
        {u"h001", 2, u"voices/hanako/h001.ogg"},
        {u"h001.ogg", 2, u"voices/hanako/h001.ogg"},
        {u"t001", 79, u"voices/taro2/t001.wav"},
        {u"t002.ogg", 1, u"voices/taro/t002.ogg.wav"},
        {u"t003", 1, u"voices/taro/t003.ogg"},  // in a pack
        {u"missing", 0, u"missing"},
    };
    // The name is changed in place when a file is found, so each case works on its own copy. A
    // miss returns 0 and leaves the name as it was. "t002.ogg" shows that a name with a dot can
    // still have an extension added.
    for (const Case& c : cases) {
        GxWString name = c.name;
        EXPECT_EQ(GxFindVoiceCharacter(name), c.character);
        EXPECT_EQ(name, c.resolved);
    }
}

TEST_F(GxEngineTablesLoadTest, FileNamesAreCompletedByExtension) {
    // The same base name exists with two image extensions, to fix the order in which they are
    // tried: jpg wins over bmp.
    m_Game.Write("cg/bg/room.jpg", "x");
    m_Game.Write("cg/bg/room.bmp", "x");
    m_Game.Write("cg/bg/plain", "x");
    m_Game.Write("sounds/se/click.wav", "x");
    m_Game.Write("movies/op.avi", "x");
    // Pack entries have to resolve like loose files, so one image and one script exist only in
    // here.
    m_Game.Write("data.gxp",
                 GxTestPackWriter().Add(u"gnc/title.gnc", "x").Add(u"cg/bg/sky.tga", "x").Build());
    ASSERT_TRUE(GxMountPackFile(u"data.gxp"));

    // The resolvers share one signature, so a single table drives them all. The cases include an
    // exact name without extension, a name already complete, and a pack entry asked for in other
    // letter case, where the caller's spelling is kept. "sounds/se/room" fails because that base
    // name exists only among the images.
    struct Case {
        bool (*resolve)(GxWString&);
        const GxWChar* name;
        bool found;
        const GxWChar* result;
    } const cases[] = {
        {GxResolveImageFileName, u"cg/bg/room", true, u"cg/bg/room.jpg"},
        {GxResolveImageFileName, u"cg/bg/plain", true, u"cg/bg/plain"},
        {GxResolveImageFileName, u"CG/BG/Sky", true, u"CG/BG/Sky.tga"},
        {GxResolveImageFileName, u"cg/bg/none", false, u"cg/bg/none"},
        {GxResolveSoundFileName, u"sounds/se/click", true, u"sounds/se/click.wav"},
        {GxResolveSoundFileName, u"sounds/se/room", false, u"sounds/se/room"},
        {GxResolveMovieFileName, u"movies/op", true, u"movies/op.avi"},
        {GxResolveNcFileName, u"gnc/title", true, u"gnc/title.gnc"},
        {GxResolveNcFileName, u"gnc/title.gnc", true, u"gnc/title.gnc"},
    };
    for (const Case& c : cases) {
        GxWString name = c.name;
        EXPECT_EQ(c.resolve(name), c.found);
        EXPECT_EQ(name, c.result);
    }
}

}  // namespace
