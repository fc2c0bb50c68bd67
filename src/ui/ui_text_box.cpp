/*
 * Turns a style (font slot, colours, alignment) and a widget's client box into wrapped, outlined
 * text. BoxOf supplies the rectangle, KeepNamesWhole can add line breaks to the text beforehand,
 * and Draw hands both to the drawer for the font and alignment. Draw and KeepNamesWhole look for
 * the font in the same order, a created user font first and then the slot's font map, and use the
 * same configured line break character. The two must stay alike, or names would be measured with
 * other widths than they are drawn with.
 */
#include "ui/ui_text_box.h"

#include <algorithm>

#include "core/actor_params.h"
#include "core/fonts.h"
#include "core/system_config.h"
#include "core/ui_widget_base.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"
#include "graphics/text_columns.h"
#include "ui/message_draw.h"
#include "ui/ui_text_settings.h"

// The configuration is copied here, replacing the size and edge colour from the member
// initialisers; a later change to it does not reach an existing style.
GxUITextBoxStyle::GxUITextBoxStyle() {
    const GxSystemConfig& config = GxUIConfig();
    m_TextFontSize = config.m_FontSize[kDefaultFontIndex];
    m_EdgeColor = config.m_SystemEdgeColor;
}

// The index is stored even when it is outside the slots. Draw takes the font from the index alone
// and does not read the size.
void GxUITextBoxStyle::SetTextFontIndex(int32_t index) {
    m_TextFontIndex = index;
    m_TextFontSize = GxUIFontSize(GxUIConfig(), index, m_TextFontSize);
}

GxUITextAlign GxUITextBoxStyle::GetAlign() const {
    return m_AutoAlign == 1   ? GxUITextAlign::CenterH
           : m_AutoAlign == 2 ? GxUITextAlign::Center
                              : GxUITextAlign::LeftTop;
}

namespace {

// Edges are kept this far inside the 32-bit range (far off any screen), so the
// drawers' sums over a box (its width, a centred line) cannot overflow.
constexpr int64_t kBoxEdgeLimit = int64_t{1} << 28;

// Clamps while still in 64 bits, so the narrowing cast cannot lose anything.
int32_t BoxEdge(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, -kBoxEdgeLimit, kBoxEdgeLimit));
}

}  // namespace

// Right and bottom are summed from the unclamped left and top. A box lying wholly beyond the limit
// thus has both edges clamped to the same value and becomes empty, instead of keeping its width at
// a false place.
GxRect GxUITextBoxStyle::BoxOf(const GxTaskUIBase& widget) {
    const GxVector3 pos = widget.GetWorldPos();
    const int64_t left = int64_t{GxTruncateToS32(pos.x)} + widget.GetClientLeft();
    const int64_t top = int64_t{GxTruncateToS32(pos.y)} + widget.GetClientTop();
    return GxRect{BoxEdge(left), BoxEdge(top), BoxEdge(left + widget.GetClientWidth()),
                  BoxEdge(top + widget.GetClientHeight())};
}

namespace {

template <typename Font>
using BoxDrawer = void (*)(GxRect*, Font*, const char16_t*, const GxRect&, uint32_t, uint32_t, uint32_t,
                           uint32_t, char16_t);

// The caller names the font type explicitly, which lets each overloaded or plain drawer convert to
// the one signature. There is no default case; LeftTop and any value outside the enum reach the
// final return.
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
    // The drawers write to this rectangle; its content is not used here. With neither kind of
    // font, nothing is drawn.
    GxRect covered;
    if (GxFontData* font = GxGetUserFont(m_TextFontIndex); font && font->IsCreated()) {
        PickDrawer<GxFontData>(align, GxDrawFontDataTextBox, GxDrawFontDataTextBoxCenterH,
                               GxDrawFontDataTextBoxCenter)(&covered, font, text.c_str(), box, color, 0, edge,
                                                            blend, newline);
    } else if (GxGDIFontMap* map = GxGetFontMap(m_TextFontIndex)) {
        PickDrawer<GxGDIFontMap>(align, GxDrawFontMapTextBox, GxDrawFontMapTextBoxCenterH,
                                 GxDrawFontMapTextBoxCenter)(&covered, map, text.c_str(), box, color, 0, edge,
                                                             blend, newline);
    }
}

// `running` repeats the drawer's line width. With a box of 100 and 10 for `advance` and each
// character, "abcde[xy]" gives 50 + 30 + 10 = 90 and stays; one more letter before the bracket
// gives 100, so a break goes in front of it.
GxWString GxUIKeepNamesWhole(const GxWString& text, int32_t boxWidth, int32_t advance,
                             int32_t (*charWidth)(const void* font, char16_t code), const void* font,
                             char16_t newline) {
    GxWString out;
    int32_t running = 0;
    bool lineOpen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const GxWChar c = text[i];
        if (c == newline) {
            out.push_back(c);
            lineOpen = false;
            running = 0;
            continue;
        }
        // At the start of a line a break would just add an empty line, so lineOpen must be true.
        // Without a closing bracket, nothing is inserted.
        if (c == u'[' && lineOpen) {
            // The name's width up to its last character: while that keeps the
            // line open, the closing bracket still lands on the same line.
            const size_t close = text.find(u']', i);
            int32_t name = 0;
            for (size_t k = i; close != GxWString::npos && k < close; ++k) name += charWidth(font, text[k]);
            const bool cutHere = close != GxWString::npos && !(running + name + advance < boxWidth);
            const bool fitsALine = name + advance < boxWidth;
            if (cutHere && fitsALine) {
                out.push_back(newline);
                running = 0;
            }
        }
        out.push_back(c);
        lineOpen = true;
        running += charWidth(font, c);
        // Where the drawing ends a line by width.
        if (!(running + advance < boxWidth)) {
            // The drawing wraps here by itself, so no break is written, only the line state
            // restarts.
            lineOpen = false;
            running = 0;
        }
    }
    return out;
}

GxWString GxUITextBoxStyle::KeepNamesWhole(const GxWString& text, int32_t boxWidth) const {
    if (text.find(u'[') == GxWString::npos) return text;
    const GxWChar newline = GxUIConfig().m_LineBreakChar;
    if (GxFontData* font = GxGetUserFont(m_TextFontIndex); font && font->IsCreated()) {
        // The lambdas capture nothing, as they must convert to a plain function pointer; the font
        // travels through the void pointer instead.
        return GxUIKeepNamesWhole(
            text, boxWidth, static_cast<int32_t>(font->GetAdvanceWidth()),
            [](const void* f, char16_t code) {
                return static_cast<int32_t>(static_cast<const GxFontData*>(f)->GetCellWidth(code));
            },
            font, newline);
    }
    if (GxGDIFontMap* map = GxGetFontMap(m_TextFontIndex)) {
        return GxUIKeepNamesWhole(
            text, boxWidth, static_cast<int32_t>(map->GetSize()),
            [](const void* f, char16_t code) {
                // Half the font size per column: at size 24, one column is 12 wide and two are 24.
                return static_cast<int32_t>(static_cast<const GxGDIFontMap*>(f)->GetSize()) *
                       GxGetCharColumns(code) / 2;
            },
            map, newline);
    }
    return text;
}
