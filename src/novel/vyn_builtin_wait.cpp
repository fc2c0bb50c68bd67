// The wait built-ins "WA.CLICK", "WA.TIME" and "WA.LAYER": each only stores a
// hold in the game data; the main novel scene does the waiting and ends it.
#include "core/core.h"
#include "core/layer_tree.h"
#include "core/task_manage.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_services.h"

namespace {

// The stored mask of a wait without a mask argument: every release ends it.
constexpr int32_t kEveryRelease = 15;

}  // namespace

bool VynBuiltin::Builtin_WA_CLICK(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                  GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                  GxKivVariable* /*result*/) {
    VynSetWaitHold({name, args, worker, entity, execStack}, &GxUserDataHolds::m_Hold_WaitClick);
    // A click always ends a click wait, whatever the mask.
    if (VynGameDataBase* data = VynGetServices().m_GameData) {
        GxUserDataHolds holds = data->GetHolds();
        holds.m_Hold_WaitClick |= kVynReleaseClick;
        data->SetHolds(holds);
    }
    return true;
}

bool VynBuiltin::Builtin_WA_TIME(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                 GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                 GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return true;
    // The time comes first, so the hide flag and the mask stand one place
    // later than in the other waits.
    if (call.Given(1) && call.Arg(1).ToInt64() != 0) data->SetWindowHiddenByCommand(true);
    GxUserDataHolds holds = data->GetHolds();
    holds.m_Hold_WaitTime = call.Given(2) ? (call.Arg(2).ToInt() | 1) : kEveryRelease;
    holds.m_Hold_WaitTime_TimeLeft = call.Given(0) ? static_cast<int32_t>(call.Arg(0).ToInt64()) : 0;
    data->SetHolds(holds);
    return true;
}

bool VynBuiltin::Builtin_WA_LAYER(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                  GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                  GxKivVariable* /*result*/) {
    GxTaskManage* manager = GetCoreOrInstance()->GetTaskManage();
    GxTaskBase* visual = manager ? manager->FindTaskByName(kVynVisualName) : nullptr;
    // Nothing moves: no hold, and the hide argument is not applied either.
    if (!visual || (!GxHasPendingActionsInTree(visual) && !GxIsAnyLayerTransiting(visual))) return true;
    VynSetWaitHold({name, args, worker, entity, execStack}, &GxUserDataHolds::m_Hold_EndOfLayerActionAll);
    return true;
}
