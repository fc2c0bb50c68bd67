/*
 * Builds and draws the dungeon floor as one flat grid of 40 x 40 vertices whose texture
 * coordinates, colours and cell texture carry the look of the stage. Create makes the mesh and the
 * cell texture with neutral contents, and the stage setters then overwrite one part each: tile
 * repeats, wall shadow or floor layers. SetShaderParameters hands the matrices, material and
 * textures to the effect and has to run before Draw, which sets none of them. Draw does nothing
 * until both SetEffect and Create have succeeded.
 */
#include "game/dungeon/view/vos_floor_model.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/dungeon/master/vos_stage.h"
#include "graphics/camera.h"
#include "graphics/graphics_device.h"
#include "graphics/shader_factory.h"
#include "graphics/texture.h"
#include "model3d/pme_mesh_renderable.h"
#include "platform/gpu/gpu_device.h"

namespace {

constexpr int32_t kGridSize = 40;
// One set for each tile repeat and one for the cell texture. FillTexCoords writes the pairs
// without gaps, so a different count here would shift the coordinates of all vertices after the
// first.
constexpr int32_t kTexCoordSets = 5;

// A colour channel 0 to 1 as its byte (truncated, clamped).
uint32_t ChannelByte(float channel) {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as 0
    // and never reaches the cast. As an example, 0.5 gives 127.5 and is cut to 127.
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<uint32_t>(channel * 255.0f);
}

// Like the two helpers below, skips a parameter the effect does not declare, so simpler effects
// can be used with the same model.
void SetNamedMatrix(GxShaderEffect& effect, const char16_t* name, const GxMatrix& value) {
    if (GxGpuEffectHandle handle = effect.FindParameter(name)) effect.SetMatrix(handle, value);
}
void SetNamedVector(GxShaderEffect& effect, const char16_t* name, const GxVector4& value) {
    if (GxGpuEffectHandle handle = effect.FindParameter(name)) effect.SetVector(handle, value);
}
void SetNamedFloat(GxShaderEffect& effect, const char16_t* name, float value) {
    if (GxGpuEffectHandle handle = effect.FindParameter(name)) effect.SetFloat(handle, value);
}

}  // namespace

VosFloorModel::VosFloorModel() {
    m_Repeats.fill(GxVector2(5.0f, 5.0f));
    m_World.SetIdentity();
}

VosFloorModel::~VosFloorModel() {
    Release();
}

// The old effect goes back to the factory first. If the new one cannot be made, the model is left
// without an effect, and Draw and SetShaderParameters return at once.
bool VosFloorModel::SetEffect(const GxWString& name) {
    if (m_Effect) GxGetShaderFactory().Release(m_Effect);
    m_Effect = GxGetShaderFactory().Create(name);
    return m_Effect != nullptr;
}

// The old mesh and texture are dropped first, and the new ones are built in locals and taken over
// only when both are ready. A failure at any point therefore leaves neither.
bool VosFloorModel::Create(const GxVector4& cellSize) {
    m_Mesh.reset();
    m_CellTexture.reset();
    if (!GxGraphics::Device()) return false;
    // 39 x 39 quads between 40 x 40 vertices: 1521 cells, 3042 triangles, 9126 indices.
    constexpr int32_t kCells = (kGridSize - 1) * (kGridSize - 1);
    auto mesh = std::make_unique<GxPmeLumpRenderable>();
    if (!mesh->Create(kCells * 2, kCells * 6, kGridSize * kGridSize, GXVERTEX_POSITION, kTexCoordSets, 1,
                      u"VosFloorModel"))
        return false;
    auto cells = std::make_unique<GxTexture>();
    if (!cells->CreateTexture(u"VosFloorModel", kCellTextureSize, kCellTextureSize, GxGpuFormat::A8R8G8B8,
                              1) ||
        !cells->Fill(kLayerTexels[0]))
        return false;
    m_Mesh = std::move(mesh);
    m_CellTexture = std::move(cells);
    // Size and cell size must be set before the fill methods, which take their loops and positions
    // from them.
    m_Width = kGridSize;
    m_Height = kGridSize;
    m_CellSize = cellSize;
    FillPositions();
    FillIndices();
    FillTexCoords();
    // White means no shadow, so calling Create again discards an earlier SetWallShadow, while the
    // tile repeats are kept and written anew.
    const std::vector<uint32_t> white(static_cast<size_t>(m_Width * m_Height), 0xFFFFFFFF);
    FillColors(white.data());
    return true;
}

