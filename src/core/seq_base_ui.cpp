// The scene's side of the UI: whether a widget may take input, the handlers of
// the system overlay's user dialog and tutorial buttons, and the widget factory.
#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/seq_base.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"

namespace {

// Null when the manager or its core is missing. Callers then treat the input level, the lock words
// and the block word as if they were all 0.
const GxUIManage* FindUIManage(const GxTaskManage* manager) {
    const GxCore* core = manager ? manager->GetCore() : nullptr;
    return core ? core->GetUIManage() : nullptr;
}

// A null task matches no name, so a sender or parent may be passed in without a check.
bool HasName(const GxTaskBase* task, const GxWChar* name) {
    return task && task->GetTaskName() == name;
}

}  // namespace

// ---- input rules ----

bool GxSeqBase::IsUIInputAllowed(const GxTaskUIBase* widget, uint32_t ignoreFlags) const {
    // With an index of -1 there is no worker to ask further down, so no ignore flag lifts this
    // check.
    if (!widget || m_SeqWorkIndex < 0) return false;
    if (!(ignoreFlags & kGxUIIgnorePaused) && widget->IsPaused()) return false;
    // IsWidgetActive tests the pause as well, so a paused widget gets past here only when
    // kGxUIIgnorePaused and kGxUIIgnoreInactive are both set.
    if (!(ignoreFlags & kGxUIIgnoreInactive) && !IsWidgetActive(widget)) return false;
    // This check and the lock check after it have no ignore flag.
    if (!widget->IsEnabledInTree()) return false;
    if (widget->IsLockedInTree()) return false;
    if (!(ignoreFlags & kGxUIIgnoreActions) && !widget->IsActionIdle()) return false;
    const GxUIManage* ui = FindUIManage(GetTaskManage());
    // At level 0 the priority does not matter. At level 2 a widget whose tree priority is 1 is
    // refused, and one with 2 passes.
    if (!(ignoreFlags & kGxUIIgnoreInputLevel) && ui && ui->m_InputLevel > 0 &&
        widget->GetTreeModalPriority() < ui->m_InputLevel) {
        return false;
    }
    const GxTaskManage* manager = GetTaskManage();
    const GxSeqWorker* worker = manager ? manager->GetSeqWorker(m_SeqWorkIndex) : nullptr;
    // A missing worker counts as one whose main phase has not started; for the pending check below
    // it counts as having no change pending.
    if (!(ignoreFlags & kGxUIIgnoreMainStarted) && !(worker && worker->m_MainStarted)) return false;
    if (!(ignoreFlags & kGxUIIgnorePendingChange) && worker && worker->m_Pending) return false;
    return !ui || ui->m_InputBlock == 0;
}

bool GxSeqBase::IsWidgetActive(const GxTaskUIBase* widget) const {
    return widget && !widget->IsPaused() && widget->IsVisibleInTree();
}

// n counts from 0, so IsUILockClear1 asks for word 0. The index is not checked here and must lie
// within m_LockWords.
bool GxSeqBase::IsLockWordClear(int32_t n) const {
    const GxUIManage* ui = FindUIManage(GetTaskManage());
    return !ui || ui->m_LockWords[n] == 0;
}

// ---- the overlay's buttons ----

void GxSeqBase::PlayPushSound(const GxTaskUIBase* sender) const {
    if (!sender || !sender->HasKind(kGxTaskKindPushSound)) return;
    const GxTaskManage* manager = GetTaskManage();
    GxSystemSoundPlayerBase* player =
        manager && manager->GetCore() ? manager->GetCore()->GetSystemSoundPlayer() : nullptr;
    if (player) player->PlaySystemSound(0, sender->GetSystemSoundID());
}

