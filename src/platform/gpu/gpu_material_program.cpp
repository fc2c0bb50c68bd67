// The programs of the material effects: the lit one of "gx_default" and
// "gx_default_skin" (shaders/gx_default_vs.glsl and gx_default_fs.glsl, with
// GX_SKIN for the skinned one) and the floor's tile blend of
// "gx_floortile#DSO" (shaders/gx_floortile_*.glsl). Every scene and material
// parameter they read comes from the effect pool at draw time, with the
// device's alpha test and which of their textures are bound, and is captured
// whole for frame comparison.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/gl_draw_state.h"
#include "platform/gpu/gl_program.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_effect.h"
#include "platform/gpu/gpu_effect_program.h"
#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/gpu_shader_source.h"

namespace {

enum class Kind { Matrix, Vector, Float, Int };

struct Uniform {
    const char* name;
    Kind kind;
    uint32_t count;  // array elements
};

// The parameters in the order they are captured.
constexpr Uniform kUniforms[] = {
    {"MatWorld", Kind::Matrix, 1},         {"MatViewProj", Kind::Matrix, 1},
    {"MatWorldViewProj", Kind::Matrix, 1}, {"MatBones", Kind::Matrix, 32},
    {"CameraPos", Kind::Vector, 1},        {"FogParam", Kind::Vector, 1},
    {"FogColor", Kind::Vector, 1},         {"GroundToSkyDir", Kind::Vector, 1},
    {"SkyColor", Kind::Vector, 1},         {"GroundColor", Kind::Vector, 1},
    {"DirLightDir", Kind::Vector, 1},      {"DirLightColor", Kind::Vector, 1},
    {"PointLightPos", Kind::Vector, 8},    {"PointLightColor", Kind::Vector, 8},
    {"SpotLightPos", Kind::Vector, 8},     {"SpotLightDir", Kind::Vector, 8},
    {"SpotLightColor", Kind::Vector, 8},   {"MaterialAlpha", Kind::Float, 1},
    {"MaterialDiffuse", Kind::Vector, 1},  {"MaterialSpecular", Kind::Vector, 1},
    {"MaterialAmbient", Kind::Vector, 1},  {"MaterialEmissive", Kind::Vector, 1},
    {"MaterialPower", Kind::Float, 1},     {"MaterialOffsetU", Kind::Float, 1},
    {"MaterialOffsetV", Kind::Float, 1},   {"UVChannel", Kind::Int, 8},
};

// What the floor's tile blend reads.
constexpr Uniform kFloorUniforms[] = {
    {"MatWorld", Kind::Matrix, 1},        {"MatWorldViewProj", Kind::Matrix, 1},
    {"CameraPos", Kind::Vector, 1},       {"FogParam", Kind::Vector, 1},
    {"FogColor", Kind::Vector, 1},        {"MaterialAlpha", Kind::Float, 1},
    {"MaterialDiffuse", Kind::Vector, 1}, {"MaterialEmissive", Kind::Vector, 1},
};

// One program: its shaders, what it reads and how many texture slots
// ("Texture0".. bound to units 0..) it samples.
struct ProgramDesc {
    const char* name;
    const char* defines;  // what the kind itself adds to each variant
    const char* vertex;
    const char* pixel;
    const Uniform* uniforms;
    size_t uniformCount;
    uint32_t textures;
    bool lit;  // reads the lights
};

constexpr ProgramDesc kDefault = {
    "gx_default", "", "gx_default_vs", "gx_default_fs", kUniforms, sizeof kUniforms / sizeof kUniforms[0], 1,
    true};
constexpr ProgramDesc kSkin = {"gx_default_skin",
                               "#define GX_SKIN 1\n",
                               "gx_default_vs",
                               "gx_default_fs",
                               kUniforms,
                               sizeof kUniforms / sizeof kUniforms[0],
                               1,
                               true};
constexpr ProgramDesc kFloorTile = {"gx_floortile#DSO",
                                    "",
                                    "gx_floortile_vs",
                                    "gx_floortile_fs",
                                    kFloorUniforms,
                                    sizeof kFloorUniforms / sizeof kFloorUniforms[0],
                                    5,
                                    false};
constexpr uint32_t kMaxTextures = 5;
constexpr const char* kTextureNames[kMaxTextures] = {"Texture0", "Texture1", "Texture2", "Texture3",
                                                     "Texture4"};
constexpr uint32_t kLightEntries = 8;

uint32_t WordsOf(const Uniform& u) {
    return u.count * (u.kind == Kind::Matrix ? 16 : u.kind == Kind::Vector ? 4 : 1);
}

// After the parameters: the alpha-test function (0 none) and reference, and
// whether each texture slot is bound.
constexpr uint32_t kExtraWords = 2;

// What a draw's values ask of the program's text (the definitions the shader
// files list), packed into one number: bits 0-3 the point-light entries read,
// 4-7 the spot-light entries, 8 the directional light, 9-13 the bound texture
// slots, 14-16 the alpha test, 17 a specular colour that is not black (a
// black one adds nothing: its highlights are left uncomputed), 18 fog (a
// zero fog scale mixes in none: the distance to the camera is then left
// uncomputed where nothing else reads it).
uint32_t VariantKey(const ProgramDesc& desc, const size_t* offsets, const uint32_t* values) {
    const auto* floats = reinterpret_cast<const float*>(values);
    const size_t extra = offsets[desc.uniformCount];
    uint32_t key = 0;
    for (uint32_t t = 0; t < desc.textures; ++t) key |= (values[extra + 2 + t] != 0 ? 1u : 0u) << (9 + t);
    key |= values[extra] << 14;
    if (!desc.lit) return key;
    auto at = [&](const char* name) {
        for (size_t i = 0; i < desc.uniformCount; ++i) {
            if (std::strcmp(desc.uniforms[i].name, name) == 0) return floats + offsets[i];
        }
        return floats;  // every lit kind has them all
    };
    // An entry the shader passes over: a radius of zero or less (a NaN one is read).
    auto entries = [](const float* positions) {
        uint32_t count = 0;
        for (uint32_t i = 0; i < kLightEntries; ++i) {
            if (!(positions[i * 4 + 3] <= 0.0f)) count = i + 1;
        }
        return count;
    };
    const float* dir = at("DirLightDir");
    key |= entries(at("PointLightPos"));
    key |= entries(at("SpotLightPos")) << 4;
    key |= (dir[0] != 0.0f || dir[1] != 0.0f || dir[2] != 0.0f ? 1u : 0u) << 8;
    const float* specular = at("MaterialSpecular");
    key |= (specular[0] != 0.0f || specular[1] != 0.0f || specular[2] != 0.0f ? 1u : 0u) << 17;
    key |= (at("FogParam")[1] != 0.0f ? 1u : 0u) << 18;
    return key;
}

std::string VariantDefines(const ProgramDesc& desc, uint32_t key) {
    std::string defines = "#version 330 core\n";
    defines += desc.defines;
    auto define = [&](const char* name, uint32_t value) {
        defines += "#define ";
        defines += name;
        defines += ' ';
        defines += std::to_string(value);
        defines += '\n';
    };
    if (desc.lit) {
        define("GX_POINT_LIGHTS", key & 15);
        define("GX_SPOT_LIGHTS", (key >> 4) & 15);
        define("GX_DIR_LIGHT", (key >> 8) & 1);
        define("GX_HAS_TEXTURE", (key >> 9) & 1);
        define("GX_SPECULAR", (key >> 17) & 1);
        define("GX_FOG", (key >> 18) & 1);
    } else {
        define("GX_TEXTURE_MASK", (key >> 9) & 31);
    }
    define("GX_ALPHA_FUNC", (key >> 14) & 7);
    defines += "#line 1\n";
    return defines;
}

class GxGpuMaterialProgram final : public GxGpuEffectProgram {
public:
    GxGpuMaterialProgram(GxGpuDevice* device, const ProgramDesc& desc, const GxGpuEffectPool* pool)
        : m_Device(device), m_Desc(desc), m_Pool(pool) {
        uint32_t words = 0;
        for (size_t i = 0; i < desc.uniformCount; ++i) {
            const Uniform& u = desc.uniforms[i];
            m_Names.emplace_back(u.name);
            m_Offsets.push_back(words);
            words += WordsOf(u);
        }
        m_Offsets.push_back(words);
        m_Values.resize(words + kExtraWords + desc.textures);
    }
    ~GxGpuMaterialProgram() override {
        ReleaseKeptDraws();
        if (!m_Device->IsRenderThread()) return;
        for (const Variant& v : m_Variants) glDeleteProgram(v.program);
    }

