#include "ui/ui_key_focus.h"

#include <vector>

#include "platform/window/virtual_key.h"
#include "ui/ui_button.h"

int32_t GxUIKeyFocusKey(std::span<GxTaskUIButtonIs* const> buttons, uint32_t virtualKey) {
    if (virtualKey != GX_VK_UP && virtualKey != GX_VK_DOWN && virtualKey != GX_VK_RETURN) return 0;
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
    int32_t next = virtualKey == GX_VK_DOWN ? 0 : count - 1;
    for (int32_t i = 0; focused && i < count; ++i) {
        if (open[static_cast<size_t>(i)] == focused)
            next = (i + (virtualKey == GX_VK_DOWN ? 1 : count - 1)) % count;
    }
    if (focused) focused->SetKeyFocus(false);
    open[static_cast<size_t>(next)]->SetKeyFocus(true);
    return 1;
}

int32_t GxUIDialogKey(std::span<GxTaskUIButtonIs* const> buttons, GxTaskUIButtonIs* answerNo,
                      uint32_t virtualKey, bool shiftDown) {
    switch (virtualKey) {
        case GX_VK_ESCAPE:
        case GX_VK_BACK:
            if (answerNo) answerNo->PressByKey();
            return 1;
        case GX_VK_RETURN:
            GxUIKeyFocusKey(buttons, GX_VK_RETURN);
            return 1;
        case GX_VK_LEFT:
        case GX_VK_UP:
            GxUIKeyFocusKey(buttons, GX_VK_UP);
            return 1;
        case GX_VK_RIGHT:
        case GX_VK_DOWN:
            GxUIKeyFocusKey(buttons, GX_VK_DOWN);
            return 1;
        case GX_VK_TAB:
            GxUIKeyFocusKey(buttons, shiftDown ? GX_VK_UP : GX_VK_DOWN);
            return 1;
        default:
            return 0;
    }
}

int32_t GxUIGridKey(std::span<GxTaskUIButtonIs* const> buttons, int32_t rows, uint32_t virtualKey) {
    const auto count = static_cast<int32_t>(buttons.size());
    if (count == 0 || rows <= 0) return 0;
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
        const int32_t columns = (count + rows - 1) / rows;
        const int32_t column = focused / rows;
        const int32_t row = focused % rows;
        const auto at = [&](int32_t c, int32_t r) {
            const int32_t i = c * rows + r;
            return i < count && takes(i) ? i : -1;
        };
        if (virtualKey == GX_VK_UP || virtualKey == GX_VK_DOWN) {
            const int32_t step = virtualKey == GX_VK_DOWN ? 1 : rows - 1;
            for (int32_t k = 1; k <= rows && next < 0; ++k) next = at(column, (row + step * k) % rows);
        } else {
            // The next column that has a button taking input, at the row
            // nearest the focused one.
            const int32_t step = virtualKey == GX_VK_RIGHT ? 1 : columns - 1;
            for (int32_t k = 1; k <= columns && next < 0; ++k) {
                const int32_t c = (column + step * k) % columns;
                for (int32_t d = 0; d < rows && next < 0; ++d) {
                    if (row - d >= 0) next = at(c, row - d);
                    if (next < 0 && row + d < rows) next = at(c, row + d);
                }
            }
        }
    }
    if (next < 0) return 0;
    if (focused >= 0) buttons[static_cast<size_t>(focused)]->SetKeyFocus(false);
    buttons[static_cast<size_t>(next)]->SetKeyFocus(true);
    return 1;
}
