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

constexpr uint32_t kGxGpuAttribPosition = 0;
constexpr uint32_t kGxGpuAttribNormal = 1;
constexpr uint32_t kGxGpuAttribPointSize = 2;
constexpr uint32_t kGxGpuAttribDiffuse = 3;
constexpr uint32_t kGxGpuAttribSpecular = 4;
constexpr uint32_t kGxGpuAttribTexCoord0 = 5;  // sets 0 to 7 at 5 to 12

// Sampler s is bound on texture unit s.
class GxGpuProgram {
public:
    virtual ~GxGpuProgram() = default;
    // Called on the render thread for each draw, after the device has applied
    // its own state: makes the program current and sets its parameters. False
    // skips the draw.
    virtual bool Use() = 0;
};
