// Every control of the settings scene to and from the user settings. A switch
// is a pair of radio buttons (index 0 "off", index 1 "on"), a choice of three
// uses indices 0-2; sliders hold integers, the system page's three sliders the
// negated setting (a shorter wait is further right).
#include <span>

#include "core/core.h"
#include "core/novel_scene.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "scenes/savedata/user_data.h"
#include "scenes/settings/seq_config.h"
#include "scenes/settings/seq_config_internal.h"
#include "sound/sound_front.h"

namespace {

using UC = GxUserConfigBase;

// A row ties a button pair to a setting through a pointer to member. The same table serves showing
// and storing, so a new row covers both directions.
struct IntSwitch {
    const GxWChar* m_Name;
    int32_t UC::*m_Member;
};
// Apart from IntSwitch because the member's type is part of the pointer; it also selects the
// matching Store overload.
struct BoolSwitch {
    const GxWChar* m_Name;
    bool UC::*m_Member;
};
// Here one widget holds the number itself. The table does not say whether the sign is turned: the
// loops over kSystemSliders negate, those over kSoundSliders do not.
struct Slider {
    const GxWChar* m_Name;
    int32_t UC::*m_Member;
};
// m_Count is the number of buttons, with indices from 0. Controls3DToConfig treats 3 specially and
// anything else as 2, so a choice of four would need a change there.
struct Choice {
    const GxWChar* m_Name;
    int32_t UC::*m_Member;
    int32_t m_Count;
};

// clang-format off
const IntSwitch kSystemIntSwitches[] = {
    {u"btn_scrmode", &UC::m_ScreenMode},
    {u"btn_scrfix", &UC::m_ScreenFix},
    {u"btn_scrfilter", &UC::m_ScreenFilter},
};
const BoolSwitch kSystemBoolSwitches[] = {
    {u"btn_waitvsync", &UC::m_WaitVSYNC},
    {u"btn_usecompshader", &UC::m_UseCompiledShader},
    {u"btn_skipunread", &UC::m_AllowSkipUnreadText},
    {u"btn_showface", &UC::m_ShowFaceWindow},
    {u"btn_useautosave", &UC::m_UseAutoSave},
    {u"btn_fastshowtext", &UC::m_FastShowReadText},
    {u"btn_chgcolortext", &UC::m_ChangeColorReadText},
    {u"btn_chgcolormenu", &UC::m_ChangeColorSelectedMenu},
    {u"btn_keepautomode", &UC::m_KeepAutoModeAfterSelect},
    {u"btn_keepskipmode", &UC::m_KeepSkipModeAfterSelect},
};
// Slider = -setting.
const Slider kSystemSliders[] = {
    {u"hsld_textspeed", &UC::m_TextWaitTime},
    {u"hsld_autospeed", &UC::m_AutoWaitTime},
    {u"hsld_winalpha", &UC::m_TextWindowOpacity},
};
// The effect slider is apart: it sets the background voice too.
const Slider kSoundSliders[] = {
    {u"hsld_vol_master", &UC::m_Volume_Master},
    {u"hsld_vol_bgm", &UC::m_Volume_BGM},
    {u"hsld_vol_movie", &UC::m_Volume_Movie},
    {u"hsld_vol_rest", &UC::m_Volume_RestrainBGM},
    {u"hsld_vol_systemvoice", &UC::m_Volume_SystemVoice},
};
// Stored when the scene is left.
const BoolSwitch kSoundSwitches[] = {
    {u"btn_voicestoptiming", &UC::m_VoiceStopTiming},
    {u"btn_waitvoice", &UC::m_WaitVoiceEndOnAutoMode},
    {u"btn_novoiceskipmode", &UC::m_NoVoiceSkipMode},
};
// Stored with the volumes as well.
const BoolSwitch kSoundLiveSwitches[] = {
    {u"btn_muteoninactive", &UC::m_MuteOnInactive},
    {u"btn_usesystemvoice", &UC::m_UseSystemVoice},
};
// Both tables are shown and stored together with the page, while ReadSoundPage walks
// kSoundLiveSwitches alone.
const std::span<const BoolSwitch> kSoundPageSwitches[] = {kSoundSwitches, kSoundLiveSwitches};
const Choice k3DOptions[] = {
    {u"btn_conf3d_texfilter", &UC::m_3D_TextureFilter, 2},
    {u"btn_conf3d_aalias", &UC::m_3D_AntiAlias, 3},
    {u"btn_conf3d_shadow", &UC::m_3D_Shadow, 3},
    {u"btn_conf3d_shadowmap", &UC::m_3D_ShadowMap, 3},
    {u"btn_conf3d_reflection", &UC::m_3D_Reflection, 3},
    {u"btn_conf3d_ssao", &UC::m_3D_SSAO, 2},
    {u"btn_conf3d_softfog", &UC::m_3D_SoftFog, 2},
    {u"btn_conf3d_softprt", &UC::m_3D_SoftParticle, 2},
    {u"btn_conf3d_lighting", &UC::m_3D_Lighting, 2},
    {u"btn_conf3d_posteffect", &UC::m_3D_PostEffect, 2},
};
// clang-format on

constexpr GxWChar kWindowSize[] = u"btn_winsize";
constexpr GxWChar kEffectSlider[] = u"hsld_vol_se";
constexpr GxWChar kSoundEngine[] = u"btn_soundengine";
constexpr GxWChar kPreset[] = u"btn_conf3d_preset";
// Multiplies the text wait to give the long wait: a text wait of 5 stores 40.
constexpr int32_t kLongWaitFactor = 8;

// A missing widget leaves the setting as it was, so a layout without a control does not reset its
// value.
void Store(const GxTaskUIBase* widget, int32_t& target) {
    if (widget) target = widget->GetValueInt();
}
void Store(const GxTaskUIBase* widget, bool& target) {
    if (widget) target = widget->GetValueBool();
}
void Show(GxTaskUIBase* widget, double value) {
    if (widget) widget->SetValue(value);
}

}  // namespace

