// The main novel scene's commands for the script: the line and its speaker,
// the face that follows the speaker's standing picture, and the choice menu.
#include <cstdint>
#include <vector>

#include "core/actor_params.h"
#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/layer_content.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/log.h"
#include "foundation/path_util.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"
#include "novel/vyn_tasks.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "ui/ui_message_window.h"
#include "ui/ui_text_box.h"

namespace {

constexpr GxWChar kStandFolderName[] = u"$STAND:SeqVynMain";
constexpr int32_t kScreenWidth = 1280;
// The choice buttons slide in from this far left of centre and out as far right.
constexpr float kChoiceSlide = 32.0f;
constexpr int32_t kChoiceStagger = 50;  // ms between the buttons sliding in
constexpr int32_t kChoiceFade = 200;
constexpr int32_t kChosenHold = 400;  // ms the taken choice stays before it fades
constexpr int32_t kChoiceHelpTime = 200;

// The settings are fetched on each call, so a value changed while the scene runs counts from the
// next use.
const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

// A null actor is accepted, since windows such as the face window may be absent from the tree.
void SetShown(GxTaskActor* actor, bool shown) {
    if (!actor) return;
    if (shown) {
        actor->Show();
    } else {
        actor->Hide();
    }
}

// A linear alpha action towards the value on the actor's first list.
void AddFade(GxTaskActor* actor, int32_t alpha, int32_t milliseconds) {
    // The target alpha travels in the x component of the end vector. Time left and time total
    // start equal, so the fade runs its full length from the moment its turn comes in list 0.
    GxActionParam action;
    action.m_ActionType = kGxActionAlpha;
    action.m_InterMode = kGxInterLinear;
    action.m_TimeLeft = action.m_TimeTotal = milliseconds;
    action.m_End = GxVector3(static_cast<float>(alpha), 0.0f, 0.0f);
    actor->AddAction(0, action);
}

// The files a layer shows now: its stack of images, or its one image file.
std::vector<GxWString> ShownFiles(const GxTaskLayer& layer) {
    // The stack of images wins over the single file name. Content of other types gives an empty
    // list, which SyncFace takes as a standing picture that shows nothing.
    const GxLayerContent& content = layer.GetCurrentContent();
    if (!content.m_MultiContentFileName.empty()) return content.m_MultiContentFileName;
    if (content.m_ContentType == kGxLayerContentImage || content.m_ContentType == kGxLayerContentTexture) {
        if (!content.m_ContentFileName.empty()) return {content.m_ContentFileName};
    }
    return {};
}

// Null when the folder is missing, when it has no button of that index or when the task found is
// not a widget; callers have to test the result.
GxTaskUIBase* ChoiceButton(GxTaskFolder* folder, int32_t index) {
    return folder ? dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(kGxNovelSelectButtonName, index))
                  : nullptr;
}

}  // namespace

void SeqVynMain::SetMessageText(const GxWString& text, bool readFlag, bool ignoreKinsoku,
                                bool disableAutoNewline) {
    // The hiding by the script ends even when there is no message window to take the text.
    if (VynGameDataBase* data = VynGetServices().m_GameData) data->SetWindowHiddenByCommand(false);
    if (m_MessageWindow)
        m_MessageWindow->SetMessageText(text, true, readFlag, ignoreKinsoku, disableAutoNewline);
}

void SeqVynMain::ClearMessage() {
    if (m_MessageWindow) m_MessageWindow->ClearText();
    // ClearName also empties the speaker in the game data, so a later SyncFace finds no speaker
    // and clears the face.
    ClearName();
}

void SeqVynMain::SetName(const GxWString& charName, const GxWString& syncName, int32_t nameMode) {
    // The speaker is stored before the mode is looked at. Mode 0 therefore hides the plate but
    // keeps the speaker, and an unknown mode such as 9 changes the speaker while plate and image
    // stay as they were.
    if (VynGameDataBase* data = VynGetServices().m_GameData)
        data->SetSpeaker(charName, syncName.empty() ? charName : syncName);
    const auto showPlate = [this](const GxWString& text) {
        if (m_NameWindow) {
            m_NameWindow->SetText(text);
            m_NameWindow->Show();
        }
    };
    // A text plate must drop the image of the previous speaker, or both would be on show together.
    const auto hideImage = [this] {
        if (!m_NameImageLayer) return;
        m_NameImageLayer->Clear();
        m_NameImageLayer->Hide();
    };
    if (charName.empty() || nameMode == 0) {
        if (m_NameWindow) {
            m_NameWindow->SetText(GxWString());
            m_NameWindow->Hide();
        }
        hideImage();
        return;
    }
    if (nameMode == 1) {
        showPlate(charName);
        hideImage();
        return;
    }
    if (nameMode != 2 && nameMode != 3) return;
    GxWString image;
    if (VynResolveResource(VynResourceKind::NameImage, Config().m_DirName, charName, &image)) {
        // The plate is shown with empty text, because the picture carries the name; text left from
        // the last speaker would otherwise appear along with it.
        showPlate(GxWString());
        if (m_NameImageLayer) {
            m_NameImageLayer->LoadTexture(image, 0);
            m_NameImageLayer->Show();
        }
    } else if (nameMode == 2) {
        // Mode 2 without a picture also takes back the speaker stored at the top of this method,
        // so the face has nobody to follow.
        ClearName();
    } else {
        showPlate(charName);
        hideImage();
    }
}

