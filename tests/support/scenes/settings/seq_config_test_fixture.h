// The settings scene's test world: the system overlay's world (its dialogs
// answer here), the widget library's radio buttons, press buttons, sliders
// and plates over the fixture image set, a layout with every control of the
// six pages, a voice-volume table, the novel scene's stand-in with its
// windows and choice buttons, two module cores that note their hooks, a
// display that accepts or refuses changes, the sound front on a pull-mode
// mixer, the test sounds in the game folder, and a scene before this one and
// a title scene to go to.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/image_set_pool.h"
#include "scenes/savedata/novel_scene_test_fixture.h"
#include "scenes/settings/seq_config.h"
#include "sound/sound_front.h"
#include "sound/xaudio2/audio_manager.h"
#include "support/core/fake_module_core.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"
#include "support/scenes/system/seq_system_test_fixture.h"
#include "support/ui/ui_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_panel.h"
#include "ui/ui_value_widgets.h"

// Notes what the scene asks of the display; refuses while told to.
class GxTestConfigDisplay : public SeqConfigDisplayBase {
public:
    // The request is noted before the answer is given, so a refused change shows up in m_Calls
    // just like an accepted one.
    bool ChangeScreenMode(bool fullScreen) override {
        m_Calls.push_back(fullScreen ? "full" : "window");
        return m_Accept;
    }
    // Noted as one word pair, so 1280 by 720 becomes "resize 1280x720". m_Accept has no say here.
    void ResizeWindow(int32_t width, int32_t height) override {
        m_Calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Hands over the notes and leaves the list empty, so the next Take shows only what was asked
    // since this one.
    GxTestCalls Take() { return std::exchange(m_Calls, {}); }

    bool m_Accept = true;
    GxTestCalls m_Calls;
};

// A test first describes its world with AddLayout and AddVoice, then calls Enter, which builds the
// scenes once and makes the settings scene current. After that Press and Drag act on widgets found
// by page, name and index, and On, User, Hooks and display tell what came of it.
class GxSeqConfigFixture : public GxSeqSystemFixture {
public:
    // Modules of the fixture image set.
    static constexpr int32_t kRadioModule = 30;
    static constexpr int32_t kButtonModule = 31;
    static constexpr int32_t kHSliderModule = 32;
    static constexpr int32_t kVSliderModule = 33;
    static constexpr int32_t kPlateModule = 34;