void VosFloorModel::FillPositions() {
    void* data = nullptr;
    if (!m_Mesh->LockVertexBuffer(GXLAYER_POSITION, 0, 0, &data, 0)) return;
    auto* out = static_cast<float*>(data);
    const float cx = m_CellSize.x, cz = m_CellSize.z;
    for (int32_t i = 0; i < m_Height; ++i) {
        for (int32_t j = 0; j < m_Width; ++j) {
            // Vertices lie on the centres of the cells, and the grid is centred on the origin.
            // With a cell width of 20, column 0 is at 10 - 400 = -390 and column 39 at 390. The
            // last three floats are the normal, straight up.
            const float v[6] = {static_cast<float>(j) * cx + cx / 2 - static_cast<float>(m_Width) * cx / 2,
                                0.0f,
                                static_cast<float>(i) * cz + cz / 2 - static_cast<float>(m_Height) * cz / 2,
                                0.0f,
                                1.0f,
                                0.0f};
            std::memcpy(out, v, sizeof v);
            out += 6;
        }
    }
    m_Mesh->UnlockVertexBuffer(GXLAYER_POSITION);
}

void VosFloorModel::FillIndices() {
    const bool wide = m_Mesh->GetIndexFormat() == GxGpuFormat::INDEX32;
    void* data = nullptr;
    if (!m_Mesh->LockIndexBuffer(0, 0, &data, 0)) return;
    // Two triangles for each quad, sharing the diagonal from the vertex itself to the one a row
    // further and a column on. For j = 2, i = 1 the first vertex is 42, and slots 246 to 251
    // receive 42, 82, 83, 42, 83, 43.
    const int32_t corners[6] = {0, m_Width, m_Width + 1, 0, m_Width + 1, 1};
    for (int32_t i = 0; i + 1 < m_Height; ++i) {
        for (int32_t j = 0; j + 1 < m_Width; ++j) {
            const int32_t v = j + i * m_Width;
            const auto slot = static_cast<size_t>(6 * (j + i * (m_Height - 1)));
            for (size_t k = 0; k < 6; ++k) {
                const auto index = static_cast<uint32_t>(v + corners[k]);
                if (wide) {
                    static_cast<uint32_t*>(data)[slot + k] = index;
                } else {
                    static_cast<uint16_t*>(data)[slot + k] = static_cast<uint16_t>(index);
                }
            }
        }
    }
    m_Mesh->UnlockIndexBuffer();
}

void VosFloorModel::FillTexCoords() {
    // SetRepeatsFromStage may come before Create. The repeats are then only stored, and Create
    // writes them when it fills the mesh.
    if (!m_Mesh) return;
    void* data = nullptr;
    if (!m_Mesh->LockVertexBuffer(GXLAYER_UV, 0, 0, &data, 0)) return;
    auto* out = static_cast<float*>(data);
    const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
    for (int32_t i = 0; i < m_Height; ++i) {
        for (int32_t j = 0; j < m_Width; ++j) {
            // Together with the blend below this comes down to (j + 1) / w. At 40 columns and a
            // repeat of 5, u runs from 5 / 40 = 0.125 in the first column to 5 in the last, so a
            // tile spans 8 cells.
            const float g = (static_cast<float>(j) + 0.5f) / (w - 1);
            const float o = (static_cast<float>(i) + 0.5f) / (h - 1);
            // The pair written after this loop points at the corner of texel (j, i) in the cell
            // texture, the texel that SetCellsFromStage fills for the same cell.
            for (const GxVector2& repeat : m_Repeats) {
                *out++ = repeat.x * (0.5f / w * (1 - g) + (1 - 0.5f / w) * g);
                *out++ = repeat.y * (0.5f / h * (1 - o) + (1 - 0.5f / h) * o);
            }
            *out++ = static_cast<float>(j) / kCellTextureSize;
            *out++ = static_cast<float>(i) / kCellTextureSize;
        }
    }
    m_Mesh->UnlockVertexBuffer(GXLAYER_UV);
}

