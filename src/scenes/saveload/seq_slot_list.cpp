/*
 * Runs the slot page that saving and loading share: eight plates, page buttons, a marker on the
 * newest save and the ways back. Entering loads the images, counts the pages and corrects the
 * stored page before RefreshPage turns the slot files into headers, pictures and plate states.
 * Page buttons change the page number in the user settings and refresh again, so both scenes open
 * on the same page. Leaving frees the images, while the task and its widgets stay for the next
 * visit.
 */
#include "scenes/saveload/seq_slot_list.h"

#include <algorithm>

#include "core/core.h"
#include "core/image_set_pool.h"
#include "core/novel_scene.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "foundation/format.h"
#include "foundation/system_files.h"
#include "graphics/texture.h"
#include "platform/window/virtual_key.h"
#include "scenes/savedata/user_data.h"
#include "scenes/system/seq_system.h"
#include "sound/sound_front.h"
#include "ui/ui_button.h"
#include "ui/ui_key_focus.h"

namespace {

constexpr GxWChar kImageSetName[] = u"ui_saveload.gis";

GxWString Tagged(const GxWChar* role, const GxWChar* taskName) {
    return GxWString(role) + taskName;
}

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

}  // namespace

// The folder name is also the key of the layout: SeqSave gets the rows of group "$UI:SeqSave".
// m_UI has to exist before GxCreateUIFromLayout, which is given it as the parent.
GxSeqSlotList::GxSeqSlotList(GxTaskBase* parent, const GxWChar* taskName, bool loadScene)
    : GxSeqTransitBase(parent, taskName), m_LoadScene(loadScene) {
    SetAcceptUIEventFlag(true);
    const GxWString rootName = Tagged(u"$ROOT:", taskName);
    const GxWString uiName = Tagged(u"$UI:", taskName);
    const GxWString layerName = Tagged(u"$BGLAYER:", taskName);
    auto* root = new GxTaskFolder(this, rootName.c_str(), nullptr, 0);
    m_UI = new GxTaskFolder(root, uiName.c_str(), nullptr, 0);
    m_BGLayer = new GxTaskLayer(root, layerName.c_str(), nullptr, 0);
    m_BGLayer->SetOrderZ(-10.0f);
    GxCreateUIFromLayout(uiName, m_UI, this, nullptr);
}

GxSeqSlotList::~GxSeqSlotList() = default;

// Null when the layout has no such widget or the task found is not one, so callers check the
// result.
GxTaskUIBase* GxSeqSlotList::FindWidget(const GxWChar* localName, int32_t index) const {
    return dynamic_cast<GxTaskUIBase*>(m_UI->FindTaskLocal(localName, index));
}

GxUserConfigBase* GxSeqSlotList::UserConfig() const {
    return GetTaskManage()->GetCore()->GetUserConfig();
}

int32_t GxSeqSlotList::CurrentPage() const {
    const GxUserConfigBase* user = UserConfig();
    return user ? user->m_GameDataPage : 0;
}

// Plates run down the left column, then the right: plate 6 is column 6 / 4 = 1, row 6 % 4 = 2,
// which gives (52 + 629, 134 + 280) = (681, 414).
GxPoint2 GxSeqSlotList::PlateOrigin(int32_t plate) {
    return GxPoint2(52 + 629 * (plate / 4), 134 + 140 * (plate % 4));
}

GxWString GxSeqSlotList::PlateCaption(const GxGameDataHeader& header, int32_t slot) {
    if (header.m_Valid) return header.m_SaveTime + Config().GetSaveSlotCaption(slot);
    if (slot <= kLastManualSlot) return GxFormatString(u"没有数据    No.%03d", slot);
    return u"没有数据";
}

