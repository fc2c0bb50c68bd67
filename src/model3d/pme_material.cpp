// Materials and texture slots: tags, records, hashing, copying, and the
// shader and textures of renderable materials.
#include "model3d/pme_material.h"

#include <cstring>
#include <string_view>

#include "foundation/auto_extend_bin_buffer.h"
#include "foundation/content_binary.h"
#include "foundation/content_sync.h"
#include "foundation/digest.h"
#include "graphics/shader_factory.h"
#include "graphics/texture_factory.h"
#include "model3d/pme_record_sync.h"

namespace {

// Turns the tag in a material or shader name into blending and order, moves materials and texture
// slots to and from content records, and loads what drawing needs. One template per record lists
// its fields for both directions, so writing, reading, hashing and copying share one order. The
// hash is the MD5 of a reduced record; a copy is a full record written to memory and read back.
// Renderable materials hold an effect and textures from the factories and must give them back.
// Parameter handles belong to the current effect, so a shader load releases the old effect, then
// binds again.
struct TagEntry {
    std::u16string_view tag;
    int32_t blendMode;
    int32_t renderOrder;
};

// FindTag compares whole tags, so each must be exactly four characters, in this case. "#ZFL"
// shares blend mode 1 with "#OPQ" but has render order 0 instead of 1.
constexpr TagEntry kTags[] = {
    {u"#NON", 0, 1}, {u"#OPQ", 1, 1}, {u"#TRN", 2, 3}, {u"#ADD", 3, 3}, {u"#AX2", 4, 3}, {u"#SUB", 5, 3},
    {u"#MOD", 6, 3}, {u"#INV", 7, 3}, {u"#DSO", 8, 1}, {u"#ZFL", 1, 0}, {u"#GDT", 2, 2}, {u"#GDA", 3, 2},
};

// Only the first "#" counts: "a#b#TRN" is looked up as "#b#T" and finds nothing. A name that ends
// early, such as "x#TR", gives a shorter view that matches no entry.
const TagEntry* FindTag(const GxWString& name) {
    const size_t at = name.find(u'#');
    if (at == GxWString::npos) return nullptr;
    const std::u16string_view tag = std::u16string_view(name).substr(at, 4);
    for (const TagEntry& entry : kTags) {
        if (entry.tag == tag) return &entry;
    }
    return nullptr;
}

// Self is const when writing and mutable when reading. The order of the calls is the order in the
// record, so a field added or moved here changes both directions at once.
template <typename Sync, typename Self>
void SyncTexture(Sync& sync, Self& self) {
    sync.Value("m_FileName", self.m_FileName);
    sync.Value("m_UniqueID", self.m_UniqueID);
    sync.Value("m_ShaderParamName", self.m_ShaderParamName);
    sync.Value("m_UVSetName", self.m_UVSetName);
    sync.Value("m_UVChannel", self.m_UVChannel);
    sync.Value("m_OriginalUVChannel", self.m_OriginalUVChannel);
    sync.Value("m_TextureType", self.m_TextureType);
    sync.Value("m_TextureFormat", self.m_TextureFormat);
    sync.Value("m_Width", self.m_Width);
    sync.Value("m_Height", self.m_Height);
    sync.Value("m_MipLevel", self.m_MipLevel);
}

template <typename Sync, typename Self>
void SyncMaterialBase(Sync& sync, Self& self, bool hashMode) {
    sync.Value("m_Name", self.m_Name);
    if (!hashMode) sync.Value("m_UniqueID", self.m_UniqueID);
    sync.Value("m_Alpha", self.m_Alpha);
    sync.Value("m_Diffuse", self.m_Diffuse);
    sync.Value("m_Specular", self.m_Specular);
    sync.Value("m_Ambient", self.m_Ambient);
    sync.Value("m_Emissive", self.m_Emissive);
    sync.Value("m_Power", self.m_Power);
    sync.Value("m_OffsetUV", self.m_OffsetUV);
    sync.Value("m_PatternIndex", self.m_PatternIndex);
    sync.Value("m_RenderOrder", self.m_RenderOrder);
    sync.Value("m_BlendMode", self.m_BlendMode);
    // The hashes cannot be part of their own input: computing twice would then give two different
    // results.
    if (!hashMode) {
        sync.Value("m_Hash_High", self.m_Hash_High);
        sync.Value("m_Hash_Low", self.m_Hash_Low);
    }
    if constexpr (Sync::kWriting) {
        sync.List("m_ShaderParamListCount", "", self.m_ShaderParams,
                  [&](auto& param) { GxContentSyncRecord(sync, param); });
    } else {
        // emplace_back appends, so without this a second read into the same material would keep
        // the old parameters in front.
        self.m_ShaderParams.clear();
        sync.Note(GxPmeReadList(sync.GetReader(), "m_ShaderParamListCount",
                                [&] { GxContentSyncRecord(sync, self.m_ShaderParams.emplace_back()); }));
    }
    sync.Value("m_ShaderName", self.m_ShaderName);
    if (!hashMode) sync.Value("m_TechniqueName", self.m_TechniqueName);
    sync.Value("m_UseShaderType", self.m_UseShaderType);
}

template <typename Sync, typename Self>
void SyncMaterialSlots(Sync& sync, Self& self) {
    sync.Value("m_TextureCount", self.m_TextureCount);
    sync.Value("m_UVLayerCount", self.m_UVLayerCount);
    for (auto& texture : self.m_Textures) GxContentSyncRecord(sync, texture);
}

}  // namespace

