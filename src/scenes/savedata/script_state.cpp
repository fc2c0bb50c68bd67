/*
 * Forwards the script's save, load and reset calls to the interpreter and the main worker that the
 * script system holds at that moment. The variable calls share one helper, so a read meets the two
 * parts in the order a write left them. The run state comes from the worker alone. A part that
 * does not exist is passed over and counts as success.
 */
#include "scenes/savedata/script_state.h"

#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"

namespace {

// The interpreter's part, then the worker's, each only when it exists.
template <typename KivPart, typename WorkerPart>
bool BothParts(KivPart kivPart, WorkerPart workerPart) {
    GxKivSystem& system = GxGetKivSystem();
    bool ok = true;
    if (GxKiv* kiv = system.GetKiv()) ok = kivPart(*kiv) && ok;
    // The call stands before "&& ok" so that it is made even after a failure: if the interpreter's
    // part gave false, the worker still takes its turn and the result stays false.
    if (GxKivWorker* worker = system.GetWorker()) ok = workerPart(*worker) && ok;
    return ok;
}

}  // namespace

bool GxSaveScriptVariables(GxContentWriterBase& writer, int saveKind) {
    return BothParts([&](GxKiv& kiv) { return kiv.SaveExternVariables(writer, saveKind); },
                     [&](GxKivWorker& worker) { return worker.SaveVariables(writer, saveKind); });
}

bool GxLoadScriptVariables(GxContentReaderBase& reader, int saveKind) {
    return BothParts([&](GxKiv& kiv) { return kiv.LoadExternVariables(reader, saveKind); },
                     [&](GxKivWorker& worker) { return worker.LoadVariables(reader, saveKind); });
}

bool GxResetAndLoadScriptVariables(GxContentReaderBase& reader, int saveKind) {
    return BothParts([&](GxKiv& kiv) { return kiv.ResetAndLoadExternVariables(reader, saveKind); },
                     [&](GxKivWorker& worker) { return worker.ResetAndLoadVariables(reader, saveKind); });
}

bool GxSaveScriptRunState(GxContentWriterBase& writer) {
    const GxKivWorker* worker = GxGetKivSystem().GetWorker();
    return !worker || worker->SaveState(writer);
}

bool GxLoadScriptRunState(GxContentReaderBase& reader) {
    GxKivWorker* worker = GxGetKivSystem().GetWorker();
    return !worker || worker->LoadState(reader);
}

void GxResetScriptPlayState() {
    GxKivSystem& system = GxGetKivSystem();
    if (GxKivWorker* worker = system.GetWorker()) worker->ResetForNewGame();
    if (GxKiv* kiv = system.GetKiv()) kiv->ResetGameExternVariables();
}
