/*
 * Creates a uniquely named folder, offers file helpers that work relative to it, and deletes the
 * tree at the end. Paths are kept in native form and converted from UTF-8 to wide text only for
 * engine callers.
 */
#include "support/platform/temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/sys/text_codec.h"

GxTestTempFolder::GxTestTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gxtest-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern becomes the real name; on failure the path
    // stays empty.
    if (::mkdtemp(pattern.data())) m_Path = pattern;
}

GxTestTempFolder::~GxTestTempFolder() {
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of the destructor.
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
}

GxWString GxTestTempFolder::Path() const {
    return GxSysToWide(m_Path.string(), GxSysCodePage::Utf8);
}

GxWString GxTestTempFolder::Join(GxWStringView relative) const {
    GxWString path = Path();
    path += u'/';
    path += relative;
    return path;
}

std::string GxTestTempFolder::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path path = m_Path / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // The stream closes on return, so the caller finds the bytes written out.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path.string();
}

std::string GxTestTempFolder::MakeFolder(const std::string& relative) const {
    std::error_code ec;
    std::filesystem::create_directories(m_Path / relative, ec);
    return (m_Path / relative).string();
}

std::string GxTestTempFolder::ReadFile(const std::string& relative) const {
    std::ifstream in(m_Path / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GxWString GxTestTempFolder::ReadUtf16Text(const std::string& relative) const {
    const std::string bytes = ReadFile(relative);
    GxWString text;
    // Starts after the two-byte mark and ignores an odd trailing byte; the bytes 41 00 give
    // U+0041.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto unit =
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (unit != u'\r') text.push_back(unit);
    }
    return text;
}
