// The text of the widgets that draw the widget base's m_Text wrapped in their
// client box (text panels, text buttons), lines breaking at "|" and at the
// box's width; no escapes are read.
//   GxUITextAlign    - how the lines are placed in the box
//   GxUITextBoxStyle - font slot, colours and alignment of such a text, its
//                      saved keys and its drawing
//   GxUITextBoxStyled - the style as a widget holds it, with its accessors
// Main thread only.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxTaskActor;
class GxTaskUIBase;

// How a text box places its lines.
enum class GxUITextAlign : uint8_t {
    LeftTop,
    CenterH,  // each line centred across, from the top
    Center,   // lines and block centred both ways
};

struct GxUITextBoxStyle {
    static constexpr int32_t kDefaultFontIndex = 2;

    // Font slot 2 with its configured size, white text, the system edge colour,
    // lines centred across.
    GxUITextBoxStyle();

    // m_AutoAlign 1 centres each line across, 2 centres lines and block, any
    // other value is left and top.
    GxUITextAlign GetAlign() const;

    // The font slot (0-5) and its configured size; a slot outside them keeps the size.
    void SetTextFontIndex(int32_t index);
    // The client rectangle at the widget's world position (whole pixels, edges
    // kept within 2^28 of 0); the widget's scale does not apply to the text.
    static GxRect BoxOf(const GxTaskUIBase& widget);
    // The text in the box, each line outlined in the edge colour and then drawn
    // in the text colour (both faded by the actor's alpha), with the slot's user
    // bitmap font when it is created, else its font map. The caller has begun the scene.
    void Draw(const GxTaskActor& actor, const GxWString& text, const GxRect& box, GxUITextAlign align) const;
    // The text with a line break put before each bracketed name ("[cg/bg/x]")
    // that the box's width would otherwise cut, measured with the font Draw
    // uses: a notice names a file whole. A name longer than a line is cut as before.
    GxWString KeepNamesWhole(const GxWString& text, int32_t boxWidth) const;

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self) {
        sync.Value("m_TextFontIndex", self.m_TextFontIndex);
        sync.Value("m_TextFontSize", self.m_TextFontSize);
        sync.Value("m_TextColor", self.m_TextColor);
        sync.Value("m_EdgeColor", self.m_EdgeColor);
        sync.Value("m_UseEdge", self.m_UseEdge);
        sync.Value("m_AutoAlign", self.m_AutoAlign);
        return sync.Ok();
    }

    int32_t m_TextFontIndex = kDefaultFontIndex;
    int32_t m_TextFontSize = 24;
    uint32_t m_TextColor = 0xFFFFFFFFu;
    uint32_t m_EdgeColor = 0x80000000u;
    bool m_UseEdge = true;  // kept and saved; the outline is always drawn
    int32_t m_AutoAlign = 1;
};

// KeepNamesWhole with the widths given: a line ends where the next character
// would reach the box's edge (charWidth of each character, plus `advance`),
// as the text box drawing wraps.
GxWString GxUIKeepNamesWhole(const GxWString& text, int32_t boxWidth, int32_t advance,
                             int32_t (*charWidth)(const void* font, char16_t code), const void* font,
                             char16_t newline);

// A second base of the widgets that hold a text box style.
class GxUITextBoxStyled {
public:
    // The font slot (0-5) and, from the configuration, its size.
    void SetTextFontIndex(int32_t index) { m_TextStyle.SetTextFontIndex(index); }
    int32_t GetTextFontIndex() const { return m_TextStyle.m_TextFontIndex; }
    int32_t GetTextFontSize() const { return m_TextStyle.m_TextFontSize; }
    void SetTextColor(uint32_t argb) { m_TextStyle.m_TextColor = argb; }
    uint32_t GetTextColor() const { return m_TextStyle.m_TextColor; }
    void SetEdgeColor(uint32_t argb) { m_TextStyle.m_EdgeColor = argb; }
    uint32_t GetEdgeColor() const { return m_TextStyle.m_EdgeColor; }
    // 1 centred across from the top, 2 centred both ways, other values left and top.
    void SetAutoAlign(int32_t align) { m_TextStyle.m_AutoAlign = align; }
    int32_t GetAutoAlign() const { return m_TextStyle.m_AutoAlign; }

protected:
    GxUITextBoxStyle m_TextStyle;
};
