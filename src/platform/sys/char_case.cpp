#include "platform/sys/char_case.h"

#include <locale.h>
#include <wctype.h>

#include <array>
#include <memory>

namespace {

// The lower-case form of every code unit, filled once from the C library's
// Unicode case data: lower-casing a name is then two loads per character,
// which matters when a pack of 100,000 names is mounted. The table is cut in
// 256 blocks of 256 units and only the blocks with a letter that changes get
// storage (about twenty): a flat table would keep 128 KiB resident for good.
class LowerTable {
public:
    LowerTable() {
        locale_t loc = static_cast<locale_t>(nullptr);
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (loc) break;
        }
        for (unsigned block = 0; block < kBlocks; ++block) {
            Block lowered;
            bool changes = false;
            for (unsigned i = 0; i < kBlockSize; ++i) {
                const unsigned c = block * kBlockSize + i;
                lowered[i] = static_cast<GxWChar>(loc ? Lower(c, loc) : LowerAsciiOnly(c));
                changes = changes || lowered[i] != c;
            }
            if (changes) m_Blocks[block] = std::make_unique<Block>(lowered);
        }
        if (loc) freelocale(loc);
    }
    GxWChar operator[](GxWChar c) const {
        const Block* block = m_Blocks[c / kBlockSize].get();
        return block ? (*block)[c % kBlockSize] : c;
    }

private:
    static constexpr unsigned kBlockSize = 256;
    static constexpr unsigned kBlocks = 0x10000 / kBlockSize;
    using Block = std::array<GxWChar, kBlockSize>;

    static unsigned Lower(unsigned c, locale_t loc) {
        if (c >= 0xD800 && c <= 0xDFFF) return c;  // halves of surrogate pairs stay
        const wint_t lower = towlower_l(static_cast<wint_t>(c), loc);
        return lower < 0x10000 && !(lower >= 0xD800 && lower <= 0xDFFF) ? lower : c;
    }
    // Without Unicode case data only A-Z can be folded.
    static unsigned LowerAsciiOnly(unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

    std::array<std::unique_ptr<Block>, kBlocks> m_Blocks;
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
