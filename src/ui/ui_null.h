// GxTaskUINull: the plain container widget, without an image. Scenes use it to
// hold other widgets (a modal root, say) and as the target of the UI events
// they raise themselves.
#pragma once

#include <cstdint>

#include "core/ui_widget_base.h"

class GxTaskUINull : public GxTaskUIBase {
public:
    static constexpr int32_t kUIType = 1;

    GxTaskUINull(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex);
    ~GxTaskUINull() override;

    // It has no image: taking a path and loading succeed without doing anything.
    bool SetImagePath(const GxWString& /*path*/) override { return true; }
    bool LoadImage() override { return true; }
    void ReleaseImage() override {}
    // Still while no action is queued.
    int64_t GetNextWake(int64_t /*frameUs*/) const override {
        return IsExactly<GxTaskUINull>() ? ActorWake() : kGxTaskWakeEveryFrame;
    }
};
