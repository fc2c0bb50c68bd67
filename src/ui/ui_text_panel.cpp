#include "ui/ui_text_panel.h"

#include "core/actor_params.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "graphics/font_slots.h"
#include "graphics/gdi_font_map.h"
#include "ui/message_draw.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_state_internal.h"
#include "ui/ui_text_settings.h"

// ---- GxUITextBoxStyle ----

GxUITextBoxStyle::GxUITextBoxStyle() {
    const GxSystemConfig& config = GxUIConfig();
    m_TextFontSize = config.m_FontSize[kDefaultFontIndex];
    m_EdgeColor = config.m_SystemEdgeColor;
}

void GxUITextBoxStyle::SetTextFontIndex(int32_t index) {
    m_TextFontIndex = index;
    m_TextFontSize = GxUIFontSize(GxUIConfig(), index, m_TextFontSize);
}

GxRect GxUITextBoxStyle::BoxOf(const GxTaskUIBase& widget) {
    const GxVector3 pos = widget.GetWorldPos();
    const int32_t left = GxTruncateToS32(pos.x) + widget.GetClientLeft();
    const int32_t top = GxTruncateToS32(pos.y) + widget.GetClientTop();
    return GxRect{left, top, left + widget.GetClientWidth(), top + widget.GetClientHeight()};
}

namespace {

template <typename Font>
using BoxDrawer = void (*)(GxRect*, Font*, const char16_t*, const GxRect&, uint32_t, uint32_t, uint32_t,
                           uint32_t, char16_t);

template <typename Font>
BoxDrawer<Font> PickDrawer(GxUITextAlign align, BoxDrawer<Font> leftTop, BoxDrawer<Font> centerH,
                           BoxDrawer<Font> center) {
    switch (align) {
        case GxUITextAlign::CenterH:
            return centerH;
        case GxUITextAlign::Center:
            return center;
        case GxUITextAlign::LeftTop:
            break;
    }
    return leftTop;
}

}  // namespace

void GxUITextBoxStyle::Draw(const GxTaskActor& actor, const GxWString& text, const GxRect& box,
                            GxUITextAlign align) const {
    const uint32_t color = GxScaleColorAlpha(m_TextColor, actor.GetAlpha());
    const uint32_t edge = GxScaleColorAlpha(m_EdgeColor, actor.GetAlpha());
    const auto blend = static_cast<uint32_t>(actor.GetBlendMode());
    const GxWChar newline = GxUIConfig().m_LineBreakChar;
    GxRect covered;
    if (GxFontData* font = GxGetUserFontData(m_TextFontIndex); font && font->IsCreated()) {
        PickDrawer<GxFontData>(align, GxDrawFontDataTextBox, GxDrawFontDataTextBoxCenterH,
                               GxDrawFontDataTextBoxCenter)(&covered, font, text.c_str(), box, color, 0, edge,
                                                            blend, newline);
    } else if (GxGDIFontMap* map = GxGetGDIFontMap(m_TextFontIndex)) {
        PickDrawer<GxGDIFontMap>(align, GxDrawFontMapTextBox, GxDrawFontMapTextBoxCenterH,
                                 GxDrawFontMapTextBoxCenter)(&covered, map, text.c_str(), box, color, 0, edge,
                                                             blend, newline);
    }
}

// ---- GxUITextPanelBase ----

template <typename Panel>
GxUITextPanelBase<Panel>::GxUITextPanelBase(GxTaskFolder* parent, const GxWChar* taskName,
                                            const GxWChar* localName, int32_t localIndex)
    : Panel(parent, taskName, localName, localIndex) {}

template <typename Panel>
GxUITextPanelBase<Panel>::~GxUITextPanelBase() = default;

template <typename Panel>
void GxUITextPanelBase<Panel>::ApplyModuleData(const DBUIModuleRecord& record) {
    Panel::ApplyModuleData(record);
    SetTextFontIndex(record.FontIndex);
}

template <typename Panel>
int32_t GxUITextPanelBase<Panel>::Draw(int32_t drawParam, int32_t listIndex) {
    const int32_t align = m_TextStyle.m_AutoAlign;
    return DrawWithAlign(drawParam, listIndex,
                         align == 1   ? GxUITextAlign::CenterH
                         : align == 2 ? GxUITextAlign::Center
                                      : GxUITextAlign::LeftTop);
}

template <typename Panel>
int32_t GxUITextPanelBase<Panel>::DrawWithAlign(int32_t drawParam, int32_t listIndex, GxUITextAlign align) {
    if (!this->IsActiveInScene()) return 0;
    Panel::Draw(drawParam, listIndex);
    GxUIDrawScope scope;
    m_TextStyle.Draw(*this, this->m_Text, GxUITextBoxStyle::BoxOf(*this), align);
    return 0;
}

template <typename Panel>
bool GxUITextPanelBase<Panel>::SaveState(GxContentWriterBase& writer) {
    const bool panelSaved = Panel::SaveState(writer);
    GxContentSyncWriter sync(writer);
    return GxUITextBoxStyle::SyncFields(sync, m_TextStyle) && panelSaved;
}

template <typename Panel>
bool GxUITextPanelBase<Panel>::LoadState(GxContentReaderBase& reader) {
    const bool panelLoaded = Panel::LoadState(reader);
    GxContentSyncReader sync(reader);
    return GxUITextBoxStyle::SyncFields(sync, m_TextStyle) && panelLoaded;
}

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
    SetTaskType(kUIType);
}

GxTaskUINoticePanelFx::~GxTaskUINoticePanelFx() = default;

int32_t GxTaskUINoticePanelFx::Draw(int32_t drawParam, int32_t listIndex) {
    const int32_t align = m_TextStyle.m_AutoAlign;
    return DrawWithAlign(drawParam, listIndex,
                         align == 1 || align == 2 ? GxUITextAlign::Center : GxUITextAlign::LeftTop);
}

void GxTaskUINoticePanelFx::Show(int32_t holdMs) {
    ClearActions();
    SetAlpha(0);
    Show();
    const float screenWidth = static_cast<float>(kScreenWidth);
    const float restX = screenWidth - static_cast<float>(GetContentWidth() + kMargin);
    SetPos(GxVector3(restX, -static_cast<float>(GetContentHeight()), 0.0f));
    const float top = static_cast<float>(kMargin);

    AddMoveTo(GxVector3(restX, top, 0.0f), kSlideMs, kGxInterEaseOut);
    AddWait(0, holdMs);
    AddMoveTo(GxVector3(screenWidth, top, 0.0f), kSlideMs, kGxInterEaseIn);
    AddHide();

    GxActionParam fade;
    fade.m_ActionType = kGxActionAlpha;
    fade.m_TimeLeft = fade.m_TimeTotal = kSlideMs;
    fade.m_End = GxVector3(255.0f, 0.0f, 0.0f);
    AddAction(1, fade);
    AddWait(1, holdMs);
    fade.m_End.x = 0.0f;
    AddAction(1, fade);
}
