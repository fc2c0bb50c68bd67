// GxCore: the engine's one core object. It owns the task manager and the
// render lists (two sets of ten; set 0 serves the frame, set 1 the scene
// capture) and is reached through GetInstance. Tests build their own core
// and install it with SetInstance.
#pragma once

#include <cstdint>
#include <memory>

#include "core/render_list.h"

class GxTaskManage;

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
    GxTaskRenderManage m_RenderLists[kRenderSetCount][kRenderListCount];
    int32_t m_CurrentRenderSet = 0;
};
