// The game data and system built-ins: the running game's title and option
// texts, the extra-option bits, the auto-save, the way back to the title,
// script access to the system configuration, the scenes of the two worker
// slots, the developer switch, the program's signature, the replay mode and
// the replay labels passed.
#include <string_view>

#include "core/core.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "core/user_config_base.h"
#include "foundation/digest.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "novel/vyn_core.h"
#include "novel/vyn_embedded_image.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_records.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"

namespace {

// Matched against task names in Builtin_JumpToTitle and also printed in its error line, so a
// renamed title scene needs the same change here.
constexpr GxWChar kTitleSceneName[] = u"SeqTitle";
// The title scene's start mode when the story hands back to it.
constexpr int32_t kTitleStartMode = 6;
// Builtin_AutoSave hands this alignment and the colour below to the overlay unchanged; scripts can
// choose only the notice's text and icon.
constexpr int32_t kNoticeIconAlign = 1;
constexpr uint32_t kNoticeColor = 0xFFFFFFFFu;
// The lookup key of the carried picture. Another picture under this key gives scripts another
// signature text.
constexpr std::string_view kSignatureImage = "system_signature";

// Null when no records service is set. The built-ins below ask again on each call and test the
// pointer: setters then do nothing, getters give 0 or the empty text, and the script runs on in
// both cases.
VynRecordsBase* Records() {
    return VynGetServices().m_Records;
}

// The count is an exclusive bound: with sixteen slots 15 passes and 16 fails. The index is signed,
// so the lower bound has to be tested too, or -1 from a script would get through.
bool IsOptionIndex(int32_t index) {
    return index >= 0 && index < VynRecordsBase::kOptionStringCount;
}

// The bit number as the script gives it, kept to the word: bit & 31 is the
// remainder for every non-negative number and never a negative shift.
uint32_t ExtraOptionBit(const VynCall& call) {
    // 35 & 31 is 3, so 35 and 3 name the same bit. -1 becomes 0xFFFFFFFF as unsigned, and & 31
    // leaves 31. The 1u keeps the shift to bit 31 unsigned.
    return 1u << (static_cast<uint32_t>(call.Arg(0).ToInt()) & 31u);
}

// The worker slot the script names (0 or 1); null for any other number.
const GxSeqWorker* SlotOf(GxCore* core, const VynCall& call) {
    // The null test covers only a core without a task manager; the check of the slot number is
    // left to GetSeqWorker. Callers have to test the result before reading a field.
    const GxTaskManage* manager = core->GetTaskManage();
    return manager ? manager->GetSeqWorker(call.Arg(0).ToInt()) : nullptr;
}

}  // namespace

bool VynBuiltin::Builtin_SetExtraOption(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                        GxKivWorker* worker, GxKivScriptEntity* entity,
                                        GxKivExecStack* execStack, GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    VynRecordsBase* records = Records();
    // Absent records are no script error: the call returns true and the next statement runs,
    // unlike call.Fail, which stops the script.
    if (!records) return true;
    const uint32_t bit = ExtraOptionBit(call);
    const uint32_t bits = records->GetExtraOption();
    // The whole word is read, changed in one bit and written back, so the other 31 options keep
    // their state. Bit 3 is the mask 0x8: a non-zero second argument ORs it in, and 0 clears it
    // with & ~0x8.
    records->SetExtraOption(call.Arg(1).ToInt() != 0 ? bits | bit : bits & ~bit);
    return true;
}

bool VynBuiltin::Builtin_GetExtraOption(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                        GxKivWorker* worker, GxKivScriptEntity* entity,
                                        GxKivExecStack* execStack, GxKivVariable* result) {
    const VynCall call{name, args, worker, entity, execStack};
    const VynRecordsBase* records = Records();
    // The masked word is turned into 1 or 0 before it reaches the script. Passed on as it is, bit
    // 3 would read as 8 and bit 31 as 0x80000000, which does not fit a positive int32_t.
    result->SetInt(records && (records->GetExtraOption() & ExtraOptionBit(call)) != 0 ? 1 : 0);
    return true;
}

