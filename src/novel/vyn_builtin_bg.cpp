// The background and event picture built-ins. Both kinds go into the one
// background layer; an event picture also marks its gallery cell as seen and
// loads its knockout variant into the hidden "$BGWLAYER:SeqVynMain".
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/layer_tree.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "foundation/path_util.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_picture_internal.h"
#include "novel/vyn_services.h"
#include "script/function_binder.h"

namespace {

// What tells an event picture from a background.
struct PictureKind {
    const GxWChar* folder;
    bool event;
};

constexpr PictureKind kBackground{u"cg/bg/", false};
constexpr PictureKind kEventPicture{u"cg/ev/", true};
constexpr GxWChar kRuleFolder[] = u"cg/tr/";
constexpr GxWChar kKnockoutSuffix[] = u"_w";
constexpr int32_t kKnockoutArg = 7;

struct PictureCall {
    const GxWString& name;
    GxKivVariable& args;
    GxKivWorker* worker;
    GxKivScriptEntity* entity;
    GxKivExecStack* execStack;

    template <typename... A>
    bool Fail(GxWStringView format, const A&... values) const {
        return VynFail(worker, name, entity, execStack, format, values...);
    }
};

// The knockout variant of an event picture, loaded hidden, or the knockout
// layer emptied when there is none; never an error.
void LoadKnockout(GxTaskLayer& knockout, GxKivVariable& args) {
    GxWString file = kEventPicture.folder;
    if (VynArgGiven(args, kKnockoutArg)) {
        file += GxPathGetFileTitle(GxKivArgument(args, kKnockoutArg).ToStr());
    } else {
        file += GxPathGetFileTitle(GxKivArgument(args, 0).ToStr()) + kKnockoutSuffix;
    }
    if (!GxResolveImageFileName(file)) {
        knockout.Clear();
        return;
    }
    knockout.LoadImage(file, 0);
    knockout.Hide();
}

// The change of the background layer's picture, at once or by the scene's
// rule transition. A failure leaves the old picture in place.
bool ChangePicture(const PictureKind& kind, const PictureCall& call) {
    SeqVynMain* scene = VynPictureScene();
    GxTaskLayer* knockout = VynFindLayer(kVynBGWLayerName);
    GxTaskLayer* background = VynFindLayer(kVynBGLayerName);
    if (!scene || !knockout || !background) return call.Fail(u"图层未找到[%s]", GxWString(kVynBGLayerName));
    if (!kind.event) knockout->Clear();
    background->FlushActions();
    if (!VynArgGiven(call.args, 0)) return call.Fail(u"请指定图像文件");
    const GxSystemConfig& config = VynPictureConfig();
    GxWString path = kind.folder + GxKivArgument(call.args, 0).ToStr();
    // A missing picture with the switch off goes on: the layer shows the error picture.
    if (!GxResolveImageFileName(path)) {
        if (kind.event && config.m_ErrorStopNotFound_EV) return call.Fail(u"图像文件未找到[%s]", path);
        if (!kind.event && config.m_ErrorStopNotFound_BG) return call.Fail(u"图像文件未找到");
    }
    if (kind.event) LoadKnockout(*knockout, call.args);
    int32_t time = config.m_BGTransitTime;
    if (!GxKivArgument(call.args, 1).IsNull()) time = GxKivArgument(call.args, 1).ToInt();
    GxWString rule;
    // The rule must exist even when the change happens at once.
    if (VynArgGiven(call.args, 2)) {
        rule = kRuleFolder + GxKivArgument(call.args, 2).ToStr();
        if (!GxResolveImageFileName(rule))
            return kind.event ? call.Fail(u"过渡图像文件未找到[%s]", rule) : call.Fail(u"过渡图像文件未找到");
    }
    if (time > 0) scene->CaptureSceneForBGTransit();
    const GxVector3 pos = background->GetPos();
    background->SetPos(GxVector3(VynArgPlainFloat(call.args, 3), VynArgPlainFloat(call.args, 4), pos.z));
    const GxFColor color = VynArgColor(call.args, 5);
    const bool clearStands = !VynArgGiven(call.args, 6) || GxKivArgument(call.args, 6).ToInt() == 0;
    if (time > 0) {
        scene->StartBGTransit(path, rule, time, clearStands);
    } else {
        if (clearStands) {
            if (GxTaskBase* stand = VynFindTask(kVynStandName)) GxClearLayersInTree(stand);
        }
        background->LoadImage(path, 0);
    }
    background->SetColor0(color);
    return true;
}

}  // namespace

bool VynBuiltin::Builtin_BG_SW(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    return ChangePicture(kBackground, {name, args, worker, entity, execStack});
}

bool VynBuiltin::Builtin_EV_SW(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    return ChangePicture(kEventPicture, {name, args, worker, entity, execStack});
}

bool VynBuiltin::Builtin_BG_COLOR(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*,
                                  GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    if (GxTaskLayer* background = VynFindLayer(kVynBGLayerName)) background->SetColor0(VynArgColor(args, 0));
    return true;
}

bool VynBuiltin::Builtin_BG_ACT_MOVE(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*,
                                     GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    GxTaskLayer* background = VynFindLayer(kVynBGLayerName);
    if (!background) return true;
    background->m_ActionPause = false;
    const GxVector3 pos = background->GetPos();
    background->AddMoveTo(GxVector3(VynArgPlainFloat(args, 0), VynArgPlainFloat(args, 1), pos.z),
                          VynArgInt(args, 2, 0), kGxInterLinear);
    return true;
}
