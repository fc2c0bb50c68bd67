// The ten evaluations of GxNcLayer: frame reduction by the loop mode, held lists
// (the key in force) and interpolated lists (a pair of keys and an ease).
#include "anim2d/nc_key_eval.h"

#include <cmath>
#include <limits>

#include "anim2d/nc_project.h"

namespace {

// Evaluates a layer's keys at a frame and returns the index of the key used, or -1 when the
// default key is given. A request first passes through the loop reduction, which maps the frame
// into one lap or reports that the default applies. Held lists then copy the key in force, while
// interpolated lists choose a pair of keys, place both on one time line and ease between their
// values. The layer methods at the end only select the list, its default and one of these two
// paths. Keys must be sorted by time for the results to be meaningful.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// ---- per-component eases (powers and sines in double from float arguments) ----

float EasePow(float prev, float t, float next, float p) {
    // Both branches are linear at p = 0 and meet prev at t = 0 and next at t = 1. A negative p
    // starts slowly: p = -0.5 gives exponent 3, so t = 0.5 covers 0.125 of the way. A positive p
    // mirrors the curve from the far end, so p = 0.5 covers 0.875. Choosing the branch by sign
    // keeps the exponent at 1 or more.
    if (p <= 0.0f) {
        return prev + (next - prev) * GxNarrowToFloat(std::pow(static_cast<double>(t), 1.0f - 4.0f * p));
    }
    return next - (next - prev) * GxNarrowToFloat(std::pow(static_cast<double>(1.0f - t), 1.0f + 4.0f * p));
}

// Adds a sine bump to the linear ramp. Dividing by the period makes the slope 1 + p * cos(period *
// t), so p between -1 and 1 never runs backwards; a larger p can overshoot. With the full period,
// p = 1 and t = 0.2, values 0 to 100 give about 35.1.
float EaseSin(float prev, float t, float next, float p, float period) {
    float s = GxNarrowToFloat(std::sin(static_cast<double>(period * t)));
    return prev + (next - prev) * (t + p / period * s);
}

float Interpolate(uint32_t mode, float prev, float t, float next, float p) {
    switch (mode) {
        case 1:
            return prev + (next - prev) * t;
        case 2:
            return EasePow(prev, t, next, p);
        case 3:
            return EaseSin(prev, t, next, p, kPi);
        default:  // 4; other modes never get here
            return EaseSin(prev, t, next, p, kTwoPi);
    }
}

// Overloads for the value types of the keys, so the evaluation template can pass any m_Value.
// Composite values use the same t and p in each component.
void InterpolateValue(uint32_t mode, float& out, float prev, float t, float next, float p) {
    out = Interpolate(mode, prev, t, next, p);
}

void InterpolateValue(uint32_t mode, GxVector4& out, const GxVector4& prev, float t, const GxVector4& next,
                      float p) {
    out.x = Interpolate(mode, prev.x, t, next.x, p);
    out.y = Interpolate(mode, prev.y, t, next.y, p);
    out.z = Interpolate(mode, prev.z, t, next.z, p);
    out.w = Interpolate(mode, prev.w, t, next.w, p);
}

void InterpolateValue(uint32_t mode, std::array<GxVector4, kGxNcVertexCount>& out,
                      const std::array<GxVector4, kGxNcVertexCount>& prev, float t,
                      const std::array<GxVector4, kGxNcVertexCount>& next, float p) {
    for (int i = 0; i < kGxNcVertexCount; ++i) InterpolateValue(mode, out[i], prev[i], t, next[i], p);
}

// Needed because a wrapped key's time can leave the 32-bit range: a last key at -10 less a loop
// length of 2147483647 falls below the minimum and is stored as that minimum.
int32_t ClampToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The frame and loop length after the loop mode; false when the default key is
// the result (an empty list or a loop length of 0).
struct Reduced {
    int32_t a;
    int32_t b;
};

template <typename Key>
bool Reduce(const GxNcLayer& layer, const std::vector<Key>& keys, int32_t frame, int32_t loopLength,
            uint32_t loopMode, bool interpolated, Reduced& r) {
    // A passed length of 0 gives the default in every loop mode, even mode 2, which otherwise
    // takes its length from the layer.
    if (keys.empty() || loopLength == 0) return false;
    r = {frame, loopLength};
    if (loopMode == 2) {
        r.b = layer.m_LastTime;
        if (r.b < 1) {
            r.a = 0;
            // Interpolation may shift key times by the length, so it gets 1 here; the held path
            // never reads it.
            if (interpolated) r.b = 1;
            return true;
        }
    }
    // The remainder keeps the sign of the frame: with length 20, frame 25 becomes 5 but -3 stays
    // -3 and is handled as a frame before the first key. A negative length leaves the frame as it
    // is.
    if (loopMode != 0 && r.b > 0) r.a %= r.b;
    return true;
}

template <typename Key>
int32_t EvaluateHeld(const GxNcLayer& layer, const std::vector<Key>& keys, const Key& defaultKey, Key& out,
                     int32_t frame, int32_t loopLength, uint32_t loopMode) {
    Reduced r{};
    if (!Reduce(layer, keys, frame, loopLength, loopMode, false, r)) {
        out = defaultKey;
        return -1;
    }
    auto n = static_cast<int32_t>(keys.size());
    if (r.a >= keys[0].m_Time) {
        // The search expects a frame after the first key, so an exact hit on that key is settled
        // here.
        int32_t i = r.a == keys[0].m_Time ? 0 : GxNcFindKeyIndex(r.a, keys.data(), n, 0);
        out = keys[static_cast<size_t>(i)];
        return i;
    }
    // Before the first key of a loop, the last key of the previous lap is still in force. With
    // keys at 4 and 10, frame 2 gives the key at 10.
    if (loopMode != 0) {
        out = keys.back();
        return n - 1;
    }
    out = defaultKey;
    return -1;
}

template <typename Key>
int32_t EvaluateInterpolated(const GxNcLayer& layer, const std::vector<Key>& keys, const Key& defaultKey,
                             Key& out, int32_t frame, int32_t loopLength, uint32_t loopMode) {
    Reduced r{};
    if (!Reduce(layer, keys, frame, loopLength, loopMode, true, r)) {
        out = defaultKey;
        return -1;
    }
    auto n = static_cast<int32_t>(keys.size());
    const Key* first = nullptr;
    const Key* second = nullptr;
    int64_t e = 0;  // the pair's times, in 64 bits: a shift by the loop length cannot overflow
    int64_t d = 0;
    int32_t index = 0;
    Key wrapped;
    if (r.a < keys[0].m_Time) {
        if (loopMode == 0) {
            out = defaultKey;
            return -1;
        }
        index = n - 1;
        first = &keys.back();
        second = &keys.front();
        // The last key is moved back one lap. With keys 0: 0 and 10: 100, length 20 and frame -3,
        // the pair lies at -10 and 0, so t = 0.7 and the value is 30.
        e = int64_t{first->m_Time} - r.b;
        d = second->m_Time;
    } else if (r.a > keys.back().m_Time) {
        index = n - 1;
        if (loopMode == 0) {
            out = keys.back();
            return index;
        }
        first = &keys.back();
        second = &keys.front();
        e = first->m_Time;
        // The first key is moved on one lap: in the same list at frame 15 the pair lies at 10 and
        // 20, so t = 0.5.
        d = int64_t{second->m_Time} + r.b;
    } else {
        index = r.a == keys[0].m_Time ? 0 : GxNcFindKeyIndex(r.a, keys.data(), n, 0);
        first = &keys[static_cast<size_t>(index)];
        GxNcGetKeyWrapped(wrapped, index + 1, keys.data(), n);
        second = &wrapped;
        e = first->m_Time;
        d = second->m_Time;
        // On the last key the wrapped successor is the first key, whose earlier time must be moved
        // on a lap to keep the pair in order.
        if (d < e) d += r.b;
    }

    // The whole leading key is copied first, so the early return below holds its value and out
    // keeps its ease settings. The time is the shifted one and can be negative.
    out = *first;
    out.m_Time = ClampToInt32(e);
    uint32_t mode = first->m_InterMode;
    // Modes 0 and above 4 hold the leading key. A frame exactly on it needs no easing, and equal
    // times, as with a single key paired with itself, would divide by zero.
    if (mode == 0 || mode > 4 || r.a == e || d == e) return index;
    float t = static_cast<float>(r.a - e) / static_cast<float>(d - e);
    InterpolateValue(mode, out.m_Value, first->m_Value, t, second->m_Value, first->m_InterParam0);
    return index;
}

}  // namespace

