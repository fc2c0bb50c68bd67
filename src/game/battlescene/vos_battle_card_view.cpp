/*
 * Draws a battle card actor either as a quad lying on the board or as a flat pop-up image, and
 * tests the pointer's ray against the board quad. Entering a sequence requests the pictures from
 * the battle's asset scope; each draw then looks the card image up again and leaves out whatever
 * is not ready. SubmitDraw hands the actor over with its Z order, and Draw chooses the board or
 * the pop-up path by the pop-up flag. Board drawing and the hit test share the world matrix and
 * the card's source rectangle, so the area that answers the pointer is the area of the drawn face.
 */
#include "game/battlescene/vos_battle_card_view.h"

#include <array>
#include <cmath>

#include "core/core.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/task_manage.h"
#include "foundation/geometry.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_user_settings.h"
#include "game/battlescene/vos_card_face.h"
#include "game/battlescene/vos_projected_draw.h"
#include "graphics/camera.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"

namespace {

constexpr GxWChar kCardFolder[] = u"cg/card/";
constexpr GxWChar kHighlightFile[] = u"card_high.png";
// The card lies in the picture inside a 4-pixel border: 264 - 4 = 260 wide and 366 - 4 = 362 high,
// against 268 x 370 for the highlight.
constexpr GxFRect kCardSource{4.0f, 4.0f, 264.0f, 366.0f};
constexpr GxFRect kHighlightSource{0.0f, 0.0f, 268.0f, 370.0f};
constexpr float kActedBrightness = 0.6f;
constexpr float kDegreesToRadians = 0.017453292f;
// Render-state numbers of the device.
constexpr uint32_t kZFuncLessEqual = 4;
constexpr uint32_t kCullNone = 1;
constexpr uint32_t kCullClockwise = 2;
constexpr uint32_t kBlendAlpha = 2;
constexpr uint32_t kBlendAdd = 3;
constexpr float kDetailSlopeBias = 1.0f;
constexpr float kDetailDepthBias = -0.0005f;

// Borrowed, never released here. Each actor copies it in OnSequenceEnter, so a later change
// reaches an actor only when it enters again.
GxTextureBase* g_CardBack = nullptr;

// Folds "no asset", "still loading" and "loaded without a picture" into null, so the drawing code
// needs a single test.
GxTexture* ReadyTexture(const GxSharedAssetTexture* asset) {
    return VosIsTextureReady(asset) ? asset->GetTexture() : nullptr;
}

}  // namespace

void VosSetCardBackTexture(GxTextureBase* texture) {
    g_CardBack = texture;
}

GxTextureBase* VosGetCardBackTexture() {
    return g_CardBack;
}

GxSharedScope* VosGetBattleAssetScope() {
    GxCore* core = GxCore::GetInstance();
    GxSharedAssetManage* assets = core != nullptr ? core->GetSharedAssetManage() : nullptr;
    return assets != nullptr ? assets->GetScope(kVosBattleAssetScope) : nullptr;
}

bool VosIsTextureReady(const GxSharedAssetTexture* asset) {
    if (asset == nullptr) return false;
    GxTexture* texture = asset->IsReady() ? asset->GetTexture() : nullptr;
    // A missing or damaged file leaves the texture empty; the loader has said so once.
    return texture != nullptr && texture->HasTexture();
}

VosTaskBattleCard* VosCreateBattleCardView(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex,
                                           SeqVosBattle* battle) {
    return new VosTaskBattleCardView(parent, localName, localIndex, battle);
}

void VosTaskBattleCardView::OnSequenceEnter(int32_t workIndex) {
    VosTaskBattleCard::OnSequenceEnter(workIndex);
    // The result is ignored: an actor without a card still takes the back and the highlight.
    PreloadCardImage();
    m_pCardBackTexture = VosGetCardBackTexture();
    GxSharedScope* scope = VosGetBattleAssetScope();
    m_pHighlightTexture =
        scope != nullptr ? scope->LoadTexture(GxWString(kCardFolder) + kHighlightFile, 1) : nullptr;
    m_FrameCount = 0;
    m_WorldMatrix.SetIdentity();
}

void VosTaskBattleCardView::OnSequenceLeave(int32_t workIndex) {
    VosTaskBattleCard::OnSequenceLeave(workIndex);
    ClearUIEvents();
    m_pHighlightTexture = nullptr;
}

int64_t VosTaskBattleCardView::GetNextWake(int64_t frameUs) const {
    // The highlights pulse every frame.
    if (m_IsHoverHighlight || m_IsTargetHighlight) return kGxTaskWakeEveryFrame;
    return VosTaskBattleCard::GetNextWake(frameUs);
}

bool VosTaskBattleCardView::PreloadCardImage() {
    // The base's true vouches for m_pCardParam, which is dereferenced below. From here on the
    // result is true even when there is no scope to take the request.
    if (!VosTaskBattleCard::PreloadCardImage()) return false;
    GxSharedScope* scope = VosGetBattleAssetScope();
    if (scope == nullptr) return true;
    GxWString path;
    m_pCardParam->GetCardImagePath(path);
    scope->LoadTexture(path, 2);
    return true;
}

