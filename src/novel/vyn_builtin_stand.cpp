// The standing picture built-ins: the characters' layers under
// "$STAND:SeqVynMain", one per character, named by CharName. Argument 0 is
// always the layer's name (the layer-edit statement passes the word's title).
#include <vector>

#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/layer_content.h"
#include "core/layer_tree.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "foundation/missing_file_report.h"
#include "foundation/path_util.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_picture_internal.h"
#include "script/function_binder.h"

namespace {

// Turns script statements into changes on the characters' standing-picture layers: pictures,
// animations, sub-layers, moves, shakes and waits. A built-in that works on one layer first gets
// it from FindStandLayer and returns false when that has reported a failure. Those that load files
// then take the character's record by the same name, since it holds the folder. Paths are resolved
// before the layer's content is touched, so a missing file leaves the old picture in place.
// Nothing is kept here between calls; the state lives in the layers.
constexpr GxWChar kNotFoundCommand[] = u"图层未找到。命令错误或图层名[%s]未指定";
constexpr GxWChar kNotFoundLayer[] = u"图层未找到。图层名[%s]未指定";
constexpr GxWChar kNotFoundCharacter[] = u"图层未找到。角色名[%s]未指定";
constexpr GxWChar kAnimationImageSets[] = u"gnc/gis/";
// Used by SP_ORDER when its argument is missing. The loading built-ins leave the order as it is in
// that case.
constexpr float kDefaultOrder = 1000.0f;
constexpr int32_t kDefaultBlend = 2;  // alpha blending

// A missing picture or animation: always reported; the stand switch stops the script.
bool Missing(const VynCall& call, const GxWString& path) {
    // The value is what the built-in itself must return: with the switch off the script goes on,
    // with it on the script stops.
    return VynMissingResource(call, VynResourceKind::Stand, u"图像文件未找到[%s]", path);
}

// The standing-picture layer that argument 0 names, or null after the report.
GxTaskLayer* FindStandLayer(const VynCall& call, const GxWChar* notFound) {
    const GxWString layerName = call.Arg(0).ToStr();
    // An empty name has a message of its own, since the other formats would show only empty
    // brackets.
    if (layerName.empty()) {
        call.Fail(u"图层名未找到");
        return nullptr;
    }
    auto* folder = dynamic_cast<GxTaskFolder*>(VynFindTask(kVynStandName));
    // A cast of null gives null, so a missing folder, a missing child and a child that is no layer
    // all end in the one report below.
    auto* layer = folder ? dynamic_cast<GxTaskLayer*>(folder->FindTaskLocalByString(layerName, 0)) : nullptr;
    if (!layer) call.Fail(notFound, layerName);
    return layer;
}

// The character record of the layer's name, or null after the report.
const DBVynCharRecord* FindCharacter(const VynCall& call, const GxWChar* format) {
    const GxWString layerName = call.Arg(0).ToStr();
    const int32_t index = GxFindVynCharIndex(layerName);
    // A negative index means that no character has this name; it must not reach the table, and it
    // is reported like a missing record.
    const DBVynCharRecord* record = index < 0 ? nullptr : GxGetEngineTables().m_VynChar.GetRecord(index);
    if (!record) call.Fail(format, layerName);
    return record;
}

// Sub-layer 0 of the new content holds the knockout variant of the first
// picture ("<title>_w"), hidden; without one it is emptied. Never an error.
void LoadKnockout(GxTaskLayer& layer, const GxWString& folder, const GxWString& firstName) {
    // The sub-layer belongs to the current content, so this has to run after the new pictures are
    // loaded. For the first picture "body" the file looked for is "body_w" in the same folder.
    GxSubLayerContent* subLayer = layer.GetCurrentContent().GetSubLayer(0);
    // Content without a sub-layer 0 has no place for the variant, and the picture is shown without
    // it.
    if (!subLayer) return;
    GxWString knockout;
    if (VynResolveResource(VynResourceKind::Stand, folder, GxPathGetFileTitle(firstName) + u"_w",
                           &knockout)) {
        subLayer->Load(knockout);
    } else {
        // Emptied so that a variant belonging to an earlier picture does not go with this one.
        subLayer->Clear();
    }
}

// The pictures from the folder, completed, into *paths; the first missing one
// is reported (the built-in's result in *result) and false returned.
bool ResolvePictures(const VynCall& call, const GxWString& folder, const std::vector<GxWString>& names,
                     std::vector<GxWString>* paths, bool* result) {
    // The paths keep the order of the names, which is also the order of the composed pictures, the
    // first at the back. On a failure *paths may hold the earlier ones already; the callers then
    // return without using it.
    for (const GxWString& picture : names) {
        GxWString path;
        // The path is filled in on failure too, and the report shows it: "gone" for taro gives
        // "cg/stand/taro/gone".
        if (!VynResolveResource(VynResourceKind::Stand, folder, picture, &path)) {
            *result = Missing(call, path);
            return false;
        }
        paths->push_back(path);
    }
    return true;
}

void SetOrderWhenGiven(GxTaskLayer& layer, const VynCall& call, int32_t i) {
    // Without the argument the layer keeps the order it has, so a change of picture does not move
    // it in front of or behind another character.
    if (call.Given(i)) layer.SetOrderZ(VynArgFloat(call, i, 0.0f));
}

// The layer placed by the position letters of arguments xArg and xArg + 1 for
// a picture of its current content's size.
void PlaceByLetters(GxTaskLayer& layer, const VynCall& call, int32_t xArg, float width, float height) {
    // The present position is the base for both axes, and z is kept. With "M" and "B", a picture
    // of 400 by 700 on a screen of 1280 by 720 comes to x (1280 - 400) / 2 = 440 and y 720 - 700 =
    // 20.
    const GxVector3 pos = layer.GetPos();
    layer.SetPos(GxVector3(VynResolvePosX(call.Arg(xArg), pos.x, width),
                           VynResolvePosY(call.Arg(xArg + 1), pos.y, height), pos.z));
}

// The size follows the content, so a caller that places a new picture must ask again after loading
// it.
float Width(const GxTaskLayer& layer) {
    return static_cast<float>(layer.GetContentWidth());
}
float Height(const GxTaskLayer& layer) {
    return static_cast<float>(layer.GetContentHeight());
}

}  // namespace