    // Builds the variant the pool's values ask for now: the one the pass's
    // draws are most likely to use.
    bool Build() override {
        ReadValues(m_Values.data());
        return Find(VariantKey(m_Desc, m_Offsets.data(), m_Values.data())) != nullptr;
    }

    void BindTextures() override {
        for (uint32_t i = 0; i < m_Desc.textures; ++i)
            m_Device->SetTexture(i, m_Pool->GetTexture(kTextureNames[i]));
    }

    bool Use() override {
        const uint32_t* values = m_Values.data();
        if (m_Captured.size() == m_Values.size() * 4) {
            values = reinterpret_cast<const uint32_t*>(m_Captured.data());
        } else {
            ReadValues(m_Values.data());
        }
        const Variant* variant = Find(VariantKey(m_Desc, m_Offsets.data(), values));
        if (variant == nullptr) return false;
        glUseProgram(variant->program);
        const auto* floats = reinterpret_cast<const float*>(values);
        for (size_t i = 0; i < m_Desc.uniformCount; ++i) {
            const Uniform& u = m_Desc.uniforms[i];
            const GLint loc = variant->locations[i];
            const size_t at = m_Offsets[i];
            if (loc < 0) continue;  // what the variant leaves out
            const auto n = static_cast<GLsizei>(u.count);
            switch (u.kind) {
                case Kind::Matrix:
                    glUniformMatrix4fv(loc, n, GL_FALSE, floats + at);
                    break;
                case Kind::Vector:
                    glUniform4fv(loc, n, floats + at);
                    break;
                case Kind::Float:
                    glUniform1fv(loc, n, floats + at);
                    break;
                case Kind::Int:
                    glUniform1iv(loc, n, reinterpret_cast<const GLint*>(values + at));
                    break;
            }
        }
        const size_t extra = m_Offsets[m_Desc.uniformCount];
        glUniform1f(variant->alphaRef, static_cast<float>(values[extra + 1]));
        const GLint units[kMaxTextures] = {0, 1, 2, 3, 4};
        glUniform1iv(variant->texture, static_cast<GLsizei>(m_Desc.textures), units);
        GxGpuViewport viewport;
        m_Device->GetViewport(&viewport);
        const float shift[2] = {viewport.width ? 1.0f / static_cast<float>(viewport.width) : 0.0f,
                                viewport.height ? -1.0f / static_cast<float>(viewport.height) : 0.0f};
        glUniform2fv(variant->pixelShift, 1, shift);
        return true;
    }

