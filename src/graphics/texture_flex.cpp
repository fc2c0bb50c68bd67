/*
 * Builds a picture as a grid of small GPU textures, fills it from a file or a surface, and reports
 * its state to the drawing code under the object's lock. CreateTexture lays out the grid and takes
 * the first reference. CreateFromFile calls it and then has the decoded bands passed to
 * FillTileRow. For a background load, SetAsyncParams stores the name, format and colour key, and
 * Execute later runs CreateFromFile with them. m_Tiles and m_Inks run in parallel, row by row, and
 * have to keep the same length. When the last reference goes, Release empties the object so that
 * it can be created again.
 */
#include "graphics/texture_flex.h"

#include <algorithm>

#include "foundation/log.h"
#include "graphics/device_report.h"
#include "graphics/graphics_device.h"
#include "graphics/image_file.h"
#include "platform/gpu/gpu_image.h"

GxTextureFlex::~GxTextureFlex() {
    // Runs in this destructor because virtual calls made from here still reach this class's
    // overrides; from the base destructor they would not.
    ReleaseAll();
}

// The pointers carry no reference, so they are good only while the caller keeps this texture alive
// and nobody recreates it: FreeTiles drops the tiles they point to.
std::vector<GxGpuTexture*> GxTextureFlex::GetTileTextures() {
    GxMutexScopedLock lock(GetMutex());
    std::vector<GxGpuTexture*> tiles;
    tiles.reserve(m_Tiles.size());
    for (const auto& tile : m_Tiles) tiles.push_back(tile.Get());
    return tiles;
}

// Hands back a copy, so the caller can go through it after the lock is gone, even if a reload
// replaces m_Inks meanwhile.
std::vector<GxFlexTileInk> GxTextureFlex::GetTileInks() {
    GxMutexScopedLock lock(GetMutex());
    return m_Inks;
}

bool GxTextureFlex::HasTexture() {
    GxMutexScopedLock lock(GetMutex());
    return m_HasTiles;
}

// Each getter locks for one read only. Two getters in a row can straddle a reload and give values
// of two different pictures.
#define GX_FLEX_GETTER(Type, Name, Field)   \
    Type GxTextureFlex::Name() {            \
        GxMutexScopedLock lock(GetMutex()); \
        return Field;                       \
    }
// The image size and the texture size read the same fields: edge tiles are cut to the picture, so
// there is no padding to tell apart.
GX_FLEX_GETTER(GxGpuFormat, GetFormat, m_Format)
GX_FLEX_GETTER(GxGpuPool, GetPool, m_Pool)
GX_FLEX_GETTER(uint32_t, GetWidth, m_Width)
GX_FLEX_GETTER(uint32_t, GetHeight, m_Height)
GX_FLEX_GETTER(uint32_t, GetImageWidth, m_Width)
GX_FLEX_GETTER(uint32_t, GetImageHeight, m_Height)
GX_FLEX_GETTER(uint32_t, GetColumnCount, m_Columns)
GX_FLEX_GETTER(uint32_t, GetRowCount, m_Rows)
GX_FLEX_GETTER(uint32_t, GetTileWidth, m_TileWidth)
GX_FLEX_GETTER(uint32_t, GetTileHeight, m_TileHeight)
GX_FLEX_GETTER(uint32_t, GetMipLevels, m_MipLevels)
GX_FLEX_GETTER(uint32_t, GetColorKey, m_ColorKey)
#undef GX_FLEX_GETTER

bool GxTextureFlex::HasName() {
    return !GetName().empty();
}

// Clears tiles and inks together to keep their indexes matched. Size, format and name stay as they
// are; the callers hold the lock.
void GxTextureFlex::FreeTiles() {
    m_Tiles.clear();
    m_Inks.clear();
    m_HasTiles = false;
}

