// The replay, gallery and tutorial built-ins: replay labels passed and the
// end of a replayed scene ("RP."), gallery pictures seen ("CG."), and the
// tutorial pages with the window that shows them ("TUTO").
#include "core/core.h"
#include "core/core_lookups.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "novel/vyn_core.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_records.h"
#include "novel/vyn_services.h"

namespace {

// Where a page's picture goes when neither the call nor an earlier page says.
constexpr VynTutorialPlace kFirstPicturePlace{0.0f, 0.0f, 12400.0f};

VynRecordsBase* Records() {
    return VynGetServices().m_Records;
}

// Each of the three arguments from `first` on that is given replaces x, y or z.
void ReadPlace(const VynCall& call, int32_t first, VynTutorialPlace* place) {
    float* fields[] = {&place->m_X, &place->m_Y, &place->m_OrderZ};
    for (int32_t i = 0; i < 3; ++i) {
        if (call.Given(first + i)) *fields[i] = call.Float(first + i);
    }
}

}  // namespace

bool VynBuiltin::Builtin_RP_SET(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    if (!call.Given(0)) return call.Fail(u"请指定标签名");
    const GxWString label = call.Arg(0).ToStr();
    if (!GxIsRPModeLabel(label)) return call.Fail(u"标签名[%s]与重放模式不一致", label);
    if (VynRecordsBase* records = Records()) records->SetReplayLabelPassed(label, true);
    return true;
}

bool VynBuiltin::Builtin_RP_UNSET(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                  GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                  GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    if (!call.Given(0)) return call.Fail(u"请指定标签名");
    if (VynRecordsBase* records = Records()) records->SetReplayLabelPassed(call.Arg(0).ToStr(), false);
    return true;
}

bool VynBuiltin::Builtin_RP_SETALL(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                   GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                   GxKivExecStack* /*execStack*/, GxKivVariable* /*result*/) {
    if (VynRecordsBase* records = Records()) records->PassAllReplayLabels();
    return true;
}

bool VynBuiltin::Builtin_RP_UNSETALL(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                     GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                     GxKivExecStack* /*execStack*/, GxKivVariable* /*result*/) {
    if (VynRecordsBase* records = Records()) records->ClearReplayLabels();
    return true;
}

bool VynBuiltin::Builtin_RP_END(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                GxKivWorker* worker, GxKivScriptEntity* /*entity*/,
                                GxKivExecStack* /*execStack*/, GxKivVariable* /*result*/) {
    // A replayed scene ends here; the novel scene then hands back to the replay scene.
    const VynGameDataBase* data = VynGetServices().m_GameData;
    if (worker && data && data->IsReplayMode()) worker->ClearStacks();
    return true;
}

bool VynBuiltin::Builtin_CG_SET(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    if (!call.Given(0)) return call.Fail(u"请设定事件图像标题");
    if (VynRecordsBase* records = Records()) records->SetCGShown(call.Arg(0).ToStr());
    return true;
}

bool VynBuiltin::Builtin_CG_SETGROUP(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                     GxKivWorker* worker, GxKivScriptEntity* entity,
                                     GxKivExecStack* execStack, GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    if (!call.Given(0)) return call.Fail(u"请设定事件图像标题");
    VynRecordsBase* records = Records();
    if (records && !records->SetCGGroupShown(call.Arg(0).ToStr())) return call.Fail(u"图像标题未找到");
    return true;
}

bool VynBuiltin::Builtin_CG_SETALL(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                   GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                   GxKivExecStack* /*execStack*/, GxKivVariable* /*result*/) {
    if (VynRecordsBase* records = Records()) records->SetAllCGShown();
    return true;
}

bool VynBuiltin::Builtin_CG_UNSETALL(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                     GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                     GxKivExecStack* /*execStack*/, GxKivVariable* /*result*/) {
    if (VynRecordsBase* records = Records()) records->ClearCGShown();
    return true;
}

bool VynBuiltin::Builtin_TUTO_ADDPAGE(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                      GxKivWorker* worker, GxKivScriptEntity* entity,
                                      GxKivExecStack* execStack, GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    const GxWString text = call.Arg(0).ToStr();
    if (text.empty() && !call.Given(1)) return call.Fail(u"无法同时省略文本与图像");
    VynRecordsBase* records = Records();
    if (!records) return true;
    // A page without coordinates puts its picture where the page before put its own.
    VynTutorialPlace place = kFirstPicturePlace;
    records->GetLastTutorialPicturePlace(&place);
    records->AddTutorialPage(text);
    GxWString path;
    if (call.Given(1)) {
        const GxSystemConfig& config = GetCoreOrInstance()->GetSystemConfigOrDefaults();
        // The page stays, without a picture, when the missing picture stops the script.
        if (!VynResolveResource(VynResourceKind::BG, config.m_DirBG, call.Arg(1).ToStr(), &path) &&
            config.m_ErrorStopNotFound_BG)
            return call.Fail(u"图像文件未找到");
    }
    ReadPlace(call, 2, &place);
    records->SetTutorialPicture(path, place);
    return true;
}

bool VynBuiltin::Builtin_TUTO(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                              GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                              GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    const VynRecordsBase* records = Records();
    if (!records || !records->HasTutorialPages()) return call.Fail(u"新手教程页面未生成");
    GxTaskManage* manager = GetCoreOrInstance()->GetTaskManage();
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(manager);
    if (overlay && overlay->GetTutorialMiniWindow() && overlay->GetTutorialState() == kGxTutorialStateOpen)
        return call.Fail(u"新手教程显示中");
    VynTutorialPlace place = records->GetTutorialPlace();
    ReadPlace(call, 1, &place);
    if (!overlay) return true;
    const GxSeqWorker* slot = manager->GetSeqWorker(0);
    overlay->OpenTutorial(slot ? slot->m_Current : nullptr, call.Arg(0).ToStr(), place.m_X, place.m_Y,
                          place.m_OrderZ);
    return true;
}
