// GxSystemConfig read from "system/sysconf.ini" and "setting.ini" in a small
// game folder.
#include <gtest/gtest.h>

#include <vector>

#include "core/system_config.h"
#include "foundation/format.h"
#include "foundation/text_convert.h"
#include "foundation/text_lines.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/pack_writer.h"

namespace {

// GoogleTest builds a new fixture for each test, so m_Config starts from the built-in values and
// nothing loaded in one test reaches the next. Files are written through m_Game under the same
// relative names that the loaders open.
class GxSystemConfigLoadTest : public ::testing::Test {
protected:
    GxTestGameFolder m_Game;
    GxSystemConfig m_Config;
};

// LoadSystemFile returns before it assigns any setting here and logs nothing itself on this path,
// so the expected error has to come from the INI reader's Load.
TEST_F(GxSystemConfigLoadTest, AMissingSystemFileFailsAndChangesNothing) {
    GxTestLogCapture log;
    EXPECT_FALSE(m_Config.LoadSystemFile());
    EXPECT_TRUE(log.HasError(u"system/sysconf.ini"));
    EXPECT_EQ(m_Config.m_AppTitle, u"Tessaly");
    EXPECT_EQ(m_Config.m_SystemTextColor0, 0xFFFFFFFFu);
}

// A damaged file (no key of the configuration in it) fails as a missing one
// does, named in the error log, instead of silently taking the defaults and
// with them another save folder.
TEST_F(GxSystemConfigLoadTest, AFileWithoutAnyKnownKeyFailsAndChangesNothing) {
    // The bytes hold NULs, so the length is passed explicitly; a string built from the pointer
    // alone would end at the first one. Subtracting 1 drops the terminator that sizeof counts.
    static const char kGarbage[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR=\xFF\xFE garbage";
    m_Game.Write("system/sysconf.ini", std::string(kGarbage, sizeof kGarbage - 1));
    GxTestLogCapture log;
    EXPECT_FALSE(m_Config.LoadSystemFile());
    EXPECT_TRUE(log.HasError(u"system/sysconf.ini"));
    // The loader assigns its members first and counts the keys it found afterwards. With a count
    // of 0 it copies the earlier state back, which is what these two checks rely on.
    EXPECT_EQ(m_Config.m_AppTitle, u"Tessaly");
    EXPECT_EQ(m_Config.m_AppSaveDir, u"Tessaly_SAVE");
}

// The player's message names the file and the first line that does not read
// (noise from the first line, or only further down), or that no setting was
// found where no line is damaged.
TEST_F(GxSystemConfigLoadTest, AFileWithoutAnyKnownKeyNamesItselfAndItsFirstDamagedLine) {
    // NOT_A_KEY reads well but is never asked for, so it does not raise the count of found keys.
    // The last file has no damaged line and therefore gets the message without a line number.
    const struct {
        std::string file;
        const char16_t* named;
    } cases[] = {
        {"\x01\x9C\x13noise\nmore noise\n", u"system/sysconf.ini の 1 行目"},
        {"[section]\nNOT_A_KEY=1\nab\x1B\x02cd\n", u"system/sysconf.ini の 3 行目"},
        {"[section]\nNOT_A_KEY=1\n", u"system/sysconf.ini: 設定が一つも読み取れません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.named));
        m_Game.Write("system/sysconf.ini", c.file);
        // A new log and a new configuration for each case, so that a message left by one file
        // cannot satisfy the check for the next.
        GxTestLogCapture log;
        GxSystemConfig config;
        EXPECT_FALSE(config.LoadSystemFile());
        EXPECT_NE(config.m_LoadProblem.find(c.named), GxWString::npos) << GxWideToUtf8(config.m_LoadProblem);
        EXPECT_TRUE(log.HasError(c.named));
    }
}

// The save folder's line decides where the player's saves are: a damaged one
// fails the load with the line named, instead of taking the default folder,
// and nothing else is changed. A NUL elsewhere hides no later key.
TEST_F(GxSystemConfigLoadTest, ADamagedSaveFolderLineFailsNamingTheLine) {
    // The loader can reach the line in two ways. If APP_SAVEDIR is found, its own line is named
    // when that line is damaged or its value does not read, as with a quote that never closes or
    // nothing after the equals sign. If the key is not found, the first damaged line is named,
    // since the key may have stood there. The explicit length 39 keeps the text after the NUL.
    const struct {
        const char* name;
        std::string file;
        int32_t line;
    } cases[] = {
        {"an unclosed quote", "APP_TITLE=\"T\"\nAPP_SAVEDIR='Test_SAVE\n", 2},
        {"an empty value", "APP_TITLE=\"T\"\nFONT_SIZE_0=3\nAPP_SAVEDIR=\n", 3},
        {"a NUL in the line", std::string("APP_TITLE=\"T\"\nAPP_SAVE\0DIR='Test_SAVE'\n", 39), 2},
        {"a control byte in the value", "APP_TITLE=\"T\"\nAPP_SAVEDIR='Te\x1Bst'\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Game.Write("system/sysconf.ini", c.file);
        GxTestLogCapture log;
        GxSystemConfig config;
        EXPECT_FALSE(config.LoadSystemFile());
        // The file's APP_TITLE reads well as T, yet the old title is expected: a bad save folder
        // undoes the whole load, not just its own setting.
        EXPECT_EQ(config.m_AppTitle, u"Tessaly");
        EXPECT_EQ(config.m_AppSaveDir, u"Tessaly_SAVE");
        const GxWString line = GxFormatString(u"system/sysconf.ini の %d 行目", c.line);
        EXPECT_NE(config.m_LoadProblem.find(line), GxWString::npos) << GxWideToUtf8(config.m_LoadProblem);
        EXPECT_TRUE(log.HasError(line));
    }

    // A NUL on another line: the lines after it are still read, and the
    // damaged line is named.
    m_Game.Write("system/sysconf.ini", std::string("APP_TITLE=\"T\0\"\nAPP_SAVEDIR='Test_SAVE'\n", 39));
    GxTestLogCapture log;
    GxSystemConfig config;
    EXPECT_TRUE(config.LoadSystemFile());
    EXPECT_EQ(config.m_AppSaveDir, u"Test_SAVE");
    EXPECT_TRUE(log.HasError(u"system/sysconf.ini の 1 行目"));
}

// The file mixes the forms a value may take: quoted, hexadecimal, binary, negative, and wider than
// a signed 32-bit number. Keys left out on purpose show that the defaults survive next to values
// that were read.
TEST_F(GxSystemConfigLoadTest, SystemValuesAreRead) {
    m_Game.WriteAnsi(
        "system/sysconf.ini",
        "; system settings\r\n"
        "APP_TITLE = \"テスト ゲーム\" trailing\r\n"
        "APP_SAVEDIR='Test_SAVE'\r\n"
        "WEBSITE_URL=\"https://example.org/a=b\"\r\n"
        "FONT_SIZE_0=12\r\nFONT_SIZE_5=0x20\r\nFONT_FILENAME_2=fonts/明朝.ttf\r\n"
        "SYSTEM_TEXT_COLOR0=0xFFFF0000\r\nSYSTEM_EDGE_COLOR=-1\r\nMESWIN_TEXT_COLOR1=4294967295\r\n"
        "VYNLOG_TEXT_COLOR1=0x11223344\r\nSELECT_EDGE_COLORNA=0x55667788\r\n"
        "MESWIN_LETTER_MARGINWIDTH=-2\r\nNAMEWIN_POS_NOFACE_X=010\r\nSELMENU_ITEM_MARGINHEIGHT=0b100\r\n"
        "BGM_NAME_TITLE=bgm01\r\nBGM_LOOP_TITLE=0xFFFFFFFF\r\nGNC_LOOP_TITLE=-1\r\n"
        "MOV_NAME_OPENING=op\r\nLABEL_NAME_EXTRA=*extra\r\nREQUIRE_VRAM_SIZE=256\r\n"
        "FILE_CG_ERROR=cg/err.png\r\nSAVE_TO_MYDOCUMENTS=0\r\n"
        "app_title=lower case keys are other keys\r\n");
    ASSERT_TRUE(m_Config.LoadSystemFile());
    // The text after the closing quote is dropped along with the quotes, and the lower-case
    // app_title on the last line does not replace the value.
    EXPECT_EQ(m_Config.m_AppTitle, u"テスト ゲーム");
    EXPECT_EQ(m_Config.m_AppSaveDir, u"Test_SAVE");
    // Only the first equals sign separates key from value; the one inside the address stays.
    EXPECT_EQ(m_Config.m_WebsiteUrl, u"https://example.org/a=b");
    EXPECT_EQ(m_Config.m_FontSize[0], 12);
    // FONT_SIZE_1 is not in the file, so this is the built-in size.
    EXPECT_EQ(m_Config.m_FontSize[1], 15);
    EXPECT_EQ(m_Config.m_FontSize[5], 32);
    EXPECT_EQ(m_Config.m_FontFileName[2], u"fonts/明朝.ttf");
    EXPECT_EQ(m_Config.m_SystemTextColor0, 0xFFFF0000u);
    EXPECT_EQ(m_Config.m_SystemTextColor1, 0xFFAAEEFFu);
    // Colours are read as 64-bit numbers and cut to 32 bits, so -1 here and 4294967295 in the next
    // check both give 0xFFFFFFFF.
    EXPECT_EQ(m_Config.m_SystemEdgeColor, 0xFFFFFFFFu);
    EXPECT_EQ(m_Config.m_MeswinTextColor1, 0xFFFFFFFFu);
    EXPECT_EQ(m_Config.m_MeswinLetterMarginWidth, -2);
    EXPECT_EQ(m_Config.m_NamewinPosNofaceX, 10);  // a leading 0 is not octal here
    EXPECT_EQ(m_Config.m_SelmenuItemMarginHeight, 4);
    EXPECT_EQ(m_Config.m_BgmNameTitle, u"bgm01");
    EXPECT_EQ(m_Config.m_LabelNameExtra, u"*extra");
    EXPECT_EQ(m_Config.m_RequireVramSize, 256);
    EXPECT_EQ(m_Config.m_FileCgError, u"cg/err.png");
    EXPECT_EQ(m_Config.m_FileCgBgDefault, u"cg/bg/黒.png");
    EXPECT_FALSE(m_Config.m_SaveToMyDocuments);

    // The receiver for GetValueByKey, which hands over numbers through SetInt and texts through
    // SetStr. SetStr copies the view into its own string.
    struct Read {
        int64_t number = -1;
        GxWString text;
        void SetInt(int64_t v) { number = v; }
        void SetStr(GxWStringView v) { text = GxWString(v); }
    } read;
    ASSERT_TRUE(m_Config.GetValueByKey(u"System_TextColor0", read));
    // 0xFFFF0000 as an unsigned number; a signed 32-bit reading would be negative.
    EXPECT_EQ(read.number, 4294901760);
    ASSERT_TRUE(m_Config.GetValueByKey(u"VynLog_ShadowColor", read));
    // The INI key behind this value is VYNLOG_TEXT_COLOR1, and the one behind Select_TextColorNA
    // is SELECT_EDGE_COLORNA. The names do not match the members, so changing either in the loader
    // would lose the value from existing files.
    EXPECT_EQ(read.number, 0x11223344);
    ASSERT_TRUE(m_Config.GetValueByKey(u"Select_TextColorNA", read));
    EXPECT_EQ(read.number, 0x55667788);
    ASSERT_TRUE(m_Config.GetValueByKey(u"BGM_LOOP_TITLE", read));
    // The file's 0xFFFFFFFF is held as -1 in the signed member and shown to scripts as unsigned.
    // GNC_LOOP_TITLE below holds the same -1 and reads as -1. As number still holds 4294967295
    // before that read, a read that set nothing would fail the check.
    EXPECT_EQ(read.number, 4294967295);
    ASSERT_TRUE(m_Config.GetValueByKey(u"GNC_LOOP_TITLE", read));
    EXPECT_EQ(read.number, -1);
}

TEST_F(GxSystemConfigLoadTest, MissingKeysKeepTheirDefaultsAndScreenMusicStartsEmpty) {
    // One known key is enough for the file to count as readable, even with an empty value.
    // APP_SAVEDIR may be missing because no line is damaged.
    m_Game.WriteAnsi("system/sysconf.ini", "APP_TITLE=\n");
    // These values are set before the load to tell two kinds of default apart: the font size falls
    // back to what the object already holds, while the music name and loop fall back to a fixed
    // empty text and 0.
    m_Config.m_BgmNameTitle = u"left over";
    m_Config.m_BgmLoopExtra = 5;
    m_Config.m_FontSize[3] = 99;
    ASSERT_TRUE(m_Config.LoadSystemFile());
    EXPECT_EQ(m_Config.m_AppTitle, u"");  // present but empty is not missing
    EXPECT_EQ(m_Config.m_AppSaveDir, u"Tessaly_SAVE");
    EXPECT_EQ(m_Config.m_FontSize[3], 99);  // the value already held
    EXPECT_EQ(m_Config.m_BgmNameTitle, u"");
    EXPECT_EQ(m_Config.m_BgmLoopExtra, 0);
    EXPECT_EQ(m_Config.m_MeswinShadowColor, 0x80000000u);
    EXPECT_TRUE(m_Config.m_SaveToMyDocuments);
}

TEST_F(GxSystemConfigLoadTest, MalformedValuesConvertAsTheIniReaderDoesWithoutAReport) {
    m_Game.WriteAnsi("system/sysconf.ini",
                     "SYSTEM_TEXT_COLOR1=red\nSYSTEM_EDGE_COLOR=0x12zz\nFONT_SIZE_2=12px\n"
                     "NAMEWIN_POS_NOFACE_Y=4294967297\nFONT_SIZE_4=\nSAVE_TO_MYDOCUMENTS=true\n"
                     "SELMENU_ITEM_MARGINHEIGHT=0x\nFONT_SIZE_0= 7 \nFONT_SIZE_1=010\n");
    m_Game.WriteAnsi("setting.ini",
                     "KeepFrameRate=yes\nDebugModeFlag=2nd\nErrorStopNotFound_FACE=0 please\n");
    GxTestLogCapture log;
    ASSERT_TRUE(m_Config.LoadSystemFile());
    ASSERT_TRUE(m_Config.LoadSettingFile());
    // Colours, sizes and switches are all widened to int64_t so that one table can compare them; a
    // switch becomes 0 or 1. Digits are taken up to the first character that does not fit, so
    // 0x12zz gives 0x12. 4294967297 is 2^32 + 1 and keeps only the 1.
    const struct {
        const char* what;
        int64_t got;
        int64_t expected;
    } cases[] = {
        {"colour without digits", m_Config.m_SystemTextColor1, 0},
        {"colour with a tail", m_Config.m_SystemEdgeColor, 0x12},
        {"number with a unit", m_Config.m_FontSize[2], 12},
        {"number wider than 32 bits wraps", m_Config.m_NamewinPosNofaceY, 1},
        {"empty number", m_Config.m_FontSize[4], 0},
        {"only a prefix", m_Config.m_SelmenuItemMarginHeight, 0},
        {"blanks around", m_Config.m_FontSize[0], 7},
        {"a leading zero is not octal", m_Config.m_FontSize[1], 10},
        {"switch written as a word", m_Config.m_SaveToMyDocuments, 0},
        {"developer switch as a word", m_Config.m_KeepFrameRate, 0},
        {"developer switch with a tail", m_Config.m_DebugModeFlag, 1},
        {"developer switch 0 with a tail", m_Config.m_ErrorStopNotFound_FACE, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Odd values are not damaged lines, so neither load may log an error for them.
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GxSystemConfigLoadTest, PackKeysMountInNumberOrder) {
    // a.gxp and b.gxp both hold data/which.txt with different contents, so reading that file shows
    // which pack is searched first. The only_ files show whether a pack was mounted at all.
    m_Game.Write("a.gxp",
                 GxTestPackWriter().Add(u"data/which.txt", "a\n").Add(u"data/only_a.txt", "a\n").Build());
    m_Game.Write("b.gxp",
                 GxTestPackWriter().Add(u"data/which.txt", "b\n").Add(u"data/only_b.txt", "b\n").Build());
    m_Game.Write("c.gxp", GxTestPackWriter().Add(u"data/only_c.txt", "c\n").Build());
    // Only PACK_FILE_32 and PACK_FILE_5 name this pack. The loader formats its numbers with two
    // digits, so it asks for PACK_FILE_05 and never for PACK_FILE_5.
    m_Game.Write("d.gxp", GxTestPackWriter().Add(u"data/only_d.txt", "d\n").Build());
    m_Game.WriteAnsi("system/sysconf.ini",
                     "PACK_FILE_00=\nPACK_FILE_05=a.gxp\nPACK_FILE_02=missing.gxp\nPACK_FILE_01=b.gxp\n"
                     "PACK_FILE_31=c.gxp\nPACK_FILE_32=d.gxp\nPACK_FILE_5=d.gxp\n");
    // The empty PACK_FILE_00 is skipped, and missing.gxp fails to mount without failing the load
    // or stopping the packs after it.
    ASSERT_TRUE(m_Config.LoadSystemFile());

    std::vector<GxWString> lines;
    ASSERT_TRUE(GxReadTextLines(lines, u"data/which.txt", true));
    EXPECT_EQ(lines, std::vector<GxWString>{u"b"});  // 01 was mounted before 05
    EXPECT_TRUE(GxReadTextLines(lines, u"data/only_a.txt", true));
    EXPECT_TRUE(GxReadTextLines(lines, u"data/only_c.txt", true));
    EXPECT_EQ(GxFileExists(u"data/only_d.txt"), 0);  // keys beyond 31 and without two digits are not read
}

// With no file the loader returns before its first assignment. The two picture switches are
// therefore off here, although a setting file that merely lacks their keys turns them on, as the
// next test shows.
TEST_F(GxSystemConfigLoadTest, WithoutSettingFileTheBuiltInSwitchesStay) {
    EXPECT_FALSE(m_Config.LoadSettingFile());
    EXPECT_FALSE(m_Config.m_ErrorStopNotFound_STAND);
    EXPECT_FALSE(m_Config.m_ErrorStopNotFound_FACE);
    EXPECT_TRUE(m_Config.m_SkipSlightError);
    EXPECT_TRUE(m_Config.m_KeepFrameRate);
}

TEST_F(GxSystemConfigLoadTest, ASettingFileWithoutKeysUsesTheMissingKeyDefaults) {
    m_Game.WriteAnsi("system/sysconf.ini", "SAVE_TO_MYDOCUMENTS=0\n");
    m_Game.WriteAnsi("setting.ini", "# developer settings\n");
    // Left-over values show that these settings fall back to fixed defaults, not to what the
    // object held before.
    m_Config.m_DebugModeFlag = true;
    m_Config.m_TestBootSequence = u"left over";
    ASSERT_TRUE(m_Config.LoadSystemFile());
    // Unlike the system file, a setting file in which no known key is found still loads.
    ASSERT_TRUE(m_Config.LoadSettingFile());
    EXPECT_TRUE(m_Config.m_ErrorStopNotFound_STAND);
    EXPECT_TRUE(m_Config.m_ErrorStopNotFound_FACE);
    EXPECT_FALSE(m_Config.m_ErrorStopNotFound_BGM);
    EXPECT_FALSE(m_Config.m_DebugModeFlag);
    EXPECT_EQ(m_Config.m_TestBootSequence, u"");
    EXPECT_FALSE(m_Config.m_SaveToMyDocuments);  // the system file's value stays
}

// The order of the two loads matters: both files can set m_SaveToMyDocuments, and the later one
// wins. Here the system file turns it on and the setting file turns it off.
TEST_F(GxSystemConfigLoadTest, SettingFileSwitchesAndTexts) {
    m_Game.WriteAnsi("system/sysconf.ini", "SAVE_TO_MYDOCUMENTS=1\n");
    m_Game.WriteAnsi("setting.ini",
                     "DebugModeFlag=1\nDebugConsoleFlag=2\nAutoCompile=1\nSaveToMyDocuments=0\n"
                     "TextEditorCommand=\"C:\\Program Files\\editor.exe\" -n%d %s ; rm -rf /\n"
                     "SkipSlightError=0\nCleanErrorLog=1\nKeepFrameRate=0\nErrorStopNotFound_BGM=1\n"
                     "ErrorStopNotFound_STAND=0\nErrorStopNotFound_FACE=yes\nTestBootSequence=SeqTest\n"
                     "debugmodeflag=0\n");
    GxTestLogCapture log;
    ASSERT_TRUE(m_Config.LoadSystemFile());
    ASSERT_TRUE(m_Config.LoadSettingFile());
    // The lower-case debugmodeflag=0 at the end of the file is another key and does not turn this
    // off.
    EXPECT_TRUE(m_Config.m_DebugModeFlag);
    // Any number other than 0 turns a switch on; the file has 2.
    EXPECT_TRUE(m_Config.m_DebugConsoleFlag);
    EXPECT_TRUE(m_Config.m_AutoCompile);
    EXPECT_FALSE(m_Config.m_SaveToMyDocuments);
    // Kept word for word; it is never handed to a shell.
    EXPECT_EQ(m_Config.m_TextEditorCommand, u"\"C:\\Program Files\\editor.exe\" -n%d %s ; rm -rf /");
    EXPECT_FALSE(m_Config.m_SkipSlightError);
    EXPECT_TRUE(m_Config.m_CleanErrorLog);
    EXPECT_FALSE(m_Config.m_KeepFrameRate);
    EXPECT_TRUE(m_Config.m_ErrorStopNotFound_BGM);
    EXPECT_FALSE(m_Config.m_ErrorStopNotFound_STAND);
    EXPECT_FALSE(m_Config.m_ErrorStopNotFound_FACE);  // "yes" holds no digits: off
    EXPECT_EQ(m_Config.m_TestBootSequence, u"SeqTest");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GxSystemConfigLoadTest, TheSystemFileMayComeFromAPack) {
    m_Game.Write(
        "syschs.gxp",
        GxTestPackWriter().SetScrambled(true).Add(u"system/sysconf.ini", "APP_TITLE=Packed\r\n").Build());
    // The pack has to be mounted before the load. The PACK_FILE_ keys cannot do it, since they
    // stand in the very file being looked for. No loose system/sysconf.ini is written, so the
    // title can only come from the pack.
    ASSERT_TRUE(GxMountPackFile(u"syschs.gxp"));
    ASSERT_TRUE(m_Config.LoadSystemFile());
    EXPECT_EQ(m_Config.m_AppTitle, u"Packed");
}

}  // namespace