// Follows a chain from the speaker's sync name to the character record, then to the standing
// picture of that character and its files, and from each file title to a face image. A break in
// the chain clears the face unless a mode bit keeps it. Mode 0 leaves the face untouched.
void SeqVynMain::SyncFace(int32_t faceSyncMode) {
    if (!m_FaceLayer || faceSyncMode == 0) return;
    const int32_t fade = Config().m_FaceTransitTime;
    // The image fades out over the configured time while the window hides at once, and the text
    // indent is worked out again for a line without a face.
    const auto clear = [this, fade] {
        m_FaceLayer->Unload(fade);
        if (m_FaceWindow) m_FaceWindow->Hide();
        UpdateTextIndent();
    };
    const VynGameDataBase* data = VynGetServices().m_GameData;
    // An empty speaker name clears the face whatever the mode bits say; bits 2 and 4 apply further
    // down.
    if (!data || data->GetSpeakerName().empty()) {
        clear();
        return;
    }
    const int32_t character = GxFindVynCharIndex(data->GetSpeakerSyncName());
    const DBVynCharRecord* record =
        character < 0 ? nullptr : GxGetEngineTables().m_VynChar.GetRecord(character);
    if (!record) {
        // The mode is tested bit by bit, so 6 keeps the face in both cases, for a speaker without
        // a character and for an empty standing picture.
        if ((faceSyncMode & 2) == 0) clear();
        return;
    }
    auto* stands = dynamic_cast<GxTaskFolder*>(GetTaskManage()->FindTaskByName(kStandFolderName));
    auto* stand =
        stands ? dynamic_cast<GxTaskLayer*>(stands->FindTaskLocalByString(record->CharName, 0)) : nullptr;
    if (!stand) {
        clear();
        return;
    }
    const std::vector<GxWString> standFiles = ShownFiles(*stand);
    if (standFiles.empty()) {
        if ((faceSyncMode & 4) == 0) clear();
        return;
    }
    std::vector<GxWString> faces;
    for (const GxWString& file : standFiles) {
        GxWString face;
        // The face has the same title as the standing file but lies in the character's face
        // folder: cg/stand/taro/smile.png leads to cg/face/taro/smile.png. One file without a
        // match clears the whole face, so a partly filled stack is never loaded.
        if (!VynResolveResource(VynResourceKind::Face, record->FacePath, GxPathGetFileTitle(file), &face)) {
            clear();
            if (Config().m_ErrorStopNotFound_FACE)
                GxPrintError(u"フェイス同期のための画像ファイルが見つかりません[%s]", face);
            return;
        }
        faces.push_back(face);
    }
    // An unchanged list is not loaded again, so further lines with the same expression do not
    // restart the fade.
    if (ShownFiles(*m_FaceLayer) != faces) m_FaceLayer->LoadTextureFiles(faces, fade);
    SetShown(m_FaceWindow, m_FaceLayer->HasContent() && VynUserConfig().m_ShowFaceWindow);
    // The line just set is drawn this frame: its indent follows the face now.
    UpdateTextIndent();
}

