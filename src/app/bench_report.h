// GxPlayerBenchReport: the developer option --bench-report. It prints, on the
// system's monotonic clock (so that a tool that started the program can take
// the difference), when the first presented frame showed text and when the
// typing of that text ended, and at exit the frames presented and skipped by
// the gpu layer's frame comparison, the pixels it drew again, the CPU seconds
// and the peak resident size. One line each, "bench-report KEY VALUE...".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/core_services.h"
#include "platform/gpu/gpu_device.h"

class GxTaskBase;

class GxPlayerBenchReport final : public GxFrameObserverBase {
public:
    using Clock = std::function<double()>;
    using Output = std::function<void(const std::string& line)>;
    // By default the system's monotonic clock and standard output.
    GxPlayerBenchReport();
    GxPlayerBenchReport(Clock clock, Output output);

    void OnFramePresented(GxCore& core) override;
    // It watches for the text and the end of its typing, which only awake frames show.
    bool NeedsEveryFrame() const override { return false; }
    // The exit line; the counters are those of the last frame observed, as
    // the device is gone by the time the program ends.
    void ReportExit();

    bool HasShownText() const { return m_TextShown; }
    bool HasTyped() const { return m_Typed; }

private:
    Clock m_Clock;
    Output m_Output;
    GxGpuFrameStats m_Stats;
    bool m_TextShown = false;
    bool m_Typed = false;
};
