#include "foundation/ini_file.h"

#include <string_view>
#include <vector>

#include "foundation/file_load.h"
#include "foundation/text_convert.h"
#include "foundation/text_number.h"
#include "foundation/text_table.h"

namespace {

// Whether the C runtime's decimal conversion (white space, a sign, digits)
// gives a non-zero value; it saturates rather than wraps, so any non-zero digit
// before the first non-digit counts.
bool DecimalIsNonZero(const GxWString& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (text[i] != u'0') return true;
    }
    return false;
}

}  // namespace

bool GxINIFile::Load(const GxWString& path, bool quiet) {
    m_Values.clear();
    GxBinBuffer buffer;
    if (!GxLoadTextFile(buffer, path, false, quiet)) return false;
    GxWString text =
        GxAnsiToWide(std::string_view(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize()));
    std::vector<GxWString> lines;
    GxSplitString(lines, text, u"\n");
    GxTrimStrings(lines, 4);
    GxParseKeyValueLines(m_Values, lines);
    return true;
}

const GxWString* GxINIFile::Find(const GxWString& key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
}

bool GxINIFile::GetBool(const GxWString& key, bool defaultValue) const {
    const GxWString* v = Find(key);
    return v ? DecimalIsNonZero(*v) : defaultValue;
}

int32_t GxINIFile::GetInt(const GxWString& key, int32_t defaultValue) const {
    const GxWString* v = Find(key);
    return v ? GxStringToInt(*v, 0, true) : defaultValue;
}

int64_t GxINIFile::GetInt64(const GxWString& key, int64_t defaultValue) const {
    const GxWString* v = Find(key);
    return v ? GxStringToInt64(*v, 0, true) : defaultValue;
}

GxWString GxINIFile::GetString(const GxWString& key, const GxWString& defaultValue) const {
    const GxWString* v = Find(key);
    return v ? *v : defaultValue;
}
