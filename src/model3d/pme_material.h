// The surface side of a model:
//   GxPmeTexture             - one of a material's eight texture slots
//   GxPmeMaterialBase        - colours, shader and technique names, shader
//                              parameter values, the blend mode and render-order
//                              class a tag in the names decides, a content hash
//   GxPmeMaterial            - adds the texture slots and animation nodes
//   GxPmeMaterialRenderable  - a material loaded for drawing: its effect from the
//                              shader factory, textures from the texture factory
//                              and the effect handles drawing needs
//   GxPmeMaterialSet         - the ordered materials of a model, their animation
//                              descriptions, and the ".mtl" and ".manm" contents
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"
#include "graphics/shader_effect.h"
#include "graphics/texture.h"
#include "model3d/pme_anime.h"
#include "platform/sys/wide_string.h"

inline constexpr int32_t kGxPmeTextureSlotCount = 8;

// The blend mode code and render-order class of the tag in a name: its first
// "#" and up to three characters after it. 0 and -1 without a known tag.
int32_t GxPmeTagBlendMode(const GxWString& name);
int32_t GxPmeTagRenderOrder(const GxWString& name);
// The name without its known tag ("x#TRN_skin" gives "x_skin"); unchanged
// without one.
GxWString GxPmeRemoveTag(const GxWString& name);

class GxPmeTexture {
public:
    GxPmeTexture() = default;
    virtual ~GxPmeTexture() = default;
    GxPmeTexture(const GxPmeTexture&) = delete;
    GxPmeTexture& operator=(const GxPmeTexture&) = delete;

    // Back to the defaults; a loaded texture is only forgotten (the material
    // gives it back to the factory first).
    virtual void Clear();
    virtual bool Write(GxContentWriterBase& writer) const;
    // Leaves the loaded texture and the handle null.
    virtual bool Read(GxContentReaderBase& reader);

    GxWString m_FileName;
    uint64_t m_UniqueID = 0;
    GxWString m_ShaderParamName;
    GxWString m_UVSetName;
    int32_t m_UVChannel = 0;
    int32_t m_OriginalUVChannel = 0;
    int32_t m_TextureType = 0;
    int32_t m_TextureFormat = 0;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_MipLevel = 0;
    GxTexture* m_Texture = nullptr;
    GxGpuEffectHandle m_Handle = 0;
};

class GxPmeMaterialBase {
public:
    virtual ~GxPmeMaterialBase() = default;
    GxPmeMaterialBase(const GxPmeMaterialBase&) = delete;
    GxPmeMaterialBase& operator=(const GxPmeMaterialBase&) = delete;

    virtual void ResetHandles();
    virtual void UpdateRenderOrderFromTag();
    virtual void UpdateBlendModeFromTag();
    // Hash mode leaves out the unique ID, both hashes and the technique name:
    // what two materials that draw alike share.
    virtual bool Write(GxContentWriterBase& writer, bool hashMode) const;
    virtual bool Read(GxContentReaderBase& reader, bool renderable, bool skinned);
    // m_Hash_High and m_Hash_Low from the MD5 of the hash-mode record.
    virtual void ComputeHash();

    bool IsRenderable() const { return m_Renderable; }
    bool IsSkinned() const { return m_Skinned; }

    GxWString m_Name;
    uint64_t m_UniqueID = 0;
    float m_Alpha = 1.0f;
    GxFColor m_Diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    GxFColor m_Specular{0.0f, 0.0f, 0.0f, 1.0f};
    GxFColor m_Ambient{0.0f, 0.0f, 0.0f, 1.0f};
    GxFColor m_Emissive{0.0f, 0.0f, 0.0f, 1.0f};
    float m_Power = 50.0f;
    GxVector2 m_OffsetUV;
    int32_t m_PatternIndex = 0;
    int32_t m_RenderOrder = -1;
    int32_t m_BlendMode = 0;
    uint64_t m_Hash_High = 0;
    uint64_t m_Hash_Low = 0;
    std::vector<GxShaderParamElement> m_ShaderParams;
    GxWString m_ShaderName;
    GxWString m_TechniqueName;
    uint32_t m_UseShaderType = 0;

protected:
    explicit GxPmeMaterialBase(bool renderable) : m_Renderable(renderable) {}

    bool m_Skinned = false;
    bool m_Renderable = false;
};

class GxPmeMaterial : public GxPmeMaterialBase {
public:
    GxPmeMaterial() : GxPmeMaterialBase(false) {}

    void ResetHandles() override;
    // The base record, the two counts and always all eight texture records.
    bool Write(GxContentWriterBase& writer, bool hashMode) const override;
    bool Read(GxContentReaderBase& reader, bool renderable, bool skinned) override;

