/*
 * Turns image-set cells and motion snapshots into textured quads and fans, and sends them to the
 * installed draw device or, when none is installed, to the graphics layer. The two cell functions
 * share one lookup that rejects what can't be drawn and one routine that computes texture
 * coordinates, corners and colours. A snapshot is walked from its last layer to its first, and
 * nested snapshots are drawn by recursion at their layer's place in that order. The installed
 * device is the only state that changes here, and it is read again on each draw.
 */
#include "anim2d/nc_draw.h"

#include <algorithm>
#include <atomic>

#include "anim2d/nc_texture_link.h"
#include "graphics/draw.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"

namespace {

// The graphics layer's immediate drawing.
class GraphicsDrawDevice : public GxNcDrawDevice {
public:
    // The arrays fix the number of colours at four, one per corner; the graphics call takes bare
    // pointers and can't check it.
    void DrawTextureQuad(GxTexture* texture, const std::array<GxVector2, 4>& corners, const GxFRect& uv,
                         const std::array<uint32_t, 4>& diffuse, const std::array<uint32_t, 4>& specular,
                         uint32_t blendMode) override {
        GxGraphics::DrawTextureQuad(texture, corners, uv, diffuse.data(), specular.data(), blendMode);
    }
    void DrawTextureFan(GxTexture* texture, const std::array<GxVector4, kGxNcVertexCount>& positions,
                        const std::array<GxVector2, kGxNcVertexCount>& uvs,
                        const std::array<uint32_t, kGxNcVertexCount>& diffuse,
                        const std::array<uint32_t, kGxNcVertexCount>& specular, uint32_t blendMode) override {
        GxGraphics::DrawTextureFan(texture, positions, uvs.data(), diffuse.data(), specular.data(),
                                   GxVector2(), blendMode);
    }
    void SetTextureFilter(uint32_t mode) override {
        GxGraphics::SetTextureFilter(static_cast<GxGpuTextureFilter>(mode));
    }
    void SetCullMode(uint32_t mode) override { GxGraphics::SetCullMode(mode); }
};

GraphicsDrawDevice g_GraphicsDevice;
// Null stands for the graphics device. The pointer isn't owned: whoever installs a device must
// keep it alive until another replaces it.
std::atomic<GxNcDrawDevice*> g_Device{nullptr};

constexpr uint32_t kCullNone = 1;

GxVector2 TransformXY(float x, float y, const GxMatrix& m) {
    GxVector2 out;
    GxVector2(x, y).Transform(out, m);
    return out;
}

// The cell of `size` (w, h) whose packed part starts at source (sx, sy) inside the
// pattern's packed part, drawn from the pattern's own top-left.
void DrawCell(const GxNcImagePattern& p, int32_t sx, int32_t sy, int32_t w, int32_t h, float alpha,
              const GxMatrix& matrix, const GxFColor& colour, const GxFColor& additive, uint32_t blendMode) {
    GxNcDrawDevice* device = GxNcGetDrawDevice();
    GxNcTextureLink* link = GxNcGetTextureLink();
    GxTexture* texture = p.m_CrammedImage->m_Texture;
    // sx and sy move only the source. With the cell packed at x 16 and sx 20, texels are read from
    // x 36 while the quad still starts at the trim offset.
    auto left = static_cast<float>(p.m_CrammedLeft + sx);
    auto top = static_cast<float>(p.m_CrammedTop + sy);
    GxVector2 uv0 = link->TexelToUV(texture, left, top);
    GxVector2 uv1 = link->TexelToUV(texture, left + static_cast<float>(w), top + static_cast<float>(h));
    auto ox = static_cast<float>(p.m_CrammedOffsetLeft);
    auto oy = static_cast<float>(p.m_CrammedOffsetTop);
    auto fw = static_cast<float>(w);
    auto fh = static_cast<float>(h);
    // Corners run top-left, bottom-left, bottom-right, top-right, as DrawTextureQuad expects;
    // another order would twist the quad against its texture rectangle.
    std::array<GxVector2, 4> corners = {TransformXY(ox, oy, matrix), TransformXY(ox, oy + fh, matrix),
                                        TransformXY(ox + fw, oy + fh, matrix),
                                        TransformXY(ox + fw, oy, matrix)};
    GxFColor c = colour;
    // Alpha scales only the diffuse colour's own alpha; the additive colour goes out as given.
    c.a *= alpha;
    uint32_t diffuse = c.ToARGB();
    uint32_t specular = additive.ToARGB();
    device->DrawTextureQuad(texture, corners, GxFRect{uv0.x, uv0.y, uv1.x, uv1.y},
                            {diffuse, diffuse, diffuse, diffuse}, {specular, specular, specular, specular},
                            blendMode);
}

// The pattern when it can be drawn: in range, with a crammed image that has its texture.
const GxNcImagePattern* DrawablePattern(const GxNcOriginImage* image, int32_t index) {
    // Covers a null image and an index out of range, negative ones included. The texture test
    // matters for sets whose textures are still pending: their cells are skipped, while snapshot
    // fans are drawn without a texture.
    const GxNcImagePattern* p = image ? image->GetPattern(index) : nullptr;
    if (!p || !p->m_CrammedImage || !p->m_CrammedImage->m_Texture) return nullptr;
    return p;
}

}  // namespace

