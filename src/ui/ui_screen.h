// GxTaskUIScreenFx: the screen catcher. It covers the whole logical screen at
// order z -1, behind every other widget, and turns clicks of each mouse button,
// the wheel and key presses anywhere on the screen into UI events (1, 2, 3, 10
// and 13), so a scene can react to a click anywhere and to keys. Escape and F12
// always pass on to the rest of the input walk. Scenes make it directly; the
// widget factory does not.
#pragma once

#include <cstdint>

#include "core/ui_widget_base.h"
#include "ui/ui_panel.h"

class GxTaskUIScreenFx : public GxTaskUIBase {
public:
    static constexpr int32_t kTaskType = 53;
    static constexpr uint32_t kKeyEscape = 27;
    static constexpr uint32_t kKeyF1 = 112;
    static constexpr uint32_t kKeyF12 = 123;

    GxTaskUIScreenFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName);
    ~GxTaskUIScreenFx() override;

    // The base's and the leave (not while pressed); no help tip.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Changed only by input (the pointer's leave comes with a move) and its actions.
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUIScreenFx>() ? WidgetWake(frameUs) : kGxTaskWakeEveryFrame;
    }
    void OnFramesSlept(int32_t /*frames*/, int32_t /*steps*/, int64_t us) override { WidgetStepsSlept(us); }
    // Its texture at (0, 0), when it has one.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    bool SetImagePath(const GxWString& path) override;
    bool LoadImage() override;
    void ReleaseImage() override;
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    // Event 10: value the signed wheel step (positive away from the user), extra the key flags.
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnMouseMiddleDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Event 13: value the virtual key, extra the key message's data. Not for
    // Escape, F12, or F1 to F12 with Shift held in developer mode.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    const GxWString& GetImageName() const { return m_Texture.m_ImageName; }

private:
    // Every hit test places the catcher at (0, 0), whatever its parent.
    bool Inside(const GxVector2& pos) const;
    int32_t ButtonDown(int32_t code, const GxVector2& pos);

    GxUIFreeTexture m_Texture;
};

// Whether Shift is held now (left or right), from the keyboard's state of this step.
bool GxUIIsShiftDown();
