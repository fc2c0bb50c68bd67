// The small float vector records that positions, sizes and messages travel in.
//   GxVector2, GxVector3, GxVector4
#pragma once

// Two floats: positions on the logical screen, sizes, scales.
struct GxVector2 {
    float x = 0.0f;
    float y = 0.0f;

    GxVector2() = default;
    GxVector2(float ax, float ay) : x(ax), y(ay) {}
};

// Three floats plus a fourth word that every write sets to 0, so that the
// record can go to a shader as a four-float vector.
struct GxVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    GxVector3() = default;
    GxVector3(float ax, float ay, float az) : x(ax), y(ay), z(az), w(0.0f) {}
    // w takes no part in the comparison.
    bool operator==(const GxVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const GxVector3& o) const { return !(*this == o); }
};

struct GxVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    GxVector4() = default;
    GxVector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
};
