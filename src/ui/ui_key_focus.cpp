/*
 * Turns key presses into focus moves and presses on a set of widgets. The list, question and grid
 * functions keep no state: each call asks the buttons which one has the focus, so the pointer may
 * take it away between two keys. The question's function maps its keys onto the list's function
 * and adds the stops at the ends. For widgets placed freely, an arrow's target is scored from
 * their screen rectangles, and the focus object remembers the last widget, since one that is no
 * button cannot hold the focus itself. The frame is drawn round the same rectangle.
 */
#include "ui/ui_key_focus.h"

#include <cmath>
#include <vector>

#include "core/ui_event.h"
#include "platform/window/virtual_key.h"
#include "ui/ui_button.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_menu.h"

namespace {

// The focus frame: a light line two pixels wide just outside the widget.
constexpr uint32_t kFocusFrameColor = 0xFFFFE680u;
constexpr float kFocusFrameWidth = 2.0f;
constexpr uint32_t kFocusFrameBlend = 2;  // alpha blending

// The gap between two spans on one axis; 0 when they overlap.
float SpanGap(float aLow, float aHigh, float bLow, float bHigh) {
    // Spans that merely touch give 0 as well: 0 to 10 against 10 to 20 is 10 - 10.
    if (bHigh <= aLow) return aLow - bHigh;
    if (bLow >= aHigh) return bLow - aHigh;
    return 0.0f;
}

// Whether the focus is on the first (last) of the buttons that take input.
bool FocusAtEnd(std::span<GxTaskUIButtonIs* const> buttons, bool last) {
    GxTaskUIButtonIs* end = nullptr;
    for (GxTaskUIButtonIs* button : buttons) {
        if (!button || !button->TakesKeyInput()) continue;
        // Without last the first usable button sticks; with it each later one replaces the one
        // before. If no button is usable, end stays null and the result is false.
        if (last || end == nullptr) end = button;
    }
    return end != nullptr && end->HasKeyFocus();
}

}  // namespace

int32_t GxUIKeyFocusKey(std::span<GxTaskUIButtonIs* const> buttons, uint32_t virtualKey) {
    if (virtualKey != GX_VK_UP && virtualKey != GX_VK_DOWN && virtualKey != GX_VK_RETURN) return 0;
    // Holds only the buttons that take input, so the modular step below cannot land on one that
    // must be passed over.
    std::vector<GxTaskUIButtonIs*> open;
    GxTaskUIButtonIs* focused = nullptr;
    for (GxTaskUIButtonIs* button : buttons) {
        if (!button) continue;
        if (button->HasKeyFocus()) {
            // A focus on a button that no longer takes input is dropped.
            if (button->TakesKeyInput()) {
                focused = button;
            } else {
                button->SetKeyFocus(false);
            }
        }
        if (button->TakesKeyInput()) open.push_back(button);
    }
    if (virtualKey == GX_VK_RETURN) return focused ? (focused->PressByKey(), 1) : 0;
    if (open.empty()) return 0;
    const auto count = static_cast<int32_t>(open.size());
    // The target when nothing has the focus; the loop below replaces it only when there is a
    // focused button.
    int32_t next = virtualKey == GX_VK_DOWN ? 0 : count - 1;
    for (int32_t i = 0; focused && i < count; ++i) {
        // Adding count - 1 is a step back without a negative remainder: with 3 buttons, Up from 0
        // gives (0 + 2) % 3 = 2.
        if (open[static_cast<size_t>(i)] == focused)
            next = (i + (virtualKey == GX_VK_DOWN ? 1 : count - 1)) % count;
    }
    // Clearing comes before setting: with a single open button both calls go to the same one, and
    // it must end up focused.
    if (focused) focused->SetKeyFocus(false);
    open[static_cast<size_t>(next)]->SetKeyFocus(true);
    return 1;
}

