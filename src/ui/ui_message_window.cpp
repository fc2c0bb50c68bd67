/*
 * Shows a message that is laid out piece by piece over time on top of a panel. SetMessageText
 * starts a message, Update lays out text until a click wait or a timed wait stops it, and Advance
 * answers a click by ending the wait or bringing out the text up to the next one. All of them
 * share m_Layout, whose rest length, m_ClickWaiting and m_WaitTimeLeft form the state; Draw only
 * reads it. GetNextWake and OnFramesSlept let the widget sleep while nothing changes, and
 * SyncFields saves the progress so a half-shown message can go on after loading.
 */
#include "ui/ui_message_window.h"

#include <algorithm>
#include <limits>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "ui/message_draw.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_state_internal.h"
#include "ui/ui_text_settings.h"

GxTaskUIMessageWindowFx::GxTaskUIMessageWindowFx(GxTaskFolder* parent, const GxWChar* taskName,
                                                 const GxWChar* localName, int32_t localIndex)
    : GxTaskUIPanelFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    const GxSystemConfig& config = GxUIConfig();
    m_Layout.m_TextFontIndex = kDefaultTextFont;
    m_Layout.m_RubyFontIndex = kDefaultRubyFont;
    m_Layout.m_TextFontSize = config.m_FontSize[kDefaultTextFont];
    m_Layout.m_RubyFontSize = config.m_FontSize[kDefaultRubyFont];
    m_Layout.m_LetterMarginWidth = kDefaultLetterMargin;
    // Both heights below derive from the font sizes, so those must be set first. A text size of 24
    // and a ruby size of 10 give a margin of 10 and a total of 24 + 1 + 10 = 35.
    m_Layout.m_RubyMarginHeight = m_Layout.m_RubyFontSize;
    m_Layout.m_TextTotalHeight = m_Layout.m_TextFontSize + 1 + m_Layout.m_RubyFontSize;
    m_Layout.m_TextColor = config.m_MeswinTextColor0;
    m_ShadowColor = config.m_MeswinShadowColor;
    m_EdgeColor = config.m_MeswinEdgeColor;
}

GxTaskUIMessageWindowFx::~GxTaskUIMessageWindowFx() = default;

void GxTaskUIMessageWindowFx::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIPanelFx::ApplyModuleData(record);
    SetTextFontIndex(record.FontIndex);
    // The record's client box serves as the text region.
    SetTextRegion(record.ClientLeft, record.ClientTop, record.ClientWidth, record.ClientHeight);
}

void GxTaskUIMessageWindowFx::SetText(const GxWString& text) {
    // A plain text counts as unread and has automatic click waits on, so it is never shown
    // complete at once by the read-text setting.
    SetMessageText(text, true, false, false, false);
}

void GxTaskUIMessageWindowFx::SetTextFontIndex(int32_t index) {
    m_Layout.m_TextFontIndex = index;
    m_Layout.m_TextFontSize = GxUIFontSize(GxUIConfig(), index, m_Layout.m_TextFontSize);
}

void GxTaskUIMessageWindowFx::SetRubyFontIndex(int32_t index) {
    m_Layout.m_RubyFontIndex = index;
    m_Layout.m_RubyFontSize = GxUIFontSize(GxUIConfig(), index, m_Layout.m_RubyFontSize);
}

void GxTaskUIMessageWindowFx::SetTextRegion(int32_t left, int32_t top, int32_t width, int32_t height) {
    m_Layout.m_TextRegionLeft = left;
    m_Layout.m_TextRegionTop = top;
    m_Layout.m_TextRegionWidth = width;
    m_Layout.m_TextRegionHeight = height;
}

void GxTaskUIMessageWindowFx::SetMessageText(const GxWString& text, bool enableAutoClickWait, bool readFlag,
                                             bool ignoreKinsoku, bool disableAutoNewline) {
    // The old layout goes before the new settings are stored, and the settings before ShowAll,
    // which may lay out the whole message with them within this call.
    m_Layout.ClearText();
    m_Text = text;
    m_Layout.m_EnableAutoClickWait = enableAutoClickWait;
    m_ReadFlag = readFlag;
    m_Layout.m_IgnoreKinsoku = ignoreKinsoku;
    m_Layout.m_DisenableAutoNewline = disableAutoNewline;
    // Each message starts in the configured colour, whatever colour the last one ended with.
    m_Layout.m_TextColor = GxUIConfig().m_MeswinTextColor0;
    // A message read before is shown complete at once, click waits included.
    if (readFlag && GxUIReadTextReading().m_FastShowReadText) ShowAll(true, true);
}

bool GxTaskUIMessageWindowFx::ProcessText() {
    // The rules are built anew on each call, so a changed setting counts from the next piece of
    // text.
    return m_Layout.ProcessText(GxUIMessageLayoutRules(GxUIConfig(), GxUIReadTextReading()));
}

