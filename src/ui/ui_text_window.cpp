/*
 * Lays out a whole text in one call and draws the finished page over a panel. SetText goes through
 * SetLayoutText, which empties the page, stores the text and steps the layout to its end in
 * ShowAll; Draw then works from the cells left in m_Layout. The layout is built over m_LayoutText,
 * so a change of text has to go with a reset of the page and the read position. The font, region
 * and ruby line setters change layout fields only: a text already laid out keeps its cells until
 * it is set again.
 */
#include "ui/ui_text_window.h"

#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "ui/message_draw.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_text_settings.h"

template <typename Panel>
GxUITextWindowBase<Panel>::GxUITextWindowBase(GxTaskFolder* parent, const GxWChar* taskName,
                                              const GxWChar* localName, int32_t localIndex,
                                              int32_t regionWidth, int32_t regionHeight)
    : Panel(parent, taskName, localName, localIndex) {
    const GxSystemConfig& config = GxUIConfig();
    m_Layout.m_TextRegionWidth = regionWidth;
    m_Layout.m_TextRegionHeight = regionHeight;
    m_Layout.m_TextFontIndex = kDefaultTextFont;
    m_Layout.m_RubyFontIndex = kDefaultRubyFont;
    m_Layout.m_TextFontSize = config.m_FontSize[kDefaultTextFont];
    m_Layout.m_RubyFontSize = config.m_FontSize[kDefaultRubyFont];
    m_Layout.m_LetterMarginWidth = 0;
    m_Layout.m_RubyMarginHeight = m_Layout.m_RubyFontSize;
    // One pixel more than the text size: fonts of 24 and 11 pixels give an advance of 25, and 25 +
    // 11 = 36 with the ruby band.
    m_LineAdvance = m_Layout.m_TextFontSize + 1;
    m_Layout.m_TextTotalHeight = m_LineAdvance + m_Layout.m_RubyMarginHeight;
    m_Layout.m_TextColor = config.m_SystemTextColor0;
    m_ShadowColor = config.m_SystemShadowColor;
    m_EdgeColor = config.m_SystemEdgeColor;
}

template <typename Panel>
GxUITextWindowBase<Panel>::~GxUITextWindowBase() = default;

template <typename Panel>
void GxUITextWindowBase<Panel>::ApplyModuleData(const DBUIModuleRecord& record) {
    Panel::ApplyModuleData(record);
    SetTextFontIndex(record.FontIndex);
    SetTextRegion(record.ClientLeft, record.ClientTop, record.ClientWidth, record.ClientHeight);
}

template <typename Panel>
void GxUITextWindowBase<Panel>::SetText(const GxWString& text) {
    SetLayoutText(text, false, false);
}

template <typename Panel>
void GxUITextWindowBase<Panel>::SetTextFontIndex(int32_t index) {
    m_Layout.m_TextFontIndex = index;
    // The current size is the fallback, so an index outside the slots leaves the size as it was.
    m_Layout.m_TextFontSize = GxUIFontSize(GxUIConfig(), index, m_Layout.m_TextFontSize);
}

template <typename Panel>
void GxUITextWindowBase<Panel>::SetRubyFontIndex(int32_t index) {
    m_Layout.m_RubyFontIndex = index;
    m_Layout.m_RubyFontSize = GxUIFontSize(GxUIConfig(), index, m_Layout.m_RubyFontSize);
}

template <typename Panel>
void GxUITextWindowBase<Panel>::EnableRubyLine() {
    m_UseRubyLine = true;
    m_Layout.m_TextTotalHeight = m_LineAdvance + m_Layout.m_RubyMarginHeight;
}

template <typename Panel>
void GxUITextWindowBase<Panel>::DisableRubyLine() {
    // Draw reads this flag at once, while the new line spacing only reaches cells laid out later,
    // so set the text again after a switch.
    m_UseRubyLine = false;
    m_Layout.m_TextTotalHeight = m_LineAdvance;
}

template <typename Panel>
void GxUITextWindowBase<Panel>::SetTextRegion(int32_t left, int32_t top, int32_t width, int32_t height) {
    m_Layout.m_TextRegionLeft = left;
    m_Layout.m_TextRegionTop = top;
    m_Layout.m_TextRegionWidth = width;
    m_Layout.m_TextRegionHeight = height;
}

