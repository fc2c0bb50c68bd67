/*
 * Keeps a list of short messages that fade in, stay a while and fade out, drawn centred and
 * stacked upwards from the widget's bottom edge. The newest line is at the front of m_Lines and
 * the oldest at the back, and adding, trimming, expiry and drawing all rely on that order. Update
 * ages the lines by one frame per call and sets the alpha that Draw later multiplies with the
 * widget's own. Saving and loading carry the lines with their remaining time.
 */
#include "game/scenes/widgets/vos_text_log.h"

#include <algorithm>
#include <cmath>

#include "core/fonts.h"
#include "foundation/content_sync.h"
#include "graphics/gdi_font_map.h"
#include "ui/ui_image_widget.h"

namespace {

constexpr uint32_t kAlphaBlend = 2;
constexpr char16_t kNewline = 10;

// The colour with its alpha scaled by the factor (0..1).
uint32_t FadeColor(uint32_t argb, float factor) {
    const float alpha = static_cast<float>(argb >> 24) * std::clamp(factor, 0.0f, 1.0f);
    return (static_cast<uint32_t>(std::lround(alpha)) << 24) | (argb & 0x00FFFFFFu);
}

}  // namespace

VosTaskUITextLogFx::VosTaskUITextLogFx(GxTaskFolder* parent, const GxWChar* taskName,
                                       const GxWChar* localName, int32_t localIndex)
    : GxUIFontPanelFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    SetTextFontIndex(3);
    m_EventBlockFlag = false;
}

VosTaskUITextLogFx::~VosTaskUITextLogFx() = default;

// Index 0 is the newest line. The pointer leads into m_Lines and must not be kept once the line
// may have expired or been trimmed.
const VosTextLogElement* VosTaskUITextLogFx::GetLine(int32_t index) const {
    return index >= 0 && index < GetLineCount() ? &m_Lines[static_cast<size_t>(index)] : nullptr;
}

void VosTaskUITextLogFx::TrimToMax() {
    // The newest line stays whatever the maximum says.
    while (GetLineCount() > std::max(m_MaxLines, 1)) m_Lines.pop_back();
}

int32_t VosTaskUITextLogFx::AddLine(const GxWString& text) {
    if (text.empty()) return 0;
    VosTextLogElement line;
    line.m_Text = text;
    line.m_PlayFrame = line.m_TotalFrame = m_LineFrames;
    // The width is measured once, here, and Draw centres the line by it. Without a font map it
    // stays as it was, and a character without a glyph adds nothing.
    if (GxGDIFontMap* map = GxGetFontMap(m_TextFontIndex)) {
        for (const GxWChar c : text) {
            GxGDIFontMapGlyph glyph;
            if (map->GetGlyph(&glyph, c)) line.m_TotalTextWidth += static_cast<float>(glyph.width);
        }
    }
    m_Lines.push_front(std::move(line));
    TrimToMax();
    return 0;
}

// Rises from 0 to 1 over the first kFadeFrames frames and falls back over the last. The rise is
// tested first, so it wins in a line too short for both. A playFrame above totalFrame gives a
// negative elapsed, which the clamp turns into 0.
float VosTaskUITextLogFx::FadeAlpha(int32_t playFrame, int32_t totalFrame) {
    // In 64 bits: loaded lines may hold any two numbers.
    const int64_t elapsed = static_cast<int64_t>(totalFrame) - playFrame;
    float alpha = 1.0f;
    if (elapsed <= kFadeFrames)
        alpha = static_cast<float>(elapsed) / kFadeFrames;
    else if (playFrame <= kFadeFrames)
        alpha = static_cast<float>(playFrame) / kFadeFrames;
    return std::clamp(alpha, 0.0f, 1.0f);
}

int32_t VosTaskUITextLogFx::Update(int32_t step, int64_t elapsed) {
    // A line goes on the update after the one that brought it to 0.
    const bool oldestDone = !m_Lines.empty() && m_Lines.back().m_PlayFrame == 0;
    for (VosTextLogElement& line : m_Lines) {
        line.m_Alpha = FadeAlpha(line.m_PlayFrame, line.m_TotalFrame);
        if (line.m_PlayFrame != 0) line.m_PlayFrame = std::max(line.m_PlayFrame - 1, 0);
    }
    if (oldestDone) m_Lines.pop_back();
    return GxUIFontPanelFx::Update(step, elapsed);
}

int64_t VosTaskUITextLogFx::GetNextWake(int64_t frameUs) const {
    // Without lines it is a plain panel. The panel's own answer would not do:
    // a class answers for itself only, so the panel's answer for a class
    // derived from it is "every frame", and an empty log kept the loop awake.
    if (!IsExactly<VosTaskUITextLogFx>() || !m_Lines.empty()) return kGxTaskWakeEveryFrame;
    return WidgetWake(frameUs);
}

int32_t VosTaskUITextLogFx::Draw(int32_t drawParam, int32_t listIndex) {
    if (!IsActiveInScene()) return 0;
    GxUIFontPanelFx::Draw(drawParam, listIndex);
    GxGDIFontMap* map = GxGetFontMap(m_TextFontIndex);
    if (map == nullptr || m_Lines.empty()) return 0;
    GxUIDrawScope scope;
    const GxVector3 world = GetWorldPos();
    const float widget = static_cast<float>(GetAlpha()) / 255.0f;
    const GxVector2 scale(1.0f, 1.0f);
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        const VosTextLogElement& line = m_Lines[i];
        const float y = world.y + static_cast<float>(m_Height) -
                        static_cast<float>(i) * static_cast<float>(m_TextFontSize + kLineGap);
        const float x = world.x + (static_cast<float>(m_Width) - line.m_TotalTextWidth) * 0.5f;
        const uint32_t text = FadeColor(m_TextColor, widget * line.m_Alpha);
        const uint32_t edge = FadeColor(m_EdgeColor, widget * line.m_Alpha);
        const char16_t* chars = line.m_Text.c_str();
        // Shadow, outline and text are drawn in this order so that the text ends up on top.
        GxDrawFontMapText(map, chars, x + 2.0f, y + 2.0f, scale, edge, 0, kAlphaBlend, kNewline);
        GxDrawFontMapOutline(map, chars, x, y, 1.0f, scale, edge, 0, kAlphaBlend, kNewline);
        GxDrawFontMapText(map, chars, x, y, scale, text, 0, kAlphaBlend, kNewline);
    }
    return 0;
}

bool VosTaskUITextLogFx::SaveLines(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    sync.List("VosTextLogElement", "", m_Lines,
              [&](const VosTextLogElement& line) { VosTextLogElement::SyncFields(sync, line); });
    return sync.Ok();
}

bool VosTaskUITextLogFx::LoadLines(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    sync.List("VosTextLogElement", "", m_Lines,
              [&](VosTextLogElement& line) { VosTextLogElement::SyncFields(sync, line); });
    // Runs even after a failed read, so whatever was loaded obeys the maximum and the checks
    // below.
    TrimToMax();
    for (VosTextLogElement& line : m_Lines) {
        line.m_PlayFrame = std::max(line.m_PlayFrame, 0);
        // A NaN would pass through std::clamp in FadeColor, and std::lround has no defined result
        // for it.
        if (!std::isfinite(line.m_Alpha)) line.m_Alpha = 0.0f;
        if (!std::isfinite(line.m_TotalTextWidth)) line.m_TotalTextWidth = 0.0f;
    }
    return sync.Ok();
}
