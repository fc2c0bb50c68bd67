#include "core/core.h"

#include "core/scene_render.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"

namespace {

GxCore* g_InstalledCore = nullptr;

}  // namespace

GxCore::GxCore() = default;

GxCore::~GxCore() = default;

GxCore* GxCore::GetInstance() {
    if (g_InstalledCore) return g_InstalledCore;
    static GxCore core;
    return &core;
}

void GxCore::SetInstance(GxCore* core) {
    g_InstalledCore = core;
}

GxTaskManage* GxCore::CreateTaskManage() {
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

GxTaskRenderManage* GxCore::GetRenderList(int32_t n) {
    if (n < 0 || n >= kRenderListCount) return nullptr;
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
