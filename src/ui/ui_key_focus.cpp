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
