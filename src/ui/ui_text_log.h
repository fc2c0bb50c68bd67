// The text log: a scrolling log of one-line entries on a free texture. Each
// line is an icon string in a built-in bitmap font followed by its text, glyph
// by glyph with an outline. New lines go to the bottom, the oldest fall off
// beyond a maximum, and with the auto crossout one line goes at each interval.
// The value is the top visible line; a linked bar or slider mirrors it.
//   GxTextLogElement  - one line
//   GxTaskUITextLogFx - the widget
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>

#include "ui/ui_font_panel.h"

struct GxTextLogElement {
    GxWString m_Icon;
    GxWString m_Text;
    GxWString m_Link;          // kept empty
    uint32_t m_TextColor = 0;  // kept with the line; the drawing takes the widget's colour

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self) {
        sync.Value("m_Icon", self.m_Icon);
        sync.Value("m_Text", self.m_Text);
        sync.Value("m_Link", self.m_Link);
        sync.Value("m_TextColor", self.m_TextColor);
        return sync.Ok();
    }
};

class GxTaskUITextLogFx : public GxUIFontPanelFx {
public:
    static constexpr int32_t kUIType = 51;

    GxTaskUITextLogFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                      int32_t localIndex);
    ~GxTaskUITextLogFx() override;

    // The image, the hover forgotten, the bar brought in line and the crossout
    // interval started again.
    void OnSequenceEnter(int32_t workIndex) override;
    // The crossout (at most one line a step), then the panel's update.
    int32_t Update(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // A line of that text, no icon, in the widget's colour.
    void SetText(const GxWString& text) override;

    void SetIconFontIndex(int32_t index) { m_IconFontIndex = index; }
    // Appends a line, trims to m_MaxLine, sets the bar's maximum and, with auto
    // scroll, scrolls so the last m_MaxView lines show.
    void AddLine(const GxWString& text, const GxWString& icon, uint32_t color);
    // Every line goes; the value and the bar stay.
    void ClearLines() { m_Lines.clear(); }
    int32_t GetLineCount() const { return static_cast<int32_t>(m_Lines.size()); }
    const GxTextLogElement* GetLine(int32_t index) const;
    void SetMaxLine(int32_t count) { m_MaxLine = count; }
    int32_t GetMaxLine() const { return m_MaxLine; }
    void SetMaxView(int32_t count) { m_MaxView = count; }
    int32_t GetMaxView() const { return m_MaxView; }
    // The oldest lines go while more than `count` remain; 0 keeps them all.
    void TrimLines(int32_t count);
    void SetAutoScroll(bool on) { m_AutoScroll = on; }
    bool GetAutoScroll() const { return m_AutoScroll; }
    void SetAutoCrossout(bool on) { m_AutoCrossout = on; }
    bool GetAutoCrossout() const { return m_AutoCrossout; }
    void SetCrossoutWaitTime(int32_t ms) { m_CrossoutWaitTime = ms; }
    int32_t GetCrossoutWaitTime() const { return m_CrossoutWaitTime; }
    void SetScrollBar(GxTaskUIBase* bar) { m_ScrollBar = bar; }
    // The bar's maximum (lines - 1, at least 0) and value (this widget's).
    void SyncScrollBar();

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    void SetBarMax();

    int32_t m_IconFontIndex = 0;  // a built-in bitmap font; not kept
    int32_t m_MaxLine = 100;
    int32_t m_MaxView = 16;
    bool m_AutoScroll = true;
    bool m_AutoCrossout = false;
    int32_t m_CrossoutWaitTime = 3000;
    int32_t m_CrossoutCount = 0;           // ms since the last crossout
    std::deque<GxTextLogElement> m_Lines;  // oldest first
    GxTaskUIBase* m_ScrollBar = nullptr;   // not owned, not kept
};