// Expects one colour for each vertex, row by row, 1600 in all. The mesh is not checked here, so
// callers must make sure it exists.
void VosFloorModel::FillColors(const uint32_t* colors) {
    void* data = nullptr;
    if (!m_Mesh->LockVertexBuffer(GXLAYER_COLOR, 0, 0, &data, 0)) return;
    std::memcpy(data, colors, static_cast<size_t>(m_Width * m_Height) * 4);
    m_Mesh->UnlockVertexBuffer(GXLAYER_COLOR);
}

void VosFloorModel::SetRepeatsFromStage(const VosStage& stage) {
    for (size_t k = 0; k < m_Repeats.size(); ++k) m_Repeats[k] = stage.m_BasicInfo.m_FloorTileRepeat[k];
    FillTexCoords();
}

// Nothing is remembered: without a mesh the call has no effect, so it belongs after Create. Every
// vertex is written again, which also clears shadows from walls of an earlier stage.
void VosFloorModel::SetWallShadow(float thickness, const GxFColor& color, const VosStage& stage) {
    if (!m_Mesh) return;
    // Fades from white to the shadow colour: thickness 0 leaves white, 1 gives the colour itself.
    // Black at 0.5 gives 127 for each channel, packed as 0xFF7F7F7F.
    auto blend = [thickness](float channel) {
        return ChannelByte(1.0f * (1.0f - thickness) + channel * thickness);
    };
    const uint32_t shadow = 0xFF000000u | blend(color.r) << 16 | blend(color.g) << 8 | blend(color.b);
    std::vector<uint32_t> colors(static_cast<size_t>(m_Width * m_Height));
    for (int32_t i = 0; i < m_Height; ++i)
        for (int32_t j = 0; j < m_Width; ++j)
            colors[static_cast<size_t>(j + i * m_Width)] =
                stage.m_Wall.GetWallType(j, i) != 0 ? shadow : 0xFFFFFFFF;
    FillColors(colors.data());
}

void VosFloorModel::SetCellsFromStage(const VosStage& stage) {
    if (!m_CellTexture) return;
    void* bits = nullptr;
    int32_t pitch = 0;
    if (!m_CellTexture->LockRect(nullptr, &bits, &pitch, nullptr, nullptr, nullptr, false)) return;
    for (int32_t i = 0; i < kCellTextureSize; ++i) {
        // The pitch is in bytes and may be larger than the row's texels, so the row is found on
        // the byte pointer before the cast.
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(i) * pitch);
        for (int32_t j = 0; j < kCellTextureSize; ++j) {
            const VosStageFloorCell* cell = stage.m_Floor.GetCell(j, i);
            if (cell == nullptr) continue;  // texels past the grid keep what they hold
            const int32_t layer = cell->m_LayerIndex;
            // The range check also keeps a negative or large layer from indexing past the table;
            // such cells share one common texel.
            row[j] = layer >= 0 && layer < 3 ? kLayerTexels[layer] : kOtherLayerTexel;
        }
    }
    m_CellTexture->UnlockRect();
}

// Keeps only the pointer, so the texture must outlive its use here. Null empties the slot, and an
// index outside the tiles is ignored.
void VosFloorModel::SetTileTexture(int32_t index, GxTexture* texture) {
    if (index >= 0 && index < kTiles) m_TileTextures[static_cast<size_t>(index)] = texture;
}

GxTexture* VosFloorModel::GetTileTexture(int32_t index) const {
    return index >= 0 && index < kTiles ? m_TileTextures[static_cast<size_t>(index)] : nullptr;
}

