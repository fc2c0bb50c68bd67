// A fresh folder under the system's temporary folder for tests that need files
// on disk; it is removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

#include "platform/sys/wide_string.h"

class GxTestTempDir {
public:
    GxTestTempDir();
    ~GxTestTempDir();
    GxTestTempDir(const GxTestTempDir&) = delete;
    GxTestTempDir& operator=(const GxTestTempDir&) = delete;

    // The folder's native path (UTF-8, no trailing '/').
    const std::string& Path() const { return m_Path; }
    // Path() + "/" + relative, as native text and as a wide engine path.
    std::string Native(const std::string& relative) const { return m_Path + "/" + relative; }
    GxWString Wide(const std::string& relative) const;

    // Writes the bytes to the relative path, creating missing folders; returns
    // the native path written.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    std::string MakeFolder(const std::string& relative) const;

private:
    std::string m_Path;
};

// Makes a folder the working folder (the game folder, for relative data paths)
// while it lives, then goes back.
class GxTestWorkingFolder {
public:
    explicit GxTestWorkingFolder(const std::string& folder);
    ~GxTestWorkingFolder();
    GxTestWorkingFolder(const GxTestWorkingFolder&) = delete;
    GxTestWorkingFolder& operator=(const GxTestWorkingFolder&) = delete;

private:
    std::filesystem::path m_Previous;
};