void GxSeqSlotList::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    const GxSystemConfig& config = Config();
    m_BGLayer->LoadImage(config.m_DirUI + (m_LoadScene ? config.m_BgLoad : config.m_BgSave), 0);
    GxNcImageSetPool::Add(config.m_DirUIGis + kImageSetName);
    GxFadeOutVoiceTracks(500);
    // The count has to be known before the stored page is checked: with 21 pages, a stored 21
    // falls back to 0.
    CountPages();
    if (GxUserConfigBase* user = UserConfig();
        user && (user->m_GameDataPage >= m_PageCount || user->m_GameDataPage < 0))
        user->m_GameDataPage = 0;
    m_SelectedSlot = -1;
    RefreshPage();
    StopNovelModes();
    if (SeqSystem* overlay = GxFindSeqSystem()) overlay->m_HoldUserNotices = true;
}

void GxSeqSlotList::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    if (SeqSystem* overlay = GxFindSeqSystem()) overlay->m_HoldUserNotices = false;
    m_BGLayer->Clear();
    GxNcImageSetPool::Release(Config().m_DirUIGis + kImageSetName);
    // The scene stays for the next visit, which reads its page again: the
    // slots' pictures (up to eight of 128 KiB) would otherwise stay with it.
    for (std::unique_ptr<GxTexture>& thumbnail : m_Thumbnails) thumbnail.reset();
}

int32_t GxSeqSlotList::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    ProcessUIEvents(this);
    CountUpdate();
    return 0;
}

// The highest visible button decides, so a hidden one in between still counts: with 0, 1 and 3
// visible there are 4 pages.
void GxSeqSlotList::CountPages() {
    m_PageCount = 0;
    for (int32_t index = 0; index < kPageButtonCount; ++index) {
        const GxTaskUIBase* button = FindWidget(u"btn_pageselect", index);
        if (button && button->IsVisible()) m_PageCount = std::max(m_PageCount, index + 1);
    }
}

void GxSeqSlotList::StopNovelModes() {
    GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    if (!ui) return;
    auto* window = dynamic_cast<GxTaskFolder*>(GetTaskManage()->FindTaskByName(kGxNovelMessageWindowName));
    ui->StopSkipMode(window);
    ui->StopAutoMode(window);
}

void GxSeqSlotList::RefreshPage() {
    const int32_t page = CurrentPage();
    for (int32_t index = 0; index < m_PageCount; ++index) {
        if (GxTaskUIBase* button = FindWidget(u"btn_pageselect", index)) button->SetValueBool(index == page);
    }
    const GxSystemConfig& config = Config();
    GxUserConfigBase* user = UserConfig();
    for (int32_t i = 0; i < kPlateCount; ++i) {
        m_Thumbnails[i].reset();
        m_Headers[i].Clear();
        GxTaskUIBase* plate = FindWidget(u"btn_fileplate", i);
        if (plate && m_LoadScene) plate->SetEnabled(false);
        const int32_t slot = PlateSlot(i);
        const GxWString path = config.GetSaveFilePath(slot);
        const bool exists = !path.empty() && GxFileExistsOnDisk(path);
        // A thumbnail left behind by a save deleted outside the game is not shown.
        const GxWString thumbnail = config.GetThumbnailPath(slot);
        if (exists && !thumbnail.empty() && GxFileExistsOnDisk(thumbnail)) {
            m_Thumbnails[i] = std::make_unique<GxTexture>();
            m_Thumbnails[i]->CreateFromFile(thumbnail, GxGpuFormat::Unknown, 1, 0, false);
        }
        if (exists) {
            // A file in the slot that does not even start as a save (overwritten,
            // emptied) is damaged data too, not "no data" beside its old picture.
            if (!GxUserData::ReadHeader(path, m_Headers[i]) && m_Headers[i].m_GameDataTitle.empty())
                m_Headers[i].m_GameDataTitle = kGxDamagedGameDataTitle;
            // The file's existence decides, not its header: a damaged save can be chosen and is
            // then refused with a notice.
            if (plate && m_LoadScene) plate->SetEnabled(true);
        } else if (m_LoadScene && user && user->m_LastGameDataFileNum == slot) {
            // The newest save was deleted behind the game's back.
            user->m_LastGameDataFileNum = -1;
        }
        if (!plate) continue;
        // Page 20 covers slots 161 to 168 but the slots end at 165, so its last three plates are
        // hidden.
        plate->SetVisible(slot <= kLastSlot);
        if (slot > kLastSlot) {
            plate->SetEnabled(false);
        } else if (!m_LoadScene) {
            // The auto-save and quick-save plates are shown but cannot be overwritten.
            plate->SetEnabled(slot <= kLastManualSlot);
        }
    }
    GxTaskUIBase* marker = FindWidget(u"tip_new", 0);
    if (!marker) return;
    const int32_t newest = user ? user->m_LastGameDataFileNum : -1;
    // Without newest > 0, a value of -1 would match page 0, since -2 / 8 rounds toward zero, and
    // then index the headers with -2 % 8 = -2. The loop above has filled the headers, so a damaged
    // newest save gets no marker.
    if (newest > 0 && (newest - 1) / kPlateCount == page && m_Headers[(newest - 1) % kPlateCount].m_Valid) {
        const GxPoint2 origin = PlateOrigin((newest - 1) % kPlateCount);
        marker->SetPos(GxVector3(static_cast<float>(origin.x + 424), static_cast<float>(origin.y), 0.0f));
        marker->Show();
    } else {
        marker->Hide();
    }
}

