/*
 * Checks the header reader and the auto-save rotation against real files in a temporary folder.
 * The header tests write a lead by hand, value by value, then read it back whole, overlong, cut
 * short or with a wrong first byte. The rotation tests put one letter in each slot's file, so the
 * order after a rotation can be read as a four-character string.
 */
#include "scenes/savedata/game_data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/system_config.h"
#include "foundation/content_file.h"
#include "foundation/text_convert.h"
#include "scenes/savedata/game_data_internal.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"

namespace {

// A file holding the leading values of a game data file and a value after them.
void WriteLead(const GxWString& path, bool binary, int32_t optionCount) {
    // The values must be written in the order in which GxSyncGameDataLead reads them. optionCount
    // may differ from sixteen, to make a list longer than the reader keeps.
    GxContentFileWriter file;
    ASSERT_TRUE(file.Open(path, binary, binary ? kGxGameDataBinaryMagic : kGxGameDataTextMagic, 100));
    GxContentWriterBase& w = file.Writer();
    w.WriteString("m_SaveTime", u"2024/05/06 07:08:09");
    w.WriteString("m_GameDataTitle", u"第一章");
    w.WriteString("m_RestoreSequence", u"SeqVynMain");
    w.WriteString("m_RestoreSubParam", u"sub");
    w.WriteBit32("m_OptionFlags", 0x81);
    w.ListBegin("m_OptionStrings", "", static_cast<uint32_t>(optionCount));
    for (int32_t i = 0; i < optionCount; ++i)
        w.WriteString("m_OptionString", u"opt" + GxUtf8ToWide(std::to_string(i)));
    w.ListEnd();
    // Stands for whatever follows the lead in a full file; reading it correctly shows that the
    // reader stopped at the right place.
    w.WriteBool("m_IsSelecting", true);
    ASSERT_TRUE(file.Commit());
}

// Leaves out the title and the later option strings, so it also fits a damaged file, whose title
// is replaced and whose last strings are lost.
void ExpectLead(const GxGameDataHeader& header) {
    EXPECT_EQ(header.m_SaveTime, u"2024/05/06 07:08:09");
    EXPECT_EQ(header.m_RestoreSequence, u"SeqVynMain");
    EXPECT_EQ(header.m_RestoreSubParam, u"sub");
    EXPECT_EQ(header.m_OptionFlags, 0x81u);
    EXPECT_EQ(header.m_OptionStrings[0], u"opt0");
}

TEST(GxGameDataHeaderTest, ReadsTheLeadingValuesOfBothForms) {
    GxTestTempFolder dir;
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const GxWString path = dir.Join(u"gamesave_001.gd");
        WriteLead(path, binary, 16);
        GxGameDataHeader header;
        EXPECT_TRUE(GxReadGameDataHeader(path, header));
        EXPECT_TRUE(header.m_Valid);
        EXPECT_EQ(header.m_GameDataTitle, u"第一章");
        ExpectLead(header);
        EXPECT_EQ(header.m_OptionStrings[15], u"opt15");
    }
}

TEST(GxGameDataHeaderTest, OptionStringsBeyondSixteenArePassedOverInStep) {
    GxTestTempFolder dir;
    const GxWString path = dir.Join(u"gamesave_002.gd");
    // Twenty strings are stored, so opt16 to opt19 have no place in the array and must be skipped.
    WriteLead(path, true, 20);
    GxContentFileReader file;
    ASSERT_TRUE(file.Open(path, kGxGameDataBinaryMagic, kGxGameDataTextMagic));
    GxContentSyncReader sync(file.Reader());
    GxWString time, title, sequence, sub;
    uint32_t flags = 0;
    GxGameDataOptionStrings strings;
    // Calls the shared reading step directly, because GxReadGameDataHeader closes its file on
    // return and the value after the lead could not be checked.
    GxSyncGameDataLead(sync, time, title, sequence, sub, flags, strings);
    EXPECT_TRUE(sync.Ok());
    EXPECT_EQ(strings[15], u"opt15");
    EXPECT_TRUE(file.Reader().GetBool("m_IsSelecting"));  // the next value reads in step
}

