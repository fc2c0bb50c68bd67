/*
 * Checks that encoding is repeatable and that a refusal gives a reason and leaves no file. One
 * shared tone feeds both tests: the first encodes it twice in memory and once through a file and
 * compares the bytes, the second tries a path that cannot be written and then settings the encoder
 * refuses. Each test writes into a temporary folder of its own.
 */
#include "platform/audio/vorbis_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/platform/sound_signal.h"
#include "support/platform/temp_folder.h"

namespace {

const std::vector<int16_t> kTone = GxTestSine(11025, 2, 22050, 440.0, 9000.0, true);

}  // namespace

// Generated files are compared with committed ones byte for byte.
TEST(VorbisWriter, TheSameSamplesGiveTheSameBytes) {
    std::string first, second, error;
    ASSERT_TRUE(GxSysEncodeVorbis(kTone.data(), kTone.size() / 2, 2, 22050, 0.0f, &first, &error)) << error;
    ASSERT_TRUE(GxSysEncodeVorbis(kTone.data(), kTone.size() / 2, 2, 22050, 0.0f, &second, &error)) << error;
    EXPECT_EQ(first, second);

    GxTestTempFolder folder;
    const std::string path = (folder.Native() / "tone.ogg").string();
    ASSERT_TRUE(GxSysWriteVorbisFile(path, kTone.data(), kTone.size() / 2, 2, 22050, 0.0f, &error)) << error;
    EXPECT_EQ(folder.ReadFile("tone.ogg"), first);

    std::string other;
    // Leaving out the last 1000 frames shows that the equal bytes above do not come from an output
    // that ignores its input.
    ASSERT_TRUE(GxSysEncodeVorbis(kTone.data(), kTone.size() / 2 - 1000, 2, 22050, 0.0f, &other, &error));
    EXPECT_NE(other, first) << "the bytes follow the samples";
}

TEST(VorbisWriter, FailuresSayWhy) {
    GxTestTempFolder folder;
    const std::string missing = (folder.Native() / "no such folder" / "tone.ogg").string();
    std::string error;
    EXPECT_FALSE(GxSysWriteVorbisFile(missing, kTone.data(), kTone.size() / 2, 2, 22050, 0.0f, &error));
    EXPECT_EQ(error, "cannot write \"" + missing + "\"");
    EXPECT_FALSE(std::filesystem::exists(missing));

    struct Case {
        const char* name;
        int32_t channels, rate;
        float quality;
    };
    const Case cases[] = {
        {"no channels", 0, 22050, 0.0f},
        {"no rate", 2, 0, 0.0f},
        {"a rate beyond the set-ups", 2, 10000000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.Native() / "refused.ogg").string();
        // Cleared so that a message from the case before cannot satisfy the check below.
        error.clear();
        // With 0 frames the refusal has to come from the settings and not from the samples.
        EXPECT_FALSE(GxSysWriteVorbisFile(path, kTone.data(), 0, c.channels, c.rate, c.quality, &error));
        EXPECT_NE(error.find("Vorbis encoder"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}