void VosFloorModel::SetShaderParameters(GxCamera& camera, const GxVector4& diffuse, const GxVector4& emissive,
                                        float alpha) {
    if (!m_Effect) return;
    GxShaderEffect& effect = *m_Effect;
    GxMatrix inverse = m_World;
    inverse.Invert3x3();
    const GxMatrix& viewProj = camera.GetViewProjectionMatrix();
    GxMatrix worldViewProj;
    // The product goes into the first argument: world first, then view and projection.
    m_World.Multiply(worldViewProj, viewProj);
    SetNamedMatrix(effect, u"MatWorld", m_World);
    SetNamedMatrix(effect, u"MatInvWorld", inverse);
    SetNamedMatrix(effect, u"MatViewProj", viewProj);
    SetNamedMatrix(effect, u"MatWorldViewProj", worldViewProj);
    // The fog's distance is measured from the eye.
    effect.SetCamera(camera.GetEye(), camera.GetDirection());
    effect.SetFog();
    effect.SetHemisphereLight();
    effect.SetDirectionalLight();
    SetNamedFloat(effect, u"MaterialAlpha", alpha);
    SetNamedVector(effect, u"MaterialDiffuse", diffuse);
    SetNamedVector(effect, u"MaterialSpecular", GxVector4(0, 0, 0, 0));
    SetNamedVector(effect, u"MaterialAmbient", GxVector4(0, 0, 0, 0));
    SetNamedVector(effect, u"MaterialEmissive", emissive);
    SetNamedFloat(effect, u"MaterialPower", 100.0f);
    SetNamedFloat(effect, u"MaterialOffsetU", 0.0f);
    SetNamedFloat(effect, u"MaterialOffsetV", 0.0f);
    if (GxGpuEffectHandle handle = effect.FindParameter(u"PatternIndex")) effect.SetInt(handle, 0);
    const char16_t* names[kTiles] = {u"Texture0", u"Texture1", u"Texture2", u"Texture3"};
    for (int32_t k = 0; k < kTiles; ++k) {
        if (GxGpuEffectHandle handle = effect.FindParameter(names[k])) {
            GxTexture* tile = m_TileTextures[static_cast<size_t>(k)];
            // An empty slot is set to null and not skipped, so a texture from an earlier call does
            // not stay in the effect.
            effect.SetTexture(handle, tile ? tile->GetD3DTexture() : nullptr);
        }
    }
    if (GxGpuEffectHandle handle = effect.FindParameter(u"Texture4"))
        effect.SetTexture(handle, m_CellTexture ? m_CellTexture->GetD3DTexture() : nullptr);
}

void VosFloorModel::Draw() {
    GxGpuDevice* device = GxGraphics::Device();
    if (!m_Mesh || !m_Effect || !device) return;
    m_Effect->Begin();
    const int32_t streams = m_Mesh->BindStreams(GXVERTEX_POSITION);
    // When the pass cannot begin, only the drawing is skipped. End and the unbinding of the
    // streams still run, so the device is not left with this mesh's vertex buffers.
    if (m_Effect->BeginPass(0)) {
        device->DrawIndexedPrimitive(GxGpuPrimitiveType::TriangleList, 0, 0,
                                     static_cast<uint32_t>(m_Width * m_Height), 0,
                                     static_cast<uint32_t>(m_Mesh->m_PolygonCount));
        m_Effect->EndPass();
    }
    m_Effect->End();
    for (int32_t s = 0; s < streams; ++s) device->SetStreamSource(static_cast<uint32_t>(s), nullptr, 0, 0);
}

// Clearing the pointers lets the destructor run this again after an explicit call without handing
// the effect back twice. The tile textures are only forgotten, not freed.
void VosFloorModel::Release() {
    m_Mesh.reset();
    if (m_Effect) GxGetShaderFactory().Release(m_Effect);
    m_Effect = nullptr;
    m_CellTexture.reset();
    m_TileTextures.fill(nullptr);
}
