// Animation nodes: evaluation, the accessors, track editing, and the records of
// nodes and descriptions in every form, damaged ones included.
#include "model3d/pme_anime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/foundation/content_fixture.h"
#include "support/model3d/pme_record_fixture.h"

namespace {

// m_InterParam1 and m_Selected stay at their zero defaults, so a test that needs them writes into
// the stored key afterwards.
GxPmeAnimeKey Key(int32_t time, float value, uint32_t mode = 1, float p0 = 0.0f) {
    GxPmeAnimeKey key;
    key.m_Time = time;
    key.m_Value = value;
    key.m_InterMode = mode;
    key.m_InterParam0 = p0;
    return key;
}

// Replaces the whole track: SetKeyCount empties it first and sets its enable bit. The returned
// pointer is walked without a check, so a non-empty list needs a track in 0..31. An empty list
// gets null back, but then the loop never runs.
void SetKeys(GxPmeAnimeNodeBase& node, int32_t track, std::initializer_list<GxPmeAnimeKey> keys) {
    GxPmeAnimeKey* stored = node.SetKeyCount(track, static_cast<int32_t>(keys.size()));
    for (const GxPmeAnimeKey& key : keys) *stored++ = key;
}

// Evaluates track 0 with interpolation on. The default value -7 lies outside the 0 to 10 range of
// the keys used with this helper, so a result of -7 can only mean that the default was taken.
float Eval(const GxPmeAnimeNodeBase& node, int32_t time, bool loop, int32_t* index = nullptr) {
    GxPmeAnimeKey out;
    const int32_t used = node.Evaluate(out, 0, Key(0, -7.0f), time, loop, true);
    if (index) *index = used;
    return out.m_Value;
}

// The steps share one node and build on each other: the duration of 20 set below stays in force
// for the later key sets, because SetKeys replaces only the track's keys.
TEST(PmeAnimeNode, EvaluatesKeysDefaultsAndLoops) {
    GxPmeAnimeNode node;
    SetKeys(node, 0, {Key(0, 0.0f), Key(10, 10.0f)});
    // No duration: the default whatever the keys.
    int32_t index = 0;
    // Time 5 lies between the two keys and would interpolate to 5, so the default here is due to
    // m_TotalDuration still being 0.
    EXPECT_EQ(Eval(node, 5, true, &index), -7.0f);
    EXPECT_EQ(index, -1);

    node.m_TotalDuration = 20;
    // Halfway between (0, 0) and (10, 10): 0 + 10 * 5 / 10 = 5.
    EXPECT_EQ(Eval(node, 5, false), 5.0f);
    // Looping at 20, time 15 runs from the key at 10 to the first key moved to 20.
    EXPECT_FLOAT_EQ(Eval(node, 15, true, &index), 5.0f);
    // The index names the key the segment starts from, not the wrapped first key it heads for.
    EXPECT_EQ(index, 1);
    // Time 35 wraps to 35 - 20 = 15 and repeats the case above: 10 + (0 - 10) * (15 - 10) / (20 -
    // 10) = 5.
    EXPECT_FLOAT_EQ(Eval(node, 35, true), 5.0f);
    // Without the loop: after the end the last key, before the start the default.
    EXPECT_EQ(Eval(node, 25, false, &index), 10.0f);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Eval(node, -1, false, &index), -7.0f);
    EXPECT_EQ(index, -1);

    // Keys from 5 on: looping before the first key runs from the last key moved back.
    SetKeys(node, 0, {Key(5, 0.0f), Key(15, 10.0f)});
    // The last key, at 15, moves back by the duration to 15 - 20 = -5. Time 0 is then halfway
    // along a segment of length 10.
    EXPECT_FLOAT_EQ(Eval(node, 0, true), 5.0f);  // from (-5, 10) to (5, 0)
    // A key that says not to interpolate holds its value.
    SetKeys(node, 0, {Key(0, 0.0f, 0), Key(10, 10.0f)});
    // The key a segment starts from decides: the second key has mode 1, yet the value stays 0
    // where linear interpolation would give 5.
    EXPECT_EQ(Eval(node, 5, false), 0.0f);
    // Without interpolation the key in force.
    SetKeys(node, 0, {Key(0, 0.0f), Key(10, 10.0f)});
    GxPmeAnimeKey out;
    // Time 9 still belongs to the first key, while time 10 already selects the second: a key takes
    // force at exactly its own time.
    EXPECT_EQ(node.Evaluate(out, 0, Key(0, 1.0f), 9, false, false), 0);
    EXPECT_EQ(out.m_Value, 0.0f);
    EXPECT_EQ(node.Evaluate(out, 0, Key(0, 1.0f), 10, false, false), 1);
}

