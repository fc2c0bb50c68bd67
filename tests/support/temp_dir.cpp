/*
 * Ties changes to the file system and to the working folder to the life of an object: constructors
 * make the change, destructors undo it. The destructors pass an error code, so a file system error
 * there does not throw. The working folder belongs to the whole process, so relative paths change
 * meaning everywhere while a GxTestWorkingFolder lives.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/sys/text_codec.h"

GxTestTempDir::GxTestTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gxtest-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern is the real path only after success;
    // otherwise m_Path stays empty.
    if (::mkdtemp(pattern.data())) m_Path = pattern;
    EXPECT_FALSE(m_Path.empty()) << "cannot make a temporary folder";
}

GxTestTempDir::~GxTestTempDir() {
    if (m_Path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

GxWString GxTestTempDir::Wide(const std::string& relative) const {
    return GxSysToWide(Native(relative), GxSysCodePage::Utf8);
}

std::string GxTestTempDir::Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path path(Native(relative));
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << path;
    return path.string();
}

std::string GxTestTempDir::MakeFolder(const std::string& relative) const {
    std::error_code ignored;
    std::filesystem::create_directories(Native(relative), ignored);
    return Native(relative);
}

// The old folder is read before the change; a folder that cannot be entered throws here.
GxTestWorkingFolder::GxTestWorkingFolder(const std::string& folder) : m_Previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

GxTestWorkingFolder::~GxTestWorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_Previous, ignored);
}
