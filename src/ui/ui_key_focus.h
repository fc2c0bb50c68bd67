// The keyboard on screens of buttons the mouse chooses from (the title, the
// story's choices): Up and Down move a focus along the buttons, Return
// presses the focused one. The focused button shows its hover image until
// the pointer moves (GxTaskUIButtonIs::SetKeyFocus). Main thread only.
#pragma once

#include <cstdint>
#include <span>

class GxTaskUIButtonIs;

// One key over the buttons, in the order the arrows walk them (nulls and
// buttons that take no input are passed over). Up and Down move the focus
// to the previous or next button, round at the ends; with no button focused
// Down starts at the first, Up at the last. Return presses the focused
// button. 1 when the key was used; Return without a focus is not.
int32_t GxUIKeyFocusKey(std::span<GxTaskUIButtonIs* const> buttons, uint32_t virtualKey);