int32_t GxUIDialogKey(std::span<GxTaskUIButtonIs* const> buttons, GxTaskUIButtonIs* answerNo,
                      const GxUIKeyPress& press) {
    switch (press.virtualKey) {
        case GX_VK_ESCAPE:
        case GX_VK_BACK:
            if (answerNo && !press.repeat) answerNo->PressByKey();
            return 1;
        case GX_VK_RETURN:
            // The result is ignored: without a focus it is 0, yet the question still takes the
            // key.
            if (!press.repeat) GxUIKeyFocusKey(buttons, GX_VK_RETURN);
            return 1;
        // The arrows go the way the buttons stand and stop at the ends: Left
        // on Yes stays on Yes. Tab goes round.
        case GX_VK_LEFT:
        case GX_VK_UP:
            // With no focus FocusAtEnd is false, so a first Left or Up goes through and lands on
            // the last button. With the focus on the first button the call is skipped, which is
            // what prevents the wrap.
            if (!FocusAtEnd(buttons, false)) GxUIKeyFocusKey(buttons, GX_VK_UP);
            return 1;
        case GX_VK_RIGHT:
        case GX_VK_DOWN:
            if (!FocusAtEnd(buttons, true)) GxUIKeyFocusKey(buttons, GX_VK_DOWN);
            return 1;
        case GX_VK_TAB:
            // No end check here, so the list's own wrap carries Tab past either end.
            GxUIKeyFocusKey(buttons, press.shiftDown ? GX_VK_UP : GX_VK_DOWN);
            return 1;
        default:
            return 0;
    }
}

int32_t GxUIGridKey(std::span<GxTaskUIButtonIs* const> buttons, int32_t rows, uint32_t virtualKey) {
    const auto count = static_cast<int32_t>(buttons.size());
    if (count == 0 || rows <= 0) return 0;
    // A null entry fails this test, so the grid may have holes.
    const auto takes = [&](int32_t i) {
        return buttons[static_cast<size_t>(i)] && buttons[static_cast<size_t>(i)]->TakesKeyInput();
    };
    int32_t focused = -1;
    for (int32_t i = 0; i < count; ++i) {
        GxTaskUIButtonIs* button = buttons[static_cast<size_t>(i)];
        if (!button || !button->HasKeyFocus()) continue;
        if (takes(i)) {
            focused = i;
        } else {
            button->SetKeyFocus(false);
        }
    }
    if (virtualKey == GX_VK_RETURN)
        return focused >= 0 ? (buttons[static_cast<size_t>(focused)]->PressByKey(), 1) : 0;
    if (virtualKey != GX_VK_UP && virtualKey != GX_VK_DOWN && virtualKey != GX_VK_LEFT &&
        virtualKey != GX_VK_RIGHT)
        return 0;
    int32_t next = -1;
    if (focused < 0) {
        for (int32_t i = 0; i < count && next < 0; ++i) {
            if (takes(i)) next = i;
        }
    } else {
        // Rounded up so that a partly filled last column counts: 7 buttons in 3 rows make (7 + 2)
        // / 3 = 3 columns, and button 5 stands in column 1, row 2.
        const int32_t columns = (count + rows - 1) / rows;
        const int32_t column = focused / rows;
        const int32_t row = focused % rows;
        const auto at = [&](int32_t c, int32_t r) {
            const int32_t i = c * rows + r;
            // The last column may be short. With 7 buttons in 3 rows, column 2, row 1 is index 7,
            // refused before takes would read past the span.
            return i < count && takes(i) ? i : -1;
        };
        if (virtualKey == GX_VK_UP || virtualKey == GX_VK_DOWN) {
            const int32_t step = virtualKey == GX_VK_DOWN ? 1 : rows - 1;
            // A step of rows - 1 goes up one row modulo rows. At k = rows the walk is back at the
            // focused row, so a button alone in its column keeps the focus and the key still
            // counts as used.
            for (int32_t k = 1; k <= rows && next < 0; ++k) next = at(column, (row + step * k) % rows);
        } else {
            // The next column that has a button taking input, at the row
            // nearest the focused one.
            const int32_t step = virtualKey == GX_VK_RIGHT ? 1 : columns - 1;
            // The last round, k = columns, is the focused column again, where the focused button
            // finds itself.
            for (int32_t k = 1; k <= columns && next < 0; ++k) {
                const int32_t c = (column + step * k) % columns;
                // Rows are tried outward from the focused one, the upper first at equal distance:
                // from row 1 of 3 the order is 1, 0, 2.
                for (int32_t d = 0; d < rows && next < 0; ++d) {
                    if (row - d >= 0) next = at(c, row - d);
                    if (next < 0 && row + d < rows) next = at(c, row + d);
                }
            }
        }
    }
    // Still negative only when nothing had the focus and no button takes input, since both
    // searches end at the focused button itself.
    if (next < 0) return 0;
    if (focused >= 0) buttons[static_cast<size_t>(focused)]->SetKeyFocus(false);
    buttons[static_cast<size_t>(next)]->SetKeyFocus(true);
    return 1;
}