bool GxTextureFlex::CreateTexture(const GxWString& name, uint32_t width, uint32_t height,
                                  GxGpuFormat format) {
    GxMutexScopedLock lock(GetMutex());
    ReleaseAll();
    // Release returns at once when the count is zero and then leaves the tiles alone. Execute puts
    // the object in just that state, so the old tiles are dropped here directly.
    FreeTiles();
    m_Format = format == GxGpuFormat::Unknown ? GxGraphics::GetTextureFormat() : format;
    m_Pool = GxGpuPool::Managed;
    m_MipLevels = 1;
    SetObjectType(OBJTYPE_FLEXTEXTURE);
    SetName(name);
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) {
        SetLoadFailed(true);
        return false;
    }
    m_Width = width;
    m_Height = height;
    // Rounds up so that a partial tile gets its own column or row. For 300x200: (300 + 127) / 128
    // = 3 columns and (200 + 127) / 128 = 2 rows, six tiles in all.
    m_Columns = (width + kGxFlexTileSize - 1) / kGxFlexTileSize;
    m_Rows = (height + kGxFlexTileSize - 1) / kGxFlexTileSize;
    m_TileWidth = m_TileHeight = kGxFlexTileSize;
    m_Tiles.resize(size_t{m_Columns} * m_Rows);
    m_Inks.resize(m_Tiles.size());
    m_HasTiles = true;
    for (size_t i = 0; i < m_Tiles.size(); ++i) {
        // The tiles at the right and bottom edges are cut to the picture: a
        // 1200x180 window padded out to whole tiles would hold a third more.
        const uint32_t x = static_cast<uint32_t>(i % m_Columns) * kGxFlexTileSize;
        // Turns the index back into a grid position. In the 300x200 picture, tile 5 is column 2,
        // row 1, so it starts at (256, 128) and measures min(128, 44) by min(128, 72), that is
        // 44x72.
        const uint32_t y = static_cast<uint32_t>(i / m_Columns) * kGxFlexTileSize;
        const uint32_t w = std::min(kGxFlexTileSize, width - x);
        const uint32_t h = std::min(kGxFlexTileSize, height - y);
        // A new tile counts as inked all over, so drawing skips none of it until FillTileRow has
        // measured its alpha.
        m_Inks[i] = {0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
        const GxGpuResult result =
            device->CreateTexture(w, h, 1, 0, m_Format, GxGpuPool::Managed, m_Tiles[i].Out());
        if (GxGpuFailed(result)) {
            GxPrintError(u"Error/FlexTexture CreateTexture Failed(Name:\"%s\" Size:%d,%d %s)\n", name, width,
                         height, GxGraphics::GetErrorText(result));
            FreeTiles();  // the tiles made before the failure go too
            SetLoadFailed(true);
            return false;
        }
    }
    // Reached only with every tile made. The registration and this first reference belong
    // together: Release undoes the registration when the count falls from 1 to 0.
    GxGetD3DResourceManage().Register(this);
    AddRef();
    return true;
}

