/*
 * Measures when text appears and finishes typing by looking at the task tree after a presented
 * frame. Each look walks the tree for message windows and compares what it finds with two flags,
 * so each time is printed once. The frame counters are copied along the way and printed at exit
 * with the process's usage.
 */
#include "app/bench_report.h"

#include <cstdio>

#include "core/core.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "graphics/graphics_state.h"
#include "platform/sys/process_usage.h"
#include "ui/ui_message_window.h"

namespace {

struct TextState {
    bool shown = false;  // some message window shows a character
    bool typed = false;  // and one that shows characters has typed all it can
};

// Depth first over the children; the task passed in is not tested itself. The state is only ever
// set, so one matching window is enough.
void FindText(const GxTaskBase* task, TextState* state) {
    for (const GxTaskBase* child = task->GetFirstChild(); child; child = child->GetNextSibling()) {
        const auto* window = dynamic_cast<const GxTaskUIMessageWindowFx*>(child);
        if (window && window->IsVisible() && window->IsTextVisible() && window->GetShownCharCount() > 0) {
            state->shown = true;
            // Typing ends at the end of the text or at a click wait.
            if (window->GetRestLength() == 0 || window->IsClickWaiting()) state->typed = true;
        }
        FindText(child, state);
    }
}

}  // namespace

GxPlayerBenchReport::GxPlayerBenchReport()
    : GxPlayerBenchReport(GxSysMonotonicSeconds, [](const std::string& line) {
          std::fputs(line.c_str(), stdout);
          // Read live by the tool that started the program.
          std::fflush(stdout);
      }) {}

GxPlayerBenchReport::GxPlayerBenchReport(Clock clock, Output output)
    : m_Clock(std::move(clock)), m_Output(std::move(output)) {}

void GxPlayerBenchReport::OnFramePresented(GxCore& core) {
    // Comes before the early return below, so the counters for the exit line stay current after
    // typing has ended.
    if (GxGpuDevice* device = GxGraphics::Device()) m_Stats = device->GetFrameStats();
    if (m_Typed) return;
    const GxTaskManage* manager = core.GetTaskManage();
    if (!manager || !manager->GetRootTask()) return;
    TextState state;
    FindText(manager->GetRootTask(), &state);
    if (state.shown && !m_TextShown) {
        m_TextShown = true;
        m_Output(GxFormatStringA("bench-report first-text %.6f\n", m_Clock()));
    }
    // typed is set only together with shown, so the first-text line precedes this one even when
    // both fall in the same frame.
    if (state.typed) {
        m_Typed = true;
        m_Output(GxFormatStringA("bench-report typed %.6f\n", m_Clock()));
    }
}

void GxPlayerBenchReport::ReportExit() {
    const GxSysProcessUsage usage = GxSysGetProcessUsage();
    m_Output(
        GxFormatStringA("bench-report exit frames-presented %I64u frames-skipped %I64u damaged-pixels %I64u "
                        "cpu-seconds %.3f peak-resident-bytes %I64u\n",
                        m_Stats.framesPresented, m_Stats.framesSkipped, m_Stats.damagedPixels,
                        usage.cpuSeconds, usage.peakResidentBytes));
}
