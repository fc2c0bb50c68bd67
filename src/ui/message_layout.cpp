/*
 * Turns text with % escapes and rubies into positioned character cells, one ProcessText call at a
 * time. A call reads on from m_ProcessPos, takes in ruby marks and colour escapes on the way, and
 * usually returns after a character, a line, page, wait or click escape, or the end of the text.
 * Waits add up in m_WaitTimeLeft and click waits set m_ClickWaiting, but ProcessText checks
 * neither, so the caller must hold back its next call.
 */
#include "ui/message_layout.h"

#include <algorithm>
#include <limits>

#include "foundation/text_number.h"
#include "graphics/text_columns.h"

namespace {

int32_t ClampToS32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool InSet(GxWStringView set, GxWChar code) {
    return code != 0 && set.find(code) != GxWStringView::npos;
}

// 99 is above every radix used here, so any other character, and the NUL past the end, stops the
// digit loop.
int32_t DigitValue(GxWChar c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    return 99;
}

}  // namespace

int32_t GxMessageCharAdvance(GxWChar code, int32_t size) {
    return ClampToS32(static_cast<int64_t>(GxGetCharColumns(code)) * size / 2);
}

uint32_t GxParseUnsigned32(const GxWChar* text, const GxWChar* end) {
    auto at = [&](const GxWChar* p) -> GxWChar { return p < end ? *p : 0; };
    const GxWChar* p = text;
    bool negative = false;
    if (at(p) == u'+' || at(p) == u'-') {
        negative = at(p) == u'-';
        ++p;
    }
    int32_t radix = 10;
    if (at(p) == u'0') {
        // "0x" counts only with a hexadecimal digit after it; "0xg" is read as octal and gives 0.
        if ((at(p + 1) == u'x' || at(p + 1) == u'X') && DigitValue(at(p + 2)) < 16) {
            radix = 16;
            p += 2;
        } else {
            // The leading 0 stays in place as the first octal digit, so "09" stops at the 9 and
            // gives 0.
            radix = 8;
        }
    }
    uint64_t value = 0;
    bool overflow = false;
    for (int32_t digit = DigitValue(at(p)); digit < radix; digit = DigitValue(at(++p))) {
        value = value * radix + digit;
        if (value > std::numeric_limits<uint32_t>::max()) {
            overflow = true;
            // Held at the 32-bit limit, the next multiplication by at most 16 still fits 64 bits,
            // however many digits follow.
            value = std::numeric_limits<uint32_t>::max();
        }
    }
    if (overflow) return std::numeric_limits<uint32_t>::max();
    const uint32_t result = static_cast<uint32_t>(value);
    return negative ? 0u - result : result;
}

GxWChar GxMessageLayout::At(int32_t pos) const {
    return pos >= 0 && pos < GetTextLength() ? m_Text[static_cast<size_t>(pos)] : 0;
}

int32_t GxMessageLayout::GetRestLength() const {
    const int32_t rest = GetTextLength() - std::max(m_ProcessPos, 0);
    return rest > 0 ? rest : 0;
}

void GxMessageLayout::NewLine() {
    m_CursorX = 0;
    m_CursorY = ClampToS32(static_cast<int64_t>(m_CursorY) + m_TextTotalHeight);
}

void GxMessageLayout::NewPage() {
    m_CursorX = 0;
    m_CursorY = 0;
    m_ShowChars.clear();
    m_Rubies.clear();
}

// m_Text refers to the widget's own string, so this empties that too. New text is to be set after
// this call, or processing would go on from the old position.
void GxMessageLayout::ClearText() {
    m_Text.clear();
    NewPage();
    m_RubyMode = false;
    m_ProcessPos = 0;
    m_ChangeColor = false;
    m_EnableAutoClickWait = false;
    m_ClickWaiting = false;
}

void GxMessageLayout::AddWait(int64_t ms) {
    m_WaitTimeLeft = ClampToS32(m_WaitTimeLeft + ms);
}

