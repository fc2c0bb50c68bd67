// The default built-ins that write through the running interpreter.
#include "script/builtin_default.h"
#include "script/kiv.h"
#include "script/variable_dump_file.h"
#include "script/worker.h"

// Scripts reach the interpreter behind the worker here: the first argument becomes text, used as a
// message or as the path of a variable dump. With no worker nothing is written and the call still
// succeeds.
bool GxKivBuiltinDefault::Builtin_Print(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                        GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    const GxWString text = GxKivArgument(args, 0).ToStr();
    // The text fills a fixed format, so a percent sign in it has no effect.
    if (worker) worker->GetKiv().Message(u"%s", text);
    return true;
}

bool GxKivBuiltinDefault::Builtin_DumpVarToFile(const GxWString&, int32_t, GxKivVariable& args,
                                                GxKivWorker* worker, GxKivScriptEntity*, GxKivExecStack*,
                                                GxKivVariable*) {
    const GxWString path = GxKivArgument(args, 0).ToStr();
    if (worker) GxKivDumpVariablesToFile(path, worker->GetKiv(), *worker, m_SaveFolder);
    return true;
}