// ---- switches ----

void SeqConfig::SetPair(GxTaskFolder* folder, const GxWChar* name, int32_t value) {
    // Button 1 gets the value itself and button 0 its opposite: 0 sets them to 1 and 0, 1 sets
    // them to 0 and 1. Storing therefore needs to read button 1 alone.
    Show(Control(folder, name, 0), value == 0 ? 1.0 : 0.0);
    Show(Control(folder, name, 1), value);
}

// A value outside 0 to count - 1 turns every button off.
void SeqConfig::SetChoice(GxTaskFolder* folder, const GxWChar* name, int32_t count, int32_t value) {
    for (int32_t i = 0; i < count; ++i) Show(Control(folder, name, i), value == i ? 1.0 : 0.0);
}

// Index 0 is the fallback and is left out of the order lists used here. With {2, 1}, button 1 on
// gives 1, and neither on gives 0.
void SeqConfig::ReadChoice(GxTaskFolder* folder, const GxWChar* name, std::initializer_list<int32_t> order,
                           int32_t& target) {
    int32_t chosen = -1;
    for (int32_t index : order) {
        const GxTaskUIBase* button = Control(folder, name, index);
        // Leaves the target untouched even if an earlier button was on. This is why the loop goes
        // on after a hit: it still has to find out whether the other buttons exist.
        if (!button) return;
        if (chosen < 0 && button->GetValue() != 0.0) chosen = index;
    }
    target = chosen < 0 ? 0 : chosen;
}

// ---- the system page ----

void SeqConfig::SystemPageToControls() {
    GxTaskFolder* page = PageFolder(Page::System);
    const UC& config = Config();
    for (const IntSwitch& row : kSystemIntSwitches) SetPair(page, row.m_Name, config.*row.m_Member);
    for (const BoolSwitch& row : kSystemBoolSwitches) SetPair(page, row.m_Name, config.*row.m_Member ? 1 : 0);
    // 90 (or any size not offered) shows 100 %.
    const int32_t size = config.m_WindowModeSize;
    // The buttons run from large to small: 75 turns on index 2, 80 index 1, anything else index 0.
    SetChoice(page, kWindowSize, 3, size == 75 ? 2 : (size == 80 ? 1 : 0));
    for (const Slider& row : kSystemSliders) {
        // The slider's range holds the setting.
        if (GxTaskUIBase* slider = Control(page, row.m_Name)) slider->SetValueInt(-(config.*row.m_Member));
    }
}

// Leaves the page's other controls alone, because they are stored only when the scene is left and
// may hold choices the settings do not have yet.
void SeqConfig::DisplayToControls() {
    GxTaskFolder* page = PageFolder(Page::System);
    const UC& config = Config();
    for (const IntSwitch& row : kSystemIntSwitches) SetPair(page, row.m_Name, config.*row.m_Member);
    SetPair(page, u"btn_waitvsync", config.m_WaitVSYNC ? 1 : 0);
}

