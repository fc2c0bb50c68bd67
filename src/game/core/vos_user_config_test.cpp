// The card game's settings record: round trips, the speed floor, and what a
// damaged record keeps.
#include "game/core/vos_user_config.h"

#include <gtest/gtest.h>

#include <string>

#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// The values set here differ from the defaults, so a field that was not stored or not read back
// would show its default and fail.
TEST(VosUserConfigTest, RoundTripsInTextAndBinary) {
    VosUserConfig config;
    config.m_EnableBattleVoice = false;
    config.m_Battle_GameSpeed = 2;
    config.m_Dungeon_ControlMode = 4;
    config.m_TextureFilter = 2;
    config.m_CameraReverseLeftRight = true;
    // Each pass writes the same settings with one writer and reads them with the reader paired to
    // it, so the field names and order must suit every save form.
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        GxTestStoredContent stored(form.writer, form.reader, "CONF",
                                   [&config](GxContentWriterBase& w) { EXPECT_TRUE(config.Write(w)); });
        // Starts from the defaults, so the changed values can only have come from the stream.
        VosUserConfig read;
        EXPECT_TRUE(read.Read(stored.Reader()));
        EXPECT_FALSE(read.m_EnableBattleVoice);
        EXPECT_EQ(read.m_Battle_GameSpeed, 2);
        EXPECT_EQ(read.m_Dungeon_ControlMode, 4);
        EXPECT_EQ(read.m_TextureFilter, 2);
        EXPECT_TRUE(read.m_CameraReverseLeftRight);
        // Left at its default while its neighbour was set, which would reveal the two camera flags
        // being swapped.
        EXPECT_FALSE(read.m_CameraReverseUpDown);
        read.Reset();
        EXPECT_TRUE(read.m_EnableBattleVoice);
        EXPECT_EQ(read.m_TextureFilter, 3);
    }
}

TEST(VosUserConfigTest, StoredSpeedsBelowOneReadAsOne) {
    for (int32_t stored : {0, -3}) {
        VosUserConfig config;
        config.m_Battle_GameSpeed = stored;
        GxTestStoredContent content(GxTestContentWriter::String, GxTestContentReader::String, "CONF",
                                    [&config](GxContentWriterBase& w) { config.Write(w); });
        VosUserConfig read;
        // Starts at 2, so a result of 1 shows that the stored value was read and then raised; a
        // read that failed would have kept 2. Raising the speed is not an error, so Read still
        // returns true.
        read.m_Battle_GameSpeed = 2;
        EXPECT_TRUE(read.Read(content.Reader()));
        EXPECT_EQ(read.m_Battle_GameSpeed, 1) << stored;
    }
}

TEST(VosUserConfigTest, ACutRecordKeepsWhatItDidNotRead) {
    // Set up before the failing Read, which prints an error.
    GxTestLogCapture log;
    VosUserConfig config;
    // The first field in stream order, false here against a default of true, so finding false
    // after the read proves that it was read before the cut.
    config.m_EnableCardReverse = false;
    // Stored as false while the reading object holds true, so true afterwards means that the
    // stream ended before this field.
    config.m_MipMapFilter = false;
    const std::string bytes = GxTestWriteContent(GxTestContentWriter::Memory,
                                                 [&config](GxContentWriterBase& w) { config.Write(w); });
    // Cut a third of the way in: the first flag is read, the rest keeps the
    // values it had, but the texture filter, read by value, falls back to 3.
    GxTestContentSource source(GxTestContentReader::Binary, bytes.substr(0, bytes.size() / 3), false);
    VosUserConfig read;
    read.m_MipMapFilter = true;
    read.m_Battle_GameSpeed = 2;
    // A valid value that the range check alone would leave as it is. Ending at 3 shows that the
    // failed read overwrote it first.
    read.m_TextureFilter = 2;
    EXPECT_FALSE(read.Read(*source));
    EXPECT_FALSE(read.m_EnableCardReverse);
    EXPECT_TRUE(read.m_MipMapFilter);
    EXPECT_EQ(read.m_Battle_GameSpeed, 2);
    EXPECT_EQ(read.m_TextureFilter, 3);
}

TEST(VosUserConfigTest, AStoredTextureFilterOutsideTwoToThreeReadsAsThree) {
    struct Case {
        int32_t stored;
        int32_t read;
    };
    // Covers both valid values, their outer neighbours 1 and 4, and 0 and a negative number. An
    // out-of-range filter is replaced without counting as a read error.
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{0, 3}, Case{1, 3}, Case{4, 3}, Case{-7, 3}}) {
        VosUserConfig config;
        config.m_TextureFilter = c.stored;
        GxTestStoredContent content(GxTestContentWriter::String, GxTestContentReader::String, "CONF",
                                    [&config](GxContentWriterBase& w) { config.Write(w); });
        VosUserConfig read;
        EXPECT_TRUE(read.Read(content.Reader()));
        EXPECT_EQ(read.m_TextureFilter, c.read) << c.stored;
    }
}

}  // namespace
