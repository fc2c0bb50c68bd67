// Model resources:
//   GxPmeModelBase   - what every model user calls: parts and material lookups
//   GxPmeModel       - a parts set and a material set, loaded from a model set
//                      (up to six files sharing a base path) and written back
//   GxPmeModelAsync  - a model with a stored load request that runs as a job
//                      on a worker thread
// The six file kinds (".geo", ".mtl", ".ganm", ".manm", ".cls", ".ppr") come
// in three forms chosen by their first byte: 'T' text, 'B' binary, 'Z'
// compressed. Writers take the form as a kind: 0 text, 1 binary, 2 compressed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/d3d_resource.h"
#include "model3d/pme_material.h"
#include "model3d/pme_parts.h"

class GxPmeSceneRenderer;
class GxPmeLumpMemory;
class GxPmeLumpRenderable;

class GxPmeModelBase : public GxD3DResourceBase {
public:
    virtual GxPmePartsSet* GetPartsSet() const { return nullptr; }
    virtual GxPmeMaterialSet* GetMaterialSet() const { return nullptr; }
    // The parts set's skin flag, else the material set's, else false.
    bool UsesSkin() const;
    int32_t GetPartsCount() const;
    GxPmePartsBase* GetParts(int32_t index) const;
    // Unique ID 0 finds no part.
    GxPmePartsBase* FindPartsByUniqueID(uint64_t uid) const;
    int32_t FindPartsIndexByUniqueID(uint64_t uid) const;
    // Exact, case-sensitive names, from index start on.
    GxPmePartsBase* FindPartsByName(const GxWString& name, int32_t start = 0) const;
    int32_t FindPartsIndexByName(const GxWString& name, int32_t start = 0) const;
    int32_t GetMaterialCount() const;
    GxPmeMaterial* GetMaterial(int32_t index) const;
    // Unique ID 0 is searched like any other here; the index form answers -1 for it.
    GxPmeMaterial* FindMaterialByUniqueID(uint64_t uid) const;
    int32_t FindMaterialIndexByUniqueID(uint64_t uid) const;
    GxPmeMaterial* FindMaterialByName(const GxWString& name, int32_t start = 0) const;
    int32_t FindMaterialIndexByName(const GxWString& name, int32_t start = 0) const;
    // Animation nodes of the first part / material.
    int32_t GetPartsAnimeCount() const;
    int32_t GetMaterialAnimeCount() const;
};

class GxPmeModel : public GxPmeModelBase {
public:
    GxPmeModel() = default;
    ~GxPmeModel() override;

    // The last reference empties the model: both sets go, type 0, no name.
    void Release() override;
    uint64_t GetMemorySize() override;
    GxPmePartsSet* GetPartsSet() const override { return m_PartsSet.get(); }
    GxPmeMaterialSet* GetMaterialSet() const override { return m_MaterialSet.get(); }

    virtual uint32_t GetTotalPolygonCount();
    virtual uint32_t GetTotalVertexIndexCount();
    virtual uint32_t GetTotalVertexCount();
    // An empty model to build in code: both sets, type model, the name, one reference.
    virtual bool Create(const GxWString& name);

    virtual bool WriteGeo(const GxWString& path, int32_t kind) const;
    virtual bool WriteMtl(const GxWString& path, int32_t kind) const;
    virtual bool ReadGeo(const GxWString& path, bool renderable);
    virtual bool ReadMtl(const GxWString& path, bool renderable);
    virtual bool WriteGeoAnime(const GxWString& path, int32_t kind) const;
    virtual bool WriteMtlAnime(const GxWString& path, int32_t kind) const;
    // 0 on a read error, 1 when something matched, 2 when nothing did.
    virtual int32_t ReadGeoAnime(const GxWString& path, bool editable);
    virtual int32_t ReadMtlAnime(const GxWString& path, bool editable);
    virtual bool WriteCls(const GxWString& path, int32_t kind) const;
    virtual bool ReadCls(const GxWString& path);
    virtual bool WritePpr(const GxWString& path, int32_t kind) const;
    virtual bool ReadPpr(const GxWString& path);
    virtual bool LoadTextures(const GxWString& folder, int32_t mipLevel, GxGpuFormat option);
    virtual bool LoadShaders(const GxWString& folder);
    virtual void ReleaseTextures();
    virtual void ReleaseShaders();
    // Loads the model set at the base name: ".geo" and ".mtl" are required
    // (without them the model stays empty and the result is false); ".ganm",
    // ".manm", ".cls" and ".ppr" are read when present, then the shaders and
    // the textures when their folders are given (null: skipped). A failure
    // past the required files still leaves the model loaded and referenced
    // but answers false.
    virtual bool Load(const GxWString& name, const GxWString* textureFolder, const GxWString* shaderFolder,
                      bool renderable, bool editable, int32_t mipLevel, GxGpuFormat option);

