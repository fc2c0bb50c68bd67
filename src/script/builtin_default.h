// GxKivBuiltinDefault: the default built-in set, bound into the binder as
// soon as the script system exists. Its handlers live by topic:
//   builtin_flow.cpp - jumps, calls, returns, the end of a script and the
//                      label test
#pragma once

#include <cstdint>
#include <span>

#include "platform/sys/wide_string.h"
#include "script/function_binder.h"

class GxKivBuiltinDefault {
public:
    virtual ~GxKivBuiltinDefault() = default;

    // Binds every name of the table to this object, in table order.
    virtual void Register(GxKivFunctionBinder& binder);

    // The registration table: names as scripts write them, with their handlers.
    static std::span<const GxKivBuiltinEntry<GxKivBuiltinDefault>> GetTable();

    // ---- Flow (builtin_flow.cpp). Labels are found from the running script,
    // so an '@' label is one of the calling script's own.
    // GO(label): the running frame continues at the label.
    bool Builtin_GO(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                    GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
    // GOIF(condition, label if true, label if false): an empty label goes on.
    bool Builtin_GOIF(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                      GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
    // GOSUB(label, argument): a new frame runs from the label with the
    // argument as its LOCAL "_".
    bool Builtin_GOSUB(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                       GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
    // GOSUBIF(condition, label if true, label if false, argument).
    bool Builtin_GOSUBIF(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                         GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
    // RETURN(value): ends the running frame with the value.
    bool Builtin_RETURN(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                        GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
    // RETURNIF(condition, value).
    bool Builtin_RETURNIF(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                          GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
    // EXIT(value): the script ends; both stacks are emptied.
    bool Builtin_EXIT(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                      GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
    // RETVAL(): the value of the last RETURN or EXIT.
    bool Builtin_RETVAL(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                        GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
    // IsLabelExist(label, script name): 1 when the label exists as seen from
    // that script (any script for a global label), else 0.
    bool Builtin_IsLabelExist(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                              GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result);
};
