// A modal information box with an OK button, for the few start-up failures
// that must stop the program before its window exists.
#pragma once

#include <functional>

#include "platform/sys/wide_string.h"

constexpr int kGxSysMessageBoxOk = 1;        // the button id the caller gets back
constexpr int kGxSysMessageBoxNotShown = 0;  // no box could be shown; nothing was written

// Shows the box and waits for its OK. Where no one could answer it (no
// display, or the offscreen or dummy video driver of a headless run) no box
// is opened, so the program never waits on one: the result is then
// kGxSysMessageBoxNotShown, and the caller writes the text elsewhere.
int GxSysMessageBox(GxWStringView caption, GxWStringView text);

// "[caption] text" on standard error, as UTF-8: where a box's text goes when
// no box is seen and no log is open yet.
void GxSysWriteMessageToStandardError(GxWStringView caption, GxWStringView text);

// Tests install a hook that receives the box instead of showing it; an empty
// function removes it.
using GxSysMessageBoxHook = std::function<int(const GxWString& caption, const GxWString& text)>;
void GxSysSetMessageBoxHook(GxSysMessageBoxHook hook);
