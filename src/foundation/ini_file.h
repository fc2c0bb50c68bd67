// GxINIFile: the flat key=value settings files ("system/sysconf.ini",
// "setting.ini"). No sections, no comment syntax: a line without '=' is
// ignored, a key given twice keeps its first value, keys are case-sensitive.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/sys/wide_string.h"

class GxINIFile {
public:
    GxINIFile() = default;
    virtual ~GxINIFile() = default;

    // Reads the file (disk first, then the packs; 8-bit text in code page 932).
    // False when it cannot be loaded; the map is then empty.
    bool Load(const GxWString& path, bool quiet = false);
    void Clear() {
        m_Values.clear();
        m_KeyLines.clear();
        m_DamagedLines.clear();
    }
    bool Has(const GxWString& key) const { return Find(key) != nullptr; }

    // Each returns the default only for a missing key; a key present with an
    // empty value reads as 0, false or the empty string.
    // True when the value, read as a decimal integer, is not 0 ("true" is false).
    bool GetBool(const GxWString& key, bool defaultValue) const;
    // Decimal, "0x" hexadecimal or "0b" binary; a leading 0 is not octal.
    int32_t GetInt(const GxWString& key, int32_t defaultValue) const;
    int64_t GetInt64(const GxWString& key, int64_t defaultValue) const;
    GxWString GetString(const GxWString& key, const GxWString& defaultValue) const;

    // The 1-based line that gives the key its value, 0 for a missing key.
    int32_t GetKeyLine(const GxWString& key) const;
    // Lines no author wrote (control characters, a NUL, undecodable bytes:
    // GxIsDamagedTextLine), 1-based, in file order. Their keys, if any, are
    // still read as the line gives them.
    const std::vector<int32_t>& GetDamagedLines() const { return m_DamagedLines; }

private:
    const GxWString* Find(const GxWString& key) const;

    std::map<GxWString, GxWString> m_Values;
    std::map<GxWString, int32_t> m_KeyLines;
    std::vector<int32_t> m_DamagedLines;
};
