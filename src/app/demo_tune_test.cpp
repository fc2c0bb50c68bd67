// The card game's music, as the generator writes it and the music player reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/demo_assets.h"
#include "sound/decode/sound_loader_ogg.h"
#include "support/foundation/game_folder.h"

// Writes the tune by relative path, reads it back through the Ogg loader for format and length,
// compares a second write byte for byte, and ends with a write that must fail.
TEST(DemoTuneTest, TheCellarTuneIsAShortSmallOggThatIsTheSameEachTime) {
    GxTestGameFolder game;
    std::filesystem::create_directories("bgms");
    std::string error;
    // An assertion that stops the test, since the size, the decoding and the comparison all need
    // this file.
    ASSERT_TRUE(GxDemoWriteCellarTune("bgms/m16.ogg", &error)) << error;
    const auto size = std::filesystem::file_size("bgms/m16.ogg");
    EXPECT_LT(size, 32u * 1024) << "a small file";
    {
        // The inner scope ends the loader's life before the same file is read again as raw bytes.
        GxSoundLoaderOgg ogg;
        ASSERT_TRUE(ogg.Open(u"bgms/m16.ogg"));
        GxSysWaveFormat format;
        ogg.GetFormat(&format);
        EXPECT_EQ(format, GxSysMakePcmFormat(1, kGxDemoTuneRate, 16));
        // Four seconds (to the sample the notes' length rounds to).
        EXPECT_NEAR(ogg.GetTotalSamples(), 4.0 * kGxDemoTuneRate, kGxDemoTuneRate / 100.0);
    }
    // Binary mode matters in both reads: text mode on Windows would translate line ends and could
    // hide a difference.
    const std::string bytes = [] {
        std::ifstream in("bgms/m16.ogg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(GxDemoWriteCellarTune("bgms/again.ogg", &error)) << error;
    std::ifstream again("bgms/again.ogg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), bytes)
        << "the committed file can be compared byte for byte";

    // Only this call uses that path, so finding it in the shared error string shows that the
    // failing write filled it.
    EXPECT_FALSE(GxDemoWriteCellarTune("no such folder/m16.ogg", &error));
    EXPECT_NE(error.find("no such folder/m16.ogg"), std::string::npos) << error;
}
