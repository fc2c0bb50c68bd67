// The choice and dialog built-ins: the "SEL" family that fills the choice
// menu of the game data and opens it in the main novel scene, the chosen
// item, and the yes-or-no question of the system overlay's user dialog.
#include <vector>

#include "core/core.h"
#include "core/seq_base.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_records.h"
#include "novel/vyn_services.h"

namespace {

constexpr int32_t kSingleOK = 1;

constexpr int32_t kChoiceCount = SeqVynMain::kChoiceCount;

// The menu's items as the game data keeps them, item 0 and the ten choices;
// a shorter list (a damaged save) grows so that no item is read past its end.
std::vector<VynSelectItem> MenuItems(const VynGameDataBase& data) {
    std::vector<VynSelectItem> items = data.GetSelectMenuItems();
    if (items.size() < static_cast<size_t>(kChoiceCount + 1)) items.resize(kChoiceCount + 1);
    return items;
}

// Item i of the family belongs to argument i - 1; each given argument sets the item.
template <typename Set>
bool SetGivenItems(const VynCall& call, Set&& set) {
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return true;
    std::vector<VynSelectItem> items = MenuItems(*data);
    for (int32_t i = 1; i <= kChoiceCount; ++i) {
        if (call.Given(i - 1)) set(items[static_cast<size_t>(i)], call.Arg(i - 1));
    }
    data->SetSelectMenuItems(items);
    return true;
}

// "SEL.GO" and "SEL.GOSUB": every label is stored; each one a jump could not
// find is reported, and then the call fails before any menu opens.
bool SetLabels(const VynCall& call, bool gosub) {
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return true;
    std::vector<VynSelectItem> items = MenuItems(*data);
    GxKivScriptEntity* entity = call.m_Entity;
    if (!entity && call.m_Worker) entity = call.m_Worker->GetCurrentEntity();
    bool found = true;
    for (int32_t i = 1; i <= kChoiceCount; ++i) {
        VynSelectItem& item = items[static_cast<size_t>(i)];
        item.m_Label = call.Given(i - 1) ? call.Arg(i - 1).ToStr() : GxWString();
        item.m_UseGosub = gosub && !item.m_Label.empty();
        if (item.m_Label.empty() || !call.m_Worker) continue;
        if (!call.m_Worker->GetKiv().FindLabelFrom(item.m_Label, entity)) {
            call.Fail(u"选项[%d]的标签[%s]未找到", i, item.m_Label);
            found = false;
        }
    }
    data->SetSelectMenuItems(items);
    return found;
}

// The scene that hears the dialog's answer: the main novel scene while it is
// current in a worker slot, else the scene of slot 0.
GxSeqBase* DialogListener(GxTaskManage& manager) {
    SeqVynMain* novel = VynFindMainScene();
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

bool VynBuiltin::Builtin_SEL(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                             GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                             GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return true;
    std::vector<VynSelectItem> items = MenuItems(*data);
    for (int32_t i = 1; i <= kChoiceCount; ++i) {
        VynSelectItem& item = items[static_cast<size_t>(i)];
        if (call.Given(i - 1)) {
            item.m_Text = call.Arg(i - 1).ToStr();
        } else {
            // An item without text stays hidden.
            item.m_Text.clear();
            item.m_Enable = false;
            item.m_Visible = false;
            item.m_UseGosub = false;
        }
    }
    data->SetSelectMenuItems(items);
    // Each "SEL" statement has its own key in the taken-choice flags unless the script named one.
    if (data->GetSelectHash().empty() && worker)
        data->SetSelectHash(GxFormatString(u"%s:%d", worker->GetScriptName(), worker->GetLine() + 1));
    if (data->IsWindowHiddenByCommand()) data->SetWindowHiddenByCommand(false);
    if (SeqVynMain* scene = VynFindMainScene()) scene->OpenSelectMenu();
    return true;
}

bool VynBuiltin::Builtin_SEL_GO(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                GxKivVariable* /*result*/) {
    return SetLabels({name, args, worker, entity, execStack}, false);
}

bool VynBuiltin::Builtin_SEL_GOSUB(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                   GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                   GxKivVariable* /*result*/) {
    return SetLabels({name, args, worker, entity, execStack}, true);
}

bool VynBuiltin::Builtin_SEL_VISIBLE(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                     GxKivWorker* worker, GxKivScriptEntity* entity,
                                     GxKivExecStack* execStack, GxKivVariable* /*result*/) {
    return SetGivenItems(
        {name, args, worker, entity, execStack},
        [](VynSelectItem& item, const GxKivVariable& flag) { item.m_Visible = flag.ToInt64() != 0; });
}

bool VynBuiltin::Builtin_SEL_ENABLE(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                    GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                    GxKivVariable* /*result*/) {
    return SetGivenItems(
        {name, args, worker, entity, execStack},
        [](VynSelectItem& item, const GxKivVariable& flag) { item.m_Enable = flag.ToInt64() != 0; });
}

bool VynBuiltin::Builtin_SEL_HELP(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                  GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                  GxKivVariable* /*result*/) {
    return SetGivenItems({name, args, worker, entity, execStack},
                         [](VynSelectItem& item, const GxKivVariable& text) { item.m_Help = text.ToStr(); });
}

bool VynBuiltin::Builtin_SEL_HASH(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                  GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                  GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    if (VynGameDataBase* data = VynGetServices().m_GameData)
        data->SetSelectHash(call.Given(0) ? call.Arg(0).ToStr() : GxWString());
    return true;
}

bool VynBuiltin::Builtin_SEL_CANCEL(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                    GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                    GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    if (VynGameDataBase* data = VynGetServices().m_GameData)
        data->SetCancelSelectNum(call.Given(0) ? static_cast<int32_t>(call.Arg(0).ToInt64()) : 0);
    return true;
}

bool VynBuiltin::Builtin_GetLastSelect(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                       GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                       GxKivExecStack* /*execStack*/, GxKivVariable* result) {
    const VynGameDataBase* data = VynGetServices().m_GameData;
    result->SetInt(data ? data->GetLastSelectNum() : 0);
    return true;
}
