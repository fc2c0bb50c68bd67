/*
 * Keeps a queue of log lines, oldest at the front, and draws a window of m_MaxView lines starting
 * at the widget's value. AddLine appends, trims and scrolls, while Update removes the front line
 * as crossout time runs out. Removing a front line leaves the value alone, so the same value then
 * shows the next line. Changes to the line count made here are passed to the linked bar, its
 * maximum before its value.
 */
#include "ui/ui_text_log.h"

#include <algorithm>

#include "core/db_engine_tables.h"
#include "core/fonts.h"
#include "core/system_config.h"
#include "graphics/draw.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"
#include "graphics/text_columns.h"
#include "ui/message_draw.h"
#include "ui/ui_state_internal.h"
#include "ui/ui_text_settings.h"

GxTaskUITextLogFx::GxTaskUITextLogFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                     int32_t localIndex)
    : GxUIFontPanelFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUITextLogFx::~GxTaskUITextLogFx() = default;

void GxTaskUITextLogFx::OnSequenceEnter(int32_t workIndex) {
    GxUIFontPanelFx::OnSequenceEnter(workIndex);
    SyncScrollBar();
    m_CrossoutCount = 0;
}

// Appends instead of replacing what is there, and an empty text still adds a line.
void GxTaskUITextLogFx::SetText(const GxWString& text) {
    AddLine(text, GxWString(), m_TextColor);
}

// The pointer goes into the deque: it survives lines added at the back but not the removal of its
// own line.
const GxTextLogElement* GxTaskUITextLogFx::GetLine(int32_t index) const {
    return index >= 0 && index < GetLineCount() ? &m_Lines[static_cast<size_t>(index)] : nullptr;
}

// 0 means no limit, while a negative count is raised to 0 in the loop and empties the log. With
// 103 lines and a count of 100, the three oldest go.
void GxTaskUITextLogFx::TrimLines(int32_t count) {
    if (count == 0) return;
    while (GetLineCount() > std::max(count, 0)) m_Lines.pop_front();
}

// The maximum is the last line's index, not the last full page: 5 lines give 4, so the bar can
// scroll until a single line shows.
void GxTaskUITextLogFx::SetBarMax() {
    if (m_ScrollBar) m_ScrollBar->SetMax(static_cast<double>(std::max(0, GetLineCount() - 1)));
}

void GxTaskUITextLogFx::SyncScrollBar() {
    if (!m_ScrollBar) return;
    SetBarMax();
    m_ScrollBar->SetValue(GetValue());
}

void GxTaskUITextLogFx::AddLine(const GxWString& text, const GxWString& icon, uint32_t color) {
    // Time left from an earlier crossout would shorten the first line's stay, so an empty log
    // starts its interval anew.
    if (m_Lines.empty()) m_CrossoutCount = 0;
    m_Lines.push_back(GxTextLogElement{icon, text, GxWString(), color});
    TrimLines(m_MaxLine);
    SetBarMax();
    if (m_AutoScroll) {
        const int32_t count = GetLineCount();
        SetValueInt(count > m_MaxView ? count - m_MaxView : 0);
        if (m_ScrollBar) m_ScrollBar->SetValueInt(GetValueInt());
    }
}

int32_t GxTaskUITextLogFx::Update(int32_t step, int64_t elapsed) {
    if (m_AutoCrossout && !m_Lines.empty()) {
        // Brings elapsed to the milliseconds of m_CrossoutWaitTime, so 16667 adds 16. The clamp
        // drops negative times and keeps the cast in range.
        m_CrossoutCount += static_cast<int32_t>(std::clamp<int64_t>(elapsed / 1000, 0, INT32_MAX / 2));
        if (m_CrossoutCount >= m_CrossoutWaitTime) {
            // Subtracting keeps the excess: a count of 3010 with a wait of 3000 leaves 10 for the
            // next line.
            m_CrossoutCount -= m_CrossoutWaitTime;
            m_Lines.pop_front();
            SyncScrollBar();
        }
    }
    return GxUIFontPanelFx::Update(step, elapsed);
}

