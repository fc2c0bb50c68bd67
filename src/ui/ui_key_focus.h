// The keyboard on screens of buttons the mouse chooses from (the title, the
// story's choices): Up and Down move a focus along the buttons, Return
// presses the focused one. The focused button shows its hover image until
// the pointer moves (GxTaskUIButtonIs::SetKeyFocus). Main thread only.
//   GxUIKeyFocusKey - a list of buttons (Up, Down, Return)
//   GxUIDialogKey   - a question's buttons (arrows, Tab, Return, Escape, BackSpace)
//   GxUIGridKey     - buttons in a grid (the four arrows, Return)
//   GxUIArrowTarget - the widget an arrow leads to among widgets placed freely
//   GxUIScreenKeyFocus - the keyboard on a screen of widgets placed freely
//                     (arrows, Tab, Return), buttons and other widgets alike
#pragma once

#include <cstdint>
#include <span>

#include "foundation/math_vector.h"

class GxTaskUIBase;
class GxTaskUIButtonIs;

// One key over the buttons, in the order the arrows walk them (nulls and
// buttons that take no input are passed over). Up and Down move the focus
// to the previous or next button, round at the ends; with no button focused
// Down starts at the first, Up at the last. Return presses the focused
// button. 1 when the key was used; Return without a focus is not.
int32_t GxUIKeyFocusKey(std::span<GxTaskUIButtonIs* const> buttons, uint32_t virtualKey);

// A key as a question takes it: which key, whether Shift is held, and
// whether it is the key's auto-repeat (the key held down since a press
// before this one).
struct GxUIKeyPress {
    uint32_t virtualKey = 0;
    bool shiftDown = false;
    bool repeat = false;
};

// One key over the buttons of a question (Yes and No, OK and Cancel, a lone
// OK), in their order on screen: Left, Up and Shift+Tab move the focus to
// the previous button, Right, Down and Tab to the next; the arrows stop at
// the ends, Tab and Shift+Tab go round;
// Return presses the focused button; Escape and BackSpace press `answerNo`
// (No, Cancel, or the lone OK), as a click on it would. Only a fresh press
// answers: the auto-repeat of Return, Escape or BackSpace is taken and does
// nothing, so a key that was down when the question opened answers once it
// is released and pressed again; the arrows and Tab repeat. 1 when the key
// is one of these (Return without a focus too: the question holds the keys).
int32_t GxUIDialogKey(std::span<GxTaskUIButtonIs* const> buttons, GxTaskUIButtonIs* answerNo,
                      const GxUIKeyPress& press);

// One key over buttons standing in a grid of `rows` rows, filled column by
// column (button i in column i / rows, row i % rows): Up and Down move the
// focus within the column, Left and Right to the next column (at the row
// nearest the focused one), round at the edges, passing over buttons that
// take no input; with no focus any arrow focuses the first button that
// takes input. Return presses the focused
// button. 1 when the key was used; Return without a focus is not.
int32_t GxUIGridKey(std::span<GxTaskUIButtonIs* const> buttons, int32_t rows, uint32_t virtualKey);

// The client rectangle of the widget on the logical screen (the whole widget
// when it has no client rectangle): where a click on it lands.
GxFRect GxUIScreenPlace(const GxTaskUIBase& widget);

// The place an arrow key leads to from place `from`: the nearest place whose
// centre lies beyond the centre of `from` in the arrow's direction, a place
// level with it across that direction before one off to the side. -1 when
// no place lies that way, `from` is outside the span or the key is no arrow.
int32_t GxUIArrowTarget(std::span<const GxFRect> places, int32_t from, uint32_t virtualKey);

// The keyboard on a screen whose widgets stand anywhere (the card game's
// screens): the arrows move the focus to the nearest widget in their
// direction (GxUIArrowTarget; with no focus any arrow takes the first
// widget), Tab and Shift+Tab to the next and previous widget in the given
// order, round at the ends, and Return presses the focused widget. A button
// holds the focus itself (its hover image shows it) and is pressed as a
// click on it; any other widget the screen lets the keys press (a card) is
// held here and pressed by its click event. The screen frames
// (GxUIDrawKeyFocusFrame) the focused widget that does not show the focus
// itself: one that is no button, or a button whose focused image is the one
// it shows anyway (a tab that is on).
class GxUIScreenKeyFocus {
public:
    // One key over the widgets that take keys now, in reading order. 1 when
    // the key was used (an arrow with nowhere to go too); Return without a
    // focus is not.
    int32_t OnKey(std::span<GxTaskUIBase* const> widgets, uint32_t virtualKey, bool shiftDown);
    // The focused widget the screen frames; null when nothing holds the
    // focus or a button that shows it itself.
    GxTaskUIBase* GetFramed() const;
    // The focus of a widget that is no button given up (a screen left).
    void Clear() { m_Focused = nullptr; }

private:
    GxTaskUIBase* m_Focused = nullptr;  // where the keys put the focus last
};

// The frame round a focused widget that shows no focus of its own, in the
// widgets' render pass.
void GxUIDrawKeyFocusFrame(const GxTaskUIBase& widget);
