// Test helpers for the task tree: tasks that write each hook call into a
// shared journal ("label.Hook"), can consume chosen events and can run an
// action from inside a hook, over any task class.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/seq_base.h"
#include "core/task_base.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "support/foundation/log_capture.h"

// The error lines logged while it lives, taken in portions.
class GxTaskErrorLog {
public:
    // The lines logged since the last call.
    std::vector<GxWString> Take() {
        const std::vector<GxWString>& all = m_Capture.Errors();
        std::vector<GxWString> fresh(all.begin() + static_cast<std::ptrdiff_t>(m_Taken), all.end());
        m_Taken = all.size();
        return fresh;
    }

private:
    GxTestLogCapture m_Capture;
    size_t m_Taken = 0;
};

struct GxTaskJournal {
    std::vector<std::string> calls;

    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

template <typename Base>
class GxRecordingTask : public Base {
public:
    template <typename... Args>
    GxRecordingTask(GxTaskJournal& journal, std::string label, Args&&... args)
        : Base(std::forward<Args>(args)...), m_Journal(journal), m_Label(std::move(label)) {}

    // The result a hook returns (0 unless set here).
    void Consume(const std::string& hook, int32_t result = 1) { m_Results[hook] = result; }
    // Runs after the hook is written to the journal.
    void OnCall(const std::string& hook, std::function<void()> action) {
        m_Actions[hook] = std::move(action);
    }

    void OnResume() override { Note("Resume"); }
    void OnPause() override { Note("Pause"); }
    void OnKill() override { Note("Kill"); }
    void OnSequenceEnter(int32_t i) override { Note("Enter" + std::to_string(i)); }
    void OnSequenceStart(int32_t i) override { Note("Start" + std::to_string(i)); }
    void OnSequenceLeave(int32_t i) override {
        Note("Leave" + std::to_string(i));
        Base::OnSequenceLeave(i);
    }
    int32_t Update(int32_t step, int64_t elapsed) override {
        int32_t r = Note("Update");
        Base::Update(step, elapsed);
        return r;
    }
    int32_t UpdatePrepare(int32_t step, int64_t elapsed) override {
        int32_t r = Note("Prepare");
        // Not the base's: a plain task's prepare update calls Update, which would be noted too.
        if constexpr (std::is_base_of_v<GxSeqBase, Base>) Base::UpdatePrepare(step, elapsed);
        return r;
    }
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override {
        int32_t r = Note("Submit");
        Base::SubmitDraw(step, elapsed);
        return r;
    }
    int32_t Draw(int32_t drawParam, int32_t listIndex) override {
        return Note("Draw" + std::to_string(drawParam) + "/" + std::to_string(listIndex));
    }
    int32_t DrawPrepare(int32_t drawParam, int32_t listIndex) override {
        return Note("DrawPrepare" + std::to_string(drawParam) + "/" + std::to_string(listIndex));
    }
    int32_t OnWindowActivate() override { return Note("Activate"); }
    int32_t OnMouseMove(const GxVector2&, uint32_t) override { return Note("Move"); }
    int32_t OnMouseLeftDown(const GxVector2&, uint32_t, bool doubleClick) override {
        return Note(doubleClick ? "Double" : "Click");
    }
    int32_t OnKeyDown(uint32_t, uint32_t) override { return Note("Key"); }
    int32_t OnKeyAction(const GxInputDevice*, int32_t, int64_t) override { return Note("Action"); }
    int32_t OnDeviceStick(const GxInputStick*, int32_t, int32_t, int32_t, int64_t) override {
        return Note("Stick");
    }

private:
    int32_t Note(const std::string& hook) {
        m_Journal.calls.push_back(m_Label + "." + hook);
        auto action = m_Actions.find(hook);
        if (action != m_Actions.end()) action->second();
        auto result = m_Results.find(hook);
        return result == m_Results.end() ? 0 : result->second;
    }

    GxTaskJournal& m_Journal;
    std::string m_Label;
    std::map<std::string, int32_t> m_Results;
    std::map<std::string, std::function<void()>> m_Actions;
};

using GxRecTask = GxRecordingTask<GxTaskBase>;
using GxRecFolder = GxRecordingTask<GxTaskFolder>;
using GxRecSeq = GxRecordingTask<GxSeqBase>;