bool VynBuiltin::Builtin_SetGameDataTitle(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& args,
                                          GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                          GxKivExecStack* /*execStack*/, GxKivVariable* /*result*/) {
    // The argument is read straight from args because this call has no failure to report, and so
    // needs no VynCall with its worker and stack.
    if (VynRecordsBase* records = Records()) records->SetGameDataTitle(GxKivArgument(args, 0).ToStr());
    return true;
}

bool VynBuiltin::Builtin_GetGameDataTitle(const GxWString& /*name*/, int32_t /*index*/,
                                          GxKivVariable& /*args*/, GxKivWorker* /*worker*/,
                                          GxKivScriptEntity* /*entity*/, GxKivExecStack* /*execStack*/,
                                          GxKivVariable* result) {
    const VynRecordsBase* records = Records();
    // A script cannot tell absent records from a title that is empty; both read as the empty text.
    result->SetStr(records ? records->GetGameDataTitle() : GxWString());
    return true;
}

bool VynBuiltin::Builtin_SetGameDataOption(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                           GxKivWorker* worker, GxKivScriptEntity* entity,
                                           GxKivExecStack* execStack, GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    const int32_t option = call.Arg(0).ToInt();
    // The index is checked before the records are fetched, so a bad number stops the script even
    // when there are no records. SetOptionString therefore receives only indexes from 0 to
    // kOptionStringCount - 1.
    if (!IsOptionIndex(option)) return call.Fail(u"option编号超过允许范围");
    if (VynRecordsBase* records = Records()) records->SetOptionString(option, call.Arg(1).ToStr());
    return true;
}

bool VynBuiltin::Builtin_GetGameDataOption(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                           GxKivWorker* worker, GxKivScriptEntity* entity,
                                           GxKivExecStack* execStack, GxKivVariable* result) {
    const VynCall call{name, args, worker, entity, execStack};
    const int32_t option = call.Arg(0).ToInt();
    // On this path the result is left unwritten, so a script variable waiting for the text gets no
    // value. The range is the one the setter uses, which keeps both sides agreed on what a slot
    // is.
    if (!IsOptionIndex(option)) return call.Fail(u"option编号超过允许范围");
    const VynRecordsBase* records = Records();
    result->SetStr(records ? records->GetOptionString(option) : GxWString());
    return true;
}

bool VynBuiltin::Builtin_AutoSave(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                  GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                  GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    // The player's setting decides: off saves nothing and shows no notice.
    if (!VynUserConfig().m_UseAutoSave) return true;
    // Either argument is enough for a notice. An empty text does not count as given, so
    // AutoSave("", "icon_save") shows the icon alone because of the second test, and AutoSave()
    // saves without a notice.
    if (call.Given(0) || call.Given(1)) {
        // Without an overlay the notice is dropped and the save below still runs. The notice goes
        // out before the save, so it announces the save and says nothing of its outcome.
        if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetCoreOrInstance()->GetTaskManage()))
            overlay->AddSystemNotice(call.Arg(0).ToStr(), call.Arg(1).ToStr(), kNoticeIconAlign,
                                     kNoticeColor);
    }
    // This stands outside the notice block on purpose of the flow: with the setting on, a call
    // without arguments must save as well.
    if (VynRecordsBase* records = Records()) records->AutoSave();
    return true;
}

bool VynBuiltin::Builtin_JumpToTitle(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                     GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                     GxKivExecStack* /*execStack*/, GxKivVariable* /*result*/) {
    GxTaskManage* manager = GetCoreOrInstance()->GetTaskManage();
    // A missing manager is folded into a null title, so one test below covers both cases. Past
    // that test the manager is known to be non-null as well.
    GxTaskBase* title = manager ? manager->FindTaskByName(kTitleSceneName) : nullptr;
    if (!title) {
        // The failure goes to the log and not through call.Fail, so the script carries on with the
        // statement after JumpToTitle.
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", GxWString(kTitleSceneName));
        return true;
    }
    // This asks for the change on worker slot 0 and returns; the slot holds it as pending, with 0
    // as the first parameter and the start mode 6 as the second. The script can still run
    // statements after this one in the same frame.
    manager->ChangeSequence(0, title, 0, kTitleStartMode);
    return true;
}

