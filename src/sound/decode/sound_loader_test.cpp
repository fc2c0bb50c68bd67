/*
 * Tests the WAV, Ogg and memory decoders, and GxWavData, which decodes a whole sound at once. The
 * tests write their sounds into a test game folder, open them by name and compare the format, the
 * length and the PCM with what was put in. Refusals are checked by their exact log lines, so the
 * wording and the number of messages are part of what is tested. The later tests feed in files
 * with false lengths, broken headers, cuts and changed bytes, where a decoder has to refuse or
 * stay within its bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_handle.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "platform/audio/vorbis_writer.h"
#include "sound/decode/sound_loader_memory.h"
#include "sound/decode/sound_loader_ogg.h"
#include "sound/decode/sound_loader_wav.h"
#include "sound/decode/wav_data.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/pack_writer.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/sound_signal.h"
#include "support/platform/test_data.h"

namespace {

// Skipping of slight errors is switched off while a test runs, because the refusals of the
// decoders are slight errors and the tests compare them. The destructor switches it on again for
// the tests that follow.
struct SoundLoaderTest : ::testing::Test {
    GxTestGameFolder game;
    GxTestLogCapture log;
    SoundLoaderTest() { GxSetSkipSlightError(false); }
    ~SoundLoaderTest() override { GxSetSkipSlightError(true); }

    // The bytes rise by 7 and wrap at 256, so seed 1 gives 1, 8, 15 and so on. The pattern repeats
    // only after 256 bytes, which makes a read from a slightly wrong offset show up.
    static std::string Bytes(uint32_t n, uint8_t seed) {
        std::string s;
        for (uint32_t i = 0; i < n; ++i) s.push_back(static_cast<char>(seed + i * 7));
        return s;
    }
};

}  // namespace

// Both good sounds last 0.1 s, so one check of 100 ms serves all the files that open. In the table
// a null message means that the file opens; otherwise it is the one line the refusal must log.
TEST_F(SoundLoaderTest, WaveFilesOpenOrSayWhyNot) {
    const std::string pcm16 = Bytes(4410 * 4, 1);  // 0.1 s of 44.1 kHz 16-bit stereo
    const std::string pcm8 = Bytes(2205, 2);       // 0.1 s of 22.05 kHz 8-bit mono
    struct Case {
        const char* name;
        std::string file;
        const char16_t* message;  // null: opens
        GxSysWaveFormat format;
        uint32_t bytes;
    };
    const GxSysWaveFormat stereo = GxSysMakePcmFormat(2, 44100, 16), mono8 = GxSysMakePcmFormat(1, 22050, 8);
    // In the case that wraps, offset 40 is the size field of the LIST chunk: 12 bytes of RIFF
    // header, 24 of fmt chunk, 4 of chunk name. It is set to 0xFFFFFFF8, and with the 8-byte chunk
    // header added that is 0 in 32 bits, so a 32-bit walk would stay on the same chunk for good.
    // The sizes that are merely too large must not stop the file from opening, as long as a data
    // chunk is found.
    const Case cases[] = {
        {"16-bit stereo 44.1 kHz", GxTestWavWriter(2, 44100, 16).Data(pcm16).Build(), nullptr, stereo, 17640},
        {"8-bit mono 22.05 kHz", GxTestWavWriter(1, 22050, 8).Data(pcm8).Build(), nullptr, mono8, 2205},
        {"a chunk between fmt and data",
         GxTestWavWriter(2, 44100, 16).ChunkBeforeData("LIST", Bytes(26, 3)).Data(pcm16).Build(), nullptr,
         stereo, 17640},
        {"an odd-sized chunk without its pad byte",
         GxTestWavWriter(1, 22050, 8).ChunkBeforeData("junk", "abc").Data(pcm8).Build(), nullptr, mono8,
         2205},
        {"a garbage RIFF size", GxTestWavWriter(1, 22050, 8).Data(pcm8).RiffSize(0xFFFFFFFF).Build(), nullptr,
         mono8, 2205},
        {"data declared longer than the file",
         GxTestWavWriter(1, 22050, 8).Data(pcm8).DataSize(0x7FFFFFF0).Build(), nullptr, mono8, 2205},
        {"no data chunk",
         GxTestWavWriter(2, 44100, 16).ChunkBeforeData("LIST", "ab").NoData().Build(),
         u"Error/GxSoundLoaderWav::Open dataチャンクが見つかりません。ファイルが壊れています(sound/a.wav)\n",
         {},
         0},
        {"no data chunk, garbage RIFF size",
         GxTestWavWriter(2, 44100, 16).NoData().RiffSize(0xFFFFFFF0).Build(),
         u"Error/GxSoundLoaderWav::Open dataチャンクが見つかりません。ファイルが壊れています(sound/a.wav)\n",
         {},
         0},
        {"a chunk size that wraps 32 bits",
         GxTestWavWriter(2, 44100, 16)
             .ChunkBeforeData("LIST", "")
             .Data(pcm16)
             .Build()
             .replace(40, 4, "\xF8\xFF\xFF\xFF"),
         u"Error/GxSoundLoaderWav::Open dataチャンクが見つかりません。ファイルが壊れています(sound/a.wav)\n",
         {},
         0},
        {"format tag 3 (float)",
         GxTestWavWriter(2, 44100, 16).FormatTag(3).Data(pcm16).Build(),
         u"Error/GxSoundLoaderWav::Open "
         u"PCMWAVEFORMATヘッダが読み込めませんでした。未対応の形式です(sound/a.wav)\n",
         {},
         0},
        {"a block of 0",
         GxTestWavWriter(0, 44100, 16).Data(pcm16).Build(),
         u"Error/GxSoundLoaderWav::Open "
         u"PCMWAVEFORMATヘッダが読み込めませんでした。未対応の形式です(sound/a.wav)\n",
         {},
         0},
        {"not RIFF",
         "RIFX" + GxTestWavWriter(2, 44100, 16).Data(pcm16).Build().substr(4),
         u"Error/GxSoundLoaderWav::Open riffヘッダが見つかりません(sound/a.wav)\n",
         {},
         0},
        {"shorter than the header",
         std::string("RIFF\x10\0\0\0WAVE", 12),
         u"Error/GxSoundLoaderWav::Open riffヘッダが見つかりません(sound/a.wav)\n",
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file, because the expected messages contain its name.
        game.Write("sound/a.wav", c.file);
        // A capture for this case alone. It takes the lines in place of the fixture's log, which
        // is why that one can still be expected empty after the loop.
        GxTestLogCapture lines;
        GxSoundLoaderWav wav;
        bool opened = wav.Open(u"sound/a.wav");
        EXPECT_EQ(opened, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(lines.SlightErrors(), std::vector<GxWString>{c.message});
            // A refused file must leave the decoder closed, not half open with the fields of a bad
            // header.
            EXPECT_FALSE(wav.IsOpen());
            continue;
        }
        EXPECT_TRUE(lines.SlightErrors().empty());
        GxSysWaveFormat f;
        EXPECT_EQ(wav.GetFormat(&f), &f);
        EXPECT_EQ(f, c.format);
        EXPECT_EQ(wav.GetTotalBytes(), c.bytes);
        EXPECT_EQ(wav.GetTotalSamples(), c.bytes / c.format.blockAlign);
        EXPECT_EQ(wav.GetLengthMs(), 100u);
        EXPECT_EQ(wav.GetKind(), GxSoundLoaderBase::kKindWav);
        const std::string& pcm = c.format.bitsPerSample == 8 ? pcm8 : pcm16;
        // Room for 16 bytes more than the sound holds: the read has to stop at the end of the data
        // by itself, and say how much came.
        std::string all(c.bytes + 16, '\0');
        uint32_t got = 0;
        ASSERT_TRUE(wav.Read(all.data(), static_cast<uint32_t>(all.size()), &got));
        EXPECT_EQ(got, c.bytes);
        EXPECT_EQ(all.substr(0, got), pcm);
        EXPECT_TRUE(wav.IsEndOfData());
    }
    // Opening fails without a line here, since a missing file is reported by
    // GxSoundOpenFileLoader, which knows whether it was reported before.
    GxSoundLoaderWav missing;
    EXPECT_FALSE(missing.Open(u"sound/none.wav"));
    EXPECT_TRUE(log.SlightErrors().empty()) << "a missing file is not reported by the decoder";
}

TEST_F(SoundLoaderTest, WaveSeekTellAndEndOfData) {
    std::string pcm = Bytes(400, 5);  // 100 frames of 16-bit stereo
    game.Write("a.wav", GxTestWavWriter(2, 44100, 16).Data(pcm).Build());
    GxSoundLoaderWav wav;
    ASSERT_TRUE(wav.Open(u"a.wav"));
    // A frame is 4 bytes, so frame 90 starts at byte 360, and the 8 bytes read below move the
    // position on by 2 frames to 92.
    ASSERT_TRUE(wav.SeekSample(90));
    EXPECT_EQ(wav.TellSample(), 90u);
    char buf[64];
    uint32_t got = 0;
    wav.Read(buf, 8, &got);
    EXPECT_EQ(std::string(buf, got), pcm.substr(360, 8));
    EXPECT_EQ(wav.TellSample(), 92u);
    EXPECT_FALSE(wav.IsEndOfData());
    EXPECT_TRUE(wav.SeekSample(100)) << "the end itself";
    // Here the seek alone reaches the end of data. The Ogg decoder reports it only after a read
    // that finds nothing.
    EXPECT_TRUE(wav.IsEndOfData());
    EXPECT_FALSE(wav.SeekSample(101));
    wav.Close();
    EXPECT_FALSE(wav.Read(buf, 8, &got));
    // The count was 8 from the read above, so a failed read has to set it to 0 itself.
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(wav.SeekSample(0));
}

TEST_F(SoundLoaderTest, OggDecodesWithItsLengthSeekAndEndOfData) {
    struct Case {
        const char* name;
        uint16_t channels;
        uint32_t rate;
        uint32_t frames;
        const char* path;
        bool packed;
        bool scrambled;
    };
    // In every case the frames are half the rate, which gives the 500 ms expected below. The
    // packed cases send the decoder's reads and seeks through the pack layer, plain and scrambled.
    const Case cases[] = {
        {"stereo 44.1 kHz", 2, 44100, 22050, "sound/bgm.ogg", false, false},
        {"mono 22.05 kHz", 1, 22050, 11025, "sound/se.ogg", false, false},
        {"inside a pack", 2, 44100, 22050, "sound/packed.ogg", true, false},
        {"inside a scrambled pack", 1, 22050, 11025, "sound/scrambled.ogg", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> sine = GxTestSine(c.frames, c.channels, c.rate, 441.0, 12000.0);
        std::string file = GxTestEncodeOgg(sine, c.channels, c.rate);
        ASSERT_FALSE(file.empty());
        if (c.packed) {
            GxWString name(c.path, c.path + std::char_traits<char>::length(c.path));
            game.Write("data.gxp", GxTestPackWriter().SetScrambled(c.scrambled).Add(name, file).Build());
            // The sound is never written as a loose file in these cases, so it can only be opened
            // from the mounted pack.
            ASSERT_TRUE(GxMountPackFile(u"data.gxp"));
            EXPECT_EQ(GxFileExists(name), 2) << "only in the pack";
        } else {
            game.Write(c.path, file);
        }
        GxSoundLoaderOgg ogg;
        ASSERT_TRUE(ogg.Open(GxWString(c.path, c.path + std::char_traits<char>::length(c.path))));
        GxSysWaveFormat f;
        ogg.GetFormat(&f);
        EXPECT_EQ(f, GxSysMakePcmFormat(c.channels, c.rate, 16));
        EXPECT_EQ(ogg.GetTotalSamples(), c.frames);
        EXPECT_EQ(ogg.GetTotalBytes(), c.frames * c.channels * 2u);
        EXPECT_EQ(ogg.GetLengthMs(), 500u);
        EXPECT_EQ(ogg.GetKind(), GxSoundLoaderBase::kKindOgg);

        // The 64 spare samples make the read ask for more than there is. With a buffer of the
        // exact size it would stop when full and the end would not be noticed yet.
        std::vector<int16_t> decoded(sine.size() + 64);
        uint32_t got = 0;
        ASSERT_TRUE(ogg.Read(decoded.data(), static_cast<uint32_t>(decoded.size() * 2), &got));
        EXPECT_EQ(got, ogg.GetTotalBytes());
        EXPECT_TRUE(ogg.IsEndOfData());
        decoded.resize(got / 2);
        std::vector<int16_t> left;
        // Takes the first sample of each frame, as the tone is measured on a single channel.
        for (size_t i = 0; i < decoded.size(); i += c.channels) left.push_back(decoded[i]);
        EXPECT_GT(GxTestToneLevel(left, 441.0, c.rate), 5000.0) << "the tone survives the encoding";

        ASSERT_TRUE(ogg.SeekSample(c.frames / 2));
        EXPECT_FALSE(ogg.IsEndOfData()) << "a seek clears the end";
        EXPECT_EQ(ogg.TellSample(), c.frames / 2);
        // A seek to the frame just after the last is accepted, the read there succeeds with 0
        // bytes, and that read sets the end flag. One frame further the seek itself fails.
        ASSERT_TRUE(ogg.SeekSample(c.frames));
        ASSERT_TRUE(ogg.Read(decoded.data(), 64, &got));
        EXPECT_EQ(got, 0u);
        EXPECT_TRUE(ogg.IsEndOfData());
        EXPECT_FALSE(ogg.SeekSample(c.frames + 1));
        // The decoder lets go of its file before the pack is unmounted, and the next packed case
        // then writes and mounts data.gxp anew.
        ogg.Close();
        GxUnmountAllPackFiles();
    }
}

// What our tools encode is what the music player decodes: the same length,
// rate and channels, and each channel's waveform close to its input.
TEST_F(SoundLoaderTest, OggWrittenByTheEncoderDecodesCloseToItsInput) {
    struct Case {
        const char* name;
        uint16_t channels;
        uint32_t rate;
        uint32_t frames;
    };
    const Case cases[] = {
        {"mono 22.05 kHz", 1, 22050, 33075},
        // The right channel a quarter turn behind: swapped or mixed channels differ.
        {"stereo 44.1 kHz", 2, 44100, 44100},
    };
    // The encoder gets a plain relative path and does not go through the fixture's Write, so the
    // folder is made here first.
    std::filesystem::create_directories("bgms");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int16_t> tone = GxTestSine(c.frames, c.channels, c.rate, 330.0, 10000.0, true);
        std::string error;
        ASSERT_TRUE(GxSysWriteVorbisFile("bgms/tune.ogg", tone.data(), c.frames, c.channels,
                                         static_cast<int32_t>(c.rate), 0.0f, &error))
            << error;

        GxSoundLoaderOgg ogg;
        ASSERT_TRUE(ogg.Open(u"bgms/tune.ogg"));
        GxSysWaveFormat f;
        ogg.GetFormat(&f);
        EXPECT_EQ(f, GxSysMakePcmFormat(c.channels, c.rate, 16));
        EXPECT_EQ(ogg.GetTotalSamples(), c.frames);
        std::vector<int16_t> decoded(tone.size() + 64);
        uint32_t got = 0;
        ASSERT_TRUE(ogg.Read(decoded.data(), static_cast<uint32_t>(decoded.size() * 2), &got));
        // An assertion, not an expectation: the loops below index `decoded` by the size of the
        // input, and an error ratio means nothing if the lengths differ.
        ASSERT_EQ(got, tone.size() * 2);
        for (uint16_t channel = 0; channel < c.channels; ++channel) {
            // Compares the energy of the difference with that of the input; the root of the ratio
            // must stay under a tenth. Swapped channels, a quarter turn apart, would give about
            // 1.41, far above it.
            double error2 = 0.0, signal2 = 0.0;
            for (size_t i = channel; i < tone.size(); i += c.channels) {
                const double d = static_cast<double>(decoded[i]) - tone[i];
                error2 += d * d;
                signal2 += static_cast<double>(tone[i]) * tone[i];
            }
            EXPECT_LT(std::sqrt(error2 / signal2), 0.1) << "channel " << channel;
        }
        ogg.Close();
    }
}

TEST_F(SoundLoaderTest, OggFailuresAreReported) {
    GxSoundLoaderOgg ogg;
    EXPECT_FALSE(ogg.Open(u"sound/none.ogg"));
    // The text starts with the mark of an Ogg page but holds no valid one, so the file opens and
    // the stream does not. That gives the second of the two messages, while the missing file gives
    // the first.
    game.Write("sound/text.ogg", "OggS but not really a stream of pages");
    EXPECT_FALSE(ogg.Open(u"sound/text.ogg"));
    EXPECT_EQ(log.SlightErrors(),
              (std::vector<GxWString>{
                  u"Error/GxSoundLoaderOgg::Open ファイルのオープンに失敗しました(sound/none.ogg)\n",
                  u"Error/GxSoundLoaderOgg::OpenStream ファイルのオープンに失敗しました\n"}));
    char buf[4];
    // A value other than 0, to see that a read on a closed decoder resets the count.
    uint32_t got = 9;
    EXPECT_FALSE(ogg.Read(buf, 4, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(ogg.SeekSample(0));
}

TEST_F(SoundLoaderTest, LoopPositionsBeyondTheSoundReadAsZero) {
    game.Write("a.wav", GxTestWavWriter(1, 22050, 8).Data(Bytes(100, 1)).Build());
    game.Write("a.ogg", GxTestEncodeOgg(GxTestSine(1000, 1, 22050, 441.0, 8000.0), 1, 22050));
    // Declared before the memory decoder and so destroyed after it: the decoder gives its
    // reference back while the sound still exists.
    GxWavData data;
    ASSERT_TRUE(data.Load(GxWString(u"a.wav")));
    auto wav = std::make_unique<GxSoundLoaderWav>();
    auto ogg = std::make_unique<GxSoundLoaderOgg>();
    auto memory = std::make_unique<GxSoundLoaderMemory>();
    ASSERT_TRUE(wav->Open(u"a.wav"));
    ASSERT_TRUE(ogg->Open(u"a.ogg"));
    ASSERT_TRUE(memory->Open(&data));
    // Goes through the base class, where the rule lives. The limit itself is a valid loop
    // position; one frame more reads as 0, although the stored value is not changed.
    for (GxSoundLoaderBase* d :
         {static_cast<GxSoundLoaderBase*>(wav.get()), static_cast<GxSoundLoaderBase*>(ogg.get()),
          static_cast<GxSoundLoaderBase*>(memory.get())}) {
        SCOPED_TRACE(d->GetKind());
        const uint32_t total = d->GetTotalSamples();
        EXPECT_EQ(d->GetLoopLimit(), total);
        d->SetLoopPos(10);
        EXPECT_EQ(d->GetLoopPos(), 10u);
        d->SetLoopPos(total);
        EXPECT_EQ(d->GetLoopPos(), total);
        d->SetLoopPos(total + 1);
        EXPECT_EQ(d->GetLoopPos(), 0u);
    }
}

TEST_F(SoundLoaderTest, DecodedSoundsLoadByExtensionInAnyCase) {
    // Three stereo frames, 12 bytes in all. The middle one holds both extremes of 16 bits, so a
    // sign or channel mistake would show in it.
    std::vector<int16_t> stereo = {100, -100, 32767, -32768, 0, 5};
    game.Write("Sound/Click.WAV", GxTestWavWriter(2, 44100, 16).Data(GxTestPcm16(stereo)).Build());
    game.Write("sound/bgm.OGG", GxTestEncodeOgg(GxTestSine(4410, 2, 44100, 441.0, 8000.0), 2, 44100));
    game.Write("sound/mono8.wav", GxTestWavWriter(1, 22050, 8).Data(std::string("\x80\xFF\x00", 3)).Build());

    GxWavData wav;
    ASSERT_TRUE(wav.Load(GxWString(u"Sound/Click.WAV")));
    EXPECT_EQ(wav.GetName(), u"sound/click.wav");
    EXPECT_EQ(wav.GetRefCount(), 1);
    EXPECT_EQ(wav.GetDataSize(), 12u);
    EXPECT_EQ(wav.GetSampleCount(), 3u);
    int32_t l = 0, r = 0;
    wav.GetSamplePair(&l, &r, 1);
    EXPECT_EQ(l, 32767);
    EXPECT_EQ(r, -32768);
    // The frames are numbered 0 to 2, so 3 is the first one outside; it gives silence and not an
    // error.
    wav.GetSamplePair(&l, &r, 3);
    EXPECT_EQ(l, 0) << "outside the sound";

    GxWavData mono8;
    ASSERT_TRUE(mono8.Load(std::string("sound/mono8.wav")));
    // 8-bit samples are unsigned with their middle at 0x80: 0x80 gives 0, 0xFF gives 127 x 257 =
    // 32,639 and 0x00 gives -128 x 257 = -32,896, a little below the 16-bit range. A mono sound
    // gives the same value on both sides.
    const int32_t expected[] = {0, 127 * 257, -128 * 257};
    for (uint32_t i = 0; i < 3; ++i) {
        mono8.GetSamplePair(&l, &r, i);
        EXPECT_EQ(l, expected[i]);
        EXPECT_EQ(r, expected[i]);
    }

    GxWavData ogg;
    ASSERT_TRUE(ogg.Load(GxWString(u"sound/bgm.OGG")));
    EXPECT_EQ(ogg.GetSampleCount(), 4410u);
    EXPECT_EQ(ogg.GetLengthMs(), 100u);

    GxWavData other;
    EXPECT_FALSE(other.Load(GxWString(u"sound/bgm.mp3")));
    EXPECT_FALSE(other.Load(GxWString(u"sound/none.wav")));
    // One line for two failures: the unknown extension is a slight error of GxWavData, while the
    // missing WAV is logged as an ordinary error and does not appear in this list.
    EXPECT_EQ(log.SlightErrors(),
              std::vector<GxWString>{u"Error/GxWavData::Create 未対応の形式です(sound/bgm.mp3)\n"});
}

// A missing sound is asked for at every play: it is reported once, by name,
// whichever decoder its extension picks; a file that is there but refused
// is the decoder's to explain, not reported as missing.
TEST_F(SoundLoaderTest, AMissingSoundIsReportedOnce) {
    // No other test here uses these names. Reports are remembered by name, so a name already
    // reported elsewhere would make the count 0.
    for (const GxWString name : {u"sound/gone_once.wav", u"sound/gone_once.ogg"}) {
        GxWavData wav;
        EXPECT_FALSE(wav.Load(name));
        EXPECT_FALSE(wav.Load(name));
        EXPECT_EQ(std::count(log.Errors().begin(), log.Errors().end(),
                             u"File open error or not exist:" + name + u"\n"),
                  1)
            << GxWideToUtf8(name);
    }
    // This file exists but is too short for a header, so the refusal must not be logged as a
    // missing file.
    game.Write("sound/broken.wav", "RIFX");
    GxWavData broken;
    EXPECT_FALSE(broken.Load(GxWString(u"sound/broken.wav")));
    EXPECT_FALSE(log.HasError(u"not exist:sound/broken.wav"));
}

// An Ogg whose last page claims a huge length: the decode is refused before
// anything is allocated; the stream decoder still reads what is there.
TEST_F(SoundLoaderTest, AnOggLengthBeyondItsFileSizeIsRefused) {
    std::vector<int16_t> tone = GxTestSine(110250, 1, 22050, 441.0, 8000.0);  // several pages
    std::string file = GxTestEncodeOgg(tone, 1, 22050, 2'000'000'000);
    // Makes sure the test tests something: the file has to be under about 488,000 bytes, or the
    // claimed 2,000,000,000 frames would lie within the bound of 4096 frames a byte.
    ASSERT_LT(file.size() * GxSoundLoaderOgg::kMaxFramesPerFileByte, 2'000'000'000u);
    game.Write("big.ogg", file);
    GxWavData data;
    EXPECT_FALSE(data.Load(GxWString(u"big.ogg")));
    EXPECT_EQ(log.SlightErrors(),
              std::vector<GxWString>{u"Error/GxWavData::Create バッファの確保に失敗しました(big.ogg)\n"});
    EXPECT_EQ(data.GetData(), nullptr);

    GxSoundLoaderOgg ogg;
    ASSERT_TRUE(ogg.Open(u"big.ogg"));
    // The claimed length is passed on as it stands. In 16-bit mono it is 4,000,000,000 bytes,
    // which still fits 32 bits, so it is FitsSizeBound that turns it down and not a clamped total.
    EXPECT_EQ(ogg.GetTotalSamples(), 2'000'000'000u);
    EXPECT_FALSE(ogg.FitsSizeBound());
    std::vector<int16_t> out(1000);
    uint32_t got = 0;
    ASSERT_TRUE(ogg.Read(out.data(), 2000, &got));
    EXPECT_EQ(got, 2000u);
}

// Crafted files: a set-up header with a codebook whose codeword lengths do not
// fill its tree (libvorbis fails to build it, then decodes with it empty and
// divides by zero), a stream claiming 217 channels, and headers that fail
// inside the decoder library's open (which leaked there). Each is refused at
// open, before any of it is decoded, and leaves nothing behind. So is a whole
// stream of more channels than the mixer plays: its whole decode was sized
// by them.
TEST_F(SoundLoaderTest, CraftedOggFilesAreRefusedAtOpen) {
    // The first three files already fail when the library opens the stream. The one with 3
    // channels is a proper stream that opens, and is then refused by the decoder's own check of
    // the format.
    const GxWString openFailed = u"Error/GxSoundLoaderOgg::OpenStream ファイルのオープンに失敗しました\n";
    const struct {
        std::string bytes;
        GxWString message;
    } cases[] = {
        {GxTestReadData("sound/codebook_that_does_not_fill_its_tree.ogg"), openFailed},
        {GxTestReadData("sound/two_hundred_seventeen_channels.ogg"), openFailed},
        {GxTestReadData("sound/open_fails_in_the_headers.ogg"), openFailed},
        {GxTestEncodeOgg(GxTestSine(2205, 3, 22050, 441.0, 9000.0), 3, 22050),
         u"Error/GxSoundLoaderOgg::OpenStream 再生できない形式です(channels:3,rate:22050)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.message));
        game.Write("crafted.ogg", c.bytes);
        // The log keeps the lines of the earlier cases, so only those added after this point are
        // compared.
        const auto before = static_cast<std::ptrdiff_t>(log.SlightErrors().size());
        GxSoundLoaderOgg ogg;
        EXPECT_FALSE(ogg.Open(u"crafted.ogg"));
        EXPECT_FALSE(ogg.IsOpen());
        GxWavData data;
        EXPECT_FALSE(data.Load(GxWString(u"crafted.ogg")));
        EXPECT_EQ(data.GetData(), nullptr);
        const std::vector<GxWString> messages(log.SlightErrors().begin() + before, log.SlightErrors().end());
        // The same line twice: once from the decoder opened directly and once from GxWavData,
        // which opens its own and adds no message.
        EXPECT_EQ(messages, (std::vector<GxWString>{c.message, c.message}));
    }
}

// A stated length beyond what the stream holds, but within the size bound:
// the whole decode keeps what really decodes, not zeros up to the length.
TEST_F(SoundLoaderTest, AWholeDecodeHoldsWhatDecodesNotTheStatedLength) {
    const std::vector<int16_t> tone = GxTestSine(22050, 1, 22050, 441.0, 8000.0);
    // The file states 66,150 frames and holds 22,050. At 4096 frames a byte, 17 bytes of file are
    // enough to allow that length, so the size bound does not refuse it.
    game.Write("long.ogg", GxTestEncodeOgg(tone, 1, 22050, 3 * 22050));
    GxWavData data;
    ASSERT_TRUE(data.Load(GxWString(u"long.ogg")));
    // The last packet is not cut to the stated length: a block at most more.
    EXPECT_GE(data.GetSampleCount(), 22050u);
    EXPECT_LT(data.GetSampleCount(), 22050u + 4096u);
    // Mono with 16-bit samples: the data size must follow the decoded count, 2 bytes each, and not
    // the stated one.
    EXPECT_EQ(data.GetDataSize(), 2 * data.GetSampleCount());
    int32_t left = 0;
    int32_t right = 0;
    data.GetSamplePair(&left, &right, 5);
    EXPECT_NEAR(left, tone[5], 1000) << "the decoded samples are kept (a lossy codec)";
}

TEST_F(SoundLoaderTest, AMemorySourceHoldsItsSoundWhileOpen) {
    GxWavData data;
    EXPECT_FALSE(GxSoundLoaderMemory().Open(&data)) << "no data";
    EXPECT_FALSE(GxSoundLoaderMemory().Open(nullptr));
    // Creating the sound leaves one reference, and 400 bytes of 4-byte frames make 100 frames.
    ASSERT_TRUE(data.Create(std::string("Mem"), GxSysMakePcmFormat(2, 44100, 16), 400));
    for (uint32_t i = 0; i < 400; ++i) data.GetData()[i] = static_cast<uint8_t>(i);
    {
        GxSoundLoaderMemory memory;
        ASSERT_TRUE(memory.Open(&data));
        EXPECT_EQ(data.GetRefCount(), 2);
        EXPECT_EQ(memory.GetTotalSamples(), 100u);
        // Frame 99 starts at byte 396, so only 4 of the 8 bytes asked for are left. The first of
        // them is 396 modulo 256, which is 140.
        ASSERT_TRUE(memory.SeekSample(99));
        uint8_t buf[8] = {};
        uint32_t got = 0;
        ASSERT_TRUE(memory.Read(buf, 8, &got));
        EXPECT_EQ(got, 4u);
        EXPECT_EQ(buf[0], 396 & 0xFF);
        EXPECT_EQ(memory.TellSample(), 100u);
        EXPECT_TRUE(memory.IsEndOfData());
        // Frame 100, byte 400, would still be the valid end; 101 is byte 404 and lies outside.
        EXPECT_FALSE(memory.SeekSample(101));
    }
    EXPECT_EQ(data.GetRefCount(), 1) << "closing gives the reference back";
    // The first call drops the last reference and the second has none to drop. Release only
    // counts, so the object can still be asked for its count.
    data.Release();
    data.Release();
    EXPECT_EQ(data.GetRefCount(), 0) << "never below 0";
}

// Every truncation and byte flips of a WAV and an Ogg file: the decoders open
// or refuse, and whatever they read stays inside what they announced.
TEST_F(SoundLoaderTest, DamagedFilesDecodeSafely) {
    // The 3-byte LIST chunk has an odd size, so the cuts and flips also fall on a chunk that needs
    // padding.
    const std::string wav = GxTestWavWriter(2, 22050, 16)
                                .ChunkBeforeData("LIST", "xyz")
                                .Data(GxTestPcm16(GxTestSine(64, 2, 22050, 441.0, 9000.0)))
                                .Build();
    const std::string ogg = GxTestEncodeOgg(GxTestSine(2205, 1, 22050, 441.0, 9000.0), 1, 22050);
    // Takes one damaged file through both ways of decoding: first the stream decoder, read to its
    // end and then again from the middle, then a whole decode by GxWavData. Either may refuse the
    // file; the checks apply only to what opens.
    auto exercise = [&](const std::string& bytes, bool isOgg) {
        game.Write(isOgg ? "d.ogg" : "d.wav", bytes);
        const GxWString name = isOgg ? u"d.ogg" : u"d.wav";
        std::unique_ptr<GxSoundLoaderBase> decoder;
        bool opened = false;
        if (isOgg) {
            auto o = std::make_unique<GxSoundLoaderOgg>();
            opened = o->Open(name);
            decoder = std::move(o);
        } else {
            auto w = std::make_unique<GxSoundLoaderWav>();
            opened = w->Open(name);
            decoder = std::move(w);
        }
        if (opened) {
            std::vector<uint8_t> buffer(4096);
            uint32_t got = 0, total = 0;
            while (decoder->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) && got > 0) {
                total += got;
                // A limit of the test itself, so that a damaged file that keeps giving data cannot
                // hold the loop for long.
                if (total > 1'000'000) break;
            }
            // Checked for WAV only. The Ogg decoder's Read does not look at its announced length,
            // and a damaged one can be smaller than what decodes.
            if (!isOgg) {
                EXPECT_LE(total, decoder->GetTotalBytes());
            }
            // The results are ignored on purpose, since a seek in a damaged file may fail. The
            // calls only have to return.
            decoder->SeekSample(decoder->GetTotalSamples() / 2);
            decoder->Read(buffer.data(), 100, &got);
        }
        GxWavData data;
        if (data.Load(name)) {
            GxSysWaveFormat f;
            data.GetFormat(&f);
            // The sample count has to follow from the data size even when the header was damaged,
            // and a block of 0 must not lead to a division.
            EXPECT_EQ(data.GetSampleCount(), f.blockAlign ? data.GetDataSize() / f.blockAlign : 0u);
            EXPECT_TRUE(data.GetDataSize() == 0 || data.GetData() != nullptr);
        }
    };
    // Every length from the empty file up to one byte short of the whole, so each header field is
    // cut at each of its bytes.
    for (size_t n = 0; n < wav.size(); ++n) exercise(wav.substr(0, n), false);
    for (size_t i = 0; i < wav.size(); ++i) {
        std::string flipped = wav;
        // Inverts all 8 bits of one byte and leaves the rest of the file as it was.
        flipped[i] = static_cast<char>(~flipped[i]);
        exercise(flipped, false);
    }
    // The Ogg file is sampled: every 31st length here, and every 23rd byte below.
    for (size_t n = 0; n < ogg.size(); n += 31) exercise(ogg.substr(0, n), true);
    for (size_t i = 0; i < ogg.size(); i += 23) {
        std::string flipped = ogg;
        // Flips 4 of the 8 bits, so the byte is certain to change.
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
        exercise(flipped, true);
    }
}
