/*
 * Checks that a sound track record survives a save and load in both stored forms, and that one
 * mistyped value does not spoil the others. Each test stores content through a writer callback,
 * then loads it into a record whose starting values differ from the stored ones, so a field left
 * untouched can be told from one that was read.
 */
#include "core/sound_track_state.h"

#include <gtest/gtest.h>

#include "support/foundation/content_fixture.h"

namespace {

// Both file forms of the game data: binary ("BGD") and text ("TGD").
struct Form {
    GxTestContentWriter writer;
    GxTestContentReader reader;
    const char* magic;
};
const Form kForms[] = {
    {GxTestContentWriter::Binary, GxTestContentReader::Binary, "BGD"},
    {GxTestContentWriter::Text, GxTestContentReader::Text, "TGD"},
};

TEST(GxSoundTrackStateTest, ARecordReadsBackAsItWasWritten) {
    GxSoundTrackState voice;
    voice.m_FileName = u"voice/和泉_0012.ogg";
    voice.m_Loop = 3;
    voice.m_StartSeekPosTime = 4'000'000'000u;  // unsigned: beyond the signed range
    voice.m_LoopPosTime = 1500;
    voice.m_FadeInTime = -1;
    voice.m_CharID = 79;
    for (const Form& form : kForms) {
        GxTestStoredContent stored(form.writer, form.reader, form.magic, [&](GxContentWriterBase& w) {
            EXPECT_TRUE(voice.Save(w));
            // A cleared record follows the first, so the second Load must begin exactly where the
            // first one stopped.
            EXPECT_TRUE(GxSoundTrackState{}.Save(w));
        });
        GxSoundTrackState read;
        read.m_FileName = u"old";
        EXPECT_TRUE(read.Load(stored.Reader())) << form.magic;
        EXPECT_EQ(read, voice) << form.magic;
        // Starts from the filled record, so each stored zero and the empty name must really
        // overwrite something.
        GxSoundTrackState cleared = voice;
        EXPECT_TRUE(cleared.Load(stored.Reader())) << form.magic;
        EXPECT_EQ(cleared, GxSoundTrackState{}) << "an empty name and zeros read back as the cleared state";
        EXPECT_TRUE(stored.Reader().IsEnd());
    }
}

TEST(GxSoundTrackStateTest, AValueOfTheWrongKindStaysAsItWasAndTheRestIsRead) {
    GxTestStoredContent stored(GxTestContentWriter::Binary, GxTestContentReader::Binary, "BGD",
                               [](GxContentWriterBase& w) {
                                   w.WriteString("m_FileName", u"bgm/title.ogg");
                                   w.WriteS32("m_Loop", 0);
                                   w.WriteBool("m_StartSeekPosTime", true);  // the wrong kind
                                   w.WriteU32("m_LoopPosTime", 2500);
                                   w.WriteS32("m_FadeInTime", 1000);
                                   w.WriteS32("m_CharID", 0);
                               });
    stored.Reader().SetSkipMismatches(true);  // as the save files read
    GxSoundTrackState read;
    // 77 is neither the default 0 nor a true turned into 1, so finding it afterwards proves the
    // field was not written.
    read.m_StartSeekPosTime = 77;
    // One mismatch makes the whole Load report false, although the fields after it are still
    // filled in.
    EXPECT_FALSE(read.Load(stored.Reader()));
    EXPECT_EQ(read.m_StartSeekPosTime, 77u);
    EXPECT_EQ(read.m_FileName, u"bgm/title.ogg");
    EXPECT_EQ(read.m_Loop, 0) << "0: endless";
    EXPECT_EQ(read.m_LoopPosTime, 2500u);
    EXPECT_EQ(read.m_FadeInTime, 1000);
}

}  // namespace
