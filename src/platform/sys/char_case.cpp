#include "platform/sys/char_case.h"

#include <locale.h>
#include <wctype.h>

namespace {

// One table of all 65,536 code units, filled once from the C library's Unicode
// case data: lower-casing a name is then one load per character, which matters
// when a pack of 100,000 names is mounted.
class LowerTable {
public:
    LowerTable() {
        for (unsigned c = 0; c < 0x10000; ++c) m_Map[c] = static_cast<GxWChar>(c);
        locale_t loc = static_cast<locale_t>(nullptr);
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (loc) break;
        }
        if (!loc) {
            // Without Unicode case data only A-Z can be folded.
            for (unsigned c = 'A'; c <= 'Z'; ++c) m_Map[c] = static_cast<GxWChar>(c + 32);
            return;
        }
        for (unsigned c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;  // halves of surrogate pairs stay
            wint_t lower = towlower_l(static_cast<wint_t>(c), loc);
            if (lower < 0x10000 && !(lower >= 0xD800 && lower <= 0xDFFF))
                m_Map[c] = static_cast<GxWChar>(lower);
        }
        freelocale(loc);
    }
    GxWChar operator[](GxWChar c) const { return m_Map[c]; }

private:
    GxWChar m_Map[0x10000];
};

const LowerTable& Table() {
    // Never destroyed: lookups may still run from static destructors.
    static const LowerTable* table = new LowerTable;
    return *table;
}

}  // namespace

GxWChar GxSysToLowerFullChar(GxWChar c) {
    return Table()[c];
}

GxWString GxSysToLowerFull(GxWStringView text) {
    const LowerTable& table = Table();
    GxWString out(text);
    for (GxWChar& c : out) c = table[c];
    return out;
}
