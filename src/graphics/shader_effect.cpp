/*
 * Loads shader effects, chooses among their techniques and feeds their parameters. Load and Reload
 * both go through CreateFromFile, which creates the device effect and then builds the technique
 * list and two tables of parameter handles, one for scene values and one for material values. A
 * handle of 0 means the effect lacks that parameter, and the setters refuse it with false. The
 * light and fog setters take their values from the module-wide state in GxGraphics. The end of the
 * code stores and reads back single shader parameters.
 */
#include "graphics/shader_effect.h"

#include <algorithm>
#include <cstring>

#include "foundation/bin_buffer.h"
#include "foundation/content_sync.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "foundation/text_lines.h"
#include "graphics/device_report.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"

namespace {

// The position in this list is the index into m_Scene, and the setters below use it as a bare
// number: 5 is CameraPos, 10 FogParam, 18 PointLightColor. Moving an entry means changing those
// numbers too.
constexpr const char16_t* kSceneNames[kGxShaderSceneParamCount] = {
    u"MatWorld",     u"MatInvWorld",   u"MatViewProj",    u"MatWorldViewProj", u"MatBones",
    u"CameraPos",    u"CameraDir",     u"LocalCenter",    u"LocalTime",        u"GlobalTime",
    u"FogParam",     u"FogColor",      u"GroundToSkyDir", u"SkyColor",         u"GroundColor",
    u"DirLightDir",  u"DirLightColor", u"PointLightPos",  u"PointLightColor",  u"SpotLightPos",
    u"SpotLightDir", u"SpotLightColor"};
// Ordered like the scene names: the position is the index into m_Material.
constexpr const char16_t* kMaterialNames[kGxShaderMaterialParamCount] = {
    u"UVChannel",        u"MaterialAlpha", u"MaterialDiffuse", u"MaterialSpecular", u"MaterialAmbient",
    u"MaterialEmissive", u"MaterialPower", u"MaterialOffsetU", u"MaterialOffsetV",  u"PatternIndex"};

// Scores one option bit in SelectTechnique: setWeight counts when the bit is set on both sides,
// clearWeight when it is clear on both, and penalty when the sides differ.
struct SelectionBit {
    int bit;
    int setWeight;
    int clearWeight;
    int penalty;
};
constexpr SelectionBit kSelectionBits[] = {{2, 2, 1, 1},  {3, 2, 1, 1},  {4, 3, 2, 1},
                                           {5, 3, 2, 1},  {8, 3, 2, 4},  {10, 4, 2, 4},
                                           {11, 4, 2, 4}, {12, 4, 2, 4}, {18, 4, 2, 4}};
// Bits that must agree for a technique to be a candidate.
constexpr uint32_t kRequiredBits =
    (1u << 0) | (1u << 1) | (1u << 7) | (1u << 13) | (1u << 14) | (1u << 15) | (1u << 16) | (1u << 17);

// The fourth component carries whatever the shader needs beside the vector: 0 for a plain
// direction, a radius or a cone angle for lights.
GxVector4 V4(const GxVector3& v, float w) {
    return GxVector4(v.x, v.y, v.z, w);
}
GxVector4 V4(const GxFColor& c) {
    return GxVector4(c.r, c.g, c.b, c.a);
}

}  // namespace

// An index out of range gives an empty string, never null.
const char16_t* GxGetShaderSceneParamName(int32_t index) {
    return index >= 0 && index < kGxShaderSceneParamCount ? kSceneNames[index] : u"";
}
const char16_t* GxGetShaderMaterialParamName(int32_t index) {
    return index >= 0 && index < kGxShaderMaterialParamCount ? kMaterialNames[index] : u"";
}

GxShaderEffect::~GxShaderEffect() {
    ReleaseAll();
}

// Drops the effect and everything derived from it, but leaves the name, the reference count and
// the registration alone, which is what lets Reload use it.
void GxShaderEffect::Clear() {
    m_Effect.reset();
    m_Loaded = false;
    m_Techniques.clear();
    m_Parameters.clear();
    std::fill(std::begin(m_Scene), std::end(m_Scene), 0);
    std::fill(std::begin(m_Material), std::end(m_Material), 0);
}

