// GxKivCall: one call of a module's built-in as its handler sees it: the
// name it was called under, its arguments, and what a report needs (the
// worker, the script entity, the execution stack).
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "script/function_binder.h"
#include "script/kiv_arg.h"
#include "script/value.h"
#include "script/worker.h"

struct GxKivCall {
    GxKivCall(const GxWString& name, GxKivVariable& args, GxKivWorker* worker, GxKivScriptEntity* entity,
              GxKivExecStack* execStack)
        : m_Name(name), m_Args(args), m_Worker(worker), m_Entity(entity), m_ExecStack(execStack) {}

    const GxWString& m_Name;
    GxKivVariable& m_Args;
    GxKivWorker* m_Worker;
    GxKivScriptEntity* m_Entity;
    GxKivExecStack* m_ExecStack;

    // Argument i; one the script left out reads as Null (text "", number 0).
    GxKivVariable& Arg(int32_t i) const { return GxKivArgument(m_Args, i); }
    // Present, not Null and with a text that is not empty: an empty string
    // selects the default.
    bool Given(int32_t i) const { return GxKivArgIsNonEmpty(&Arg(i)); }
    float Float(int32_t i) const { return static_cast<float>(Arg(i).ToFloat()); }
    // The int argument when given, else the default.
    int32_t IntOr(int32_t i, int32_t fallback) const { return Given(i) ? Arg(i).ToInt() : fallback; }

    // The built-in's error report (the built-in's name first) at the current script line.
    template <typename... A>
    void Report(GxWStringView format, const A&... args) const {
        if (m_Worker) m_Worker->ReportError(m_Name, m_Entity, m_ExecStack, format, args...);
    }
    // True when every value is finite and fits a float (a script number
    // past that range has no float, and converting it is undefined); else
    // "数值无效" is reported and the built-in does nothing.
    bool FiniteOrReport(std::initializer_list<double> values) const {
        for (double value : values) {
            if (!std::isfinite(value) || std::fabs(value) > 3.0e38) {
                Report(u"数值无效");
                return false;
            }
        }
        return true;
    }
};