// Lays the visible choices out in rows, gives their buttons the slide-in actions and marks the
// game data as selecting. DecideSelect later undoes this state and sends the script on.
void SeqVynMain::OpenSelectMenu() {
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return;
    const std::vector<VynSelectItem> items = data->GetSelectMenuItems();
    // Choices count from 1 and match their index in the list, so entry 0 is not used. A list
    // shorter than the buttons leaves the remaining ones invisible.
    const auto visible = [&items](int32_t i) {
        return i < static_cast<int32_t>(items.size()) && items[static_cast<size_t>(i)].m_Visible;
    };
    int32_t count = 0;
    for (int32_t i = 1; i <= kChoiceCount; ++i) count += visible(i) ? 1 : 0;
    if (count == 0) {
        // The last choice goes back to 0, but the selecting flag is handed back as it was, so an
        // empty menu neither opens nor closes anything.
        data->SetSelectState(data->IsSelecting(), 0);
        return;
    }
    auto* folder = dynamic_cast<GxTaskFolder*>(GetTaskManage()->FindTaskByName(kGxNovelSelectFolderName));
    const GxSystemConfig& config = Config();
    GxTaskUIBase* first = ChoiceButton(folder, 1);
    // The height of button 1 sets the row height for the whole menu: 40 pixels plus a margin of 16
    // give rows of 56.
    const int32_t step = (first ? first->GetContentHeight() : 0) + config.m_SelmenuItemMarginHeight;
    const float windowY =
        m_MessageWindow ? m_MessageWindow->GetPos().y : static_cast<float>(GxCore::kLogicalHeight);
    // Centres the rows between the screen top and the message window. With the window at 500 and
    // two rows of 56, y starts at (500 - 112) / 2 = 194. Ten such rows need 560 and start at -30,
    // above the screen.
    auto y = static_cast<int32_t>((windowY - static_cast<float>(count * step)) * 0.5f);
    const VynPermanentDataBase* perman = VynGetServices().m_Perman;
    const bool markTaken = VynUserConfig().m_ChangeColorSelectedMenu;
    const GxWString hash = data->GetSelectHash();
    int32_t rank = 0;
    for (int32_t i = 1; i <= kChoiceCount; ++i) {
        GxTaskUIBase* button = ChoiceButton(folder, i);
        if (!button) continue;
        // A hidden choice takes no row and no rank, so the visible ones close up without a gap.
        if (!visible(i)) {
            button->Hide();
            continue;
        }
        const VynSelectItem& item = items[static_cast<size_t>(i)];
        button->SetText(item.m_Text);
        button->SetDescript(item.m_Help);
        button->SetAutoHelpTime(item.m_Help.empty() ? -1 : kChoiceHelpTime);
        button->SetEnabled(item.m_Enable);
        // Starts 32 pixels left of the centred place: a button 200 wide starts at (1280 - 200) / 2
        // - 32 = 508 and ends its slide at 540.
        const int32_t x = (kScreenWidth - button->GetContentWidth()) / 2 - static_cast<int32_t>(kChoiceSlide);
        button->SetPos(GxVector3(static_cast<float>(x), static_cast<float>(y), button->GetPos().z));
        y += step;
        // Made transparent before it is shown, or a button waiting for its turn would already be
        // seen.
        button->SetAlpha(0);
        button->Show();
        // The delay follows the rank among visible choices, not the choice number: with choices 1
        // and 3 visible, they wait 0 and 50 ms.
        const int32_t delay = rank * kChoiceStagger;
        button->AddWait(0, delay);
        AddFade(button, 255, kChoiceFade);
        // The move runs on list 1 beside the fade on list 0, so it needs the same wait of its own
        // to start together with the fade.
        button->AddWait(1, delay);
        button->AddMoveBy(GxVector3(kChoiceSlide, 0.0f, 0.0f));
        if (auto* styled = dynamic_cast<GxUITextBoxStyled*>(button)) {
            // A choice counts as taken under the hash of its menu and its number, the same pair
            // that DecideSelect stores.
            const bool taken = markTaken && perman && perman->IsSelectedMenuFlag(hash, i);
            styled->SetTextColor(taken ? config.m_SelectTextColor1 : config.m_SelectTextColor0);
        }
        ++rank;
    }
    data->SetSelectState(true, 0);
}

void SeqVynMain::DecideSelect(int32_t index) {
    if (index < 1 || index > kChoiceCount) {
        GxPrintError(u"SeqVynMain::DecideSelect/选项编号超出范围 (%d)\n", index);
        return;
    }
    const GxUserConfigBase& settings = VynUserConfig();
    if (GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage()) {
        if (!settings.m_KeepAutoModeAfterSelect && ui->m_AutoMode) ui->StopAutoMode(m_MessageWindow);
        if (!settings.m_KeepSkipModeAfterSelect && ui->m_SkipMode) ui->StopSkipMode(m_MessageWindow);
    }
    auto* folder = dynamic_cast<GxTaskFolder*>(GetTaskManage()->FindTaskByName(kGxNovelSelectFolderName));
    for (int32_t i = 1; i <= kChoiceCount; ++i) {
        GxTaskUIBase* button = ChoiceButton(folder, i);
        // Buttons not on show get no actions, so a call without an open menu animates nothing.
        if (!button || !button->IsVisible()) continue;
        if (i == index) {
            // The taken button stays in place for 400 ms, then fades in 200 and hides after 600 in
            // total. The others slide right and fade at once.
            button->AddWait(0, kChosenHold);
        } else {
            button->AddMoveBy(GxVector3(kChoiceSlide, 0.0f, 0.0f));
        }
        AddFade(button, 0, kChoiceFade);
        button->AddHide();
    }
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return;
    const std::vector<VynSelectItem> items = data->GetSelectMenuItems();
    data->SetSelectState(false, index);
    if (VynPermanentDataBase* perman = VynGetServices().m_Perman)
        perman->SetSelectedMenuFlag(data->GetSelectHash(), index);
    // A copy, so the label stays valid through the reset below. The size test guards against a
    // list shorter than the ten allowed numbers.
    const VynSelectItem item =
        index < static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(index)] : VynSelectItem();
    if (!item.m_Label.empty()) {
        GxKivSystem& system = GxGetKivSystem();
        GxKivWorker* worker = system.GetWorker();
        // Call returns to the place after the menu, Jump does not. No worker counts as a failed
        // move, the same as a label that is not found.
        const bool moved =
            worker && (item.m_UseGosub ? worker->Call(item.m_Label) : worker->Jump(item.m_Label));
        if (!moved) {
            GxPrintError(u"选项[%d]号的标签 [%s] 未找到\n", index, item.m_Label);
            if (GxKiv* kiv = system.GetKiv()) kiv->SetErrorFlag();
        }
    }
    // The reset comes last because the hash and the items are read from the menu above. It also
    // runs after a missing label.
    data->ResetSelectMenu();
}
