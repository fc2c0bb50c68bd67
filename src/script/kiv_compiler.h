// GxKivRunCompiler: runs the external script compiler "kivcgui.exe" over the
// game's "scripts" folder into "bincode", when the developer setting asks for
// it at start-up. The compiler is a separate program; the engine only starts
// it and waits, and loads whatever image the "bincode" folder holds after.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/wide_string.h"

// The compiler's path and arguments, from the game folder (the working
// folder): its absolute "kivcgui.exe", then "<folder>/scripts",
// "<folder>/bincode", "-a" and "-mc". Each is a separate argument, so a
// folder name with spaces or quotes reaches the compiler whole.
std::vector<GxWString> GxKivCompilerCommand();

// Runs the compiler and blocks until it ends. Returns its exit code, or 1
// when it cannot be started; both failures are reported, and the previous
// image stays in use.
int32_t GxKivRunCompiler();
