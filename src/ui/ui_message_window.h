// GxTaskUIMessageWindowFx: the novel's message window. A free-texture panel
// (its background) that holds one message at a time, types it out over the
// logic steps with the text layout processor (message_layout.h), waits for
// clicks at "%c" and, when asked, at the end of the text, and draws the laid-out
// characters and rubies with shadow and outline. The novel scene hands it each
// line (SetMessageText), asks it whether the script may go on (IsClickWaiting,
// IsWaiting, GetRestLength), calls Advance on a click and ShowAll when skipping.
// The typing follows the elapsed time of the logic steps, so catch-up steps
// (which have none) type nothing extra. Main thread only.
#pragma once

#include <cstdint>

#include "ui/message_layout.h"
#include "ui/ui_panel.h"

class GxTaskUIMessageWindowFx : public GxTaskUIPanelFx {
public:
    static constexpr int32_t kUIType = 9;
    static constexpr int32_t kDefaultTextFont = 2;
    static constexpr int32_t kDefaultRubyFont = 0;
    static constexpr int32_t kDefaultLetterMargin = 4;

    GxTaskUIMessageWindowFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                            int32_t localIndex);
    ~GxTaskUIMessageWindowFx() override;

    // The panel's update, then the typing: the wait runs down by the step's
    // whole milliseconds, and once it has run out characters are laid out until
    // the next wait or a stop (a click wait or the end of the text), which ends
    // the frame's remaining logic steps.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while it types; once stopped (a click wait or the end of
    // the text) the panel's wake, or the end of a wait that still runs.
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // The background, then (while the text is shown) the rubies and characters.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    bool SaveState(GxContentWriterBase& writer) override;
    // A loaded window counts its message as read.
    bool LoadState(GxContentReaderBase& reader) override;
    // The panel's, then the module's font index and client rectangle as the text region.
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    // SetMessageText (text, auto click wait, unread, kinsoku, auto newline).
    void SetText(const GxWString& text) override;

    // The font slot (0-5) and its configured size; the line advance and the
    // ruby band keep their construction-time values.
    void SetTextFontIndex(int32_t index);
    void SetRubyFontIndex(int32_t index);
    void ShowText() { m_VisibleText = true; }
    void HideText() { m_VisibleText = false; }
    bool IsTextVisible() const { return m_VisibleText; }
    // A new message: the page cleared, the flags taken, the default colour; a
    // read message is laid out at once when the player asks for that.
    void SetMessageText(const GxWString& text, bool enableAutoClickWait, bool readFlag, bool ignoreKinsoku,
                        bool disableAutoNewline);
    void ClearText() { m_Layout.ClearText(); }
    int32_t GetTextLength() const { return m_Layout.GetTextLength(); }
    int32_t GetShownCharCount() const { return static_cast<int32_t>(m_Layout.m_ShowChars.size()); }
    bool GetReadFlag() const { return m_ReadFlag; }
    void SetTextRegion(int32_t left, int32_t top, int32_t width, int32_t height);
    void SetProcessPos(int32_t pos) { m_Layout.m_ProcessPos = pos; }
    int32_t GetProcessPos() const { return m_Layout.m_ProcessPos; }
    int32_t GetRestLength() const { return m_Layout.GetRestLength(); }
    bool IsClickWaiting() const { return m_Layout.m_ClickWaiting; }
    bool IsWaiting() const { return m_Layout.m_WaitTimeLeft > 0; }
    // The click: ends a click wait (true when the message is finished), or
    // shows the rest up to the next click wait at once.
    bool Advance();
    // Lays out the rest of the text at once (the wait is dropped): up to the
    // next click wait, or past every one with passClickWaits; with onlyIfRead
    // nothing happens to an unread message (false). True when it stopped at a
    // click wait.
    bool ShowAll(bool passClickWaits, bool onlyIfRead);
    void SetLetterMarginWidth(int32_t margin) { m_Layout.m_LetterMarginWidth = margin; }
    int32_t GetLetterMarginWidth() const { return m_Layout.m_LetterMarginWidth; }
    bool ProcessText();
    void NewLine() { m_Layout.NewLine(); }
    void NewPage() { m_Layout.NewPage(); }

    void SetShadowColor(uint32_t argb) { m_ShadowColor = argb; }
    void SetEdgeColor(uint32_t argb) { m_EdgeColor = argb; }
    void SetUseShadow(bool use) { m_UseShadow = use; }
    const GxMessageLayout& GetLayout() const { return m_Layout; }
    GxMessageLayout& GetLayout() { return m_Layout; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    GxMessageLayout m_Layout{m_Text};
    uint32_t m_ShadowColor = 0x80000000u;
    uint32_t m_EdgeColor = 0x80000000u;  // 0: no outline; not saved
    bool m_VisibleText = true;
    bool m_UseShadow = true;
    bool m_ReadFlag = false;
};