int32_t GxTaskUITextLogFx::Draw(int32_t drawParam, int32_t listIndex) {
    if (!IsActiveInScene()) return 0;
    GxUIFontPanelFx::Draw(drawParam, listIndex);
    GxUIDrawScope scope;
    const GxActorVisualParam& visual = GetVisual();
    const GxVector3 world = GetWorldPos();
    const GxVector2 scale(visual.m_Scale.x, visual.m_Scale.y);
    const uint32_t blend = static_cast<uint32_t>(visual.m_BlendMode);
    const uint32_t text = GxScaleColorAlpha(m_TextColor, GetAlpha());
    const uint32_t edge = GxScaleColorAlpha(m_EdgeColor, GetAlpha());
    GxFontData* iconFont = GxGetBitmapFont(m_IconFontIndex);
    GxGDIFontMap* map = GxGetFontMap(m_TextFontIndex);
    const int32_t iconHeight = iconFont ? static_cast<int32_t>(iconFont->GetHeader().cellHeight) : 0;
    const float spaceAdvance = iconFont ? static_cast<float>(iconFont->GetCharAdvance(u' ')) : 0.0f;
    // Offsets are scaled before the world position is added: an offset of 8 at scale 2 and world
    // 100 lands on 116.
    auto screen = [&](float x, float y) { return GxVector2(x * scale.x + world.x, y * scale.y + world.y); };

    const int32_t first = std::max(0, GetValueInt());
    float y = 0.0f;
    for (int32_t i = first; i < GetLineCount() && i - first < m_MaxView; ++i) {
        const GxTextLogElement& line = m_Lines[static_cast<size_t>(i)];
        const float top = static_cast<float>(m_ClientTop) + y;
        if (iconFont && !line.m_Icon.empty()) {
            GxSpritePlacement at;
            // Centres the icon in the line's height: text size 24 and icon height 16 put it 4
            // lower, and a taller icon rises above the line.
            const GxVector2 p = screen(static_cast<float>(m_ClientLeft),
                                       top + static_cast<float>((m_TextFontSize - iconHeight) / 2));
            at.x = p.x;
            at.y = p.y;
            at.scale = scale;
            GxGraphics::DrawString(line.m_Icon.c_str(), iconFont, at, 0xFFFFFFFFu, 0, blend);
        }
        // Each icon character counts as one space of the icon font. Without that font the text
        // starts at the client's left edge.
        float x = static_cast<float>(line.m_Icon.size()) * spaceAdvance;
        for (GxWChar c : line.m_Text) {
            GxGDIFontMapGlyph glyph;
            const bool found = map && map->GetGlyph(&glyph, c);
            const GxVector2 p = screen(static_cast<float>(m_ClientLeft) + x, top);
            // Advances before the skip below, so a character without a glyph leaves its gap. At
            // size 24, one column takes 13 and two take 25, including 1 of spacing.
            x += static_cast<float>(GxGetCharColumns(c) * m_TextFontSize / 2 + 1);
            // The glyph is drawn in the outline's pass only, which the edge flag switches.
            if (!found || !glyph.texture || !m_UseEdge) continue;
            // The outline goes first so that the glyph covers its inner part.
            GxDrawGlyphOutline(glyph, p.x, p.y, 1.0f, scale, edge, blend);
            GxDrawGlyph(glyph, p.x, p.y, scale, text, blend);
        }
        y += static_cast<float>(m_TextFontSize);
    }
    return 0;
}

// Saving and loading both run through this one list, so a field added here takes part in both. The
// strings are the keys of the saved state.
template <typename Sync, typename Self>
bool GxTaskUITextLogFx::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_MaxLine", self.m_MaxLine);
    sync.Value("m_MaxView", self.m_MaxView);
    sync.Value("m_AutoScroll", self.m_AutoScroll);
    sync.Value("m_AutoCrossout", self.m_AutoCrossout);
    sync.Value("m_CrossoutWaitTime", self.m_CrossoutWaitTime);
    sync.Value("m_CrossoutCount", self.m_CrossoutCount);
    sync.List("GxTextLogElement", "", self.m_Lines,
              [&](auto& line) { GxTextLogElement::SyncFields(sync, line); });
    return sync.Ok();
}

bool GxTaskUITextLogFx::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxUIFontPanelFx>(*this, writer);
}

bool GxTaskUITextLogFx::LoadState(GxContentReaderBase& reader) {
    const bool loaded = GxUILoadAfter<GxUIFontPanelFx>(*this, reader);
    // The bar link is not among the saved keys, so just a bar linked before loading is updated
    // here, even when the load reports failure.
    if (m_ScrollBar) {
        SetBarMax();
        m_ScrollBar->SetValueInt(GetValueInt());
    }
    return loaded;
}
