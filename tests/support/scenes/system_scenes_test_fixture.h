// The test world of the boot, title, save and load scenes: the overlay's
// world (a core with its UI tables, game data, user settings and the overlay
// with fake dialogs), a game folder as the working folder that is also the
// save folder, an input system whose keyboard a test presses, and movie
// channels whose movies play until a test ends them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/input.h"
#include "core/movie_channels.h"
#include "core/seq_transit.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/system_files.h"
#include "platform/input/scan_code.h"
#include "support/foundation/game_folder.h"
#include "support/scenes/system/seq_system_test_fixture.h"

// Movies that open when their file exists and play until Finish.
class GxTestMovieChannels : public GxMovieChannelsBase {
public:
    bool Open(uint32_t channel, const GxWString& fileName, GxTextureMovie*) override {
        m_Calls.push_back("Open " + std::to_string(channel) + " " + GxWideToUtf8(fileName));
        return true;
    }
    void SetLoopStart(uint32_t, double) override {}
    void Play(uint32_t channel, int32_t, int32_t volume) override {
        m_Calls.push_back("Play " + std::to_string(channel) + " " + std::to_string(volume));
        m_Playing = true;
    }
    bool Seek(uint32_t, double) override { return true; }
    void Stop(uint32_t channel) override {
        m_Calls.push_back("Stop " + std::to_string(channel));
        m_Playing = false;
    }
    void Close(uint32_t) override { m_Playing = false; }
    double GetPosition(uint32_t) override { return 0.0; }
    int32_t GetLoopsLeft(uint32_t) override { return 0; }
    GxMoviePlayerBase* GetPlayer(uint32_t) override { return nullptr; }
    bool IsPlaying(uint32_t) override { return m_Playing; }
    void Finish() { m_Playing = false; }

    bool m_Playing = false;
    GxTestCalls m_Calls;
};

// A button of the scenes' layouts: a fake widget of the button family.
class GxTestPushButton : public GxSizedTestWidget {
public:
    GxTestPushButton(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                     int32_t localIndex)
        : GxSizedTestWidget(parent, taskName, localName, localIndex) {
        AddKindFlags(kGxTaskKindPushSound);
    }
};

class GxSystemScenesFixture : public GxSeqSystemFixture {
public:
    GxSystemScenesFixture() : m_PreviousChannels(GxSetMovieChannels(&movies)) {
        GxInputSetSystem(&input);
        world.config->m_SaveFolder = GxGetCurrentDirectory();
    }
    ~GxSystemScenesFixture() override {
        GxInputSetSystem(nullptr);
        GxSetMovieChannels(m_PreviousChannels);
    }

    void HoldKey(int32_t scanCode, bool down) {
        GxInputDevice* keyboard = input.GetDevice(kGxInputKeyboard);
        if (down) {
            keyboard->m_Down.set(static_cast<size_t>(scanCode));
        } else {
            keyboard->m_Down.reset(static_cast<size_t>(scanCode));
        }
    }
    // One pass of the main loop's scene work: pending changes, then the
    // updates. Scene fades are ended at once: they only delay the main phase.
    void Pass() {
        world.manager->ApplyPendingSequences();
        if (auto* scene = dynamic_cast<GxSeqTransitBase*>(world.manager->GetSeqWorker(0)->m_Current))
            scene->EndTransit();
        world.manager->UpdateAll(0, 16);
    }
    GxWString Current() const {
        const GxSeqWorker* worker = world.manager->GetSeqWorker(0);
        return worker->m_Current ? worker->m_CurrentName : GxWString();
    }
    GxWString Pending() const { return world.manager->GetSeqWorker(0)->m_PendingName; }

    GxTestGameFolder game;
    GxInputSystem input;
    GxTestMovieChannels movies;

private:
    GxMovieChannelsBase* m_PreviousChannels;
};
