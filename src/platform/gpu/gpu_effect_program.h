// The GLSL programs behind effect passes. Internal to the gpu layer.
//   GxGpuEffectProgram         - what an effect needs of a pass's program
//   GxGpuMakeScreenProgram     - the post effects' programs (screen-space vertices)
//   GxGpuMakeMaterialProgram   - the lit material programs of "gx_default" and
//                                "gx_default_skin" (gpu_material_program.cpp)
//   GxGpuMakeFloorTileProgram  - the floor's tile blend of "gx_floortile#DSO"
//                                (gpu_material_program.cpp)
// Both take their parameters from the effect pool when they draw, and can
// capture them for frame comparison.
#pragma once

#include <memory>
#include <string>

#include "platform/gpu/gpu_program.h"

class GxGpuDevice;
class GxGpuEffectPool;

class GxGpuEffectProgram : public GxGpuProgram {
public:
    // Compiles on first use; false (reported) when it cannot.
    virtual bool Build() = 0;
    // Binds the pool's textures the program samples on the device.
    virtual void BindTextures() = 0;
};

std::unique_ptr<GxGpuEffectProgram> GxGpuMakeScreenProgram(GxGpuDevice* device, const std::string& file,
                                                           const GxGpuEffectPool* pool);
std::unique_ptr<GxGpuEffectProgram> GxGpuMakeMaterialProgram(GxGpuDevice* device, bool skinned,
                                                             const GxGpuEffectPool* pool);
std::unique_ptr<GxGpuEffectProgram> GxGpuMakeFloorTileProgram(GxGpuDevice* device,
                                                              const GxGpuEffectPool* pool);
