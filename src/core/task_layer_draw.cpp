// The layer's drawing: its render-list entry, the cross-fade's weights and
// each content kind's drawing.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/fonts.h"
#include "core/frame_render_targets.h"
#include "core/layer_image_store.h"
#include "core/task_layer.h"
#include "graphics/draw.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"
#include "graphics/texture_flex.h"

namespace {

// Multiplies degrees into radians, so an actor rotation of 90 becomes about 1.5708.
constexpr float kDegToRad = 3.1415927f / 180.0f;

// The pivot as a fraction of a drawn size (0 for an empty size).
float PivotFraction(float pivot, float size) {
    // The result isn't clamped, so a pivot outside the picture works: 12 on a width of 8 gives
    // 1.5.
    return size > 0.0f ? pivot / size : 0.0f;
}

}  // namespace

// Turns the time left into progress from 0 (just started) to 1 (done): 100 left of 400 gives 0.75.
// The clamp covers a time left below zero or above the total.
float GxLayerTransitProgress(const GxTransitParam& transit) {
    // A fade without length counts as finished, which also keeps the division below from dividing
    // by zero.
    if (transit.m_TransitTimeTotal < 1) return 1.0f;
    const float total = static_cast<float>(transit.m_TransitTimeTotal);
    const float p = (total - static_cast<float>(transit.m_TransitTimeLeft)) / total;
    return std::clamp(p, 0.0f, 1.0f);
}

// Modes 1 to 3 and the linear default all start at old 1, new 0 and end at old 0, new 1; they
// differ in how bright the middle is.
void GxLayerTransitWeights(int32_t mode, float p, float* oldWeight, float* newWeight) {
    // A bump of sin(pi * p) / pi: zero at both ends and about 0.318 at p = 0.5. The division by pi
    // keeps mode 1's weights from leaving 0 to 1.
    const float s = std::sin(p * 3.1415927f) * 0.31830987f;
    switch (mode) {
        // Both contents stay strong through the middle: at p = 0.5 each weight is about 0.818.
        case 1:
            *oldWeight = 1.0f - (p - s);
            *newWeight = p + s;
            break;
        // The same shape with three quarters of the bump, so each weight is about 0.739 at p =
        // 0.5.
        case 2:
            *oldWeight = 1.0f - p + 0.75f * s;
            *newWeight = p + 0.75f * s;
            break;
        // One after the other: the old content is gone by the halfway point, where both weights
        // are 0, and only then does the new one rise. At p = 0.75 the new weight is 0.5.
        case 3:
            *oldWeight = p < 0.5f ? 1.0f - 2.0f * p : 0.0f;
            *newWeight = p < 0.5f ? 0.0f : 2.0f * (p - 0.5f);
            break;
        default:
            *oldWeight = 1.0f - p;
            *newWeight = p;
            break;
    }
}

int32_t GxTaskLayer::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    // Queues the layer by its z order whether or not it is visible, since Draw makes that check.
    // Without the list nothing is queued.
    if (GxTaskRenderManage* list = GxCore::GetInstance()->GetRenderList(kGxLayerRenderList)) {
        list->AddTask(GetOrderZ(), this, 0, kGxRenderAddAscending);
    }
    return 0;
}

int32_t GxTaskLayer::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    // Returns before BeginScene, so that the Begin and End calls stay paired.
    if (!IsVisible()) return 0;
    GxGraphics::BeginScene();
    GxGraphics::ResetRenderState();
    if (m_Transit.m_Transit) {
        float oldWeight = 0.0f;
        float newWeight = 1.0f;
        GxLayerTransitWeights(m_LocalTransitMode, GxLayerTransitProgress(m_Transit), &oldWeight, &newWeight);
        // The old content goes first so that the new one blends over it. Swapping the two calls
        // would change the picture wherever both are partly opaque.
        DrawContent(GetOtherContent(), oldWeight);
        DrawContent(GetCurrentContent(), newWeight);
    } else {
        DrawContent(GetCurrentContent(), 1.0f);
    }
    // The missing picture's name over the placeholder.
    if (m_Placeholder) {
        const GxVector3 world = GetWorldPos();
        // The text doesn't pass through DrawContent, so its opaque white follows neither the
        // actor's alpha nor the cross-fade's weight.
        GxDrawFontMapText(GxGetFontMap(1), GetCurrentContent().m_ContentFileName.c_str(), world.x + 32.0f,
                          world.y + 64.0f, GxVector2(1.0f, 1.0f), 0xFFFFFFFF, 0, 2, u'\n');
    }
    GxGraphics::EndScene();
    return 0;
}