bool GxShaderEffect::Load(const GxWString& name) {
    ReleaseAll();
    Clear();
    SetObjectType(OBJTYPE_SHADEREFFECT);
    SetName(name);
    // The object is registered and counted even when creation fails, so a Release is due in both
    // cases; m_Loaded tells them apart.
    m_Loaded = CreateFromFile(name, GxShaderPreferCompiled());
    GxGetD3DResourceManage().Register(this);
    AddRef();
    return m_Loaded;
}

// Builds the effect again under the same name without touching its references. Handles and
// technique indices fetched earlier must be looked up again, as the new file may order them
// differently.
bool GxShaderEffect::Reload() {
    const GxWString name = GetName();
    Clear();
    m_Loaded = CreateFromFile(name, GxShaderPreferCompiled());
    return m_Loaded;
}

bool GxShaderEffect::CreateFromFile(const GxWString& name, bool preferCompiled) {
    const GxWString source = GxPathReplaceExtension(name, u".fx");
    const GxWString compiled = GxPathReplaceExtension(name, u".fxbin");
    GxWString chosen;
    if (preferCompiled) {
        // Only the preferred form is checked for existence. If it is missing, the other is taken
        // unchecked, and a missing file then shows up as a failed load.
        chosen = GxFileExists(compiled) ? compiled : source;
    } else {
        chosen = GxFileExists(source) ? source : compiled;
    }
    GxBinBuffer buffer;
    // This is the error reported when there is no device or the file cannot be read, since Create
    // never runs then.
    GxGpuResult result = kGxGpuErrNotFound;
    GxGpuDevice* device = GxGraphics::Device();
    if (device && GxLoadFile(buffer, chosen, true, true)) {
        // The file names the effect; its compiled code cannot run here.
        result = GxGpuEffect::Create(device, GxWideToUtf8(GxPathGetFileTitle(chosen)),
                                     GxGetShaderEffectPool(), &m_Effect);
    }
    if (GxGpuFailed(result)) {
        GxPrintError(u"Error/GxShaderEffect CreateFromFile Failed(Name:\"%s\" %s)\n", chosen,
                     GxGraphics::GetErrorText(result));
        m_Effect.reset();
        return false;
    }
    // An optional list beside the effect, under the same name, says which techniques to offer and
    // in what order.
    const GxWString list = GxPathReplaceExtension(name, u".tcl");
    std::vector<std::string> names;
    if (GxFileExists(list)) {
        names.reserve(16);
        GxReadTextLinesA(names, list, true);
        CreateTechniqueList(&names);
    } else {
        CreateTechniqueList(nullptr);
    }
    CreateParameterList();
    return m_Effect != nullptr;
}

// Techniques follow the order of the given names; with null or an empty list, all are taken in the
// effect's own order. A name the effect does not have is skipped, and a name listed twice appears
// twice.
void GxShaderEffect::CreateTechniqueList(const std::vector<std::string>* names) {
    m_Techniques.clear();
    if (!m_Effect) return;
    std::vector<uint32_t> order;
    if (names && !names->empty()) {
        for (const std::string& wanted : *names) {
            for (uint32_t i = 0; i < m_Effect->GetTechniqueCount(); ++i)
                if (m_Effect->GetTechniqueDesc(i)->name == wanted) order.push_back(i);
        }
    } else {
        for (uint32_t i = 0; i < m_Effect->GetTechniqueCount(); ++i) order.push_back(i);
    }
    for (uint32_t index : order) {
        const GxGpuEffectTechniqueDesc* desc = m_Effect->GetTechniqueDesc(index);
        GxShaderTechnique t;
        // The effect's own index. Elsewhere a technique index means the position in m_Techniques,
        // which differs as soon as a list reorders or leaves out techniques.
        t.handle = index;
        t.name = GxAnsiToWide(desc->name);
        t.passes = desc->passes;
        t.annotations = static_cast<uint32_t>(desc->intAnnotations.size());
        // A key that is absent leaves the field at its default.
        for (const auto& [key, value] : desc->intAnnotations) {
            if (key == "MaxPointLight") t.maxPointLight = value;
            if (key == "MaxSpotLight") t.maxSpotLight = value;
            if (key == "MaxMultiRT") t.maxMultiRT = value;
            if (key == "OptionFlags") t.optionFlags = value;
        }
        m_Techniques.push_back(std::move(t));
    }
}