bool VynBuiltin::Builtin_GetSystemConfig(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                         GxKivWorker* worker, GxKivScriptEntity* entity,
                                         GxKivExecStack* execStack, GxKivVariable* result) {
    const VynCall call{name, args, worker, entity, execStack};
    const GxWString key = call.Arg(0).ToStr();
    // The value is written straight into the script's result, so it keeps whatever type the key
    // has. Reading falls back to the defaults when no configuration is set; only a key that is not
    // found fails, and the message names it.
    if (!GetCoreOrInstance()->GetSystemConfigOrDefaults().GetValueByKey(key, *result))
        return call.Fail(u"无法访问下一参数[%s]", key);
    return true;
}

bool VynBuiltin::Builtin_SetSystemConfig(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                         GxKivWorker* worker, GxKivScriptEntity* entity,
                                         GxKivExecStack* execStack, GxKivVariable* /*result*/) {
    const VynCall call{name, args, worker, entity, execStack};
    // The key is read first because both messages below quote it.
    const GxWString key = call.Arg(0).ToStr();
    // A missing value is reported and still set, as the Null it reads as.
    if (!call.Given(1) && worker) worker->ReportError(name, entity, execStack, u"请指定数值[%s]", key);
    // Writing needs a real configuration, so the defaults that serve the getters are not used
    // here. A missing configuration and an unknown key end in the same error, and both stop the
    // script.
    GxSystemConfig* config = GetCoreOrInstance()->GetSystemConfig();
    if (!config || !config->SetValueByKey(key, call.Arg(1))) return call.Fail(u"无法访问下一参数[%s]", key);
    return true;
}

bool VynBuiltin::Builtin_GetSaveDir(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                    GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                    GxKivExecStack* /*execStack*/, GxKivVariable* result) {
    // The OrDefaults form returns a reference, so no null test is needed and the script gets a
    // folder even before a configuration is set.
    result->SetStr(GetCoreOrInstance()->GetSystemConfigOrDefaults().GetSaveFolder());
    return true;
}

bool VynBuiltin::Builtin_GetCurSeqName(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                       GxKivWorker* worker, GxKivScriptEntity* entity,
                                       GxKivExecStack* execStack, GxKivVariable* result) {
    // The braces build a VynCall in place, just long enough for SlotOf to read the slot number
    // from argument 0. The five slot getters after this one work the same way.
    const GxSeqWorker* slot = SlotOf(GetCoreOrInstance(), {name, args, worker, entity, execStack});
    // A slot number other than 0 or 1 is not an error: the script gets the empty text and runs on.
    result->SetStr(slot ? slot->m_CurrentName : GxWString());
    return true;
}

bool VynBuiltin::Builtin_GetPrevSeqName(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                        GxKivWorker* worker, GxKivScriptEntity* entity,
                                        GxKivExecStack* execStack, GxKivVariable* result) {
    const GxSeqWorker* slot = SlotOf(GetCoreOrInstance(), {name, args, worker, entity, execStack});
    // Also empty for a valid slot that has not yet left a scene, so an empty text does not prove
    // that the slot number was wrong.
    result->SetStr(slot ? slot->m_PreviousName : GxWString());
    return true;
}

bool VynBuiltin::Builtin_GetCurSeqParam0(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                         GxKivWorker* worker, GxKivScriptEntity* entity,
                                         GxKivExecStack* execStack, GxKivVariable* result) {
    const GxSeqWorker* slot = SlotOf(GetCoreOrInstance(), {name, args, worker, entity, execStack});
    // 0 stands both for an unknown slot and for a parameter that is 0. A script that must tell
    // them apart can ask GetCurSeqName for the same slot.
    result->SetInt(slot ? slot->m_CurrentParam0 : 0);
    return true;
}

