// Shader effects by name. Compiled effect files cannot run here, so the layer
// provides each effect the engine loads as its own GLSL programs with the
// techniques, passes and parameters the engine uses:
//   "pe_bicubic"       - technique "Bicubic": 16-tap Catmull-Rom resampling of
//                        texture 0 (ParamSourceTextureSize, ParamD2U; 80-byte
//                        vertices: pixels with 1/w and eight coordinate pairs)
//   "pe_monocolor"     - technique "MonoColor": texture 0 in grey
//   "gx_default", "gx_default_skin" - the material effects: techniques with
//                        their annotations, the scene and material
//                        parameters, and one lit program (hemisphere,
//                        directional, point and spot lights, specular,
//                        texture 0, linear fog; skinning by up to four of 32
//                        bones in the skinned one), shaders/gx_default_*.glsl
//   "gx_floortile#DSO" - the dungeon floor, technique
//                        "TEC_NOLIGHT_TEXTURECOLOR_MATERIALCOLOR_VERTEXCOLOR":
//                        "Texture0".."Texture3" (coordinate sets 0-3) mixed by
//                        the cell texel of "Texture4" (set 4, read nearest),
//                        x MaterialDiffuse x vertex colour + MaterialEmissive,
//                        alpha MaterialAlpha, linear fog;
//                        shaders/gx_floortile_*.glsl
// Parameter values live in the effect pool, shared by every effect made in it.
// Post effect passes map pre-transformed pixels to clip space as the
// fixed-function path does. Passes set no render state: the owner's blend,
// depth, cull and alpha-test states apply.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu_ref.h"
#include "platform/gpu/gpu_resource.h"
#include "platform/gpu/gpu_state.h"
#include "platform/gpu/gpu_types.h"

class GxGpuDevice;

// 0 is no parameter; parameter i is i + 1.
using GxGpuEffectHandle = uint32_t;

// Classes and types with Direct3D's numbers.
enum class GxGpuParamClass : uint32_t {
    Scalar = 0,
    Vector = 1,
    MatrixRows = 2,
    MatrixColumns = 3,
    Object = 4
};
enum class GxGpuParamType : uint32_t { Void = 0, Bool = 1, Int = 2, Float = 3, Texture = 5 };

struct GxGpuEffectParamDesc {
    std::string name;
    std::string semantic;
    GxGpuParamClass paramClass = GxGpuParamClass::Scalar;
    GxGpuParamType type = GxGpuParamType::Float;
    uint32_t rows = 1;
    uint32_t columns = 1;
    uint32_t elements = 0;
    uint32_t annotations = 0;
    uint32_t structMembers = 0;
    uint32_t flags = 0;
    uint32_t bytes = 4;
};

struct GxGpuEffectTechniqueDesc {
    std::string name;
    uint32_t passes = 1;
    std::vector<std::pair<std::string, int32_t>> intAnnotations;  // OptionFlags, MaxPointLight...
};

// The shared parameter values of every effect made in the pool.
class GxGpuEffectPool {
public:
    // Stores up to `bytes` (cut to the parameter's size by the effect).
    void SetValue(const std::string& name, const void* data, size_t bytes);
    // False when never set.
    bool GetValue(const std::string& name, void* data, size_t bytes) const;
    void SetTexture(const std::string& name, GxGpuTexture* texture);
    GxGpuTexture* GetTexture(const std::string& name) const;
    // Lets go of every texture: the pool holds the last one set under each
    // name, which would keep a texture its owner has released alive until the
    // name is set again. Every draw sets the textures it samples first.
    void ReleaseTextures() { m_Textures.clear(); }

private:
    std::map<std::string, std::vector<uint8_t>> m_Values;
    std::map<std::string, GxGpuRef<GxGpuTexture>> m_Textures;
};

class GxGpuEffectProgram;

class GxGpuEffect {
public:
    // The built-in effect of that name (case ignored); kGxGpuErrNotFound for
    // any other name.
    static GxGpuResult Create(GxGpuDevice* device, std::string_view name,
                              std::shared_ptr<GxGpuEffectPool> pool, std::unique_ptr<GxGpuEffect>* out);
    ~GxGpuEffect();
    GxGpuEffect(const GxGpuEffect&) = delete;
    GxGpuEffect& operator=(const GxGpuEffect&) = delete;

    const std::string& GetName() const { return m_Name; }
    uint32_t GetTechniqueCount() const { return static_cast<uint32_t>(m_Techniques.size()); }
    // Null past the end.
    const GxGpuEffectTechniqueDesc* GetTechniqueDesc(uint32_t index) const;
    uint32_t GetParameterCount() const { return static_cast<uint32_t>(m_Params.size()); }
    const GxGpuEffectParamDesc* GetParameterDesc(GxGpuEffectHandle handle) const;
    GxGpuEffectHandle GetParameterByName(std::string_view name) const;

    // Values go to the pool, cut to the parameter's size.
    GxGpuResult SetValue(GxGpuEffectHandle handle, const void* data, size_t bytes);
    GxGpuResult GetValue(GxGpuEffectHandle handle, void* data, size_t bytes) const;
    GxGpuResult SetTexture(GxGpuEffectHandle handle, GxGpuTexture* texture);

    GxGpuResult SetTechnique(uint32_t index);
    int32_t GetCurrentTechnique() const { return m_Current; }
    // Begins the current technique; passes receives its pass count.
    GxGpuResult Begin(uint32_t* passes);
    // Binds the pass's program on the device (none: the fixed stages).
    GxGpuResult BeginPass(uint32_t pass);
    GxGpuResult EndPass();
    GxGpuResult End();

private:
    GxGpuEffect() = default;
    void RestoreTextures();

    GxGpuDevice* m_Device = nullptr;
    std::string m_Name;
    std::shared_ptr<GxGpuEffectPool> m_Pool;
    std::vector<GxGpuEffectTechniqueDesc> m_Techniques;
    std::vector<std::string>
        m_TechniquePrograms;  // shader file of each technique's pass; "" for the fixed stages
    std::vector<GxGpuEffectParamDesc> m_Params;
    std::unique_ptr<GxGpuEffectProgram> m_Program;  // built on first use, kept
    std::string m_ProgramFile;
    // The stages' textures before a pass bound its own, put back when it
    // ends: a later fixed-stage draw would otherwise blend with them.
    std::array<GxGpuRef<GxGpuTexture>, kGxGpuTextureStageCount> m_SavedTextures;
    bool m_SavedTexturesHeld = false;
    int32_t m_Current = -1;
    bool m_Begun = false;
    bool m_InPass = false;
};
