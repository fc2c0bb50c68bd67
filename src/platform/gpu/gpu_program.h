// A shader program of the shader layer, as drawing sees it. While one is set
// on the device (GxGpuDevice::SetProgram) it replaces the fixed-function
// texture stages and transforms; everything else (vertex data, textures and
// sampler states of samplers 0 to 15, render targets, viewport, blending,
// depth, stencil, culling and write masks) still comes from the device.
//
// Vertex data reaches a program's vertex stage at fixed attribute locations,
// whatever the vertex format or declaration: colours as normalised RGBA, absent parts with
// Direct3D's defaults (diffuse white, specular and texture coordinates 0).
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kGxGpuAttribPosition = 0;
constexpr uint32_t kGxGpuAttribNormal = 1;
constexpr uint32_t kGxGpuAttribPointSize = 2;
constexpr uint32_t kGxGpuAttribDiffuse = 3;
constexpr uint32_t kGxGpuAttribSpecular = 4;
constexpr uint32_t kGxGpuAttribTexCoord0 = 5;  // sets 0 to 7 at 5 to 12
constexpr uint32_t kGxGpuAttribTangent = 13;
constexpr uint32_t kGxGpuAttribBlendWeight = 14;
constexpr uint32_t kGxGpuAttribBlendIndices = 15;

// The attribute an element of a vertex declaration feeds, by its usage and
// usage index (gpu_buffer.h), one table for every program: POSITION 0,
// NORMAL 0, PSIZE 0, COLOR 0 and 1 (diffuse, specular), TEXCOORD 0 to 7,
// TANGENT 0, BLENDWEIGHT 0 and BLENDINDICES 0 at the locations above. Other
// elements (BINORMAL, which a program takes as the cross product of normal
// and tangent, colours 2 and 3, higher indices) feed nothing: -1.
int32_t GxGpuAttribLocation(uint8_t usage, uint8_t usageIndex);

// Sampler s is bound on texture unit s.
//
// Frame comparison (gpu_frame_recorder.h) keeps a frame's draws until its
// end and compares them with the previous frame's. A program's parameters
// count as changed unless the program proves them equal: only a program that
// can capture every value its Use() sets has its draws kept and compared;
// the draws of any other program are drawn at once and always count as
// changed, with the whole viewport as their area.
class GxGpuProgram {
public:
    GxGpuProgram();
    virtual ~GxGpuProgram();
    GxGpuProgram(const GxGpuProgram&) = delete;
    GxGpuProgram& operator=(const GxGpuProgram&) = delete;

    // Called on the render thread for each draw, after the device has applied
    // its own state: makes the program current and sets its parameters. False
    // skips the draw.
    virtual bool Use() = 0;
    // Writes everything Use() would set now, other than the device's own
    // state, and returns true; false (the default) when it cannot.
    virtual bool CaptureParameters(std::vector<uint8_t>* out) const {
        (void)out;
        return false;
    }
    // Makes Use() set the captured values from now on; an empty vector
    // returns it to its own.
    virtual void RestoreParameters(const std::vector<uint8_t>& captured) { (void)captured; }

    // Tells programs apart across frames; never given twice.
    uint64_t GetSerial() const { return m_Serial; }

protected:
    // A program that captures its parameters calls this first in its
    // destructor: draws kept for the end of the frame are drawn while it can
    // still draw them.
    void ReleaseKeptDraws();

private:
    uint64_t m_Serial;
};
