// SeqVosBase: the base of every scene of the card game. A transition scene
// that owns a named-state machine, runs its current state once a frame while
// no fade-in runs, and builds the game's own widgets from the UI tables next to
// the engine's.
#pragma once

#include <cstdint>
#include <memory>

#include "core/seq_transit.h"
#include "game/core/vos_state_machine.h"

class SeqVosBase : public GxSeqTransitBase {
public:
    using StateMachine = VosStateMachine<SeqVosBase>;

    // Every game scene passes its class name as the task name.
    SeqVosBase(GxTaskBase* parent, const GxWChar* taskName);
    ~SeqVosBase() override;

    // Handles the queued UI events with the scene's own handlers, then runs
    // the current state, unless a fade-in runs; returns 0.
    int32_t Update(int32_t step, int64_t elapsed) override;

    // The engine's widget first; else the game widget of the module's type,
    // with the module record applied. Null for a type neither knows.
    GxTaskUIBase* CreateUIWidgetFromModule(GxTaskFolder* parentFolder, const DBUIModuleRecord* moduleRecord,
                                           const GxWString& name, int32_t localIndex) override;
    // The same from a layout record: the layout is applied before the module.
    // A module name the UI module table lacks is reported.
    GxTaskUIBase* CreateUIWidgetFromLayout(GxTaskFolder* parentFolder, const DBUILayoutRecord* layoutRecord,
                                           const GxWString& name, int32_t localIndex) override;

    StateMachine* GetStateMachine() const { return m_pStateMachine.get(); }

protected:
    // Runs the current state once: for scenes that step it more than once a frame.
    void ExecuteCurrentState();

private:
    // Deleted (with every state) before the transition scene is destroyed.
    std::unique_ptr<StateMachine> m_pStateMachine;
};
