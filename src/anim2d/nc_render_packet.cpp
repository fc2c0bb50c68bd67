/*
 * Draws the layer quads that a motion snapshot already holds, either directly or when a sorted
 * packet gets its turn. Draw picks the path by the packet's mode; its 3D path sets the packet's
 * states, then GxNcDrawMotionSnapShot3D walks the layers and hands those with a packed image to
 * DrawLayer3D. No keys are evaluated here, so the snapshot must be updated beforehand and must
 * outlive the draw. The states go to the shared device, and only the world matrix is put back
 * afterwards.
 */
#include "anim2d/nc_render_packet.h"

#include <algorithm>
#include <array>

#include "anim2d/nc_draw.h"
#include "anim2d/nc_texture_link.h"
#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_vertex_format.h"

namespace {

constexpr uint32_t kFvf3D = kGxGpuFvfXyz | kGxGpuFvfDiffuse | kGxGpuFvfSpecular | kGxGpuFvfTex1;
constexpr uint32_t kCullNone = 1;
constexpr uint32_t kAlphaReference = 128;

// The stored positions already include the layer's combined matrix, so only the offset is added
// here. Each vertex colour is multiplied by c, while one specular value serves the whole quad.
void DrawLayer3D(const GxNcLayerSnapShotEx& s, const GxNcImagePattern& pattern, const GxVector3& offset,
                 const GxFColor& c, uint32_t specular, uint32_t blendMode, uint32_t filterMode) {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return;
    std::array<GxNcVertex3D, kGxNcVertexCount> v{};
    for (int i = 0; i < kGxNcVertexCount; ++i) {
        const GxVector4& p = s.m_Positions[i];
        const GxFColor& k = s.m_Colors[i];
        v[i] = {p.x + offset.x,    p.y + offset.y,
                p.z + offset.z,    GxFColor(k.r * c.r, k.g * c.g, k.b * c.b, k.a * c.a).ToARGB(),
                specular,          s.m_TexCoords[i].x,
                s.m_TexCoords[i].y};
    }
    // Corners 0 to 3 run top left, bottom left, bottom right, top right, and 4 is the centre. The
    // fans give the triangles 0-1-4, 0-4-3, 4-1-2 and 4-2-3, which meet at the centre, so its own
    // colour and coordinates count.
    const std::array<GxNcVertex3D, 4> fans[2] = {{v[0], v[1], v[4], v[3]}, {v[4], v[1], v[2], v[3]}};

    GxNcTextureLink* link = GxNcGetTextureLink();
    GxTexture* texture = pattern.m_CrammedImage->m_Texture;
    GxGraphics::SetTextureFilter(
        static_cast<GxGpuTextureFilter>(filterMode != 0 ? filterMode : s.m_Layer->m_FilterMode));
    GxGraphics::SetBlendMode(0, blendMode != 0 ? blendMode : s.m_BlendMode);
    // This replaces the cull mode set by SetPacketStates, so a layer mirrored by a negative scale
    // still shows.
    GxGraphics::SetCullMode(kCullNone);
    GxGraphics::SetTexture(0, texture ? link->GetGpuTexture(texture) : nullptr);
    GxGraphics::SelectVertexProcessing(0, 0);
    device->SetProgram(nullptr);
    device->SetFVF(kFvf3D);
    for (const auto& fan : fans) {
        device->DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, fan.data(), sizeof(GxNcVertex3D));
    }
}

void SetPacketStates(const GxNcRenderPacket& p) {
    GxGraphics::SetCullMode(p.m_CullMode);
    GxGraphics::SetZEnable(p.m_ZTest != 0);
    GxGraphics::SetZWriteEnable(p.m_ZWrite != 0);
    GxGraphics::SetAlphaTest(p.m_AlphaTest != 0, kAlphaReference);
}

}  // namespace

void GxNcDrawMotionSnapShot3D(GxNcMotionSnapShotEx* snapshot, const GxVector3& position, float alpha,
                              const GxVector3& extraOffset, const GxFColor& colour, const GxFColor& additive,
                              uint32_t blendMode, uint32_t filterMode) {
    if (!snapshot || !snapshot->m_Motion) return;
    // An update never shrinks the layer snapshots, so after a change to a shorter motion the tail
    // holds old layers; the smaller count leaves them out.
    size_t count = std::min(snapshot->m_Motion->m_Layers.size(), snapshot->m_LayerSnapShots.size());
    GxVector3 offset(position.x + extraOffset.x, position.y + extraOffset.y, position.z + extraOffset.z);
    GxFColor c = colour;
    c.a *= alpha;
    uint32_t specular = additive.ToARGB();
    for (size_t n = count; n-- > 0;) {
        const GxNcLayerSnapShotEx& s = snapshot->m_LayerSnapShots[n];
        if (!GxNcIsDrawableLayer(s)) continue;
        // The nested quads were built with this layer's matrix and colour. They get the original
        // colour with alpha, not c, because the call multiplies alpha in itself: 0.5 would
        // otherwise become 0.25. Filter mode 0 lets nested layers use their own filter.
        if (s.m_NestedSnapShot) {
            GxNcDrawMotionSnapShot3D(s.m_NestedSnapShot.get(), position, alpha, extraOffset, colour, additive,
                                     blendMode, 0);
            continue;
        }
        const GxNcImagePattern* pattern = s.GetPattern();
        if (pattern && pattern->m_CrammedImage)
            DrawLayer3D(s, *pattern, offset, c, specular, blendMode, filterMode);
    }
}

// The world matrix and both colours are not touched, so a reused packet keeps its earlier ones.
void GxNcRenderPacket::Init3D(GxNcMotionSnapShotEx* snapshot, const GxVector4& position, float sortKey,
                              uint32_t blendMode, uint8_t zTest) {
    m_Key = sortKey;
    m_Mask = 1;
    m_SnapShot = snapshot;
    m_Callback = nullptr;
    m_Position = position;
    m_BlendMode = blendMode;
    m_FilterMode = 0;
    m_CullMode = kCullNone;
    m_ZTest = zTest;
    m_ZWrite = 0;
    m_AlphaTest = 0;
    m_DrawMode = 3;
}

void GxNcRenderPacket::Draw(int32_t, GxSortedRenderer*) {
    switch (m_DrawMode) {
        case 2:
            SetPacketStates(*this);
            GxNcDrawMotionSnapShot(m_SnapShot, m_WorldMatrix, 1.0f, m_Color, m_AddColor, m_BlendMode,
                                   m_FilterMode, m_Callback);
            break;
        case 3: {
            // The packet's matrix is the device's world only while it draws:
            // what is drawn after it in world space (a view's quads on the
            // floor) keeps the world it had.
            GxGpuDevice* device = GxGraphics::Device();
            GxGpuMatrix world{};
            const bool saved =
                device != nullptr && GxGpuSucceeded(device->GetTransform(kGxGpuTsWorld, &world));
            GxGraphics::SetWorldMatrix(m_WorldMatrix);
            SetPacketStates(*this);
            if (m_SnapShot) {
                GxNcDrawMotionSnapShot3D(m_SnapShot, GxVector3(m_Position.x, m_Position.y, m_Position.z),
                                         1.0f, GxVector3(), m_Color, m_AddColor, m_BlendMode, m_FilterMode);
            }
            // If the old matrix could not be read there is nothing to restore, and the packet's
            // stays set.
            if (saved) device->SetTransform(kGxGpuTsWorld, world);
            break;
        }
        default:
            break;
    }
}