// A match proves that a "#" with three characters after it exists, so the second find cannot miss.
// Only that one tag goes: "a#ADD#TRN" becomes "a#TRN".
GxWString GxPmeRemoveTag(const GxWString& name) {
    if (FindTag(name) == nullptr) return name;
    GxWString out = name;
    out.erase(out.find(u'#'), 4);
    return out;
}

int32_t GxPmeTagBlendMode(const GxWString& name) {
    const TagEntry* entry = FindTag(name);
    return entry ? entry->blendMode : 0;
}

int32_t GxPmeTagRenderOrder(const GxWString& name) {
    const TagEntry* entry = FindTag(name);
    return entry ? entry->renderOrder : -1;
}

void GxPmeHashWords(const uint8_t digest[16], uint64_t& high, uint64_t& low) {
    high = 0;
    low = 0;
    // Going from the last byte down leaves byte 0 lowest: a digest starting 01 02, with zeros up
    // to byte 7, gives high = 0x0201. Bytes 8 to 15 fill low the same way.
    for (int i = 7; i >= 0; --i) {
        high = high << 8 | digest[i];
        low = low << 8 | digest[i + 8];
    }
}

// ---------------------------------------------------------------------------
// GxPmeTexture

void GxPmeTexture::Clear() {
    m_FileName.clear();
    m_UniqueID = 0;
    m_ShaderParamName.clear();
    m_UVSetName.clear();
    m_UVChannel = m_OriginalUVChannel = m_TextureType = m_TextureFormat = 0;
    m_Width = m_Height = m_MipLevel = 0;
    m_Texture = nullptr;
    m_Handle = 0;
}

bool GxPmeTexture::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncTexture(sync, *this);
    return sync.Ok();
}

bool GxPmeTexture::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    SyncTexture(sync, *this);
    m_Texture = nullptr;
    m_Handle = 0;
    return sync.Ok() && reader.GetErrorCount() == 0;
}

// ---------------------------------------------------------------------------
// GxPmeMaterialBase

void GxPmeMaterialBase::ResetHandles() {
    for (GxShaderParamElement& param : m_ShaderParams) param.m_Handle = 0;
}

void GxPmeMaterialBase::UpdateRenderOrderFromTag() {
    m_RenderOrder = GxPmeTagRenderOrder(m_Name);
    if (m_RenderOrder == -1) m_RenderOrder = GxPmeTagRenderOrder(m_ShaderName);
}

void GxPmeMaterialBase::UpdateBlendModeFromTag() {
    m_BlendMode = GxPmeTagBlendMode(m_Name);
    // 0 counts as undecided, so "#NON" in the material name also falls through: with "a#NON" and
    // shader "b#ADD" the blend mode is 3, while the render order stays 1.
    if (m_BlendMode == 0) m_BlendMode = GxPmeTagBlendMode(m_ShaderName);
}

