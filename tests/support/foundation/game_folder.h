// A small game folder on disk for tests of code that opens a game's files by
// relative path ("system/sysconf.ini", "data/db_vynchar.txt"): a temporary
// folder that is the working folder while the object lives. Packs mounted
// during the test are unmounted when it goes. Header-only: it needs the
// foundation's text conversion and file layer.
//   GxTestGameFolder, GxTestUtf16LeWithMark (text as the bytes of a UTF-16LE file)
#pragma once

#include <string>

#include "foundation/file_handle.h"
#include "foundation/text_convert.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"

// Text given in UTF-8 as the bytes of a UTF-16LE file with its byte-order mark.
inline std::string GxTestUtf16LeWithMark(const std::string& utf8) {
    std::string bytes = "\xFF\xFE";
    for (GxWChar c : GxUtf8ToWide(utf8)) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

class GxTestGameFolder {
public:
    GxTestGameFolder() : m_WorkingFolder(m_Dir.Native()) {}
    ~GxTestGameFolder() { GxUnmountAllPackFiles(); }
    GxTestGameFolder(const GxTestGameFolder&) = delete;
    GxTestGameFolder& operator=(const GxTestGameFolder&) = delete;

    // The bytes as they are.
    void Write(const std::string& relative, const std::string& bytes) const {
        m_Dir.WriteFile(relative, bytes);
    }
    // Text given in UTF-8, written in code page 932 as the settings files and
    // tables without a byte-order mark are.
    void WriteAnsi(const std::string& relative, const std::string& utf8) const {
        m_Dir.WriteFile(relative, GxWideToAnsi(GxUtf8ToWide(utf8)));
    }
    void WriteUtf8WithMark(const std::string& relative, const std::string& utf8) const {
        m_Dir.WriteFile(relative, "\xEF\xBB\xBF" + utf8);
    }
    void WriteUtf16WithMark(const std::string& relative, const std::string& utf8) const {
        m_Dir.WriteFile(relative, GxTestUtf16LeWithMark(utf8));
    }

private:
    GxTestTempFolder m_Dir;
    GxTestWorkingFolder m_WorkingFolder;
};
