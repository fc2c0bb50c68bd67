// Other programs: GxSysRunProcess starts one and waits for it to end;
// GxSysStartProcess starts one and returns at once (GxSysStartedProcess can
// wait for it); GxSysExitProcess ends this one.
//
// The program gets its arguments as separate strings, exactly as given: no
// shell reads them, so a space, a quotation mark or a ';' inside an argument
// (a game installed under "My Games", say) can never split it or start a
// further command.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

// A program started by GxSysStartProcess. A thread of ours waits for its end
// whether or not anyone holds this, so it never lingers as a zombie.
class GxSysStartedProcess {
public:
    struct State;

    // Blocks until the program has ended; its exit code as GxSysRunProcess
    // gives it. -1 at once for a handle that names no program.
    int32_t WaitForExit() const;

    // Used by GxSysStartProcess.
    void Attach(std::shared_ptr<State> state) { m_State = std::move(state); }

private:
    std::shared_ptr<State> m_State;
};

// Starts the program without waiting for it. argv[0] is the program: a path
// (with a '/') is taken as it is, a bare name is looked up in PATH. The
// arguments arrive as given, no shell reads them; the program inherits the
// environment, the working folder and only the standard input, output and
// error. False when it cannot be started; otherwise true, and *started (when
// given) can wait for its end.
bool GxSysStartProcess(const std::vector<GxWString>& argv, GxSysStartedProcess* started = nullptr);

// Ends the process at once with the exit code: no destructors, no exit
// handlers (logs are written line by line and are already on disk). Tests
// install a hook that receives the code instead; the function then returns.
void GxSysExitProcess(int32_t exitCode);

using GxSysExitHook = std::function<void(int32_t exitCode)>;
// An empty function removes the hook.
void GxSysSetExitHook(GxSysExitHook hook);
