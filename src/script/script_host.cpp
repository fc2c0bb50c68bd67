/*
 * Owns the interpreter, its main worker, the default built-ins and the binder that connects them.
 * Init builds them and Term takes them down. Before Init and after Term, loading and running just
 * return false.
 */
#include "script/script_host.h"

#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/kiv_image.h"
#include "script/worker.h"

GxKivSystem::GxKivSystem() = default;

GxKivSystem::~GxKivSystem() {
    Term();
}

void GxKivSystem::Init(GxCore* core, WorkerFactory makeWorker) {
    // Makes a second Init possible: replacing m_Kiv first would destroy the interpreter under the
    // old worker.
    Term();
    m_Kiv = std::make_unique<GxKivEx>();
    const GxWString name = u"MAIN_WORKER";
    m_Worker = makeWorker ? makeWorker(*m_Kiv, name, core) : std::make_unique<GxKivWorker>(*m_Kiv, name);
    m_BuiltinDefault = std::make_unique<GxKivBuiltinDefault>();
    m_Binder = std::make_unique<GxKivFunctionBinder>();
    m_BuiltinDefault->Register(*m_Binder);
}

void GxKivSystem::Term() {
    // The binder's delegates point into the built-in sets and the worker
    // into the interpreter, so each goes before what it uses.
    m_Binder.reset();
    m_BuiltinDefault.reset();
    m_Worker.reset();
    m_Kiv.reset();
}

bool GxKivSystem::LoadBinCode() {
    return m_Kiv && m_Worker && GxKivLoadBinCode(*m_Kiv, *m_Worker);
}

bool GxKivSystem::RunLabelToEnd(const GxWString& label) {
    if (!m_Worker || !m_Worker->Start(label)) return false;
    // Blocks until the worker has no more steps; true only means that the label was started.
    while (m_Worker->Step(m_Binder.get())) {
    }
    return true;
}

GxKivSystem& GxGetKivSystem() {
    static GxKivSystem system;
    return system;
}
