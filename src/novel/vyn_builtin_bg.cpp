// The background and event picture built-ins. Both kinds go into the one
// background layer; an event picture also marks its gallery cell as seen and
// loads its knockout variant into the hidden "$BGWLAYER:SeqVynMain".
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/layer_tree.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "foundation/missing_file_report.h"
#include "foundation/path_util.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_picture_internal.h"
#include "novel/vyn_records.h"
#include "novel/vyn_services.h"
#include "script/function_binder.h"

namespace {

// What tells an event picture from a background.
struct PictureKind {
    VynResourceKind kind;
    bool event;
};

constexpr PictureKind kBackground{VynResourceKind::BG, false};
constexpr PictureKind kEventPicture{VynResourceKind::EV, true};
constexpr GxWChar kKnockoutSuffix[] = u"_w";
constexpr int32_t kKnockoutArg = 7;

// An event picture in a gallery cell (any case, by file title) marks that
// cell's picture as seen across every game. A picture in no cell marks nothing.
void MarkGallerySeen(const GxWString& path) {
    int32_t record = 0;
    int32_t cell = 0;
    VynRecordsBase* records = VynGetServices().m_Records;
    if (!records || !GxDBLookupFileName(path, &record, &cell)) return;
    records->SetCGShown(GxGetEngineTables().m_CGMode.GetRecord(record)->FileName[cell]);
}

// The knockout variant of an event picture, loaded hidden, or the knockout
// layer emptied when there is none; never an error.
void LoadKnockout(GxTaskLayer& knockout, const VynCall& call) {
    const GxWString title = call.Given(kKnockoutArg)
                                ? GxPathGetFileTitle(call.Arg(kKnockoutArg).ToStr())
                                : GxPathGetFileTitle(call.Arg(0).ToStr()) + kKnockoutSuffix;
    GxWString file;
    if (!VynResolveResource(VynResourceKind::EV, VynResourceFolder(VynResourceKind::EV), title, &file)) {
        knockout.Clear();
        return;
    }
    knockout.LoadImage(file, 0);
    knockout.Hide();
}

// The change of the background layer's picture, at once or by the scene's
// rule transition. A failure leaves the old picture in place.
bool ChangePicture(const PictureKind& kind, const VynCall& call) {
    SeqVynMain* scene = VynFindMainScene();
    GxTaskLayer* knockout = VynFindLayer(kVynBGWLayerName);
    GxTaskLayer* background = VynFindLayer(kVynBGLayerName);
    if (!scene || !knockout || !background) return call.Fail(u"图层未找到[%s]", GxWString(kVynBGLayerName));
    if (!kind.event) knockout->Clear();
    background->FlushActions();
    if (!call.Given(0)) return call.Fail(u"请指定图像文件");
    const GxSystemConfig& config = VynPictureConfig();
    GxWString path;
    // A missing picture with the switch off goes on: the layer shows the error picture.
    if (!VynResolveResource(kind.kind, VynResourceFolder(kind.kind), call.Arg(0).ToStr(), &path)) {
        if (!kind.event && config.m_ErrorStopNotFound_BG) return call.Fail(u"图像文件未找到");
        if (!VynMissingResource(call, kind.kind, u"图像文件未找到[%s]", path)) return false;
    }
    if (kind.event) {
        MarkGallerySeen(path);
        LoadKnockout(*knockout, call);
    }
    int32_t time = config.m_BGTransitTime;
    if (!call.Arg(1).IsNull()) time = call.Arg(1).ToInt();
    GxWString rule;
    // The rule must exist even when the change happens at once.
    if (call.Given(2) && !VynResolveResource(VynResourceKind::Rule, VynResourceFolder(VynResourceKind::Rule),
                                             call.Arg(2).ToStr(), &rule))
        return kind.event ? call.Fail(u"过渡图像文件未找到[%s]", rule) : call.Fail(u"过渡图像文件未找到");
    if (time > 0) scene->CaptureSceneForBGTransit();
    const GxVector3 pos = background->GetPos();
    background->SetPos(GxVector3(call.Float(3), call.Float(4), pos.z));
    const GxFColor color = VynArgColor(call, 5);
    const bool clearStands = !call.Given(6) || call.Arg(6).ToInt() == 0;
    GxDamagedFileWatch damaged;
    if (time > 0) {
        scene->StartBGTransit(path, rule, time, clearStands);
    } else {
        if (clearStands) {
            if (GxTaskBase* stand = VynFindTask(kVynStandName)) GxClearLayersInTree(stand);
        }
        background->LoadImage(path, 0);
    }
    background->SetColor0(color);
    VynReportDamagedPictures(call, damaged);
    return true;
}

// The script hides the message window until the next line.
void HideWindowsByCommand() {
    if (VynGameDataBase* data = VynGetServices().m_GameData) data->SetWindowHiddenByCommand(true);
}

}  // namespace

bool VynBuiltin::Builtin_BG(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                            GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    HideWindowsByCommand();
    return ChangePicture(kBackground, {name, args, worker, entity, execStack});
}

bool VynBuiltin::Builtin_BG_SW(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    return ChangePicture(kBackground, {name, args, worker, entity, execStack});
}

bool VynBuiltin::Builtin_EV(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                            GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    HideWindowsByCommand();
    return ChangePicture(kEventPicture, {name, args, worker, entity, execStack});
}

bool VynBuiltin::Builtin_EV_SW(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    return ChangePicture(kEventPicture, {name, args, worker, entity, execStack});
}

bool VynBuiltin::Builtin_BG_COLOR(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    if (GxTaskLayer* background = VynFindLayer(kVynBGLayerName)) background->SetColor0(VynArgColor(call, 0));
    return true;
}

bool VynBuiltin::Builtin_BG_ACT_MOVE(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                     GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* background = VynFindLayer(kVynBGLayerName);
    if (!background) return true;
    background->m_ActionPause = false;
    const GxVector3 pos = background->GetPos();
    background->AddMoveTo(GxVector3(call.Float(0), call.Float(1), pos.z), VynArgInt(call, 2, 0),
                          kGxInterLinear);
    return true;
}

bool VynBuiltin::Builtin_BG_WA(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    VynWaitForLayer({name, args, worker, entity, execStack}, 0, kVynBGLayerName);
    return true;
}
