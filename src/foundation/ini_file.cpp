#include "foundation/ini_file.h"

#include <string_view>
#include <vector>

#include "foundation/file_load.h"
#include "foundation/string_util.h"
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
    m_KeyLines.clear();
    m_DamagedLines.clear();
    if (!GxLoadTextFile(buffer, path, false, quiet)) return false;
    // A NUL would end the text, and every key after it would silently take
    // its default: it is read as DEL, which marks its line damaged instead.
    std::string bytes(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
    // NULs that only pad the end are no damage.
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    for (char& c : bytes) {
        if (c == 0) c = 0x7F;
    }
    GxWString text = GxAnsiToWide(bytes);
    std::vector<GxWString> lines;
    GxSplitString(lines, text, u"\n");
    GxTrimStrings(lines, 4);
    GxParseKeyValueLines(m_Values, lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t number = static_cast<int32_t>(i) + 1;
        if (GxIsDamagedTextLine(lines[i])) m_DamagedLines.push_back(number);
        const size_t eq = lines[i].find(u'=');
        if (eq != GxWString::npos) m_KeyLines.emplace(GxTrimString(lines[i].substr(0, eq), 3), number);
    }
    return true;
}

int32_t GxINIFile::GetKeyLine(const GxWString& key) const {
    auto it = m_KeyLines.find(key);
    return it == m_KeyLines.end() ? 0 : it->second;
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