// Each case puts its mode on a key (0, 0) followed by (40, 10) and evaluates at time 10. With f =
// 0.25, parameter 0.25 in mode 2 gives 10 - 10 * 0.75^2 = 4.375, and -0.25 gives 10 * 0.25^2 =
// 0.625.
TEST(PmeAnimeNode, InterpolationModes) {
    // Must equal the evaluated time over the key distance used in the loop, 10 / 40. Changing
    // either there without this one breaks the expected values.
    const float f = 0.25f;
    const double pi = 3.14159265358979;
    struct Case {
        uint32_t mode;
        float p0;
        double expected;
    } cases[] = {
        {1, 0.0f, 2.5},
        {5, 0.0f, 2.5},
        {2, 0.0f, 2.5},  // the power ease with parameter 0 is linear
        {2, 0.25f, 10.0 - 10.0 * std::pow(1.0 - f, 2.0)},
        {2, -0.25f, 10.0 * std::pow(f, 2.0)},
        {3, 0.5f, 10.0 * (f + std::sin(pi * f) * 0.5 / pi)},
        {4, 0.5f, 10.0 * (f + std::sin(2 * pi * f) * 0.5 / (2 * pi))},
        {9, 0.0f, 0.0},  // unknown mode: the current key's value stays
    };
    for (const Case& c : cases) {
        GxPmeAnimeNode node;
        node.m_TotalDuration = 100;
        // Only the first key carries the mode and parameter. The second keeps mode 1, so the
        // result shows that a segment is shaped by the key it starts from.
        SetKeys(node, 0, {Key(0, 0.0f, c.mode, c.p0), Key(40, 10.0f)});
        // The expected values are computed partly in double through pow and sin, while the node
        // returns a float, hence a tolerance instead of equality.
        EXPECT_NEAR(Eval(node, 10, false), c.expected, 1e-4) << "mode " << c.mode << " p " << c.p0;
    }
}

