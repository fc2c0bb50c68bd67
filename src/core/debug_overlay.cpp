/*
 * Draws the overlay as a column of text lines and decides separately whether it should be shown:
 * Draw does not ask IsWanted, which is left to the caller. Draw starts a Pen at the given corner
 * and each line moves it down, so the order of the calls is the order on the screen. StatusText
 * and ScriptState fetch what the core and the script host report at that moment, while the
 * console's lines come as a copy.
 */
#include "core/debug_overlay.h"

#include <algorithm>
#include <deque>

#include "core/core.h"
#include "core/debug_console.h"
#include "core/fonts.h"
#include "core/format_wide.h"
#include "core/system_config.h"
#include "foundation/log.h"
#include "graphics/d3d_resource.h"
#include "graphics/draw.h"
#include "graphics/gdi_font_map.h"
#include "graphics/render_state.h"

namespace {

// Colours are 0xAARRGGBB; the outline is black at about half opacity.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kOutline = 0x80000000;
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;

// clang-format off
constexpr const GxWChar* kBlockNames[] = {
    u"不明", u"通常ブロック", u"関数ブロック", u"IFブロック", u"ELSEブロック",
    u"WHILEブロック", u"FORブロック", u"DOブロック", u"通常SUBブロック",
};
// clang-format on

// Lines go down from the pen, each on its band.
class Pen {
public:
    // The map must not be null. Its size is read once here, so a later SetFont does not change the
    // step of a pen already in use.
    Pen(GxGDIFontMap* map, float x, float y)
        : m_Map(map), m_X(x), m_Y(y), m_Height(static_cast<float>(map->GetSize())) {}

    float Height() const { return m_Height; }
    float Y() const { return m_Y; }
    void Band(float width) const {
        const uint32_t colors[5] = {GxDebugOverlay::kBandColor, GxDebugOverlay::kBandColor,
                                    GxDebugOverlay::kBandColor, GxDebugOverlay::kBandColor,
                                    GxDebugOverlay::kBandColor};
        GxGraphics::FillRect(GxFRect{m_X, m_Y, m_X + width, m_Y + m_Height}, colors, nullptr, 0);
    }
    // A band of the width, the text on it, the pen one line down.
    void Line(const GxWString& text, float width, uint32_t color) {
        Band(width);
        GxDrawFontMapText(m_Map, text.c_str(), m_X, m_Y, GxVector2(1.0f, 1.0f), color, 0, 0, u'\n');
        m_Y += m_Height;
    }
    // A band as wide as the text, at least 24 lines high and at most the
    // screen; the text wraps inside it. The pen goes below what it covered.
    void Box(const GxWString& text) {
        // With a map size of 8 the band is at least 192 pixels wide, and 74 columns of text make
        // it 296.
        const float width = std::min(std::max(TextWidth(text), 24 * m_Height), kScreenWidth);
        Band(width);
        const GxRect box{static_cast<int32_t>(m_X), static_cast<int32_t>(m_Y),
                         static_cast<int32_t>(m_X + width), static_cast<int32_t>(m_Y + m_Height)};
        GxRect covered;
        GxDrawFontMapTextBox(&covered, m_Map, text.c_str(), box, kWhite, 0, kOutline, 0, u'\n');
        // Taken from the area the text covered, so a wrapped text pushes the next line down by
        // more than one height.
        m_Y = static_cast<float>(covered.bottom);
    }
    // Half a line height per column, in whole pixels.
    float TextWidth(const GxWString& text) const {
        const auto h = static_cast<int32_t>(m_Height);
        // Multiplied before halving, so that an odd height does not lose half a pixel per column:
        // 11 high and 4 columns give 22, where 11 / 2 * 4 would give 20.
        return static_cast<float>(h * GxGetStringColumns(text.c_str()) / 2);
    }

private:
    GxGDIFontMap* m_Map;
    float m_X;
    float m_Y;
    float m_Height;
};

GxWString StatusText(GxCore& core) {
    const GxUserDataHolds holds = core.GetUserData() ? core.GetUserData()->GetHolds() : GxUserDataHolds{};
    // Bytes to megabytes, plus a fixed 16: a total of 50331648 bytes shows as 64.0MB.
    const double megabytes =
        static_cast<double>(GxGetD3DResourceManage().GetTotalMemorySize()) / 1024.0 / 1024.0 + 16.0;
    GxFrameTimer& timer = core.GetFrameTimer();
    // GxFormatWide cuts a text that is too long for the buffer and still ends it, so a long layer
    // name only costs the tail of the line.
    GxWChar text[GxDebugOverlay::kStatusCapacity];
    GxFormatWide(text, GxDebugOverlay::kStatusCapacity,
                 u"※エラー無し/VRAM %3.1fMB/Clk(%d) Time(%d) Mov(%d) AA(%d) AS(%d:%s) BGM(%d) BGV(%d) SE(%d) "
                 u"VO(%d) FPS %2.2f/%d %s",
                 megabytes, holds.m_Hold_WaitClick, holds.m_Hold_WaitTime, holds.m_Hold_EndOfMovie,
                 holds.m_Hold_EndOfLayerActionAll, holds.m_Hold_EndOfLayerActionSeparate,
                 holds.m_Hold_EndOfLayerActionSeparate_LayerName, holds.m_Hold_EndOfBGM,
                 holds.m_Hold_EndOfBGV, holds.m_Hold_EndOfSE, holds.m_Hold_EndOfVoice,
                 timer.GetMeasuredRate(), timer.GetTargetRate(),
                 core.GetSystemConfigOrDefaults().m_OutlineSwitch ? u"白抜きON" : u"白抜きOFF");
    return text;
}

// Without a script host the result is a default state, whose empty call stack makes Draw say that
// no script runs.
GxScriptDebugState ScriptState(GxCore& core) {
    GxScriptHostBase* host = core.GetServices().m_ScriptHost;
    return host ? host->GetDebugState() : GxScriptDebugState{};
}

}  // namespace

