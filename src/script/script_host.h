// The script host: the program's one running script system.
//   GxKivSystem    - the interpreter, the worker, the built-in binder and the
//                    default built-in set, created and deleted together
//   GxGetKivSystem - the program's system, through which scenes, save data
//                    and debug tools reach them
//   GxKivSystemInit, GxKivSystemTerm, GxKivLoadBinCode, GxKivRunLabelToEnd -
//                    the entry points set-up, the title scene and shut-down call
// The compiler launch that set-up may run before the load is in
// kiv_compiler.h.
#pragma once

#include <memory>

#include "platform/sys/wide_string.h"

class GxCore;
class GxKiv;
class GxKivBuiltinDefault;
class GxKivFunctionBinder;
class GxKivWorker;

class GxKivSystem {
public:
    GxKivSystem();
    ~GxKivSystem();
    GxKivSystem(const GxKivSystem&) = delete;
    GxKivSystem& operator=(const GxKivSystem&) = delete;

    // Makes the one worker, with the core it works for; the novel module's
    // worker runs the story's text lines.
    using WorkerFactory = std::unique_ptr<GxKivWorker> (*)(GxKiv& kiv, const GxWString& name, GxCore* core);

    // Drops any earlier system, then creates an empty interpreter, the worker
    // "MAIN_WORKER" (by the factory, else a plain worker) and a binder holding
    // the default built-ins. The module cores add their built-ins after the
    // image is loaded.
    void Init(GxCore* core, WorkerFactory makeWorker = nullptr);
    // Deletes the binder (with every bound built-in), the default set, the
    // worker and the interpreter, in this order; all four are null after.
    void Term();
    // Loads "bincode/kivcode.qvb" into the interpreter and the worker; false
    // without a system.
    bool LoadBinCode();
    // Starts the worker at the label and steps it until a step returns false.
    // False, with nothing run, when there is no system or no such label.
    bool RunLabelToEnd(const GxWString& label);

    // Null while no system exists.
    GxKiv* GetKiv() const { return m_Kiv.get(); }
    GxKivWorker* GetWorker() const { return m_Worker.get(); }
    GxKivFunctionBinder* GetBinder() const { return m_Binder.get(); }
    GxKivBuiltinDefault* GetBuiltinDefault() const { return m_BuiltinDefault.get(); }

private:
    std::unique_ptr<GxKiv> m_Kiv;
    std::unique_ptr<GxKivWorker> m_Worker;
    std::unique_ptr<GxKivFunctionBinder> m_Binder;
    std::unique_ptr<GxKivBuiltinDefault> m_BuiltinDefault;
};

GxKivSystem& GxGetKivSystem();

inline void GxKivSystemInit(GxCore* core, GxKivSystem::WorkerFactory makeWorker = nullptr) {
    GxGetKivSystem().Init(core, makeWorker);
}
inline void GxKivSystemTerm() {
    GxGetKivSystem().Term();
}
inline bool GxKivLoadBinCode() {
    return GxGetKivSystem().LoadBinCode();
}
inline bool GxKivRunLabelToEnd(const GxWString& label) {
    return GxGetKivSystem().RunLabelToEnd(label);
}