GxFRect GxUIScreenPlace(const GxTaskUIBase& widget) {
    const GxVector3 world = widget.GetWorldPos();
    // Both client sizes must be positive; otherwise the client offsets are dropped too, so that
    // offset and size come from the same rectangle.
    const bool client = widget.GetClientWidth() > 0 && widget.GetClientHeight() > 0;
    const float left = world.x + static_cast<float>(client ? widget.GetClientLeft() : 0);
    const float top = world.y + static_cast<float>(client ? widget.GetClientTop() : 0);
    const float width = static_cast<float>(client ? widget.GetClientWidth() : widget.GetContentWidth());
    const float height = static_cast<float>(client ? widget.GetClientHeight() : widget.GetContentHeight());
    return GxFRect{left, top, left + width, top + height};
}

int32_t GxUIArrowTarget(std::span<const GxFRect> places, int32_t from, uint32_t virtualKey) {
    const auto count = static_cast<int32_t>(places.size());
    if (from < 0 || from >= count) return -1;
    const bool horizontal = virtualKey == GX_VK_LEFT || virtualKey == GX_VK_RIGHT;
    if (!horizontal && virtualKey != GX_VK_UP && virtualKey != GX_VK_DOWN) return -1;
    const bool forward = virtualKey == GX_VK_RIGHT || virtualKey == GX_VK_DOWN;
    // Along: the arrow's axis; across: the other one.
    struct Axes {
        float along, acrossLow, acrossHigh;
    };
    // Reduces the four arrows to one case: for Left and Right the centre's x is along and top to
    // bottom is across; for Up and Down the axes swap.
    const auto axes = [&](const GxFRect& r) {
        return horizontal ? Axes{(r.left + r.right) * 0.5f, r.top, r.bottom}
                          : Axes{(r.top + r.bottom) * 0.5f, r.left, r.right};
    };
    const Axes origin = axes(places[static_cast<size_t>(from)]);
    const float originAcross = (origin.acrossLow + origin.acrossHigh) * 0.5f;
    int32_t best = -1;
    float bestScore = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        if (i == from) continue;
        const Axes place = axes(places[static_cast<size_t>(i)]);
        const float distance = forward ? place.along - origin.along : origin.along - place.along;
        // Drops the places behind the origin and those whose centre is less than half a pixel
        // ahead, so places side by side are no targets for Up or Down.
        if (distance < 0.5f) continue;
        // A place off to the side counts its sideways gap twice, so the next
        // one in the row (or column) wins over a nearer one beside it; the
        // centres' offset decides between places level with the origin.
        const float gap = SpanGap(origin.acrossLow, origin.acrossHigh, place.acrossLow, place.acrossHigh);
        const float offset = std::fabs((place.acrossLow + place.acrossHigh) * 0.5f - originAcross);
        // The 100000 puts a place with a sideways gap behind the level ones at ordinary screen
        // distances. A level place 300 away with centres 10 apart scores 300.1; one 50 away with a
        // gap of 20 scores over 100090.
        const float score = distance + 2.0f * gap + 0.01f * offset + (gap > 0.0f ? 100000.0f : 0.0f);
        // Strictly less, so of two equal scores the earlier place stays.
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

int32_t GxUIScreenKeyFocus::OnKey(std::span<GxTaskUIBase* const> widgets, uint32_t virtualKey,
                                  bool shiftDown) {
    const bool arrow = virtualKey == GX_VK_LEFT || virtualKey == GX_VK_RIGHT || virtualKey == GX_VK_UP ||
                       virtualKey == GX_VK_DOWN;
    if (!arrow && virtualKey != GX_VK_TAB && virtualKey != GX_VK_RETURN) return 0;
    const auto count = static_cast<int32_t>(widgets.size());
    int32_t focused = -1;
    for (int32_t i = 0; i < count; ++i) {
        GxTaskUIBase* widget = widgets[static_cast<size_t>(i)];
        auto* button = dynamic_cast<GxTaskUIButtonIs*>(widget);
        // A button is asked directly, since it may have lost the focus since the last key; any
        // other widget has it only through m_Focused.
        if (button ? button->HasKeyFocus() : widget == m_Focused) focused = i;
    }
    // A framed widget that no longer takes keys loses the focus.
    m_Focused = focused < 0 ? nullptr : widgets[static_cast<size_t>(focused)];
    if (virtualKey == GX_VK_RETURN) {
        if (focused < 0) return 0;
        GxTaskUIBase* widget = widgets[static_cast<size_t>(focused)];
        if (auto* button = dynamic_cast<GxTaskUIButtonIs*>(widget)) {
            button->PressByKey();
        } else {
            widget->RaiseEvent(kUIEventLButtonDown);
        }
        return 1;
    }
    // With no widgets count - 1 would be no index and the modulo below would divide by 0.
    if (count == 0) return 0;
    int32_t next = -1;
    if (focused < 0) {
        next = virtualKey == GX_VK_TAB && shiftDown ? count - 1 : 0;
    } else if (virtualKey == GX_VK_TAB) {
        next = (focused + (shiftDown ? count - 1 : 1)) % count;
    } else {
        // Built in the order of widgets, so the index GxUIArrowTarget returns is valid for both.
        // Each entry is dereferenced: unlike the button spans above, this one may hold no nulls.
        std::vector<GxFRect> places;
        places.reserve(widgets.size());
        for (GxTaskUIBase* widget : widgets) places.push_back(GxUIScreenPlace(*widget));
        next = GxUIArrowTarget(places, focused, virtualKey);
        // Nothing that way: the focus stays.
        if (next < 0) return 1;
    }
    if (focused >= 0) {
        // Only a button needs telling; for any other widget, replacing m_Focused below ends the
        // focus.
        if (auto* button = dynamic_cast<GxTaskUIButtonIs*>(widgets[static_cast<size_t>(focused)]))
            button->SetKeyFocus(false);
    }
    GxTaskUIBase* target = widgets[static_cast<size_t>(next)];
    if (auto* button = dynamic_cast<GxTaskUIButtonIs*>(target)) button->SetKeyFocus(true);
    // Kept for buttons too, so that GetFramed knows which one to ask.
    m_Focused = target;
    return 1;
}

GxTaskUIBase* GxUIScreenKeyFocus::GetFramed() const {
    // The cast of a null m_Focused is null as well, so having no focus leaves through the next
    // line with null.
    const auto* button = dynamic_cast<const GxTaskUIButtonIs*>(m_Focused);
    if (button == nullptr) return m_Focused;
    // The pointer took the focus back, or the button's own image shows it.
    return button->HasKeyFocus() && !button->ShowsKeyFocus() ? m_Focused : nullptr;
}

void GxUIDrawKeyFocusFrame(const GxTaskUIBase& widget) {
    const GxFRect r = GxUIScreenPlace(widget);
    const float w = kFocusFrameWidth;
    // Must outlive the four rectangles, as its destructor ends the scene.
    GxUIDrawScope scope;
    // The top and bottom strips include the corners and the side strips stop short of them, so no
    // corner is drawn twice. A widget from x 100 to 200 with its top at 50 gets a top strip from
    // 98 to 202, y 48 to 50.
    const GxFRect sides[] = {
        {r.left - w, r.top - w, r.right + w, r.top},
        {r.left - w, r.bottom, r.right + w, r.bottom + w},
        {r.left - w, r.top, r.left, r.bottom},
        {r.right, r.top, r.right + w, r.bottom},
    };
    for (const GxFRect& side : sides) GxDrawColorRect(side, kFocusFrameColor, 0, kFocusFrameBlend);
}
