// A fresh, empty folder under the system's temporary folder, removed with all
// its contents when the object goes.
#pragma once

#include <filesystem>
#include <string>

#include "platform/sys/wide_string.h"

class GxTestTempFolder {
public:
    GxTestTempFolder();
    ~GxTestTempFolder();
    GxTestTempFolder(const GxTestTempFolder&) = delete;
    GxTestTempFolder& operator=(const GxTestTempFolder&) = delete;

    const std::filesystem::path& Native() const { return m_Path; }
    // The folder as an engine path ('/' separators, no trailing one).
    GxWString Path() const;
    // Path() + "/" + relative.
    GxWString Join(GxWStringView relative) const;
    // Writes a small file (relative to the folder, missing folders made) with
    // the given bytes; returns its native path.
    std::string WriteFile(const std::string& relative, const std::string& bytes) const;
    // Makes the folder (and missing parents); returns its native path.
    std::string MakeFolder(const std::string& relative) const;
    std::string ReadFile(const std::string& relative) const;
    // A text file the logs wrote (UTF-16LE after a byte-order mark, CR LF line
    // ends), as text with "\n" line ends.
    GxWString ReadUtf16Text(const std::string& relative) const;

private:
    std::filesystem::path m_Path;
};