// Looks the asset up by path on each call instead of keeping a pointer, so a swapped card is
// followed at the next draw.
GxSharedAssetTexture* VosTaskBattleCardView::FindCardImage() const {
    if (m_pCardParam == nullptr) return nullptr;
    GxSharedScope* scope = VosGetBattleAssetScope();
    if (scope == nullptr) return nullptr;
    GxWString path;
    m_pCardParam->GetCardImagePath(path);
    return scope->FindTexture(path);
}

int32_t VosTaskBattleCardView::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitTaskDraw(this, 0, GetOrderZ());
    return 0;
}

int32_t VosTaskBattleCardView::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    // EndScene pairs with a successful begin, so a failed one leaves before it.
    if (!GxGraphics::BeginScene()) return 0;
    if (m_IsPopUp) {
        DrawPopUp();
    } else {
        DrawOnBoard();
    }
    GxGraphics::EndScene();
    return 0;
}

// The order serves the depth buffer: face and back write depth, then details and highlights are
// laid over them with a bias and without writing it.
void VosTaskBattleCardView::DrawOnBoard() {
    const VosUserConfig& config = VosGetUserConfig();
    GxGraphics::SetTextureFilter(static_cast<GxGpuTextureFilter>(config.m_TextureFilter));
    GxGraphics::SetBlendMode(0, kBlendAlpha);
    GxGraphics::SetZFunc(kZFuncLessEqual);
    if (config.m_MipMapFilter && !m_IsCloseUp) GxGraphics::SetMipFilter(GxGpuTextureFilter::Linear);
    GxGraphics::SetZEnable(true);
    GxGraphics::SetAlphaTest(true, 8);
    GxGraphics::SetZWriteEnable(true);
    // Face and back are two quads in the same place, told apart by the flag passed below; culling
    // leaves the one turned to the camera.
    GxGraphics::SetCullMode(kCullClockwise);

    GxTexture* image = ReadyTexture(FindCardImage());
    const GxActorVisualParam& visual = GetVisual();
    if (image != nullptr) {
        // Only action state 2 darkens the face: 0.6 of 255 is 153, or 0x99. A close-up keeps full
        // brightness.
        const bool acted = !m_IsCloseUp && m_pCardParam->m_ActionState == 2;
        const float shade = acted ? kActedBrightness : 1.0f;
        const GxFColor colour(shade, shade, shade, static_cast<float>(visual.m_Alpha) / 255.0f);
        // The flash fades with the time left of its period; once it is over
        // the colour stays black until the next hit sets it.
        const float flash = m_FlashPeriod > 0
                                ? static_cast<float>(m_FlashTimeLeft) / static_cast<float>(m_FlashPeriod)
                                : 0.0f;
        // The faded colour is stored back, so successive draws compound: from 1, ratios of 0.9 and
        // then 0.8 leave 0.9 and then 0.72.
        m_FlashColor = GxFColor(m_FlashColor.r * flash, m_FlashColor.g * flash, m_FlashColor.b * flash,
                                m_FlashColor.a * flash);
        VosDrawTextureQuadProjected(image, m_WorldMatrix, kCardSource, GxVector2(), false, colour.ToARGB(),
                                    m_FlashColor.ToARGB(), kBlendAlpha);
        const bool sealed =
            m_pCardParam->GetCardType() == kVosCardTrap && m_pCardParam->IsConditionActive(kVosCondSealTrap);
        const GxFColor back = sealed ? GxFColor(0.8f, 0.0f, 0.0f, 1.0f) : GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
        VosDrawTextureQuadProjected(m_pCardBackTexture, m_WorldMatrix, kCardSource, GxVector2(), true,
                                    back.ToARGB(), 0, kBlendAlpha);
    }

    // The printed details lie on the picture: pulled towards the eye, not written to depth.
    GxGraphics::SetSlopeScaleDepthBias(kDetailSlopeBias);
    GxGraphics::SetDepthBias(kDetailDepthBias);
    GxGraphics::SetAlphaTest(false, 128);
    GxGraphics::SetZWriteEnable(false);
    if (image != nullptr) {
        VosCardFace face(*m_pCardParam);
        const bool trash = m_DisplayState == kVosDisplayTrash;
        // The full face is printed in the hand, on top of the trash, and in close-up anywhere but
        // the trash. A card below the trash top gets no details even in close-up.
        if ((!trash && m_IsCloseUp) || (trash && m_IsTrashTop) || m_DisplayState == kVosDisplayHand) {
            auto* scene = dynamic_cast<SeqVosBattle*>(
                GetTaskManage() != nullptr ? GetTaskManage()->FindTaskByName(u"SeqVosBattle") : nullptr);
            // Half of 260 x 362, which centres the card's rectangle on its origin. The scene is
            // null when the task is not found.
            face.DrawCardFace(GxVector2(-130.0f, -181.0f), visual, image, scene, &m_WorldMatrix, true);
        } else if (m_DisplayState == kVosDisplayField && !m_IsCloseUp) {
            // Half of 268 x 370, so the icons are placed from the corner of the bordered picture.
            face.DrawElementIcons(GxVector2(-134.0f, -185.0f), visual, &m_WorldMatrix);
        }
    }
    // A highlight has no second quad for the back, so culling goes off to keep it visible on a
    // card lying face down.
    GxGraphics::SetCullMode(kCullNone);

    // Both highlights pulse from nothing to full and back every 90 frames.
    const float pulse =
        std::sin(static_cast<float>((2 * static_cast<int64_t>(m_FrameCount)) % 180) * kDegreesToRadians);
    if (m_IsHoverHighlight) DrawHighlight(0.7f * pulse, kBlendAdd);
    if (m_IsTargetHighlight) DrawHighlight(pulse, kBlendAlpha);
    // The biases are device state; left set, they would shift whatever is drawn next.
    GxGraphics::SetSlopeScaleDepthBias(0.0f);
    GxGraphics::SetDepthBias(0.0f);
    GxGraphics::SetMipFilter(GxGpuTextureFilter::None);
}

