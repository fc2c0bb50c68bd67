// Missing files said once per run, and missing or damaged files watched for
// by a caller:
//   GxIsFirstMissingFileReport - whether to name a missing file in the error log
//   GxMissingFileWatch         - the missing files met on this thread while it lives
//   GxIsFirstDamagedFileReport - whether to tell the player of a damaged file
//   GxNoteDamagedFile, GxDamagedFileWatch - files that are there but do not
//                                read as what they should be (a picture that
//                                does not decode), met on this thread
#pragma once

#include <vector>

#include "platform/sys/wide_string.h"

// True the first time a missing file is named since the error log was set:
// a file asked for again and again (one picture on many cards, a sound at
// every play) is reported once per run, not at every try.
bool GxIsFirstMissingFileReport(const GxWString& path);

// Collects every file met missing on this thread while it lives, said in the
// log or not: a load that fails (an image set without one of its pictures)
// can then name the file that is missing rather than the one it was asked
// for. Watches nest; the innermost one collects.
class GxMissingFileWatch {
public:
    GxMissingFileWatch();
    ~GxMissingFileWatch();
    GxMissingFileWatch(const GxMissingFileWatch&) = delete;
    GxMissingFileWatch& operator=(const GxMissingFileWatch&) = delete;

    // In the order met, each once.
    const std::vector<GxWString>& Files() const { return m_Files; }

private:
    friend bool GxIsFirstMissingFileReport(const GxWString& path);
    GxMissingFileWatch* m_Outer;
    std::vector<GxWString> m_Files;
};

// True the first time a damaged file is asked about since the error log was
// set: the player is told once per run, however often the file is loaded.
bool GxIsFirstDamagedFileReport(const GxWString& path);

// A file that is there but did not read as what it should be: noted to the
// innermost GxDamagedFileWatch of this thread, if any. The reader reports the
// failure in the log itself; the watch lets the one who asked for the file
// tell the player which file it was.
void GxNoteDamagedFile(const GxWString& path);

// Collects the files noted damaged on this thread while it lives, each once,
// in the order met. Watches nest; the innermost one collects.
class GxDamagedFileWatch {
public:
    GxDamagedFileWatch();
    ~GxDamagedFileWatch();
    GxDamagedFileWatch(const GxDamagedFileWatch&) = delete;
    GxDamagedFileWatch& operator=(const GxDamagedFileWatch&) = delete;

    const std::vector<GxWString>& Files() const { return m_Files; }

private:
    friend void GxNoteDamagedFile(const GxWString& path);
    GxDamagedFileWatch* m_Outer;
    std::vector<GxWString> m_Files;
};
