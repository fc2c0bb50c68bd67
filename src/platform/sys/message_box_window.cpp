#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "platform/font/font_face.h"
#include "platform/sys/message_box.h"
#include "platform/sys/message_box_internal.h"
#include "platform/sys/text_codec.h"
#include "platform/window/main_window.h"
#include "platform/window/pump_wake_internal.h"

namespace {

constexpr uint32_t kCellHeight = 20;
constexpr int32_t kLineHeight = 26;
constexpr int32_t kPadding = 18;
constexpr int32_t kButtonWidth = 96;
constexpr int32_t kButtonHeight = 30;
constexpr int32_t kMinWidth = 240;
constexpr uint32_t kBackground = 0xFFF2F2F2;
constexpr uint32_t kInk = 0xFF202020;
constexpr uint32_t kButtonFace = 0xFFE0E0E0;
constexpr uint32_t kButtonEdge = 0xFF707070;

// The code points of UTF-16 text; a lone surrogate stands for itself.
std::u32string CodePoints(GxWStringView text) {
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

// A character, rendered once for both the layout and the drawing.
struct Glyph {
    char32_t code = 0;
    bool rendered = false;  // the face has it
    GxSysGlyphBitmap bitmap;
    int32_t advance = 0;  // half a cell for one the face cannot render
};

int32_t Width(const std::vector<Glyph>& line) {
    int32_t width = 0;
    for (const Glyph& g : line) width += g.advance;
    return width;
}

Glyph MakeGlyph(GxSysFontFace& face, char32_t code) {
    Glyph g;
    g.code = code;
    g.rendered = face.RenderGlyph(code, &g.bitmap);
    g.advance = g.rendered ? g.bitmap.advance : static_cast<int32_t>(kCellHeight / 2);
    return g;
}

// The text's lines: at its line breaks, and wrapped before a line grows past
// `width` (after its last space when it has one, else before the character);
// a wrapped line does not start with a space.
std::vector<std::vector<Glyph>> Lines(GxSysFontFace& face, const std::u32string& text, int32_t width) {
    std::vector<std::vector<Glyph>> lines(1);
    int32_t used = 0;
    bool wrapped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t code = text[i];
        if (code == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
        if (code == U'\n' || code == U'\r') {
            lines.emplace_back();
            used = 0;
            wrapped = false;
            continue;
        }
        Glyph glyph = MakeGlyph(face, code);
        std::vector<Glyph>& line = lines.back();
        if (!line.empty() && used + glyph.advance > width) {
            auto space =
                std::find_if(line.rbegin(), line.rend(), [](const Glyph& g) { return g.code == U' '; });
            std::vector<Glyph> carried;
            if (space != line.rend() && space.base() != line.end()) {
                carried.assign(std::make_move_iterator(space.base()), std::make_move_iterator(line.end()));
                line.erase(space.base(), line.end());
            }
            lines.push_back(std::move(carried));
            used = Width(lines.back());
            wrapped = true;
        }
        if (code == U' ' && wrapped && lines.back().empty()) continue;
        used += glyph.advance;
        lines.back().push_back(std::move(glyph));
    }
    return lines;
}

void Blend(GxSysMessageBoxPicture& p, int32_t x, int32_t y, uint32_t colour, uint32_t level) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height || level == 0) return;
    uint32_t& pixel =
        p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t under = (pixel >> shift) & 0xFF;
        const uint32_t over = (colour >> shift) & 0xFF;
        out |= ((over * level + under * (64 - level)) / 64) << shift;
    }
    pixel = out;
}

void Fill(GxSysMessageBoxPicture& p, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t col = x; col < x + w; ++col) Blend(p, col, row, colour, 64);
}

// The line's glyphs from `x` with their cells' tops at `top`.
void DrawLine(GxSysMessageBoxPicture& p, const GxSysFontFace& face, const std::vector<Glyph>& line, int32_t x,
              int32_t top) {
    const int32_t baseline = top + face.GetAscent();
    for (const Glyph& g : line) {
        const GxSysGlyphBitmap& glyph = g.bitmap;
        for (uint32_t row = 0; g.rendered && row < glyph.blackBoxY; ++row)
            for (uint32_t col = 0; col < glyph.blackBoxX; ++col)
                Blend(p, x + glyph.originX + static_cast<int32_t>(col),
                      baseline - glyph.originY + static_cast<int32_t>(row), kInk,
                      glyph.levels[row * glyph.pitch + col]);
        x += g.advance;
    }
}

}  // namespace

GxSysMessageBoxPicture GxSysDrawMessageBox(GxSysFontFace& face, GxWStringView text) {
    GxSysMessageBoxPicture p;
    const std::vector<std::vector<Glyph>> lines =
        Lines(face, CodePoints(text), GxSysMessageBoxPicture::kMaxWidth - 2 * kPadding);
    int32_t textWidth = 0;
    for (const auto& line : lines) textWidth = std::max(textWidth, Width(line));
    p.lines = static_cast<int32_t>(lines.size());
    p.width = std::max(kMinWidth, textWidth + 2 * kPadding);
    p.height = kPadding + p.lines * kLineHeight + kPadding + kButtonHeight + kPadding;
    p.pixels.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), kBackground);
    for (int32_t i = 0; i < p.lines; ++i)
        DrawLine(p, face, lines[static_cast<size_t>(i)], kPadding, kPadding + i * kLineHeight);
    p.buttonWidth = kButtonWidth;
    p.buttonHeight = kButtonHeight;
    p.buttonX = (p.width - kButtonWidth) / 2;
    p.buttonY = p.height - kPadding - kButtonHeight;
    Fill(p, p.buttonX, p.buttonY, kButtonWidth, kButtonHeight, kButtonEdge);
    Fill(p, p.buttonX + 1, p.buttonY + 1, kButtonWidth - 2, kButtonHeight - 2, kButtonFace);
    const std::vector<Glyph> ok = Lines(face, U"OK", kButtonWidth)[0];
    DrawLine(p, face, ok, p.buttonX + (kButtonWidth - Width(ok)) / 2,
             p.buttonY + (kButtonHeight - static_cast<int32_t>(face.GetCellHeight())) / 2);
    return p;
}