    // Drops what the material holds beyond its record: its animation nodes
    // (and, renderable, its textures and shader).
    virtual void ReleaseAll();
    virtual void ClearAnimeNodes() { m_AnimeNodes.clear(); }
    virtual void RemoveAnimeNode(int32_t index);
    virtual bool WriteAnimeNodes(GxContentWriterBase& writer) const;
    // Appends the stored nodes.
    virtual bool ReadAnimeNodes(GxContentReaderBase& reader, bool editable);
    // Appends `count` empty nodes.
    virtual void AddAnimeNodes(int32_t count, bool editable);
    // Shifts the UV channels of all slots down so that the smallest one in
    // use (among slots with a file) becomes 0; returns that smallest channel,
    // -1 when no slot has a file.
    virtual int32_t RebaseUVChannels();
    // Becomes a copy of other's record (its skinned flag too); this
    // material's renderable flag stays.
    virtual bool CopyFrom(const GxPmeMaterial& other);

    GxPmeAnimeNodeBase* GetAnimeNode(int32_t index) const { return GxPmeGetAnimeNode(m_AnimeNodes, index); }

    GxPmeTexture m_Textures[kGxPmeTextureSlotCount];
    GxPmeAnimeNodeList m_AnimeNodes;
    int32_t m_TextureCount = 0;
    int32_t m_UVLayerCount = 0;

protected:
    explicit GxPmeMaterial(bool renderable) : GxPmeMaterialBase(renderable) {}
};

class GxPmeMaterialRenderable : public GxPmeMaterial {
public:
    GxPmeMaterialRenderable() : GxPmeMaterial(true) {}
    ~GxPmeMaterialRenderable() override;

    // Gives the loaded textures back before the slots are read over.
    bool Read(GxContentReaderBase& reader, bool renderable, bool skinned) override;
    void ReleaseAll() override;
    // Gives every loaded texture back to the texture factory.
    virtual void ReleaseTextures();
    // Gives the effect back to the shader factory and forgets the handles.
    virtual void ReleaseShader();
    // Handles of the stored parameters (scene parameters excepted) and of the
    // texture slots' parameters in the effect.
    virtual void BindParameters();

    // The effect of folder + shader name ("gx_default" when empty), with
    // "_skin" for a skinned set; false when the factory gave none.
    bool LoadShader(const GxWString& folder, bool skinned);
    // Every slot with a file from the texture factory: mip levels mipLevel,
    // or each slot's own with -1. False when any slot failed (all are tried).
    bool LoadTextures(const GxWString& folder, int32_t mipLevel, GxGpuFormat option);
    GxShaderEffect* GetEffect() const { return m_Effect; }

private:
    GxShaderEffect* m_Effect = nullptr;
};

class GxPmeMaterialSet {
public:
    GxPmeMaterialSet() = default;
    virtual ~GxPmeMaterialSet();
    GxPmeMaterialSet(const GxPmeMaterialSet&) = delete;
    GxPmeMaterialSet& operator=(const GxPmeMaterialSet&) = delete;

    virtual void Clear();
    virtual void ClearAnimations();
    virtual void RemoveAnimation(int32_t index);
    virtual bool WriteMtl(GxContentWriterBase& writer) const;
    virtual bool ReadMtl(GxContentReaderBase& reader, bool renderable);
    // A new material of the name, appended with a fresh unique ID.
    virtual GxPmeMaterial* AddMaterial(const GxWString& name, bool renderable);
    virtual bool WriteMtlAnime(GxContentWriterBase& writer) const;
    // 0 on a read error, 1 when a stored entry matched a material by unique
    // ID, 2 when none did.
    virtual int32_t ReadMtlAnime(GxContentReaderBase& reader, bool editable);
    virtual bool LoadTextures(const GxWString& folder, int32_t mipLevel, GxGpuFormat option);
    virtual bool LoadShaders(const GxWString& folder);
    virtual void ReleaseTextures();
    virtual void ReleaseShaders();
    // The largest unique ID of all materials + 1, stored in the one at index.
    virtual uint64_t AssignUniqueID(int32_t index);

    GxPmeMaterial* FindMaterialByHash(const uint8_t key[16]) const;
    int32_t FindMaterialIndexByHash(const uint8_t key[16]) const;
    // Null outside the list.
    GxPmeMaterial* GetMaterial(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_Materials.size() ? m_Materials[index].get()
                                                                             : nullptr;
    }
    int32_t GetMaterialCount() const { return static_cast<int32_t>(m_Materials.size()); }

    std::vector<std::unique_ptr<GxPmeMaterial>> m_Materials;
    GxPmeAnimeInfoSet m_AnimeInfos;
    bool m_UseSkin = false;
};

// The 16 digest bytes as the two hash words: the first eight, little-endian,
// are the high word.
void GxPmeHashWords(const uint8_t digest[16], uint64_t& high, uint64_t& low);
