// Stand-in for the built-ins' shared call record until the conventions file lands.
#pragma once

#include <cstdint>

#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/kiv_arg.h"
#include "script/worker.h"

// Bundles one built-in's arguments and script context, so that helpers can read arguments and
// report errors. It holds references and plain pointers, so it must not outlive the built-in's
// call.
struct VynCall {
    const GxWString& m_Name;
    GxKivVariable& m_Args;
    GxKivWorker* m_Worker;
    GxKivScriptEntity* m_Entity;
    GxKivExecStack* m_ExecStack;

    GxKivVariable& Arg(int32_t i) const { return GxKivArgument(m_Args, i); }
    bool Given(int32_t i) const { return GxKivArgIsNonEmpty(&Arg(i)); }
    float Float(int32_t i) const { return static_cast<float>(Arg(i).ToFloat()); }

    // Always returns false, so a built-in can report and leave in one statement.
    template <typename... A>
    bool Fail(GxWStringView format, const A&... args) const {
        // Without a worker there is nowhere to report to, but the call still fails.
        if (!m_Worker) return false;
        m_Worker->ReportError(m_Name, m_Entity, m_ExecStack, format, args...);
        m_Worker->GetKiv().SetErrorFlag();
        return false;
    }
};

#include "novel/vyn_services.h"

inline void VynSetWaitHold(const VynCall& call, int32_t GxUserDataHolds::*hold) {
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return;
    if (call.Given(0) && call.Arg(0).ToInt64() != 0) data->SetWindowHiddenByCommand(true);
    // Bit 0 is always set: an argument of 4 gives 5. Without one, the low four bits are set (15).
    const int32_t mask = call.Given(1) ? (call.Arg(1).ToInt() | 1) : 15;
    // The whole set is read, changed in one member and written back, so the other holds keep their
    // values.
    GxUserDataHolds holds = data->GetHolds();
    holds.*hold = mask;
    data->SetHolds(holds);
}
