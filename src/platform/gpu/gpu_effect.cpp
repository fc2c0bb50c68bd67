/*
 * Turns a named built-in effect into a parameter list, a set of techniques and the shader program
 * each technique draws with. A caller creates an effect, picks a technique, then nests BeginPass
 * and EndPass inside Begin and End, which refuse calls made out of order. Parameter values and
 * textures go by name into a pool that several effects can share, and programs read them back from
 * there when they bind textures or are put to use. BeginPass saves the device's textures before
 * the program binds its own, and EndPass puts them back.
 */
#include "platform/gpu/gpu_effect.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/gpu/gl_draw_state.h"
#include "platform/gpu/gl_program.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_effect_program.h"
#include "platform/gpu/gpu_shader_source.h"

using PC = GxGpuParamClass;
using PT = GxGpuParamType;

namespace {

// A post effect pass's GLSL program: the screen-space vertex stage and the
// effect's pixel stage.
class GxGpuScreenProgram final : public GxGpuEffectProgram {
public:
    // Device and pool are held as plain pointers, so both must outlive the program's use of them.
    GxGpuScreenProgram(GxGpuDevice* device, std::string file, const GxGpuEffectPool* pool)
        : m_Device(device), m_File(std::move(file)), m_Pool(pool) {}
    // GL calls need the context current on the calling thread, hence the thread check before the
    // delete.
    ~GxGpuScreenProgram() override {
        ReleaseKeptDraws();
        if (m_Program && m_Device->IsRenderThread()) glDeleteProgram(m_Program);
    }
    bool Build() override {
        // BeginPass calls this for each pass, so a linked program is reused at once. A failed
        // build leaves the id at 0 and the next pass tries again.
        if (m_Program) return true;
        m_Program = GxGlBuildProgram(m_File, "#version 330 core\n#line 1\n",
                                     GxGpuShaderSource("effect_screen_vs"), GxGpuShaderSource(m_File));
        return m_Program != 0;
    }
    void BindTextures() override {
        // With no such texture in the pool, stage 0 keeps whatever the device already had there.
        if (GxGpuTexture* texture = m_Pool->GetTexture("Texture0")) m_Device->SetTexture(0, texture);
    }
    bool Use() override {
        if (!m_Program) return false;
        // glUniform calls write to the current program, so this must come before all of them.
        glUseProgram(m_Program);
        GxGpuViewport viewport;
        m_Device->GetViewport(&viewport);
        float pixelToClip[4];
        GxGlPixelToClip(viewport, pixelToClip);
        glUniform4fv(glGetUniformLocation(m_Program, "u_PixelToClip"), 1, pixelToClip);
        // The sampler reads unit 0, the same index that BindTextures fills.
        glUniform1i(glGetUniformLocation(m_Program, "u_Texture"), 0);
        float values[kValueCount * 4];
        // Restored bytes win over the pool when they have exactly the expected size: 2 values of 4
        // floats, 32 bytes. Anything else, such as the empty vector before the first restore,
        // falls back to the pool's current values.
        if (m_Captured.size() == sizeof values) {
            std::memcpy(values, m_Captured.data(), sizeof values);
        } else {
            ReadValues(values);
        }
        for (size_t i = 0; i < kValueCount; ++i) {
            // The location is -1 when the linked shader has no active uniform of that name, so one
            // fixed list can serve different pixel stages.
            const GLint at = glGetUniformLocation(m_Program, kValueNames[i]);
            if (at >= 0) glUniform4fv(at, 1, values + i * 4);
        }
        return true;
    }
    // Frame comparison: the pool's values are everything Use() takes from
    // outside the device.
    bool CaptureParameters(std::vector<uint8_t>* out) const override {
        // The bytes have the layout Use() expects, so they can be handed to RestoreParameters
        // unchanged.
        float values[kValueCount * 4];
        ReadValues(values);
        const auto* bytes = reinterpret_cast<const uint8_t*>(values);
        out->assign(bytes, bytes + sizeof values);
        return true;
    }
    void RestoreParameters(const std::vector<uint8_t>& captured) override { m_Captured = captured; }

private:
    static constexpr size_t kValueCount = 2;
    // The order here fixes where each value sits in the captured bytes: the first name at byte 0,
    // the second at byte 16.
    static constexpr const char* kValueNames[kValueCount] = {"ParamSourceTextureSize", "ParamD2U"};

