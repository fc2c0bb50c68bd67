#include "platform/sys/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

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

// The program's arguments as the exec call takes them.
class NativeArgs {
public:
    explicit NativeArgs(const std::vector<GxWString>& argv) {
        m_Strings.reserve(argv.size());
        for (const GxWString& arg : argv) m_Strings.push_back(GxSysNativePath(arg));
        m_Pointers.reserve(m_Strings.size() + 1);
        for (std::string& arg : m_Strings) m_Pointers.push_back(arg.data());
        m_Pointers.push_back(nullptr);
    }
    char* const* Get() { return m_Pointers.data(); }

private:
    std::vector<std::string> m_Strings;
    std::vector<char*> m_Pointers;
};

// Starts the program; false when it cannot run. glibc reports a failed exec
// (a missing or non-executable program) here, not through the child's exit status.
bool Spawn(const std::vector<GxWString>& argv, bool searchPath, pid_t* pid) {
    if (argv.empty() || argv[0].empty()) return false;
    NativeArgs args(argv);
    SpawnActions actions;
    if (!actions.CloseInheritedFiles()) return false;
    char* const* pointers = args.Get();
    const int result = searchPath
                           ? ::posix_spawnp(pid, pointers[0], actions.Get(), nullptr, pointers, environ)
                           : ::posix_spawn(pid, pointers[0], actions.Get(), nullptr, pointers, environ);
    return result == 0;
}

// Blocks until the child ends and gives its exit code: a program ended by a
// signal gives 128 plus the signal number, -1 an end the system did not report.
int32_t WaitForChild(pid_t pid) {
    int status = 0;
    int waited = 0;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) return -1;  // only a process that ignores SIGCHLD loses its child's status
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

bool GxSysRunProcess(const std::vector<GxWString>& argv, int32_t* exitCode) {
    pid_t pid = 0;
    if (!Spawn(argv, false, &pid)) return false;
    const int32_t code = WaitForChild(pid);
    if (exitCode) *exitCode = code;
    return true;
}

struct GxSysStartedProcess::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int32_t exitCode = -1;
};

int32_t GxSysStartedProcess::WaitForExit() const {
    if (!m_State) return -1;
    std::unique_lock<std::mutex> lock(m_State->mutex);
    m_State->ended.wait(lock, [this] { return m_State->done; });
    return m_State->exitCode;
}

bool GxSysStartProcess(const std::vector<GxWString>& argv, GxSysStartedProcess* started) {
    pid_t pid = 0;
    if (!Spawn(argv, true, &pid)) return false;
    auto state = std::make_shared<GxSysStartedProcess::State>();
    // The reaper holds the state, so a handle may be dropped at any time.
    std::thread([pid, state] {
        const int32_t code = WaitForChild(pid);
        std::lock_guard<std::mutex> lock(state->mutex);
        state->exitCode = code;
        state->done = true;
        state->ended.notify_all();
    }).detach();
    if (started) started->Attach(std::move(state));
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