bool GxPmeMaterialBase::Write(GxContentWriterBase& writer, bool hashMode) const {
    GxContentSyncWriter sync(writer);
    SyncMaterialBase(sync, *this, hashMode);
    return sync.Ok();
}

// Expects the full record; one written in hash mode lacks fields. The skinned flag comes from the
// caller, as the record has none.
bool GxPmeMaterialBase::Read(GxContentReaderBase& reader, bool /*renderable*/, bool skinned) {
    GxContentSyncReader sync(reader);
    SyncMaterialBase(sync, *this, false);
    m_Skinned = skinned;
    // The tags in the names decide, whatever the record stored.
    UpdateRenderOrderFromTag();
    UpdateBlendModeFromTag();
    return sync.Ok() && reader.GetErrorCount() == 0;
}

void GxPmeMaterialBase::ComputeHash() {
    GxAutoExtendBinBuffer buffer;
    {
        GxContentAutoExtendBinaryWriter writer(&buffer);
        // The call is virtual, so a GxPmeMaterial also hashes its texture slots. Name, blend mode
        // and render order are in the record too: run the tag updates first, and compute again
        // after a change.
        Write(writer, true);
    }
    uint8_t digest[16];
    GxComputeMD5(digest, buffer.GetData(), buffer.GetUsedSize());
    GxPmeHashWords(digest, m_Hash_High, m_Hash_Low);
}

// ---------------------------------------------------------------------------
// GxPmeMaterial

void GxPmeMaterial::ResetHandles() {
    GxPmeMaterialBase::ResetHandles();
    for (GxPmeTexture& texture : m_Textures) texture.m_Handle = 0;
}

bool GxPmeMaterial::Write(GxContentWriterBase& writer, bool hashMode) const {
    bool ok = GxPmeMaterialBase::Write(writer, hashMode);
    GxContentSyncWriter sync(writer);
    SyncMaterialSlots(sync, *this);
    return sync.Ok() && ok;
}

bool GxPmeMaterial::Read(GxContentReaderBase& reader, bool renderable, bool skinned) {
    bool ok = GxPmeMaterialBase::Read(reader, renderable, skinned);
    GxContentSyncReader sync(reader);
    SyncMaterialSlots(sync, *this);
    return sync.Ok() && ok && reader.GetErrorCount() == 0;
}

void GxPmeMaterial::ReleaseAll() {
    ClearAnimeNodes();
}

void GxPmeMaterial::RemoveAnimeNode(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < m_AnimeNodes.size()) {
        m_AnimeNodes.erase(m_AnimeNodes.begin() + index);
    }
}

bool GxPmeMaterial::WriteAnimeNodes(GxContentWriterBase& writer) const {
    return GxPmeWriteAnimeNodes(writer, m_AnimeNodes);
}

bool GxPmeMaterial::ReadAnimeNodes(GxContentReaderBase& reader, bool editable) {
    return GxPmeReadAnimeNodes(reader, m_AnimeNodes, editable);
}

void GxPmeMaterial::AddAnimeNodes(int32_t count, bool editable) {
    GxPmeAddAnimeNodes(m_AnimeNodes, count, editable);
}

// With files on channels 2 and 3 and a slot without a file on 0, the smallest is 2 and the
// channels become 0, 1 and 0. A smallest of 0 moves nothing, and m_OriginalUVChannel keeps its
// value.
int32_t GxPmeMaterial::RebaseUVChannels() {
    int32_t smallest = -1;
    for (const GxPmeTexture& texture : m_Textures) {
        if (texture.m_FileName.empty()) continue;
        if (smallest == -1 || texture.m_UVChannel < smallest) smallest = texture.m_UVChannel;
    }
    if (smallest > 0) {
        for (GxPmeTexture& texture : m_Textures) {
            // Slots without a file did not count towards the smallest, so theirs may lie below it;
            // they stop at 0 instead of going negative.
            texture.m_UVChannel = texture.m_UVChannel > smallest ? texture.m_UVChannel - smallest : 0;
        }
    }
    return smallest;
}