    void ReadValues(float* values) const {
        for (size_t i = 0; i < kValueCount; ++i) {
            // The pool leaves the destination untouched when a name was never set, so zeros are
            // filled in first.
            std::fill(values + i * 4, values + i * 4 + 4, 0.0f);
            m_Pool->GetValue(kValueNames[i], values + i * 4, 4 * sizeof(float));
        }
    }

    std::vector<uint8_t> m_Captured;
    GxGpuDevice* m_Device;
    std::string m_File;
    const GxGpuEffectPool* m_Pool;
    // Zero means not built yet or failed to build.
    GLuint m_Program = 0;
};

}  // namespace

std::unique_ptr<GxGpuEffectProgram> GxGpuMakeScreenProgram(GxGpuDevice* device, const std::string& file,
                                                           const GxGpuEffectPool* pool) {
    return std::make_unique<GxGpuScreenProgram>(device, file, pool);
}

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    // Comparing sizes first keeps std::equal from reading past the end of b. The casts matter
    // because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

GxGpuEffectParamDesc Param(const char* name, PC paramClass, PT type, uint32_t rows, uint32_t columns,
                           uint32_t elements = 0) {
    GxGpuEffectParamDesc d;
    d.name = name;
    d.paramClass = paramClass;
    d.type = type;
    d.rows = rows;
    d.columns = columns;
    d.elements = elements;
    // An element count of 0 means a single value and is sized as one. A 4x4 matrix takes 64 bytes,
    // an array of 32 of them 2048, and an array of 8 vectors 128. SetValue uses this size as its
    // upper limit.
    d.bytes = (type == PT::Texture ? 4 : rows * columns * 4) * std::max(elements, 1u);
    return d;
}

GxGpuEffectParamDesc Matrix(const char* name, uint32_t elements = 0) {
    return Param(name, PC::MatrixRows, PT::Float, 4, 4, elements);
}
GxGpuEffectParamDesc Vector(const char* name, uint32_t elements = 0) {
    return Param(name, PC::Vector, PT::Float, 1, 4, elements);
}
GxGpuEffectParamDesc Scalar(const char* name, PT type = PT::Float) {
    return Param(name, PC::Scalar, type, 1, 1);
}

// What the post effects set on any screen effect.
void AddScreenParams(std::vector<GxGpuEffectParamDesc>& p) {
    // Handles are list positions plus one, so the order of these additions decides them: MatWorld
    // is 1, Texture0 is 7, and whatever an effect appends starts at 8.
    for (const char* name : {"MatWorld", "MatInvWorld", "MatViewProj", "MatWorldViewProj"})
        p.push_back(Matrix(name));
    p.push_back(Scalar("LocalTime"));
    p.push_back(Scalar("GlobalTime"));
    p.push_back(Param("Texture0", PC::Object, PT::Texture, 1, 1));
}

// The scene and material parameters of the material effects.
void AddMaterialParams(std::vector<GxGpuEffectParamDesc>& p, bool skinned) {
    p.push_back(Matrix("MatWorld"));
    p.push_back(Matrix("MatInvWorld"));
    p.push_back(Matrix("MatViewProj"));
    p.push_back(Matrix("MatWorldViewProj"));
    // This shifts the handles after it: CameraPos is 5 without bones and 6 with them. Look handles
    // up by name for each effect.
    if (skinned) p.push_back(Matrix("MatBones", 32));
    for (const char* name : {"CameraPos", "CameraDir", "LocalCenter"}) p.push_back(Vector(name));
    p.push_back(Scalar("LocalTime"));
    p.push_back(Scalar("GlobalTime"));
    for (const char* name : {"FogParam", "FogColor", "GroundToSkyDir", "SkyColor", "GroundColor",
                             "DirLightDir", "DirLightColor"})
        p.push_back(Vector(name));
    for (const char* name :
         {"PointLightPos", "PointLightColor", "SpotLightPos", "SpotLightDir", "SpotLightColor"})
        p.push_back(Vector(name, 8));
    // One coordinate set per texture slot.
    p.push_back(Param("UVChannel", PC::Scalar, PT::Int, 1, 1, 8));
    p.push_back(Scalar("MaterialAlpha"));
    for (const char* name : {"MaterialDiffuse", "MaterialSpecular", "MaterialAmbient", "MaterialEmissive"})
        p.push_back(Vector(name));
    for (const char* name : {"MaterialPower", "MaterialOffsetU", "MaterialOffsetV"})
        p.push_back(Scalar(name));
    p.push_back(Scalar("PatternIndex", PT::Int));
    // The eight texture slots of a material.
    for (const char* name :
         {"Texture0", "Texture1", "Texture2", "Texture3", "Texture4", "Texture5", "Texture6", "Texture7"})
        p.push_back(Param(name, PC::Object, PT::Texture, 1, 1));
}

