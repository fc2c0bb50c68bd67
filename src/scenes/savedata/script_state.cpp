#include "scenes/savedata/script_state.h"

#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"

bool GxSaveScriptVariables(GxContentWriterBase& writer, int saveKind) {
    GxKivSystem& system = GxGetKivSystem();
    bool ok = true;
    if (GxKiv* kiv = system.GetKiv()) ok = kiv->SaveExternVariables(writer, saveKind) && ok;
    if (GxKivWorker* worker = system.GetWorker()) ok = worker->SaveVariables(writer, saveKind) && ok;
    return ok;
}

bool GxLoadScriptVariables(GxContentReaderBase& reader, int saveKind) {
    GxKivSystem& system = GxGetKivSystem();
    bool ok = true;
    if (GxKiv* kiv = system.GetKiv()) ok = kiv->LoadExternVariables(reader, saveKind) && ok;
    if (GxKivWorker* worker = system.GetWorker()) ok = worker->LoadVariables(reader, saveKind) && ok;
    return ok;
}

bool GxResetAndLoadScriptVariables(GxContentReaderBase& reader, int saveKind) {
    GxKivSystem& system = GxGetKivSystem();
    bool ok = true;
    if (GxKiv* kiv = system.GetKiv()) ok = kiv->ResetAndLoadExternVariables(reader, saveKind) && ok;
    if (GxKivWorker* worker = system.GetWorker()) ok = worker->ResetAndLoadVariables(reader, saveKind) && ok;
    return ok;
}

bool GxSaveScriptRunState(GxContentWriterBase& writer) {
    const GxKivWorker* worker = GxGetKivSystem().GetWorker();
    return !worker || worker->SaveState(writer);
}

bool GxLoadScriptRunState(GxContentReaderBase& reader) {
    GxKivWorker* worker = GxGetKivSystem().GetWorker();
    return !worker || worker->LoadState(reader);
}