TEST(PmeAnimeNode, AccessorsReadTheirTracks) {
    GxPmeAnimeNodeEditable node;
    // Without a duration the accessors would return their defaults whatever keys the tracks hold.
    node.m_TotalDuration = 100;
    // Track t holds one key of value t + 0.75 (negative for odd tracks).
    for (int32_t t = 0; t < 20; ++t) SetKeys(node, t, {Key(0, (t % 2 ? -1.0f : 1.0f) * (t + 0.75f))});
    // Must repeat the formula of the loop above. The alternating sign and the distinct magnitudes
    // make a read from a neighbouring track visible, and the values are exact in a float, so they
    // can be compared for equality.
    auto v = [](int32_t t) { return (t % 2 ? -1.0f : 1.0f) * (t + 0.75f); };
    // The w of 9 is neither 0 nor 1, so an accessor that passed the default's w through would fail
    // the w check.
    const GxVector4 def(0, 0, 0, 9);
    // Member pointers let one loop check all vector accessors. A W1 accessor reads the same three
    // tracks as its namesake and differs only in the w it returns.
    struct VectorCase {
        const char* name;
        GxVector4 (GxPmeAnimeNodeBase::*get)(const GxVector4&, int32_t, bool) const;
        int32_t first;
        float w;
    } vectors[] = {
        {"1to3", &GxPmeAnimeNodeBase::GetTracks1to3, 1, 0},
        {"4to6", &GxPmeAnimeNodeBase::GetTracks4to6, 4, 0},
        {"7to9", &GxPmeAnimeNodeBase::GetTracks7to9, 7, 0},
        {"13to15", &GxPmeAnimeNodeBase::GetTracks13to15, 13, 0},
        {"10to12W1", &GxPmeAnimeNodeBase::GetTracks10to12W1, 10, 1},
        {"10to12", &GxPmeAnimeNodeBase::GetTracks10to12, 10, 0},
        {"1to3W1", &GxPmeAnimeNodeBase::GetTracks1to3W1, 1, 1},
        {"4to6W1", &GxPmeAnimeNodeBase::GetTracks4to6W1, 4, 1},
        {"7to9W1", &GxPmeAnimeNodeBase::GetTracks7to9W1, 7, 1},
    };
    for (const VectorCase& c : vectors) {
        // Time 5 lies after the single key at 0, so without looping that key's value holds
        // unchanged.
        const GxVector4 got = (node.*c.get)(def, 5, false);
        EXPECT_EQ(got.x, v(c.first)) << c.name;
        EXPECT_EQ(got.y, v(c.first + 1)) << c.name;
        EXPECT_EQ(got.z, v(c.first + 2)) << c.name;
        EXPECT_EQ(got.w, c.w) << c.name;
    }
    const GxVector2 uv = node.GetTracks13to14(GxVector2(), 5, false);
    EXPECT_EQ(uv.x, v(13));
    EXPECT_EQ(uv.y, v(14));
    struct FloatCase {
        float (GxPmeAnimeNodeBase::*get)(float, int32_t, bool) const;
        int32_t track;
    } floats[] = {{&GxPmeAnimeNodeBase::GetTrack0Float, 0},
                  {&GxPmeAnimeNodeBase::GetTrack16Float, 16},
                  {&GxPmeAnimeNodeBase::GetTrack17Float, 17},
                  {&GxPmeAnimeNodeBase::GetTrack18Float, 18},
                  {&GxPmeAnimeNodeBase::GetTrack19Float, 19}};
    for (const FloatCase& c : floats) EXPECT_EQ((node.*c.get)(0.0f, 5, false), v(c.track)) << c.track;
    // Integers truncate toward zero: 16.75 gives 16, -17.75 gives -17.
    struct IntCase {
        int32_t (GxPmeAnimeNodeBase::*get)(int32_t, int32_t, bool) const;
        int32_t expected;
    } ints[] = {{&GxPmeAnimeNodeBase::GetTrack0Int, 0},
                {&GxPmeAnimeNodeBase::GetTrack16Int, 16},
                {&GxPmeAnimeNodeBase::GetTrack17Int, -17},
                {&GxPmeAnimeNodeBase::GetTrack18Int, 18},
                {&GxPmeAnimeNodeBase::GetTrack17IntInterpolated, -17}};
    for (const IntCase& c : ints) EXPECT_EQ((node.*c.get)(0, 5, false), c.expected) << c.expected;

    // No keys: the defaults, the integer one through a float.
    GxPmeAnimeNode empty;
    // With a duration set, the defaults below come from the empty tracks and not from a zero
    // duration.
    empty.m_TotalDuration = 100;
    EXPECT_EQ(empty.GetTrack16Int(3, 5, false), 3);
    const GxVector4 d = empty.GetTracks4to6W1(GxVector4(1, 2, 3, 0), 5, true);
    // Packs the four components into one number: 1 + 2 * 10 + 3 * 100 + 1 * 1000 = 1321. The
    // thousands digit is the accessor's w of 1, not the 0 in the default.
    EXPECT_EQ(d.x + d.y * 10 + d.z * 100 + d.w * 1000, 1321.0f);
    // Interpolated integer: between 0 and 10 at 0.45 gives 4.5, truncated to 4.
    SetKeys(empty, 17, {Key(0, 0.0f), Key(100, 10.0f)});
    EXPECT_EQ(empty.GetTrack17IntInterpolated(0, 45, false), 4);
    // The same keys without interpolation: the key at 0 stays in force until time 100.
    EXPECT_EQ(empty.GetTrack17Int(0, 45, false), 0);
    // A value beyond the integer range stays defined.
    SetKeys(empty, 16, {Key(0, 1e30f)});
    // Casting 1e30 straight to int32_t is undefined behaviour in C++, so the accessor has to limit
    // the value first. The expected result is the top of the range.
    EXPECT_EQ(empty.GetTrack16Int(0, 5, false), INT32_MAX);
}

