// GxKivBuiltinDefault: the default built-in set, bound into the binder as
// soon as the script system exists. Its handlers live by topic:
//   builtin_flow.cpp     - jumps, calls, returns, the end of a script and the
//                          label test
//   builtin_value_*.cpp  - conversions, text, files, logs, locale and time,
//                          arithmetic and colours: functions of their
//                          arguments (builtin_value.h)
//   builtin_output.cpp   - "Print" and "DumpVarToFile", which need the
//                          running interpreter
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "platform/sys/wide_string.h"
#include "script/builtin_value.h"
#include "script/function_binder.h"

class GxKivBuiltinDefault {
public:
    virtual ~GxKivBuiltinDefault() = default;

    // Binds every name of the table to this object, in table order.
    virtual void Register(GxKivFunctionBinder& binder);

    // The registration table: names as scripts write them, with their handlers.
    static std::span<const GxKivBuiltinEntry<GxKivBuiltinDefault>> GetTable();

    // The folder "DumpVarToFile" may write into besides the game folder; set-up
    // passes the save folder once it knows it.
    void SetSaveFolder(GxWString folder) { m_SaveFolder = std::move(folder); }
    const GxWString& GetSaveFolder() const { return m_SaveFolder; }

    // ---- Values: a function of the arguments alone becomes a handler. None
    // of them fails.
    template <GxKivValueBuiltin F>
    bool Builtin_Value(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*, GxKivScriptEntity*,
                       GxKivExecStack*, GxKivVariable* result) {
        GxKivVariable unused;
        F(args, result ? *result : unused);
        return true;
    }

    // ---- Output (builtin_output.cpp)
    // Print(text): the text, never a format, as a message of the interpreter
    // (a line of the debug log).
    GxKivBuiltinSignature Builtin_Print;
    // DumpVarToFile(path): every script variable into the file, when the path
    // is allowed (variable_dump_file.h). The script goes on either way.
    GxKivBuiltinSignature Builtin_DumpVarToFile;

    // ---- Flow (builtin_flow.cpp). Labels are found from the running script,
    // so an '@' label is one of the calling script's own.
    // GO(label): the running frame continues at the label.
    GxKivBuiltinSignature Builtin_GO;
    // GOIF(condition, label if true, label if false): an empty label goes on.
    GxKivBuiltinSignature Builtin_GOIF;
    // The same two reading their arguments in place, as the stack machine
    // calls them (GxKivDelegateBase::ReadsArgumentsInPlace): the loop of
    // every script jumps through them.
    GxKivBuiltinInPlaceSignature InPlace_GO;
    GxKivBuiltinInPlaceSignature InPlace_GOIF;
    // GOSUB(label, argument): a new frame runs from the label with the
    // argument as its LOCAL "_".
    GxKivBuiltinSignature Builtin_GOSUB;
    // GOSUBIF(condition, label if true, label if false, argument).
    GxKivBuiltinSignature Builtin_GOSUBIF;
    // RETURN(value): ends the running frame with the value.
    GxKivBuiltinSignature Builtin_RETURN;
    // RETURNIF(condition, value).
    GxKivBuiltinSignature Builtin_RETURNIF;
    // EXIT(value): the script ends; both stacks are emptied.
    GxKivBuiltinSignature Builtin_EXIT;
    // RETVAL(): the value of the last RETURN or EXIT.
    GxKivBuiltinSignature Builtin_RETVAL;
    // IsLabelExist(label, script name): 1 when the label exists as seen from
    // that script (any script for a global label), else 0.
    GxKivBuiltinSignature Builtin_IsLabelExist;

private:
    GxWString m_SaveFolder;
};
