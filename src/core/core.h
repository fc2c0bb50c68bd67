// GxCore: the engine's one core object. It owns the task manager, the UI
// manager, the system configuration and the render lists (two sets of ten;
// set 0 serves the frame, set 1 the scene capture), holds the widget factory,
// and carries the services that libraries above the core plug in (scene
// drawing, UI sounds). It is reached through GetInstance. Tests build their
// own core and install it with SetInstance.
#pragma once

#include <cstdint>
#include <memory>

#include "core/render_list.h"
#include "core/ui_widget_factory.h"

class GxSceneRenderBase;
class GxSystemConfig;
class GxSystemSoundPlayerBase;
class GxTaskManage;
class GxUIManage;

class GxCore {
public:
    static constexpr int32_t kRenderListCount = 10;
    static constexpr int32_t kRenderSetCount = 2;

    GxCore();
    virtual ~GxCore();
    GxCore(const GxCore&) = delete;
    GxCore& operator=(const GxCore&) = delete;

    // The installed core, else the process-wide one made on first use.
    static GxCore* GetInstance();
    // Installs a core (not owned); null goes back to the process-wide one.
    static void SetInstance(GxCore* core);

    // Creates the task manager (deleting one that exists) and returns it.
    GxTaskManage* CreateTaskManage();
    // Deletes the task manager and with it the whole task tree.
    void DeleteTaskManage();
    GxTaskManage* GetTaskManage() const { return m_TaskManage.get(); }

    // Creates the UI manager (deleting one that exists) and returns it.
    GxUIManage* CreateUIManage();
    void DeleteUIManage();
    GxUIManage* GetUIManage() const { return m_UIManage.get(); }

    // Creates the system configuration with its defaults (replacing one that exists).
    GxSystemConfig* CreateSystemConfig();
    void DeleteSystemConfig();
    GxSystemConfig* GetSystemConfig() const { return m_SystemConfig.get(); }
    // The configuration, or the built-in defaults while there is none.
    const GxSystemConfig& GetSystemConfigOrDefaults() const;

    // The widget classes by UI type; the widget library registers them at set-up.
    GxUIWidgetFactory& GetUIWidgetFactory() { return m_UIWidgetFactory; }
    const GxUIWidgetFactory& GetUIWidgetFactory() const { return m_UIWidgetFactory; }

    // Services of the libraries above the core (not owned; null: none).
    void SetSceneRender(GxSceneRenderBase* render) { m_SceneRender = render; }
    GxSceneRenderBase* GetSceneRender() const { return m_SceneRender; }
    void SetSystemSoundPlayer(GxSystemSoundPlayerBase* player) { m_SystemSoundPlayer = player; }
    GxSystemSoundPlayerBase* GetSystemSoundPlayer() const { return m_SystemSoundPlayer; }

    // Renders the current scene into the scene-transition render target.
    void CaptureSceneForTransit();

    // Render list n (0-9) of the current render set; null for another n.
    GxTaskRenderManage* GetRenderList(int32_t n);
    int32_t GetCurrentRenderSet() const { return m_CurrentRenderSet; }
    // 0 or 1; any other value is ignored.
    void SetCurrentRenderSet(int32_t set);
    // Empties the ten lists of the current set.
    void ClearRenderLists();
    // Draws the ten lists of the current set in number order.
    void DrawRenderLists();

private:
    std::unique_ptr<GxTaskManage> m_TaskManage;
    std::unique_ptr<GxUIManage> m_UIManage;
    std::unique_ptr<GxSystemConfig> m_SystemConfig;
    GxUIWidgetFactory m_UIWidgetFactory;
    GxSceneRenderBase* m_SceneRender = nullptr;
    GxSystemSoundPlayerBase* m_SystemSoundPlayer = nullptr;
    GxTaskRenderManage m_RenderLists[kRenderSetCount][kRenderListCount];
    int32_t m_CurrentRenderSet = 0;
};
