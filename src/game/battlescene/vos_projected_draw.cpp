// Quads in a card's plane: built on the stack, transformed by the world
// matrix, and sent one draw call each.
#include "game/battlescene/vos_projected_draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "anim2d/nc_image_set.h"
#include "graphics/font_data.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "platform/gpu/gpu_device.h"

namespace {

// The one sink shared by all draws. As a function-local static it is built on first use, so it is
// ready however early a caller sets it.
VosProjectedQuadSink& Sink() {
    static VosProjectedQuadSink sink;
    return sink;
}

// The plane rectangle (left..right, near..far) with texture coordinates
// (uL, vT)-(uR, vB), fixed to the vertex order.
struct PlaneQuad {
    // left may be greater than right: the mirrored texture draw passes them swapped, and SendQuad
    // uses them as given.
    float left, nearY, right, farY;
    float uL, vT, uR, vB;
};

// The four arrays are read in step, entry i of each making vertex i. Their order runs round the
// edge of the quad, so the fan's triangles 0-1-2 and 0-2-3 fill it; changing the order in one
// array alone would tie texture corners to the wrong places.
void SendQuad(GxGpuTexture* texture, const PlaneQuad& q, const GxMatrix& world, uint32_t diffuse,
              uint32_t specular, uint32_t blendMode) {
    const float xs[4] = {q.left, q.left, q.right, q.right};
    const float ys[4] = {q.nearY, q.farY, q.farY, q.nearY};
    const float us[4] = {q.uL, q.uL, q.uR, q.uR};
    const float vs[4] = {q.vT, q.vB, q.vB, q.vT};
    VosProjectedQuad quad;
    quad.m_Texture = texture;
    quad.m_BlendMode = blendMode;
    for (int i = 0; i < 4; ++i) {
        // The plane's second coordinate goes into z. The row vector stands left of the matrix, so
        // m41 to m43 move the point: with m41 = 100, plane (5, 7) lands at (105, 0, 7).
        const GxVector3 p = GxVector3(xs[i], 0.0f, ys[i]) * world;
        quad.m_Vertices[i] = {p.x, p.y, p.z, diffuse, specular, us[i], vs[i]};
    }
    // A set sink takes the quad instead of the device, and no render state is touched.
    if (Sink()) {
        Sink()(quad);
        return;
    }
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return;
    // Blend mode and texture are set for each quad, so callers need not prepare them. The vertices
    // already carry the world matrix; one set on the device would move them a second time.
    GxGraphics::SetBlendMode(0, blendMode);
    GxGraphics::SetTexture(0, texture);
    device->SetFVF(kGxFvf3D);
    device->DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad.m_Vertices.data(), sizeof(GxVertex3D));
}

// The first pattern of the image and its packed texture; false when there is none.
bool FirstPattern(const GxNcOriginImage* image, const GxNcImagePattern** pattern,
                  GxTextureBase::DrawInfo* info) {
    // The pattern pointer handed out points into the image's own list, so it holds only while that
    // list is unchanged. It may be set even when the result is false.
    if (!image || image->m_Patterns.empty()) return false;
    *pattern = &image->m_Patterns.front();
    GxNcCrammedImage* crammed = (*pattern)->m_CrammedImage;
    if (!crammed || !crammed->m_Texture) return false;
    *info = crammed->m_Texture->GetDrawInfo();
    // Callers divide by both sizes to get texture coordinates, so a zero size must stop here.
    return info->width > 0.0f && info->height > 0.0f;
}

float Ratio01(float ratio) {
    // clamp would let a NaN through, since its comparisons with NaN are all false; it has to be
    // caught first.
    if (std::isnan(ratio)) return 0.0f;
    return std::clamp(ratio, 0.0f, 1.0f);
}

}  // namespace

void VosSetProjectedQuadSink(VosProjectedQuadSink sink) {
    Sink() = std::move(sink);
}

int32_t VosDrawFontTextProjected(int32_t /*ignored*/, GxFontData* font, const GxWChar* text,
                                 const GxMatrix& world, const GxVector2& position, uint32_t diffuse,
                                 uint32_t specular, uint32_t blendMode) {
    if (!font || !text || !font->IsCreated()) return 0;
    const float h = static_cast<float>(font->GetHeight());
    GxGpuTexture* texture = font->GetD3DTexture();
    float pen = 0.0f;
    for (const GxWChar* c = text; *c != 0; ++c) {
        GxFRect uv;
        if (font->GetGlyphUVRect(&uv, *c)) {
            // The quad is as wide as the glyph, but the pen moves by the advance, so neighbours
            // may overlap: 8 wide with an advance of 6 puts the second glyph at 6.
            const float w = static_cast<float>(font->GetGlyphWidth(*c));
            const float x = position.x + pen;
            SendQuad(texture, {x, position.y, x + w, position.y + h, uv.left, uv.top, uv.right, uv.bottom},
                     world, diffuse, specular, blendMode);
        }
        // Outside the if: a character without a texture rectangle draws nothing but still takes up
        // its advance.
        pen += static_cast<float>(font->GetCharAdvance(*c));
    }
    return 0;
}

