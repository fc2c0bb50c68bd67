#include "platform/sys/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/sys/text_codec.h"

extern char** environ;

namespace {

// posix_spawn's file actions, released however the start ends.
class SpawnActions {
public:
    SpawnActions() { m_Ready = ::posix_spawn_file_actions_init(&m_Actions) == 0; }
    ~SpawnActions() {
        if (m_Ready) ::posix_spawn_file_actions_destroy(&m_Actions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    // Every descriptor above the standard three is closed in the child, so
    // the program cannot hold our files (logs, packs, a save being written).
    bool CloseInheritedFiles() {
        return m_Ready && ::posix_spawn_file_actions_addclosefrom_np(&m_Actions, 3) == 0;
    }
    const posix_spawn_file_actions_t* Get() const { return &m_Actions; }

private:
    posix_spawn_file_actions_t m_Actions{};
    bool m_Ready = false;
};

}  // namespace

bool GxSysRunProcess(const std::vector<GxWString>& argv, int32_t* exitCode) {
    if (argv.empty() || argv[0].empty()) return false;

    std::vector<std::string> native;
    native.reserve(argv.size());
    for (const GxWString& arg : argv) native.push_back(GxSysNativePath(arg));
    std::vector<char*> pointers;
    pointers.reserve(native.size() + 1);
    for (std::string& arg : native) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    SpawnActions actions;
    if (!actions.CloseInheritedFiles()) return false;
    pid_t pid = 0;
    // glibc reports a failed exec (a missing or non-executable program) here,
    // not through the child's exit status.
    if (::posix_spawn(&pid, pointers[0], actions.Get(), nullptr, pointers.data(), environ) != 0) return false;

    int status = 0;
    int waited = 0;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    int32_t code = -1;  // the program ran, but how it ended is not known
    if (waited < 0) {
        // Only a process that ignores SIGCHLD loses its child's status.
    } else if (WIFEXITED(status)) {
        code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        code = 128 + WTERMSIG(status);
    }
    if (exitCode) *exitCode = code;
    return true;
}

namespace {

std::mutex& ExitHookMutex() {
    static std::mutex mutex;
    return mutex;
}

GxSysExitHook& ExitHook() {
    static GxSysExitHook hook;
    return hook;
}

}  // namespace

void GxSysSetExitHook(GxSysExitHook hook) {
    std::lock_guard<std::mutex> lock(ExitHookMutex());
    ExitHook() = std::move(hook);
}

void GxSysExitProcess(int32_t exitCode) {
    GxSysExitHook hook;
    {
        std::lock_guard<std::mutex> lock(ExitHookMutex());
        hook = ExitHook();
    }
    if (hook) {
        hook(exitCode);
        return;
    }
    std::_Exit(exitCode);
}
