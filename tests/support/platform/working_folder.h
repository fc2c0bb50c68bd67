// Makes a folder the working folder (the game folder, for relative data paths)
// while it lives, then goes back.
#pragma once

#include <filesystem>
#include <system_error>

class GxTestWorkingFolder {
public:
    explicit GxTestWorkingFolder(const std::filesystem::path& folder)
        : m_Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~GxTestWorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(m_Previous, ignored);
    }
    GxTestWorkingFolder(const GxTestWorkingFolder&) = delete;
    GxTestWorkingFolder& operator=(const GxTestWorkingFolder&) = delete;

private:
    std::filesystem::path m_Previous;
};