TEST(PmeAnimeNode, SimplifyTrackAndTrackFlags) {
    GxPmeAnimeNode node;
    SetKeys(node, 3, {Key(0, 1), Key(1, 1), Key(2, 1), Key(3, 1), Key(4, 2)});
    // The run of value 1 spans times 0 to 3, and its inner keys at 1 and 2 go. The key at 3 must
    // stay: without it the change to 2 at time 4 would ramp from time 0 instead of from 3.
    EXPECT_EQ(node.SimplifyTrack(3), 2);
    ASSERT_EQ(node.GetKeyCount(3), 3);
    EXPECT_EQ(node.GetKeys(3)[0].m_Time, 0);
    EXPECT_EQ(node.GetKeys(3)[1].m_Time, 3);
    EXPECT_EQ(node.GetKeys(3)[2].m_Time, 4);
    EXPECT_EQ(node.SimplifyTrack(3), 0);
    // Keys differing only in a parameter are not a run.
    SetKeys(node, 4, {Key(0, 1), Key(1, 1, 2), Key(2, 1)});
    // The middle key has mode 2 against 1 for its neighbours, so no two adjacent keys are equal
    // although all three values are.
    EXPECT_EQ(node.SimplifyTrack(4), 0);
    // Bits 3 and 4, 0x8 + 0x10. SetKeyCount set them as the keys were stored.
    EXPECT_EQ(node.GetEnableTrackFlags(), 0x18u);

    node.ClearTrack(4);
    EXPECT_EQ(node.GetEnableTrackFlags(), 0x8u);
    EXPECT_EQ(node.SetKeyCount(5, 0), nullptr);
    EXPECT_EQ(node.SetKeyCount(32, 1), nullptr);
    EXPECT_EQ(node.GetKeyCount(-1), 0);
    // Claims tracks 0 to 7 while only track 3 holds keys. The rebuild has to go by the keys and
    // bring the mask back to 0x8.
    node.m_EnableTrackFlags = 0xFF;
    node.RebuildTrackFlags();
    EXPECT_EQ(node.GetEnableTrackFlags(), 0x8u);
    node.Clear();
    EXPECT_EQ(node.GetEnableTrackFlags(), 0u);
    EXPECT_EQ(node.GetKeys(3), nullptr);
}

// A node with keys on tracks 0, 5 and 31.
template <typename Node>
void FillNode(Node& node) {
    node.m_LastTime = 4;
    node.m_TotalDuration = 60;
    node.m_LoopMode = 2;
    // Tracks 0 and 31 are the ends of the valid range. The parameter 0.25 on the first key is what
    // shows whether a record kept the interpolation parameters.
    SetKeys(node, 0, {Key(0, 1.5f, 2, 0.25f), Key(30, -2.0f)});
    SetKeys(node, 5, {Key(10, 3.0f)});
    SetKeys(node, 31, {Key(0, 1.0f), Key(20, 2.0f, 3), Key(59, 4.0f)});
}

TEST(PmeAnimeNode, RecordsRoundTripInEveryForm) {
    GxPmeAnimeNodeEditable editable;
    FillNode(editable);
    // GetKeys hands out const keys and SetKeyCount would empty the track, so the cast is the way
    // to change a stored key in place. The keys themselves are not const objects, which keeps the
    // write legal.
    const_cast<GxPmeAnimeKey*>(editable.GetKeys(0))[0].m_InterParam1 = 0.5f;
    const_cast<GxPmeAnimeKey*>(editable.GetKeys(0))[0].m_Selected = 1;
    GxPmeAnimeNode plain;
    FillNode(plain);
    // A plain node starts in small key mode and an editable one does not. Left on, it would drop
    // the parameters and the two records could not match.
    plain.m_SmallKeyMode = false;
    const_cast<GxPmeAnimeKey*>(plain.GetKeys(0))[0].m_InterParam1 = 0.5f;
    const_cast<GxPmeAnimeKey*>(plain.GetKeys(0))[0].m_Selected = 1;

    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        // Both forms write the same record and read it back the same.
        const std::string bytes = GxTestPmeWrite(form, [&](auto& w) { return editable.Write(w); });
        EXPECT_EQ(bytes, GxTestPmeWrite(form, [&](auto& w) { return plain.Write(w); }));
        GxPmeAnimeNode read;
        ASSERT_TRUE(GxTestPmeRead(form, bytes, [&](auto& r) { return read.Read(r); }));
        // Writing the node again and comparing bytes checks every stored field at once.
        EXPECT_EQ(GxTestPmeWrite(form, [&](auto& w) { return read.Write(w); }), bytes);
        // Bits 0, 5 and 31: 0x1 + 0x20 + 0x80000000.
        EXPECT_EQ(read.GetEnableTrackFlags(), 0x80000021u);
        EXPECT_EQ(read.GetKeys(0)[0].m_Selected, 1u);
        // The node was constructed with the flag on, so false must have come from the record.
        EXPECT_FALSE(read.m_SmallKeyMode);
        // The text form names each track.
        if (form.writer == GxTestContentWriter::Text) {
            EXPECT_NE(bytes.find("TRACK31"), std::string::npos);
            EXPECT_NE(bytes.find("TRACK05"), std::string::npos);
        }
    }
}

