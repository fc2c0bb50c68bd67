/*
 * Picks one card from the registered inspectors on each update and draws its full picture, or the
 * card back when there is none. The choice is kept only as an entity id; drawing, fading and
 * waking each look up the card and its texture again from that id, so a freed card or released
 * picture turns up as null. Updating requests the picture and drawing only reads it, so a card can
 * be chosen for some frames before its face appears. The same update also lets go of pictures
 * whose widgets have been idle long enough.
 */
#include "game/scenes/widgets/vos_large_card.h"

#include <algorithm>

#include "anim2d/nc_draw.h"
#include "core/core.h"
#include "core/shared_asset.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_large_card_source.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_card_face.h"
#include "game/scenes/vos_core.h"
#include "graphics/texture.h"
#include "ui/ui_image_widget.h"

namespace {

// The card's picture within its texture.
const GxFRect kFaceSource{4.0f, 4.0f, 264.0f, 366.0f};

// The path is the texture's key in the scope: loading and finding both go through here and must
// agree on it.
GxWString FacePath(const VosCardParam& card) {
    GxWString path;
    card.GetCardImagePath(path);
    return path;
}

// Compares shown names rather than entity ids, so two copies of one card count as the same.
bool SameShowName(const VosCardParam& a, const VosCardParam& b) {
    GxWString nameA;
    GxWString nameB;
    a.GetShowName(nameA);
    b.GetShowName(nameB);
    return nameA == nameB;
}

}  // namespace

VosTaskUILargeCard::VosTaskUILargeCard(GxTaskFolder* parent, const GxWChar* /*taskName*/,
                                       const GxWChar* localName, int32_t /*localIndex*/)
    : GxTaskUIBase(parent, nullptr, localName, 0) {
    // Room for the usual registrations without regrowing; it is not a limit.
    m_Inspectors.reserve(100);
}

VosTaskUILargeCard::~VosTaskUILargeCard() = default;

GxSharedScope* VosTaskUILargeCard::CardImageScope() {
    GxCore* core = GxCore::GetInstance();
    GxSharedAssetManage* assets = core != nullptr ? core->GetSharedAssetManage() : nullptr;
    return assets != nullptr ? assets->GetScope(GxSharedAssetManage::kScopeScene) : nullptr;
}

// Registration order is priority: the earliest inspector being inspected wins. Null is ignored,
// but adding the same one twice keeps both entries.
void VosTaskUILargeCard::AddInspector(VosCardInspector* inspector) {
    if (inspector != nullptr) m_Inspectors.push_back(inspector);
}

int32_t VosTaskUILargeCard::Update(int32_t step, int64_t elapsed) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    // Returning before the base update freezes the widget: the shown card stays and no picture is
    // released.
    if (overlay != nullptr && overlay->IsShutdownDialogActive()) return 0;
    GxTaskUIBase::Update(step, elapsed);
    if (m_IsAutoInspect) InspectCards();
    return 0;
}

int64_t VosTaskUILargeCard::GetNextWake(int64_t frameUs) const {
    // A derived class may do work each frame that the reasoning below does not cover.
    if (!IsExactly<VosTaskUILargeCard>()) return kGxTaskWakeEveryFrame;
    // What it shows follows its widgets' hovers (input) and idle periods:
    // each widget wakes the loop for the step its period passes the
    // threshold on, and the expiry is taken at the next update here.
    if (m_IsAutoInspect) {
        for (const VosCardInspector* inspector : m_Inspectors) {
            // The pool test matches InspectCards, which skips inspectors without a pool card;
            // waiting on their expiry would keep the loop awake for nothing.
            if (inspector->IsIdleExpiryPending() && VosFindPoolCard(inspector->GetCardEntityID()) != nullptr)
                return kGxTaskWakeEveryFrame;
        }
    }
    const GxSharedAssetTexture* face = m_IsShowing ? FindCardFaceAsset() : nullptr;
    // Frames are needed while the picture loads and until its fade reaches 1. Without an asset
    // there is no fade to advance.
    if (face != nullptr && (!face->IsReady() || GetFaceFade() < 1.0f)) return kGxTaskWakeEveryFrame;
    return WidgetWake(frameUs);
}

VosCardParam* VosTaskUILargeCard::GetCard() const {
    return VosFindPoolCard(m_CardEntityID);
}

// Works in two passes: the first settles which card is shown, and the second needs that answer to
// decide which idle pictures may go.
void VosTaskUILargeCard::InspectCards() {
    // Cleared on every pass, so the card disappears as soon as no inspector is being inspected.
    m_CardEntityID = 0;
    m_IsShowing = false;
    const VosCardParam* shown = nullptr;
    for (VosCardInspector* inspector : m_Inspectors) {
        VosCardParam* card = VosFindPoolCard(inspector->GetCardEntityID());
        if (card == nullptr || !inspector->IsInspecting()) continue;
        m_IsShowing = true;
        m_CardEntityID = card->m_CardEntityID;
        shown = card;
        // LoadImage finds the card through m_CardEntityID, so the id must be set first. Running on
        // each pass, it also retries a request that was held back by a full scope.
        LoadImage();
        break;
    }
    for (VosCardInspector* inspector : m_Inspectors) {
        const VosCardParam* card = VosFindPoolCard(inspector->GetCardEntityID());
        if (card == nullptr || !inspector->TestIdleExpired()) continue;
        if (shown != nullptr && SameShowName(*shown, *card)) {
            inspector->ResetIdle();  // the shown card uses the same picture
        } else {
            VosReleaseInspectedCardImage(card);
        }
    }
}