bool VynBuiltin::Builtin_SP_ORDER(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundLayer);
    if (!layer) return false;
    layer->SetOrderZ(VynArgFloat(call, 1, kDefaultOrder));
    return true;
}

bool VynBuiltin::Builtin_SP_COLOR(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundLayer);
    if (!layer) return false;
    layer->SetColor0(VynArgColor(call, 1));
    return true;
}

bool VynBuiltin::Builtin_SP_ALPHA(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundLayer);
    if (!layer) return false;
    // Left out, the argument makes the layer fully opaque again.
    layer->SetAlpha(VynArgInt(call, 1, 255));
    return true;
}

bool VynBuiltin::Builtin_SP_BLEND(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundLayer);
    if (!layer) return false;
    layer->SetBlendMode(VynArgInt(call, 1, kDefaultBlend));
    return true;
}

// Changes a character to a single picture, or fades the old one out when no name is given. The
// size must be known before the placing, so the load comes first and the position letters after
// it.
bool VynBuiltin::Builtin_SP_LCG(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCommand);
    if (!layer) return false;
    // Brings running moves to their end before the position is read; otherwise an old move would
    // go on and carry the picture away from its new place. This happens even when the picture then
    // proves to be missing.
    layer->FlushActions();
    const int32_t time = VynArgInt(call, 5, VynPictureConfig().m_LocalTransitTime);
    const DBVynCharRecord* character = FindCharacter(call, u"图层名[%s]未指定");
    if (!character) return false;
    // Taken before the change, for the branch without a picture: there is no new size then, and
    // the letters still need one.
    float width = Width(*layer);
    float height = Height(*layer);
    if (call.Given(1)) {
        const GxWString picture = call.Arg(1).ToStr();
        std::vector<GxWString> paths;
        bool result = false;
        // Leaving here keeps the old picture, position and order, whether the script stops or goes
        // on.
        if (!ResolvePictures(call, character->StandPath, {picture}, &paths, &result)) return result;
        // Set up before the load and handed to the report after it, so that the report is about
        // the files of this load.
        GxDamagedFileWatch damaged;
        layer->LoadTextureFiles(paths, time);
        VynReportDamagedPictures(call, damaged);
        width = Width(*layer);
        height = Height(*layer);
        LoadKnockout(*layer, character->StandPath, picture);
    } else {
        // The picture fades out where it stands; the old size places it.
        layer->Unload(time);
    }
    PlaceByLetters(*layer, call, 2, width, height);
    SetOrderWhenGiven(*layer, call, 4);
    return true;
}

