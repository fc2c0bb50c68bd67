// The extras screens' test world: the widget library's fixture (a game folder
// with fake textures, its UI tables and image set, the widget classes
// registered, a recording draw device) with the game's permanent and game
// data, sound switched off (the sound front then only keeps its records), the
// image sets "ui_extra.gis" and the thumbnail sets, and helpers that place a
// screen's widgets in the layout table and press them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "sound/xaudio2/audio_manager.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"
#include "support/ui/ui_fixture.h"

// The voice back end on a pull-mode mixer with sound switched on, for the
// tests that listen to the music's two channels, and a music file to play.
class GxExtrasAudio {
public:
    GxExtrasAudio(GxSystemConfig& config, GxTestAnimGame& game) : m_Config(config) {
        GxAudioSetManager(&m_Audio);
        config.m_NoSound = false;
        config.m_UseXAudio2 = true;
        EXPECT_TRUE(GxAudioInit(false));
        // Long enough that nothing ends while a test runs (8 kHz, 8 bits).
        for (const char* name : {"bgms/a.wav", "bgms/b.wav"})
            game.Write(name, GxTestWavWriter(1, 8000, 8).Data(std::string(20'000 * 8, '\x80')).Build());
    }
    ~GxExtrasAudio() {
        GxAudioTerm();
        GxAudioSetManager(nullptr);
        m_Config.m_NoSound = true;
    }
    GxExtrasAudio(const GxExtrasAudio&) = delete;
    GxExtrasAudio& operator=(const GxExtrasAudio&) = delete;

    // The music's channels that play, as "0", "1" or "01".
    std::string MusicChannels() const {
        std::string channels;
        for (uint32_t channel : {0u, 1u}) {
            if (GxAudioIsPlaying(channel)) channels += std::to_string(channel);
        }
        return channels;
    }

private:
    GxSystemConfig& m_Config;
    GxFakeClock m_Clock;
    GxTestPullMixer m_Pull;
    GxAudioManager m_Audio;
};

class GxExtrasSceneFixture : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        m_World.config->m_NoSound = true;
        m_World.core.CreateUserConfig();
        m_World.core.SetUserData(std::make_unique<GxUserData>(m_World.core));
        m_World.core.SetUserDataPerman(std::make_unique<GxUserDataPerman>(&m_World.core));
        WriteImageSet("uigis/ui_extra.gis", {u"tip_cgplate.png", u"tip_rpplate.png"});
        WriteImageSet("uigis/th_cgmode.gis", {u"th_a.png", u"th_b.png", u"th_c.png"});
        WriteImageSet("uigis/th_rpmode.gis", {u"th_a.png", u"th_b.png", u"th_c.png"});
        // The screens the extras change to.
        for (const GxWChar* name : {u"SeqTitle", u"SeqCGModeView", u"SeqCGMode", u"SeqVynMain"})
            m_Targets.push_back(new GxSeqBase(m_World.root, name));
    }
    void TearDown() override {
        GxNcImageSetPool::ReleaseAll();
        m_World.core.SetUserData(nullptr);
        m_World.core.SetUserDataPerman(nullptr);
        GxUIFixture::TearDown();
    }

    // An image set whose images each have a texture of their own (100 x 40).
    void WriteImageSet(const std::string& path, const std::vector<GxWString>& images) {
        GxTestGis gis;
        for (const GxWString& image : images) {
            gis.crammedFiles.push_back(u"tex_" + GxWString(path.begin(), path.end()) + image);
            gis.images.push_back(
                {image, {GxTestPattern(static_cast<int32_t>(gis.crammedFiles.size() - 1), 0, 0, 100, 40)}});
        }
        m_Game.Write(path, GxTestGisBytes(gis));
    }
    // A widget of the fixture's modules ("btn", "radio", "null", ...) in the
    // layout group; group 1 makes the radio buttons one group.
    void Place(const GxWChar* group, const GxWChar* module, const GxWChar* task, int32_t index, float left,
               float top, int32_t groupID = 0, int32_t value = 0) {
        DBUILayoutRecord* record = m_Tables.Tables().m_UILayout.GetRecord(m_NextLayout);
        record->ID = m_NextLayout++;
        record->ParentName = group;
        record->ModuleName = module;
        record->TaskName = task;
        record->TaskIndex = index;
        record->Create = record->Visible = record->Enabled = 1;
        record->Left = left;
        record->Top = top;
        record->GroupID = groupID;
        record->Value = value;
        record->Max = 1;
    }
    // "btn_back", "btn_prev", "btn_next", the page radios 1..pages (page 1
    // checked) and 25 entry buttons of the name, 110 pixels apart.
    void PlacePages(const GxWChar* group, const GxWChar* entryButton, int32_t pages) {
        Place(group, u"btn", u"btn_back", 0, 0, 0);
        Place(group, u"btn", u"btn_prev", 0, 0, 680);
        Place(group, u"btn", u"btn_next", 0, 1180, 680);
        for (int32_t page = 1; page <= pages; ++page)
            Place(group, u"radio", u"btn_pageselect", page, 100.0f * static_cast<float>(page), 680, 7,
                  page == 1);
        for (int32_t i = 0; i < 25; ++i)
            Place(group, u"btn", entryButton, i, 110.0f * static_cast<float>(i % 10),
                  60.0f * static_cast<float>(i / 10) + 100.0f);
    }

    GxTaskUIBase* Button(GxSeqFrontBase* scene, const GxWChar* name, int32_t index = 0) {
        return scene->FindWidget(name, index);
    }
    // Presses the widget as the player would (event kind 1) and lets the scene handle it.
    void Press(GxSeqFrontBase* scene, const GxWChar* name, int32_t index = 0) {
        GxTaskUIBase* button = Button(scene, name, index);
        ASSERT_NE(button, nullptr) << GxWideToUtf8(name);
        button->RaiseEvent(kUIEventLButtonDown);
        Step();
    }
    // The scene worker 0 is about to change to, or empty.
    GxWString Pending() const {
        const GxSeqWorker* worker = m_World.manager->GetSeqWorker(0);
        return worker->m_Pending ? worker->m_PendingName : GxWString();
    }
    int32_t PendingValue() const { return m_World.manager->GetSeqWorker(0)->m_PendingParam0; }

    GxUserDataPerman& Perman() { return *dynamic_cast<GxUserDataPerman*>(m_World.core.GetUserDataPerman()); }
    GxUserData& GameData() { return *dynamic_cast<GxUserData*>(m_World.core.GetUserData()); }
    GxEngineTables& Tables() { return m_Tables.Tables(); }

    // The images the overlay drew since the last call, by file name.
    std::vector<std::string> DrawnImages() {
        return Drawn({u"uigis/ui_extra.gis", u"uigis/th_cgmode.gis", u"uigis/th_rpmode.gis"});
    }

    GxTestLogCapture m_Log;
    std::vector<GxSeqBase*> m_Targets;
    int32_t m_NextLayout = 100;
};
