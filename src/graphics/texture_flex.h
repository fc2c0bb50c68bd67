// GxTextureFlex: an image of any size held as a grid of 128x128 tile
// textures (a 700x90 picture costs six tiles instead of a 1024x128 texture).
// Tile (column c, row r) is entry c + columns x r; the tiles at the right and
// bottom edges are cut to the remaining pixels (the 700x90 picture's last tile
// is 60x90). The tile width and height are the grid's pitch, 128. Managed
// tiles survive a device reset. Shared by name through the flex factory.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/d3d_resource.h"
#include "platform/gpu/gpu_resource.h"

constexpr uint32_t kGxFlexTileSize = 128;

// The part of a tile whose texels are not wholly transparent, in the tile's
// texels: [left, right) x [top, bottom); empty when every texel's alpha is 0.
struct GxFlexTileInk {
    uint16_t left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

class GxTextureFlex : public GxD3DResourceBase {
public:
    GxTextureFlex() = default;
    ~GxTextureFlex() override;

    // Without references added; empty when nothing is created.
    std::vector<GxGpuTexture*> GetTileTextures();
    // Per tile, in the order of the tiles: where its texels are not wholly
    // transparent. Known for pictures loaded from files in a format with
    // alpha; any other tile (made blank, copied from a surface, without
    // alpha) counts as inked all over.
    std::vector<GxFlexTileInk> GetTileInks();
    bool HasTexture();
    GxGpuFormat GetFormat();
    GxGpuPool GetPool();
    uint32_t GetWidth();
    uint32_t GetHeight();
    uint32_t GetImageWidth();
    uint32_t GetImageHeight();
    uint32_t GetColumnCount();
    uint32_t GetRowCount();
    uint32_t GetTileWidth();
    uint32_t GetTileHeight();
    bool IsLocked() { return false; }
    uint32_t GetMipLevels();
    uint32_t GetColorKey();

    // Format Unknown takes the device's texture format. A failure releases the
    // tiles made so far.
    bool CreateTexture(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format);
    bool CreateFromFile(const GxWString& file, GxGpuFormat format, uint32_t colorKey);
    bool CopyFromSurface(GxGpuSurface* source);
    void SetAsyncParams(const GxWString& file, GxGpuFormat format, uint32_t colorKey);
    bool HasName();
    // Runs CreateFromFile on a job worker. References taken while the load was
    // pending are kept.
    void Execute(GxThread* worker, GxAsyncJobManage* manager) override;

    void Release() override;
    uint64_t GetMemorySize() override;

private:
    void FreeTiles();
    // One band of the picture, a tile's height from row `top`, into its row of tiles.
    bool FillTileRow(uint32_t top, uint32_t rows, uint32_t width, const uint32_t* pixels);

    std::vector<GxGpuRef<GxGpuTexture>> m_Tiles;
    std::vector<GxFlexTileInk> m_Inks;
    bool m_HasTiles = false;
    GxGpuFormat m_Format = GxGpuFormat::Unknown;
    GxGpuPool m_Pool = GxGpuPool::Scratch;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_Columns = 0;
    uint32_t m_Rows = 0;
    uint32_t m_TileWidth = 0;
    uint32_t m_TileHeight = 0;
    uint32_t m_MipLevels = 0;
    uint32_t m_ColorKey = 0;
};
