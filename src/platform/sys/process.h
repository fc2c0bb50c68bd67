// GxSysRunProcess: starts another program and waits for it to end.
//
// The program gets its arguments as separate strings, exactly as given: no
// shell reads them, so a space, a quotation mark or a ';' inside an argument
// (a game installed under "My Games", say) can never split it or start a
// further command.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sys/wide_string.h"

// argv[0] is the program's path, taken as it is (relative to the working
// folder, no search of PATH); the rest are its arguments. The program runs in
// the working folder with this process's environment, and inherits only the
// standard input, output and error. Blocks until it ends.
// Returns false, with *exitCode untouched, when the program cannot be started
// (missing, not executable, empty argv). Otherwise true with its exit code;
// a program ended by a signal gives 128 plus the signal number, as shells do,
// and -1 stands for an end that the system did not report.
bool GxSysRunProcess(const std::vector<GxWString>& argv, int32_t* exitCode);

// Ends the process at once with the exit code: no destructors, no exit
// handlers (logs are written line by line and are already on disk). Tests
// install a hook that receives the code instead; the function then returns.
void GxSysExitProcess(int32_t exitCode);

using GxSysExitHook = std::function<void(int32_t exitCode)>;
// An empty function removes the hook.
void GxSysSetExitHook(GxSysExitHook hook);