GxNcDrawDevice* GxNcGetDrawDevice() {
    GxNcDrawDevice* device = g_Device.load();
    return device ? device : &g_GraphicsDevice;
}

GxNcDrawDevice* GxNcSetDrawDevice(GxNcDrawDevice* device) {
    // Returns the raw pointer, so null when the graphics device was in use. Passing the result
    // back later restores exactly that state.
    return g_Device.exchange(device);
}

void GxNcDrawImagePattern(const GxNcOriginImage* image, int32_t patternIndex, float alpha,
                          const GxMatrix& matrix, const GxFColor& colour, const GxFColor& additive,
                          uint32_t blendMode) {
    const GxNcImagePattern* p = DrawablePattern(image, patternIndex);
    if (!p) return;
    DrawCell(*p, 0, 0, p->m_CrammedWidth, p->m_CrammedHeight, alpha, matrix, colour, additive, blendMode);
}

void GxNcDrawImagePatternClipped(const GxNcOriginImage* image, const GxRect& clip, int32_t patternIndex,
                                 const GxMatrix& matrix, float alpha, const GxFColor& colour,
                                 const GxFColor& additive, uint32_t blendMode) {
    const GxNcImagePattern* p = DrawablePattern(image, patternIndex);
    if (!p) return;
    // In 64 bits: clip values from data cannot overflow.
    int64_t sx = clip.left < p->m_CrammedOffsetLeft ? 0 : int64_t{clip.left} - p->m_CrammedOffsetLeft;
    int64_t sy = clip.top < p->m_CrammedOffsetTop ? 0 : int64_t{clip.top} - p->m_CrammedOffsetTop;
    // The size is the smaller of what is left of the cell and the clip's own width. With offset
    // 10, width 80 and a clip from 30 to 100, sx is 20 and w is min(60, 70) = 60.
    int64_t w = std::min<int64_t>(p->m_CrammedWidth - sx, int64_t{clip.right} - clip.left);
    int64_t h = std::min<int64_t>(p->m_CrammedHeight - sy, int64_t{clip.bottom} - clip.top);
    // A clip past the cell (or an inverted one) would give a negative size: a
    // mirrored quad of texels outside the cell. Nothing is left to draw.
    if (w <= 0 || h <= 0) return;
    // The casts lose nothing: a positive w and h mean that sx and sy lie below the cell's width
    // and height, which are 32-bit values.
    DrawCell(*p, static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(w),
             static_cast<int32_t>(h), alpha, matrix, colour, additive, blendMode);
}

