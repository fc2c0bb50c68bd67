/*
 * Ties a mini card to its entry in the card pool and handles its small image, pointer and
 * developer keys. The card is looked up by its id at each use, so one the pool has freed reads as
 * none. While the pointer hovers, the card counts as inspected and the keys act on it; Update
 * polls the cursor to end the hover. Without a hover the idle count runs, and the wake and sleep
 * methods keep it right when the loop skips frames.
 */
#include "game/battle/vos_mini_card_base.h"

#include <algorithm>
#include <cmath>

#include "anim2d/nc_image_set.h"
#include "core/core.h"
#include "core/image_set_pool.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "ui/ui_image_widget.h"

namespace {

VosMiniCardCreateFunc g_CreateMiniCard = nullptr;

bool ShutdownDialogOpen(const GxTaskBase& task) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(task.GetTaskManage());
    return overlay != nullptr && overlay->IsShutdownDialogActive();
}

}  // namespace

// While idle counting runs, the loop may sleep for the steps still left: a threshold of 60 with a
// count of 45 wakes after 15. Without a core there is nothing to turn steps into a wake time, so
// every frame is asked for.
int64_t VosCardInspector::IdleWake() const {
    if (!IsIdleRunning()) return kGxTaskWakeOnInput;
    const GxCore* core = GxCore::GetInstance();
    if (core == nullptr) return kGxTaskWakeEveryFrame;
    return core->GetWakeAfterSteps(int64_t{m_IdleThreshold} - m_IdleCount);
}

void VosReleaseInspectedCardImage(const VosCardParam* card) {
    if (card == nullptr) return;
    GxCore* core = GxCore::GetInstance();
    GxSharedAssetManage* assets = core != nullptr ? core->GetSharedAssetManage() : nullptr;
    GxSharedScope* scope = assets != nullptr ? assets->GetScope(GxSharedAssetManage::kScopeScene) : nullptr;
    if (scope == nullptr) return;
    GxWString path;
    card->GetCardImagePath(path);
    const GxSharedAssetTexture* asset = scope->FindTexture(path);
    // A texture that is not ready yet is left alone.
    if (asset != nullptr && asset->IsReady()) scope->ReleaseTexture(path);
}

VosCardParam* VosFindPoolCard(uint64_t entityId) {
    const VosCardPool* pool = entityId != 0 ? VosGetUserData().m_CardPool.get() : nullptr;
    return pool != nullptr ? pool->FindByEntityID(entityId) : nullptr;
}

VosTaskUIMiniCardBase::VosTaskUIMiniCardBase(GxTaskFolder* parent, const GxWChar* localName,
                                             int32_t localIndex)
    : GxTaskUIBase(parent, nullptr, localName, localIndex) {}

VosTaskUIMiniCardBase::~VosTaskUIMiniCardBase() = default;

uint64_t VosTaskUIMiniCardBase::GetCardEntityID() const {
    return GetCard() != nullptr ? m_CardEntityID : 0;
}

// The old picture must go before the id is overwritten, since GetCard finds the old card by that
// id. The new id must be in place before LoadImage, which looks the card up the same way.
void VosTaskUIMiniCardBase::SetCard(VosCardParam* card) {
    // A card the pool has freed since has no picture left to let go.
    if (IsInspectorEnabled()) VosReleaseInspectedCardImage(GetCard());
    m_CardEntityID = card != nullptr ? card->m_CardEntityID : 0;
    if (card != nullptr) {
        LoadImage();
    } else {
        ReleaseImage();
    }
}

// The upper bound is 2 to the power of 64, the first number a 64-bit id can not hold. Converting
// NaN or a number out of range is undefined, so the test has to come before the cast. A number
// that finds no card clears the widget.
void VosTaskUIMiniCardBase::SetValue(double value) {
    m_Value = value;
    VosCardParam* card = nullptr;
    // Ids are whole numbers from the pool; anything else names no card.
    if (std::isfinite(value) && value >= 0.0 && value < 18446744073709551616.0)
        card = VosGetUserData().m_CardPool->FindByEntityID(static_cast<uint64_t>(value));
    SetCard(card);
}

bool VosTaskUIMiniCardBase::SetImagePath(const GxWString& /*path*/) {
    return true;
}

bool VosTaskUIMiniCardBase::LoadImage() {
    const VosCardParam* card = GetCard();
    if (card == nullptr) return false;
    const GxIconPoolEntry* entry = GxIconPoolFindEntry(card->GetData().CardImageSmall);
    m_pSmallImage = entry != nullptr ? entry->m_Image : nullptr;
    GxUIApplyImageSize(*this, m_pSmallImage);
    return true;
}

void VosTaskUIMiniCardBase::ReleaseImage() {
    m_pSmallImage = nullptr;
}