// The same steps as for a picture, but with an animation project and a motion in it. The knockout
// sub-layer is not handled here.
bool VynBuiltin::Builtin_SP_LNC(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCommand);
    if (!layer) return false;
    layer->FlushActions();
    const int32_t time = VynArgInt(call, 6, VynPictureConfig().m_LocalTransitTime);
    const DBVynCharRecord* character = FindCharacter(call, u"图层名[%s]未指定");
    if (!character) return false;
    // The two parts are joined as they stand, so argument 1 needs its closing slash: "gnc/" and
    // "taro" give "gnc/taro", which is then completed to "gnc/taro.gnc".
    GxWString file = call.Arg(1).ToStr() + character->NCProjPath;
    // The motion name decides, not the file: without argument 2 the layer is emptied even if
    // argument 1 is given.
    if (!call.Given(2)) {
        layer->Unload(time);
    } else {
        // The variable is both the name looked for and the result, so after a failure the message
        // shows the path that was tried, as in "nope/taro".
        if (!VynResolveResource(VynResourceKind::NcAnimation, GxWString(), file, &file))
            return VynMissingResource(call, VynResourceKind::NcAnimation, u"NCProj文件未找到[%s]", file);
        GxWString group;
        // The project file exists by now, so this failure concerns its contents. It follows the
        // same switch, but with a fixed text in place of a path.
        if (!layer->LoadNcAnimation(file, kAnimationImageSets, group, call.Arg(2).ToStr(), 0, time))
            return VynMissingResource(call, VynResourceKind::NcAnimation, u"%s",
                                      GxWString(u"动作集未找到或读取错误"));
    }
    const GxVector3 pos = layer->GetPos();
    // Plain numbers only, with no position letters, so the size of the animation does not matter.
    // A coordinate that is left out keeps its value.
    layer->SetPos(GxVector3(VynArgFloat(call, 3, pos.x), VynArgFloat(call, 4, pos.y), pos.z));
    SetOrderWhenGiven(*layer, call, 5);
    return true;
}

bool VynBuiltin::Builtin_SP_WA(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCommand);
    if (!layer) return false;
    // An idle layer neither holds the script nor hides the window.
    if (layer->IsActionIdle() && !layer->IsTransiting()) return true;
    // The wait is tied to the layer's name and not to a pointer, so the hold can be kept in the
    // game data.
    VynWaitForLayer(call, 1, layer->GetTaskLocalName());
    return true;
}

bool VynBuiltin::Builtin_SP_SHAKE(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCommand);
    if (!layer) return false;
    // Argument 1 is the duration and the shake's own values begin at argument 2. A duration of -1
    // shakes until SP_SHAKE_END.
    VynStartShake(layer, call, 2, VynArgInt(call, 1, VynPictureConfig().m_LocalTransitTime));
    return true;
}

bool VynBuiltin::Builtin_SP_SHAKE_END(const GxWString& name, int32_t, GxKivVariable& args,
                                      GxKivWorker* worker, GxKivScriptEntity* entity,
                                      GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCommand);
    if (!layer) return false;
    layer->StopShake();
    return true;
}

