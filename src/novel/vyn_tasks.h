// The two small task classes of the main novel scene's tree:
//   VynTaskFaceLayer - the face picture beside the message window; drawn only
//                      while the face window setting is on and the message
//                      window is active in its scene
//   VynTaskProxyMain - "$PROXY:SeqVynMain": runs and draws a task of another
//                      scene inside the novel scene's tree
#pragma once

#include <cstdint>

#include "core/task_layer.h"
#include "platform/sys/wide_string.h"

class SeqVynMain;

class VynTaskFaceLayer : public GxTaskLayer {
public:
    VynTaskFaceLayer(GxTaskBase* parent, const GxWChar* taskName, SeqVynMain* owner)
        : GxTaskLayer(parent, taskName, nullptr, 0), m_Owner(owner) {}

    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // The layer's: drawing or not changes nothing by itself.
    int64_t GetNextWake(int64_t /*frameUs*/) const override {
        return IsExactly<VynTaskFaceLayer>() ? LayerWake() : kGxTaskWakeEveryFrame;
    }

private:
    SeqVynMain* m_Owner;  // not owned
};

class VynTaskProxyMain : public GxTaskBase {
public:
    explicit VynTaskProxyMain(GxTaskBase* parent);

    // The target task's update and draw walks, with the same arguments; 0.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Still without a running target; with one, every frame (the target's own
    // wake is not asked through the proxy).
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // The novel scene's enter, start and leave reach the target with worker index -1.
    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceStart(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    // The task's keys, then "m_ReceiveSequenceName" and "m_ReceiveTaskName";
    // loading sets the target by those names.
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;

    virtual void NotifyEnter();
    virtual void NotifyStart();
    virtual void NotifyLeave();

    // Both names empty: ClearTarget. Otherwise both tasks are found by
    // TaskName; when either is missing it is reported and the target cleared.
    void SetTarget(const GxWString& sequenceName, const GxWString& taskName);
    void ClearTarget();

    const GxWString& GetReceiveSequenceName() const { return m_ReceiveSequenceName; }
    const GxWString& GetReceiveTaskName() const { return m_ReceiveTaskName; }
    GxTaskBase* GetTargetTask() const { return m_TargetTask; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    GxWString m_ReceiveSequenceName;
    GxWString m_ReceiveTaskName;
    GxTaskBase* m_Sequence = nullptr;    // not owned
    GxTaskBase* m_TargetTask = nullptr;  // not owned
};
