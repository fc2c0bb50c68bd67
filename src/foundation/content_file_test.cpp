/*
 * Runs the content file writer and reader against real files in a temporary folder. Records are
 * written in the binary and the text form, read back, abandoned before Commit, or opened with the
 * wrong magic. Counting the folder's entries shows whether a temporary file was left behind, and
 * the log capture separates silent refusals from reported ones.
 */
#include "foundation/content_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/text_convert.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"

namespace {

// Counts each entry directly in the folder whatever its name, so a leftover temporary file raises
// the result.
size_t FileCount(const std::filesystem::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// The magic must start with 'B' or 'T' to match the form, since the reader picks its form by that
// first byte. The name is outside ASCII to show that wide text survives both forms.
bool WriteRecord(const GxWString& path, bool binary, int32_t value) {
    GxContentFileWriter file;
    if (!file.Open(path, binary, binary ? "BXD" : "TXD", 100)) return false;
    file.Writer().WriteS32("m_Value", value);
    file.Writer().WriteString("m_Name", u"名前");
    return file.Commit();
}

TEST(ContentFileTest, BothFormsRoundTripAndTheReaderFollowsTheFirstByte) {
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        GxTestTempFolder dir;
        const GxWString path = dir.Join(u"record.dat");
        ASSERT_TRUE(WriteRecord(path, binary, 42));
        EXPECT_EQ(dir.ReadFile("record.dat")[0], binary ? 'B' : 'T');
        EXPECT_EQ(FileCount(dir.Native()), 1u);  // no temporary file stays behind

        GxContentFileReader in;
        ASSERT_TRUE(in.Open(path, "BXD", "TXD"));
        EXPECT_EQ(in.IsTextForm(), !binary);
        EXPECT_EQ(in.GetVersion(), 100u);
        EXPECT_EQ(in.Reader().GetS32("m_Value"), 42);
        EXPECT_EQ(in.Reader().GetString("m_Name"), u"名前");
        EXPECT_EQ(in.Reader().GetErrorCount(), 0);
    }
}

TEST(ContentFileTest, AWriterThatIsNotCommittedLeavesTheOldFileWhole) {
    GxTestTempFolder dir;
    const GxWString path = dir.Join(u"record.dat");
    ASSERT_TRUE(WriteRecord(path, true, 1));
    const std::string before = dir.ReadFile("record.dat");
    {
        // The inner scope ends without Commit, so the destructor discards the new file. IsIntact
        // is true just before, which shows that an intact file is still not in place until it is
        // committed.
        GxContentFileWriter file;
        ASSERT_TRUE(file.Open(path, true, "BXD", 100));
        file.Writer().WriteS32("m_Value", 2);
        EXPECT_TRUE(file.IsIntact());
    }
    EXPECT_EQ(dir.ReadFile("record.dat"), before);
    EXPECT_EQ(FileCount(dir.Native()), 1u);
}

TEST(ContentFileTest, AFileThatCanNotBeCreatedFailsAtOpen) {
    GxTestTempFolder dir;
    GxContentFileWriter file;
    EXPECT_FALSE(file.Open(u"", true, "BXD", 100));
    // Open does not create the missing folder; it fails, and the Commit after it returns false
    // because there is no writer.
    EXPECT_FALSE(file.Open(dir.Join(u"missing/record.dat"), true, "BXD", 100));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(FileCount(dir.Native()), 0u);
}

TEST(ContentFileTest, ReadingRefusesMissingEmptyAndForeignFiles) {
    GxTestTempFolder dir;
    dir.WriteFile("empty.dat", "");
    ASSERT_TRUE(WriteRecord(dir.Join(u"other.dat"), true, 1));
    // A compressed stream starts with 'Z': it is taken for the binary form and fails at its header.
    dir.WriteFile("zipped.dat", std::string("ZXD") + std::string(13, '\0') + std::string(4, '\0'));
    struct Case {
        const char* name;
        const char* binaryMagic;
        bool logged;
    };
    // Missing and empty files fail before a reader exists, so nothing is logged. The other two
    // reach the header check: one holds "BXD" where "BYD" is asked for, the other starts with
    // "ZXD".
    for (const Case& c : {Case{"missing.dat", "BXD", false}, Case{"empty.dat", "BXD", false},
                          Case{"other.dat", "BYD", true}, Case{"zipped.dat", "BXD", true}}) {
        SCOPED_TRACE(c.name);
        GxTestLogCapture log;
        GxContentFileReader in;
        EXPECT_FALSE(in.Open(dir.Join(GxUtf8ToWide(c.name)), c.binaryMagic, "TXD"));
        EXPECT_EQ(!log.Errors().empty(), c.logged);
    }
}

}  // namespace