    // Building geometry from other models (pme_model_bake.cpp). Materials are
    // matched by hash key; one missing is reported and its lump detached
    // (merging) or left out (baking). makeGpuMeshes: new materials and mesh
    // parts are renderable. Parts added get new unique IDs.
    //
    // One static mesh per material of this model ("mesh0000"...), in world
    // space, from the packets of four buckets of the renderer's current set
    // from `first` on (-1: 5; at most 13, else false), each packet giving its
    // own lump once.
    virtual bool BakeFromSceneRenderer(GxPmeSceneRenderer& renderer, int32_t first, bool makeGpuMeshes);
    // The mesh parts of the sources, posed by their first frame, as static parts of this model.
    virtual bool MergeModels(const std::vector<const GxPmeModelBase*>& sources, bool makeGpuMeshes);
    // Every lump of the memory (kind 1) or GPU (kind 2) mesh parts, appended
    // part by part; the part count.
    virtual int32_t CollectMemoryLumps(std::vector<GxPmeLumpMemory*>& lumps) const;
    virtual int32_t CollectRenderableLumps(std::vector<GxPmeLumpRenderable*>& lumps) const;

protected:
    bool LoadModelSet(const GxWString& name, const GxWString* textureFolder, const GxWString* shaderFolder,
                      bool renderable, bool editable, int32_t mipLevel, GxGpuFormat option);
    void DropSets();

private:
    std::unique_ptr<GxPmePartsSet> m_PartsSet;
    std::unique_ptr<GxPmeMaterialSet> m_MaterialSet;
};

enum GxPmeModelRequest : uint32_t {
    GXMODEL_REQUEST_LOAD = 63,
    GXMODEL_REQUEST_TEXTURE_FOLDER = 0x40,
    GXMODEL_REQUEST_SHADER_FOLDER = 0x80,
    GXMODEL_REQUEST_TEXTURES = 64,
    GXMODEL_REQUEST_SHADERS = 128,
};

class GxPmeModelAsync : public GxPmeModel {
public:
    GxPmeModelAsync() = default;
    ~GxPmeModelAsync() override;

    // The load on the calling thread; a success marks the job finished so
    // that pollers see the model ready, a failure sets the failed flag.
    bool Load(const GxWString& name, const GxWString* textureFolder, const GxWString* shaderFolder,
              bool renderable, bool editable, int32_t mipLevel, GxGpuFormat option) override;
    virtual void RequestTextures(const GxWString& folder, int32_t mipLevel, GxGpuFormat option);
    virtual void RequestShaders(const GxWString& folder);
    virtual void RequestLoad(const GxWString& name, const GxWString* textureFolder,
                             const GxWString* shaderFolder, bool renderable, bool editable, int32_t mipLevel,
                             GxGpuFormat option);
    virtual bool HasRequest() const { return m_RequestFlags != 0; }

    GxWString GetJobName() override { return m_ModelName; }
    // Runs the stored request; the failed flag tells the outcome.
    void Execute(GxThread* worker, GxAsyncJobManage* manager) override;

    uint32_t GetRequestFlags() const { return m_RequestFlags; }

private:
    void StartRequest();

    uint32_t m_RequestFlags = 0;
    GxWString m_ModelName;
    GxWString m_TextureFolder;
    GxWString m_ShaderFolder;
    bool m_Renderable = false;
    bool m_Editable = false;
    int32_t m_MipLevel = -1;
    GxGpuFormat m_TextureOption{};
};
