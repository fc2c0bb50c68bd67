// Immediate 2D drawing of textures, cells, quads, fans, rectangles and lines,
// and the 3D lines, wire shapes and billboards.
#include <cmath>
#include <vector>

#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"

namespace GxGraphics {

namespace {

// Stands in for a missing diffuse array. Where the stage multiplies texture by diffuse, white
// leaves the texels' colours as they are.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A null wrapper becomes a null gpu texture, which the quad and fan functions bind to draw in
// vertex colours alone. DrawTexture, DrawTextureRun, DrawTextureCell and DrawTexture3D return
// early on null instead, because they work out their coordinates from the texture itself.
GxGpuTexture* GpuTextureOf(GxTextureBase* texture) {
    return texture ? texture->GetD3DTexture() : nullptr;
}

// count is in primitives, not vertices: a fan of 2 reads 4 vertices, a line strip of 1 reads 2, a
// list of 8 reads 24. Without a device nothing is drawn.
void Send2D(GxGpuPrimitiveType type, uint32_t count, const GxVertex2D* vertices) {
    GxGpuDevice* device = Device();
    if (!device) return;
    // Set before each draw because 2D and 3D calls share the device and may alternate. The stride
    // passed below must stay the size of the struct this format describes.
    device->SetFVF(kGxFvf2D);
    device->DrawPrimitiveUP(type, count, vertices, sizeof(GxVertex2D));
}

// The 3D twin of Send2D. These vertices carry no rhw, so the device still applies its own
// transforms to them, while 2D vertices are taken as finished screen positions.
void Send3D(GxGpuPrimitiveType type, uint32_t count, const GxVertex3D* vertices) {
    GxGpuDevice* device = Device();
    if (!device) return;
    device->SetFVF(kGxFvf3D);
    device->DrawPrimitiveUP(type, count, vertices, sizeof(GxVertex3D));
}

// The common tail of the textured 2D functions.
void DrawQuad2D(GxGpuTexture* texture, const GxVertex2D (&v)[4], uint32_t blendMode) {
    // Callers get here only after the viewport test, so a culled quad leaves the blend mode and
    // the texture as they were.
    SetBlendMode(0, blendMode);
    SetTexture(0, texture);
    Send2D(GxGpuPrimitiveType::TriangleFan, 2, v);
}

// The corners of a sprite of the drawn size with texture coordinates (u0, v0)
// - (u1, v1), in fan order; false when the sprite lies outside the viewport.
bool PlaceSprite(const GxSpritePlacement& placement, float width, float height, float u0, float v0, float u1,
                 float v1, uint32_t diffuse, uint32_t specular, GxVertex2D (&v)[4]) {
    GxVector2 placed[4];
    PlaceSpriteCorners(placement, width, height, placed);
    // On false, v has not been written, so the caller must not send it.
    if (IsQuadCulled(placed, 4)) return false;
    v[0] = {placed[0].x, placed[0].y, 0, 1, diffuse, specular, u0, v0};
    v[1] = {placed[1].x, placed[1].y, 0, 1, diffuse, specular, u0, v1};
    v[2] = {placed[2].x, placed[2].y, 0, 1, diffuse, specular, u1, v1};
    v[3] = {placed[3].x, placed[3].y, 0, 1, diffuse, specular, u1, v0};
    return true;
}

// A rectangle of a texture as DrawTexture places it.
bool PlaceTextureRect(const GxTextureBase::DrawInfo& t, const GxSpritePlacement& placement, const GxFRect& s,
                      const GxVector2& uvOrigin, uint32_t diffuse, uint32_t specular, GxVertex2D (&v)[4]) {
    // The drawn size is the absolute extent, so a reversed source mirrors the picture and not the
    // corners: {4, 2, 0, 0} on a 4x2 texture still covers 4 by 2, with u running from 1 to 0.
    // uvOrigin is added after the division and is therefore a fraction of the texture, not a
    // number of texels.
    const float w = std::fabs(s.right - s.left);
    const float h = std::fabs(s.bottom - s.top);
    return PlaceSprite(placement, w, h, s.left / t.width + uvOrigin.x, s.top / t.height + uvOrigin.y,
                       s.right / t.width + uvOrigin.x, s.bottom / t.height + uvOrigin.y, diffuse, specular,
                       v);
}

void DrawSprite(GxGpuTexture* texture, const GxSpritePlacement& placement, float width, float height,
                float u0, float v0, float u1, float v1, uint32_t diffuse, uint32_t specular,
                uint32_t blendMode) {
    GxVertex2D v[4];
    if (PlaceSprite(placement, width, height, u0, v0, u1, v1, diffuse, specular, v))
        DrawQuad2D(texture, v, blendMode);
}

// Two fans of two triangles around the centre: (TL, BL, C, TR) and (C, BL, BR, TR).
void DrawFivePoints(const GxVertex2D (&p)[5]) {
    // The centre belongs to all four triangles, so its colour fades out towards each side, which a
    // plain two-triangle quad could not show. The price is two draws for each call.
    const GxVertex2D first[4] = {p[0], p[1], p[4], p[3]};
    const GxVertex2D second[4] = {p[4], p[1], p[2], p[3]};
    Send2D(GxGpuPrimitiveType::TriangleFan, 2, first);
    Send2D(GxGpuPrimitiveType::TriangleFan, 2, second);
}

// A 3D quad's corners in fan order.
void PlaceQuad3D(const std::array<GxVector3, 4>& corners, const GxFRect& uv, const uint32_t diffuse[4],
                 const uint32_t specular[4], GxVertex3D (&v)[4]) {
    // Left, left, right, right against top, bottom, bottom, top follows the corner order top-left,
    // bottom-left, bottom-right, top-right. Changing one order without the other would twist the
    // picture.
    const float us[4] = {uv.left, uv.left, uv.right, uv.right};
    const float vs[4] = {uv.top, uv.bottom, uv.bottom, uv.top};
    for (int i = 0; i < 4; ++i) {
        v[i] = {corners[i].x,
                corners[i].y,
                corners[i].z,
                diffuse ? diffuse[i] : kWhite,
                specular ? specular[i] : 0,
                us[i],
                vs[i]};
    }
}

}  // namespace

// Works on corners measured from the sprite's own top-left. The closing translation takes the
// pivot offset off again, and because it comes last the half pixel is neither scaled nor turned.
// PlaceSpriteCorners writes out the same sums for unturned sprites, so a change here has to be
// made there too.
GxMatrix& BuildSpriteMatrix(GxMatrix& out, const GxSpritePlacement& p, float width, float height) {
    const float px = width * p.pivot.x;
    const float py = height * p.pivot.y;
    out.SetTransformZXY(GxVector3(p.x, p.y, 0.0f), p.rotation, GxVector3(p.scale.x, p.scale.y, 1.0f),
                        GxVector3(px, py, 0.0f));
    return out.TranslateXYZ(-px - 0.5f, -py - 0.5f, 0.0f);
}

void PlaceSpriteCorners(const GxSpritePlacement& p, float width, float height, GxVector2 (&placed)[4]) {
    const GxVector2 corners[4] = {{0, 0}, {0, height}, {width, height}, {width, 0}};
    // The comparison is exact on purpose: the shortcut below holds only for angles of zero, and
    // even a tiny turn must go through the matrix.
    if (p.rotation.x != 0.0f || p.rotation.y != 0.0f || p.rotation.z != 0.0f) {
        GxMatrix m;
        BuildSpriteMatrix(m, p, width, height);
        for (int i = 0; i < 4; ++i) corners[i].Transform(placed[i], m);
        return;
    }
    // Not turned (most sprites, every glyph): the entries the sprite matrix
    // would hold, each by the same products and sums in the same order (the
    // turns are skipped at 0), so the corners are the same floats, without
    // building the matrix.
    const float px = width * p.pivot.x;
    const float py = height * p.pivot.y;
    const float m11 = 1.0f * p.scale.x;
    // The products with zero look idle, but a negative scale turns them into -0 and an infinite
    // one into NaN, and the corners have to carry those just as the matrix does.
    const float m21 = 0.0f * p.scale.x;
    const float m12 = 0.0f * p.scale.y;
    const float m22 = 1.0f * p.scale.y;
    // With x 100, width 256, pivot 0.5 and scale 1, px is 128 and the sum is -128 + 128 + 100 -
    // 128.5 = -28.5. At scale 2 it is -156.5: 100 less the scaled 256, less the half pixel.
    // Cancelling or regrouping the terms could round differently and break the match with the
    // matrix.
    const float m41 = -px * p.scale.x + px + p.x + (-px - 0.5f);
    const float m42 = -py * p.scale.y + py + p.y + (-py - 0.5f);
    for (int i = 0; i < 4; ++i) {
        placed[i] = GxVector2(corners[i].x * m11 + corners[i].y * m21 + m41,
                              corners[i].x * m12 + corners[i].y * m22 + m42);
    }
}

// Each edge is tested on its own against all the corners, so the answer errs towards drawing: a
// turned quad that passes outside a viewport corner, with its own corners beyond two different
// edges, is kept. A count of 0 yields true, as no corner fails the first test.
bool IsQuadCulled(const GxVector2* corners, int count) {
    GxRect view;
    GetViewportRect(&view);
    const auto all = [&](auto test) {
        for (int i = 0; i < count; ++i)
            if (!test(corners[i])) return false;
        return true;
    };
    const float left = static_cast<float>(view.left);
    const float right = static_cast<float>(view.right);
    const float top = static_cast<float>(view.top);
    const float bottom = static_cast<float>(view.bottom);
    // The comparisons are strict, so a corner exactly on an edge keeps the quad. With the left
    // edge at 0, a sprite 4 wide at x -20 has corners at -20.5 and -16.5 and is culled; at x -3
    // they are at -3.5 and 0.5, and it is drawn.
    return all([&](const GxVector2& c) { return c.x < left; }) ||
           all([&](const GxVector2& c) { return c.x > right; }) ||
           all([&](const GxVector2& c) { return c.y < top; }) ||
           all([&](const GxVector2& c) { return c.y > bottom; });
}

void DrawTexture(GxTextureBase* texture, const GxSpritePlacement& placement, const GxFRect& s,
                 const GxVector2& uvOrigin, uint32_t diffuse, uint32_t specular, uint32_t blendMode) {
    if (!texture) return;
    const GxTextureBase::DrawInfo t = texture->GetDrawInfo();
    GxVertex2D v[4];
    if (PlaceTextureRect(t, placement, s, uvOrigin, diffuse, specular, v))
        DrawQuad2D(t.texture, v, blendMode);
}

void DrawTextureRun(GxTextureBase* texture, const GxSpriteSource* sprites, size_t count,
                    const GxVector2& uvOrigin, uint32_t diffuse, uint32_t specular, uint32_t blendMode) {
    if (!texture || count == 0) return;
    const GxTextureBase::DrawInfo t = texture->GetDrawInfo();
    // Kept from call to call: text draws runs every frame.
    thread_local std::vector<GxVertex2D> list;
    // Clearing keeps the capacity, so a run no longer than an earlier one on this thread allocates
    // nothing.
    list.clear();
    for (size_t i = 0; i < count; ++i) {
        GxVertex2D v[4];
        if (!PlaceTextureRect(t, sprites[i].placement, sprites[i].source, uvOrigin, diffuse, specular, v))
            continue;
        // The fan's two triangles as the renderer makes them of a fan: (0, 1, 2), (0, 2, 3).
        list.insert(list.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
    // Tested after the culling and before the first state call, so that a run wholly out of view
    // leaves the device as untouched as DrawTexture does.
    if (list.empty()) return;
    SetBlendMode(0, blendMode);
    SetTexture(0, t.texture);
    // Each visible sprite added six vertices, so the division is exact: four sprites make 24
    // vertices and 8 triangles.
    Send2D(GxGpuPrimitiveType::TriangleList, static_cast<uint32_t>(list.size() / 3), list.data());
}

void DrawTextureCell(GxTextureBase* texture, const GxSpritePlacement& placement, int32_t columns,
                     int32_t rows, int32_t column, int32_t row, const GxVector2& uvOrigin, uint32_t diffuse,
                     uint32_t specular, uint32_t blendMode) {
    // A count of zero would divide by zero below. column and row are taken as given, counted from
    // 0.
    if (!texture || columns <= 0 || rows <= 0) return;
    const GxTextureBase::DrawInfo t = texture->GetDrawInfo();
    // On a 4x2 texture cut into 2 columns and 1 row a cell is 2 by 2. Column 1 then starts at
    // texel 2, which gives u from 0.5 to 1, and the sprite is drawn 2 by 2 before its scale.
    const float cw = t.width / static_cast<float>(columns);
    const float ch = t.height / static_cast<float>(rows);
    const float left = static_cast<float>(column) * cw;
    const float top = static_cast<float>(row) * ch;
    DrawSprite(t.texture, placement, cw, ch, left / t.width + uvOrigin.x, top / t.height + uvOrigin.y,
               (left + cw) / t.width + uvOrigin.x, (top + ch) / t.height + uvOrigin.y, diffuse, specular,
               blendMode);
}

void DrawTextureQuad(GxTextureBase* texture, const std::array<GxVector2, 4>& corners, const GxFRect& uv,
                     const uint32_t diffuse[4], const uint32_t specular[4], uint32_t blendMode) {
    GxVector2 placed[4];
    // These corners are final screen positions with no placement, so the half pixel is taken off
    // here. It happens before the culling so that the test sees the positions that are drawn.
    for (int i = 0; i < 4; ++i) placed[i] = GxVector2(corners[i].x - 0.5f, corners[i].y - 0.5f);
    if (IsQuadCulled(placed, 4)) return;
    const float us[4] = {uv.left, uv.left, uv.right, uv.right};
    const float vs[4] = {uv.top, uv.bottom, uv.bottom, uv.top};
    GxVertex2D v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = {placed[i].x, placed[i].y, 0, 1, diffuse ? diffuse[i] : kWhite, specular ? specular[i] : 0,
                us[i],       vs[i]};
    }
    DrawQuad2D(GpuTextureOf(texture), v, blendMode);
}

void DrawTextureFan(GxTextureBase* texture, const std::array<GxVector4, 5>& positions, const GxVector2* uvs,
                    const uint32_t* diffuse, const uint32_t* specular, const GxVector2& uvOrigin,
                    uint32_t blendMode) {
    GxVector2 placed[5];
    for (int i = 0; i < 5; ++i) placed[i] = GxVector2(positions[i].x - 0.5f, positions[i].y - 0.5f);
    if (IsQuadCulled(placed, 5)) return;
    GxVertex2D v[5];
    for (int i = 0; i < 5; ++i) {
        // uvOrigin counts only together with uvs; without them each vertex gets (0, 0).
        const float u = uvs ? uvs[i].x + uvOrigin.x : 0.0f;
        const float t = uvs ? uvs[i].y + uvOrigin.y : 0.0f;
        v[i] = {placed[i].x,
                placed[i].y,
                positions[i].z,
                1,
                diffuse ? diffuse[i] : kWhite,
                specular ? specular[i] : 0,
                u,
                t};
    }
    SetBlendMode(0, blendMode);
    SetTexture(0, GpuTextureOf(texture));
    DrawFivePoints(v);
}

void FillRect(const GxFRect& r, const uint32_t diffuse[5], const uint32_t specular[5], uint32_t blendMode) {
    // The fifth vertex is the midpoint: {100, 100, 110, 105} puts it at (105, 102.5), where the
    // fifth colour applies.
    const float cx = (r.left + r.right) / 2;
    const float cy = (r.top + r.bottom) / 2;
    const float xs[5] = {r.left, r.left, r.right, r.right, cx};
    const float ys[5] = {r.top, r.bottom, r.bottom, r.top, cy};
    GxVertex2D v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = {xs[i], ys[i], 0, 1, diffuse ? diffuse[i] : kWhite, specular ? specular[i] : 0, 0, 0};
    SetBlendMode(0, blendMode);
    // Unbinds whatever an earlier call left at stage 0, which would otherwise tint the fill with
    // one of its texels.
    SetTexture(0, nullptr);
    DrawFivePoints(v);
}

void DrawLine(float x0, float y0, float x1, float y1, uint32_t diffuse, uint32_t specular,
              uint32_t blendMode) {
    const GxVertex2D v[2] = {{x0, y0, 0, 1, diffuse, specular, 0, 0},
                             {x1, y1, 0, 1, diffuse, specular, 0, 0}};
    SetBlendMode(0, blendMode);
    SetTexture(0, nullptr);
    Send2D(GxGpuPrimitiveType::LineStrip, 1, v);
}

// ---------------------------------------------------------------------------
// 3D

void DrawLine3DColors(const GxVector3& a, const GxVector3& b, const uint32_t diffuse[2],
                      const uint32_t specular[2], uint32_t blendMode) {
    // Both arrays must hold two entries. Unlike the quads' colours, they have no default for null.
    const GxVertex3D v[2] = {{a.x, a.y, a.z, diffuse[0], specular[0], 0, 0},
                             {b.x, b.y, b.z, diffuse[1], specular[1], 0, 0}};
    SetBlendMode(0, blendMode);
    SetTexture(0, nullptr);
    Send3D(GxGpuPrimitiveType::LineStrip, 1, v);
}

void DrawLine3D(const GxVector3& a, const GxVector3& b, uint32_t diffuse, uint32_t specular,
                uint32_t blendMode) {
    const uint32_t d[2] = {diffuse, diffuse};
    const uint32_t s[2] = {specular, specular};
    DrawLine3DColors(a, b, d, s, blendMode);
}

void DrawDirection3D(const GxVector3& origin, const GxVector3& direction, float length) {
    GxVector3 half;
    GxVector3 whole;
    // direction is scaled as it comes, so the line is length units long only when direction has
    // unit length.
    direction.Scale(half, length * 0.5f);
    direction.Scale(whole, length);
    GxVector3 mid;
    GxVector3 end;
    origin.Add(mid, half);
    origin.Add(end, whole);
    const uint32_t none[2] = {0, 0};
    // The line runs from cyan through white to magenta, which lets the viewer tell its start from
    // its end. White at the end of the first half and at the start of the second keeps the joint
    // seamless.
    const uint32_t first[2] = {0xFF40FFFF, 0xFFFFFFFF};
    const uint32_t second[2] = {0xFFFFFFFF, 0xFFFF40FF};
    DrawLine3DColors(origin, mid, first, none, 0);
    DrawLine3DColors(mid, end, second, none, 0);
}

void DrawBoxWire(const GxVector3& lo, const GxVector3& hi, uint32_t color) {
    // Corners 0 to 3 go round the face at lo.z, and 4 to 7 go round the face at hi.z in the same
    // order, so corner i + 4 lies opposite corner i.
    const GxVector3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Four edges of the lo.z ring, four of the hi.z ring, then the four that join them. Each edge
    // is a draw of its own.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) DrawLine3D(c[e[0]], c[e[1]], color, 0, 0);
}

void DrawSphereWire(const GxVector3& c, float r, uint32_t color) {
    constexpr int kSegments = 32;
    constexpr float kTwoPi = 6.28318530718f;
    // Only the texture is set. The blend mode stays what the last call made it, as mode 0 would
    // leave it.
    SetTexture(0, nullptr);
    // A strip of 32 lines needs 33 points, the last one closing the circle on the first. The same
    // buffer is refilled for each of the three circles.
    std::vector<GxVertex3D> strip(kSegments + 1);
    for (int plane = 0; plane < 3; ++plane) {
        for (int i = 0; i <= kSegments; ++i) {
            const float a = i == kSegments ? kTwoPi : static_cast<float>(i) * kTwoPi / kSegments;
            const float ca = r * std::cos(a);
            const float sa = r * std::sin(a);
            GxVertex3D& v = strip[static_cast<size_t>(i)];
            // One great circle for each pair of axes: xz, then xy, then yz.
            if (plane == 0) {
                v = {c.x + ca, c.y, c.z + sa, color, 0, 0, 0};
            } else if (plane == 1) {
                v = {c.x + sa, c.y + ca, c.z, color, 0, 0, 0};
            } else {
                v = {c.x, c.y + sa, c.z + ca, color, 0, 0, 0};
            }
        }
        Send3D(GxGpuPrimitiveType::LineStrip, kSegments, strip.data());
    }
}

void DrawTexture3D(GxTextureBase* texture, const GxMatrix& world, const GxFRect& s, const GxVector2& uvOrigin,
                   uint32_t diffuse, uint32_t specular, uint32_t blendMode) {
    if (!texture) return;
    // The quad is centred on the origin of world, one unit to a texel, with y pointing up, so the
    // top of the source lands at +hh. A 4x2 source spans -2 to 2 and -1 to 1.
    const float hw = std::fabs(s.right - s.left) / 2;
    const float hh = std::fabs(s.bottom - s.top) / 2;
    const GxVector3 corners[4] = {{-hw, hh, 0}, {-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}};
    const float u0 = texture->ToU(s.left) + uvOrigin.x;
    const float u1 = texture->ToU(s.right) + uvOrigin.x;
    const float v0 = texture->ToV(s.top) + uvOrigin.y;
    const float v1 = texture->ToV(s.bottom) + uvOrigin.y;
    const float us[4] = {u0, u0, u1, u1};
    const float vs[4] = {v0, v1, v1, v0};
    GxVertex3D v[4];
    for (int i = 0; i < 4; ++i) {
        GxVector3 p;
        // world is applied here, and the device's own world matrix is neither set nor reset, so
        // whatever it holds still acts on these points.
        corners[i].TransformPoint(p, world);
        v[i] = {p.x, p.y, p.z, diffuse, specular, us[i], vs[i]};
    }
    SetBlendMode(0, blendMode);
    SetTexture(0, texture->GetD3DTexture());
    Send3D(GxGpuPrimitiveType::TriangleFan, 2, v);
}

void DrawTextureQuad3D(GxTextureBase* texture, const std::array<GxVector3, 4>& corners, const GxFRect& uv,
                       const uint32_t diffuse[4], const uint32_t specular[4], uint32_t blendMode) {
    GxVertex3D v[4];
    // There is no viewport test as in 2D: the corners are not yet in screen space, so clipping is
    // left to the device.
    PlaceQuad3D(corners, uv, diffuse, specular, v);
    SetBlendMode(0, blendMode);
    SetTexture(0, GpuTextureOf(texture));
    Send3D(GxGpuPrimitiveType::TriangleFan, 2, v);
}

void DrawTextureQuads3D(GxTextureBase* texture, const GxQuad3D* quads, size_t count, uint32_t blendMode) {
    // Returns before the state calls, so an empty batch changes nothing on the device.
    if (count == 0) return;
    // Kept from call to call, as the sprites' runs are.
    thread_local std::vector<GxVertex3D> list;
    list.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t diffuse[4] = {quads[i].diffuse, quads[i].diffuse, quads[i].diffuse, quads[i].diffuse};
        GxVertex3D v[4];
        // Going through the same helper as DrawTextureQuad3D keeps the vertices identical; the
        // null specular becomes 0 at each corner.
        PlaceQuad3D(quads[i].corners, quads[i].uv, diffuse, nullptr, v);
        list.insert(list.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
    SetBlendMode(0, blendMode);
    SetTexture(0, GpuTextureOf(texture));
    Send3D(GxGpuPrimitiveType::TriangleList, static_cast<uint32_t>(list.size() / 3), list.data());
}

}  // namespace GxGraphics