// Copies tile by tile from the same position in the source. The ink becomes the copied area
// without a look at alpha. A failure part way leaves the earlier tiles already overwritten.
bool GxTextureFlex::CopyFromSurface(GxGpuSurface* source) {
    GxMutexScopedLock lock(GetMutex());
    GxGpuSurfaceDesc desc;
    if (!source || GxGpuFailed(source->GetDesc(&desc))) return false;
    for (uint32_t r = 0; r < m_Rows; ++r) {
        for (uint32_t c = 0; c < m_Columns; ++c) {
            const uint32_t x = c * kGxFlexTileSize;
            const uint32_t y = r * kGxFlexTileSize;
            // Tiles wholly outside a smaller source keep what they hold. The check also protects
            // the unsigned subtractions below, which would wrap: with a source 200 wide, column 2
            // starts at 256.
            if (x >= desc.width || y >= desc.height) continue;
            const uint32_t w = std::min(kGxFlexTileSize, desc.width - x);
            const uint32_t h = std::min(kGxFlexTileSize, desc.height - y);
            GxGpuRef<GxGpuSurface> level;
            GxGpuTexture* tile = m_Tiles[size_t{c} + size_t{m_Columns} * r].Get();
            if (!tile || GxGpuFailed(tile->GetSurfaceLevel(0, level.Out()))) return false;
            m_Inks[size_t{c} + size_t{m_Columns} * r] = {0, 0, static_cast<uint16_t>(w),
                                                         static_cast<uint16_t>(h)};
            // Both rectangles have the same size, so nothing is scaled; only the origin moves from
            // the picture's position to the tile's corner.
            const GxGpuRect to{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
            const GxGpuRect from{static_cast<int32_t>(x), static_cast<int32_t>(y),
                                 static_cast<int32_t>(x + w), static_cast<int32_t>(y + h)};
            if (GxGpuFailed(
                    GxGpuLoadSurfaceFromSurface(level.Get(), &to, source, &from, kGxGpuImageFilterNone, 0)))
                return false;
        }
    }
    return true;
}

bool GxTextureFlex::CreateFromFile(const GxWString& file, GxGpuFormat format, uint32_t colorKey) {
    // CreateTexture and ReleaseAll are called with this lock held, and CreateTexture takes it
    // again, so the mutex must allow nested locking by one thread.
    GxMutexScopedLock lock(GetMutex());
    ReleaseAll();
    m_ColorKey = colorKey;
    GxImageInfo info;
    if (!GxGraphics::Device() || !GxGetImageInfoFromFile(file, &info)) {
        SetLoadFailed(true);
        return false;
    }
    // The decoded rows go into the tiles a tile's height at a time: a picture
    // never exists whole in memory beside them (a background is 3.5 MiB of
    // fresh pages each time, and those pages are most of a load's cost).
    const auto fillTiles = [this](uint32_t top, uint32_t rows, uint32_t width, const uint32_t* pixels) {
        return FillTileRow(top, rows, width, pixels);
    };
    // The order matters: the grid has to exist before bands arrive, and m_Format is by now the
    // format CreateTexture settled on, where the format argument may still be Unknown.
    if (CreateTexture(file, info.width, info.height, format) &&
        GxLoadImageFileInBands(file, kGxFlexTileSize, m_Format, colorKey, fillTiles)) {
        // A picture from a file is only drawn from now on: its tiles' pixels
        // need not stay in memory beside the GPU's copy.
        for (auto& tile : m_Tiles) tile->ReleaseCpuCopyOnceUploaded();
        // Set a second time because a final Release during CreateTexture's clean-up sets the key
        // to 0.
        m_ColorKey = colorKey;
        SetName(file);
        return true;
    }
    // A fill that failed leaves a registered texture: it is emptied again.
    ReleaseAll();
    SetLoadFailed(true);
    return false;
}

bool GxTextureFlex::FillTileRow(uint32_t top, uint32_t rows, uint32_t width, const uint32_t* pixels) {
    // A band has to span the full picture width and start on a tile boundary, so that it maps to
    // exactly one row of tiles. A 300x200 picture comes as 128 rows from 0 and 72 rows from 128.
    if (width != m_Width || top % kGxFlexTileSize != 0 || rows > kGxFlexTileSize || top + rows > m_Height)
        return false;
    const uint32_t r = top / kGxFlexTileSize;
    for (uint32_t c = 0; c < m_Columns; ++c) {
        const uint32_t x = c * kGxFlexTileSize;
        const uint32_t w = std::min(kGxFlexTileSize, width - x);
        // Drawing passes over a tile's wholly transparent rows and columns
        // (draw_text.cpp): a background is often clear in its middle.
        if (m_Format == GxGpuFormat::A8R8G8B8) {
            // Starts inside out, so the first visible texel sets all four edges and a clear tile
            // stays empty by IsEmpty. A single visible texel at (10, 20) gives left 10, right 11,
            // top 20, bottom 21. In other formats the ink from CreateTexture stays.
            GxFlexTileInk ink{static_cast<uint16_t>(w), static_cast<uint16_t>(rows), 0, 0};
            for (uint32_t y = 0; y < rows; ++y) {
                const uint32_t* row = pixels + size_t{y} * width + x;
                for (uint32_t i = 0; i < w; ++i) {
                    if ((row[i] >> 24) == 0) continue;
                    ink.left = std::min(ink.left, static_cast<uint16_t>(i));
                    ink.right = std::max(ink.right, static_cast<uint16_t>(i + 1));
                    ink.top = std::min(ink.top, static_cast<uint16_t>(y));
                    ink.bottom = std::max(ink.bottom, static_cast<uint16_t>(y + 1));
                }
            }
            m_Inks[size_t{c} + size_t{m_Columns} * r] = ink;
        }
        GxGpuRef<GxGpuSurface> level;
        GxGpuTexture* tile = m_Tiles[size_t{c} + size_t{m_Columns} * r].Get();
        // The tile's first pixel is x into the band, and its next row lies a full picture width
        // further on, the same step the ink scan uses.
        if (!tile || GxGpuFailed(tile->GetSurfaceLevel(0, level.Out())) ||
            GxGpuFailed(GxGpuLoadSurfaceFromPixels(level.Get(), 0, 0, std::min(kGxFlexTileSize, width - x),
                                                   rows, pixels + x, width)))
            return false;
    }
    return true;
}

// Only records what to load. The stored format may be Unknown; it is resolved when Execute reaches
// CreateTexture.
void GxTextureFlex::SetAsyncParams(const GxWString& file, GxGpuFormat format, uint32_t colorKey) {
    GxMutexScopedLock lock(GetMutex());
    GxAsyncJobBase::Reset();
    SetLoadFailed(false);
    SetName(file);
    m_Format = format;
    m_ColorKey = colorKey;
}

// Holds the lock for the whole load, so a getter called from another thread waits until the load
// has ended.
void GxTextureFlex::Execute(GxThread*, GxAsyncJobManage*) {
    GxMutexScopedLock lock(GetMutex());
    // Holders that took references while the load was pending keep them.
    const int32_t pending = GetRefCount();
    // At zero, a Release during the load returns early and cannot wipe the stored name or take
    // away the holders' references.
    SetRefCountUnlocked(0);
    const bool loaded = CreateFromFile(GetName(), m_Format, m_ColorKey);
    // The extra one stands for the reference CreateTexture took. With 2 pending holders the count
    // ends at 3 after a load and at 2 after a failure.
    SetRefCountUnlocked(loaded ? pending + 1 : pending);
}

void GxTextureFlex::Release() {
    GxMutexScopedLock lock(GetMutex());
    // Read before the base class lowers it: only the step from 1 to 0 clears the object, and a
    // call at zero does nothing.
    const int32_t count = GetRefCount();
    if (count <= 0) return;
    GxD3DResourceBase::Release();
    if (count != 1) return;
    FreeTiles();
    m_Format = GxGpuFormat::Unknown;
    m_Pool = GxGpuPool::Scratch;
    m_Width = m_Height = m_Columns = m_Rows = m_TileWidth = m_TileHeight = m_MipLevels = 0;
    m_ColorKey = 0;
    SetObjectType(OBJTYPE_NONE);
    SetName(u"");
    GxGetD3DResourceManage().Unregister(this);
}

uint64_t GxTextureFlex::GetMemorySize() {
    GxMutexScopedLock lock(GetMutex());
    // The picture's area equals the sum of the tiles because the edges are cut: 300x200 at 4 bytes
    // is 240,000 bytes. The first factor is 64 bits wide, so the product does not overflow at 32.
    return m_Tiles.empty() ? 0 : uint64_t{GxD3DFormatBytesPerPixel(m_Format)} * m_Width * m_Height;
}