TEST(PmeAnimeNode, SmallKeysStoreThreeValues) {
    GxPmeAnimeNode node;
    FillNode(node);
    // Gives the key a non-default selection, so that the loss checked below is a real one.
    const_cast<GxPmeAnimeKey*>(node.GetKeys(0))[0].m_Selected = 1;
    ASSERT_TRUE(node.m_SmallKeyMode);
    const std::string text = GxTestWriteContent(GxTestContentWriter::String, [&](auto& w) { node.Write(w); });
    EXPECT_EQ(text.find("m_InterParam0"), std::string::npos);
    EXPECT_EQ(text.find("m_Selected"), std::string::npos);
    GxPmeAnimeNodeEditable read;
    // The reader is an editable node, which starts with full keys. It must take the key layout
    // from the flag in the record, not from its own class.
    ASSERT_TRUE(GxTestPmeRead(kGxTestPmeForms[0],
                              GxTestPmeWrite(kGxTestPmeForms[0], [&](auto& w) { return node.Write(w); }),
                              [&](auto& r) { return read.Read(r); }));
    const GxPmeAnimeKey& key = read.GetKeys(0)[0];
    EXPECT_EQ(key.m_Value, 1.5f);
    EXPECT_EQ(key.m_InterMode, 2u);
    // FillNode stored 0.25 here. Small keys keep only time, value and mode, so the rest returns to
    // the key's defaults.
    EXPECT_EQ(key.m_InterParam0, 0.0f);
    EXPECT_EQ(key.m_InterParam1, 0.0f);
    EXPECT_EQ(key.m_Selected, 0u);
}

TEST(PmeAnimeNode, DamagedRecordsFailCleanly) {
    GxPmeAnimeNode node;
    FillNode(node);
    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = GxTestPmeWrite(form, [&](auto& w) { return node.Write(w); });
        GxTestPmeDamage(form, bytes, [](GxContentReaderBase& r) {
            // A new node for each call, so keys left by one damaged record cannot hide what the
            // next one does.
            GxPmeAnimeNode read;
            const bool ok = read.Read(r);
            // Whatever was read, the node stays usable.
            GxPmeAnimeKey out;
            // Track 31 is the last one written, so damage may have left it short or empty. With
            // intact keys, time 25 falls between those at 20 and 59.
            read.Evaluate(out, 31, GxPmeAnimeKey(), 25, true, true);
            read.Clear();
            return ok;
        });
    }
}