GxGpuEffectTechniqueDesc Technique(const char* name, int32_t options, int32_t points, int32_t spots,
                                   int32_t rts) {
    GxGpuEffectTechniqueDesc t;
    t.name = name;
    t.passes = 1;
    t.intAnnotations = {
        {"OptionFlags", options}, {"MaxPointLight", points}, {"MaxSpotLight", spots}, {"MaxMultiRT", rts}};
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pool

void GxGpuEffectPool::SetValue(const std::string& name, const void* data, size_t bytes) {
    std::vector<uint8_t>& value = m_Values[name];
    // Replaces the whole value, so a shorter one leaves no old bytes behind it.
    value.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
}

// Returns false and leaves data alone when the name was never set. Otherwise the size difference
// is absorbed: a 12-byte value read into 16 bytes ends in 4 zero bytes, and a longer one is cut.
bool GxGpuEffectPool::GetValue(const std::string& name, void* data, size_t bytes) const {
    auto it = m_Values.find(name);
    if (it == m_Values.end()) return false;
    std::memset(data, 0, bytes);
    // A value set with no bytes reads as zeros (its storage may be null).
    if (!it->second.empty()) std::memcpy(data, it->second.data(), std::min(bytes, it->second.size()));
    return true;
}

void GxGpuEffectPool::SetTexture(const std::string& name, GxGpuTexture* texture) {
    // Setting null keeps an entry that holds null, which GetTexture reports just like a missing
    // name.
    m_Textures[name] = GxGpuRef<GxGpuTexture>(texture);
}

GxGpuTexture* GxGpuEffectPool::GetTexture(const std::string& name) const {
    auto it = m_Textures.find(name);
    return it == m_Textures.end() ? nullptr : it->second.Get();
}

// ---------------------------------------------------------------------------
// Effect

GxGpuResult GxGpuEffect::Create(GxGpuDevice* device, std::string_view name,
                                std::shared_ptr<GxGpuEffectPool> pool, std::unique_ptr<GxGpuEffect>* out) {
    if (!device || !pool || !out) return kGxGpuErrInvalidCall;
    // From here on, failure leaves the caller with an empty pointer, while the argument check
    // above leaves it untouched.
    out->reset();
    std::unique_ptr<GxGpuEffect> effect(new GxGpuEffect());
    effect->m_Device = device;
    effect->m_Pool = std::move(pool);
    if (SameNoCase(name, "pe_bicubic")) {
        // The stored name uses this fixed spelling, whatever case the caller passed.
        effect->m_Name = "pe_bicubic";
        effect->m_Techniques = {Technique("Bicubic", 0, 0, 0, 1)};
        // Runs parallel to m_Techniques: BeginPass indexes both with the current technique, so
        // they need equal lengths.
        effect->m_TechniquePrograms = {"pe_bicubic_fs"};
        AddScreenParams(effect->m_Params);
        effect->m_Params.push_back(Vector("ParamSourceTextureSize"));
        effect->m_Params.push_back(Vector("ParamD2U"));
    } else if (SameNoCase(name, "pe_monocolor")) {
        effect->m_Name = "pe_monocolor";
        effect->m_Techniques = {Technique("MonoColor", 0, 0, 0, 1)};
        effect->m_TechniquePrograms = {"pe_monocolor_fs"};
        AddScreenParams(effect->m_Params);
    } else if (SameNoCase(name, "gx_default") || SameNoCase(name, "gx_default_skin")) {
        const bool skinned = SameNoCase(name, "gx_default_skin");
        effect->m_Name = skinned ? "gx_default_skin" : "gx_default";
        // Bit 0 marks the skinned variant; bits 2 (local lights) and 3 (fog)
        // name what the owner asks for. Every technique draws with the one lit
        // program: the hemisphere and directional lights always light it,
        // "Basic" takes no point or spot lights, and fog follows the global
        // fog state (FogParam is zero while fog is off).
        const int32_t skin = skinned ? 1 : 0;
        // The option flags come out as 0, 4 and 12 for the plain variant, and 1, 5 and 13 for the
        // skinned one.
        effect->m_Techniques = {Technique("Basic", skin, 0, 0, 1), Technique("Lit", skin | 4, 8, 8, 1),
                                Technique("LitFog", skin | 4 | 8, 8, 8, 1)};
        // With one program name for all three, switching technique does not make BeginPass create
        // a new program.
        effect->m_TechniquePrograms.assign(3, effect->m_Name);
        AddMaterialParams(effect->m_Params, skinned);
    } else if (SameNoCase(name, "gx_floortile#DSO")) {
        // The dungeon floor: four tiles blended by a cell texture, unlit.
        effect->m_Name = "gx_floortile#DSO";
        effect->m_Techniques = {Technique("TEC_NOLIGHT_TEXTURECOLOR_MATERIALCOLOR_VERTEXCOLOR", 0, 0, 0, 1)};
        effect->m_TechniquePrograms = {effect->m_Name};
        AddMaterialParams(effect->m_Params, false);
    } else {
        return kGxGpuErrNotFound;
    }
    *out = std::move(effect);
    return kGxGpuOk;
}

GxGpuEffect::~GxGpuEffect() {
    // The device was given a plain pointer to the program, so it is unbound before the program is
    // destroyed.
    if (m_InPass && m_Device->GetProgram() == m_Program.get()) m_Device->SetProgram(nullptr);
}

const GxGpuEffectTechniqueDesc* GxGpuEffect::GetTechniqueDesc(uint32_t index) const {
    return index < m_Techniques.size() ? &m_Techniques[index] : nullptr;
}

const GxGpuEffectParamDesc* GxGpuEffect::GetParameterDesc(GxGpuEffectHandle handle) const {
    // Handles start at 1, so handle 1 is m_Params[0] and 0 never matches a parameter.
    return handle >= 1 && handle <= m_Params.size() ? &m_Params[handle - 1] : nullptr;
}

GxGpuEffectHandle GxGpuEffect::GetParameterByName(std::string_view name) const {
    // Case matters here, unlike in Create. The 0 returned for an unknown name is rejected by the
    // setters and getters, so a failed lookup can be passed straight on.
    for (size_t i = 0; i < m_Params.size(); ++i)
        if (m_Params[i].name == name) return static_cast<GxGpuEffectHandle>(i + 1);
    return 0;
}

GxGpuResult GxGpuEffect::SetValue(GxGpuEffectHandle handle, const void* data, size_t bytes) {
    const GxGpuEffectParamDesc* desc = GetParameterDesc(handle);
    if (!desc || !data || desc->type == PT::Texture) return kGxGpuErrInvalidCall;
    // Extra bytes are dropped: 64 bytes given to a 16-byte vector store the first 16. The value
    // lands in the pool under its name, so other effects on the same pool see it too.
    m_Pool->SetValue(desc->name, data, std::min<size_t>(bytes, desc->bytes));
    return kGxGpuOk;
}

GxGpuResult GxGpuEffect::GetValue(GxGpuEffectHandle handle, void* data, size_t bytes) const {
    const GxGpuEffectParamDesc* desc = GetParameterDesc(handle);
    if (!desc || !data) return kGxGpuErrInvalidCall;
    // A parameter that was never set reads as zeros and still counts as success.
    if (!m_Pool->GetValue(desc->name, data, bytes)) std::memset(data, 0, bytes);
    return kGxGpuOk;
}

GxGpuResult GxGpuEffect::SetTexture(GxGpuEffectHandle handle, GxGpuTexture* texture) {
    const GxGpuEffectParamDesc* desc = GetParameterDesc(handle);
    if (!desc || desc->type != PT::Texture) return kGxGpuErrInvalidCall;
    // Set textures before BeginPass, which is where the program binds them.
    m_Pool->SetTexture(desc->name, texture);
    return kGxGpuOk;
}

GxGpuResult GxGpuEffect::SetTechnique(uint32_t index) {
    // The technique is locked between Begin and End, because the pass count given out by Begin and
    // the program picked by BeginPass both depend on it.
    if (index >= m_Techniques.size() || m_Begun) return kGxGpuErrInvalidCall;
    m_Current = static_cast<int32_t>(index);
    return kGxGpuOk;
}

GxGpuResult GxGpuEffect::Begin(uint32_t* passes) {
    if (m_Current < 0 || m_Begun) return kGxGpuErrInvalidCall;
    m_Begun = true;
    if (passes) *passes = m_Techniques[static_cast<size_t>(m_Current)].passes;
    return kGxGpuOk;
}

GxGpuResult GxGpuEffect::BeginPass(uint32_t pass) {
    if (!m_Begun || m_InPass || pass >= m_Techniques[static_cast<size_t>(m_Current)].passes)
        return kGxGpuErrInvalidCall;
    const std::string& file = m_TechniquePrograms[static_cast<size_t>(m_Current)];
    if (!file.empty()) {
        // The program is kept between passes and replaced only when the technique names a
        // different one.
        if (!m_Program || m_ProgramFile != file) {
            if (file == "gx_default" || file == "gx_default_skin") {
                m_Program = GxGpuMakeMaterialProgram(m_Device, file == "gx_default_skin", m_Pool.get());
            } else if (file == "gx_floortile#DSO") {
                m_Program = GxGpuMakeFloorTileProgram(m_Device, m_Pool.get());
            } else {
                m_Program = GxGpuMakeScreenProgram(m_Device, file, m_Pool.get());
            }
            m_ProgramFile = file;
        }
        // A failed build returns before textures are saved or the pass is marked open, so there is
        // nothing to undo.
        if (!m_Program->Build()) return kGxGpuErrInvalidCall;
        // Has to run before BindTextures, which overwrites stages on the device.
        for (uint32_t stage = 0; stage < kGxGpuTextureStageCount; ++stage)
            m_Device->GetTexture(stage, m_SavedTextures[stage].Out());
        m_SavedTexturesHeld = true;
        m_Program->BindTextures();
        const GxGpuResult result = m_Device->SetProgram(m_Program.get());
        if (GxGpuFailed(result)) {
            // The program's textures are already bound by now, so the saved ones go back before
            // the error is returned.
            RestoreTextures();
            return result;
        }
    }
    // Reached only on success, so a failed BeginPass must not be paired with EndPass.
    m_InPass = true;
    return kGxGpuOk;
}

GxGpuResult GxGpuEffect::EndPass() {
    if (!m_InPass) return kGxGpuErrInvalidCall;
    // Unbinds only its own program; one that was set on the device during the pass stays in place.
    if (m_Program && m_Device->GetProgram() == m_Program.get()) m_Device->SetProgram(nullptr);
    RestoreTextures();
    m_InPass = false;
    return kGxGpuOk;
}

void GxGpuEffect::RestoreTextures() {
    // The flag makes this harmless when nothing is saved, which matters because stale empty slots
    // would otherwise clear the device's stages.
    if (!m_SavedTexturesHeld) return;
    for (uint32_t stage = 0; stage < kGxGpuTextureStageCount; ++stage) {
        m_Device->SetTexture(stage, m_SavedTextures[stage].Get());
        // Lets go of the saved reference once the device has the texture back.
        m_SavedTextures[stage].Reset();
    }
    m_SavedTexturesHeld = false;
}

GxGpuResult GxGpuEffect::End() {
    if (!m_Begun) return kGxGpuErrInvalidCall;
    // A pass left open is closed here, so its program and textures are not left on the device.
    if (m_InPass) EndPass();
    m_Begun = false;
    return kGxGpuOk;
}
