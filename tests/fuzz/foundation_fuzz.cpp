// Fuzzing entry points of the foundation's parsers: pack indexes, INI files,
// text lines and table rows, and the typed content stream in its three forms.
#include <string>
#include <vector>

#include "foundation/bin_buffer.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "foundation/ini_file.h"
#include "foundation/pack_file.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "foundation/text_lines.h"
#include "foundation/text_number.h"
#include "foundation/text_table.h"
#include "fuzz_target.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/pack_writer.h"

namespace {

// The names the pack seeds hold.
const GxWString kPackNames[] = {u"a.txt", u"data/b.txt", u"DATA\\B.TXT", u"cg/絵.png"};

}  // namespace

// Tries the same bytes by two routes: the index opened directly, then the pack mounted and its
// entries read by name. The second does not depend on the first, so a pack that fails to open is
// still offered for mounting.
void GxFuzzPackFile(const uint8_t* data, size_t size) {
    const GxWString path = GxFuzzScratchFile(data, size, ".gxp");
    GxPackFileHeaderCache pack;
    if (pack.Open(path)) {
        // The names include one path in two spellings, differing in case and slash, while the
        // seeds store just the first of them.
        for (const GxWString& name : kPackNames) pack.Find(name);
    }
    // Mounted, the entries are read through the file layer, scrambled or not.
    if (GxMountPackFile(path)) {
        for (const GxWString& name : kPackNames) {
            GxBinBuffer buffer;
            GxLoadFile(buffer, name, false, true);
            GxFileHandle handle;
            if (GxFileOpen(handle, name)) {
                // Larger than the seeded entries of 11 and 4 bytes and smaller than the one of
                // 300, so reads can both run short and fill the buffer.
                uint8_t bytes[64];
                GxFileSeek(handle, 3, 0);
                GxFileRead(bytes, sizeof bytes, handle);
                // Ten is more than the four bytes of the smallest seeded entry. Seek results are
                // not checked, and the read that follows is made either way.
                GxFileSeek(handle, -10, 2);
                GxFileRead(bytes, sizeof bytes, handle);
                GxFileClose(handle);
            }
        }
    }
    // Runs whether or not mounting worked. A pack left mounted would answer lookups made for the
    // next input.
    GxUnmountAllPackFiles();
}

std::vector<std::string> GxFuzzPackFileSeeds() {
    std::vector<std::string> seeds;
    // Two flags give four seeds with the same three entries: plain or scrambled, each with narrow
    // or wide names.
    for (const bool scrambled : {false, true}) {
        for (const bool wide : {false, true}) {
            seeds.push_back(GxTestPackWriter()
                                .SetScrambled(scrambled)
                                .SetWideNames(wide)
                                .Add(u"a.txt", "first file\n")
                                .Add(u"data/b.txt", std::string(300, 'b'))
                                .Add(u"cg/絵.png", "\x89PNG")
                                .Build());
        }
    }
    return seeds;
}

void GxFuzzIniFile(const uint8_t* data, size_t size) {
    GxINIFile ini;
    ini.Load(GxFuzzScratchFile(data, size, ".ini"), true);
    // Every key goes through all four getters whatever its text looks like, so numbers are read as
    // strings and words as numbers.
    for (const GxWString key : {u"KEY", u"A", u"", u"PACK_FILE_00"}) {
        ini.GetBool(key, true);
        ini.GetInt(key, 7);
        ini.GetInt64(key, 7);
        ini.GetString(key, u"default");
    }
}

std::vector<std::string> GxFuzzIniFileSeeds() {
    // The values sit at the edges of number parsing: hexadecimal, binary, a leading zero, digits
    // followed by letters, and -2147483649, which is one below the 32-bit minimum and fits only
    // the 64-bit getter. KEY appears twice in the second seed.
    return {
        "APP_TITLE=\"Game\"\r\nKEY = 0x10 \nA=010\n=empty key\ncomment line\nFONT_SIZE_0=12px\n",
        "PACK_FILE_00=data.gxp\nA=0b101\nKEY=-2147483649\nKEY=second\n",
    };
}

void GxFuzzTextLines(const uint8_t* data, size_t size) {
    const GxWString path = GxFuzzScratchFile(data, size, ".txt");
    std::vector<GxWString> lines;
    GxLoadTextLines(lines, path, false);
    std::vector<GxWString> cells;
    for (const GxWString& line : lines) {
        // The same vector serves every line, so each split starts with the cells of the line
        // before still in it.
        GxSplitTableRow(cells, line, 14);
        for (const GxWString& cell : cells) {
            // Each cell goes to all the converters, numeric or not; the results are dropped.
            GxUnquoteString(cell, 0);
            GxStringToInt(cell, 0, false);
            GxStringToInt64(cell, 16, true);
            GxTrimString(cell, 4);
        }
    }
    std::vector<std::string> ansiLines;
    // Loads the same file a second time, as byte strings instead of wide ones.
    GxLoadTextLinesA(ansiLines, path, true);
}

