/*
 * Unfolds and folds a column of item buttons by queuing timed actions on the items and on the menu
 * itself. Open puts each item at its home, transparent, and queues its slide and fade; Close
 * queues the way back and a pause of the children timed to its end. m_Open ties the two together:
 * it selects the menu's face, turns clicks into closing and tells Close whether an input level has
 * to be given back. A press on the closed menu does not unfold it by itself; Open has to be called
 * in answer.
 */
#include "ui/ui_drop_menu.h"

#include "core/db_engine_tables.h"
#include "core/system_overlay.h"
#include "core/ui_manage.h"

namespace {

constexpr GxUIImageMessages kItemMessages = {u"GxTaskUIDropMenuItemIs/ImageSet wasn't Loaded:%s [%s]\n",
                                             u"GxTaskUIDropMenuItemIs/Image not found:%s [%s]\n"};
constexpr GxUIImageMessages kMenuMessages = {u"GxTaskUIDropMenuIs/ImageSet wasn't Loaded:%s [%s]\n",
                                             u"GxTaskUIDropMenuIs/Image not found:%s [%s]\n"};

}  // namespace

// ---- GxTaskUIDropMenuItemIs ----

GxTaskUIDropMenuItemIs::GxTaskUIDropMenuItemIs(GxTaskFolder* parent, const GxWChar* taskName,
                                               const GxWChar* localName, int32_t localIndex)
    : GxTaskUIButtonIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUIDropMenuItemIs::~GxTaskUIDropMenuItemIs() = default;

void GxTaskUIDropMenuItemIs::ApplyLayoutData(const DBUILayoutRecord& record) {
    GxTaskUIButtonIs::ApplyLayoutData(record);
    // Sliding changes the item's position, so the layout position is kept apart as the fixed point
    // that Open and Close measure from.
    m_HomePos = GxVector2(record.Left, record.Top);
}

bool GxTaskUIDropMenuItemIs::LoadImage() {
    return LoadPlainImages(kItemMessages);
}

int32_t GxTaskUIDropMenuItemIs::OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    // The dialog can only block the press if an overlay exists; with none, the press goes on to
    // the button.
    if (overlay && overlay->IsShutdownDialogActive()) return 0;
    return GxTaskUIButtonIs::OnMouseLeftDown(pos, keys, doubleClick);
}

// ---- GxTaskUIDropMenuIs ----

GxTaskUIDropMenuIs::GxTaskUIDropMenuIs(GxTaskFolder* parent, const GxWChar* taskName,
                                       const GxWChar* localName, int32_t localIndex)
    : GxTaskUIButtonIs(parent, taskName, localName, localIndex, false) {
    SetTaskType(kUIType);
    m_ModalFlag = true;
    m_Items.reserve(5);
}

GxTaskUIDropMenuIs::~GxTaskUIDropMenuIs() = default;

bool GxTaskUIDropMenuIs::SaveState(GxContentWriterBase& writer) {
    // Goes straight to GxTaskUIBase, past the button's own state. LoadState skips the same level,
    // and the two must stay paired to handle the same keys.
    return GxTaskUIBase::SaveState(writer);
}

bool GxTaskUIDropMenuIs::LoadState(GxContentReaderBase& reader) {
    return GxTaskUIBase::LoadState(reader);
}

bool GxTaskUIDropMenuIs::LoadImage() {
    return LoadPlainImages(kMenuMessages);
}

int32_t GxTaskUIDropMenuIs::ChooseImageIndex(bool allowed) const {
    if (m_Open) return kOn;
    return GxTaskUIButtonIs::ChooseImageIndex(allowed);
}

int32_t GxTaskUIDropMenuIs::OnMouseMove(const GxVector2& pos, uint32_t keys) {
    if (!IsInputAllowed() || m_Open) return 0;
    return GxTaskUIButtonIs::OnMouseMove(pos, keys);
}

int32_t GxTaskUIDropMenuIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (!IsInputAllowed()) return 0;
    if (m_Open) {
        Close(kCloseMs);
        return 0;
    }
    const GxVector3 world = GetWorldPos();
    return PressOnDown(kUIEventLButtonDown, pos, world, HitTestClient(world, pos.x, pos.y),
                       [this] { m_PressFlash = kPressFlashSteps; });
}

int32_t GxTaskUIDropMenuIs::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/,
                                             bool /*doubleClick*/) {
    if (IsInputAllowed() && m_Open) Close(kCloseMs);
    return 0;
}

void GxTaskUIDropMenuIs::Open(int32_t /*unused*/) {
    if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage())) overlay->HideHelpTip();
    // The raised level becomes the menu's priority: starting from level 0 both are 1, and over a
    // dialog that already holds level 1 both are 2.
    if (GxUIManage* ui = GetUIManage()) SetModalPriority(ui->RaiseInputLevel());
    ResumeChildren();
    // Drops the pause that a Close still in progress has queued, which would otherwise stop the
    // items while they unfold.
    ClearActions();
    float row = 0.0f;
    for (GxTaskUIDropMenuItemIs* item : m_Items) {
        item->ClearActions();
        item->SetAlpha(0);
        const GxVector2 home = item->GetHomePos();
        item->SetPos(GxVector3(home.x, home.y, 0.0f));
        // With home y 100 and items 40 high, rows 0, 1 and 2 end at 100, 140 and 180. The row is
        // multiplied by the item's own height, so the spacing is even only when all heights are
        // equal.
        item->AddMoveTo(GxVector3(home.x, home.y + row * static_cast<float>(item->GetContentHeight()), 0.0f),
                        kOpenMs, kGxInterEaseIn);
        GxActionParam fade;
        fade.m_ActionType = kGxActionAlpha;
        fade.m_InterMode = kGxInterLinear;
        fade.m_TimeLeft = fade.m_TimeTotal = kFadeInMs;
        // An alpha action takes its target from x; 255 is fully opaque.
        fade.m_End = GxVector3(255.0f, 0.0f, 0.0f);
        item->AddAction(1, fade);
        row += 1.0f;
    }
    m_Open = true;
}

bool GxTaskUIDropMenuIs::Close(int32_t ms) {
    ClearActions();
    for (GxTaskUIDropMenuItemIs* item : m_Items) {
        item->ClearActions();
        const GxVector2 home = item->GetHomePos();
        // The slide starts from wherever the item is now, so a half-unfolded menu folds from
        // there. The alpha is not touched.
        item->AddMoveTo(GxVector3(home.x, home.y, 0.0f), ms, kGxInterEaseOut);
    }
    GxActionParam pause;
    pause.m_ActionType = kGxActionPauseChildren;
    pause.m_InterMode = kGxInterLinear;
    // Lasts as long as the slides, because pausing the children at once would freeze the items
    // before they get home.
    pause.m_TimeLeft = pause.m_TimeTotal = ms;
    AddAction(1, pause);
    // The input level is shared with the system dialogs: only the menu's own
    // raise is given back.
    if (m_Open) {
        if (GxUIManage* ui = GetUIManage()) ui->LowerInputLevel();
    }
    SetModalPriority(0);
    // Cleared only after the level was lowered, so a second Close finds it false and lowers
    // nothing.
    m_Open = false;
    return true;
}
