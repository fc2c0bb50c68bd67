// The keyboard on screens of buttons the mouse chooses from (the title, the
// story's choices): Up and Down move a focus along the buttons, Return
// presses the focused one. The focused button shows its hover image until
// the pointer moves (GxTaskUIButtonIs::SetKeyFocus). Main thread only.
//   GxUIKeyFocusKey - a list of buttons (Up, Down, Return)
//   GxUIDialogKey   - a question's buttons (arrows, Tab, Return, Escape, BackSpace)
//   GxUIGridKey     - buttons in a grid (the four arrows, Return)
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

// One key over the buttons of a question (Yes and No, OK and Cancel, a lone
// OK), in their order on screen: Left, Up and Shift+Tab move the focus to
// the previous button, Right, Down and Tab to the next, round at the ends;
// Return presses the focused button; Escape and BackSpace press `answerNo`
// (No, Cancel, or the lone OK), as a click on it would. 1 when the key is
// one of these (Return without a focus too: the question holds the keys).
int32_t GxUIDialogKey(std::span<GxTaskUIButtonIs* const> buttons, GxTaskUIButtonIs* answerNo,
                      uint32_t virtualKey, bool shiftDown);

// One key over buttons standing in a grid of `rows` rows, filled column by
// column (button i in column i / rows, row i % rows): Up and Down move the
// focus within the column, Left and Right to the next column (at the row
// nearest the focused one), round at the edges, passing over buttons that
// take no input; with no focus any arrow focuses the first button that
// takes input. Return presses the focused
// button. 1 when the key was used; Return without a focus is not.
int32_t GxUIGridKey(std::span<GxTaskUIButtonIs* const> buttons, int32_t rows, uint32_t virtualKey);