namespace {

// The window an event is for, or 0 for an event of no window.
uint32_t WindowOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            return e.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return e.key.windowID;
        case SDL_TEXTINPUT:
            return e.text.windowID;
        case SDL_TEXTEDITING:
            return e.edit.windowID;
        case SDL_MOUSEMOTION:
            return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.windowID;
        case SDL_MOUSEWHEEL:
            return e.wheel.windowID;
        default:
            return 0;
    }
}

// One of SDL's hints set for the box's lifetime; the program's value back after it.
class ScopedHint {
public:
    ScopedHint(const char* name, const char* value) : m_Name(name) {
        const char* before = SDL_GetHint(name);
        m_Had = before != nullptr;
        if (m_Had) m_Before = before;
        SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
    }
    ~ScopedHint() {
        if (m_Had) {
            SDL_SetHintWithPriority(m_Name, m_Before.c_str(), SDL_HINT_OVERRIDE);
        } else {
            SDL_ResetHint(m_Name);
        }
    }
    ScopedHint(const ScopedHint&) = delete;
    ScopedHint& operator=(const ScopedHint&) = delete;

private:
    const char* m_Name;
    bool m_Had = false;
    std::string m_Before;
};

}  // namespace

int GxSysRunMessageBoxWindow(GxWStringView caption, GxWStringView text,
                             const std::function<void(uint32_t windowId)>& shown,
                             GxSysWindowSurfaceOf surfaceOf) {
    if (!surfaceOf) surfaceOf = &SDL_GetWindowSurface;
    const std::string family = kGxSysDefaultFontFamily;
    std::unique_ptr<GxSysFontFace> face =
        GxSysFontFace::Open(GxWString(family.begin(), family.end()), kCellHeight);
    if (!face) return kGxSysMessageBoxNotShown;
    const GxSysMessageBoxPicture picture = GxSysDrawMessageBox(*face, text);
    // The box's pixels go to its window as they are: SDL would otherwise show
    // a window's surface through a renderer of its own, whose OpenGL context
    // it makes current on this thread and deletes with the window, and the
    // game's drawing would be left without its context. Nothing else of the
    // box touches OpenGL, so the game's context stays current throughout.
    const ScopedHint software(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Closing the box by the window manager is its answer: when no other
    // window is open, SDL would take it for the program's quit as well.
    const ScopedHint noQuit(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A dialog to the window manager: placed and stacked as one, over the game's window.
    const ScopedHint dialog(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
    const GxSysSystemWaitWakeHold noWakeToTheBox;
    const std::string title = GxSysFromWide(caption, GxSysCodePage::Utf8);
    // Above the other windows while it is open: a click on the game's window
    // must not bury a box the game waits on.
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture.width,
                         picture.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!window) return kGxSysMessageBoxNotShown;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> owned(window, &SDL_DestroyWindow);
    const auto present = [&] {
        SDL_Surface* target = surfaceOf(window);
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.pixels.data()),
                                                                 picture.width, picture.height, 32,
                                                                 picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
        const bool drawn = target && source && SDL_BlitSurface(source, nullptr, target, nullptr) == 0;
        if (source) SDL_FreeSurface(source);
        return drawn && SDL_UpdateWindowSurface(window) == 0;
    };
    // A video driver without a software surface for a window (SDL's Wayland
    // one) could show nothing, and the box would wait for an answer no one
    // can give: the caller shows the text another way.
    if (!present()) return kGxSysMessageBoxNotShown;
    // The box belongs to the game's window: the window manager keeps it above that window.
    if (SDL_Window* owner = reinterpret_cast<SDL_Window*>(GxSysGetShownMainWindow()))
        SDL_SetWindowModalFor(window, owner);
    SDL_ShowWindow(window);
    present();
    SDL_RaiseWindow(window);
    const uint32_t id = SDL_GetWindowID(window);
    if (shown) shown(id);
    // The program's own events (its window's, a quit) go back to the queue
    // once the box is answered.
    std::vector<SDL_Event> kept;
    for (bool answered = false; !answered;) {
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) break;
        const uint32_t to = WindowOf(e);
        if (e.type == SDL_QUIT) {
            kept.push_back(e);
            answered = true;
        } else if (to != id) {
            // The player went to another window of the program (a click on the
            // game's): the box comes up again and takes the keys, so that it
            // is never left behind a window that waits on it.
            if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ||
                e.type == SDL_MOUSEBUTTONDOWN)
                SDL_RaiseWindow(window);
            kept.push_back(e);
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) answered = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                present();
        } else if (e.type == SDL_KEYDOWN) {
            const SDL_Keycode key = e.key.keysym.sym;
            answered = key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE || key == SDLK_ESCAPE;
        } else if (e.type == SDL_MOUSEBUTTONUP) {
            answered = e.button.button == SDL_BUTTON_LEFT && picture.IsOnButton(e.button.x, e.button.y);
        }
    }
    owned.reset();
    for (SDL_Event& e : kept) SDL_PushEvent(&e);
    return kGxSysMessageBoxOk;
}