// True means that the text stopped at a click wait; false means that it is all laid out, or that
// onlyIfRead refused an unread message. The timed wait is dropped in either case.
bool GxTaskUIMessageWindowFx::ShowAll(bool passClickWaits, bool onlyIfRead) {
    m_Layout.m_WaitTimeLeft = 0;
    if (onlyIfRead && !m_ReadFlag) return false;
    if (!passClickWaits && m_Layout.m_ClickWaiting) return true;
    const GxMessageLayoutRules rules = GxUIMessageLayoutRules(GxUIConfig(), GxUIReadTextReading());
    // Timed waits met on the way do not stop this loop, and the result of ProcessText is ignored;
    // only a click wait can end it early. With passClickWaits it runs until no text is left.
    while (m_Layout.GetRestLength() != 0) {
        m_Layout.ProcessText(rules);
        if (!passClickWaits && m_Layout.m_ClickWaiting) return true;
    }
    return false;
}

// True only when the click ended a wait and no text is left, so the message is finished. A click
// while text is still coming out brings it up to the next click wait and returns false; a second
// click then ends that wait.
bool GxTaskUIMessageWindowFx::Advance() {
    m_Layout.m_WaitTimeLeft = 0;
    if (m_Layout.m_ClickWaiting) {
        m_Layout.m_ClickWaiting = false;
        // With text left this is false, and the next Update goes on laying it out, as the click
        // wait no longer holds it.
        return m_Layout.GetRestLength() == 0;
    }
    if (m_Layout.GetRestLength() > 0) ShowAll(false, false);
    return false;
}

