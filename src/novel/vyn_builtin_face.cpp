// The face built-ins: the speaker's face in the message window's face window,
// one picture or several drawn over each other from the character's FacePath.
#include <vector>

#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "foundation/missing_file_report.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_picture_internal.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"
#include "novel/vyn_tasks.h"

namespace {

constexpr float kDefaultFaceWindowZ = 12000.0f;
constexpr int32_t kFacePartCount = 4;

// The scene with its face layer, or null after the report (the layout has no face window).
SeqVynMain* FaceScene(const VynCall& call) {
    SeqVynMain* scene = VynFindMainScene();
    if (scene && scene->GetFaceLayer() && scene->GetFaceWindow()) return scene;
    call.Fail(u"表面图层未生成");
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
bool LoadFace(const VynCall& call, SeqVynMain& scene, int32_t character,
              const std::vector<GxWString>& names) {
    if (names.empty()) return ClearFace(scene);
    const DBVynCharRecord* record = GxGetEngineTables().m_VynChar.GetRecord(character);
    const GxWString folder = record ? record->FacePath : GxWString();
    std::vector<GxWString> paths;
    for (const GxWString& part : names) {
        GxWString path;
        if (!VynResolveResource(VynResourceKind::Face, folder, part, &path))
            return VynMissingResource(call, VynResourceKind::Face, u"图像文件未找到[%s]", path);
        paths.push_back(path);
    }
    VynTaskFaceLayer* face = scene.GetFaceLayer();
    GxDamagedFileWatch damaged;
    face->LoadTextureFiles(paths, VynPictureConfig().m_FaceTransitTime);
    VynReportDamagedPictures(call, damaged);
    if (face->HasContent() && VynUserConfig().m_ShowFaceWindow) {
        scene.GetFaceWindow()->Show();
    } else {
        scene.GetFaceWindow()->Hide();
    }
    return true;
}

// The opening of both face changes: the face layer's pending actions end at
// once and an empty character name clears the face; `load` does the rest.
template <typename Load>
bool ChangeFace(const VynCall& call, Load load) {
    SeqVynMain* scene = FaceScene(call);
    if (!scene) return false;
    scene->GetFaceLayer()->FlushActions();
    const GxWString character = call.Arg(0).ToStr();
    if (character.empty()) return ClearFace(*scene);
    return load(*scene, character);
}

}  // namespace

bool VynBuiltin::Builtin_FACE(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                              GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    // Without a name the block is not read: its lines run as statements.
    return ChangeFace(call, [&call](SeqVynMain& scene, const GxWString& character) {
        const int32_t index = GxFindVynCharIndex(character);
        if (index < 0) return call.Fail(u"角色名[%s]未指定", character);
        std::vector<GxWString> parts;
        if (!VynReadBlockList(call, u"endface", u"ENDFACE前有未处理的token[%s]", &parts)) return false;
        return LoadFace(call, scene, index, parts);
    });
}

bool VynBuiltin::Builtin_FC(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                            GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    return ChangeFace(call, [&call](SeqVynMain& scene, const GxWString& character) {
        std::vector<GxWString> parts;
        for (int32_t i = 1; i <= kFacePartCount; ++i) {
            if (call.Given(i)) parts.push_back(call.Arg(i).ToStr());
        }
        // Without parts the face clears whatever the name is.
        if (parts.empty()) return ClearFace(scene);
        const int32_t index = GxFindVynCharIndex(character);
        if (index < 0) return call.Fail(u"角色名[%s]未指定", character);
        return LoadFace(call, scene, index, parts);
    });
}

bool VynBuiltin::Builtin_FC_SYNC(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                 GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    const int32_t mode = call.Arg(0).ToInt();
    if (VynGameDataBase* data = VynGetServices().m_GameData) data->SetFaceSyncMode(mode);
    if (SeqVynMain* scene = VynFindMainScene()) scene->SyncFace(mode);
    return true;
}

bool VynBuiltin::Builtin_FC_POS(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    SeqVynMain* scene = FaceScene(call);
    if (!scene) return false;
    GxTaskUIBase* window = scene->GetFaceWindow();
    const GxVector3 current = window->GetPos();
    window->SetPos(GxVector3(VynArgFloat(call, 0, current.x), VynArgFloat(call, 1, current.y), 0.0f));
    return true;
}

bool VynBuiltin::Builtin_FC_ORDER(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    SeqVynMain* scene = FaceScene(call);
    if (!scene) return false;
    const float order = VynArgFloat(call, 0, kDefaultFaceWindowZ);
    scene->GetFaceWindow()->SetOrderZ(order);
    // The face stays above its window.
    scene->GetFaceLayer()->SetOrderZ(order + 1.0f);
    return true;
}