// ---- default keys ----

namespace {

// Sets only the values that differ from what the key types construct; the other lists' defaults
// rely on those constructors.
GxNcDefaultKeys MakeDefaultKeys() {
    GxNcDefaultKeys d;
    d.scale.m_Value = GxVector4(1, 1, 1, 1);
    d.stepScale.m_Value = GxVector2(1, 1);
    d.alpha.m_Value = 1.0f;
    d.visible.m_Value = 1;
    d.vertexColor.m_Value.fill(GxVector4(1, 1, 1, 1));
    return d;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const GxNcDefaultKeys& GxNcGetDefaultKeys() {
    static const GxNcDefaultKeys keys = MakeDefaultKeys();
    return keys;
}

// ---- public eases ----

GxVector4& GxNcEasePow(GxVector4& out, const GxVector4& prev, float t, const GxVector4& next, float p) {
    // Components are read and written one at a time, so out may be the same object as prev or
    // next.
    InterpolateValue(2, out, prev, t, next, p);
    return out;
}

float GxNcEasePowScalar(float prev, float t, float next, float p) {
    return EasePow(prev, t, next, p);
}

// Unlike the layer evaluations, mode 0 does not hold prev here: it falls through to the full sine
// ease.
float GxNcEaseScalar(uint32_t mode, float prev, float t, float next, float p) {
    return Interpolate(mode, prev, t, next, p);
}

GxVector4& GxNcEaseSinHalf(GxVector4& out, const GxVector4& prev, float t, const GxVector4& next, float p) {
    InterpolateValue(3, out, prev, t, next, p);
    return out;
}

GxVector4& GxNcEaseSinFull(GxVector4& out, const GxVector4& prev, float t, const GxVector4& next, float p) {
    InterpolateValue(4, out, prev, t, next, p);
    return out;
}

// ---- GxNcLayer ----

int32_t GxNcLayer::EvaluateImageKey(GxNcImageKey& out, int32_t frame, int32_t loopLength,
                                    uint32_t loopMode) const {
    return EvaluateHeld(*this, ImageKeys, GxNcGetDefaultKeys().image, out, frame, loopLength, loopMode);
}

// Held, so the value jumps at each key and the ease settings play no part.
int32_t GxNcLayer::EvaluateStepScaleKey(GxNcVector2Key& out, int32_t frame, int32_t loopLength,
                                        uint32_t loopMode) const {
    return EvaluateHeld(*this, StepScaleKeys, GxNcGetDefaultKeys().stepScale, out, frame, loopLength,
                        loopMode);
}

int32_t GxNcLayer::EvaluateVisibleKey(GxNcUIntKey& out, int32_t frame, int32_t loopLength,
                                      uint32_t loopMode) const {
    return EvaluateHeld(*this, VisibleKeys, GxNcGetDefaultKeys().visible, out, frame, loopLength, loopMode);
}

int32_t GxNcLayer::EvaluatePositionKey(GxNcVector4Key& out, int32_t frame, int32_t loopLength,
                                       uint32_t loopMode) const {
    return EvaluateInterpolated(*this, PositionKeys, GxNcGetDefaultKeys().position, out, frame, loopLength,
                                loopMode);
}

int32_t GxNcLayer::EvaluateScaleKey(GxNcVector4Key& out, int32_t frame, int32_t loopLength,
                                    uint32_t loopMode) const {
    return EvaluateInterpolated(*this, ScaleKeys, GxNcGetDefaultKeys().scale, out, frame, loopLength,
                                loopMode);
}

// Components are blended as plain numbers with no wrap to the shorter way round: halfway from 350
// to 10 is 180.
int32_t GxNcLayer::EvaluateRotationKey(GxNcVector4Key& out, int32_t frame, int32_t loopLength,
                                       uint32_t loopMode) const {
    return EvaluateInterpolated(*this, RotationKeys, GxNcGetDefaultKeys().rotation, out, frame, loopLength,
                                loopMode);
}

int32_t GxNcLayer::EvaluatePivotKey(GxNcVector4Key& out, int32_t frame, int32_t loopLength,
                                    uint32_t loopMode) const {
    return EvaluateInterpolated(*this, PivotKeys, GxNcGetDefaultKeys().pivot, out, frame, loopLength,
                                loopMode);
}

// The result is not clamped: from 0 to 1 in mode 3 with p = 2, t = 0.5 gives about 1.14.
int32_t GxNcLayer::EvaluateAlphaKey(GxNcFloatKey& out, int32_t frame, int32_t loopLength,
                                    uint32_t loopMode) const {
    return EvaluateInterpolated(*this, AlphaKeys, GxNcGetDefaultKeys().alpha, out, frame, loopLength,
                                loopMode);
}

int32_t GxNcLayer::EvaluateVertexOffsetKey(GxNcVertexKey& out, int32_t frame, int32_t loopLength,
                                           uint32_t loopMode) const {
    return EvaluateInterpolated(*this, VertexOffsetKeys, GxNcGetDefaultKeys().vertexOffset, out, frame,
                                loopLength, loopMode);
}

int32_t GxNcLayer::EvaluateVertexColorKey(GxNcVertexKey& out, int32_t frame, int32_t loopLength,
                                          uint32_t loopMode) const {
    return EvaluateInterpolated(*this, VertexColorKeys, GxNcGetDefaultKeys().vertexColor, out, frame,
                                loopLength, loopMode);
}