bool GxPmeMaterial::CopyFrom(const GxPmeMaterial& other) {
    // Virtual: a renderable material also loses its textures and shader and must load them again
    // after the copy. Animation nodes are dropped and not copied, as the record has none.
    ReleaseAll();
    GxAutoExtendBinBuffer buffer;
    {
        GxContentAutoExtendBinaryWriter writer(&buffer);
        // The full record carries the unique ID and both hashes, so the copy shares them with
        // other until a new ID is assigned.
        other.Write(writer, false);
    }
    GxContentBinaryReader reader(buffer, false);
    reader.SetRange(buffer.GetData(), buffer.GetUsedSize());
    return Read(reader, m_Renderable, other.m_Skinned);
}

// ---------------------------------------------------------------------------
// GxPmeMaterialRenderable

GxPmeMaterialRenderable::~GxPmeMaterialRenderable() {
    ClearAnimeNodes();
    ReleaseTextures();
    ReleaseShader();
}

void GxPmeMaterialRenderable::ReleaseAll() {
    ClearAnimeNodes();
    ReleaseTextures();
    ReleaseShader();
}

bool GxPmeMaterialRenderable::Read(GxContentReaderBase& reader, bool renderable, bool skinned) {
    // Reading forgets the loaded textures: they go back to the factory first.
    ReleaseTextures();
    // The effect stays loaded but the parameter list is rebuilt, so BindParameters has to run
    // again before the handles are used.
    return GxPmeMaterial::Read(reader, renderable, skinned);
}

void GxPmeMaterialRenderable::ReleaseTextures() {
    for (GxPmeTexture& texture : m_Textures) {
        if (texture.m_Texture == nullptr) continue;
        GxGetTextureFactory().Release(texture.m_Texture);
        // Keeps a later call, such as the one from the destructor, from releasing the same texture
        // twice.
        texture.m_Texture = nullptr;
    }
}

void GxPmeMaterialRenderable::ReleaseShader() {
    if (m_Effect != nullptr) {
        GxGetShaderFactory().Release(m_Effect);
        m_Effect = nullptr;
    }
    // Handles mean something only in the effect they came from, so they are cleared along with it.
    ResetHandles();
}

void GxPmeMaterialRenderable::BindParameters() {
    ResetHandles();
    if (m_Effect == nullptr) return;
    for (GxShaderParamElement& param : m_ShaderParams) {
        // The renderer sets the scene parameters itself each draw.
        if (GxFindShaderSceneParam(param.m_ParamName) < kGxShaderSceneParamCount) continue;
        param.m_Handle = m_Effect->FindParameter(param.m_ParamName);
    }
    for (GxPmeTexture& texture : m_Textures) {
        if (!texture.m_ShaderParamName.empty())
            texture.m_Handle = m_Effect->FindParameter(texture.m_ShaderParamName);
    }
}

// The suffix is added after the tag is removed: folder "fx/", shader "glass#TRN" and skinned give
// "fx/glass_skin". The argument decides, not m_Skinned.
bool GxPmeMaterialRenderable::LoadShader(const GxWString& folder, bool skinned) {
    ReleaseShader();
    // The tag chooses blending and order, not the effect: "x#TRN" loads "x".
    GxWString name =
        folder + (m_ShaderName.empty() ? GxGetDefaultShaderName() : GxPmeRemoveTag(m_ShaderName));
    if (skinned) name += u"_skin";
    m_Effect = GxGetShaderFactory().Create(name);
    BindParameters();
    return m_Effect != nullptr;
}

bool GxPmeMaterialRenderable::LoadTextures(const GxWString& folder, int32_t mipLevel, GxGpuFormat option) {
    ReleaseTextures();
    bool ok = true;
    for (GxPmeTexture& texture : m_Textures) {
        if (texture.m_FileName.empty()) continue;
        // -1 (or any other negative level) takes the slot's own.
        const uint32_t mips = mipLevel < 0 ? texture.m_MipLevel : static_cast<uint32_t>(mipLevel);
        // The two strings are joined as they are, so folder must bring its own trailing separator.
        texture.m_Texture = GxGetTextureFactory().Create(folder + texture.m_FileName, GXTEX_FILE, 0, 0, mips,
                                                         option, 1, false);
        if (texture.m_Texture == nullptr) ok = false;
    }
    return ok;
}