bool GxMessageLayout::ProcessText(const GxMessageLayoutRules& rules) {
    const int32_t length = GetTextLength();
    // A position set below the start (by a caller or a saved state) starts over.
    if (m_ProcessPos < 0) m_ProcessPos = 0;
    // Past the end EndOfText is not run again, so a call after the last step, or after a final
    // "%r", sets no click wait.
    if (m_ProcessPos >= length) {
        m_RubyMode = false;
        return true;
    }
    for (;;) {
        GxWChar c = At(m_ProcessPos);
        if (m_RubyMode) {
            // In the base everything but the separator is a plain character, so "%r" there shows
            // as two cells.
            if (c != rules.m_RubySeparator) return LayOutChar(rules);
            // The ruby text was collected when the ruby started: skip it.
            while (c != 0 && c != rules.m_RubyClose) c = At(++m_ProcessPos);
            if (c == rules.m_RubyClose) ++m_ProcessPos;
            m_RubyMode = false;
            c = At(m_ProcessPos);
        }
        if (c == rules.m_RubyOpen) {
            if (!StartRuby(rules)) return false;
            continue;  // its first base character (or, with an empty base, its separator)
        }
        if (c != u'%') return LayOutChar(rules);
        const GxWChar escape = At(++m_ProcessPos);
        uint32_t value = 0;
        switch (escape) {
            case u'r':
                NewLine();
                ++m_ProcessPos;
                return false;
            case u'p':
                NewPage();
                ++m_ProcessPos;
                return false;
            case u'c':
                ++m_ProcessPos;
                if (rules.m_FullForm) m_ClickWaiting = true;
                return true;
            case u'w':
                if (At(++m_ProcessPos) == u'(') {
                    ++m_ProcessPos;
                    if (ReadEscapeNumber(&value) && rules.m_FullForm) {
                        // The cast brings back the sign: -30 was read as 0xFFFFFFE2 and shortens
                        // the wait by 30 ms.
                        AddWait(static_cast<int32_t>(value));
                    }
                } else if (rules.m_FullForm) {
                    AddWait(rules.m_TextLongWaitTime);
                }
                return false;
            case u'a':
                if (At(++m_ProcessPos) == u'(') {
                    ++m_ProcessPos;
                    if (ReadEscapeNumber(&value)) {
                        m_TextColor = value | 0xFF000000u;
                        m_ChangeColor = true;
                    }
                } else {
                    m_TextColor = rules.m_DefaultColor;
                    m_ChangeColor = false;
                }
                // A colour escape does not end the step: the next character is placed in the same
                // call.
                if (m_ProcessPos < length) continue;
                return EndOfText(rules);
            default:
                // "%%" and "%" before any other character: that character as it is.
                return LayOutChar(rules);
        }
    }
}

// Scans ahead for the whole ruby and stores it at once, but moves the position only past the
// opening character, so that later steps lay out the base one character at a time.
bool GxMessageLayout::StartRuby(const GxMessageLayoutRules& rules) {
    ++m_ProcessPos;
    int32_t pos = m_ProcessPos;
    int64_t baseWidth = 0;
    for (GxWChar c = At(pos); c != 0 && c != rules.m_RubySeparator; c = At(++pos)) {
        baseWidth += GxMessageCharAdvance(c, m_TextFontSize);
    }
    // Without a separator the opening character is dropped.
    if (At(pos) != rules.m_RubySeparator) return false;
    GxMessageRubyCell ruby;
    int64_t rubyWidth = 0;
    for (GxWChar c = At(++pos); c != 0 && c != rules.m_RubyClose; c = At(++pos)) {
        rubyWidth += GxMessageCharAdvance(c, m_RubyFontSize);
        ruby.m_Text.push_back(c);
    }
    ruby.m_RubyCharWidth = ClampToS32(rubyWidth);
    ruby.m_RubyUnderCharWidth = ClampToS32(baseWidth);
    // Taken before the base is laid out, so the ruby stays on the line where its base begins. With
    // the pen at 16 and text size 24, x is 16 - 12 = 4.
    const int32_t x = ClampToS32(static_cast<int64_t>(m_CursorX) - m_TextFontSize / 2);
    ruby.m_OffsetPos = GxVector3(static_cast<float>(std::max(x, 0)), static_cast<float>(m_CursorY), 0.0f);
    m_Rubies.push_back(std::move(ruby));
    m_RubyMode = true;
    return true;
}

