/*
 * Checks key evaluation through the layer's public methods, then the key search and wrapped access
 * directly. A table drives one two-key position list through the loop modes, eases and fallbacks,
 * comparing values only. Further tests cover single and empty lists, held keys with their returned
 * index, vertex arrays and times at the ends of the 32-bit range. Each test builds its own layer
 * or key list, so none depends on another's state.
 */
#include "anim2d/nc_key_eval.h"

#include <gtest/gtest.h>

#include "anim2d/nc_project.h"

namespace {

// y is twice x, so a component that was skipped or taken from the wrong place shows up in the y
// check.
GxNcVector4Key PositionKey(int32_t time, float x, uint32_t mode = 1, float p = 0.0f) {
    GxNcVector4Key key;
    key.m_Time = time;
    key.m_Value = GxVector4(x, 2 * x, 0, 0);
    key.m_InterMode = mode;
    key.m_InterParam0 = p;
    return key;
}

// The x of the position evaluated on a layer with keys (0: 0) and (10: 100).
struct PositionCase {
    const char* what;
    uint32_t loopMode;
    int32_t lastTime;
    uint32_t mode;
    float p;
    int32_t frame;
    int32_t loopLength;
    float x;
};

TEST(KeyEvaluationTest, InterpolatedTable) {
    // The expected x follows from t times 100 after easing. Frame 5 gives t = 0.5, so a cubic ease
    // yields 12.5, or 87.5 when mirrored.
    const PositionCase cases[] = {
        {"halfway", 0, 0, 1, 0, 5, 20, 50},
        {"on the last key", 0, 0, 1, 0, 10, 20, 100},
        {"after the last key, no loop", 0, 0, 1, 0, 12, 20, 100},
        {"loop 1: last key to first shifted by the length", 1, 0, 1, 0, 15, 20, 50},
        {"loop 1: frame 25 is frame 5", 1, 0, 1, 0, 25, 20, 50},
        {"loop 1: frame -3 stays before the first key", 1, 0, 1, 0, -3, 20, 30},
        {"before the first key, no loop: default", 0, 0, 1, 0, -3, 20, 0},
        {"loop 2 with last time 0: every frame is frame 0", 2, 0, 1, 0, 7, 20, 0},
        {"loop 2 repeats by the layer's last time", 2, 10, 1, 0, 15, 20, 50},
        {"loop length 0: default", 1, 0, 1, 0, 5, 0, 0},
        {"mode 0 holds", 0, 0, 0, 0, 5, 20, 0},
        {"an unknown mode holds", 0, 0, 9, 0, 5, 20, 0},
        {"power ease p = 0 is linear", 0, 0, 2, 0, 5, 20, 50},
        {"power ease p = -0.5 is t cubed", 0, 0, 2, -0.5f, 5, 20, 12.5f},
        {"power ease p = 0.5 is 1 - (1 - t) cubed", 0, 0, 2, 0.5f, 5, 20, 87.5f},
        {"half sine", 0, 0, 3, 1, 5, 20, 100 * (0.5f + 1 / 3.1415927f)},
        {"full sine", 0, 0, 4, 1, 2, 20, 100 * (0.2f + 1 / 6.2831855f * 0.95105652f)},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.what);
        GxNcLayer layer;
        layer.m_LastTime = c.lastTime;
        // Both keys carry the mode and parameter because the leading key supplies them, and in the
        // looping cases past the end the leading key is the one at 10.
        layer.PositionKeys = {PositionKey(0, 0, c.mode, c.p), PositionKey(10, 100, c.mode, c.p)};
        GxNcVector4Key out;
        layer.EvaluatePositionKey(out, c.frame, c.loopLength, c.loopMode);
        EXPECT_NEAR(out.m_Value.x, c.x, 1e-4);
        EXPECT_NEAR(out.m_Value.y, 2 * c.x, 2e-4) << "every component";
    }
}

TEST(KeyEvaluationTest, SingleKeyAndDefaults) {
    GxNcLayer layer;
    layer.AlphaKeys.push_back({});
    layer.AlphaKeys[0].m_Time = 5;
    layer.AlphaKeys[0].m_Value = 0.25f;
    layer.AlphaKeys[0].m_InterMode = 1;
    GxNcFloatKey alpha;
    // Frame 9 is past the only key and there is no loop, so that key is held and its index 0
    // returned.
    EXPECT_EQ(layer.EvaluateAlphaKey(alpha, 9, 20, 0), 0);
    EXPECT_FLOAT_EQ(alpha.m_Value, 0.25f);
    EXPECT_EQ(layer.EvaluateAlphaKey(alpha, 2, 20, 0), -1);
    EXPECT_FLOAT_EQ(alpha.m_Value, 1.0f) << "before the key without a loop: the default";
    // The pair is the key at 5 moved back to -15 and the key at 5 itself, so t = 17/20 between two
    // equal values.
    layer.EvaluateAlphaKey(alpha, 2, 20, 1);
    EXPECT_FLOAT_EQ(alpha.m_Value, 0.25f) << "looping: the key paired with itself";

    GxNcLayer empty;
    GxNcUIntKey visible;
    GxNcVector4Key scale;
    GxNcVertexKey colours;
    GxNcVector2Key step;
    EXPECT_EQ(empty.EvaluateAlphaKey(alpha, 3, 20, 1), -1);
    EXPECT_FLOAT_EQ(alpha.m_Value, 1.0f);
    empty.EvaluateVisibleKey(visible, 3, 20, 1);
    EXPECT_EQ(visible.m_Value, 1u);
    empty.EvaluateScaleKey(scale, 3, 20, 1);
    EXPECT_FLOAT_EQ(scale.m_Value.z, 1.0f);
    empty.EvaluateStepScaleKey(step, 3, 20, 1);
    EXPECT_FLOAT_EQ(step.m_Value.y, 1.0f);
    empty.EvaluateVertexColorKey(colours, 3, 20, 1);
    // The last component of the last vertex, which shows that the default fills the whole array.
    EXPECT_FLOAT_EQ(colours.m_Value[4].w, 1.0f);
}