bool VynBuiltin::Builtin_GetCurSeqParam1(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                         GxKivWorker* worker, GxKivScriptEntity* entity,
                                         GxKivExecStack* execStack, GxKivVariable* result) {
    const GxSeqWorker* slot = SlotOf(GetCoreOrInstance(), {name, args, worker, entity, execStack});
    // JumpToTitle passes its start mode as this second parameter, so a title scene entered that
    // way would show 6 here, not in parameter 0.
    result->SetInt(slot ? slot->m_CurrentParam1 : 0);
    return true;
}

bool VynBuiltin::Builtin_GetPrevSeqParam0(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                          GxKivWorker* worker, GxKivScriptEntity* entity,
                                          GxKivExecStack* execStack, GxKivVariable* result) {
    const GxSeqWorker* slot = SlotOf(GetCoreOrInstance(), {name, args, worker, entity, execStack});
    // The previous-scene fields are read from the same slot object as the current ones, with the
    // same 0 for an unknown slot.
    result->SetInt(slot ? slot->m_PreviousParam0 : 0);
    return true;
}

bool VynBuiltin::Builtin_GetPrevSeqParam1(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                          GxKivWorker* worker, GxKivScriptEntity* entity,
                                          GxKivExecStack* execStack, GxKivVariable* result) {
    const GxSeqWorker* slot = SlotOf(GetCoreOrInstance(), {name, args, worker, entity, execStack});
    result->SetInt(slot ? slot->m_PreviousParam1 : 0);
    return true;
}

bool VynBuiltin::Builtin_GetDebugModeFlag(const GxWString& /*name*/, int32_t /*index*/,
                                          GxKivVariable& /*args*/, GxKivWorker* /*worker*/,
                                          GxKivScriptEntity* /*entity*/, GxKivExecStack* /*execStack*/,
                                          GxKivVariable* result) {
    // The flag is read anew on each call, so a change while a script runs shows at the next call.
    // Scripts get 1 or 0, which they can use in sums.
    result->SetInt(GetCoreOrInstance()->GetSystemConfigOrDefaults().m_DebugModeFlag ? 1 : 0);
    return true;
}

bool VynBuiltin::Builtin_GetSystemSignature(const GxWString& /*name*/, int32_t /*index*/,
                                            GxKivVariable& /*args*/, GxKivWorker* /*worker*/,
                                            GxKivScriptEntity* /*entity*/, GxKivExecStack* /*execStack*/,
                                            GxKivVariable* result) {
    const std::string_view image = VynEmbeddedImage(kSignatureImage);
    // A picture that is not found gives an empty view; the checksum is then set to 0 without
    // touching the data, and the script reads "00000000".
    const uint32_t crc = image.empty() ? 0 : GxCrc32(image.data(), image.size());
    // The width of 8 with zero fill keeps the text at eight upper-case digits: a checksum of
    // 0x1A2B would read "00001A2B". Scripts that compare the text depend on this form.
    result->SetStr(GxFormatString(u"%08X", crc));
    return true;
}

bool VynBuiltin::Builtin_GetReplayMode(const GxWString& /*name*/, int32_t /*index*/, GxKivVariable& /*args*/,
                                       GxKivWorker* /*worker*/, GxKivScriptEntity* /*entity*/,
                                       GxKivExecStack* /*execStack*/, GxKivVariable* result) {
    const VynGameDataBase* data = VynGetServices().m_GameData;
    // Absent game data counts as normal play, so the script reads 0.
    result->SetInt(data && data->IsReplayMode() ? 1 : 0);
    return true;
}

bool VynBuiltin::Builtin_GetPassedLabel(const GxWString& name, int32_t /*index*/, GxKivVariable& args,
                                        GxKivWorker* worker, GxKivScriptEntity* entity,
                                        GxKivExecStack* execStack, GxKivVariable* result) {
    const VynCall call{name, args, worker, entity, execStack};
    // An empty label fails just as a missing one does, and before the records are looked up, so
    // the mistake shows even where no records exist.
    if (!call.Given(0)) return call.Fail(u"请指定标签名");
    const VynRecordsBase* records = Records();
    // 0 covers both a label not yet passed and absent records; neither stops the script.
    result->SetInt(records && records->IsReplayLabelPassed(call.Arg(0).ToStr()) ? 1 : 0);
    return true;
}
