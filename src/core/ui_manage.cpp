#include "core/ui_manage.h"

#include "core/db_engine_tables.h"
#include "core/seq_base.h"
#include "core/task_folder.h"
#include "core/ui_widget_base.h"

namespace {

// Over a sibling chain in sibling order: each task's children first, then the
// task itself when it is a widget. The next sibling is read after the call.
template <typename Visit>
void WalkWidgets(GxTaskBase* chain, Visit& visit) {
    for (GxTaskBase* task = chain; task; task = task->GetNextSibling()) {
        WalkWidgets(task->GetFirstChild(), visit);
        if (task->HasKind(kGxTaskKindUI)) {
            if (auto* widget = dynamic_cast<GxTaskUIBase*>(task)) visit(widget);
        }
    }
}

// The subtree of one task: its children's chain, then the task.
template <typename Visit>
void WalkSubtreeWidgets(GxTaskBase* task, Visit& visit) {
    if (!task) return;
    WalkWidgets(task->GetFirstChild(), visit);
    if (task->HasKind(kGxTaskKindUI)) {
        if (auto* widget = dynamic_cast<GxTaskUIBase*>(task)) visit(widget);
    }
}

void StopMode(bool& mode, GxTaskFolder* textLog, const GxWChar* buttonName) {
    if (!mode) return;
    mode = false;
    if (!textLog) return;
    // A text log without the button is left alone.
    if (auto* button = dynamic_cast<GxTaskUIBase*>(textLog->FindTaskLocal(buttonName, 0))) {
        button->SetValueBool(false);
    }
}

}  // namespace

void GxUIManage::StopAutoMode(GxTaskFolder* textLog) {
    StopMode(m_AutoMode, textLog, u"btn_auto");
}

void GxUIManage::StopSkipMode(GxTaskFolder* textLog) {
    StopMode(m_SkipMode, textLog, u"btn_skip");
}

void GxUIManage::ResetWidgets(GxTaskBase* task) {
    auto visit = [](GxTaskUIBase* widget) { widget->ResetHoverState(); };
    WalkSubtreeWidgets(task, visit);
}

void GxUIManage::BroadcastToWidgets(GxTaskBase* task, GxTaskFolder* receiver) {
    auto visit = [receiver](GxTaskUIBase* widget) { widget->SetEventListener(receiver); };
    WalkSubtreeWidgets(task, visit);
}

void GxUIResetWidgetsInTree(GxTaskBase* firstOfChain) {
    auto visit = [](GxTaskUIBase* widget) { widget->LoadImage(); };
    WalkWidgets(firstOfChain, visit);
}

int32_t GxCreateUIFromLayout(const GxWString& groupName, GxTaskFolder* parent, GxSeqBase* factory,
                             const DBUILayout* table) {
    if (!factory) return 0;
    const DBUILayout& layouts = table ? *table : GxGetEngineTables().m_UILayout;
    int32_t made = 0;
    for (int32_t id = 0; id < layouts.GetRecordCapacity(); ++id) {
        const DBUILayoutRecord* record = layouts.PeekRecord(id);
        if (!record || record->Create == 0 || record->ParentName != groupName) continue;
        if (factory->CreateUIWidgetFromLayout(parent, record, record->TaskName, record->TaskIndex)) ++made;
    }
    return made;
}