TEST(GxGameDataHeaderTest, DamagedMissingAndForeignFilesGiveNoValidHeader) {
    GxTestTempFolder dir;
    const GxWString path = dir.Join(u"gamesave_003.gd");
    WriteLead(path, true, 16);
    // The bytes of a good file, from which the damaged ones below are made.
    const std::string whole = dir.ReadFile("gamesave_003.gd");

    // Cut inside the option strings: the values before the cut stay read.
    dir.WriteFile("cut.gd", whole.substr(0, whole.size() - 40));
    GxTestLogCapture log;
    GxGameDataHeader header;
    EXPECT_FALSE(GxReadGameDataHeader(dir.Join(u"cut.gd"), header));
    EXPECT_FALSE(header.m_Valid);
    EXPECT_EQ(header.m_GameDataTitle, kGxDamagedGameDataTitle);
    ExpectLead(header);

    // A compressed-looking or foreign file fails at the header and leaves the
    // header as it was; so does a missing or empty one.
    dir.WriteFile("zipped.gd", "Z" + whole.substr(1));
    dir.WriteFile("empty.gd", "");
    for (const GxWChar* name : {u"zipped.gd", u"empty.gd", u"missing.gd"}) {
        SCOPED_TRACE(GxWideToUtf8(name));
        // Filled as if an earlier file had been shown, to tell a header left alone from one that
        // was cleared: the title must survive while m_Valid is reset.
        GxGameDataHeader kept;
        kept.m_Valid = true;
        kept.m_GameDataTitle = u"shown before";
        EXPECT_FALSE(GxReadGameDataHeader(dir.Join(name), kept));
        EXPECT_FALSE(kept.m_Valid);
        EXPECT_EQ(kept.m_GameDataTitle, u"shown before");
    }
}

class GxAutoSaveRotationTest : public ::testing::Test {
protected:
    // The slash is added because the tests cut the folder's text off the front of a slot's path
    // and expect a bare file name to remain.
    void SetUp() override { config.m_SaveFolder = dir.Path() + u"/"; }
    // The temporary folder takes names relative to itself, so the save folder is cut from the full
    // path first.
    void Put(int32_t slot, const std::string& content) {
        dir.WriteFile(GxWideToUtf8(config.GetSaveFilePath(slot).substr(config.m_SaveFolder.size())), content);
    }
    // The content of each auto-save slot, "-" for a missing file.
    std::string Slots() {
        // The first character stands for slot 161 and the last for 164, so "-a--" means that only
        // 162 has a file.
        std::string out;
        for (int32_t slot = GxSystemConfig::kFirstAutoSlot; slot <= GxSystemConfig::kLastAutoSlot; ++slot) {
            const GxWString path = config.GetSaveFilePath(slot);
            const std::string name = GxWideToUtf8(path.substr(config.m_SaveFolder.size()));
            out += std::filesystem::exists(dir.Native() / name) ? dir.ReadFile(name) : "-";
        }
        return out;
    }
    GxTestTempFolder dir;
    GxSystemConfig config;
};

TEST_F(GxAutoSaveRotationTest, OnlyTheNewestPresentMovesToTheSecond) {
    Put(161, "a");
    EXPECT_TRUE(GxRotateAutoSaves(config));
    EXPECT_EQ(Slots(), "-a--");
}

TEST_F(GxAutoSaveRotationTest, AllFourPresentDropTheOldest) {
    Put(161, "a");
    Put(162, "b");
    Put(163, "c");
    Put(164, "d");
    EXPECT_TRUE(GxRotateAutoSaves(config));
    // The file of 164 is deleted and the other three move down one place, which leaves 161 free
    // for the next auto-save.
    EXPECT_EQ(Slots(), "-abc");
}

TEST_F(GxAutoSaveRotationTest, AGapIsKeptAndNothingMovesWithoutASaveFolder) {
    Put(161, "a");
    Put(163, "c");
    EXPECT_TRUE(GxRotateAutoSaves(config));
    // 163 moves to 164, 162 has nothing to move, and 161 moves to 162. The gap between the two
    // files moves along with them and is not closed up.
    EXPECT_EQ(Slots(), "-a-c");
    config.m_SaveFolder.clear();
    EXPECT_FALSE(GxRotateAutoSaves(config));
    // Slots builds its paths from this folder, so it is put back before looking at the files
    // again.
    config.m_SaveFolder = dir.Path() + u"/";
    EXPECT_EQ(Slots(), "-a-c");
}

}  // namespace