void SeqConfig::ControlsToSystemPage() {
    GxTaskFolder* page = PageFolder(Page::System);
    UC& config = Config();
    for (const IntSwitch& row : kSystemIntSwitches) Store(Control(page, row.m_Name, 1), config.*row.m_Member);
    for (const BoolSwitch& row : kSystemBoolSwitches)
        Store(Control(page, row.m_Name, 1), config.*row.m_Member);
    // -1 is no index, so it survives only when ReadChoice gave up on a missing button; the stored
    // window size is then kept. Otherwise 2, 1 and 0 become 75, 80 and 100.
    int32_t size = -1;
    ReadChoice(page, kWindowSize, {2, 1}, size);
    if (size >= 0) config.m_WindowModeSize = size == 2 ? 75 : (size == 1 ? 80 : 100);
    for (const Slider& row : kSystemSliders) {
        // Turns the sign back: a slider at -30 stores 30.
        if (const GxTaskUIBase* slider = Control(page, row.m_Name))
            config.*row.m_Member = -slider->GetValueInt();
    }
    // The long wait has no control of its own and follows the text wait just stored. It relies on
    // row 0 of kSystemSliders being the text speed; without that slider both waits stay as they
    // were.
    if (Control(page, kSystemSliders[0].m_Name))
        config.m_TextLongWaitTime = kLongWaitFactor * config.m_TextWaitTime;
}

// ---- every page ----

void SeqConfig::ConfigToControls() {
    const UC& config = Config();
    SystemPageToControls();

    GxTaskFolder* sound = PageFolder(Page::Sound);
    for (const Slider& row : kSoundSliders) {
        if (GxTaskUIBase* slider = Control(sound, row.m_Name)) slider->SetValueInt(config.*row.m_Member);
    }
    if (GxTaskUIBase* slider = Control(sound, kEffectSlider)) slider->SetValueInt(config.m_Volume_Sound);
    for (std::span<const BoolSwitch> rows : kSoundPageSwitches) {
        for (const BoolSwitch& row : rows) SetPair(sound, row.m_Name, config.*row.m_Member ? 1 : 0);
    }
    // Asked for with OptionalControl first, so a layout without these buttons is not reported as
    // faulty.
    if (OptionalControl(sound, kSoundEngine)) SetChoice(sound, kSoundEngine, 3, config.m_SoundEngineMode);

    if (GxTaskUIBase* slider = Control(PageFolder(Page::Voice), kGxConfigVoiceMaster))
        slider->SetValueInt(config.m_Volume_VoiceMaster);
    RefreshVoicePlates();
    Config3DToControls();
    // The game page belongs to the modules: each one gets the folder and fills in its own
    // controls.
    GxTaskBase* game = PageFolder(Page::Game);
    GetTaskManage()->GetCore()->ForEachModule([game](GxModuleCoreBase& module) { module.ConfigToUI(game); });
}

// The counterpart of ConfigToControls. The system page is stored before UpdateNovelScene, which
// takes the window opacity from the settings, not from the slider.
void SeqConfig::ControlsToConfig() {
    UC& config = Config();
    ControlsToSystemPage();
    GxTaskFolder* sound = PageFolder(Page::Sound);
    for (std::span<const BoolSwitch> rows : kSoundPageSwitches) {
        for (const BoolSwitch& row : rows) Store(Control(sound, row.m_Name, 1), config.*row.m_Member);
    }
    if (OptionalControl(sound, kSoundEngine))
        ReadChoice(sound, kSoundEngine, {1, 2}, config.m_SoundEngineMode);
    Controls3DToConfig();
    UpdateNovelScene();
    GxTaskBase* game = PageFolder(Page::Game);
    GetTaskManage()->GetCore()->ForEachModule(
        [game](GxModuleCoreBase& module) { module.ConfigFromUI(game); });
}

void SeqConfig::ReadSoundPage() {
    UC& config = Config();
    GxTaskFolder* sound = PageFolder(Page::Sound);
    for (const Slider& row : kSoundSliders) Store(Control(sound, row.m_Name), config.*row.m_Member);
    // The background voice has no slider: it follows the effects.
    if (const GxTaskUIBase* slider = Control(sound, kEffectSlider))
        config.m_Volume_BGV = config.m_Volume_Sound = slider->GetValueInt();
    for (const BoolSwitch& row : kSoundLiveSwitches)
        Store(Control(sound, row.m_Name, 1), config.*row.m_Member);
    // Comes after the stores, since the volumes are applied from the settings and not handed over
    // here.
    ApplyAllVolumes();
}