std::vector<std::string> GxFuzzTextLinesSeeds() {
    const std::string table = "# comment\n1\t\"quoted cell\"\t'x'\t0x10\n*\tname\t\t-3\r\n";
    // The same table comes without a mark, with the UTF-8 byte order mark and as UTF-16. It mixes
    // both quote characters, an empty cell between two tabs, and both line endings.
    return {
        table, "\xEF\xBB\xBF" + table, GxTestUtf16LeWithMark(table),
        "\x83\x65\x83\x4c\t\x82\xa0\n",  // code page 932
    };
}

namespace {

// Reads the next value the way its tag says, as a record's reader would; on
// odd turns numbers are read one size wider, as readers of older records do.
void ReadOne(GxContentReaderBase& reader, int32_t type, bool widen) {
    // One fixed name for every value. It matches none of the names in the seeds, which works
    // because WalkContent turns name checks off first.
    const char* key = "k";
    switch (type) {
        case VALTYPE_GxS8: {
            GxS8 value = 0;
            reader.ReadS8(key, &value);
            break;
        }
        case VALTYPE_GxU8: {
            GxU8 value = 0;
            reader.ReadU8(key, &value);
            break;
        }
        case VALTYPE_GxS16: {
            GxS16 value = 0;
            reader.ReadS16(key, &value);
            break;
        }
        case VALTYPE_GxU16: {
            GxU16 value = 0;
            reader.ReadU16(key, &value);
            break;
        }
        case VALTYPE_GxS32:
        case VALTYPE_GxU32:
            // Signed and unsigned 32-bit values share this branch, so an unsigned one is also read
            // through a signed getter.
            if (widen) {
                reader.GetS64(key);
            } else {
                reader.GetS32(key);
            }
            break;
        case VALTYPE_GxS64:
            reader.GetS64(key);
            break;
        case VALTYPE_GxU64:
            reader.GetU64(key);
            break;
        case VALTYPE_GxF32:
            if (widen) {
                reader.GetF64(key);
            } else {
                reader.GetF32(key);
            }
            break;
        case VALTYPE_GxF64:
            reader.GetF64(key);
            break;
        case VALTYPE_GxBool:
            reader.GetBool(key);
            break;
        case VALTYPE_GxVector2:
            reader.GetVector2(key);
            break;
        case VALTYPE_GxVector3:
            reader.GetVector3(key);
            break;
        case VALTYPE_GxVector4:
            reader.GetVector4(key);
            break;
        case VALTYPE_GxQuat:
            reader.GetQuat(key);
            break;
        case VALTYPE_GxFColor:
            reader.GetFColor(key);
            break;
        case VALTYPE_GxMatrix:
            reader.GetMatrix(key);
            break;
        case VALTYPE_GxRect:
            reader.GetRect(key);
            break;
        case VALTYPE_GxFRect:
            reader.GetFRect(key);
            break;
        case VALTYPE_GxBit32:
            reader.GetBit32(key);
            break;
        case VALTYPE_GxPoint2:
            reader.GetPoint2(key);
            break;
        case VALTYPE_GxPoint3:
            reader.GetPoint3(key);
            break;
        case VALTYPE_GxPoint4:
            reader.GetPoint4(key);
            break;
        case VALTYPE_GxStringSJIS:
            reader.GetStringA(key);
            break;
        case VALTYPE_GxStringUTF8:
            if (widen) {
                reader.GetStringA(key);
            } else {
                reader.GetString(key);
            }
            break;
        case VALTYPE_GxBinary: {
            GxBinBuffer buffer;
            reader.ReadBinary(key, buffer);
            break;
        }
        case VALTYPE_ListBegin: {
            uint32_t count = 0;
            // The count is not used to loop. The elements come up as the walk's next values, each
            // read by its own tag.
            reader.ListBegin(key, &count);
            break;
        }
        case VALTYPE_ListEnd:
            reader.ListEnd();
            break;
        case VALTYPE_TreeBegin:
            // Tree and list marks are followed as they come, with no check that they balance, so
            // an end without a begin also reaches the reader.
            reader.TreeBegin(key);
            break;
        case VALTYPE_TreeEnd:
            reader.TreeEnd();
            break;
        case VALTYPE_TreeStratumBegin:
            reader.TreeStratumBegin();
            break;
        case VALTYPE_TreeStratumEnd:
            reader.TreeStratumEnd();
            break;
        default:
            reader.SkipValue();
            break;
    }
}

// Every value in turn; a value that fails to read is stepped over. Bounded
// however the reader behaves.
void WalkContent(GxContentReaderBase& reader) {
    reader.SetCheckNames(0);
    uint32_t version = 0;
    // The result is not checked; the walk goes on after a missing or wrong header.
    reader.ReadHeader("FUZZ", &version);
    // The turn limit ends the walk even if a read neither advances nor reports an error, which
    // would otherwise repeat forever.
    for (int turn = 0; turn < 4096 && !reader.IsEnd(); ++turn) {
        const int32_t errors = reader.GetErrorCount();
        // Turn 0 reads plainly and turn 1 widens. In the seeds, if each read takes one value, s32
        // falls on turn 4 and is read as 32 bits, while u32 falls on turn 5 and is read as 64.
        ReadOne(reader, reader.PeekType(), turn % 2 == 1);
        // A rise in the error count is the sign of a failed read. Only then is the value skipped,
        // and a skip that fails too ends the walk.
        if (reader.GetErrorCount() != errors && !reader.SkipValue()) break;
    }
}

}  // namespace

