/*
 * Executes text lines and layer-edit words for the script worker. A text token is cut into name
 * and message, handed to the main scene and to VynFinishLine, and the position then moves on by
 * one token. A layer-edit word is compiled into the frame's opcode list, run at once, and the
 * position then moves to the next line. Both steps return true even after an error; goOn and the
 * script's error flag carry the outcome.
 */
#include "novel/kiv_worker_ex.h"

#include <vector>

#include "core/core.h"
#include "core/system_config.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/text_table.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_message_line.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_services.h"
#include "script/kiv.h"
#include "script/opcode_list.h"
#include "script/program_definitions.h"
#include "script/script_lines.h"

namespace {

using K = GxKivTokenKind;
using O = GxKivOpcode;

// A worker created with a null core reads the global instance's settings.
const GxSystemConfig& Config(GxCore* core) {
    return (core ? core : GxCore::GetInstance())->GetSystemConfigOrDefaults();
}

}  // namespace

bool GxKivWorkerEx::StepTextToken(GxKivFunctionBinder* /*binder*/, GxKivExecStackElement& frame,
                                  const GxKivScript& script, const GxKivToken& token, bool* goOn) {
    SeqVynMain* scene = VynFindMainScene();
    VynGameDataBase* data = VynGetServices().m_GameData;
    const GxWString scriptName = GetScriptName(&frame);
    const int32_t line = GetLine(&frame);
    // Asked before VynFinishLine marks the line, otherwise a first showing would already count as
    // read.
    const bool read = VynIsLineRead(scriptName, line);
    const bool ignoreKinsoku = data && data->IsIgnoreKinsoku();
    const int32_t mode = data ? data->GetNameIdentifyMode() : 0;
    const GxSystemConfig& config = Config(m_Core);

    const GxWString text = token.GetStr();
    // The separator stays with the message: in 太郎「やあ」 the split is 2, giving the name 太郎 and the
    // message 「やあ」.
    const int32_t split = GxStringFindFirstOf(text, config.m_MacroNameSeparator, 0);
    GxWString shownName;
    GxWString message;
    if (split < 0 || mode == 0) {
        message = text;
        if (scene) {
            scene->ClearName();
            scene->SetMessageText(message, read, ignoreKinsoku, false);
        }
    } else if (mode >= 1 && mode <= 3) {
        std::vector<GxWString> parts;
        // Both parts are read below without a size check, so the count of 2 matters. 太郎＠立ち絵 gives
        // 太郎 and 立ち絵.
        GxSplitStringFixed(parts, text.substr(0, static_cast<size_t>(split)), config.m_NameDelimiter, 2);
        message = text.substr(static_cast<size_t>(split));
        // Mode 2 shows the name only as a picture: without one it stays part of the line.
        if (mode == 2 && !VynNameImageExists(parts[0])) {
            message = parts[0] + message;
            // Cleared after the join, so the name is neither shown nor logged beside a message
            // that already contains it.
            parts[0].clear();
        }
        shownName = parts[0];
        if (scene) {
            scene->SetName(parts[0], parts[1], mode);
            scene->SetMessageText(message, read, ignoreKinsoku, false);
        }
    }
    VynFinishLine(scene, scriptName, line, shownName, message, ignoreKinsoku, false);
    frame.m_Position.NextToken(script);
    *goOn = IsRunning();
    return true;
}

bool GxKivWorkerEx::StepUnknownText(GxKivFunctionBinder* binder, GxKivExecStackElement& frame,
                                    const GxKivScript& script, const GxKivToken& token, bool* goOn) {
    GxKiv& kiv = GetKiv();
    *goOn = false;
    const GxWString word = token.GetStr();
    const GxWString extension = GxPathGetExtension(word);
    // The extension keeps its dot: dir/花子.WA gives sp.wa, a bare 太郎 gives sp.lcg.
    const GxWString name = GxStringToLower(extension.empty() ? GxWString(u"sp.lcg") : u"sp" + extension);
    const GxKivBuiltinDefinition* definition = kiv.FindBuiltinDefinition(name);
    if (!definition) {
        kiv.Error(frame.m_Position.m_ScriptName, frame.m_Position.m_Line, u"无法进行图层编辑[%s]", name);
        kiv.SetErrorFlag();
        return true;
    }
    // The call sp.xxx(title, arguments...) built in the frame's opcode list.
    frame.ResetOpcodes();
    GetValueStack().clear();
    GxKivOpcodeList& list = frame.m_OpcodeList;
    // Parsing advances this copy, so the frame still points at the word while the call is built
    // and run.
    GxKivRunPos r = frame.m_Position;
    bool built = script.Phase_Skip(static_cast<int32_t>(K::UnknownText), r) &&
                 script.Phase_Skip(static_cast<int32_t>(K::ParenOpen), r);
    if (built) {
        GxKivPushOpcode(list, O::PushStr);
        kiv.AppendOpcodeText(list, GxPathGetFileTitle(word));
        built = script.Phase_Element(list, r, r, 0);
    }
    if (built) {
        // The last opcode holds the argument count, and the title pushed first adds one: 太郎(1,
        // "a") goes from 2 to 3.
        list.back().SetInt(list.back().ToInt64() + 1);
        GxKivPushOpcode(list, O::CallBuiltin);
        list.emplace_back().SetInt(definition->m_BuiltinIndex);
        kiv.AppendOpcodeText(list, name);
        built = script.Phase_Skip(static_cast<int32_t>(K::ParenClose), r);
    }
    // Taken before the call, because a built-in may push or pop frames; a changed depth or top
    // element means the position must be left alone.
    const size_t depth = GetExecStack().size();
    if (!built || kiv.Exec_Opcode(binder, this, frame.m_Position.m_Entity, true) != 1) {
        kiv.SetErrorFlag();
        return true;
    }
    // Whatever follows ")" on the line never runs. A built-in that left the
    // frame has moved the script on already.
    const GxKivExecStack& stack = GetExecStack();
    if (stack.size() == depth && &stack.back() == &frame) frame.m_Position.NextLine(script);
    *goOn = IsRunning();
    return true;
}

std::unique_ptr<GxKivWorker> VynCreateWorker(GxKiv& kiv, const GxWString& name, GxCore* core) {
    return std::make_unique<GxKivWorkerEx>(kiv, name, core);
}
