// The face built-ins: the speaker's face in the message window's face window,
// one picture or several drawn over each other from the character's FacePath.
#include <vector>

#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/system_config.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_picture_internal.h"
#include "novel/vyn_settings_internal.h"
#include "novel/vyn_tasks.h"
#include "script/function_binder.h"

namespace {

constexpr float kDefaultFaceWindowZ = 12000.0f;
constexpr int32_t kFacePartCount = 4;

// The scene with its face layer, or null after the report (the layout has no face window).
SeqVynMain* FaceScene(const GxWString& name, GxKivWorker* worker, GxKivScriptEntity* entity,
                      GxKivExecStack* execStack) {
    SeqVynMain* scene = VynPictureScene();
    if (scene && scene->GetFaceLayer() && scene->GetFaceWindow()) return scene;
    VynFail(worker, name, entity, execStack, u"表面图层未生成");
    return nullptr;
}

// The face cross-fades to nothing, its window hides and the name plate takes
// its place without a face.
bool ClearFace(SeqVynMain& scene) {
    scene.GetFaceLayer()->Unload(VynPictureConfig().m_FaceTransitTime);
    scene.GetFaceWindow()->Hide();
    scene.UpdateNameWindowPos();
    return true;
}

// Every picture of the list from the character's FacePath, the first at the
// back; the first missing one is reported and nothing loads. The window shows
// while the face has a picture and the player wants faces.
bool LoadFace(SeqVynMain& scene, int32_t character, const std::vector<GxWString>& names,
              const GxWString& name, GxKivWorker* worker, GxKivScriptEntity* entity,
              GxKivExecStack* execStack) {
    if (names.empty()) return ClearFace(scene);
    const DBVynCharRecord* record = GxGetEngineTables().m_VynChar.GetRecord(character);
    const GxWString folder = record ? record->FacePath : GxWString();
    std::vector<GxWString> paths;
    for (const GxWString& part : names) {
        GxWString path = folder + part;
        if (!GxResolveImageFileName(path))
            return VynReportMissing(VynPictureConfig().m_ErrorStopNotFound_FACE, worker, name, entity,
                                    execStack, u"图像文件未找到[%s]", path);
        paths.push_back(path);
    }
    VynTaskFaceLayer* face = scene.GetFaceLayer();
    face->LoadTextureFiles(paths, VynPictureConfig().m_FaceTransitTime);
    if (face->HasContent() && VynUserConfig().m_ShowFaceWindow) {
        scene.GetFaceWindow()->Show();
    } else {
        scene.GetFaceWindow()->Hide();
    }
    return true;
}

}  // namespace

bool VynBuiltin::Builtin_FC(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                            GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    SeqVynMain* scene = FaceScene(name, worker, entity, execStack);
    if (!scene) return false;
    scene->GetFaceLayer()->FlushActions();
    const GxWString character = GxKivArgument(args, 0).ToStr();
    if (character.empty()) return ClearFace(*scene);
    std::vector<GxWString> parts;
    for (int32_t i = 1; i <= kFacePartCount; ++i) {
        if (VynArgGiven(args, i)) parts.push_back(GxKivArgument(args, i).ToStr());
    }
    // Without parts the face clears whatever the name is.
    if (parts.empty()) return ClearFace(*scene);
    const int32_t index = GxFindVynCharIndex(character);
    if (index < 0) return VynFail(worker, name, entity, execStack, u"角色名[%s]未指定", character);
    return LoadFace(*scene, index, parts, name, worker, entity, execStack);
}

bool VynBuiltin::Builtin_FC_POS(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    SeqVynMain* scene = FaceScene(name, worker, entity, execStack);
    if (!scene) return false;
    GxTaskUIBase* window = scene->GetFaceWindow();
    const GxVector3 current = window->GetPos();
    window->SetPos(GxVector3(VynArgFloat(args, 0, current.x), VynArgFloat(args, 1, current.y), 0.0f));
    return true;
}

bool VynBuiltin::Builtin_FC_ORDER(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    SeqVynMain* scene = FaceScene(name, worker, entity, execStack);
    if (!scene) return false;
    const float order = VynArgFloat(args, 0, kDefaultFaceWindowZ);
    scene->GetFaceWindow()->SetOrderZ(order);
    // The face stays above its window.
    scene->GetFaceLayer()->SetOrderZ(order + 1.0f);
    return true;
}