void GxShaderEffect::CreateParameterList() {
    m_Parameters.clear();
    std::fill(std::begin(m_Scene), std::end(m_Scene), 0);
    std::fill(std::begin(m_Material), std::end(m_Material), 0);
    if (!m_Effect) return;
    m_Parameters.reserve(m_Effect->GetParameterCount());
    // Handles start at 1, which keeps 0 free to mean "no such parameter" in both tables.
    for (GxGpuEffectHandle handle = 1; handle <= m_Effect->GetParameterCount(); ++handle) {
        const GxGpuEffectParamDesc* d = m_Effect->GetParameterDesc(handle);
        // The values are matched by position, so their order must follow the fields of
        // GxShaderParameter.
        GxShaderParameter p{handle,
                            GxAnsiToWide(d->name),
                            GxAnsiToWide(d->semantic),
                            static_cast<uint32_t>(d->paramClass),
                            static_cast<uint32_t>(d->type),
                            d->rows,
                            d->columns,
                            d->elements,
                            d->annotations,
                            d->structMembers,
                            d->flags,
                            d->bytes};
        // The match ignores case, unlike FindParameter, which wants the exact name. If two
        // parameters match the same entry, the later one wins.
        for (int32_t i = 0; i < kGxShaderSceneParamCount; ++i)
            if (GxStrCmpNoCaseW(p.name.c_str(), kSceneNames[i]) == 0) m_Scene[i] = handle;
        for (int32_t i = 0; i < kGxShaderMaterialParamCount; ++i)
            if (GxStrCmpNoCaseW(p.name.c_str(), kMaterialNames[i]) == 0) m_Material[i] = handle;
        // Moved last, because the comparisons above still read p.name.
        m_Parameters.push_back(std::move(p));
    }
}

uint32_t GxShaderEffect::Begin() {
    uint32_t passes = 0;
    // Failure counts as 0 passes, so a loop over the result draws nothing.
    if (!m_Effect || GxGpuFailed(m_Effect->Begin(&passes))) return 0;
    return passes;
}
bool GxShaderEffect::BeginPass(uint32_t pass) {
    return m_Effect && GxGpuSucceeded(m_Effect->BeginPass(pass));
}
bool GxShaderEffect::EndPass() {
    return m_Effect && GxGpuSucceeded(m_Effect->EndPass());
}
bool GxShaderEffect::End() {
    return m_Effect && GxGpuSucceeded(m_Effect->End());
}

GxGpuEffectHandle GxShaderEffect::FindParameter(const GxWString& name) const {
    for (const GxShaderParameter& p : m_Parameters)
        if (p.name == name) return p.handle;
    return 0;
}

