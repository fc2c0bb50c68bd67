// The dungeon's message log: a panel that shows a few short lines, centred one
// above the other with the newest at the bottom, each fading in over 10
// frames, staying and fading out over its last 10 frames on its own clock.
//   VosTextLogElement  - one line
//   VosTaskUITextLogFx - the widget (UI type 1020); the widget base's set-text
//                        operation adds a line
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>

#include "ui/ui_font_panel.h"

class GxContentReaderBase;
class GxContentWriterBase;

struct VosTextLogElement {
    GxWString m_Icon;  // always empty in the lines the widget adds
    GxWString m_Text;
    int32_t m_PlayFrame = 0;  // frames left, counting down to 0
    int32_t m_TotalFrame = 0;
    float m_Alpha = 0.0f;
    float m_TotalTextWidth = 0.0f;  // the glyph advances of the text, for centring

    template <typename Sync, typename Self>
    static void SyncFields(Sync& sync, Self& self) {
        sync.Value("m_Icon", self.m_Icon);
        sync.Value("m_Text", self.m_Text);
        sync.Value("m_PlayFrame", self.m_PlayFrame);
        sync.Value("m_TotalFrame", self.m_TotalFrame);
        sync.Value("m_Alpha", self.m_Alpha);
        sync.Value("m_TotalTextWidth", self.m_TotalTextWidth);
    }
};

class VosTaskUITextLogFx : public GxUIFontPanelFx {
public:
    static constexpr int32_t kUIType = 1020;
    static constexpr int32_t kFadeFrames = 10;
    static constexpr int32_t kLineGap = 4;  // pixels between lines beyond the font size

    // Font slot 3, white text, the system edge colour, 4 lines of 120 frames.
    VosTaskUITextLogFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                       int32_t localIndex);
    ~VosTaskUITextLogFx() override;

    // Fades and counts every line down, lets the oldest go once it has had 0
    // frames left for a whole update, then the panel's update.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while a line is held; without lines, the panel's wake.
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    void SetText(const GxWString& text) override { AddLine(text); }

    // A line of the current lifetime at opacity 0; an empty text adds nothing.
    // The oldest lines go beyond the maximum. Returns 0.
    int32_t AddLine(const GxWString& text);
    // The list "VosTextLogElement", newest first; true when the writer had no error.
    bool SaveLines(GxContentWriterBase& writer) const;
    // Replaces the lines by the stored ones, read one by one while the data
    // lasts (the stored count sizes nothing); the newest beyond the maximum are
    // kept, and the values are made safe to count down and draw. True when
    // the reader had no error.
    bool LoadLines(GxContentReaderBase& reader);
    void SetTextFont(int32_t slot) { SetTextFontIndex(slot); }
    void ClearLines() { m_Lines.clear(); }
    int32_t GetLineCount() const { return static_cast<int32_t>(m_Lines.size()); }
    // Line 0 is the newest; null outside.
    const VosTextLogElement* GetLine(int32_t index) const;
    void SetMaxLines(int32_t count) { m_MaxLines = count; }
    int32_t GetMaxLines() const { return m_MaxLines; }
    void SetLineFrames(int32_t frames) { m_LineFrames = frames; }
    int32_t GetLineFrames() const { return m_LineFrames; }

    // The line's opacity for its frames left and lifetime.
    static float FadeAlpha(int32_t playFrame, int32_t totalFrame);

private:
    void TrimToMax();

    int32_t m_MaxLines = 4;
    int32_t m_LineFrames = 120;
    std::deque<VosTextLogElement> m_Lines;  // newest at the front
};