int32_t GxTaskUIMessageWindowFx::Update(int32_t step, int64_t elapsed) {
    GxTaskUIPanelFx::Update(step, elapsed);
    // Whole milliseconds of the step; what lies below a millisecond is dropped.
    const int64_t left = int64_t{m_Layout.m_WaitTimeLeft} - elapsed / 1000;
    // The subtraction is done in 64 bits and clamped, so a very long step cannot wrap round into a
    // positive wait.
    m_Layout.m_WaitTimeLeft = static_cast<int32_t>(
        std::clamp<int64_t>(left, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // Elapsed time comes in microseconds: a step of 16667 takes 16 off the wait, so 40 becomes 24
    // and the text holds still for this step.
    if (m_Layout.m_WaitTimeLeft > 0) return 0;
    const GxMessageLayoutRules rules = GxUIMessageLayoutRules(GxUIConfig(), GxUIReadTextReading());
    // One step may lay out several pieces; it goes on until the text ends, a click wait or a timed
    // wait begins, or ProcessText returns true.
    while (m_Layout.GetRestLength() > 0 && !m_Layout.m_ClickWaiting) {
        if (m_Layout.ProcessText(rules)) {
            // The script may go on at once: no further logic step in this frame.
            if (GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage()) {
                manager->SetEndStepsRequest(true);
            }
            break;
        }
        if (m_Layout.m_WaitTimeLeft > 0) break;
    }
    // A wait of 10 less a step of 16 stands at -6 during the loop. It is set to 0 here, or it
    // would sink further with each step while there is nothing to lay out.
    if (m_Layout.m_WaitTimeLeft < 0) m_Layout.m_WaitTimeLeft = 0;
    return 0;
}

int64_t GxTaskUIMessageWindowFx::GetNextWake(int64_t frameUs) const {
    // A derived class may have work of its own in each frame, so only this exact class sleeps.
    if (!IsExactly<GxTaskUIMessageWindowFx>()) return kGxTaskWakeEveryFrame;
    // While text is due, Update must run each frame, even during a timed wait. The timer below
    // therefore matters only once the text is all out or stands at a click wait.
    if (m_Layout.GetRestLength() > 0 && !m_Layout.m_ClickWaiting) return kGxTaskWakeEveryFrame;
    const int64_t wake = WidgetWake(frameUs);
    if (m_Layout.m_WaitTimeLeft <= 0) return wake;
    // The earlier of the two wakes is taken, so neither the panel's own work nor the end of the
    // wait is missed.
    return std::min(wake, GxTaskWakeAfterMs(frameUs, m_Layout.m_WaitTimeLeft));
}

void GxTaskUIMessageWindowFx::OnFramesSlept(int32_t frames, int32_t steps, int64_t us) {
    GxTaskUIPanelFx::OnFramesSlept(frames, steps, us);
    // As the updates would have run it down; a sleep ends before it runs out.
    m_Layout.m_WaitTimeLeft = static_cast<int32_t>(std::max<int64_t>(m_Layout.m_WaitTimeLeft - us / 1000, 0));
}

int32_t GxTaskUIMessageWindowFx::Draw(int32_t drawParam, int32_t listIndex) {
    // The panel is drawn first so that the text lies over it; hiding the text leaves the panel on
    // screen.
    GxTaskUIPanelFx::Draw(drawParam, listIndex);
    if (!m_VisibleText || !IsActiveInScene()) return 0;
    const GxSystemConfig& config = GxUIConfig();
    GxMessageTextStyle style = GxMessageTextStyleOf(*this);
    style.m_UseShadow = m_UseShadow;
    style.m_ShadowColor = m_ShadowColor;
    style.m_EdgeColor = m_EdgeColor;
    style.m_RubyColor = m_Layout.m_TextColor;
    // Text and bitmaps are moved down by the ruby margin, which leaves room for the ruby above the
    // line.
    style.m_GlyphOffsetY = m_Layout.m_RubyMarginHeight;
    style.m_BitmapOffsetY = m_Layout.m_RubyMarginHeight;
    // With an outline the shadow falls further.
    style.m_GlyphShadowOffset = m_EdgeColor != 0 ? 3 : 2;
    style.m_BitmapShadowOffset = style.m_GlyphShadowOffset;
    // The second text colour needs both a read message and the setting for it. LoadState marks the
    // message as read, so a loaded one can change colour here.
    style.m_PlainColor = m_ReadFlag && GxUIReadTextReading().m_ChangeColorReadText
                             ? config.m_MeswinTextColor1
                             : config.m_MeswinTextColor0;
    GxUIDrawScope scope;
    GxDrawMessageText(m_Layout, style, GxMessageTextFontsOf(m_Layout));
    return 0;
}

// The one list serves saving and loading, so the two cannot drift apart; the sync object decides
// the direction. The strings are the keys of the saved data and must stay as they are if a member
// is renamed.
template <typename Sync, typename Self>
bool GxTaskUIMessageWindowFx::SyncFields(Sync& sync, Self& self) {
    auto& layout = self.m_Layout;
    sync.Value("m_Text", self.m_Text);
    sync.List("m_ShowChars", "", layout.m_ShowChars,
              [&](auto& cell) { GxMessageCharCell::SyncFields(sync, cell); });
    sync.List("m_Rubies", "", layout.m_Rubies,
              [&](auto& ruby) { GxMessageRubyCell::SyncFields(sync, ruby); });
    sync.Value("m_TextRegionLeft", layout.m_TextRegionLeft);
    sync.Value("m_TextRegionTop", layout.m_TextRegionTop);
    sync.Value("m_TextRegionWidth", layout.m_TextRegionWidth);
    sync.Value("m_TextRegionHeight", layout.m_TextRegionHeight);
    sync.Value("m_TextFontIndex", layout.m_TextFontIndex);
    sync.Value("m_RubyFontIndex", layout.m_RubyFontIndex);
    sync.Value("m_TextFontSize", layout.m_TextFontSize);
    sync.Value("m_RubyFontSize", layout.m_RubyFontSize);
    sync.Value("m_LetterMarginWidth", layout.m_LetterMarginWidth);
    sync.Value("m_RubyMarginHeight", layout.m_RubyMarginHeight);
    sync.Value("m_TextTotalHeight", layout.m_TextTotalHeight);
    // The position, the ruby mode and the cursor belong with the cells saved above: together they
    // let the layout go on right after the last character shown.
    sync.Value("m_ProcessPos", layout.m_ProcessPos);
    sync.Value("m_RubyMode", layout.m_RubyMode);
    sync.Value("m_CursorX", layout.m_CursorX);
    sync.Value("m_CursorY", layout.m_CursorY);
    sync.Value("m_TextColor", layout.m_TextColor);
    sync.Value("m_ShadowColor", self.m_ShadowColor);
    sync.Value("m_ChangeColor", layout.m_ChangeColor);
    sync.Value("m_VisibleText", self.m_VisibleText);
    sync.Value("m_UseShadow", self.m_UseShadow);
    sync.Value("m_EnableAutoClickWait", layout.m_EnableAutoClickWait);
    sync.Value("m_ClickWaiting", layout.m_ClickWaiting);
    sync.Value("m_ReadFlag", self.m_ReadFlag);
    sync.Value("m_IgnoreKinsoku", layout.m_IgnoreKinsoku);
    sync.Value("m_DisenableAutoNewline", layout.m_DisenableAutoNewline);
    sync.Value("m_WaitTimeLeft", layout.m_WaitTimeLeft);
    return sync.Ok();
}

bool GxTaskUIMessageWindowFx::SaveState(GxContentWriterBase& writer) {
    // The base class named here must be the one LoadState names, so that both treat the panel's
    // part alike.
    return GxUISaveAfter<GxTaskUIPanelFx>(*this, writer);
}

bool GxTaskUIMessageWindowFx::LoadState(GxContentReaderBase& reader) {
    // The layout is cleared before reading, and the read flag is set after it, since SyncFields
    // loads that flag too and would overwrite it.
    m_Layout.ClearText();
    const bool loaded = GxUILoadAfter<GxTaskUIPanelFx>(*this, reader);
    // The message was on screen when the game was saved: it counts as read.
    m_ReadFlag = true;
    return loaded;
}
