// The settings scene's tree, its entering and leaving, the pages and their
// backgrounds, the lookups of its controls and the faces of the voice page.
#include "scenes/settings/seq_config.h"

#include <algorithm>
#include <iterator>

#include "core/core.h"
#include "core/image_set_pool.h"
#include "core/novel_scene.h"
#include "core/render_list.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "scenes/settings/seq_config_internal.h"
#include "scenes/system/seq_system.h"
#include "sound/sound_front.h"

namespace {

// One row per page: its tab, its folder and the setting with its background. The background is a
// pointer to member, so the file name is read from the system settings when the page is shown. The
// row number is also the Page value and the index in m_Pages, so rows and enumerators must keep
// the same order.
struct PageInfo {
    const GxWChar* m_Tab;
    const GxWChar* m_Folder;
    GxWString GxSystemConfig::*m_Background;
};

// In the order the tabs are tested.
const PageInfo kPages[SeqConfig::kPageCount] = {
    {u"btn_tabconf_system", u"$UI_SYSTEM:SeqConfig", &GxSystemConfig::m_BgConfigSystem},
    {u"btn_tabconf_sound", u"$UI_SOUND:SeqConfig", &GxSystemConfig::m_BgConfigSound},
    {u"btn_tabconf_voice", u"$UI_VOICE:SeqConfig", &GxSystemConfig::m_BgConfigVoice},
    {u"btn_tabconf_game", u"$UI_GAME:SeqConfig", &GxSystemConfig::m_BgConfigGame},
    {u"btn_tabconf_graphics", u"$UI_GRAPHICS:SeqConfig", &GxSystemConfig::m_BgConfigGraphics},
    {u"btn_tabconf_control", u"$UI_CONTROL:SeqConfig", &GxSystemConfig::m_BgConfigControl},
};

// The voice page's faces: a draw of the scene's own in the widgets' list.
constexpr int32_t kFaceRenderList = 5;
constexpr float kFaceOrderZ = 10000.0f;
// Marks the faces' entry in the render list; Draw compares against it and hands other parameters
// to the base class.
constexpr int32_t kFaceDrawParam = 2;
constexpr float kBackgroundOrderZ = -10.0f;
constexpr int32_t kVoiceFadeOutMs = 500;

// The graphics device, as the scene changes the display outside tests.
class SeqConfigDeviceDisplay final : public SeqConfigDisplayBase {
public:
    // The request is built from the wanted mode first, and the device's answer goes back
    // unchanged, so the caller can tell a refusal.
    bool ChangeScreenMode(bool fullScreen) override {
        GxScreenModeRequest request;
        const int32_t mode = GxBuildScreenModeRequest(fullScreen, &request);
        return GxGraphics::ChangeScreenMode(mode, &request, false);
    }
    void ResizeWindow(int32_t width, int32_t height) override {
        GxGraphics::ApplyWindowStyle(true, width, height, false);
    }
};

}  // namespace

// m_Display takes its pointer from m_DeviceDisplay, so the class must go on declaring
// m_DeviceDisplay first. The folders are made before the layout calls because each layout group is
// looked up by the name of the folder that receives its widgets.
SeqConfig::SeqConfig(GxTaskBase* parent)
    : GxSeqTransitBase(parent, kGxConfigSceneName),
      m_DeviceDisplay(std::make_unique<SeqConfigDeviceDisplay>()),
      m_Display(m_DeviceDisplay.get()) {
    SetAcceptUIEventFlag(true);
    m_Root = new GxTaskFolder(this, u"$ROOT:SeqConfig", nullptr, 0);
    m_UI = new GxTaskFolder(m_Root, u"$UI:SeqConfig", nullptr, 0);
    for (int32_t n = 0; n < kPageCount; ++n)
        m_Pages[n] = new GxTaskFolder(m_Root, kPages[n].m_Folder, nullptr, 0);
    m_BGLayer = new GxTaskLayer(m_Root, u"$BGLAYER:SeqConfig", nullptr, 0);
    m_BGLayer->SetOrderZ(kBackgroundOrderZ);
    GxCreateUIFromLayout(m_UI->GetTaskName(), m_UI, this, nullptr);
    for (GxTaskFolder* page : m_Pages) GxCreateUIFromLayout(page->GetTaskName(), page, this, nullptr);
}

SeqConfig::~SeqConfig() = default;

// The scene keeps only the pointer, so a display put in must live until it is replaced or the
// scene is gone.
void SeqConfig::SetDisplay(SeqConfigDisplayBase* display) {
    m_Display = display ? display : m_DeviceDisplay.get();
}

SeqConfigDisplayBase& SeqConfig::Display() const {
    return *m_Display;
}

// Creates the settings when the core has none yet, so callers get a reference and need no null
// check.
GxUserConfigBase& SeqConfig::Config() const {
    GxCore* core = GetTaskManage()->GetCore();
    GxUserConfigBase* config = core->GetUserConfig();
    return config ? *config : *core->CreateUserConfig();
}

// A task of that name that is not a widget counts as missing too. The report is kept per folder,
// name and index, so buttons 0 and 1 of one pair are each reported once.
GxTaskUIBase* SeqConfig::Control(GxTaskFolder* folder, const GxWChar* name, int32_t index) {
    if (!folder) return nullptr;
    if (GxTaskUIBase* widget = OptionalControl(folder, name, index)) return widget;
    // The lookup's own message names it, once: the scene asks on every event.
    if (m_ReportedMissing.emplace(folder, name, index).second) folder->GetTaskLocal(name, index);
    return nullptr;
}

