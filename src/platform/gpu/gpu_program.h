// A shader program of the shader layer, as drawing sees it. While one is set
// on the device (GxGpuDevice::SetProgram) it replaces the fixed-function
// texture stages and transforms; everything else (vertex data, textures and
// sampler states of samplers 0 to 15, render targets, viewport, blending,
// depth, stencil, culling and write masks) still comes from the device.
//
// Vertex data reaches a program's vertex stage at fixed attribute locations,
// whatever the vertex format: colours as normalised RGBA, absent parts with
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
