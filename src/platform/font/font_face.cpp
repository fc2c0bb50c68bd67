/*
 * Finds a font file by family name through fontconfig, sizes it with FreeType and turns single
 * characters into bitmaps of 65 coverage levels. Open asks Match for the file, gets its bytes from
 * MapFontFile and gives them to a FreeType library made for that face alone. Two mutexes guard
 * what faces share: the table of mapped files and the fontconfig configuration. RenderGlyph takes
 * no lock and works in the face's single glyph slot, so calls on one face must not overlap.
 */
#include "platform/font/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/sys/text_codec.h"

namespace {

// A font file mapped once for all the faces opened on it. Each face mapping
// the file for itself (as FreeType does when it opens a path) would hold the
// pages it reads resident once per face: the story's first screen opens the
// CJK face at two sizes, each reading about half a megabyte of the same file.
class MappedFontFile {
public:
    MappedFontFile(const void* data, size_t size) : m_Data(data), m_Size(size) {}
    ~MappedFontFile() { munmap(const_cast<void*>(m_Data), m_Size); }
    MappedFontFile(const MappedFontFile&) = delete;
    MappedFontFile& operator=(const MappedFontFile&) = delete;
    const FT_Byte* Data() const { return static_cast<const FT_Byte*>(m_Data); }
    FT_Long Size() const { return static_cast<FT_Long>(m_Size); }

private:
    const void* m_Data;
    size_t m_Size;
};

// The mapping of the file while some face holds it; null when the file cannot be mapped.
std::shared_ptr<const MappedFontFile> MapFontFile(const std::string& path) {
    static std::mutex mutex;
    // Weak pointers find a mapping without keeping it alive. The entry of an unmapped file stays,
    // expired, until the path is opened again.
    static auto* files = new std::map<std::string, std::weak_ptr<const MappedFontFile>>();
    std::lock_guard<std::mutex> lock(mutex);
    // A path seen for the first time gets an empty entry here; its lock() gives null like an
    // expired one, and both go on to map the file.
    if (std::shared_ptr<const MappedFontFile> held = (*files)[path].lock()) return held;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    void* data = MAP_FAILED;
    // mmap refuses a length of 0, so an empty file counts as one that cannot be mapped.
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid without the descriptor.
    close(fd);
    if (data == MAP_FAILED) return nullptr;
    auto mapped = std::make_shared<const MappedFontFile>(data, static_cast<size_t>(info.st_size));
    (*files)[path] = mapped;
    return mapped;
}

}  // namespace

struct GxSysFontFaceData {
    std::shared_ptr<const MappedFontFile> file;  // outlives the face that reads it
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string family;
    uint32_t cellHeight = 0;
    // The face goes before the library that owns it. The members are destroyed after this body, so
    // the mapped bytes are still there while FreeType closes the face. Open's early returns rely
    // on the null checks.
    ~GxSysFontFaceData() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

std::mutex& FontconfigMutex() {
    static std::mutex mutex;
    return mutex;
}

struct FoundFile {
    std::string path;
    int index = 0;
    std::string family;
};

// The file fontconfig matches for a family; `exact` when its family is the one asked for.
bool Match(const std::string& family, FoundFile* out, bool* exact) {
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    // Loaded by the first call and kept. A failed load is kept as null too, so later calls fail as
    // well.
    static FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // fontconfig offers its nearest font for an unknown name, so a match does not prove that the
    // family exists; the loop over the names below does.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcChar8* found = nullptr;
    int index = 0;
    const bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (ok) {
        // The strings belong to the match and end with it, so they are copied before it is
        // destroyed.
        out->path = reinterpret_cast<const char*>(file);
        out->index = index;
        *exact = false;
        // A font can carry several family names. The first one is reported unless another equals
        // the request, ignoring case.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i) {
            const std::string name = reinterpret_cast<const char*>(found);
            if (i == 0) out->family = name;
            if (FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) {
                *exact = true;
                out->family = name;
            }
        }
    }
    FcPatternDestroy(match);
    return ok;
}

}  // namespace

std::unique_ptr<GxSysFontFace> GxSysFontFace::Open(GxWStringView face, uint32_t cellHeight) {
    FoundFile file;
    bool exact = false;
    const std::string wanted = GxSysFromWide(face, GxSysCodePage::Utf8);
    // An inexact match is dropped for the default family, whose own nearest match is taken even
    // when inexact.
    if (wanted.empty() || !Match(wanted, &file, &exact) || !exact) {
        if (!Match(kGxSysDefaultFontFamily, &file, &exact)) return nullptr;
    }
    auto data = std::make_unique<GxSysFontFaceData>();
    if (FT_Init_FreeType(&data->library) != 0) return nullptr;
    data->file = MapFontFile(file.path);
    // FreeType reads the mapped bytes in place and does not copy them. Without a mapping it opens
    // the path itself.
    const FT_Error opened = data->file
                                ? FT_New_Memory_Face(data->library, data->file->Data(), data->file->Size(),
                                                     file.index, &data->face)
                                : FT_New_Face(data->library, file.path.c_str(), file.index, &data->face);
    if (opened != 0) return nullptr;
    // The height is the cell (ascent plus descent), as the original's positive font heights are.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    // FreeType takes sizes in 64ths of a pixel: 16 becomes 1024. A height of 0 is requested as 1
    // pixel, though GetCellHeight still reports 0.
    request.height = static_cast<FT_Long>(std::max(cellHeight, 1u)) << 6;
    if (FT_Request_Size(data->face, &request) != 0) return nullptr;
    data->family = file.family;
    data->cellHeight = cellHeight;
    std::unique_ptr<GxSysFontFace> out(new GxSysFontFace());
    out->m_Data = std::move(data);
    return out;
}

GxSysFontFace::~GxSysFontFace() = default;

const std::string& GxSysFontFace::GetFamily() const {
    return m_Data->family;
}

int32_t GxSysFontFace::GetAscent() const {
    // Rounds 64ths to the nearest pixel: 850 (13.28 pixels) gives 882 >> 6 = 13.
    return static_cast<int32_t>((m_Data->face->size->metrics.ascender + 32) >> 6);
}

uint32_t GxSysFontFace::GetCellHeight() const {
    return m_Data->cellHeight;
}

bool GxSysFontFace::RenderGlyph(char32_t code, GxSysGlyphBitmap* out) {
    *out = GxSysGlyphBitmap{};
    FT_Face face = m_Data->face;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the font's missing-glyph box, which must not pass for the character.
    if (index == 0 && code != 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out->originX = slot->bitmap_left;
    out->originY = slot->bitmap_top;
    out->blackBoxX = bitmap.width;
    out->blackBoxY = bitmap.rows;
    out->advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    out->pitch = (bitmap.width + 3) & ~3u;
    out->levels.assign(size_t{out->pitch} * bitmap.rows, 0);
    for (uint32_t y = 0; y < bitmap.rows; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        // Scales 0..255 to 0..64 with rounding: 255 gives 16447 / 255 = 64, 128 gives 8319 / 255 =
        // 32, and 1 gives 0.
        for (uint32_t x = 0; x < bitmap.width; ++x)
            out->levels[size_t{y} * out->pitch + x] = static_cast<uint8_t>((row[x] * 64 + 127) / 255);
    }
    return true;
}
