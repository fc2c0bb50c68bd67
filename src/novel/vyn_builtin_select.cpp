// The choice and dialog built-ins: the "SEL" family that fills the choice
// menu of the game data and opens it in the main novel scene, the chosen
// item, and the yes-or-no question of the system overlay's user dialog.
#include "core/core.h"
#include "core/novel_scene.h"
#include "core/seq_base.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "novel/vyn_builtin_internal.h"
#include "novel/vyn_core.h"
#include "novel/vyn_records.h"
#include "novel/vyn_services.h"

namespace {

constexpr int32_t kSingleOK = 1;

// The scene that hears the dialog's answer: the main novel scene while it is
// current in a worker slot, else the scene of slot 0.
GxSeqBase* DialogListener(GxTaskManage& manager) {
    auto* novel = dynamic_cast<GxSeqBase*>(manager.FindTaskByName(kGxNovelSceneName));
    if (novel && novel->GetSeqWorkIndex() >= 0) return novel;
    const GxSeqWorker* slot = manager.GetSeqWorker(0);
    return slot ? slot->m_Current : nullptr;
}

}  // namespace

bool VynBuiltin::Builtin_DLG(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                             GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                             GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    VynRecordsBase* records = VynGetServices().m_Records;
    if (records) records->SetLastDialogResult(0);
    const int32_t type = call.Given(1) ? static_cast<int32_t>(call.Arg(1).ToInt64()) : kSingleOK;
    GxTaskManage* manager = GetCoreOrInstance()->GetTaskManage();
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(manager);
    if (!overlay) return true;
    if (overlay->IsUserDialogActive()) return call.Fail(u"无法重复打开对话框");
    // The open dialog holds the script until the player answers.
    overlay->OpenUserDialog(DialogListener(*manager), kGxNovelUserDialogID, call.Arg(0).ToStr(), type);
    return true;
}

bool VynBuiltin::Builtin_GetDialogResult(const GxWString& /*name*/, int32_t /*index*/,
                                         GxKivVariable& /*args*/, GxKivWorker* /*worker*/,
                                         GxKivScriptEntity* /*entity*/, GxKivExecStack* /*execStack*/,
                                         GxKivVariable* result) {
    const VynRecordsBase* records = VynGetServices().m_Records;
    result->SetInt(records ? records->GetLastDialogResult() : 0);
    return true;
}
