// Widgets that draw the widget base's m_Text wrapped in their client box,
// lines breaking at "|" and at the box's width; they read no escapes.
//   GxUITextPanelBase<Panel>  - a text panel on either panel base
//   GxTaskUITextPanelFx       - on a free texture (the novel's name plate)
//   GxTaskUITextPanelIs       - on an image-set cell
//   GxTaskUINoticePanelFx     - a text panel that slides in at the top right of
//                               the screen, stays a while and slides out
// Main thread only.
#pragma once

#include <cstdint>

#include "ui/ui_panel.h"
#include "ui/ui_text_box.h"

template <typename Panel>
class GxUITextPanelBase : public Panel, public GxUITextBoxStyled {
public:
    GxUITextPanelBase(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                      int32_t localIndex);
    ~GxUITextPanelBase() override;

    // The panel's background, then m_Text in the box: align 1 centres each line
    // across, 2 centres lines and block, any other value is left and top.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // The panel's, then the module's font index.
    void ApplyModuleData(const DBUIModuleRecord& record) override;

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self) {
        return GxUITextBoxStyle::SyncFields(sync, self.m_TextStyle);
    }

protected:
    // The drawing: the background and the text with the alignment given.
    // The panel and its text (m_Text unless `text` is given) in the box.
    int32_t DrawWithAlign(int32_t drawParam, int32_t listIndex, GxUITextAlign align,
                          const GxWString* text = nullptr);
};

class GxTaskUITextPanelFx : public GxUITextPanelBase<GxTaskUIPanelFx> {
public:
    static constexpr int32_t kUIType = 11;

    GxTaskUITextPanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                        int32_t localIndex);
    ~GxTaskUITextPanelFx() override;
    // The panel's: the text only changes when it is set.
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUITextPanelFx>() ? WidgetWake(frameUs) : kGxTaskWakeEveryFrame;
    }
};

class GxTaskUITextPanelIs : public GxUITextPanelBase<GxTaskUIPanelIs> {
public:
    static constexpr int32_t kUIType = 17;

    GxTaskUITextPanelIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                        int32_t localIndex);
    ~GxTaskUITextPanelIs() override;
    // The panel's: the text only changes when it is set.
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUITextPanelIs>() ? WidgetWake(frameUs) : kGxTaskWakeEveryFrame;
    }
};

class GxTaskUINoticePanelFx : public GxTaskUITextPanelFx {
public:
    static constexpr int32_t kUIType = 13;
    // Its slides take this long, each way.
    static constexpr int32_t kSlideMs = 250;
    // Gap to the screen's right and top edges.
    static constexpr int32_t kMargin = 8;

    GxTaskUINoticePanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                          int32_t localIndex);
    ~GxTaskUINoticePanelFx() override;

    // As the text panel's, but align 1 and 2 both centre lines and block, and
    // a bracketed file name is moved whole to the next line rather than cut.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // Slides down from above the screen's right edge, stays `holdMs`, slides
    // out to the right and hides; it fades in and out with the slides.
    void Show(int32_t holdMs);
    using GxTaskUITextPanelFx::Show;
};