    bool CaptureParameters(std::vector<uint8_t>* out) const override {
        std::vector<uint32_t>& values = m_Values;
        ReadValues(values.data());
        const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
        out->assign(bytes, bytes + values.size() * 4);
        return true;
    }
    void RestoreParameters(const std::vector<uint8_t>& captured) override { m_Captured = captured; }

private:
    // The program built for one key, with where its parameters are (-1 for
    // those it does not read).
    struct Variant {
        uint32_t key = 0;
        GLuint program = 0;
        std::vector<GLint> locations;
        GLint pixelShift = -1, alphaRef = -1, texture = -1;
    };

    // The variant for the key, built on its first use; null (reported) when
    // it does not build, and then not tried again.
    const Variant* Find(uint32_t key) {
        if (m_Last < m_Variants.size() && m_Variants[m_Last].key == key) return &m_Variants[m_Last];
        for (size_t i = 0; i < m_Variants.size(); ++i) {
            if (m_Variants[i].key == key) {
                m_Last = i;
                return m_Variants[i].program ? &m_Variants[i] : nullptr;
            }
        }
        Variant v;
        v.key = key;
        v.program = GxGlBuildProgram(m_Desc.name, VariantDefines(m_Desc, key),
                                     GxGpuShaderSource(m_Desc.vertex), GxGpuShaderSource(m_Desc.pixel));
        if (v.program) {
            for (size_t i = 0; i < m_Desc.uniformCount; ++i)
                v.locations.push_back(glGetUniformLocation(v.program, m_Desc.uniforms[i].name));
            v.pixelShift = glGetUniformLocation(v.program, "u_PixelShift");
            v.alphaRef = glGetUniformLocation(v.program, "u_AlphaRef");
            v.texture = glGetUniformLocation(v.program, "u_Texture");
        }
        m_Last = m_Variants.size();
        m_Variants.push_back(std::move(v));
        return m_Variants.back().program ? &m_Variants.back() : nullptr;
    }

