// GxSeqBase: the scene base. A scene is a folder that the task manager makes
// current in one of its two sequence workers; it builds its subtree when it is
// entered and releases it when it is left. A walk started at a scene covers
// that scene's subtree only.
#pragma once

#include <cstdint>

#include "core/task_folder.h"

class GxSeqBase : public GxTaskFolder {
public:
    GxSeqBase(GxTaskBase* parent, const GxWChar* taskName);
    ~GxSeqBase() override;

    // A scene owns itself.
    void UpdateOwnerSequence() override;
    // The prepare phase of a plain scene is one update long: it starts its main phase.
    int32_t UpdatePrepare(int32_t step, int64_t elapsed) override;
    // The scene clears the screen before anything else of render list 0.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;

    // The worker in which the scene is current, -1 when it is not current.
    virtual int32_t GetSeqWorkIndex() const { return m_SeqWorkIndex; }
    virtual void SetSeqWorkIndex(int32_t index) { m_SeqWorkIndex = index; }

protected:
    // Starts the main phase once the worker is active: Update runs from the next walk on.
    void StartMain();

private:
    int32_t m_SeqWorkIndex = -1;
};