void GxFuzzContentStream(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // The first byte picks the form, the rest is the stream.
    static constexpr GxTestContentReader kForms[] = {GxTestContentReader::Binary,
                                                     GxTestContentReader::Compressed,
                                                     GxTestContentReader::Text, GxTestContentReader::String};
    // The remainder keeps the index within the four forms for any byte: 7 gives 3, the string
    // form.
    const GxTestContentReader form = kForms[data[0] % 4];
    GxTestContentSource source(form, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), false);
    WalkContent(*source);
}

std::vector<std::string> GxFuzzContentStreamSeeds() {
    // One value of every type, in a list and a tree, written in each form and
    // led by the byte that picks that form.
    auto write = [](GxContentWriterBase& writer) {
        // The same tag that WalkContent asks for; change both together.
        writer.WriteHeader("FUZZ", 3);
        writer.WriteS8("s8", -8);
        writer.WriteU8("u8", 8);
        writer.WriteS16("s16", -16);
        writer.WriteU16("u16", 16);
        writer.WriteS32("s32", -32);
        writer.WriteU32("u32", 32);
        writer.WriteS64("s64", -64);
        writer.WriteU64("u64", 64);
        writer.WriteF32("f32", 0.5f);
        writer.WriteF64("f64", -2.25);
        writer.WriteBool("bool", true);
        writer.WriteVector2("v2", GxVector2(1, 2));
        writer.WriteVector3("v3", GxVector3(1, 2, 3));
        writer.WriteVector4("v4", GxVector4(1, 2, 3, 4));
        writer.WriteQuat("quat", GxQuat());
        writer.WriteFColor("colour", GxFColor());
        writer.WriteMatrix("matrix", GxMatrix());
        writer.WriteRect("rect", GxRect());
        writer.WriteFRect("frect", GxFRect());
        // Sets the highest and the lowest bit.
        writer.WriteBit32("bits", 0x80000001u);
        writer.WritePoint2("p2", GxPoint2());
        writer.WritePoint3("p3", GxPoint3());
        writer.WritePoint4("p4", GxPoint4());
        writer.WriteString("text", u"テキスト");
        // One two-byte character in code page 932; these bytes are not valid UTF-8.
        writer.WriteStringA("ansi", std::string("\x83\x65"));
        // The length is passed because the data begins with a zero byte, which would end a C
        // string at once.
        writer.WriteBinary("blob", "\0\1\2", 3);
        // The count must equal the number of elements written before ListEnd, here two, and they
        // carry no names.
        writer.ListBegin("list", "int", 2);
        writer.WriteS32("", 1);
        writer.WriteS32("", 2);
        writer.ListEnd();
        writer.TreeBegin("tree", "node");
        writer.TreeStratumBegin();
        writer.WriteS32("leaf", 3);
        // Closed in the reverse order of opening: the stratum first, then the tree.
        writer.TreeStratumEnd();
        writer.TreeEnd();
    };
    const struct {
        char selector;
        GxTestContentWriter writer;
    } forms[] = {{0, GxTestContentWriter::Binary},
                 {1, GxTestContentWriter::Compressed},
                 {2, GxTestContentWriter::Text},
                 {3, GxTestContentWriter::String}};
    std::vector<std::string> seeds;
    // Each selector must be the index of the matching reader in kForms, so reordering either table
    // breaks the pairing. The one-character string keeps the zero selector as a real byte.
    for (const auto& form : forms)
        seeds.push_back(std::string(1, form.selector) + GxTestWriteContent(form.writer, write));
    return seeds;
}
