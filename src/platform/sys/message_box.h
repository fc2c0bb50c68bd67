// A modal information box with an OK button, for the few start-up failures
// that must stop the program before its window exists.
#pragma once

#include <functional>

#include "platform/sys/wide_string.h"

constexpr int kGxSysMessageBoxOk = 1;  // the button id the caller gets back

// Shows the box; without a display the text goes to standard error instead.
int GxSysMessageBox(GxWStringView caption, GxWStringView text);

// Tests install a hook that receives the box instead of showing it; an empty
// function removes it.
using GxSysMessageBoxHook = std::function<int(const GxWString& caption, const GxWString& text)>;
void GxSysSetMessageBoxHook(GxSysMessageBoxHook hook);