// Sub-layer 0 is also the place of the knockout variant: loading into it here replaces the
// variant, and the next SP_LCG or STAND that loads a picture sets it again.
bool VynBuiltin::Builtin_SP_SUB(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCommand);
    if (!layer) return false;
    const DBVynCharRecord* character = FindCharacter(call, u"图层名[%s]未指定");
    if (!character) return false;
    const int32_t index = call.Arg(1).ToInt();
    // Only an index the current content has is used; any other stops the
    // script before a file is looked at.
    GxSubLayerContent* subLayer = layer->GetCurrentContent().GetSubLayer(index);
    if (!subLayer) return call.Fail(u"子图层[%d]不存在", index);
    if (!call.Given(2)) {
        subLayer->Clear();
        return true;
    }
    std::vector<GxWString> paths;
    bool result = false;
    if (!ResolvePictures(call, character->StandPath, {call.Arg(2).ToStr()}, &paths, &result)) return result;
    // One name went in and the call succeeded, so there is exactly one path.
    subLayer->Load(paths.front());
    return true;
}

// No single layer is meant, so argument 0 is the fade time here. Without the stand folder there is
// nothing to clear and the call still succeeds.
bool VynBuiltin::Builtin_SP_CLEARALL(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                     GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    const int32_t time = VynArgInt(call, 0, VynPictureConfig().m_LocalTransitTime);
    if (GxTaskBase* folder = VynFindTask(kVynStandName))
        GxUnloadLayersInTree(folder->GetFirstChild(), time, 0);
    return true;
}

bool VynBuiltin::Builtin_SP_ACT_MOVE(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                     GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCommand);
    if (!layer) return false;
    // Lifts a pause left on the layer's actions, so that the move added below can run.
    layer->m_ActionPause = false;
    // Nothing is flushed here, so a coordinate based on the present place starts from where the
    // layer is now, even in the middle of an earlier move. "R" for a picture 40 wide gives 1280 -
    // 40 = 1240.
    const GxVector3 pos = layer->GetPos();
    const GxVector3 target(VynResolvePosX(call.Arg(1), pos.x, Width(*layer)),
                           VynResolvePosY(call.Arg(2), pos.y, Height(*layer)), pos.z);
    layer->AddMoveTo(target, VynArgInt(call, 3, 0), VynArgInt(call, 4, kGxInterLinear));
    return true;
}

bool VynBuiltin::Builtin_SP_ACT_END(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                    GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCommand);
    if (!layer) return false;
    // The actions are completed, not dropped: a move of 500 ms ended halfway puts the layer at its
    // target.
    layer->FlushActions();
    return true;
}

// Loads several pictures into one layer from a list that stands between the statement and
// endstand. The arguments are one place further forward than in SP_LCG, because the names come
// from the block.
bool VynBuiltin::Builtin_STAND(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* layer = FindStandLayer(call, kNotFoundCharacter);
    if (!layer) return false;
    layer->FlushActions();
    const int32_t time = VynArgInt(call, 4, VynPictureConfig().m_LocalTransitTime);
    const DBVynCharRecord* character = FindCharacter(call, u"角色名[%s]未指定");
    if (!character) return false;
    std::vector<GxWString> names;
    // Read before any file is looked for, so that with a missing picture the script goes on after
    // the block and not inside it.
    if (!VynReadBlockList(call, u"endstand", u"ENDSTAND前有未处理的token[%s]", &names)) return false;
    // The position and order arguments are not used in this case, unlike in SP_LCG without a name.
    if (names.empty()) {
        // An empty block clears the picture where it stands.
        layer->Unload(time);
        return true;
    }
    std::vector<GxWString> paths;
    bool result = false;
    if (!ResolvePictures(call, character->StandPath, names, &paths, &result)) return result;
    GxDamagedFileWatch damaged;
    layer->LoadTextureFiles(paths, time);
    VynReportDamagedPictures(call, damaged);
    // The size is that of all the pictures together, so "body" at 400 wide with "arm" at 40 is
    // centred as 400.
    PlaceByLetters(*layer, call, 1, Width(*layer), Height(*layer));
    SetOrderWhenGiven(*layer, call, 3);
    // Only the first name of the list is tried: "body" and "arm" give "body_w", and a variant of
    // the arm is never looked for.
    LoadKnockout(*layer, character->StandPath, names.front());
    return true;
}
