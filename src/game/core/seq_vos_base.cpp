/*
 * Drives a scene frame by frame and builds its widgets from table records. Update handles the
 * queued UI events and then steps the state machine's current state. Both creation methods ask the
 * engine first and turn to the game's widget factory only when it returns nothing.
 */
#include "game/core/seq_vos_base.h"

#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/ui_widget_base.h"
#include "foundation/log.h"
#include "game/core/vos_ui_widgets.h"

SeqVosBase::SeqVosBase(GxTaskBase* parent, const GxWChar* taskName)
    : GxSeqTransitBase(parent, taskName), m_pStateMachine(std::make_unique<StateMachine>(this)) {}

SeqVosBase::~SeqVosBase() = default;

// Does nothing before the first ChangeState, when the machine has no current state.
void SeqVosBase::ExecuteCurrentState() {
    if (m_pStateMachine == nullptr) return;
    if (StateMachine::State* state = m_pStateMachine->GetCurrentState()) state->Execute();
}

int32_t SeqVosBase::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    // Events are handled even during a transition, so they don't pile up until it ends; only the
    // state waits.
    ProcessUIEvents(nullptr);
    if (!IsTransiting()) ExecuteCurrentState();
    return 0;
}

GxTaskUIBase* SeqVosBase::CreateUIWidgetFromModule(GxTaskFolder* parentFolder,
                                                   const DBUIModuleRecord* moduleRecord,
                                                   const GxWString& name, int32_t localIndex) {
    if (GxTaskUIBase* widget =
            GxSeqBase::CreateUIWidgetFromModule(parentFolder, moduleRecord, name, localIndex)) {
        // Returned untouched: records are applied here only to widgets from the game's factory.
        return widget;
    }
    // Checked only after the engine's attempt, which therefore has to accept a null record too.
    if (moduleRecord == nullptr) return nullptr;
    GxTaskUIBase* widget =
        VosGetUIWidgetFactory().CreateNamed(moduleRecord->UIType, parentFolder, name, localIndex);
    if (widget != nullptr) widget->ApplyModuleData(*moduleRecord);
    return widget;
}

GxTaskUIBase* SeqVosBase::CreateUIWidgetFromLayout(GxTaskFolder* parentFolder,
                                                   const DBUILayoutRecord* layoutRecord,
                                                   const GxWString& name, int32_t localIndex) {
    if (layoutRecord == nullptr) return nullptr;
    // Looked up here first so that a missing module is reported once, naming the folder.
    const DBUIModuleRecord* moduleRecord = GxFindUIModule(layoutRecord->ModuleName, GxWString(), true);
    if (moduleRecord == nullptr) {
        // The folder may be null, in which case the message ends with an empty name.
        GxPrintError(u"UIモジュールデータ[%s]が見つかりません:%s\n", layoutRecord->ModuleName,
                     parentFolder != nullptr ? parentFolder->GetDebugName() : GxWString());
        return nullptr;
    }
    if (GxTaskUIBase* widget =
            GxSeqBase::CreateUIWidgetFromLayout(parentFolder, layoutRecord, name, localIndex)) {
        return widget;
    }
    GxTaskUIBase* widget =
        VosGetUIWidgetFactory().CreateNamed(moduleRecord->UIType, parentFolder, name, localIndex);
    // A type that neither side can build gives null, and no record is applied.
    if (widget == nullptr) return nullptr;
    widget->ApplyLayoutData(*layoutRecord);
    widget->ApplyModuleData(*moduleRecord);
    return widget;
}