int32_t GxShaderEffect::FindTechnique(const GxWString& name) const {
    if (!m_Effect) return -1;
    for (size_t i = 0; i < m_Techniques.size(); ++i)
        if (m_Techniques[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

// Gives the position of the technique whose option flags fit the wanted ones best, or -1 when none
// agrees on all the required bits. Flag bits in neither the required mask nor the selection table
// have no influence.
int32_t GxShaderEffect::SelectTechnique(int32_t wanted) const {
    if (!m_Effect || m_Techniques.empty()) return -1;
    const uint32_t w = static_cast<uint32_t>(wanted);
    int32_t best = -1;
    int64_t bestScore = 0;
    for (size_t i = 0; i < m_Techniques.size(); ++i) {
        const uint32_t t = static_cast<uint32_t>(m_Techniques[i].optionFlags);
        int64_t score = -10000;
        if ((t & kRequiredBits) == (w & kRequiredBits)) {
            // Agreements are summed and squared, so one more match outweighs the small penalties.
            // With wanted flags 0, a technique with flags 0 sums to 17 and scores 289 + 500 = 789;
            // one with only bit 2 set sums to 16, pays 1 and scores 256 - 1 + 500 = 755.
            int64_t sum = 1;
            int64_t penalty = 0;
            for (const SelectionBit& b : kSelectionBits) {
                const uint32_t mask = 1u << b.bit;
                if ((t & mask) == (w & mask)) {
                    sum += (w & mask) ? b.setWeight : b.clearWeight;
                } else {
                    penalty += b.penalty;
                }
            }
            // The lowest score a candidate can get is 1 - 24 + 500 = 477, when every bit in the
            // table differs, so it never meets the -10000 that marks a rejected technique.
            score = sum * sum - penalty + 500;
        }
        // Only a strictly higher score replaces the best, so on a tie the technique listed first
        // wins.
        if (score > -10000 && (best < 0 || score > bestScore)) {
            best = static_cast<int32_t>(i);
            bestScore = score;
        }
    }
    return best;
}

const GxShaderTechnique* GxShaderEffect::GetTechnique(int32_t index) const {
    // Checked at both ends: an index past the list gives null, not memory beyond it.
    return index >= 0 && static_cast<size_t>(index) < m_Techniques.size()
               ? &m_Techniques[static_cast<size_t>(index)]
               : nullptr;
}

uint32_t GxShaderEffect::GetTechniquePassCount(int32_t index) const {
    const GxShaderTechnique* t = GetTechnique(index);
    return t ? t->passes : 0;
}

bool GxShaderEffect::SetTechnique(int32_t index) {
    const GxShaderTechnique* t = GetTechnique(index);
    // Translates the list position into the effect's own index before the call.
    return m_Effect && t && GxGpuSucceeded(m_Effect->SetTechnique(t->handle));
}

GxGpuEffectHandle GxShaderEffect::GetSceneParameter(int32_t index) const {
    return index >= 0 && index < kGxShaderSceneParamCount ? m_Scene[index] : 0;
}

GxGpuEffectHandle GxShaderEffect::GetMaterialParameter(int32_t index) const {
    return index >= 0 && index < kGxShaderMaterialParamCount ? m_Material[index] : 0;
}

// Common path of the setters that write plain values. Handle 0 is refused here, so callers can
// pass a table entry without checking whether the effect has that parameter.
bool GxShaderEffect::SetRaw(GxGpuEffectHandle handle, const void* data, size_t bytes) {
    return handle != 0 && m_Effect && GxGpuSucceeded(m_Effect->SetValue(handle, data, bytes));
}

bool GxShaderEffect::SetBool(GxGpuEffectHandle handle, bool value) {
    // Widened to a 32-bit word, because the raw write copies bytes and a C++ bool is usually only
    // one.
    const int32_t word = value ? 1 : 0;
    return SetRaw(handle, &word, sizeof word);
}
bool GxShaderEffect::SetInt(GxGpuEffectHandle handle, int32_t value) {
    return SetRaw(handle, &value, sizeof value);
}
bool GxShaderEffect::SetFloat(GxGpuEffectHandle handle, float value) {
    return SetRaw(handle, &value, sizeof value);
}
bool GxShaderEffect::SetTexture(GxGpuEffectHandle handle, GxGpuTexture* texture) {
    return handle != 0 && m_Effect && GxGpuSucceeded(m_Effect->SetTexture(handle, texture));
}
bool GxShaderEffect::SetIntArray(GxGpuEffectHandle handle, const int32_t* values, uint32_t count) {
    // The count is widened to size_t first, so the product is not computed in 32 bits where size_t
    // is larger.
    return SetRaw(handle, values, size_t{count} * sizeof(int32_t));
}
bool GxShaderEffect::SetFloatArray(GxGpuEffectHandle handle, const float* values, uint32_t count) {
    return SetRaw(handle, values, size_t{count} * sizeof(float));
}
bool GxShaderEffect::SetVector(GxGpuEffectHandle handle, const GxVector4& value) {
    return SetRaw(handle, &value, sizeof value);
}
bool GxShaderEffect::SetVectorArray(GxGpuEffectHandle handle, const GxVector4* values, uint32_t count) {
    return SetRaw(handle, values, size_t{count} * sizeof(GxVector4));
}
bool GxShaderEffect::SetMatrix(GxGpuEffectHandle handle, const GxMatrix& value) {
    return SetRaw(handle, &value, sizeof value);
}
bool GxShaderEffect::SetMatrixArray(GxGpuEffectHandle handle, const GxMatrix* values, uint32_t count) {
    return SetRaw(handle, values, size_t{count} * sizeof(GxMatrix));
}
bool GxShaderEffect::SetMatrixTranspose(GxGpuEffectHandle handle, const GxMatrix& value) {
    float in[16];
    float out[16];
    value.ToArray(in);
    // Swaps rows and columns: the value at in[1], row 0 column 1, lands in out[4], row 1 column 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = in[c * 4 + r];
    return SetRaw(handle, out, sizeof out);
}

bool GxShaderEffect::SetCamera(const GxVector3& position, const GxVector3& direction) {
    // Both values are written before the results are combined, so a missing position does not keep
    // the direction from being set.
    const bool a = SetVector(m_Scene[5], V4(position, 0.0f));
    const bool b = SetVector(m_Scene[6], V4(direction, 0.0f));
    return a && b;
}

bool GxShaderEffect::SetDirectionalLight() {
    // The direction parameter decides whether the effect uses this light at all. If only the
    // colour is missing, the direction is still written and the result is false.
    if (!m_Scene[15]) return false;
    const GxLight& light = GxGraphics::GetDirectionalLight();
    const bool a = SetVector(m_Scene[15], V4(light.m_Dir, 0.0f));
    const bool b = SetVector(m_Scene[16], V4(light.m_LightColor0));
    return a && b;
}

bool GxShaderEffect::SetHemisphereLight() {
    if (!m_Scene[12]) return false;
    const GxLight& light = GxGraphics::GetHemisphereLight();
    const bool a = SetVector(m_Scene[12], V4(light.m_Dir, 0.0f));
    // The light's first colour is the sky and its second the ground, matching entries 13 and 14 of
    // the scene names.
    const bool b = SetVector(m_Scene[13], V4(light.m_LightColor0));
    const bool c = SetVector(m_Scene[14], V4(light.m_LightColor1));
    return a && b && c;
}

bool GxShaderEffect::SetFog() {
    if (!m_Scene[10]) return false;
    GxVector4 range;
    GxGraphics::GetFogRange(&range);
    GxVector4 param;
    // The shader gets the start and the inverse length of the range: 100 to 300 gives x = 100 and
    // y = 0.005. Requiring start < end also keeps the division away from zero. With fog off or an
    // empty range, param keeps its default value and is still written, replacing the earlier one.
    if (GxGraphics::IsFogEnabled() && range.x < range.y)
        param = GxVector4(range.x, 1.0f / (range.y - range.x), 0, 0);
    GxFColor colour;
    GxGraphics::GetFogColor(&colour);
    const bool a = SetVector(m_Scene[10], param);
    const bool b = SetVector(m_Scene[11], V4(colour));
    return a && b;
}

int32_t GxShaderEffect::SetPointLights(int32_t technique, bool lightsOff) {
    const GxShaderTechnique* t = GetTechnique(technique);
    if (!m_Scene[18] || !t) return 0;
    // The size of the arrays follows the technique, not the number of lights. With room for 4 and
    // 2 lights in the table, 4 entries are written and the last two keep their default value; with
    // 6 lights, only the first 4 are sent. The return value is this size too.
    const int32_t count = std::clamp(t->maxPointLight, 0, 8);
    GxVector4 colours[8];
    GxVector4 positions[8];
    const GxLightTable& table = GxGraphics::GetLightTable();
    // With lightsOff nothing is copied, but the default entries are still sent below, so lights
    // from an earlier draw do not linger.
    for (int32_t i = 0; !lightsOff && i < table.m_PointLightCount && i < 8; ++i) {
        const GxLight& l = table.m_PointLights[static_cast<size_t>(i)];
        // The fourth component is the intensity scaled so that 200 becomes 1.0.
        colours[i] =
            GxVector4(l.m_LightColor0.r, l.m_LightColor0.g, l.m_LightColor0.b, l.m_Intensity / 200.0f);
        positions[i] = V4(l.m_LightSphere_Pos, l.m_LightSphere_Radius);
    }
    const bool a = SetVectorArray(m_Scene[18], colours, static_cast<uint32_t>(count));
    const bool b = SetVectorArray(m_Scene[17], positions, static_cast<uint32_t>(count));
    return a && b ? count : 0;
}

// Works like SetPointLights, with a third array for the directions; the result is 0 unless all
// three are written.
int32_t GxShaderEffect::SetSpotLights(int32_t technique, bool lightsOff) {
    const GxShaderTechnique* t = GetTechnique(technique);
    if (!m_Scene[21] || !t) return 0;
    const int32_t count = std::clamp(t->maxSpotLight, 0, 8);
    GxVector4 colours[8];
    GxVector4 positions[8];
    GxVector4 directions[8];
    const GxLightTable& table = GxGraphics::GetLightTable();
    for (int32_t i = 0; !lightsOff && i < table.m_SpotLightCount && i < 8; ++i) {
        const GxLight& l = table.m_SpotLights[static_cast<size_t>(i)];
        colours[i] =
            GxVector4(l.m_LightColor0.r, l.m_LightColor0.g, l.m_LightColor0.b, l.m_Intensity / 200.0f);
        positions[i] = V4(l.m_LightSphere_Pos, l.m_LightSphere_Radius);
        // The cone angle is turned from degrees to radians and travels in the fourth component: 90
        // becomes about 1.571.
        directions[i] = V4(l.m_Dir, l.m_ConeAngle * 0.017453292f);
    }
    const bool a = SetVectorArray(m_Scene[21], colours, static_cast<uint32_t>(count));
    const bool b = SetVectorArray(m_Scene[19], positions, static_cast<uint32_t>(count));
    const bool c = SetVectorArray(m_Scene[20], directions, static_cast<uint32_t>(count));
    return a && b && c ? count : 0;
}

void GxShaderEffect::Release() {
    // The count is read before the base class lowers it, so 1 means this call gives up the last
    // reference. Only then is the effect dropped and the object unregistered; with no reference
    // left, the call does nothing.
    const int32_t count = GetRefCount();
    if (count <= 0) return;
    GxD3DResourceBase::Release();
    if (count != 1) return;
    Clear();
    SetObjectType(OBJTYPE_NONE);
    SetName(u"");
    GxGetD3DResourceManage().Unregister(this);
}

// ---------------------------------------------------------------------------
// GxShaderParamElement

template <typename Sync, typename Self>
bool GxShaderParamElement::SyncFields(Sync& sync, Self& self) {
    // One routine serves both directions, so this order is the stored layout, and changing it
    // changes reading and writing together.
    sync.Value("m_ParamName", self.m_ParamName);
    sync.Value("m_ParamType", self.m_ParamType);
    sync.Value("m_Flags", self.m_Flags);
    // A handle belongs to one loaded effect and is not stored. After reading it is 0, which the
    // setters refuse until a new one is looked up.
    if constexpr (!Sync::kWriting) self.m_Handle = 0;
    // The type just synced chooses how the four words are stored.
    for (int i = 0; i < 4; ++i) {
        if (self.IsFloat()) {
            float value = 0.0f;
            // Copies the bit pattern instead of converting the number; the words hold floats and
            // integers alike.
            if constexpr (Sync::kWriting) std::memcpy(&value, &self.m_Words[i], 4);
            sync.Value("m_Float", value);
            if constexpr (!Sync::kWriting) std::memcpy(&self.m_Words[i], &value, 4);
        } else {
            int32_t value = static_cast<int32_t>(self.m_Words[i]);
            sync.Value("m_Int", value);
            if constexpr (!Sync::kWriting) self.m_Words[i] = static_cast<uint32_t>(value);
        }
    }
    // Checked once at the end, for all fields together.
    return sync.Ok();
}

bool GxShaderParamElement::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxShaderParamElement::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    // The reader fills this object in place, so after a failure some fields may already hold new
    // values.
    return SyncFields(sync, *this);
}

float GxShaderParamElement::GetFloat() const {
    float value = 0.0f;
    // Takes the first word's bits as a float, with no check of the type: 0x3F800000 gives 1.0,
    // while an integer 1 would come out as a tiny fraction.
    std::memcpy(&value, &m_Words[0], 4);
    return value;
}

void GxShaderParamElement::GetVector(uint32_t out[4]) const {
    // Hands over the raw words, so the caller must interpret them by the parameter's type.
    std::copy(std::begin(m_Words), std::end(m_Words), out);
}