TEST(KeyEvaluationTest, HeldListsGiveTheKeyInForce) {
    GxNcLayer layer;
    layer.VisibleKeys.resize(2);
    layer.VisibleKeys[0].m_Value = 1;
    layer.VisibleKeys[1].m_Time = 10;
    layer.VisibleKeys[1].m_Value = 0;
    // The times are 4 and 10, leaving frames 0 to 3 before the first key.
    layer.VisibleKeys[0].m_Time = 4;
    struct Case {
        int32_t frame;
        uint32_t loopMode;
        uint32_t visible;
        int32_t index;
    } cases[] = {{4, 0, 1, 0},  {9, 0, 1, 0}, {10, 0, 0, 1}, {50, 0, 0, 1},
                 {2, 0, 1, -1}, {2, 1, 0, 1}, {22, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        GxNcUIntKey out;
        EXPECT_EQ(layer.EvaluateVisibleKey(out, c.frame, 20, c.loopMode), c.index);
        EXPECT_EQ(out.m_Value, c.visible);
    }
}

TEST(KeyEvaluationTest, VertexKeysInterpolateEveryValue) {
    GxNcLayer layer;
    layer.VertexOffsetKeys.resize(2);
    layer.VertexOffsetKeys[0].m_InterMode = 1;
    layer.VertexOffsetKeys[1].m_Time = 4;
    for (int i = 0; i < kGxNcVertexCount; ++i) layer.VertexOffsetKeys[1].m_Value[i] = GxVector4(i, 4, 8, 12);
    // Frame 1 of 4 gives t = 0.25, so x is i / 4 and w is 12 / 4 = 3. The first key's values are
    // left as constructed and must be zero for this.
    GxNcVertexKey out;
    layer.EvaluateVertexOffsetKey(out, 1, 10, 0);
    for (int i = 0; i < kGxNcVertexCount; ++i) {
        EXPECT_FLOAT_EQ(out.m_Value[i].x, i / 4.0f);
        EXPECT_FLOAT_EQ(out.m_Value[i].w, 3.0f);
    }
}

TEST(KeyEvaluationTest, KeySearchAndWrappedAccess) {
    std::vector<GxNcVector4Key> keys = {PositionKey(0, 0), PositionKey(10, 1), PositionKey(20, 2),
                                        PositionKey(30, 3)};
    // Covers a frame between keys, exact hits on a middle and on the last key, one just before a
    // key, and one past the end.
    const std::pair<int32_t, int32_t> found[] = {{5, 0}, {10, 1}, {29, 2}, {30, 3}, {100, 3}};
    for (auto [frame, index] : found) EXPECT_EQ(GxNcFindKeyIndex(frame, keys.data(), 4, 0), index) << frame;

    // Keys out of order (a damaged file) still give an index inside the list.
    std::vector<GxNcVector4Key> shuffled = {PositionKey(10, 0), PositionKey(0, 0), PositionKey(5, 0)};
    for (int32_t frame = 11; frame < 14; ++frame) {
        int32_t i = GxNcFindKeyIndex(frame, shuffled.data(), 3, 0);
        EXPECT_TRUE(i >= 0 && i < 3);
    }

    GxNcVector4Key out;
    // Index -1 leaves remainder -1, and adding 4 gives 3, the key at 30. Index 5 wraps to 1, the
    // key at 10.
    GxNcGetKeyWrapped(out, -1, keys.data(), 4);
    EXPECT_EQ(out.m_Time, 30);
    GxNcGetKeyWrapped(out, 5, keys.data(), 4);
    EXPECT_EQ(out.m_Time, 10);
}

TEST(KeyEvaluationTest, ExtremeTimesDoNotOverflow) {
    GxNcLayer layer;
    layer.PositionKeys = {PositionKey(INT32_MIN + 1, 0), PositionKey(INT32_MAX, 100)};
    GxNcVector4Key out;
    // The value is not checked here; the call exercises the arithmetic. The frame reduces to -1,
    // and the two key times lie 4294967294 apart, more than 32 signed bits can hold.
    layer.EvaluatePositionKey(out, INT32_MIN, INT32_MAX, 1);
    // Frame 0 is 2147483647 after the first key, half of that distance, so x comes out at 50.
    layer.EvaluatePositionKey(out, 0, INT32_MAX, 0);
    EXPECT_NEAR(out.m_Value.x, 50.0f, 0.01f);
}

}  // namespace