    GxSeqConfigFixture() {
        // Service and draw device are global, so the previous ones are kept for the destructor to
        // put back.
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_PreviousDevice = GxNcSetDrawDevice(&m_Draw);
        game.Write("uigis/test.gis", GxTestGisBytes(GxTestUIGis()));
        game.Write("uigis/ui_config.gis", GxTestGisBytes(GxTestGis{}));
        GxTestGis faces;
        faces.crammedFiles.push_back(u"tex_faces.png");
        faces.images.push_back({u"face_aya.png", {GxTestPattern(0, 0, 0, 64, 64)}});
        faces.images.push_back({u"face_ben.png", {GxTestPattern(0, 64, 0, 64, 64)}});
        game.Write("uigis/ui_facepanel.gis", GxTestGisBytes(faces));
        EXPECT_NE(GxNcImageSetPool::Add(kGxTestUISet), nullptr);
        // Each sound is 160,000 bytes of 0x80, the midpoint of unsigned 8-bit samples and
        // therefore silence. In one channel at 8000 samples a second that lasts 20 seconds, long
        // enough for a test to find it still playing.
        for (const char* name : {"sounds/test/test_se.wav", "sounds/test/test_sysvoice.wav",
                                 "sounds/test/aya.wav", "bgm/theme.wav"})
            game.Write(name, GxTestWavWriter(1, 8000, 8).Data(std::string(20'000 * 8, '\x80')).Build());

        GxUIWidgetFactory& factory = world.core.GetUIWidgetFactory();
        // Only the five widget types the settings layout uses are taken from the library's list.
        // For other types, whatever the base fixture registered stays in place.
        for (const GxUIWidgetCreator& creator : GxGetUIWidgetCreators()) {
            if (creator.m_UIType == GxTaskUIRadioButtonIs::kUIType ||
                creator.m_UIType == GxTaskUIPressButtonIs::kUIType ||
                creator.m_UIType == GxTaskUIHSliderIs::kUIType ||
                creator.m_UIType == GxTaskUIVSliderIs::kUIType ||
                creator.m_UIType == GxTaskUIPanelIs::kUIType)
                factory.Register(creator.m_UIType, creator.m_Create);
        }
        // IDs 30 to 34 keep clear of 1 to 11, which AddOverlayModules fills in the same table; a
        // shared ID would overwrite the row.
        AddImageModule(kRadioModule, u"cfg_radio", GxTaskUIRadioButtonIs::kUIType, u"rb");
        AddImageModule(kButtonModule, u"cfg_button", GxTaskUIPressButtonIs::kUIType, u"btn");
        AddImageModule(kHSliderModule, u"cfg_hslider", GxTaskUIHSliderIs::kUIType, u"sld");
        AddImageModule(kVSliderModule, u"cfg_vslider", GxTaskUIVSliderIs::kUIType, u"vsld");
        AddImageModule(kPlateModule, u"cfg_plate", GxTaskUIPanelIs::kUIType, u"frame");

        world.core.SetModule(GxCore::kNovelModuleSlot, &novel);
        world.core.SetModule(GxCore::kGameModuleSlot, &gameModule);
        // The engine choice and the manager are both set before GxAudioInit, which is expected to
        // succeed with them.
        world.config->m_UseXAudio2 = true;
        GxAudioSetManager(&audio);
        EXPECT_TRUE(GxAudioInit(false));
    }
    ~GxSeqConfigFixture() override {
        // The members of this class are destroyed before the base's world. Deleting the tasks here
        // first means the scenes go while the display, the mixer and the module cores they may use
        // still exist.
        world.core.DeleteTaskManage();
        GxAudioTerm();
        GxAudioSetManager(nullptr);
        // The image sets are released while the test's draw device is still the one installed;
        // only then does the earlier device come back.
        GxNcImageSetPool::ReleaseAll();
        GxNcSetDrawDevice(m_PreviousDevice);
        GxSetAnim2DService(m_PreviousService);
    }

    void AddImageModule(int32_t id, const GxWChar* name, int32_t type, const GxWChar* image) {
        AddModule(id, name, type, 0, 0);
        // This is the row AddModule has just filled; the image names complete it. Width and height
        // stay 0 in the record.
        DBUIModuleRecord* record = tables.Tables().m_UIModule.GetRecord(id);
        record->ImageSetName = u"test";
        record->ImageName = image;
    }
    // One control of a layout group.
    void AddControl(const GxWChar* group, int32_t module, const GxWChar* name, int32_t index = 0,
                    int32_t min = 0, int32_t max = 0, int32_t groupID = 0) {
        // The layout refers to its module by name, so the module's row must have been filled by
        // AddImageModule beforehand.
        const DBUIModuleRecord* record = tables.Tables().m_UIModule.GetRecord(module);
        // Rows are handed out from 100 upward, clear of rows 1 to 4 of AddMiniWindowLayouts. The
        // counter has already moved on when the ID is set, hence the minus 1: the first control
        // gets row 100 and ID 100.
        DBUILayoutRecord* layout = tables.Tables().m_UILayout.GetRecord(m_NextLayout++);
        layout->ID = m_NextLayout - 1;
        layout->ParentName = group;
        layout->ModuleName = record->Name;
        layout->TaskName = name;
        layout->TaskIndex = index;
        layout->Create = 1;
        layout->Visible = 1;
        layout->Enabled = 1;
        layout->Min = min;
        layout->Max = max;
        layout->GroupID = groupID;
    }
    // Radio buttons 0 to count - 1 of one group.
    void AddRadios(const GxWChar* group, const GxWChar* name, int32_t count = 2) {
        // A fresh number for each call keeps the buttons of one setting apart from those of the
        // next, so that selecting one does not switch off another setting's button.
        ++m_NextGroup;
        // The buttons share one name and differ only by task index, which is how System, Sound and
        // the other finders tell them apart.
        for (int32_t i = 0; i < count; ++i) AddControl(group, kRadioModule, name, i, 0, 1, m_NextGroup);
    }

    // Every control of every page; the graphics page's and the sound engine's when asked.
    void AddLayout(bool with3D = true, bool withSoundEngine = true) {
        const GxWChar* ui = u"$UI:SeqConfig";
        // The six tabs form one group but, unlike the buttons from AddRadios, each has its own
        // name and index 0.
        ++m_NextGroup;
        for (const GxWChar* tab : {u"btn_tabconf_system", u"btn_tabconf_sound", u"btn_tabconf_voice",
                                   u"btn_tabconf_game", u"btn_tabconf_graphics", u"btn_tabconf_control"})
            AddControl(ui, kRadioModule, tab, 0, 0, 1, m_NextGroup);
        for (const GxWChar* button : {u"btn_back", u"btn_title", u"btn_reset", u"btn_exit"})
            AddControl(ui, kButtonModule, button);

        const GxWChar* system = u"$UI_SYSTEM:SeqConfig";
        for (const GxWChar* name :
             {u"btn_scrmode", u"btn_scrfix", u"btn_scrfilter", u"btn_waitvsync", u"btn_usecompshader",
              u"btn_skipunread", u"btn_showface", u"btn_useautosave", u"btn_fastshowtext",
              u"btn_chgcolortext", u"btn_chgcolormenu", u"btn_keepautomode", u"btn_keepskipmode"})
            AddRadios(system, name);
        AddRadios(system, u"btn_winsize", 3);
        // These three sliders run over negative values, so a test has to drag them to a negative
        // number or 0, such as -50 for the text speed.
        AddControl(system, kHSliderModule, u"hsld_textspeed", 0, -200, 0);
        AddControl(system, kHSliderModule, u"hsld_autospeed", 0, -10000, -500);
        AddControl(system, kHSliderModule, u"hsld_winalpha", 0, -255, 0);

        const GxWChar* sound = u"$UI_SOUND:SeqConfig";
        for (const GxWChar* name : {u"hsld_vol_master", u"hsld_vol_bgm", u"hsld_vol_se", u"hsld_vol_movie",
                                    u"hsld_vol_rest", u"hsld_vol_systemvoice"})
            AddControl(sound, kHSliderModule, name, 0, 0, 100);
        for (const GxWChar* name : {u"btn_voicestoptiming", u"btn_waitvoice", u"btn_novoiceskipmode",
                                    u"btn_muteoninactive", u"btn_usesystemvoice"})
            AddRadios(sound, name);
        // Without these three buttons the scene can be tested on a layout that offers no choice of
        // engine.
        if (withSoundEngine) AddRadios(sound, u"btn_soundengine", 3);
        AddControl(sound, kButtonModule, u"btn_test_se");
        AddControl(sound, kButtonModule, u"btn_test_systemvoice");

        const GxWChar* voice = u"$UI_VOICE:SeqConfig";
        AddControl(voice, kHSliderModule, u"hsld_vol_voicemaster", 0, 0, 100);
        // In spite of the prefix in its name this is a vertical slider, and the layout gives it an
        // empty range of 0 to 0.
        AddControl(voice, kVSliderModule, u"hsld_scroll_voice", 0, 0, 0);
        AddControl(voice, kButtonModule, u"btn_scrollup_voice");
        AddControl(voice, kButtonModule, u"btn_scrolldown_voice");
        for (int32_t i = 0; i < SeqConfig::kShownPlates; ++i) {
            AddControl(voice, kPlateModule, u"tip_voiceplate", i);
            // AddControl has just advanced the counter, so the plate's row is the one before it.
            // This must stay ahead of the next AddControl, which would move the counter again.
            DBUILayoutRecord* plate = tables.Tables().m_UILayout.GetRecord(m_NextLayout - 1);
            // Plates stand three to a row, 300 apart across and 200 down. Index 4 has remainder 1
            // and quotient 1, so it lands at left 400, top 300.
            plate->Left = static_cast<float>(100 + 300 * (i % 3));
            plate->Top = static_cast<float>(100 + 200 * (i / 3));
            // The slider and both buttons take the plate's index, which ties the four controls of
            // one character slot together.
            AddControl(voice, kHSliderModule, u"hsld_vol_voice", i, 0, 100);
            AddControl(voice, kButtonModule, u"btn_test_voice", i);
            AddControl(voice, kButtonModule, u"btn_systemvoice", i, 0, 1);
        }

        AddControl(u"$UI_GAME:SeqConfig", kRadioModule, u"btn_battlespeed", 0, 0, 1, ++m_NextGroup);
        // Leaving out the page's controls does not remove its tab button, which was added above
        // with the other tabs.
        if (with3D) {
            const GxWChar* graphics = u"$UI_GRAPHICS:SeqConfig";
            AddRadios(graphics, u"btn_conf3d_preset", 3);
            for (const GxWChar* name : {u"btn_conf3d_aalias", u"btn_conf3d_shadow", u"btn_conf3d_shadowmap",
                                        u"btn_conf3d_reflection"})
                AddRadios(graphics, name, 3);
            for (const GxWChar* name :
                 {u"btn_conf3d_texfilter", u"btn_conf3d_ssao", u"btn_conf3d_softfog", u"btn_conf3d_softprt",
                  u"btn_conf3d_lighting", u"btn_conf3d_posteffect"})
                AddRadios(graphics, name);
        }
    }

    // A character of the voice-volume table, shown on the voice page unless
    // said otherwise; its system voice is there and switched on by default.
    void AddVoice(int32_t id, int32_t order, const GxWChar* face = u"", const GxWChar* test = u"",
                  bool systemVoice = true, bool visible = true) {
        // One tab-separated row in the column order of the header in BuildScenes, which differs
        // from the parameter order. AddVoice(3, 1, u"face_aya.png") gives ID 3, visible 1, order
        // 1, the face, an empty test, then 1 and 1. A false systemVoice clears both Exist and
        // Enabled.
        m_VoiceRows += std::to_string(id) + "\t" + (visible ? "1" : "0") + "\t" + std::to_string(order) +
                       "\t" + GxWideToUtf8(face) + "\t" + GxWideToUtf8(test) + "\t" +
                       (systemVoice ? "1\t1" : "0\t0") + "\tvoice\n";
    }

    // The overlay, the scene before, the title, the novel scene and the
    // settings scene; then the settings scene made current, with the tab
    // given switched on (every tab keeps its state without one).
    void Enter(const GxWChar* tab = nullptr) {
        // Only the first Enter builds anything. Rows added with AddVoice after it never reach the
        // table, and a later Enter returns to the same scene object.
        if (!config) BuildScenes();
        if (tab) {
            // Every tab is cleared before the wanted one is set, so no tab left on by an earlier
            // visit remains beside it. The page folder is used without a check, so AddLayout must
            // have been called when a tab is given.
            for (GxTaskBase* child = Folder(u"$UI:SeqConfig")->GetFirstChild(); child;
                 child = child->GetNextSibling()) {
                auto* radio = dynamic_cast<GxTaskUIRadioButtonIs*>(child);
                if (radio && radio->GetTaskLocalName().starts_with(u"btn_tabconf_")) radio->SetValue(0.0);
            }
            Tab(tab)->SetValue(1.0);
        }
        // The tabs are set before this call so that the scene finds them in place when it becomes
        // current.
        world.MakeCurrent(0, config);
    }
    void BuildScenes() {
        // With no AddVoice call no file is written and the voice table is left unloaded.
        if (!m_VoiceRows.empty()) {
            game.Write("data/db_voicevolume.txt",
                       "#ID\tVisible\tOrder\tFace\tTest\tExist\tEnabled\tComment\n" + m_VoiceRows);
            EXPECT_TRUE(tables.Tables().m_VoiceVolume.Load(u"data/db_voicevolume.txt"));
        }
        // Build makes the overlay and the receiver scene, current in worker 0, which is the scene
        // Leave goes back to. The modules added by the constructor do not set m_ModulesPlaced, so
        // the overlay's own are still added here.
        Build();
        novelScene = new GxTestNovelScene(world.root, {});
        title = new GxRecordingScene(world.root, u"SeqTitle");
        config = new SeqConfig(world.root);
        config->SetDisplay(&display);
    }
    // Leaves the settings scene for the scene before it.
    void Leave() { world.MakeCurrent(0, scene); }

    // Gives null when no task has that name or the task is not a folder.
    GxTaskFolder* Folder(const GxWChar* name) {
        return dynamic_cast<GxTaskFolder*>(world.manager->FindTaskByName(name));
    }
    GxTaskUIBase* Control(const GxWChar* page, const GxWChar* name, int32_t index = 0) {
        return Local(page, name, index);
    }
    GxTaskUIBase* System(const GxWChar* name, int32_t index = 0) {
        return Control(u"$UI_SYSTEM:SeqConfig", name, index);
    }
    GxTaskUIBase* Sound(const GxWChar* name, int32_t index = 0) {
        return Control(u"$UI_SOUND:SeqConfig", name, index);
    }
    GxTaskUIBase* Voice(const GxWChar* name, int32_t index = 0) {
        return Control(u"$UI_VOICE:SeqConfig", name, index);
    }
    GxTaskUIBase* Graphics(const GxWChar* name, int32_t index = 0) {
        return Control(u"$UI_GRAPHICS:SeqConfig", name, index);
    }
    GxTaskUIBase* Tab(const GxWChar* name) { return Control(u"$UI:SeqConfig", name); }

    // The player operates the widget: a radio button comes on in its group,
    // then the event is handled as the scene's update would.
    int32_t Press(GxTaskUIBase* widget) {
        // A missing widget fails the test but returns 0 instead of crashing, so the rest of the
        // test still reports.
        EXPECT_NE(widget, nullptr);
        if (!widget) return 0;
        // The selection comes before the event, so the handler already reads the new state of the
        // group.
        if (auto* radio = dynamic_cast<GxTaskUIRadioButtonIs*>(widget)) radio->SelectInGroup();
        widget->RaiseEvent(kUIEventLButtonDown);
        return config->ProcessUIEvents(nullptr);
    }
    // A slider dragged to the value.
    void Drag(GxTaskUIBase* slider, double value) {
        // ASSERT_NE leaves the function at once and can only be used where nothing is returned,
        // which is why Press checks differently.
        ASSERT_NE(slider, nullptr);
        slider->SetValue(value);
        slider->RaiseEvent(kUIEventValueChange);
        config->ProcessUIEvents(nullptr);
    }
    // The answer button of the overlay's user dialog.
    int32_t Answer(const GxWChar* name, int32_t index = 0) { return Press(Local(u"dlg_user", name, index)); }
    // Index 1's value of a pair or the index that is on among three.
    int32_t On(GxTaskUIBase* (GxSeqConfigFixture::*page)(const GxWChar*, int32_t), const GxWChar* name,
               int32_t count = 2) {
        // The result is -1 when no button is on and 99 when more than one is. With buttons 0 and 1
        // on, on becomes 0, then 99, and further ones keep it at 99. A missing button counts as
        // off.
        int32_t on = -1;
        for (int32_t i = 0; i < count; ++i) {
            GxTaskUIBase* button = (this->*page)(name, i);
            if (button && button->GetValue() != 0.0) on = on < 0 ? i : 99;
        }
        return on;
    }
    GxUserConfigBase& User() { return *world.core.GetUserConfig(); }
    // Returns the notes both module cores have made since the last call and empties the list.
    std::vector<std::string> Hooks() { return std::exchange(journal, {}); }

    GxTestAnimGame game;
    GxFakeClock clock;
    GxTestPullMixer pull;
    GxAudioManager audio;
    GxRecordingNcDrawDevice m_Draw;
    GxTestConfigDisplay display;
    // Must stay declared ahead of the two module cores, which are constructed with it.
    std::vector<std::string> journal;
    GxFakeModuleCore novel{"VYN", 1, journal};
    GxFakeModuleCore gameModule{"VOS", 10, journal};
    GxTestNovelScene* novelScene = nullptr;
    GxRecordingScene* title = nullptr;
    SeqConfig* config = nullptr;

private:
    int32_t m_NextLayout = 100;
    int32_t m_NextGroup = 0;
    std::string m_VoiceRows;
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    GxNcDrawDevice* m_PreviousDevice = nullptr;
};