GxTaskUIBase* SeqConfig::OptionalControl(GxTaskFolder* folder, const GxWChar* name, int32_t index) {
    return folder ? dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(name, index)) : nullptr;
}

// ---- pages ----

bool SeqConfig::IsTabButton(const GxWString& name) {
    return std::any_of(std::begin(kPages), std::end(kPages),
                       [&](const PageInfo& page) { return name == page.m_Tab; });
}

// With two tabs on, the earlier row wins; a tab the layout lacks counts as off.
SeqConfig::Page SeqConfig::GetSelectedPage() const {
    for (int32_t n = 0; n < kPageCount; ++n) {
        const GxTaskUIBase* tab = OptionalControl(m_UI, kPages[n].m_Tab);
        if (tab && tab->GetValue() != 0.0) return static_cast<Page>(n);
    }
    return Page::None;
}

// Pauses all six folders before resuming one, so two pages cannot run together. With no tab on,
// they stay paused and the background stays as it was.
void SeqConfig::ShowSelectedPage() {
    for (GxTaskFolder* page : m_Pages) page->Pause();
    const Page selected = GetSelectedPage();
    if (selected == Page::None) return;
    const auto n = static_cast<int32_t>(selected);
    const GxSystemConfig& config = GetTaskManage()->GetCore()->GetSystemConfigOrDefaults();
    m_BGLayer->LoadImage(config.m_DirUI + config.*kPages[n].m_Background, 0);
    m_Pages[n]->Resume();
}

// ---- entering and leaving ----

void SeqConfig::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    GxTaskManage* manager = GetTaskManage();
    GxCore* core = manager->GetCore();
    // Skip and auto mode end here, as if the player had switched them off.
    if (GxUIManage* ui = core->GetUIManage()) {
        auto* window = dynamic_cast<GxTaskFolder*>(manager->FindTaskByName(kGxNovelMessageWindowName));
        ui->StopSkipMode(window);
        ui->StopAutoMode(window);
    }
    // Without its controls' pictures the screen would be black with nothing
    // to press: the pool has reported the missing set once, and the player
    // goes back to where the settings were opened from, the settings untouched.
    m_ControlsShown = GxNcImageSetPool::Add(GxConfigImageSetPath(kGxConfigImageSet)) != nullptr;
    // m_ControlsShown is already false here, which makes OnSequenceLeave return early: controls
    // that were not filled on this visit are not stored over the settings.
    if (!m_ControlsShown) {
        ReturnToPrevious();
        return;
    }
    // The voice page's faces only: the page works without them.
    m_FacesHeld = GxNcImageSetPool::Add(GxConfigImageSetPath(kGxConfigFaceImageSet)) != nullptr;
    GxFadeOutVoiceTracks(kVoiceFadeOutMs);
    // Cleared on each visit, so that leaving notifies the modules only of changes made during this
    // one.
    m_GameTouched = false;
    m_3DTouched = false;
    ShowSelectedPage();
    // Must come before ConfigToControls, which refreshes the plates built here.
    BuildVoicePlates();
    ConfigToControls();
    if (SeqSystem* overlay = GxFindSeqSystem()) overlay->m_HoldUserNotices = true;
}

void SeqConfig::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    // Pairs with the early return in OnSequenceEnter. The flag is cleared next, so a second call
    // would not store the controls or release the image sets again.
    if (!m_ControlsShown) return;
    m_ControlsShown = false;
    if (SeqSystem* overlay = GxFindSeqSystem()) overlay->m_HoldUserNotices = false;
    // The three reads together bring the pages into the settings. They come before the module
    // notices and the save, so both see the final values.
    ControlsToConfig();
    ReadSoundPage();
    ReadVoicePage();
    GxStopTestSounds();
    const GxCore* core = GetTaskManage()->GetCore();
    if (m_GameTouched)
        core->ForEachModule([](GxModuleCoreBase& module) { module.NotifyGameConfigChanged(); });
    if (m_3DTouched) core->ForEachModule([](GxModuleCoreBase& module) { module.Notify3DConfigChanged(); });
    m_BGLayer->Clear();
    GxNcImageSetPool::Release(GxConfigImageSetPath(kGxConfigImageSet));
    // Released only if this visit's Add succeeded, which keeps the pool's calls paired.
    if (m_FacesHeld) GxNcImageSetPool::Release(GxConfigImageSetPath(kGxConfigFaceImageSet));
    m_FacesHeld = false;
    // Last, after the modules were notified, so settings they change in their notices are saved
    // too.
    GetTaskManage()->GetCore()->SaveUserConfig();
}

// Code and value are ignored: any window event sets all the controls from the settings again.
int32_t SeqConfig::OnWindowEvent(int32_t /*code*/, int32_t /*value*/) {
    ConfigToControls();
    return 0;
}

// ---- drawing ----

int32_t SeqConfig::SubmitDraw(int32_t step, int64_t elapsed) {
    // On the other pages no entry is queued, so DrawFaces is not called for them.
    if (GetSelectedPage() == Page::Voice) {
        if (GxTaskRenderManage* list = GetTaskManage()->GetCore()->GetRenderList(kFaceRenderList))
            list->AddTask(kFaceOrderZ, this, kFaceDrawParam, kGxRenderAddAscending);
    }
    return GxSeqTransitBase::SubmitDraw(step, elapsed);
}

int32_t SeqConfig::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam != kFaceDrawParam) return GxSeqTransitBase::Draw(drawParam, listIndex);
    DrawFaces();
    return 0;
}