    // Parameters never set read as zeros.
    void ReadValues(uint32_t* values) const {
        for (size_t i = 0; i < m_Desc.uniformCount; ++i) {
            const size_t at = m_Offsets[i];
            const size_t words = m_Offsets[i + 1] - at;
            if (!m_Pool->GetValue(m_Names[i], values + at, words * 4))
                std::fill(values + at, values + at + words, 0u);
        }
        const size_t at = m_Offsets[m_Desc.uniformCount];
        uint32_t enable = 0, func = kGxGpuCmpAlways, ref = 0;
        m_Device->GetRenderState(kGxGpuRsAlphaTestEnable, &enable);
        m_Device->GetRenderState(kGxGpuRsAlphaFunc, &func);
        m_Device->GetRenderState(kGxGpuRsAlphaRef, &ref);
        values[at] = enable && func >= kGxGpuCmpNever && func < kGxGpuCmpAlways ? func : 0;
        values[at + 1] = ref & 0xFF;
        for (uint32_t t = 0; t < m_Desc.textures; ++t)
            values[at + 2 + t] = m_Pool->GetTexture(kTextureNames[t]) != nullptr ? 1 : 0;
    }

    GxGpuDevice* m_Device;
    const ProgramDesc& m_Desc;
    const GxGpuEffectPool* m_Pool;
    std::vector<std::string> m_Names;        // the pool's keys, made once
    std::vector<size_t> m_Offsets;           // each parameter's first word, then the extra words'
    mutable std::vector<uint32_t> m_Values;  // reused: drawing allocates nothing
    std::vector<uint8_t> m_Captured;
    std::vector<Variant> m_Variants;  // a handful: one per set of lights, textures and alpha test in use
    size_t m_Last = 0;
};

}  // namespace

std::unique_ptr<GxGpuEffectProgram> GxGpuMakeMaterialProgram(GxGpuDevice* device, bool skinned,
                                                             const GxGpuEffectPool* pool) {
    return std::make_unique<GxGpuMaterialProgram>(device, skinned ? kSkin : kDefault, pool);
}

std::unique_ptr<GxGpuEffectProgram> GxGpuMakeFloorTileProgram(GxGpuDevice* device,
                                                              const GxGpuEffectPool* pool) {
    return std::make_unique<GxGpuMaterialProgram>(device, kFloorTile, pool);
}
