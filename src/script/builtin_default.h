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
    GxKivBuiltinSignature Builtin_GO;
    // GOIF(condition, label if true, label if false): an empty label goes on.
    GxKivBuiltinSignature Builtin_GOIF;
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
};