// The centre is that of the packed part; trim offsets are not applied. A 64 x 32 part at centre
// (100, 50) covers 68 to 132 and 34 to 66.
void VosDrawImageProjected(const GxNcOriginImage* image, const GxMatrix& world, const GxVector2& centre,
                           uint32_t diffuse, uint32_t specular, uint32_t blendMode) {
    const GxNcImagePattern* p = nullptr;
    GxTextureBase::DrawInfo info;
    if (!FirstPattern(image, &p, &info)) return;
    const float x = static_cast<float>(p->m_CrammedLeft);
    const float y = static_cast<float>(p->m_CrammedTop);
    const float w = static_cast<float>(p->m_CrammedWidth);
    const float h = static_cast<float>(p->m_CrammedHeight);
    SendQuad(info.texture,
             {centre.x - w / 2, centre.y - h / 2, centre.x + w / 2, centre.y + h / 2, x / info.width,
              y / info.height, (x + w) / info.width, (y + h) / info.height},
             world, diffuse, specular, blendMode);
}

void VosDrawImageGaugeProjected(const GxNcOriginImage* image, float ratio, const GxMatrix& world,
                                const GxVector2& centre, uint32_t diffuse, uint32_t specular,
                                uint32_t blendMode) {
    const GxNcImagePattern* p = nullptr;
    GxTextureBase::DrawInfo info;
    if (!FirstPattern(image, &p, &info)) return;
    const float w = static_cast<float>(p->m_CrammedWidth);
    const float h = static_cast<float>(p->m_CrammedHeight);
    const float ox = static_cast<float>(p->m_CrammedOffsetLeft);
    const float oy = static_cast<float>(p->m_CrammedOffsetTop);
    // A cell trimmed on the left or top shows its packed part from the trim on.
    const float srcW = ox > 0 ? w : w + ox;
    // Only a negative offset trims: with -10 on a packed width of 90, reading starts 10 pixels in
    // and 80 remain. A positive offset changes nothing.
    const float trimL = ox > 0 ? 0.0f : -ox;
    const float srcH = oy > 0 ? h : h + oy;
    const float trimT = oy > 0 ? 0.0f : -oy;
    // The ratio is taken of the full width, then capped by what the packed part still has: half of
    // 100 shows 50 of the 80. The outer max turns a trim larger than the part into width 0.
    const float visW = std::max(0.0f, std::min(srcW, static_cast<float>(p->m_Width) * Ratio01(ratio)));
    const float visH = std::max(0.0f, std::min(srcH, static_cast<float>(p->m_Height)));
    const float uL = static_cast<float>(p->m_CrammedLeft) + trimL;
    const float vT = static_cast<float>(p->m_CrammedTop) + trimT;
    // The left edge hangs on the packed width, not the visible one, so it stays put while the
    // gauge fills to the right.
    const float left = centre.x - w / 2;
    const float nearY = centre.y - h / 2;
    SendQuad(info.texture,
             {left, nearY, left + visW, nearY + visH, uL / info.width, vT / info.height,
              (uL + visW) / info.width, (vT + visH) / info.height},
             world, diffuse, specular, blendMode);
}

void VosDrawTextureQuadProjected(GxTextureBase* texture, const GxMatrix& world, const GxFRect& source,
                                 const GxVector2& centre, bool mirror, uint32_t diffuse, uint32_t specular,
                                 uint32_t blendMode) {
    if (!texture) return;
    const GxTextureBase::DrawInfo info = texture->GetDrawInfo();
    if (info.width <= 0.0f || info.height <= 0.0f) return;
    // A reversed source keeps its size, but its texture coordinates are used as given, so the
    // picture comes out flipped.
    const float hw = std::fabs(source.right - source.left) / 2;
    const float hh = std::fabs(source.bottom - source.top) / 2;
    float left = centre.x - hw;
    float right = centre.x + hw;
    // Only the positions change places, which also reverses the quad's winding; that matters
    // wherever back faces are culled.
    if (mirror) std::swap(left, right);
    SendQuad(info.texture,
             {left, centre.y - hh, right, centre.y + hh, source.left / info.width, source.top / info.height,
              source.right / info.width, source.bottom / info.height},
             world, diffuse, specular, blendMode);
}

// Only the rectangle's size counts, not its place: (4, 4, 264, 366) gives half sizes 130 and 181
// about the origin. The corners come in SendQuad's order.
void VosCalcProjectedQuadCorners(std::array<GxVector4, 4>& out, const GxMatrix& world, const GxFRect& rect) {
    const float hw = std::fabs(rect.right - rect.left) / 2;
    const float hh = std::fabs(rect.bottom - rect.top) / 2;
    const float xs[4] = {-hw, -hw, hw, hw};
    const float ys[4] = {-hh, hh, hh, -hh};
    for (int i = 0; i < 4; ++i) {
        const GxVector3 p = GxVector3(xs[i], 0.0f, ys[i]) * world;
        out[i] = GxVector4(p.x, p.y, p.z, 1.0f);
    }
}
