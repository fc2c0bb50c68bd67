/*
 * Draws wrapped text over a panel's background, for two kinds of panel, and runs a notice through
 * its timed appearance. The shared template does the drawing: Draw picks the alignment and
 * DrawWithAlign paints the panel, then the text. The notice enters at DrawWithAlign with its own
 * alignment and an adjusted copy of the text. Its Show queues movement on track 0 and fading on
 * track 1; nothing ties the two together but equal durations, so a change to one track's times has
 * to be made in the other.
 */
#include "ui/ui_text_panel.h"

#include "core/db_engine_tables.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_state_internal.h"

// ---- GxUITextPanelBase ----

template <typename Panel>
GxUITextPanelBase<Panel>::GxUITextPanelBase(GxTaskFolder* parent, const GxWChar* taskName,
                                            const GxWChar* localName, int32_t localIndex)
    : Panel(parent, taskName, localName, localIndex) {}

template <typename Panel>
GxUITextPanelBase<Panel>::~GxUITextPanelBase() = default;

template <typename Panel>
void GxUITextPanelBase<Panel>::ApplyModuleData(const DBUIModuleRecord& record) {
    // The panel takes its settings from the record first; the font index is the one text setting
    // taken from it here.
    Panel::ApplyModuleData(record);
    SetTextFontIndex(record.FontIndex);
}

template <typename Panel>
int32_t GxUITextPanelBase<Panel>::Draw(int32_t drawParam, int32_t listIndex) {
    return DrawWithAlign(drawParam, listIndex, m_TextStyle.GetAlign());
}

template <typename Panel>
int32_t GxUITextPanelBase<Panel>::DrawWithAlign(int32_t drawParam, int32_t listIndex, GxUITextAlign align,
                                                const GxWString* text) {
    // An inactive widget draws neither background nor text, and still returns 0.
    if (!this->IsActiveInScene()) return 0;
    // The qualified call runs the panel base's Draw. A virtual call would come back here through
    // the derived Draw and never end.
    Panel::Draw(drawParam, listIndex);
    GxUIDrawScope scope;
    m_TextStyle.Draw(*this, text ? *text : this->m_Text, GxUITextBoxStyle::BoxOf(*this), align);
    return 0;
}

template <typename Panel>
bool GxUITextPanelBase<Panel>::SaveState(GxContentWriterBase& writer) {
    // The panel's own keys come first, then the fields that SyncFields lists. LoadState follows
    // the same order, so new fields belong in SyncFields, which serves both.
    return GxUISaveAfter<Panel>(*this, writer);
}

template <typename Panel>
bool GxUITextPanelBase<Panel>::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<Panel>(*this, reader);
}

// The template's bodies are in this source file, so a text panel on another base needs its own
// instantiation here to link.
template class GxUITextPanelBase<GxTaskUIPanelFx>;
template class GxUITextPanelBase<GxTaskUIPanelIs>;

GxTaskUITextPanelFx::GxTaskUITextPanelFx(GxTaskFolder* parent, const GxWChar* taskName,
                                         const GxWChar* localName, int32_t localIndex)
    : GxUITextPanelBase(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUITextPanelFx::~GxTaskUITextPanelFx() = default;

GxTaskUITextPanelIs::GxTaskUITextPanelIs(GxTaskFolder* parent, const GxWChar* taskName,
                                         const GxWChar* localName, int32_t localIndex)
    : GxUITextPanelBase(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUITextPanelIs::~GxTaskUITextPanelIs() = default;

// ---- GxTaskUINoticePanelFx ----

GxTaskUINoticePanelFx::GxTaskUINoticePanelFx(GxTaskFolder* parent, const GxWChar* taskName,
                                             const GxWChar* localName, int32_t localIndex)
    : GxTaskUITextPanelFx(parent, taskName, localName, localIndex) {
    // Replaces the type 11 that the base constructor has just set with this class's 13.
    SetTaskType(kUIType);
}

GxTaskUINoticePanelFx::~GxTaskUINoticePanelFx() = default;

int32_t GxTaskUINoticePanelFx::Draw(int32_t drawParam, int32_t listIndex) {
    const int32_t align = m_TextStyle.m_AutoAlign;
    // The adjusted text is a local copy that outlives the draw call using its address; m_Text
    // keeps its original breaks.
    const GxWString text = m_TextStyle.KeepNamesWhole(m_Text, GetClientWidth());
    return DrawWithAlign(drawParam, listIndex,
                         align == 1 || align == 2 ? GxUITextAlign::Center : GxUITextAlign::LeftTop, &text);
}

void GxTaskUINoticePanelFx::Show(int32_t holdMs) {
    // Drops what an earlier Show queued; otherwise its slide out and hide would still run during
    // the new stay.
    ClearActions();
    SetAlpha(0);
    Show();
    const float screenWidth = static_cast<float>(kScreenWidth);
    // On a screen 1280 wide, a notice 300 wide rests at 1280 - (300 + 8) = 972. It starts at minus
    // its own height, just out of sight.
    const float restX = screenWidth - static_cast<float>(GetContentWidth() + kMargin);
    SetPos(GxVector3(restX, -static_cast<float>(GetContentHeight()), 0.0f));
    const float top = static_cast<float>(kMargin);

    AddMoveTo(GxVector3(restX, top, 0.0f), kSlideMs, kGxInterEaseOut);
    AddWait(0, holdMs);
    AddMoveTo(GxVector3(screenWidth, top, 0.0f), kSlideMs, kGxInterEaseIn);
    // Queued behind the slide out, so the notice hides only once it is past the right edge.
    AddHide();

    GxActionParam fade;
    fade.m_ActionType = kGxActionAlpha;
    fade.m_TimeLeft = fade.m_TimeTotal = kSlideMs;
    // An alpha action takes its target from x; y and z stay zero.
    fade.m_End = GxVector3(255.0f, 0.0f, 0.0f);
    AddAction(1, fade);
    // The same hold as on track 0, so the fade out starts together with the slide out.
    AddWait(1, holdMs);
    fade.m_End.x = 0.0f;
    AddAction(1, fade);
}
