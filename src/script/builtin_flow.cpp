// The flow built-ins: scripts have no jump, call or return statements of
// their own, so these act on the calling worker. The statement that calls one
// has already moved its frame past itself: a jump overwrites that position, a
// call leaves it for the return.
#include "foundation/string_util.h"
#include "script/builtin_default.h"
#include "script/worker.h"

namespace {

bool IsTrue(const GxKivVariable& condition) {
    // A comparison gives an Int: read without the conversion.
    if (condition.IsType(GxKivValueType::Int)) return condition.PeekInt() != 0;
    return condition.ToInt64() != 0;
}

// A label argument as text: a text argument is read in place (a jump back in
// a loop allocates nothing), anything else is converted into `converted`.
GxWStringView LabelText(const GxKivVariable& argument, GxWString& converted) {
    if (argument.IsType(GxKivValueType::Str)) return argument.GetText();
    converted = argument.ToStr();
    return converted;
}

// A failed jump or call stops the script: the report, the error flag, false.
bool ReportMissingLabel(const GxWString& name, GxKivWorker& worker, GxKivScriptEntity* entity,
                        GxKivExecStack* execStack, GxWStringView label) {
    worker.ReportError(name, entity, execStack, u"飛び先のラベルが見つかりません[%s]", label);
    worker.GetKiv().SetErrorFlag();
    return false;
}

bool JumpOrReport(const GxWString& name, GxKivWorker& worker, GxKivScriptEntity* entity,
                  GxKivExecStack* execStack, GxWStringView label) {
    return worker.Jump(label) || ReportMissingLabel(name, worker, entity, execStack, label);
}

bool CallOrReport(const GxWString& name, GxKivWorker& worker, GxKivScriptEntity* entity,
                  GxKivExecStack* execStack, const GxWString& label, const GxKivVariableSet& argument) {
    return worker.Call(label, &argument) || ReportMissingLabel(name, worker, entity, execStack, label);
}

// The callee sees the argument as its LOCAL "_".
GxKivVariableSet MakeCallArgument(const GxKivVariable& value) {
    GxKivVariableSet argument(value);
    argument.m_Name = u"_";
    argument.m_Scope = static_cast<int32_t>(GxKivScope::Local);
    return argument;
}

}  // namespace

bool GxKivBuiltinDefault::Builtin_GO(const GxWString& name, int32_t index, GxKivVariable& args,
                                     GxKivWorker* worker, GxKivScriptEntity* entity,
                                     GxKivExecStack* execStack, GxKivVariable* result) {
    return InPlace_GO(name, index, GxKivArgsInPlace::Of(args), worker, entity, execStack, result);
}

bool GxKivBuiltinDefault::InPlace_GO(const GxWString& name, int32_t, const GxKivArgsInPlace& args,
                                     GxKivWorker* worker, GxKivScriptEntity* entity,
                                     GxKivExecStack* execStack, GxKivVariable*) {
    if (!worker) return false;
    // No label has an empty name, so GO without one fails.
    GxWString converted;
    return JumpOrReport(name, *worker, entity, execStack, LabelText(args[0], converted));
}

bool GxKivBuiltinDefault::Builtin_GOIF(const GxWString& name, int32_t index, GxKivVariable& args,
                                       GxKivWorker* worker, GxKivScriptEntity* entity,
                                       GxKivExecStack* execStack, GxKivVariable* result) {
    return InPlace_GOIF(name, index, GxKivArgsInPlace::Of(args), worker, entity, execStack, result);
}

bool GxKivBuiltinDefault::InPlace_GOIF(const GxWString& name, int32_t, const GxKivArgsInPlace& args,
                                       GxKivWorker* worker, GxKivScriptEntity* entity,
                                       GxKivExecStack* execStack, GxKivVariable*) {
    if (!worker) return false;
    GxWString converted;
    const GxWStringView label = LabelText(args[IsTrue(args[0]) ? 1 : 2], converted);
    if (label.empty()) return true;
    return JumpOrReport(name, *worker, entity, execStack, label);
}

bool GxKivBuiltinDefault::Builtin_GOSUB(const GxWString& name, int32_t, GxKivVariable& args,
                                        GxKivWorker* worker, GxKivScriptEntity* entity,
                                        GxKivExecStack* execStack, GxKivVariable*) {
    if (!worker) return false;
    const GxKivVariableSet argument = MakeCallArgument(GxKivArgument(args, 1));
    return CallOrReport(name, *worker, entity, execStack, GxKivArgument(args, 0).ToStr(), argument);
}

bool GxKivBuiltinDefault::Builtin_GOSUBIF(const GxWString& name, int32_t, GxKivVariable& args,
                                          GxKivWorker* worker, GxKivScriptEntity* entity,
                                          GxKivExecStack* execStack, GxKivVariable*) {
    if (!worker) return false;
    const GxKivVariableSet argument = MakeCallArgument(GxKivArgument(args, 3));
    const GxWString label =
        IsTrue(GxKivArgument(args, 0)) ? GxKivArgument(args, 1).ToStr() : GxKivArgument(args, 2).ToStr();
    if (label.empty()) return true;
    return CallOrReport(name, *worker, entity, execStack, label, argument);
}

bool GxKivBuiltinDefault::Builtin_RETURN(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                         GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    if (!worker) return false;
    // From the outermost frame this ends the script, which is no failure.
    worker->Return(&GxKivArgument(args, 0));
    return true;
}

bool GxKivBuiltinDefault::Builtin_RETURNIF(const GxWString&, int32_t, GxKivVariable& args,
                                           GxKivWorker* worker, GxKivScriptEntity*, GxKivExecStack*,
                                           GxKivVariable*) {
    if (!worker) return false;
    if (IsTrue(GxKivArgument(args, 0))) worker->Return(&GxKivArgument(args, 1));
    return true;
}

bool GxKivBuiltinDefault::Builtin_EXIT(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                       GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    if (!worker) return false;
    worker->Exit(&GxKivArgument(args, 0));
    return true;
}

bool GxKivBuiltinDefault::Builtin_RETVAL(const GxWString&, int32_t, GxKivVariable&, GxKivWorker* worker,
                                         GxKivScriptEntity*, GxKivExecStack*, GxKivVariable* result) {
    if (!worker) return false;
    if (result) *result = worker->GetReturnValue();
    return true;
}

bool GxKivBuiltinDefault::Builtin_IsLabelExist(const GxWString&, int32_t, GxKivVariable& args,
                                               GxKivWorker* worker, GxKivScriptEntity*, GxKivExecStack*,
                                               GxKivVariable* result) {
    if (!worker) return false;
    const GxWString label = GxKivArgument(args, 0).ToStr();
    const GxWString scriptName = GxStringToLower(GxKivArgument(args, 1).ToStr());
    if (result) result->SetInt(worker->GetKiv().IsLabelExist(label, scriptName) ? 1 : 0);
    return true;
}
