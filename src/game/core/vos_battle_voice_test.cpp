// Choosing and playing a battle voice: the variants of each kind, empty
// variants, unknown voice sets and kinds, voices switched off.
#include "game/core/vos_battle_voice.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/random.h"
#include "support/foundation/log_capture.h"

namespace {

// Gives each test one filled voice set in row 3 and a player that records its calls, so a test can
// compare the slot and file name it was asked to play.
class VosBattleVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes every run draw the same sequence.
        GxMTSeed(1234, m_Random);
        DBVosVoiceRow& row = *m_Voices->GetRecord(3);
        row.Name = u"Alice";
        row.VoicePath = u"voice/alice_";
        row.VoiceVolumeID = 4;
        // Gives each of the 96 entries its own name, so a wrong index shows up as a wrong file:
        // entry 27 is vC7 and entry 95 is vJ5.
        for (int32_t i = 0; i < kVosVoiceEntries; ++i)
            row.Voice[i] = u"v" + GxWString(1, u'A' + i / 10) + GxWString(1, u'0' + i % 10);
        m_Voices->AddNameMap(row.Name, 3);
    }

    // The source points into the fixture and its callback captures this, so it must not outlive
    // the test.
    VosBattleVoiceSource Source(bool enabled = true) {
        return {m_Voices.get(), enabled, &m_Random, [this](int32_t slot, const GxWString& file) {
                    m_Played.emplace_back(slot, file);
                    return true;
                }};
    }
    // The file entry i of Alice's row names.
    static GxWString File(int32_t i) {
        return u"voice/alice_v" + GxWString(1, u'A' + i / 10) + GxWString(1, u'0' + i % 10) + u".ogg";
    }

    std::unique_ptr<DBVosVoice> m_Voices = std::make_unique<DBVosVoice>();
    GxMTState m_Random;
    std::vector<std::pair<int32_t, GxWString>> m_Played;
};

TEST_F(VosBattleVoiceTest, KindsStartWhereTheirVariantsLie) {
    // Written out by hand rather than computed, so the test does not repeat the summing it checks.
    // The steps of 3 show the short kinds, such as 66 to 69 for kind 13.
    const int32_t starts[kVosVoiceKinds] = {0,  3,  6,  9,  12, 18, 24, 30, 36, 42,
                                            48, 54, 60, 66, 69, 75, 81, 84, 90};
    for (int32_t kind = 0; kind < kVosVoiceKinds; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(VosBattleVoiceStart(kind), starts[kind]);
        const bool three = kind <= 3 || kind == 13 || kind == 16;
        EXPECT_EQ(VosBattleVoiceVariants(kind), three ? 3 : 6);
    }
    // 19 is the first kind past the end, and -1 the last one before the start.
    EXPECT_EQ(VosBattleVoiceStart(19), -1);
    EXPECT_EQ(VosBattleVoiceVariants(-1), 0);
}

TEST_F(VosBattleVoiceTest, PlaysTheDrawnVariantOfTheKind) {
    for (int32_t kind = 0; kind < kVosVoiceKinds; ++kind) {
        SCOPED_TRACE(kind);
        // Drawing from a copy predicts the next variant without moving m_Random. The prediction
        // holds only while playback makes a single draw with the same range and remainder.
        GxMTState expected = m_Random;
        const int32_t index =
            VosBattleVoiceStart(kind) + GxRandomRange(32767, expected) % VosBattleVoiceVariants(kind);
        m_Played.clear();
        VosPlayBattleVoice(Source(), u"Alice", kind);
        ASSERT_EQ(m_Played.size(), 1u);
        EXPECT_EQ(m_Played[0].first, 4);
        EXPECT_EQ(m_Played[0].second, File(index));
    }
    // Over many draws a kind reaches each of its variants and nothing else.
    for (int32_t kind : {2, 16, 4, 18}) {
        SCOPED_TRACE(kind);
        m_Played.clear();
        // With six variants, 200 draws make a missed one extremely unlikely, and the fixed seed
        // keeps the outcome the same from run to run.
        for (int i = 0; i < 200; ++i) VosPlayBattleVoice(Source(), u"Alice", kind);
        std::set<GxWString> seen;
        for (const auto& played : m_Played) seen.insert(played.second);
        std::set<GxWString> wanted;
        for (int32_t v = 0; v < VosBattleVoiceVariants(kind); ++v)
            wanted.insert(File(VosBattleVoiceStart(kind) + v));
        EXPECT_EQ(seen, wanted);
    }
}

TEST_F(VosBattleVoiceTest, EmptyVariantsUnknownSetsAndSwitchedOffPlayNothing) {
    DBVosVoiceRow& row = *m_Voices->GetRecord(3);
    // Clears entries 66-68, all of kind 13, so whichever is drawn is empty.
    for (int32_t v = 0; v < 3; ++v) row.Voice[VosBattleVoiceStart(13) + v].clear();
    // Clears only entry 69, the first of kind 14's six, which is the one drawn when the remainder
    // is 0.
    row.Voice[VosBattleVoiceStart(14)].clear();
    GxTestLogCapture log;

    // An empty variant plays nothing, and the others are not tried instead.
    VosPlayBattleVoice(Source(), u"Alice", 13);
    EXPECT_TRUE(m_Played.empty());
    int32_t emptyPlays = 0;
    for (int i = 0; i < 120; ++i) {
        GxMTState before = m_Random;
        const bool emptyDrawn = GxRandomRange(32767, before) % 6 == 0;
        const size_t played = m_Played.size();
        VosPlayBattleVoice(Source(), u"Alice", 14);
        EXPECT_EQ(m_Played.size(), played + (emptyDrawn ? 0 : 1));
        emptyPlays += emptyDrawn ? 1 : 0;
    }
    // Without this the loop could pass without ever having drawn the empty entry.
    EXPECT_GT(emptyPlays, 0);

    // Unknown sets read row 0, which is empty.
    m_Played.clear();
    VosPlayBattleVoice(Source(), u"Nobody", 4);
    EXPECT_TRUE(m_Played.empty());

    // Switched off: nothing played and no number drawn.
    GxMTState before = m_Random;
    VosPlayBattleVoice(Source(false), u"Alice", 4);
    EXPECT_TRUE(m_Played.empty());
    // Equal next outputs show that both states stand at the same point, so the silent call took no
    // number.
    EXPECT_EQ(GxMTGenerate(before), GxMTGenerate(m_Random));
    // Empty variants and unknown sets are ordinary cases and must not be reported.
    EXPECT_TRUE(log.SlightErrors().empty());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(VosBattleVoiceTest, KindsOutsideTheTablePlayNothingAndAreReported) {
    GxTestLogCapture log;
    // -1 and 19 lie just outside the valid kinds; 96 is the number of entries, which must not be
    // mistaken for the number of kinds.
    for (int32_t kind : {-1, 19, 96, 1000}) {
        SCOPED_TRACE(kind);
        GxMTState before = m_Random;
        VosPlayBattleVoice(Source(), u"Alice", kind);
        EXPECT_TRUE(m_Played.empty());
        EXPECT_EQ(GxMTGenerate(before), GxMTGenerate(m_Random));
        EXPECT_TRUE(log.HasSlightError(GxFormatString(u"VosPlayBattleVoice/unknown voice kind[%d]", kind)));
    }
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