const GxWChar* GxDebugOverlay::GetBlockName(int32_t blockType) {
    // The block type is the index into kBlockNames, so the order of that table must not change.
    // Entry 0 doubles as the fallback: -1 and 9 give the same name as 0.
    if (blockType < 0 || blockType >= static_cast<int32_t>(std::size(kBlockNames))) return kBlockNames[0];
    return kBlockNames[blockType];
}

GxWString GxDebugOverlay::FormatConsoleLine(int32_t number, const GxWString& line) {
    return GxFormatString(u"%04d:%s", number, line);
}

bool GxDebugOverlay::IsWanted(GxCore& core) {
    const GxSystemConfig& config = core.GetSystemConfigOrDefaults();
    if (config.m_DebugConsoleFlag) return true;
    // The script host is asked only when there are errors and slight ones are skipped; then its
    // error stop alone decides.
    return GxGetErrorCount() != 0 && (!config.m_SkipSlightError || ScriptState(core).m_ErrorStop);
}

void GxDebugOverlay::Draw(const GxDebugConsoleOutputEx& console, float x, float y, GxCore& core) {
    Pen pen(GxGetFontMap(1), x, y);
    const float h = pen.Height();
    GxGraphics::SetBlendMode(0, 2);
    // The status line.
    if (GxGetErrorCount() != 0) {
        pen.Line(u"※エラー発生。error.logを確認してください", kStatusWidth, kYellow);
    } else {
        pen.Line(StatusText(core), kStatusWidth, kWhite);
    }
    // Where the main script stands: its callers, then the current position.
    const GxScriptDebugState script = ScriptState(core);
    // The position line reads the last frame of the stack, so a running script with an empty stack
    // must take the other branch.
    if (script.m_Running && !script.m_CallStack.empty()) {
        const size_t n = script.m_CallStack.size();
        // Stops before the last frame, which is the current one: with two frames, only frame 0 is
        // listed as a caller.
        for (size_t k = 0; k + 1 < n; ++k) {
            const GxScriptFrameInfo& frame = script.m_CallStack[k];
            pen.Line(GxFormatString(u"呼出し元:%s/Line=%d/%s", frame.m_ScriptName, frame.m_Line + 1,
                                    GetBlockName(frame.m_BlockType)),
                     24 * h, kWhite);
        }
        GxWString position = GxFormatString(u"実行位置:%s/Line=%d/%s", script.m_ScriptName, script.m_Line,
                                            GetBlockName(script.m_CallStack.back().m_BlockType));
        // Added before the width is measured, so the band covers the suffix too.
        if (script.m_ErrorStop) position += u"/エラー停止中";
        pen.Line(position, pen.TextWidth(position), kWhite);
    } else {
        pen.Line(u"Script:実行していません", 12 * h, kWhite);
    }
    // The console's lines, numbered from the first one ever stored.
    std::deque<GxWString> lines;
    int32_t dropped = 0;
    console.GetLines(lines, dropped);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The dropped lines used up the numbers before these: with 8 dropped, the first line kept
        // is 0008.
        pen.Box(FormatConsoleLine(dropped + static_cast<int32_t>(i), lines[i]));
        // Tested after drawing, so the line that crosses the bottom edge is still drawn and is the
        // last one; a line ending exactly at 720 lets one more follow.
        if (pen.Y() > kScreenHeight) break;
    }
}