// Draws one content with the actor's look, its alpha scaled by the cross-fade's weight. An actor
// alpha of 128 with m_Color0.a at 1 and a weight of 0.5 gives about 0.25.
void GxTaskLayer::DrawContent(GxLayerContent& content, float weight) {
    const GxActorVisualParam& visual = GetVisual();
    // The actor's alpha as a fraction (not the whole-number quotient, which
    // would leave every alpha but 255 invisible).
    const GxFColor colour(visual.m_Color0.r, visual.m_Color0.g, visual.m_Color0.b,
                          static_cast<float>(visual.m_Alpha) / 255.0f * visual.m_Color0.a * weight);
    // Leaves before the switch, so a fully faded content draws no sub-layers, and its picture
    // isn't marked as drawn.
    if (colour.a == 0.0f) return;
    const uint32_t diffuse = colour.ToARGB();
    // The additive colour comes straight from the actor; the weight doesn't scale it.
    const uint32_t additive = visual.m_Color1.ToARGB();
    const auto blendMode = static_cast<uint32_t>(visual.m_BlendMode);
    const GxVector3 world = GetWorldPos();
    // The pivot is left for the cases below, because it is a fraction of a size that only they
    // know.
    GxSpritePlacement placement;
    placement.x = world.x;
    placement.y = world.y;
    placement.scale = GxVector2(visual.m_Scale.x, visual.m_Scale.y);
    placement.rotation =
        GxVector3(visual.m_Rot.x * kDegToRad, visual.m_Rot.y * kDegToRad, visual.m_Rot.z * kDegToRad);
    switch (content.m_ContentType) {
        case kGxLayerContentNcAnimation:
            DrawAnimation(content, diffuse, additive, blendMode);
            break;
        case kGxLayerContentImagePattern:
            if (content.GetOriginImage()) {
                // Placed by the content's own matrix instead of the placement, and coloured with
                // the unpacked colours.
                GxGetAnim2DService().DrawImagePattern(content.GetOriginImage(), content.m_PatternIndex, 1.0f,
                                                      content.m_MatWorld, colour, visual.m_Color1, blendMode);
            }
            break;
        case kGxLayerContentImage: {
            GxTextureFlex* texture = content.GetTextureFlex();
            if (!texture) break;
            // Whole pixels, so that the picture's texels meet the screen's.
            placement.x = static_cast<float>(GxTruncateToS32(world.x));
            placement.y = static_cast<float>(GxTruncateToS32(world.y));
            placement.pivot =
                GxVector2(PivotFraction(visual.m_CenterPos.x, static_cast<float>(texture->GetImageWidth())),
                          PivotFraction(visual.m_CenterPos.y, static_cast<float>(texture->GetImageHeight())));
            GxGraphics::DrawTextureFlex(texture, placement, diffuse, additive, blendMode);
            // The mark lets the image store keep this picture once the layer lets it go; one
            // replaced before it was drawn is freed.
            GxLayerMarkImageDrawn(texture);
            DrawSubLayers(content, placement.x, placement.y, blendMode);
            break;
        }
        case kGxLayerContentSolidColor: {
            // Only the solid colour's red, green and blue are used. Its own alpha is ignored, and
            // the opacity comes from the actor and the weight.
            const GxFColor& solid = content.m_SolidColor;
            const uint32_t fill =
                GxFColor(solid.r * colour.r, solid.g * colour.g, solid.b * colour.b, colour.a).ToARGB();
            const uint32_t fills[5] = {fill, fill, fill, fill, fill};
            const uint32_t adds[5] = {additive, additive, additive, additive, additive};
            // Fills the whole screen whatever the layer's position, scale or rotation.
            GxGraphics::FillRect(GxFRect{0.0f, 0.0f, kScreenWidth, kScreenHeight}, fills, adds, blendMode);
            break;
        }
        case kGxLayerContentMovie:
        case kGxLayerContentBlankTexture:
        case kGxLayerContentTexture: {
            GxTexture* texture = content.GetTexture();
            if (!texture) break;
            // A loaded picture is cut at its image size; a movie and a blank
            // texture at the size they were made with.
            const bool picture = content.m_ContentType == kGxLayerContentTexture;
            const float width =
                picture ? static_cast<float>(texture->GetImageWidth()) : static_cast<float>(content.m_Width);
            const float height = picture ? static_cast<float>(texture->GetImageHeight())
                                         : static_cast<float>(content.m_Height);
            placement.pivot = GxVector2(PivotFraction(visual.m_CenterPos.x, width),
                                        PivotFraction(visual.m_CenterPos.y, height));
            // The actor's UV offset scrolls loaded and blank textures; a movie is read from its
            // origin.
            const GxVector2 uvOrigin =
                content.m_ContentType == kGxLayerContentMovie ? GxVector2() : visual.m_UVOffset;
            GxGraphics::DrawTexture(texture, placement, GxFRect{0.0f, 0.0f, width, height}, uvOrigin, diffuse,
                                    additive, blendMode);
            if (picture) {
                DrawSubLayers(content, static_cast<float>(GxTruncateToS32(world.x)),
                              static_cast<float>(GxTruncateToS32(world.y)), blendMode);
            }
            break;
        }
        default:
            break;
    }
}

