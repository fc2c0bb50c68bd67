// The text layout processor of the message window, the text window and the
// tutorial text widget:
//   GxMessageCharCell    - one laid-out character
//   GxMessageRubyCell    - one ruby (reading aid) drawn above its base
//   GxMessageLayoutRules - what a widget's form and the settings decide
//   GxMessageLayout      - the layout state and its one-step processor
// The text is consumed one step at a time from a processing position, so a
// widget can type it out over frames, stop at click waits, wait at marked
// places and change colour mid-line. Escapes: "%r" new line, "%p" new page,
// "%c" click wait, "%w" and "%w(n)" waits, "%a" and "%a(n)" colours, "%%" a
// percent sign; rubies are written "≪base／ruby≫". Lines break automatically
// at the region's width with the line-start and line-end kinsoku sets.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

struct GxMessageCharCell {
    uint16_t m_Char = 0;
    GxVector3 m_OffsetPos;  // the pen position when the character was placed
    uint32_t m_Color = 0;
    bool m_ChangeColorFlag = false;  // the colour came from a colour escape

    template <typename Sync, typename Self>
    static void SyncFields(Sync& sync, Self& self) {
        sync.Value("m_Char", self.m_Char);
        sync.Value("m_OffsetPos", self.m_OffsetPos);
        sync.Value("m_Color", self.m_Color);
        sync.Value("m_ChangeColorFlag", self.m_ChangeColorFlag);
    }
};

struct GxMessageRubyCell {
    GxWString m_Text;
    int32_t m_RubyCharWidth = 0;       // pixels of the ruby characters
    int32_t m_RubyUnderCharWidth = 0;  // pixels of the base characters under it
    GxVector3 m_OffsetPos;

    template <typename Sync, typename Self>
    static void SyncFields(Sync& sync, Self& self) {
        sync.Value("m_Text", self.m_Text);
        sync.Value("m_RubyCharWidth", self.m_RubyCharWidth);
        sync.Value("m_RubyUnderCharWidth", self.m_RubyUnderCharWidth);
        sync.Value("m_OffsetPos", self.m_OffsetPos);
    }
};

struct GxMessageLayoutRules {
    // The message window's form: per-character and escape waits, "%c" sets the
    // click-wait flag, the end of the text may become a click wait, and cells
    // remember an escape colour. Off (the text window, the tutorial): waits are
    // consumed and do nothing, "%c" and the end only end the step.
    bool m_FullForm = true;
    uint32_t m_DefaultColor = 0xFFFFFFFF;  // what "%a" without a value restores
    int32_t m_TextWaitTime = 60;           // ms added per laid-out character
    int32_t m_TextLongWaitTime = 480;      // ms added by "%w"
    GxWStringView m_KinsokuLineTop;        // characters that must not begin a line
    GxWStringView m_KinsokuLineLast;       // characters that must not end a line
    GxWChar m_RubyOpen = u'≪';
    GxWChar m_RubyClose = u'≫';
    GxWChar m_RubySeparator = u'／';
};

class GxMessageLayout {
public:
    // The layout processes `text`, which the owning widget keeps.
    explicit GxMessageLayout(GxWString& text) : m_Text(text) {}
    GxMessageLayout(const GxMessageLayout&) = delete;
    GxMessageLayout& operator=(const GxMessageLayout&) = delete;

    // One step; true when the processor has stopped: the text is finished or
    // it reached a click wait. A step lays out at most one character cell.
    bool ProcessText(const GxMessageLayoutRules& rules);
    // Pen to the start of the next line, m_TextTotalHeight further down.
    void NewLine();
    // Pen to (0, 0); cells and rubies emptied.
    void NewPage();
    // Text emptied, a new page, position 0, ruby mode, changed colour, auto
    // click wait and click wait cleared; the wait and the colour stay.
    void ClearText();
    // Characters left to process; 0 at or past the end.
    int32_t GetRestLength() const;

    const GxWString& GetText() const { return m_Text; }
    int32_t GetTextLength() const { return static_cast<int32_t>(m_Text.size()); }

    int32_t m_ProcessPos = 0;
    bool m_RubyMode = false;  // inside a ruby's base
    int32_t m_CursorX = 0;
    int32_t m_CursorY = 0;
    uint32_t m_TextColor = 0xFFFFFFFF;
    bool m_ChangeColor = false;
    int32_t m_TextRegionLeft = 0;
    int32_t m_TextRegionTop = 0;
    int32_t m_TextRegionWidth = 800;
    int32_t m_TextRegionHeight = 600;
    int32_t m_TextFontIndex = 2;
    int32_t m_RubyFontIndex = 0;
    int32_t m_TextFontSize = 24;
    int32_t m_RubyFontSize = 11;
    int32_t m_LetterMarginWidth = 0;
    int32_t m_RubyMarginHeight = 11;
    int32_t m_TextTotalHeight = 36;  // the line advance
    bool m_EnableAutoClickWait = false;
    bool m_ClickWaiting = false;
    bool m_IgnoreKinsoku = false;
    bool m_DisenableAutoNewline = false;
    int32_t m_WaitTimeLeft = 0;  // ms
    std::vector<GxMessageCharCell> m_ShowChars;
    std::vector<GxMessageRubyCell> m_Rubies;

private:
    GxWChar At(int32_t pos) const;
    bool StartRuby(const GxMessageLayoutRules& rules);
    bool LayOutChar(const GxMessageLayoutRules& rules);
    bool EndOfText(const GxMessageLayoutRules& rules);
    bool ReadEscapeNumber(uint32_t* value);
    void AddWait(int64_t ms);

    GxWString& m_Text;
};

// The pixel advance of a character in a font of `size`: its width class
// (1 or 2 half cells) times size / 2.
int32_t GxMessageCharAdvance(GxWChar code, int32_t size);

// What the C library's unsigned 32-bit conversion with automatic base gives
// for the text at `text` (up to `end`): an optional sign, then "0x" for
// hexadecimal, a leading "0" for octal, else decimal; a sign negates modulo
// 2^32, and a value beyond 32 bits gives 0xFFFFFFFF.
uint32_t GxParseUnsigned32(const GxWChar* text, const GxWChar* end);