void VosTaskBattleCardView::DrawHighlight(float alpha, uint32_t blendMode) {
    GxTexture* highlight = ReadyTexture(m_pHighlightTexture);
    if (highlight == nullptr) return;
    VosDrawTextureQuadProjected(highlight, m_WorldMatrix, kHighlightSource, GxVector2(), false,
                                GxFColor(1.0f, 1.0f, 1.0f, alpha).ToARGB(), 0, blendMode);
}

void VosTaskBattleCardView::DrawPopUp() {
    GxTexture* image = ReadyTexture(FindCardImage());
    if (image == nullptr) return;
    GxGraphics::ResetRenderState();
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Linear);
    const GxActorVisualParam& own = GetVisual();
    // A fresh visual takes over only position, alpha and colour; the scale is fixed at 1, so the
    // pop-up ignores the size the card has on the board.
    GxActorVisualParam visual;
    visual.m_Alpha = own.m_Alpha;
    visual.m_Pos = own.m_Pos;
    visual.m_Scale = GxVector3(1.0f, 1.0f, 1.0f);
    visual.m_Color0 = own.m_Color0;
    visual.m_Color0.a = static_cast<float>(own.m_Alpha) / 255.0f;
    visual.m_BlendMode = static_cast<int32_t>(kBlendAlpha);
    VosDrawCardImageQuad(kCardSource.right - kCardSource.left, kCardSource.bottom - kCardSource.top, visual,
                         kCardSource, image);
    // With no world matrix, the details are placed from the card's own position instead of around
    // a board quad's origin.
    VosCardFace(*m_pCardParam)
        .DrawCardFace(GxVector2(own.m_Pos.x, own.m_Pos.y), visual, image, m_pBattleSeq, nullptr, true);
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
}

bool VosTaskBattleCardView::HitTestScreenPoint(float x, float y, float* distance) {
    // A camera whose matrices have no inverse sees no ray (its stored inverse
    // would be the identity, and a point would seem to hit).
    GxMatrix screenToWorld = GxGraphics::GetCamera().GetWorldToScreenMatrix();
    if (screenToWorld.Invert() == 0.0f) return false;
    GxVector3 nearPoint;
    GxVector3 farPoint;
    GxVector3(x, y, 0.0f).TransformCoord(nearPoint, screenToWorld);
    GxVector3(x, y, 500.0f).TransformCoord(farPoint, screenToWorld);
    GxVector3 direction;
    farPoint.Sub(direction, nearPoint);
    // With a unit direction, t comes out in world units, measured from the near point.
    direction.Normalize();
    std::array<GxVector4, 4> c;
    VosCalcProjectedQuadCorners(c, m_WorldMatrix, kCardSource);
    GxVector3 corner[4];
    for (size_t i = 0; i < c.size(); ++i) {
        corner[i] = GxVector3(c[i].x, c[i].y, c[i].z);
        // A matrix without an inverse (a camera or a card squashed flat) gives no quad to meet.
        if (!std::isfinite(corner[i].x) || !std::isfinite(corner[i].y) || !std::isfinite(corner[i].z))
            return false;
    }
    if (!std::isfinite(nearPoint.x) || !std::isfinite(direction.x) || !std::isfinite(direction.y) ||
        !std::isfinite(direction.z))
        return false;
    const GxRay ray(nearPoint, direction);
    constexpr float kFarthest = 3.4028235e38f;
    float t = 0.0f;
    // The triangles share the edge between corners 0 and 2. The second is tried only after the
    // first misses, so t belongs to the one that was hit.
    if (!ray.IntersectTriangle(corner[0], corner[1], corner[2], kFarthest, 0.0f, t, nullptr) &&
        !ray.IntersectTriangle(corner[2], corner[0], corner[3], kFarthest, 0.0f, t, nullptr))
        return false;
    // Written on a hit only; a miss leaves the caller's value as it was.
    if (distance != nullptr) *distance = t;
    return true;
}
