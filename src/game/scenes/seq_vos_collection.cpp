/*
 * Builds the card collection screen from its layout, counts the collected cards on entry and
 * refills the card grid whenever a tab is chosen. The tab page in the player record is the shared
 * state: a tab press only stores the page and calls SetupList, which reads it back to choose the
 * radio button, kind mask and top index. The collected count is drawn in a separate pass over the
 * widgets.
 */
#include "game/scenes/seq_vos_collection.h"

#include <algorithm>

#include "core/ui_manage.h"
#include "foundation/format.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "ui/ui_button.h"
#include "ui/ui_text_panel.h"

namespace {

// The row order is a contract: the saved page is the row index plus one, and the same index
// selects the tab's button and top index. Masks are single kind bits, except -1, which has every
// bit set.
struct Tab {
    const GxWChar* m_Name;
    int32_t m_KindMask;
};
// clang-format off
constexpr Tab kTabs[SeqVosCollection::kTabCount] = {
    {u"vos_btn_decktab_all", -1},
    {u"vos_btn_decktab_leader", 1},
    {u"vos_btn_decktab_warden", 2},
    {u"vos_btn_decktab_spell", 4},
    {u"vos_btn_decktab_trap", 8},
    {u"vos_btn_decktab_item", 16},
};
// clang-format on
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A saved tab page as an index of the tab table (pages are 1-based).
int32_t TabIndex(int32_t page) {
    // The result indexes arrays unchecked, so a bad saved page must be clamped: 0 gives row 0, 9
    // gives row 5.
    return std::clamp(page, 1, SeqVosCollection::kTabCount) - 1;
}

}  // namespace

SeqVosCollection::SeqVosCollection(GxTaskBase* parent) : SeqVosScreen(parent, u"SeqVosCollection") {
    GxTaskFolder* ui = GetUIFolder();
    m_LargeCard = new VosTaskUILargeCard(ui, nullptr, u"vos_infolarge_card", 0);
    if (auto* desc = RequireWidget<GxTaskUITextPanelFx>(u"vos_tip_carddesc_collection")) {
        desc->SetAutoAlign(0);
        m_LargeCard->m_pDescText = desc;
    }
    m_LargeCard->SetPos(GxVector3(8.0f, 32.0f, 0.0f));
    m_LargeCard->m_IsDetails = false;
    for (int32_t i = 0; i < kTabCount; ++i)
        m_Tabs[static_cast<size_t>(i)] = RequireWidget<GxTaskUIBase>(kTabs[i].m_Name);
    // The result is dropped because presses are matched by name; the lookup still reports a layout
    // without the button.
    RequireWidget<GxTaskUIBase>(u"vos_btn_back_collection");

    m_ListView = RequireWidget<VosTaskUICollectionCardListViewFx>(u"vos_lview_collection");
    // Without the list the screen still works; SetupList tests the pointer again.
    if (m_ListView == nullptr) return;
    BuildChildLayout(*m_ListView);
    BindListScroll(*m_ListView, u"vos_btn_scroll_up_large", u"vos_btn_scroll_down_large",
                   u"vos_vsld_scroll_collection");
    m_ListView->m_pInspectorTarget = m_LargeCard;
    m_ListView->CreateCardGrid(kRows, kCardsPerRow, u"vos_litem_collection_card");
    m_ListView->m_GridOrigin = GxVector2(8.0f, 78.0f);
}

SeqVosCollection::~SeqVosCollection() = default;

void SeqVosCollection::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    LoadVisitPictures(u"bg_collection.png", u"ui_vosinfo.gis");
    m_CollectedCount = 0;
    for (const VosCardCollect& record : User().m_CardPool->GetCatalog())
        m_CollectedCount += record.m_IsCollect;
    SetupList();
}

void SeqVosCollection::SetupList() {
    ReleaseCardImages();
    VosUISetting& setting = User().m_UISetting;
    // The saved tab decides both the kind mask and the top index: its radio
    // button is selected, so the buttons never show another tab than the list.
    const int32_t tab = TabIndex(setting.m_Collection_CardListCardTabPage);
    // The cast gives null for a missing tab button; the kind mask below is applied all the same.
    if (auto* radio = dynamic_cast<GxTaskUIRadioButtonIs*>(m_Tabs[static_cast<size_t>(tab)]))
        radio->SelectInGroup();
    m_Filter.m_KindMask = kTabs[tab].m_KindMask;
    if (m_ListView != nullptr)
        m_ListView->FillFromPool(m_Filter, setting.m_Collection_CardListTopIndexes[tab], 11);
}

// Compares names instead of the stored pointers, which may be null.
int32_t SeqVosCollection::FindTab(const GxTaskUIBase* sender) const {
    for (int32_t i = 0; i < kTabCount; ++i)
        if (sender->GetTaskLocalName() == kTabs[i].m_Name) return i;
    return -1;
}

std::vector<GxWString> SeqVosCollection::BackKeyButtons() const {
    return {u"vos_btn_back_collection"};
}

int32_t SeqVosCollection::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    const int32_t tab = FindTab(sender);
    if (tab >= 0) {
        PlaySound(kSoundOpen, sender);
        // Must be stored before SetupList, which reads it: the trap tab, row 4, stores page 5,
        // which maps back to row 4 and mask 8.
        User().m_UISetting.m_Collection_CardListCardTabPage = tab + 1;
        SetupList();
        return 1;
    }
    if (sender->GetTaskLocalName() == u"vos_btn_back_collection") {
        PlaySound(kSoundPush, sender);
        ChangeTo(u"SeqVosMain");
        return 1;
    }
    return 0;
}

int32_t SeqVosCollection::SubmitDraw(int32_t step, int64_t elapsed) {
    SubmitOverWidgets();
    return SeqVosScreen::SubmitDraw(step, elapsed);
}

int32_t SeqVosCollection::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam != kDrawOverWidgets) return SeqVosScreen::Draw(drawParam, listIndex);
    DrawBitmapText(kCountFont, GetCountText(), kCountX, kCountY, kWhite);
    return 0;
}

// Pads to three characters, so 42 gives " 42" and the digits stay right-aligned up to 999.
GxWString SeqVosCollection::GetCountText() const {
    return GxFormatString(u"%3d", m_CollectedCount);
}

// A derived class is woken every frame, since it may run something that ScreenWake does not take
// into account.
int64_t SeqVosCollection::GetNextWake(int64_t /*frameUs*/) const {
    return IsExactly<SeqVosCollection>() ? ScreenWake() : kGxTaskWakeEveryFrame;
}