bool GxMessageLayout::LayOutChar(const GxMessageLayoutRules& rules) {
    const GxWChar c = At(m_ProcessPos);
    if (c == 0) return EndOfText(rules);
    GxMessageCharCell cell;
    cell.m_Char = c;
    cell.m_OffsetPos = GxVector3(static_cast<float>(m_CursorX), static_cast<float>(m_CursorY), 0.0f);
    cell.m_Color = m_TextColor;
    cell.m_ChangeColorFlag = rules.m_FullForm && m_ChangeColor;
    m_ShowChars.push_back(cell);
    if (rules.m_FullForm) AddWait(rules.m_TextWaitTime);
    ++m_ProcessPos;
    const int64_t margin = m_LetterMarginWidth;
    m_CursorX =
        ClampToS32(static_cast<int64_t>(m_CursorX) + GxMessageCharAdvance(c, m_TextFontSize) + margin);

    // The automatic line breaks look at the next character with a full-width cell.
    const GxWChar next = At(m_ProcessPos);
    const int64_t cellSize = m_TextFontSize + margin;
    const int64_t width = m_TextRegionWidth;
    const bool kinsoku = !m_IgnoreKinsoku;
    // An opening bracket that would end the line moves to the next one early.
    if (m_CursorX + 2 * cellSize >= width && InSet(rules.m_KinsokuLineLast, next) && kinsoku &&
        !m_DisenableAutoNewline) {
        // With width 800 and 28-pixel cells this starts at pen 744, as 744 + 56 reaches 800. The
        // pen is then 0, so the test below breaks again only if the region is no wider than one
        // cell.
        NewLine();
    }
    // A closing mark that may not begin a line hangs into the margin, as long
    // as the pen has not passed the region's width.
    if (m_CursorX + cellSize >= width && !m_DisenableAutoNewline &&
        (!InSet(rules.m_KinsokuLineTop, next) || !kinsoku || m_CursorX >= width)) {
        // An ordinary character, or the end of the text, breaks from pen 772 (772 + 28 = 800); a
        // closing mark waits until 800.
        NewLine();
    }
    if (next != 0) return false;
    return EndOfText(rules);
}

bool GxMessageLayout::EndOfText(const GxMessageLayoutRules& rules) {
    m_RubyMode = false;
    if (rules.m_FullForm && m_EnableAutoClickWait) m_ClickWaiting = true;
    // The text ends at its first NUL: what follows is never processed.
    m_ProcessPos = std::max(m_ProcessPos, GetTextLength());
    return true;
}

// GxScanNumber decides whether there is a number and how far the position moves; GxParseUnsigned32
// gives the value. The two can differ: in "-0x10)" the value is -16, but the scan stops after "-0"
// and "x10)" is laid out. On failure *value is left alone.
bool GxMessageLayout::ReadEscapeNumber(uint32_t* value) {
    const GxWChar* text = m_Text.data();
    const GxWChar* end = text + m_Text.size();
    int32_t scanned = 0;
    if (GxScanNumber(text + m_ProcessPos, &scanned, end) != 0) {
        *value = GxParseUnsigned32(text + m_ProcessPos, end);
        m_ProcessPos += scanned;
        if (At(m_ProcessPos) == u')') ++m_ProcessPos;
        return true;
    }
    if (At(m_ProcessPos) == u')') ++m_ProcessPos;
    return false;
}