TEST(PmeAnimeNode, EnableBitsAboveTheTracksAndAbsurdCounts) {
    // An enable bit beyond track 31 is a read error, never a track.
    const std::string high = GxTestBinaryRecords([](GxContentWriterBase& w) {
        w.WriteS32("m_LastTime", 0);
        w.WriteS32("m_TotalDuration", 10);
        w.WriteU32("m_LoopMode", 0);
        // The shift binds tighter than the |, so this sets bits 40 and 0. The 64-bit operand is
        // needed because shifting a 32-bit int by 40 is undefined.
        w.WriteU64("m_EnableTrackFlags", uint64_t{1} << 40 | 1);
        w.WriteBool("m_SmallKeyMode", true);
        w.ListBegin("m_TrackList", "", 64);
        w.ListBegin("m_Track", "TRACK00", 1);
        w.WriteS32("m_Time", 0);
        w.WriteF32("m_Value", 2.0f);
        w.WriteU32("m_InterMode", 1);
        w.ListEnd();
        w.ListEnd();
    });
    GxTestContentSource high_source(GxTestContentReader::Binary, high, false);
    GxPmeAnimeNode node;
    EXPECT_FALSE(node.Read(*high_source));
    // The failed read keeps what came before the failure: track 0 with its key and bit 0, while
    // bit 40 does not reach the mask.
    EXPECT_EQ(node.GetEnableTrackFlags(), 1u);
    EXPECT_EQ(node.GetKeyCount(0), 1);

    // A key count far beyond the data fails without sizing anything from it.
    const std::string absurd = GxTestBinaryRecords([](GxContentWriterBase& w) {
        w.WriteS32("m_LastTime", 0);
        w.WriteS32("m_TotalDuration", 10);
        w.WriteU32("m_LoopMode", 0);
        w.WriteU64("m_EnableTrackFlags", 1);
        w.WriteBool("m_SmallKeyMode", true);
        w.ListBegin("m_TrackList", "", 32);
        // Announces 4294967280 keys but supplies one, and the lists are never closed. At 24 bytes
        // a key, allocating up front would ask for about 103 GB.
        w.ListBegin("m_Track", "TRACK00", 0xFFFFFFF0u);
        w.WriteS32("m_Time", 0);
        w.WriteF32("m_Value", 2.0f);
        w.WriteU32("m_InterMode", 1);
    });
    GxTestContentSource absurd_source(GxTestContentReader::Binary, absurd, false);
    EXPECT_FALSE(node.Read(*absurd_source));
    // The node is reused and held one key already. Zero or one key is accepted, depending on
    // whether the key present in the data was kept.
    EXPECT_LE(node.GetKeyCount(0), 1);
}

TEST(PmeAnimeInfoSet, ReadAppendsAndReadReplaces) {
    GxPmeAnimeInfoSet set;
    set.m_Infos.resize(2);
    set.m_Infos[0].m_AnimeName = u"walk";
    set.m_Infos[0].m_TotalDuration = 60;
    set.m_Infos[1].m_AnimeName = u"攻撃";
    set.m_Infos[1].m_OffsetType = 3;
    set.m_Infos[1].m_LoopInTime = -5;
    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = GxTestPmeWrite(form, [&](auto& w) { return set.Write(w); });
        GxPmeAnimeInfoSet read;
        // One description is held beforehand, so appending two gives three, with the stored ones
        // at 1 and 2. The later Read must end with two, not five.
        read.m_Infos.resize(1);
        ASSERT_TRUE(GxTestPmeRead(form, bytes, [&](auto& r) { return read.ReadAppend(r); }));
        ASSERT_EQ(read.m_Infos.size(), 3u);
        EXPECT_EQ(read.m_Infos[2].m_AnimeName, u"攻撃");
        ASSERT_TRUE(GxTestPmeRead(form, bytes, [&](auto& r) { return read.Read(r); }));
        ASSERT_EQ(read.m_Infos.size(), 2u);
        EXPECT_EQ(GxTestPmeWrite(form, [&](auto& w) { return read.Write(w); }), bytes);
        GxTestPmeDamage(form, bytes, [](GxContentReaderBase& r) {
            GxPmeAnimeInfoSet damaged;
            return damaged.Read(r);
        });
    }
}

TEST(PmeAnimeNodeList, ReadsPlainOrEditableAndPads) {
    GxPmeAnimeNodeList nodes;
    GxPmeAddAnimeNodes(nodes, 2, false);
    // The cast is valid only because the nodes were added with editable set to false. Node 0 stays
    // empty, so the list also carries a node without keys.
    FillNode(static_cast<GxPmeAnimeNode&>(*nodes[1]));
    const std::string bytes =
        GxTestBinaryRecords([&](GxContentWriterBase& w) { GxPmeWriteAnimeNodes(w, nodes); });
    GxPmeAnimeNodeList read;
    GxTestContentSource source(GxTestContentReader::Binary, bytes);
    // The list was written from plain nodes and is read as editable ones: the caller's flag picks
    // the class, not the record.
    ASSERT_TRUE(GxPmeReadAnimeNodes(*source, read, true));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NE(dynamic_cast<GxPmeAnimeNodeEditable*>(read[1].get()), nullptr);
    EXPECT_EQ(read[1]->GetKeyCount(31), 3);
    EXPECT_EQ(GxPmeGetAnimeNode(read, 2), nullptr);
    EXPECT_EQ(GxPmeGetAnimeNode(read, -1), nullptr);
}

}  // namespace