void SeqConfig::ReadVoicePage() {
    UC& config = Config();
    GxTaskFolder* voice = PageFolder(Page::Voice);
    Store(Control(voice, kGxConfigVoiceMaster), config.m_Volume_VoiceMaster);
    // The plates show a window onto the list, so their widgets are matched to characters by the
    // current row. On another page only the master volume is read.
    if (GetSelectedPage() == Page::Voice) {
        // Row 2 starts at plate 6, so the nine widgets stand for plates 6 to 14; with 13 plates in
        // the list, widgets 7 and 8 are passed over.
        const int32_t first = GetCurrentVoiceRow() * kPlatesPerRow;
        for (int32_t i = 0; i < kShownPlates; ++i) {
            const auto n = static_cast<size_t>(first + i);
            if (first + i < 0 || n >= m_VoicePlates.size()) continue;
            const int32_t slot = m_VoicePlates[n].m_VoiceSlot;
            // The slot indexes the per-voice arrays below, so one out of range must be dropped
            // before it is used.
            if (slot < 0 || slot >= UC::kVoiceSwitchCount) continue;
            const GxTaskUIBase* volume = Control(voice, kGxConfigPlateVolume, i);
            // A hidden control does not apply to this character, and its leftover value must not
            // be stored.
            if (volume && volume->IsVisible()) config.m_Volume_Voice[slot] = volume->GetValueInt();
            const GxTaskUIBase* voiceSwitch = Control(voice, kGxConfigPlateSwitch, i);
            if (voiceSwitch && voiceSwitch->IsVisible())
                config.m_SystemVoice_Activated[slot] = voiceSwitch->GetValueBool() ? 1 : 0;
        }
    }
    GxApplyVoiceVolume();
    GxApplySystemVoiceVolume();
    GxApplyCharacterVoiceVolume();
}

void SeqConfig::ApplyAllVolumes() {
    GxApplyBGMVolume();
    // Needs to know whether a voice is playing, so that applying the volumes in the middle of a
    // line keeps the background voice silent.
    GxApplyBGVVolume(GxIsVoicePlaying());
    GxApplyMovieVolume();
    GxApplySEVolume();
    GxApplyVoiceVolume();
    GxApplySystemVoiceVolume();
    GxApplyCharacterVoiceVolume();
}

// ---- the graphics page: only a game with 3D has the preset buttons ----

void SeqConfig::Config3DToControls() {
    GxTaskFolder* page = PageFolder(Page::Graphics);
    // The preset button stands for the whole page. Without this test Control would report every 3D
    // button as missing in a game that has none.
    if (!OptionalControl(page, kPreset)) return;
    Show3DPreset();
    const UC& config = Config();
    for (const Choice& row : k3DOptions) SetChoice(page, row.m_Name, row.m_Count, config.*row.m_Member);
}

void SeqConfig::Controls3DToConfig() {
    GxTaskFolder* page = PageFolder(Page::Graphics);
    if (!OptionalControl(page, kPreset)) return;
    UC& config = Config();
    for (const Choice& row : k3DOptions) {
        // Lists each button but 0, highest first; ReadChoice falls back to 0 when none of them is
        // on.
        if (row.m_Count == 3) {
            ReadChoice(page, row.m_Name, {2, 1}, config.*row.m_Member);
        } else {
            ReadChoice(page, row.m_Name, {1}, config.*row.m_Member);
        }
    }
    // Worked out from the options just stored, not read from the preset buttons, so it must follow
    // the loop.
    config.m_3D_Preset = config.Match3DPreset();
}

// Also writes the setting: the preset is matched anew from the options, and a result outside 0 to
// 2 leaves all three buttons off.
void SeqConfig::Show3DPreset() {
    GxTaskFolder* page = PageFolder(Page::Graphics);
    if (!OptionalControl(page, kPreset)) return;
    UC& config = Config();
    config.m_3D_Preset = config.Match3DPreset();
    SetChoice(page, kPreset, 3, config.m_3D_Preset);
}

// ---- the novel scene after the settings changed ----

void SeqConfig::ApplyWindowOpacity() {
    const GxTaskManage* manager = GetTaskManage();
    const int32_t opacity = Config().m_TextWindowOpacity;
    // Either window may be absent, for instance when no novel scene is running; the cast then
    // gives null and the window is passed over.
    for (const GxWChar* name : {kGxNovelMessageWindowName, kGxNovelNameWindowName}) {
        if (auto* window = dynamic_cast<GxTaskUIBase*>(manager->FindTaskByName(name)))
            window->SetImageAlpha(opacity);
    }
}

void SeqConfig::UpdateNovelScene() {
    ApplyWindowOpacity();
    const GxTaskManage* manager = GetTaskManage();
    const auto* data = dynamic_cast<const GxUserData*>(manager->GetCore()->GetUserData());
    auto* buttons = dynamic_cast<GxTaskFolder*>(manager->FindTaskByName(kGxNovelSelectFolderName));
    // The choice buttons are recoloured only while a choice is open and its folder exists; outside
    // one there is nothing to bring up to date.
    if (data && data->m_IsSelecting && buttons) {
        // Item 0 is not a button.
        const auto count = static_cast<int32_t>(data->m_SelectMenuItems.size());
        for (int32_t i = 1; i < count; ++i) {
            if (GxTaskBase* button = buttons->FindTaskLocal(kGxNovelSelectButtonName, i))
                data->ColorChoiceButton(i, *button);
        }
    }
    // Done whether or not a choice is open, provided a novel scene exists.
    if (GxNovelSceneBase* scene = GxFindNovelScene(manager)) scene->UpdateNameWindowPos();
}
