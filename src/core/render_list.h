// GxTaskRenderManage: one render list. Tasks enter it during the render-submit
// walk; it is drawn once per frame in entry order and cleared at the start of
// every logic step. The entries point at tasks they do not own.
#pragma once

#include <cstdint>
#include <list>

class GxTaskBase;
class GxTaskManage;

struct GxTaskRenderEntry {
    GxTaskBase* m_Task = nullptr;
    float m_Z = 0.0f;         // sort key
    int32_t m_DrawParam = 0;  // handed back to the task's draw
};

// Insertion modes of AddTask; 0 takes the list's default (ascending).
constexpr int32_t kGxRenderAddDefault = 0;
constexpr int32_t kGxRenderAddBack = 1;
constexpr int32_t kGxRenderAddFront = 2;
constexpr int32_t kGxRenderAddAscending = 3;        // equal z keeps insertion order
constexpr int32_t kGxRenderAddDescending = 4;       // equal z keeps insertion order
constexpr int32_t kGxRenderAddAscendingFirst = 5;   // a new entry goes before its equals
constexpr int32_t kGxRenderAddDescendingFirst = 6;  // a new entry goes before its equals

class GxTaskRenderManage {
public:
    GxTaskRenderManage() = default;
    virtual ~GxTaskRenderManage() = default;

    // Always true. A z that is not a number satisfies no sort test and goes to the end.
    bool AddTask(float z, GxTaskBase* task, int32_t drawParam, int32_t mode);
    // Draws each running task without the no-draw flag; a task whose scene is
    // current in a worker that has not started its main phase gets DrawPrepare.
    void DrawAll(GxTaskManage* manager, int32_t listIndex);
    void Clear() { m_Entries.clear(); }

    const std::list<GxTaskRenderEntry>& GetEntries() const { return m_Entries; }

private:
    std::list<GxTaskRenderEntry> m_Entries;
    int32_t m_DefaultMode = kGxRenderAddAscending;
};

// Enters a task into render list `listIndex` of its core at z, ascending,
// mode 0; nothing for a task outside a running task tree.
void GxSubmitTaskDraw(GxTaskBase* task, int32_t listIndex, float z);
