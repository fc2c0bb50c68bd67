// The dungeon's resources by name, for the stage the player enters:
//   VosStagePoolFolders - where the pools look: model, model texture, shader,
//                         Nc project and image-set folders
//   VosStagePoolBase    - the shared-asset scope the pools order through
//   VosModelPool        - map models and their footprint volumes (owned)
//   VosNcProjectParam   - an animation project with its stand and walk motions
//   VosNcProjectPool    - those projects by name
//   VosTexturePool      - floor and background textures
//   VosStagePools       - the three pools the module core makes, and the
//                         accessor the dungeon reaches them through
// The models, projects and textures are shared assets of the scope, loaded
// in the background. The pools keep each name's scope key, not the asset:
// the scope empties itself when the player moves to a scene it does not keep,
// and a pool asked afterwards answers null instead of a freed asset.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "core/shared_asset.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "platform/sys/wide_string.h"

class GxNcProjectEx;
class GxPmeModelAsync;
class GxSystemConfig;
struct GxNcMotion;

struct VosStagePoolFolders {
    // The configured folders (the defaults without a configuration).
    static VosStagePoolFolders FromConfig(const GxSystemConfig& config);

    GxWString m_Models = u"models/";
    GxWString m_ModelTextures = u"models/textures/";
    GxWString m_ModelShaders = u"models/shaders/";
    GxWString m_NcProjects = u"gnc/";
    GxWString m_ImageSets = u"gnc/gis/";
};

// Map models of a stage come from this fixed folder.
inline constexpr const char16_t* kVosMapModelFolder = u"mapmodels/";

class VosStagePoolBase {
public:
    static constexpr int32_t kDungeonScope = 5;

    // `assets` null: the pool orders nothing and finds nothing.
    VosStagePoolBase(GxSharedAssetManage* assets, VosStagePoolFolders folders, int32_t scope = kDungeonScope)
        : m_ScopeIndex(scope), m_pAssets(assets), m_Folders(std::move(folders)) {}
    virtual ~VosStagePoolBase() = default;
    VosStagePoolBase(const VosStagePoolBase&) = delete;
    VosStagePoolBase& operator=(const VosStagePoolBase&) = delete;

    int32_t GetScopeIndex() const { return m_ScopeIndex; }
    const VosStagePoolFolders& GetFolders() const { return m_Folders; }

protected:
    // Null until the module has made the scope.
    GxSharedScope* GetScope() const;

    int32_t m_ScopeIndex;
    GxSharedAssetManage* m_pAssets;
    VosStagePoolFolders m_Folders;
};

class VosModelPool : public VosStagePoolBase {
public:
    using VosStagePoolBase::VosStagePoolBase;
    ~VosModelPool() override;

    // Nothing when the name is mapped; else "mapmodels/" + name (map model)
    // or the model folder + name, with the model texture and shader folders.
    void LoadModel(const GxWString& name, bool mapModel);
    // A new empty volume under the name first, then the model folder + name +
    // ".vx2"; a failed load leaves it empty and it is not tried again.
    void LoadVoxel(const GxWString& name);
    // The scope's asset, or null (not ordered, or released with the scope).
    GxSharedAssetModel* FindModel(const GxWString& name) const;
    // The model of a ready asset whose load succeeded, else null.
    GxPmeModelAsync* FindReadyModel(const GxWString& name) const;
    VosVoxelArray2* FindVoxel(const GxWString& name) const;
    // Drops the model names; the volumes stay until the pool goes.
    void ResetModels() { m_Models.clear(); }

private:
    std::map<GxWString, GxWString> m_Models;  // name -> the scope's key
    std::map<GxWString, std::unique_ptr<VosVoxelArray2>> m_Voxels;
};

// The ten motion references: stand 0-4 then walk 0-4, index = the direction
// index of the direction choice (0 front, 2 side, 4 back).
class VosNcProjectParam {
public:
    virtual ~VosNcProjectParam() = default;

    // True once resolved. False while the asset is missing or loading. Then
    // group "01"'s motions, each found one replacing its reference: the five
    // directed stand and walk names, then "stand" and "walk" over index 0.
    bool ResolveMotions(const GxSharedScope* scope);
    // The project of a ready asset, else null.
    GxNcProjectEx* GetProject(const GxSharedScope* scope) const;
    const GxNcMotion* GetStandMotion(int32_t index) const;
    const GxNcMotion* GetWalkMotion(int32_t index) const;

    bool m_IsResolved = false;
    GxWString m_AssetKey;  // the scope's key of the project
    std::array<const GxNcMotion*, 10> m_Motions{};
};

class VosNcProjectPool : public VosStagePoolBase {
public:
    using VosStagePoolBase::VosStagePoolBase;

    // The entry of the name; a new one (not resolved, the Nc project folder +
    // name ordered with the image-set folder) clears the all-resolved flag.
    VosNcProjectParam& Load(const GxWString& name);
    // Every entry resolved in name order; the flag stays clear while one is not.
    void ResolveAll();
    bool IsAllResolved() const { return m_IsAllResolved; }
    VosNcProjectParam* Find(const GxWString& name);
    const VosNcProjectParam* Find(const GxWString& name) const;
    // The ready project of the name's entry, else null.
    GxNcProjectEx* FindReadyProject(const GxWString& name) const;
    // The scope's asset of the name's entry (its load state), or null.
    GxSharedAssetNcProject* FindAsset(const GxWString& name) const;
    void Reset();

private:
    std::map<GxWString, VosNcProjectParam> m_Projects;
    bool m_IsAllResolved = false;
};

class VosTexturePool : public VosStagePoolBase {
public:
    using VosStagePoolBase::VosStagePoolBase;

    // Nothing when the name is mapped; else the model texture folder + name,
    // with the load option passed through (1 floor tiles, 2 backgrounds).
    void Load(const GxWString& name, int32_t loadOption);
    GxSharedAssetTexture* Find(const GxWString& name) const;
    void Reset() { m_Textures.clear(); }

private:
    std::map<GxWString, GxWString> m_Textures;
};

struct VosStagePools {
    VosStagePools(GxSharedAssetManage* assets, const VosStagePoolFolders& folders)
        : m_Models(assets, folders), m_NcProjects(assets, folders), m_Textures(assets, folders) {}

    VosModelPool m_Models;
    VosNcProjectPool m_NcProjects;
    VosTexturePool m_Textures;
};

// The module's pools, or null outside its start..termination. Set returns the
// previous ones (tests install their own).
VosStagePools* VosGetStagePools();
VosStagePools* VosSetStagePools(VosStagePools* pools);