bool GxNcIsDrawableLayer(const GxNcLayerSnapShotEx& s) {
    const GxNcLayer* layer = s.m_Layer;
    if (!layer || layer->m_EditVisible == 0 || layer->m_LayerType == 1 || layer->m_LayerType == 2)
        return false;
    // Either name is enough: an image layer names its set, a nested motion its group.
    if (s.m_ImageKey.m_ImageSetName.empty() && s.m_ImageKey.m_MotionGroupName.empty()) return false;
    return s.m_VisibleKey.m_Value != 0;
}

void GxNcDrawMotionSnapShot(GxNcMotionSnapShotEx* snapshot, const GxMatrix& matrix, float alpha,
                            const GxFColor& colour, const GxFColor& additive, uint32_t blendMode,
                            uint32_t filterMode, GxNcCallbackBase* callback) {
    if (!snapshot || !snapshot->m_Motion) return;
    // The two lists can differ in length, so only indices present in both are visited.
    size_t count = std::min(snapshot->m_Motion->m_Layers.size(), snapshot->m_LayerSnapShots.size());
    GxNcDrawDevice* device = GxNcGetDrawDevice();
    // c is for this snapshot's own vertices. The callback and nested snapshots get the original
    // colour and alpha, because the nested call multiplies them itself; passing c with alpha 0.5
    // would give 0.25.
    GxFColor c = colour;
    c.a *= alpha;
    uint32_t specular = additive.ToARGB();
    // Tests before it decrements, so the unsigned index never wraps in the body: a count of 2
    // visits 1 then 0, a count of 0 visits nothing.
    for (size_t n = count; n-- > 0;) {
        GxNcLayerSnapShotEx& s = snapshot->m_LayerSnapShots[n];
        // Asked before the drawable test, so a callback also sees hidden layers and layers whose
        // m_Layer hasn't been checked yet. Returning true skips the layer.
        if (callback && callback->OnDrawLayer(snapshot, &s, matrix, alpha, colour, additive, blendMode))
            continue;
        if (!GxNcIsDrawableLayer(s)) continue;
        if (s.m_NestedSnapShot) {
            // The blend mode carries over, but the filter goes back to each nested layer's own and
            // the callback isn't asked about nested layers.
            GxNcDrawMotionSnapShot(s.m_NestedSnapShot.get(), matrix, alpha, colour, additive, blendMode, 0,
                                   nullptr);
            continue;
        }
        const GxNcImagePattern* p = s.GetPattern();
        // Only the crammed image is required. Its texture may be null, and the fan is then drawn
        // in flat colour.
        if (!p || !p->m_CrammedImage) continue;
        std::array<GxVector4, kGxNcVertexCount> positions;
        std::array<uint32_t, kGxNcVertexCount> diffuse;
        for (int i = 0; i < kGxNcVertexCount; ++i) {
            GxVector3 moved;
            GxVector3(s.m_Positions[i].x, s.m_Positions[i].y, s.m_Positions[i].z)
                .TransformPoint(moved, matrix);
            // The matrix moves x, y and z; w stays as the snapshot computed it.
            positions[i] = GxVector4(moved.x, moved.y, moved.z, s.m_Positions[i].w);
            const GxFColor& v = s.m_Colors[i];
            diffuse[i] = GxFColor(v.r * c.r, v.g * c.g, v.b * c.b, v.a * c.a).ToARGB();
        }
        // Filter and cull mode are device state, so they must be set before the fan they apply to.
        // They are set again for each layer because filters differ between layers, and they stay
        // set after the function returns.
        device->SetTextureFilter(filterMode != 0 ? filterMode : s.m_Layer->m_FilterMode);
        device->SetCullMode(kCullNone);
        device->DrawTextureFan(p->m_CrammedImage->m_Texture, positions, s.m_TexCoords, diffuse,
                               {specular, specular, specular, specular, specular},
                               blendMode != 0 ? blendMode : s.m_BlendMode);
    }
}
