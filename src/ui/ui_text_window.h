// Widgets that show a block of text laid out all at once, with the reduced
// form of the text layout processor (message_layout.h): the same escapes,
// rubies and kinsoku line breaks as the message window, without typing, waits
// or click waits.
//   GxUITextWindowBase<Panel> - the widget, on either panel base
//   GxTaskUITextWindowFx      - on a free-texture panel (the backlog's rows)
//   GxTaskUITutorialIs        - on an image-set panel (a tutorial page's text)
// Each holds its own text (not the widget base's) and saves none of its text
// state. Main thread only.
#pragma once

#include <cstdint>

#include "ui/message_layout.h"
#include "ui/ui_panel.h"

template <typename Panel>
class GxUITextWindowBase : public Panel {
public:
    static constexpr int32_t kDefaultTextFont = 2;
    static constexpr int32_t kDefaultRubyFont = 0;

    GxUITextWindowBase(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                       int32_t localIndex, int32_t regionWidth, int32_t regionHeight);
    ~GxUITextWindowBase() override;

    // The panel's background, then (while the text is shown) the rubies and characters.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The panel's, then the module's font index and client rectangle as the text region.
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    // SetLayoutText (text, kinsoku on, auto newline on).
    void SetText(const GxWString& text) override;
    const GxWString& GetText() const override { return m_LayoutText; }

    // The font slot (0-5) and its configured size; the line advance and the
    // ruby band keep their construction-time values.
    void SetTextFontIndex(int32_t index);
    void SetRubyFontIndex(int32_t index);
    void ShowText() { m_VisibleText = true; }
    void HideText() { m_VisibleText = false; }
    // The ruby line: rubies drawn and their band added to the line advance.
    void EnableRubyLine();
    void DisableRubyLine();
    bool IsRubyLineEnabled() const { return m_UseRubyLine; }
    // Replaces the page with the whole text laid out; a "%p" leaves its last page.
    void SetLayoutText(const GxWString& text, bool ignoreKinsoku, bool disableAutoNewline);
    // Text emptied, a new page, position 0, ruby mode off.
    void ClearText();
    int32_t GetTextLength() const { return m_Layout.GetTextLength(); }
    int32_t GetShownCharCount() const { return static_cast<int32_t>(m_Layout.m_ShowChars.size()); }
    void SetTextRegion(int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t GetRestLength() const { return m_Layout.GetRestLength(); }
    // Steps until nothing is left (at least one step, even on an empty text).
    void ShowAll();
    bool ProcessText();
    void NewLine() { m_Layout.NewLine(); }
    void NewPage() { m_Layout.NewPage(); }

    void SetTextColor(uint32_t argb) { m_Layout.m_TextColor = argb; }
    void SetShadowColor(uint32_t argb) { m_ShadowColor = argb; }
    void SetEdgeColor(uint32_t argb) { m_EdgeColor = argb; }
    void SetUseShadow(bool use) { m_UseShadow = use; }
    const GxMessageLayout& GetLayout() const { return m_Layout; }

protected:
    GxWString m_LayoutText;
    GxMessageLayout m_Layout{m_LayoutText};
    uint32_t m_ShadowColor = 0x80000000u;
    uint32_t m_EdgeColor = 0x80000000u;
    bool m_VisibleText = true;
    bool m_UseRubyLine = true;
    bool m_UseShadow = true;
    int32_t m_LineAdvance = 25;  // text size + 1, from the construction-time font
};

class GxTaskUITextWindowFx : public GxUITextWindowBase<GxTaskUIPanelFx> {
public:
    static constexpr int32_t kUIType = 10;

    GxTaskUITextWindowFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                         int32_t localIndex);
    ~GxTaskUITextWindowFx() override;
};

class GxTaskUITutorialIs : public GxUITextWindowBase<GxTaskUIPanelIs> {
public:
    static constexpr int32_t kUIType = 28;

    GxTaskUITutorialIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                       int32_t localIndex);
    ~GxTaskUITutorialIs() override;
};
