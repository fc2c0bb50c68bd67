// VosFloorModel: the mesh of a dungeon stage's floor. One grid of 40 x 40
// vertices, one at the centre of each block, drawn by the floor effect that
// blends four tile textures; a 128 x 128 cell texture written from the
// stage's floor grid says which tile each floor cell shows, and vertices on
// wall blocks take the stage's floor-shadow colour.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxCamera;
class GxPmeLumpRenderable;
class GxShaderEffect;
class GxTexture;
class VosStage;

class VosFloorModel {
public:
    static constexpr int32_t kTiles = 4;
    static constexpr int32_t kCellTextureSize = 128;
    // Texels of the cell texture by tile layer; any other layer is black.
    static constexpr uint32_t kLayerTexels[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    static constexpr uint32_t kOtherLayerTexel = 0xFF000000;

    VosFloorModel();
    ~VosFloorModel();
    VosFloorModel(const VosFloorModel&) = delete;
    VosFloorModel& operator=(const VosFloorModel&) = delete;

    // Takes the named effect from the shader factory (the previous one is
    // released); true when it loaded.
    bool SetEffect(const GxWString& name);
    // A new mesh of 40 x 40 vertices spaced by the cell size on x and z and
    // a cell texture of layer 0 everywhere; false (nothing kept) without a device.
    bool Create(const GxVector4& cellSize);
    // The stage's four tile repeats; texture coordinates recomputed.
    void SetRepeatsFromStage(const VosStage& stage);
    // Vertex colours: white, blended towards the colour by the thickness on
    // wall blocks.
    void SetWallShadow(float thickness, const GxFColor& color, const VosStage& stage);
    // The cell texture from the stage's floor grid.
    void SetCellsFromStage(const VosStage& stage);
    void SetTileTexture(int32_t index, GxTexture* texture);
    GxTexture* GetTileTexture(int32_t index) const;
    void ClearTileTextures() { m_TileTextures.fill(nullptr); }
    void SetShaderParameters(GxCamera& camera, const GxVector4& diffuse, const GxVector4& emissive,
                             float alpha);
    // Nothing without a mesh or an effect.
    void Draw();
    void Release();

    GxShaderEffect* GetEffect() const { return m_Effect; }
    GxPmeLumpRenderable* GetMesh() const { return m_Mesh.get(); }
    GxTexture* GetCellTexture() const { return m_CellTexture.get(); }
    const GxVector2& GetRepeat(int32_t index) const { return m_Repeats[static_cast<size_t>(index)]; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

private:
    void FillPositions();
    void FillIndices();
    void FillTexCoords();
    void FillColors(const uint32_t* colors);

    std::unique_ptr<GxPmeLumpRenderable> m_Mesh;
    GxShaderEffect* m_Effect = nullptr;  // a reference of the shader factory's
    std::array<GxTexture*, kTiles> m_TileTextures{};
    std::array<GxVector2, kTiles> m_Repeats;
    std::unique_ptr<GxTexture> m_CellTexture;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    GxVector4 m_CellSize;
    GxMatrix m_World;
};
