// GxTaskActor: a folder with a place on screen. It holds a visual record and two
// queues of timed actions that change the record over time (fades, moves,
// scalings, rotations, shakes, and one-shot effects such as hiding, playing a
// UI sound, pausing, killing or sending a message). Widgets and layers are
// actors; scene code animates them by queueing actions.
// The executor is in task_actor.cpp, saving and loading in task_actor_state.cpp.
#pragma once

#include <cstdint>
#include <deque>

#include "core/actor_params.h"
#include "core/task_folder.h"

class GxTaskActor : public GxTaskFolder {
public:
    static constexpr int32_t kActionListCount = 2;
    // The budget FlushActions hands each list per pass.
    static constexpr int32_t kFlushStepMs = 10000;

    GxTaskActor(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
    ~GxTaskActor() override;

    // Runs list 0, then list 1, for the elapsed milliseconds. UI events are not
    // handled here.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Still while no action is queued.
    int64_t GetNextWake(int64_t frameUs) const override;
    GxVector3 GetPos() const override;
    GxVector3 GetScale() const override;
    GxVector3 GetRot() const override;
    GxVector3 GetCenterPos() const override;
    // Position + shake offset + the parent's world position.
    GxVector3 GetWorldPos() const override;
    // The folder's keys, the visual record, both action lists and m_ActionPause.
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;

    virtual void Hide() { m_Visual.m_Visible = false; }
    virtual void Show() { m_Visual.m_Visible = true; }
    virtual bool IsVisible() const { return m_Visual.m_Visible; }
    virtual void SetOrderZ(float z) { m_Visual.m_OrderZ = z; }
    virtual float GetOrderZ() const { return m_Visual.m_OrderZ; }
    virtual void SetBlendMode(int32_t mode) { m_Visual.m_BlendMode = mode; }
    virtual int32_t GetBlendMode() const { return m_Visual.m_BlendMode; }
    virtual void SetAlpha(int32_t alpha) { m_Visual.m_Alpha = alpha; }
    virtual int32_t GetAlpha() const { return m_Visual.m_Alpha; }
    virtual void SetPos(const GxVector3& v) { m_Visual.m_Pos = v; }
    virtual void SetScale(const GxVector3& v) { m_Visual.m_Scale = v; }
    virtual void SetRot(const GxVector3& v) { m_Visual.m_Rot = v; }
    virtual void SetCenterPos(const GxVector3& v) { m_Visual.m_CenterPos = v; }
    virtual void SetUVOffset(const GxVector2& v) { m_Visual.m_UVOffset = v; }
    virtual void SetColor0(const GxFColor& color) { m_Visual.m_Color0 = color; }
    // From a 0xAARRGGBB word; returns 0.
    virtual int32_t SetColor0ARGB(uint32_t argb);
    virtual GxFColor GetColor0() const { return m_Visual.m_Color0; }
    // Layers give their content's size.
    virtual int32_t GetContentWidth() const { return 0; }
    virtual int32_t GetContentHeight() const { return 0; }

    // The executor: runs list listIndex (0 or 1) for the given milliseconds and
    // returns whether the list still holds actions.
    bool RunActions(int32_t listIndex, int32_t milliseconds);
    // Runs both lists to their end at once and clears the shake offset.
    void FlushActions();
    // Empties both lists without applying anything.
    void ClearActions();
    bool IsActionIdle() const;
    // Appends a copy to list 0 or 1 (false for another index).
    bool AddAction(int32_t listIndex, const GxActionParam& action);
    // List 0 or 1; another index gives list 0.
    const std::deque<GxActionParam>& GetActionList(int32_t listIndex) const;

    void AddWait(int32_t listIndex, int32_t milliseconds);
    void AddMoveTo(const GxVector3& position, int32_t milliseconds, int32_t interMode);
    void AddRotateTo(const GxVector3& rotation, int32_t milliseconds);
    void AddMoveBy(const GxVector3& offset);
    void AddHide();
    void AddPauseSelf();

    GxActorVisualParam& GetVisual() { return m_Visual; }
    const GxActorVisualParam& GetVisual() const { return m_Visual; }

    // Kept and saved; the widgets set and read it. The actor's own update does
    // not consult it.
    bool m_ActionPause = false;

protected:
    // The actor's part of a wake: every frame while actions are queued.
    int64_t ActorWake() const;

private:
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    // The start value of an action that begins now.
    void BeginAction(GxActionParam& action);
    // The action's effect at progress weight w.
    void ApplyAction(GxActionParam& action, float w);
    // The effect of a completed action that calls into task hooks.
    void ApplyCallOut(const GxActionParam& action);
    void ApplyShake(const GxActionParam& action);
    void SendActionMessage(const GxActionParam& action, GxTaskBase* target);

    GxActorVisualParam m_Visual;
    std::deque<GxActionParam> m_ActionLists[kActionListCount];
};

// The weight of progress t (0 to 1) under an interpolation mode.
float GxActionWeight(int32_t interMode, float t);
