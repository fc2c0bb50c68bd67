/*
 * Turns a function key into one developer action on the running game. The key code is reduced to a
 * number from 1 to 11, and a switch on that number calls the helper or flips the setting. The
 * script actions take their state from the global script system: its main worker supplies the
 * script name and line, its interpreter the error flag. Folders and the editor command come from
 * the core's configuration or its defaults. An action whose scene, data, worker or configuration
 * is absent ends quietly, so a key may be pressed in any scene.
 */
#include "scenes/developer_keys.h"

#include "core/core.h"
#include "core/seq_base.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/user_config_base.h"
#include "foundation/date_time.h"
#include "foundation/log.h"
#include "graphics/texture_factory.h"
#include "platform/sys/text_file.h"
#include "platform/window/virtual_key.h"
#include "scenes/shell/shell_access.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"

namespace {

constexpr GxWChar kNovelMainScene[] = u"SeqVynMain";

// Gives 1 for F1 up to 11 for F11, and 0 for F12 and everything else, which the switch below
// treats as no action. The range test comes first because the subtraction is unsigned and would
// wrap for codes below F1.
int32_t FunctionKey(uint32_t virtualKey) {
    if (virtualKey < GX_VK_F1 || virtualKey > GX_VK_F1 + 10) return 0;
    return static_cast<int32_t>(virtualKey - GX_VK_F1) + 1;
}

// Looks at sequence worker 0 and compares the task name of its current scene. A missing manager,
// worker or scene counts as "not the novel", so callers need no null checks of their own.
bool IsNovelMainCurrent(const GxCore& core) {
    const GxTaskManage* manager = core.GetTaskManage();
    const GxSeqWorker* worker = manager ? manager->GetSeqWorker(0) : nullptr;
    return worker && worker->m_Current && worker->m_Current->GetTaskName() == kNovelMainScene;
}

// The main worker's current script, or empty.
GxWString RunningScriptName() {
    const GxKivWorker* worker = GxGetKivSystem().GetWorker();
    return worker ? worker->GetScriptName() : GxWString();
}

GxWString RunningScriptPath(const GxCore& core, const GxWString& name) {
    return GxSysGetFullPath(core.GetSystemConfigOrDefaults().m_DirScripts + name);
}

// The result of the write is dropped: after a failure the key simply leaves no debug line. The
// folder and file name are joined as they are, so m_SaveFolder has to end with its separator.
void DumpVariables(const GxCore& core, const GxWChar* fileName, GxVariableDumpKind kind) {
    GxWriteVariableDump(core.GetSystemConfigOrDefaults().m_SaveFolder + fileName, kind, GxTimeNow());
}

// The voice of track 0 that the game data records, in the file manager.
void ShowCurrentVoice(const GxCore& core) {
    const GxUserDataBase* data = core.GetUserData();
    if (!IsNovelMainCurrent(core) || !data) return;
    const GxWString& name = data->m_VoiceTracks[0].m_FileName;
    if (!name.empty()) GxShowInExplorer(GxSysGetFullPath(name));
}

void ShowRunningScript(const GxCore& core) {
    if (!IsNovelMainCurrent(core)) return;
    const GxWString name = RunningScriptName();
    if (!name.empty()) GxShowInExplorer(RunningScriptPath(core, name));
}

}  // namespace

int32_t GxNextTargetFrameRate(int32_t rate) {
    switch (rate) {
        case 10:
            return 60;
        case 30:
            return 10;
        case 45:
            return 30;
        default:
            return 45;
    }
}

bool GxWriteVariableDump(const GxWString& path, GxVariableDumpKind kind, int64_t time) {
    const GxKivSystem& system = GxGetKivSystem();
    // Both objects are required whichever kind is asked for, so a dump of the permanent variables
    // also fails when there is no worker.
    if (!system.GetKiv() || !system.GetWorker()) return false;
    GxWString text = GxTimeToString(time) + u"\n";
    if (kind == GxVariableDumpKind::Worker) {
        system.GetWorker()->DumpVariables(text, 0);
    } else {
        system.GetKiv()->DumpVariables(text, 0);
    }
    if (!GxSysWriteUtf16Text(path, text)) return false;
    if (kind == GxVariableDumpKind::Worker) {
        GxPrintDebug(u"%sに通常変数をダンプしました\n", path);
    } else {
        GxPrintDebug(u"%sに永続&広域変数をダンプしました\n", path);
    }
    return true;
}

int32_t GxDeveloperEditorLine(int32_t workerLine, bool scriptError) {
    const int32_t line = workerLine >= 1 ? workerLine : 1;
    return scriptError ? line + 1 : line;
}

bool GxOpenRunningScriptInEditor(GxCore& core) {
    const GxKivSystem& system = GxGetKivSystem();
    const GxWString name = RunningScriptName();
    if (name.empty()) return false;
    const GxWString path = RunningScriptPath(core, name);
    if (path.empty()) return false;
    // A non-empty name can only have come from an existing worker, so GetWorker() needs no second
    // check here.
    const int32_t line =
        GxDeveloperEditorLine(system.GetWorker()->GetLine(), system.GetKiv()->GetErrorFlag());
    const GxWString& command = core.GetSystemConfigOrDefaults().m_TextEditorCommand;
    if (command.empty()) return GxOpenTextFileAtLine(line, 0, path);
    return GxRunCommandArguments(GxExpandEditorCommandArguments(line, 0, command, path));
}

void GxRunDeveloperKey(GxCore& core, uint32_t virtualKey) {
    GxSystemConfig* config = core.GetSystemConfig();
    switch (FunctionKey(virtualKey)) {
        case 1:
            DumpVariables(core, kGxVariableDumpFile, GxVariableDumpKind::Worker);
            break;
        case 2:
            DumpVariables(core, kGxExternVariableDumpFile, GxVariableDumpKind::Extern);
            break;
        case 3:
            GxGetTextureFactory().Dump();
            GxGetTextureFlexFactory().Dump();
            break;
        case 4: {
            GxFrameTimer& timer = core.GetFrameTimer();
            timer.SetTargetRate(GxNextTargetFrameRate(timer.GetTargetRate()));
            break;
        }
        case 5:
            // This needs the real configuration, not the defaults used elsewhere, because the
            // setting is written; without one the key does nothing.
            if (config) config->m_DebugConsoleFlag = !config->m_DebugConsoleFlag;
            break;
        case 6:
            ShowCurrentVoice(core);
            break;
        case 9:
            if (config) config->m_OutlineSwitch = !config->m_OutlineSwitch;
            break;
        case 10:
            ShowRunningScript(core);
            break;
        case 11:
            GxOpenRunningScriptInEditor(core);
            break;
        default:
            break;  // F7, F8 and other keys
    }
}