// Buttons of the dialog and the mini window are known by their parent's task name plus their own
// local name, the tutorial screen by its own task name. Without an overlay nothing is taken.
int32_t GxSeqBase::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    if (!sender || !overlay) return 0;
    const GxTaskBase* parent = sender->GetParent();
    const GxWString& name = sender->GetTaskLocalName();

    // The dialog ID must match too: a dialog opened under another ID has the same buttons, and
    // their clicks return 0 so that the scene which opened it can answer them.
    if (HasName(parent, kGxUserDialogName) && overlay->GetUserDialogID() == kGxNovelUserDialogID) {
        // -1 stands for a button that is no answer; it falls through to the tutorial checks
        // instead of closing the dialog.
        int32_t result = -1;
        if (name == u"btn_dlguser_yes" || name == u"btn_dlguser_ok") result = 1;
        if (name == u"btn_dlguser_no" || name == u"btn_dlguser_cancel") result = 0;
        if (result >= 0) {
            overlay->SetUserDialogResult(result);
            overlay->CloseUserDialog(true);
            return 1;
        }
    }

    if (HasName(sender, kGxTutorialScreenName)) {
        // On the last page the click is passed on as a button-down event of the mini window's
        // close button, so it takes the same path as a click on that button. The click is taken
        // even if the button is not found.
        if (overlay->IsTutorialLastPage()) {
            GxTaskManage* manager = GetTaskManage();
            auto* miniWindow =
                dynamic_cast<GxTaskFolder*>(manager->FindTaskByName(kGxTutorialMiniWindowName));
            GxTaskBase* close = miniWindow ? miniWindow->GetTaskLocal(u"btn_mini_close", 0) : nullptr;
            if (auto* button = dynamic_cast<GxTaskUIBase*>(close)) button->RaiseEvent(kUIEventLButtonDown);
        } else {
            overlay->TutorialNextPage();
        }
        return 1;
    }

    if (HasName(parent, kGxTutorialMiniWindowName)) {
        if (name == u"btn_mini_next") {
            overlay->TutorialNextPage();
            return 1;
        }
        if (name == u"btn_mini_prev") {
            overlay->TutorialPrevPage();
            return 1;
        }
        // Unlike next and prev, this falls through to the final return: the tutorial closes, but
        // the click is reported as not taken.
        if (name == u"btn_mini_close") overlay->CloseTutorial(true);
    }
    return 0;
}

int32_t GxSeqBase::OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    return HasName(sender, kGxTutorialScreenName) ? 1 : 0;
}

int32_t GxSeqBase::OnUIWheelEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (!HasName(sender, kGxTutorialScreenName)) return 0;
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    if (overlay && event) {
        // Only the sign counts: -1 and -120 both turn one page. A step of 0 turns none but is
        // still taken.
        if (event->m_Value < 0) overlay->TutorialNextPage();
        if (event->m_Value > 0) overlay->TutorialPrevPage();
    }
    return 1;
}

// ---- the widget factory ----

GxTaskUIBase* GxSeqBase::ConstructWidget(GxTaskFolder* parentFolder, const DBUIModuleRecord& moduleRecord,
                                         const GxWString& name, int32_t localIndex) {
    GxTaskManage* manager = GetTaskManage();
    GxCore* core = manager ? manager->GetCore() : nullptr;
    if (!core) return nullptr;
    // Gives null for a UI type that has no creator; both callers hand that null on without
    // applying any record.
    return core->GetUIWidgetFactory().CreateNamed(moduleRecord.UIType, parentFolder, name, localIndex);
}

GxTaskUIBase* GxSeqBase::CreateUIWidgetFromModule(GxTaskFolder* parentFolder,
                                                  const DBUIModuleRecord* moduleRecord, const GxWString& name,
                                                  int32_t localIndex) {
    if (!moduleRecord) return nullptr;
    GxTaskUIBase* widget = ConstructWidget(parentFolder, *moduleRecord, name, localIndex);
    if (widget) widget->ApplyModuleData(*moduleRecord);
    return widget;
}

GxTaskUIBase* GxSeqBase::CreateUIWidgetFromLayout(GxTaskFolder* parentFolder,
                                                  const DBUILayoutRecord* layoutRecord, const GxWString& name,
                                                  int32_t localIndex) {
    if (!layoutRecord) return nullptr;
    // The owner's name serves only as context for the lookup's error message.
    const GxSeqBase* owner = parentFolder ? parentFolder->GetOwnerSequence() : nullptr;
    const GxWString context = owner ? owner->GetTaskName() : GxWString();
    const DBUIModuleRecord* moduleRecord = GxFindUIModule(layoutRecord->ModuleName, context, false);
    if (!moduleRecord) return nullptr;
    // CreateUIWidgetFromModule is not used here because it would apply the module before the
    // layout.
    GxTaskUIBase* widget = ConstructWidget(parentFolder, *moduleRecord, name, localIndex);
    if (!widget) return nullptr;
    widget->ApplyLayoutData(*layoutRecord);
    widget->ApplyModuleData(*moduleRecord);
    return widget;
}