// True means a page button was handled and the page read again; false leaves the event to the
// caller. The ends wrap: with 21 pages, previous from 0 gives 20 and next from 20 gives 0.
bool GxSeqSlotList::HandlePageButton(const GxWString& name, int32_t index) {
    GxUserConfigBase* user = UserConfig();
    if (!user) return false;
    if (name == u"btn_pageselect") {
        user->m_GameDataPage = index;
    } else if (name == u"btn_pageprev") {
        user->m_GameDataPage = user->m_GameDataPage - 1 < 0 ? m_PageCount - 1 : user->m_GameDataPage - 1;
    } else if (name == u"btn_pagenext") {
        user->m_GameDataPage = user->m_GameDataPage + 1 >= m_PageCount ? 0 : user->m_GameDataPage + 1;
    } else {
        return false;
    }
    RefreshPage();
    return true;
}

// startMode reaches the reopened scene as its m_CurrentParam1. Queued UI events are dropped even
// when there is no scene to go back to.
void GxSeqSlotList::GoBack(int32_t startMode) {
    GxTaskManage* manager = GetTaskManage();
    const GxSeqWorker* worker = manager->GetSeqWorker(GetSeqWorkIndex());
    if (worker && worker->m_Previous)
        manager->ChangeSequenceByNameString(GetSeqWorkIndex(), worker->m_PreviousName, startMode);
    ClearUIEvents();
}

// BackSpace presses btn_back by key and reports whether that worked; other keys go to the plate
// grid, with 8 / 2 = 4 rows to a column.
int32_t GxSeqSlotList::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    if (virtualKey == GX_VK_BACK) {
        auto* back = dynamic_cast<GxTaskUIButtonIs*>(FindWidget(u"btn_back", 0));
        return back && back->PressByKey() != 0 ? 1 : 0;
    }
    std::array<GxTaskUIButtonIs*, kPlateCount> plates{};
    for (int32_t i = 0; i < kPlateCount; ++i)
        plates[static_cast<size_t>(i)] = dynamic_cast<GxTaskUIButtonIs*>(FindWidget(u"btn_fileplate", i));
    // Plate i stands in column i / 4, row i % 4 (PlateOrigin).
    return GxUIGridKey(plates, kPlateCount / 2, virtualKey);
}

int32_t GxSeqSlotList::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    GxTaskUIBase* back = FindWidget(u"btn_back", 0);
    // Raises the event of a press on btn_back, so the scene's own handler chooses the start mode,
    // and whatever blocks that button blocks the right click too.
    if (back && IsUIInputAllowed(back, 0)) back->RaiseEvent(1);
    return 0;
}
