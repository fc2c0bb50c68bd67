// Key evaluation shared by every key type (the layer's ten evaluations are
// GxNcLayer::Evaluate*, nc_key_eval.cpp; 3D model animation reuses the search and
// the wrapped access):
//   GxNcFindKeyIndex   - the last key whose time is at or before a frame
//   GxNcGetKeyWrapped  - a key by an index wrapped into the list
//   GxNcDefaultKeys    - what each list gives when no key applies
//   GxNcEasePow, GxNcEasePowScalar, GxNcEaseSinHalf, GxNcEaseSinFull - modes 2 to 4
//   GxNcEaseScalar     - modes 1 to 4 on one value
#pragma once

#include <cstdint>

#include "anim2d/nc_project.h"
#include "foundation/math_vector.h"

// The default key of each list: what an empty list (or a frame before the first
// key of a layer that does not loop) evaluates to. All have time 0.
struct GxNcDefaultKeys {
    GxNcImageKey image;          // shows nothing
    GxNcVector4Key position;     // (0, 0, 0, 0)
    GxNcVector4Key scale;        // (1, 1, 1, 1)
    GxNcVector4Key rotation;     // (0, 0, 0, 0)
    GxNcVector4Key pivot;        // (0, 0, 0, 0)
    GxNcVector2Key stepScale;    // (1, 1)
    GxNcFloatKey alpha;          // 1
    GxNcUIntKey visible;         // 1
    GxNcVertexKey vertexOffset;  // five (0, 0, 0, 0)
    GxNcVertexKey vertexColor;   // five (1, 1, 1, 1)
};
const GxNcDefaultKeys& GxNcGetDefaultKeys();

// For a frame after the first key's time, in keys sorted by m_Time: the last key
// whose time is at or before the frame, searching from index low. The result
// stays inside 0..count-1 even when the keys are not sorted.
template <typename Key>
int32_t GxNcFindKeyIndex(int32_t frame, const Key* keys, int32_t count, int32_t low) {
    int32_t hi = count - 1;
    if (frame >= keys[hi].m_Time) return hi;
    while (low <= hi) {
        int32_t mid = (low + hi) / 2;
        if (frame < keys[mid].m_Time) {
            hi = mid - 1;
        } else {
            low = mid + 1;
            // mid < count - 1 here: frame is below the last key's time.
            if (keys[mid + 1].m_Time >= frame) return keys[mid + 1].m_Time == frame ? mid + 1 : mid;
        }
    }
    return 0;
}

// Copies keys[index wrapped into 0..count-1]; a negative index counts from the end.
template <typename Key>
void GxNcGetKeyWrapped(Key& out, int32_t index, const Key* keys, int32_t count) {
    int32_t i = index % count;
    if (i < 0) i += count;
    out = keys[i];
}

// Mode 2: for p <= 0, prev + (next - prev) * t^(1 - 4p); for p > 0,
// next - (next - prev) * (1 - t)^(1 + 4p).
GxVector4& GxNcEasePow(GxVector4& out, const GxVector4& prev, float t, const GxVector4& next, float p);
float GxNcEasePowScalar(float prev, float t, float next, float p);
// Mode 1 linear, 2 the power ease, 3 and 4 the sine eases; any other mode is taken as 4.
float GxNcEaseScalar(uint32_t mode, float prev, float t, float next, float p);
// Mode 3: prev + (next - prev) * (t + p / pi * sin(pi t)).
GxVector4& GxNcEaseSinHalf(GxVector4& out, const GxVector4& prev, float t, const GxVector4& next, float p);
// Mode 4: prev + (next - prev) * (t + p / 2pi * sin(2pi t)).
GxVector4& GxNcEaseSinFull(GxVector4& out, const GxVector4& prev, float t, const GxVector4& next, float p);
