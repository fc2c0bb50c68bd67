/*
 * Orders a stage's models, projects and textures by name through a shared-asset scope and finds
 * them again later. Loading a name records its scope key; a lookup goes from name to key and then
 * asks the scope, so the answer follows what the scope holds at that moment. Voxel volumes are the
 * exception: the model pool reads and owns them itself. Projects need a further step after
 * ordering: ResolveAll has to be called again until the projects have loaded and their motions are
 * looked up.
 */
#include "game/dungeon/master/vos_stage_pools.h"

#include "anim2d/nc_project.h"
#include "anim2d/nc_project_factory.h"
#include "core/system_config.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "model3d/pme_model.h"

namespace {

// Not owned: nothing here deletes it, so whoever installs the pools must keep them alive until
// they are replaced.
VosStagePools* g_StagePools = nullptr;

// The motion names of group "01" in the order they are looked up, with the
// reference each fills; "stand" and "walk" come last and win over index 0.
struct MotionName {
    const char16_t* m_Name;
    // Index into m_Motions: 0 to 4 are stand, 5 to 9 are walk.
    int32_t m_Slot;
};
constexpr MotionName kMotionNames[] = {
    {u"stand_front", 0}, {u"stand_side_f", 1}, {u"stand_side", 2},  {u"stand_side_b", 3},
    {u"stand_back", 4},  {u"walk_front", 5},   {u"walk_side_f", 6}, {u"walk_side", 7},
    {u"walk_side_b", 8}, {u"walk_back", 9},    {u"stand", 0},       {u"walk", 5},
};

}  // namespace

VosStagePoolFolders VosStagePoolFolders::FromConfig(const GxSystemConfig& config) {
    VosStagePoolFolders folders;
    // The pools join folder and name with nothing in between, so a folder must end in its
    // separator: "models/" + "door.pme".
    folders.m_Models = config.m_DirModels;
    folders.m_ModelTextures = config.m_DirModelTextures;
    folders.m_ModelShaders = config.m_DirModelShaders;
    folders.m_NcProjects = config.m_DirGnc;
    folders.m_ImageSets = config.m_DirGncGis;
    return folders;
}

GxSharedScope* VosStagePoolBase::GetScope() const {
    // Asked for on each call instead of being stored, so a pool built before the scope exists
    // starts working once it does.
    return m_pAssets != nullptr ? m_pAssets->GetScope(m_ScopeIndex) : nullptr;
}

// ---------------------------------------------------------------------------
// Models and volumes

VosModelPool::~VosModelPool() = default;

void VosModelPool::LoadModel(const GxWString& name, bool mapModel) {
    // The first call for a name decides its folder; a later call with the other mapModel value
    // changes nothing.
    if (m_Models.count(name) != 0) return;
    GxSharedScope* scope = GetScope();
    if (scope == nullptr) return;
    const GxWString path = (mapModel ? GxWString(kVosMapModelFolder) : m_Folders.m_Models) + name;
    // The name is recorded only if the scope returned an asset, so an order that failed can be
    // repeated.
    if (scope->LoadModel(path, m_Folders.m_ModelTextures, m_Folders.m_ModelShaders) != nullptr) {
        m_Models.emplace(name, path);
    }
}

void VosModelPool::LoadVoxel(const GxWString& name) {
    if (m_Voxels.count(name) != 0) return;
    auto& volume = m_Voxels[name] = std::make_unique<VosVoxelArray2>();
    // Read directly, without the scope, so volumes work even in a pool with no assets. "crate"
    // becomes "models/crate.vx2" with the default folders.
    volume->LoadFile(m_Folders.m_Models + name + u".vx2");
}

GxSharedAssetModel* VosModelPool::FindModel(const GxWString& name) const {
    const auto found = m_Models.find(name);
    if (found == m_Models.end()) return nullptr;
    const GxSharedScope* scope = GetScope();
    return scope != nullptr ? scope->FindModel(found->second) : nullptr;
}

GxPmeModelAsync* VosModelPool::FindReadyModel(const GxWString& name) const {
    GxSharedAssetModel* asset = FindModel(name);
    // Ready doesn't mean the load succeeded, which is why the model is also asked whether it
    // failed.
    if (asset == nullptr || !asset->IsReady() || asset->GetResource() == nullptr) return nullptr;
    // These casts check nothing at run time; they hold because the asset was found as a model.
    auto* model = static_cast<GxPmeModelAsync*>(static_cast<GxD3DResourceBase*>(asset->GetResource()));
    return model->IsLoadFailed() ? nullptr : model;
}

VosVoxelArray2* VosModelPool::FindVoxel(const GxWString& name) const {
    const auto found = m_Voxels.find(name);
    return found != m_Voxels.end() ? found->second.get() : nullptr;
}

// ---------------------------------------------------------------------------
// Animation projects

GxNcProjectEx* VosNcProjectParam::GetProject(const GxSharedScope* scope) const {
    GxSharedAssetNcProject* asset = scope != nullptr ? scope->FindNcProject(m_AssetKey) : nullptr;
    if (asset == nullptr || !asset->IsReady() || asset->GetResource() == nullptr) return nullptr;
    return static_cast<GxNcProjectAsyncEx*>(asset->GetResource());
}

