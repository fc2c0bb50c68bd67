// The programs of the material effects: the lit one of "gx_default" and
// "gx_default_skin" (shaders/gx_default_vs.glsl and gx_default_fs.glsl, with
// GX_SKIN for the skinned one) and the floor's tile blend of
// "gx_floortile#DSO" (shaders/gx_floortile_*.glsl). Every scene and material
// parameter they read comes from the effect pool at draw time, with the
// device's alpha test and which of their textures are bound, and is captured
// whole for frame comparison.
#include <algorithm>
#include <cstring>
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
struct ProgramSpec {
    const char* name;
    const char* prefix;
    const char* vertex;
    const char* pixel;
    const Uniform* uniforms;
    size_t uniformCount;
    uint32_t textures;
};

constexpr ProgramSpec kDefault = {"gx_default",
                                  "#version 330 core\n#line 1\n",
                                  "gx_default_vs",
                                  "gx_default_fs",
                                  kUniforms,
                                  sizeof kUniforms / sizeof kUniforms[0],
                                  1};
constexpr ProgramSpec kSkin = {"gx_default_skin",
                               "#version 330 core\n#define GX_SKIN 1\n#line 1\n",
                               "gx_default_vs",
                               "gx_default_fs",
                               kUniforms,
                               sizeof kUniforms / sizeof kUniforms[0],
                               1};
constexpr ProgramSpec kFloorTile = {"gx_floortile#DSO",
                                    "#version 330 core\n#line 1\n",
                                    "gx_floortile_vs",
                                    "gx_floortile_fs",
                                    kFloorUniforms,
                                    sizeof kFloorUniforms / sizeof kFloorUniforms[0],
                                    5};
constexpr uint32_t kMaxTextures = 5;
constexpr const char* kTextureNames[kMaxTextures] = {"Texture0", "Texture1", "Texture2", "Texture3",
                                                     "Texture4"};

uint32_t WordsOf(const Uniform& u) {
    return u.count * (u.kind == Kind::Matrix ? 16 : u.kind == Kind::Vector ? 4 : 1);
}

// After the parameters: the alpha-test function (0 none) and reference, and
// whether each texture slot is bound.
constexpr uint32_t kExtraWords = 2;

class GxGpuMaterialProgram final : public GxGpuEffectProgram {
public:
    GxGpuMaterialProgram(GxGpuDevice* device, const ProgramSpec& spec, const GxGpuEffectPool* pool)
        : m_Device(device), m_Spec(spec), m_Pool(pool), m_Locations(spec.uniformCount, -1) {
        uint32_t words = kExtraWords + spec.textures;
        for (size_t i = 0; i < spec.uniformCount; ++i) {
            const Uniform& u = spec.uniforms[i];
            m_Names.emplace_back(u.name);
            words += WordsOf(u);
        }
        m_Values.resize(words);
    }
    ~GxGpuMaterialProgram() override {
        ReleaseKeptDraws();
        if (m_Program && m_Device->IsRenderThread()) glDeleteProgram(m_Program);
    }

    bool Build() override {
        if (m_Program) return true;
        m_Program = GxGlBuildProgram(m_Spec.name, m_Spec.prefix, GxGpuShaderSource(m_Spec.vertex),
                                     GxGpuShaderSource(m_Spec.pixel));
        if (!m_Program) return false;
        for (size_t i = 0; i < m_Spec.uniformCount; ++i)
            m_Locations[i] = glGetUniformLocation(m_Program, m_Spec.uniforms[i].name);
        m_PixelShift = glGetUniformLocation(m_Program, "u_PixelShift");
        m_AlphaFunc = glGetUniformLocation(m_Program, "u_AlphaFunc");
        m_AlphaRef = glGetUniformLocation(m_Program, "u_AlphaRef");
        m_HasTexture = glGetUniformLocation(m_Program, "u_HasTexture");
        m_Texture = glGetUniformLocation(m_Program, "u_Texture");
        return true;
    }

    void BindTextures() override {
        for (uint32_t i = 0; i < m_Spec.textures; ++i)
            m_Device->SetTexture(i, m_Pool->GetTexture(kTextureNames[i]));
    }

    bool Use() override {
        if (!m_Program) return false;
        glUseProgram(m_Program);
        const uint32_t* values = m_Values.data();
        if (m_Captured.size() == m_Values.size() * 4) {
            values = reinterpret_cast<const uint32_t*>(m_Captured.data());
        } else {
            ReadValues(m_Values.data());
        }
        const auto* floats = reinterpret_cast<const float*>(values);
        size_t at = 0;
        for (size_t i = 0; i < m_Spec.uniformCount; ++i) {
            const Uniform& u = m_Spec.uniforms[i];
            const GLint loc = m_Locations[i];
            if (loc >= 0) {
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
            at += WordsOf(u);
        }
        glUniform1i(m_AlphaFunc, static_cast<GLint>(values[at]));
        glUniform1f(m_AlphaRef, static_cast<float>(values[at + 1]));
        const auto textures = static_cast<GLsizei>(m_Spec.textures);
        glUniform1iv(m_HasTexture, textures, reinterpret_cast<const GLint*>(values + at + 2));
        const GLint units[kMaxTextures] = {0, 1, 2, 3, 4};
        glUniform1iv(m_Texture, textures, units);
        GxGpuViewport viewport;
        m_Device->GetViewport(&viewport);
        const float shift[2] = {viewport.width ? 1.0f / static_cast<float>(viewport.width) : 0.0f,
                                viewport.height ? -1.0f / static_cast<float>(viewport.height) : 0.0f};
        glUniform2fv(m_PixelShift, 1, shift);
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
    // Parameters never set read as zeros.
    void ReadValues(uint32_t* values) const {
        size_t at = 0;
        for (size_t i = 0; i < m_Spec.uniformCount; ++i) {
            const size_t words = WordsOf(m_Spec.uniforms[i]);
            if (!m_Pool->GetValue(m_Names[i], values + at, words * 4))
                std::fill(values + at, values + at + words, 0u);
            at += words;
        }
        uint32_t enable = 0, func = kGxGpuCmpAlways, ref = 0;
        m_Device->GetRenderState(kGxGpuRsAlphaTestEnable, &enable);
        m_Device->GetRenderState(kGxGpuRsAlphaFunc, &func);
        m_Device->GetRenderState(kGxGpuRsAlphaRef, &ref);
        values[at] = enable && func >= kGxGpuCmpNever && func < kGxGpuCmpAlways ? func : 0;
        values[at + 1] = ref & 0xFF;
        for (uint32_t t = 0; t < m_Spec.textures; ++t)
            values[at + 2 + t] = m_Pool->GetTexture(kTextureNames[t]) != nullptr ? 1 : 0;
    }

    GxGpuDevice* m_Device;
    const ProgramSpec& m_Spec;
    const GxGpuEffectPool* m_Pool;
    std::vector<std::string> m_Names;        // the pool's keys, made once
    mutable std::vector<uint32_t> m_Values;  // reused: drawing allocates nothing
    std::vector<uint8_t> m_Captured;
    GLuint m_Program = 0;
    std::vector<GLint> m_Locations;
    GLint m_PixelShift = -1, m_AlphaFunc = -1, m_AlphaRef = -1, m_HasTexture = -1, m_Texture = -1;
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