template <typename Panel>
void GxUITextWindowBase<Panel>::ClearText() {
    m_LayoutText.clear();
    m_Layout.NewPage();
    m_Layout.m_RubyMode = false;
    // Without this the next text would be read from where the last one ended.
    m_Layout.m_ProcessPos = 0;
}

template <typename Panel>
void GxUITextWindowBase<Panel>::SetLayoutText(const GxWString& text, bool ignoreKinsoku,
                                              bool disableAutoNewline) {
    ClearText();
    m_Layout.m_IgnoreKinsoku = ignoreKinsoku;
    m_Layout.m_DisenableAutoNewline = disableAutoNewline;
    m_LayoutText = text;
    // Each text starts from the system colour, so a colour given through SetTextColor before this
    // call is lost.
    m_Layout.m_TextColor = GxUIConfig().m_SystemTextColor0;
    ShowAll();
}

template <typename Panel>
bool GxUITextWindowBase<Panel>::ProcessText() {
    return m_Layout.ProcessText(GxUITextWindowLayoutRules(GxUIConfig()));
}

template <typename Panel>
void GxUITextWindowBase<Panel>::ShowAll() {
    const GxMessageLayoutRules rules = GxUITextWindowLayoutRules(GxUIConfig());
    // Only an empty rest ends the loop, so page breaks do not stop it: "AB%pCD%pEF" runs on and
    // leaves EF.
    do {
        m_Layout.ProcessText(rules);
    } while (m_Layout.GetRestLength() != 0);
}

template <typename Panel>
int32_t GxUITextWindowBase<Panel>::Draw(int32_t drawParam, int32_t listIndex) {
    // Drawn first so the text lies on top, and drawn even while the text is hidden.
    Panel::Draw(drawParam, listIndex);
    if (!m_VisibleText || !this->IsActiveInScene()) return 0;
    GxMessageTextStyle style = GxMessageTextStyleOf(*this);
    style.m_UseShadow = m_UseShadow;
    style.m_ShadowColor = m_ShadowColor;
    style.m_EdgeColor = m_EdgeColor;
    style.m_DrawRubies = m_UseRubyLine;
    style.m_RubyColor = m_Layout.m_TextColor;
    // Characters move down by the ruby band to leave room for the rubies above them; with the ruby
    // line off they are not shifted.
    style.m_GlyphOffsetY = m_UseRubyLine ? m_Layout.m_RubyMarginHeight : 0;
    style.m_BitmapOffsetY = m_Layout.m_RubyMarginHeight;
    style.m_GlyphShadowOffset = 2;
    style.m_BitmapShadowOffset = m_EdgeColor != 0 ? 3 : 2;
    // The reduced rules leave m_ChangeColorFlag unset, so cells coloured by "%a" rely on this to
    // show their own colour.
    style.m_CellColorAlways = true;
    GxUIDrawScope scope;
    GxDrawMessageText(m_Layout, style, GxMessageTextFontsOf(m_Layout));
    return 0;
}

// The member bodies are in this .cpp, so a further panel type needs its own line here or its users
// fail to link.
template class GxUITextWindowBase<GxTaskUIPanelFx>;
template class GxUITextWindowBase<GxTaskUIPanelIs>;

// At 24 pixels a line holds 33 full-width cells (792 of 800) until ApplyModuleData or
// SetTextRegion replaces the region.
GxTaskUITextWindowFx::GxTaskUITextWindowFx(GxTaskFolder* parent, const GxWChar* taskName,
                                           const GxWChar* localName, int32_t localIndex)
    : GxUITextWindowBase(parent, taskName, localName, localIndex, 800, 600) {
    SetTaskType(kUIType);
}

GxTaskUITextWindowFx::~GxTaskUITextWindowFx() = default;

GxTaskUITutorialIs::GxTaskUITutorialIs(GxTaskFolder* parent, const GxWChar* taskName,
                                       const GxWChar* localName, int32_t localIndex)
    : GxUITextWindowBase(parent, taskName, localName, localIndex, 512, 100) {
    SetTaskType(kUIType);
}

GxTaskUITutorialIs::~GxTaskUITutorialIs() = default;