// Draws in list order, so a later sub-layer covers an earlier one. The caller passes the truncated
// position, and the blend mode is the parent's.
void GxTaskLayer::DrawSubLayers(GxLayerContent& content, float x, float y, uint32_t blendMode) {
    const GxActorVisualParam& visual = GetVisual();
    for (const auto& subLayer : content.m_pSubLayerList) {
        GxTextureFlex* texture = subLayer->GetTexture();
        if (!texture || !subLayer->m_Visible) continue;
        GxSpritePlacement placement;
        // The offset is added as it stands, so the actor's scale enlarges a sub-layer without
        // moving it further from x and y.
        placement.x = x + subLayer->m_OffsetPos.x;
        placement.y = y + subLayer->m_OffsetPos.y;
        placement.scale = GxVector2(visual.m_Scale.x, visual.m_Scale.y);
        placement.rotation =
            GxVector3(visual.m_Rot.x * kDegToRad, visual.m_Rot.y * kDegToRad, visual.m_Rot.z * kDegToRad);
        // The actor's centre is divided by this sub-layer's own size: a centre of 4 is 0.5 on a
        // width of 8 but 2.0 on a width of 2.
        placement.pivot =
            GxVector2(PivotFraction(visual.m_CenterPos.x, static_cast<float>(texture->GetImageWidth())),
                      PivotFraction(visual.m_CenterPos.y, static_cast<float>(texture->GetImageHeight())));
        // Sub-layers are opaque white whatever the fade.
        GxGraphics::DrawTextureFlex(texture, placement, 0xFFFFFFFFu, 0, blendMode);
    }
}

void GxTaskLayer::DrawAnimation(GxLayerContent& content, uint32_t diffuse, uint32_t additive,
                                uint32_t blendMode) {
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    GxNcMotion* motion =
        content.GetProject()
            ? service.FindMotion(content.GetProject(), content.m_MotionGroupName, content.m_MotionName)
            : nullptr;
    // A motion without frames shows nothing.
    if (!motion || service.GetMotionFrameCount(motion) <= 0 || !content.GetSnapShot().Peek()) return;
    GxFrameRenderTargets& targets = GxGetFrameRenderTargets();
    GxTexture* work = targets.GetTarget(GxFrameRenderTargets::kSpareBuffer);
    if (!work) return;
    // Every animation is drawn through the one work target, then placed on the screen.
    const GxRect viewport{0, 0, kScreenWidth, kScreenHeight};
    // On failure nothing was pushed, so returning without the pop keeps the target stack balanced.
    if (!GxGraphics::PushRenderTarget(0, work, &targets.GetDepthStencil(), &viewport)) return;
    // Clears to transparent, since the shared target may still hold another animation, and so that
    // empty areas let the screen show through.
    GxGraphics::Clear(kGxGpuClearTarget, 0, 1.0f, 0, nullptr);
    service.DrawSnapShot(content.GetSnapShot().Peek());
    // Must come before the quad, which reads the work target as a texture; it can't be the render
    // target at the same time.
    GxGraphics::PopRenderTarget(0);
    const std::array<GxVector2, 4> corners = {GxVector2(0.0f, 0.0f), GxVector2(0.0f, kScreenHeight),
                                              GxVector2(kScreenWidth, kScreenHeight),
                                              GxVector2(kScreenWidth, 0.0f)};
    // Samples just the screen-sized part that was drawn, even if the work texture is larger.
    const GxFRect uv{0.0f, 0.0f, work->ToU(kScreenWidth), work->ToV(kScreenHeight)};
    // Tint and fade apply here to the finished picture, so overlapping parts of the animation
    // don't show through each other during a fade.
    const uint32_t diffuses[4] = {diffuse, diffuse, diffuse, diffuse};
    const uint32_t additives[4] = {additive, additive, additive, additive};
    GxGraphics::DrawTextureQuad(work, corners, uv, diffuses, additives, blendMode);
}
