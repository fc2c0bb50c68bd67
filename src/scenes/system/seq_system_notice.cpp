// The overlay's help tip and its two notice queues.
#include "core/core.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/log.h"
#include "scenes/savedata/user_data.h"
#include "scenes/system/seq_system.h"
#include "scenes/system/seq_system_internal.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_tip_help.h"

namespace {

constexpr int32_t kNoticeShowTime = 2500;
// A queue that nothing empties (a game without notice panels) stops here.
constexpr size_t kNoticeQueueLimit = 256;
// Panels are looked up by these names on each call and no pointer is kept, so a panel that is
// absent simply comes back null.
constexpr GxWChar kSystemNoticePanel[] = u"tip_sysnotice";
constexpr GxWChar kUserNoticePanel[] = u"tip_usernotice";

// Both queues build their entries here; a system notice and a user notice differ only in the sound
// passed in.
GxNoticeParam MakeNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign, uint32_t argb,
                         int32_t sound) {
    GxNoticeParam notice;
    notice.m_Text = text;
    notice.m_IconName = iconName;
    notice.m_IconAlign = iconAlign;
    notice.m_ShowTime = kNoticeShowTime;
    notice.m_UISoundID = sound;
    notice.m_NoticeID = 0;
    notice.m_TextColor = argb;
    return notice;
}

// False, with a slight error, when the queue is full.
bool Append(std::deque<GxNoticeParam>& queue, GxNoticeParam notice, const GxWChar* which) {
    // The check comes before the push, so the queue holds at most 256 entries. With 256 waiting,
    // the next notice is refused and the older ones stay.
    if (queue.size() >= kNoticeQueueLimit) {
        GxPrintSlightError(u"%sが多すぎるため追加できません:%s\n", which, notice.m_Text);
        return false;
    }
    queue.push_back(std::move(notice));
    return true;
}

}  // namespace

void SeqSystem::ShowHelpTip(const GxWString& text, const GxVector2& pos) {
    GxTaskUIBase* tip = GxFindWidget(u"tip_help");
    if (!tip) return;
    tip->Resume();
    tip->Show();
    tip->SetText(text);
    // The balloon places itself beside the point and keeps on the screen.
    if (auto* balloon = dynamic_cast<GxTaskUITipHelpIs*>(tip)) {
        balloon->PlaceAt(pos);
    } else {
        // Any other widget class gets the point itself as its position: (10, 20) puts it at x 10,
        // y 20.
        tip->SetPos(GxVector3(pos.x, pos.y, 0.0f));
    }
}

void SeqSystem::HideHelpTip() {
    // Pausing is undone by the Resume in ShowHelpTip, so the same widget serves every tip.
    if (GxTaskUIBase* tip = GxFindWidget(u"tip_help")) tip->Pause();
}

void SeqSystem::AddSystemNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign,
                                uint32_t argb) {
    Append(m_SystemNotices, MakeNotice(text, iconName, iconAlign, argb, kGxSoundNotice0), u"システム通知");
}

// Starts at most one notice per call. System notices go first; user notices wait in the game data
// until the system queue is empty.
void SeqSystem::UpdateNotices() {
    GxTaskUIBase* systemPanel = GxFindWidget(kSystemNoticePanel);
    GxTaskUIBase* userPanel = GxFindWidget(kUserNoticePanel);
    // Both panels must exist and be hidden, even when only one queue has entries. Otherwise the
    // queues keep what they hold.
    if (!systemPanel || !userPanel || systemPanel->IsVisible() || userPanel->IsVisible()) return;
    // Both are paused here because ShowNotice resumes only the panel it uses.
    systemPanel->Pause();
    userPanel->Pause();
    if (!m_SystemNotices.empty()) {
        ShowNotice(systemPanel, m_SystemNotices.front());
        // ShowNotice reads the front entry by reference, so the entry may be removed only after
        // the call.
        m_SystemNotices.pop_front();
        return;
    }
    GxUserData* data = GxFindUserData();
    // The hold keeps user notices queued without dropping them; system notices ignore it.
    if (data && !data->m_Notices.empty() && !m_HoldUserNotices) {
        ShowNotice(userPanel, data->m_Notices.front());
        data->m_Notices.pop_front();
    }
}

// Repeats the conditions of UpdateNotices without changing anything. A change to one has to be
// made in the other, or the answer no longer matches what the next update does.
bool SeqSystem::HasNoticeToShow() const {
    GxTaskUIBase* systemPanel = GxFindWidget(kSystemNoticePanel);
    GxTaskUIBase* userPanel = GxFindWidget(kUserNoticePanel);
    if (!systemPanel || !userPanel || systemPanel->IsVisible() || userPanel->IsVisible()) return false;
    if (!m_SystemNotices.empty()) return true;
    const GxUserData* data = GxFindUserData();
    return data && !data->m_Notices.empty() && !m_HoldUserNotices;
}

void SeqSystem::ShowNotice(GxTaskUIBase* panel, const GxNoticeParam& notice) {
    // Only a notice panel times its showing and hides itself; any other widget
    // class would stay on screen and hold every later notice back.
    auto* noticePanel = dynamic_cast<GxTaskUINoticePanelFx*>(panel);
    if (!noticePanel) return;
    noticePanel->Resume();
    noticePanel->SetText(notice.m_Text);
    noticePanel->SetTextColor(notice.m_TextColor);
    noticePanel->Show(notice.m_ShowTime);
    Sound().PlaySystemSound(notice.m_UISoundID, 0);
}

void GxShowHelpTip(const GxWString& text, const GxVector2& pos) {
    if (SeqSystem* overlay = GxFindSeqSystem()) overlay->ShowHelpTip(text, pos);
}

void GxHideHelpTip() {
    if (SeqSystem* overlay = GxFindSeqSystem()) overlay->HideHelpTip();
}

void GxNoticeFailure(const GxWString& text) {
    GxNoticePlayer(GxCore::GetInstance()->GetTaskManage(), text);
}

// The queue belongs to the game data, so adding works without the overlay; with no such data the
// notice is dropped.
void GxAddUserNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign, uint32_t argb) {
    if (GxUserData* data = GxFindUserData())
        Append(data->m_Notices, MakeNotice(text, iconName, iconAlign, argb, kGxSoundNotice1),
               u"ユーザー通知");
}

void GxClearUserNotices() {
    if (GxUserData* data = GxFindUserData()) data->m_Notices.clear();
    GxTaskUIBase* panel = GxFindWidget(kUserNoticePanel);
    // Clearing the queue doesn't touch a notice already on screen, so a visible panel is ended
    // separately. System notices are left alone.
    if (panel && panel->IsVisible()) panel->FlushActions();
}