int32_t VosTaskUIMiniCardBase::Update(int32_t step, int64_t elapsed) {
    // While the shutdown dialog is up the whole step is skipped, so hover, idle count and frame
    // count stand still.
    if (ShutdownDialogOpen(*this)) return 0;
    GxTaskUIBase::Update(step, elapsed);
    m_LastCursor = ReadCursor();
    const GxVector3 world = GetWorldPos();
    // Leaving is found by testing the cursor at each step, unless the owner holds the hover. The
    // hover ends even when the event may not be raised, for example while input is not allowed.
    if (m_HoverCount != 0 && !m_IsHoverHold && !HitTestClient(world, m_LastCursor.x, m_LastCursor.y)) {
        m_HoverCount = 0;
        m_EventState = kUIEventMouseLeave;
        m_IsHighlightOK = true;
        if (IsInputAllowed() && CanRaiseEvents(kUIEventMouseLeave))
            RaiseMouseEvent(kUIEventMouseLeave, m_LastCursor, world);
    }
    if (m_HoverCount != 0) {
        ResetIdle();
    } else {
        CountIdle();
    }
    ++m_FrameCount;
    // The event state set by a press or a leave lasts only until the end of this step.
    m_EventState = 0;
    return 0;
}

void VosTaskUIMiniCardBase::TakeBackHover() {
    if (m_HoverCount != 0 || !IsVisibleInTree() || !IsInputAllowed()) return;
    const GxVector2 cursor = ReadCursor();
    if (HitTestClient(GetWorldPos(), cursor.x, cursor.y)) m_HoverCount = 1;
}

int64_t VosTaskUIMiniCardBase::GetNextWake(int64_t frameUs) const {
    // A hovered card must run every frame, because Update is where it notices that the pointer has
    // left.
    if (m_IsBlink || m_HoverCount != 0) return kGxTaskWakeEveryFrame;
    return std::min(IdleWake(), WidgetWake(frameUs));
}

// Each count takes its own unit: the widget gets microseconds, the idle count steps and the frame
// count frames.
void VosTaskUIMiniCardBase::OnFramesSlept(int32_t frames, int32_t steps, int64_t us) {
    WidgetStepsSlept(us);
    CountSleptIdle(steps);
    m_FrameCount += frames;
}

int32_t VosTaskUIMiniCardBase::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    // In a battle panel a card takes the hover even when it can not be clicked, so it can still be
    // inspected and reached by the developer keys.
    if (!IsInputAllowed() || (!m_IsClickable && !m_IsBattlePanel)) return 0;
    const GxVector3 world = GetWorldPos();
    return EnterOnMove(pos, world, HitTestClient(world, pos.x, pos.y));
}

int32_t VosTaskUIMiniCardBase::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/,
                                               bool /*doubleClick*/) {
    if (!IsInputAllowed() || GetCard() == nullptr) return 0;
    const GxVector3 world = GetWorldPos();
    if (!HitTestClient(world, pos.x, pos.y)) return 0;
    // Noted before the clickable test, so a card that can not be clicked still shows the press in
    // its event state.
    m_EventState = kUIEventLButtonDown;
    if (!m_IsClickable || !CanRaiseEvents(kUIEventLButtonDown)) return 0;
    RaiseMouseEvent(kUIEventLButtonDown, pos, world);
    return m_EventBlockFlag ? 1 : 0;
}

int32_t VosTaskUIMiniCardBase::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    GxCore* core = GxCore::GetInstance();
    if (core == nullptr || !core->GetSystemConfigOrDefaults().m_DebugModeFlag) return 0;
    VosCardParam* shown = GetCard();
    if (!IsInspecting() || shown == nullptr) return 0;
    VosCardParam& card = *shown;
    switch (virtualKey) {
        case kVosKeyMinus:
            card.SetLevel(card.m_LV - 1);
            VosGetUserData().ApplyCommonPartyParams();
            break;
        case kVosKeyPlus:
            card.SetLevel(card.m_LV + 1);
            VosGetUserData().ApplyCommonPartyParams();
            break;
        case kVosKeyRevive:
            if (m_IsBattlePanel) card.ReviveGuardian(nullptr);
            break;
        case kVosKeyNoRevive:
            // The size is checked first because the list may be too short for this condition. Once
            // it is active, the deck panel's search for a dead guardian passes the card over.
            if (m_IsBattlePanel && kVosCondPreventRevive < static_cast<int32_t>(card.m_Conditions.size())) {
                VosCardCondition& condition = card.m_Conditions[kVosCondPreventRevive];
                condition.m_Active = true;
                condition.m_Turns = -1;
                condition.m_Power = 0.0f;
            }
            break;
        default:
            break;
    }
    return 0;
}

// Returning the earlier function lets a caller put it back later; cards already made keep their
// class.
VosMiniCardCreateFunc VosSetMiniCardCreator(VosMiniCardCreateFunc create) {
    VosMiniCardCreateFunc previous = g_CreateMiniCard;
    g_CreateMiniCard = create;
    return previous;
}

VosTaskUIMiniCardBase* VosCreateMiniCard(GxTaskFolder* parent, const GxWChar* localName, int32_t localIndex) {
    if (g_CreateMiniCard != nullptr) return g_CreateMiniCard(parent, localName, localIndex);
    return new VosTaskUIMiniCardBase(parent, localName, localIndex);
}
