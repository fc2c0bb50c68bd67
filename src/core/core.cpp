/*
 * Builds, replaces and releases the objects the core owns and gives access to its render lists.
 * The create calls return raw pointers that the core still owns, so a pointer kept across a later
 * create or delete dangles. Each logic step clears the lists of the current render set and the
 * frame later draws that same set, so a switch of set in between must be undone first.
 */
#include "core/core.h"

#include "core/core_save_data.h"
#include "core/scene_render.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "platform/sys/instance_lock.h"
#include "platform/window/main_window.h"

namespace {

// Not owned, and the destructor does not reset it: uninstall a core with SetInstance(nullptr)
// before destroying it.
GxCore* g_InstalledCore = nullptr;

}  // namespace

GxCore::GxCore() = default;

GxCore::~GxCore() {
    // Comes first, under the keeper's lock, so a display lost from here on cannot save from a
    // half-released core.
    ForgetOnDisplayLoss();
    // After a normal end these are gone already; after a refused start they go here.
    m_SystemConfig.reset();
    m_UserConfig.reset();
    m_UserData.reset();
    m_UserDataPerman.reset();
    m_SharedAssets.reset();
    m_UIManage.reset();
    m_TaskManage.reset();
}

GxCore* GxCore::GetInstance() {
    if (g_InstalledCore) return g_InstalledCore;
    static GxCore core;
    return &core;
}

void GxCore::SetInstance(GxCore* core) {
    g_InstalledCore = core;
}

GxTaskManage* GxCore::CreateTaskManage() {
    // Destroys the old task tree before the new manager is constructed; the assignment alone would
    // let both exist for a moment.
    m_TaskManage.reset();
    m_TaskManage = std::make_unique<GxTaskManage>(this);
    return m_TaskManage.get();
}

void GxCore::DeleteTaskManage() {
    m_TaskManage.reset();
}

GxUIManage* GxCore::CreateUIManage() {
    m_UIManage = std::make_unique<GxUIManage>();
    return m_UIManage.get();
}

void GxCore::DeleteUIManage() {
    m_UIManage.reset();
}

GxSystemConfig* GxCore::CreateSystemConfig() {
    m_SystemConfig = std::make_unique<GxSystemConfig>();
    return m_SystemConfig.get();
}

void GxCore::DeleteSystemConfig() {
    m_SystemConfig.reset();
}

const GxSystemConfig& GxCore::GetSystemConfigOrDefaults() const {
    static const GxSystemConfig defaults;
    return m_SystemConfig ? *m_SystemConfig : defaults;
}

void GxCore::CaptureSceneForTransit() {
    if (m_SceneRender) m_SceneRender->CaptureSceneForTransit();
}

GxSaveDataBase& GxCore::GetSaveData() {
    if (m_Services.m_SaveData) return *m_Services.m_SaveData;
    // Made on first use and kept, though save data lent later still takes precedence.
    if (!m_CoreSaveData) m_CoreSaveData = std::make_unique<GxCoreSaveData>(*this);
    return *m_CoreSaveData;
}

GxUserConfigBase* GxCore::CreateUserConfig() {
    m_UserConfig = GetSaveData().CreateUserConfig();
    return m_UserConfig.get();
}

GxSharedAssetManage* GxCore::CreateSharedAssetManage() {
    m_SharedAssets.reset();
    m_SharedAssets = std::make_unique<GxSharedAssetManage>(m_Services.m_SharedAssetMakers);
    return m_SharedAssets.get();
}

GxModuleCoreBase* GxCore::GetModule(int32_t n) const {
    if (n < 0 || n >= kModuleSlotCount) return nullptr;
    return m_Modules[n];
}

void GxCore::SetModule(int32_t n, GxModuleCoreBase* module) {
    if (n >= 0 && n < kModuleSlotCount) m_Modules[n] = module;
}

GxWindowHandle GxCore::GetMainWindowHandle() const {
    return m_MainWindow ? m_MainWindow->Handle() : nullptr;
}

GxTaskRenderManage* GxCore::GetRenderList(int32_t n) {
    if (n < 0 || n >= kRenderListCount) return nullptr;
    // The pointer stays with the set current at this call; a later SetCurrentRenderSet does not
    // redirect it.
    return &m_RenderLists[m_CurrentRenderSet][n];
}

void GxCore::SetCurrentRenderSet(int32_t set) {
    if (set >= 0 && set < kRenderSetCount) m_CurrentRenderSet = set;
}

void GxCore::ClearRenderLists() {
    for (GxTaskRenderManage& list : m_RenderLists[m_CurrentRenderSet]) list.Clear();
}

void GxCore::DrawRenderLists() {
    for (int32_t n = 0; n < kRenderListCount; ++n) {
        m_RenderLists[m_CurrentRenderSet][n].DrawAll(m_TaskManage.get(), n);
    }
}