bool VosNcProjectParam::ResolveMotions(const GxSharedScope* scope) {
    // A resolved entry never asks the scope again. Its references point into the project and own
    // nothing.
    if (m_IsResolved) return true;
    GxNcProjectEx* project = GetProject(scope);
    if (project == nullptr) return false;
    // A project without group "01" still counts as resolved, with its references left null, so it
    // can't hold back the all-resolved flag.
    if (const GxNcMotionGroup* group = project->FindMotionGroup(u"01")) {
        for (const MotionName& motion : kMotionNames) {
            // Only a found name overwrites its slot. With both "stand_front" and "stand" present,
            // slot 0 ends up as "stand"; with "stand" missing, "stand_front" stays.
            if (const GxNcMotion* found = group->FindMotion(motion.m_Name)) {
                m_Motions[static_cast<size_t>(motion.m_Slot)] = found;
            }
        }
    }
    m_IsResolved = true;
    return true;
}

const GxNcMotion* VosNcProjectParam::GetStandMotion(int32_t index) const {
    // Null means either an index outside 0 to 4 or a motion the project doesn't have.
    return index >= 0 && index < 5 ? m_Motions[static_cast<size_t>(index)] : nullptr;
}

const GxNcMotion* VosNcProjectParam::GetWalkMotion(int32_t index) const {
    // Walk 4 is slot 9. Index 5 is refused here and so can't run past the array.
    return index >= 0 && index < 5 ? m_Motions[static_cast<size_t>(index) + 5] : nullptr;
}

VosNcProjectParam& VosNcProjectPool::Load(const GxWString& name) {
    const auto found = m_Projects.find(name);
    if (found != m_Projects.end()) return found->second;
    m_IsAllResolved = false;
    // Map entries don't move when others are added, so the returned reference stays good until
    // Reset. The entry is made even without a scope and then simply stays unresolved.
    VosNcProjectParam& entry = m_Projects[name];
    entry.m_AssetKey = m_Folders.m_NcProjects + name;
    if (GxSharedScope* scope = GetScope()) scope->LoadNcProject(entry.m_AssetKey, m_Folders.m_ImageSets);
    return entry;
}

void VosNcProjectPool::ResolveAll() {
    if (m_IsAllResolved) return;
    // Set first, then cleared by any entry that isn't ready. The loop goes on past such an entry
    // so that the ready ones resolve now, and an empty pool counts as resolved.
    m_IsAllResolved = true;
    const GxSharedScope* scope = GetScope();
    for (auto& [name, entry] : m_Projects) {
        if (!entry.ResolveMotions(scope)) m_IsAllResolved = false;
    }
}

VosNcProjectParam* VosNcProjectPool::Find(const GxWString& name) {
    const auto found = m_Projects.find(name);
    return found != m_Projects.end() ? &found->second : nullptr;
}

const VosNcProjectParam* VosNcProjectPool::Find(const GxWString& name) const {
    const auto found = m_Projects.find(name);
    return found != m_Projects.end() ? &found->second : nullptr;
}

GxNcProjectEx* VosNcProjectPool::FindReadyProject(const GxWString& name) const {
    const VosNcProjectParam* entry = Find(name);
    return entry != nullptr ? entry->GetProject(GetScope()) : nullptr;
}

GxSharedAssetNcProject* VosNcProjectPool::FindAsset(const GxWString& name) const {
    const VosNcProjectParam* entry = Find(name);
    const GxSharedScope* scope = GetScope();
    // Unlike FindReadyProject, this also returns an asset that is still loading.
    return entry != nullptr && scope != nullptr ? scope->FindNcProject(entry->m_AssetKey) : nullptr;
}

void VosNcProjectPool::Reset() {
    m_Projects.clear();
    m_IsAllResolved = false;
}

// ---------------------------------------------------------------------------
// Textures

void VosTexturePool::Load(const GxWString& name, int32_t loadOption) {
    // The first load option given for a name stands; later ones are ignored.
    if (m_Textures.count(name) != 0) return;
    GxSharedScope* scope = GetScope();
    if (scope == nullptr) return;
    const GxWString path = m_Folders.m_ModelTextures + name;
    if (scope->LoadTexture(path, static_cast<uint32_t>(loadOption)) != nullptr)
        m_Textures.emplace(name, path);
}

GxSharedAssetTexture* VosTexturePool::Find(const GxWString& name) const {
    const auto found = m_Textures.find(name);
    if (found == m_Textures.end()) return nullptr;
    const GxSharedScope* scope = GetScope();
    return scope != nullptr ? scope->FindTexture(found->second) : nullptr;
}

// ---------------------------------------------------------------------------

VosStagePools* VosGetStagePools() {
    return g_StagePools;
}

VosStagePools* VosSetStagePools(VosStagePools* pools) {
    // Handing back the previous pools lets a caller restore them afterwards.
    VosStagePools* previous = g_StagePools;
    g_StagePools = pools;
    return previous;
}
