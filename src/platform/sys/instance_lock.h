// The running-instance check: a lock file in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the temporary folder), named after a key (the game's
// title), held by one process at a time. The lock goes with the process, so
// a crashed run never blocks the next one.
#pragma once

#include <string>

#include "platform/sys/wide_string.h"

class GxSysInstanceLock {
public:
    GxSysInstanceLock() = default;
    ~GxSysInstanceLock() { Release(); }
    GxSysInstanceLock(const GxSysInstanceLock&) = delete;
    GxSysInstanceLock& operator=(const GxSysInstanceLock&) = delete;

    // False when another lock (in this or another process) holds the key.
    // True when taken, and also when no lock file can be made at all: the
    // check is then skipped rather than refusing every start.
    bool Acquire(GxWStringView key);
    void Release();
    bool IsHeld() const { return m_Fd >= 0; }
    // The lock file used for the key.
    static std::string LockPath(GxWStringView key);

private:
    int m_Fd = -1;
};