// Lasts only with auto-inspection off, since the next InspectCards overwrites it. For null,
// LoadImage returns early and the size stays as it was.
void VosTaskUILargeCard::ShowCard(VosCardParam* card) {
    m_CardEntityID = card != nullptr ? card->m_CardEntityID : 0;
    m_IsShowing = card != nullptr;
    LoadImage();
}

bool VosTaskUILargeCard::SetImagePath(const GxWString& /*path*/) {
    return true;
}

bool VosTaskUILargeCard::LoadImage() {
    const VosCardParam* card = GetCard();
    if (card == nullptr) return false;
    GxSharedScope* scope = CardImageScope();
    // With 6 assets in the scope one more is requested, with 7 none. The count takes in everything
    // the scope holds, and the result is still true when the request is skipped.
    if (scope != nullptr && scope->GetAssetCount() < kMaxCardImages) scope->LoadTexture(FacePath(*card), 1);
    m_Width = kWidth;
    m_Height = kHeight;
    // The margin is taken off both sides: a left margin of 10 leaves 260 - 20 = 240.
    m_ClientWidth = kWidth - 2 * m_ClientLeft;
    m_ClientHeight = kHeight - 2 * m_ClientTop;
    return true;
}

GxSharedAssetTexture* VosTaskUILargeCard::FindCardFaceAsset() const {
    GxSharedScope* scope = CardImageScope();
    const VosCardParam* card = GetCard();
    if (card == nullptr || scope == nullptr) return nullptr;
    return scope->FindTexture(FacePath(*card));
}

float VosTaskUILargeCard::GetFaceFade() const {
    const GxSharedAssetTexture* asset = FindCardFaceAsset();
    if (asset == nullptr || !asset->IsReady()) return 0.0f;
    // The fade runs at double speed: a ratio of 0.2 gives 0.4, and from 0.5 on the face is opaque.
    return std::min(2.0f * asset->GetFadeRatio(), 1.0f);
}

int32_t VosTaskUILargeCard::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    GxNcGetDrawDevice()->SetTextureFilter(static_cast<uint32_t>(GxGpuTextureFilter::Linear));
    DrawCard();
    // The filter is device state and outlives this call, so it is put back to Point for whatever
    // draws next.
    GxNcGetDrawDevice()->SetTextureFilter(static_cast<uint32_t>(GxGpuTextureFilter::Point));
    return 0;
}

void VosTaskUILargeCard::DrawCard() {
    VosCardParam* card = GetCard();
    GxSharedAssetTexture* asset = FindCardFaceAsset();
    // A copy, so the world position set on it does not reach the widget's own record.
    GxActorVisualParam visual = GetVisual();
    const GxVector3 world = GetWorldPos();
    visual.m_Pos = world;
    // Without a card the asset is null as well, so after the back is drawn the function ends at
    // the next test.
    if (card == nullptr && m_IsAutoInspect) {
        visual.m_Color0 = GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
        VosCore* core = VosCore::GetInstance();
        VosDrawCardImageQuad(kWidth, kHeight, visual, kFaceSource,
                             core != nullptr ? core->GetCardBackTexture() : nullptr);
        if (m_pDescText) m_pDescText->SetText(GxWString());
    }
    // Past this line card is not null, because FindCardFaceAsset finds nothing without one. While
    // a picture loads, neither face nor back is drawn and the title text keeps its old content.
    if (asset == nullptr || !asset->IsReady() || asset->GetTexture() == nullptr) return;
    // The record's colour 0 carries the fade, as the face's details read it.
    GetVisual().m_Color0 = GxFColor(1.0f, 1.0f, 1.0f, GetFaceFade());
    visual.m_Color0 = GetVisual().m_Color0;
    VosDrawCardImageQuad(kWidth, kHeight, visual, kFaceSource, asset->GetTexture());
    // Drawn after the picture so that the details lie on top of it.
    VosCardFace(*card).DrawCardFace(GxVector2(world.x, world.y), visual, asset->GetTexture(), nullptr,
                                    nullptr, m_IsDetails);
    UpdateTitleText();
}

void VosTaskUILargeCard::UpdateTitleText() {
    VosCardParam* card = GetCard();
    if (m_pDescText == nullptr || card == nullptr) return;
    GxWString title;
    card->BuildTitleText(title, nullptr, m_TitleDeckIndex);
    // A leader's title gets the skill at index 2 appended as name, bar and description, for
    // example "Howl!|Calls the pack". Without that skill the plain title stands.
    if (card->m_IsLeader) {
        if (const VosSkillParam* special = card->GetSkillParam(2)) {
            GxWString name;
            special->GetShowName(name);
            title += name + u"|" + special->GetData().Descript;
        }
    }
    m_pDescText->SetText(title);
}
