// GxPlayerFrameObservers: the core tells one observer of presented frames;
// this one tells each of the program's observers in turn (the frame limit,
// the bench report).
#pragma once

#include <vector>

#include "core/core_services.h"

class GxPlayerFrameObservers final : public GxFrameObserverBase {
public:
    // Not owned; each must outlive the core's run.
    void Add(GxFrameObserverBase* observer) { m_Observers.push_back(observer); }
    bool IsEmpty() const { return m_Observers.empty(); }
    void OnFramePresented(GxCore& core) override {
        for (GxFrameObserverBase* observer : m_Observers) observer->OnFramePresented(core);
    }
    void OnFrameDrawn(GxCore& core) override {
        for (GxFrameObserverBase* observer : m_Observers) observer->OnFrameDrawn(core);
    }
    bool NeedsEveryFrame() const override {
        for (const GxFrameObserverBase* observer : m_Observers) {
            if (observer->NeedsEveryFrame()) return true;
        }
        return false;
    }
    bool SkipsDrawing(const GxCore& core) const override {
        for (const GxFrameObserverBase* observer : m_Observers) {
            if (observer->SkipsDrawing(core)) return true;
        }
        return false;
    }

private:
    std::vector<GxFrameObserverBase*> m_Observers;
};
