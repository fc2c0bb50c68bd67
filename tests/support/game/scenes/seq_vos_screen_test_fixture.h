// The game screens' tests: the game widgets' world (graphics device with
// readback, card tables and player record, the icon image set, a log capture)
// with the engine's and the game's widget classes registered, a system
// overlay that writes its calls into a journal, the visits' image sets, and
// UI tables a test writes row by row.
//   VosScreenTest, VosTestLayoutRow
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/fonts.h"
#include "core/ui_event.h"
#include "foundation/format.h"
#include "foundation/text_convert.h"
#include "game/battlescene/widgets/vos_widget_registry.h"
#include "game/core/vos_ui_widgets.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "graphics/font_data.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "script/kiv_source.h"
#include "script/script_host.h"
#include "support/core/engine_tables_scope.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "ui/ui_widget_registry.h"

// One widget of a layout group.
struct VosTestLayoutRow {
    std::string group;
    std::string module;
    std::string task;
    int32_t index = 0;
    float left = 0.0f;
    float top = 0.0f;
    int32_t radioGroup = 0;
    std::string label;
    int32_t value = 0;
    std::string descript;
    int32_t max = 0;
};

class VosScreenTest : public VosWidgetTest {
protected:
    // The module rows every screen test can use, by name.
    static std::string Modules() {
        return "#ID\tUIType\tName\tImageSetName\tImageName\tWidth\tHeight\tCL\tCT\tCW\tCH\tShape\tFont\tAnime"
               "\n"
               "1\t18\tbtn\t\t\t100\t40\t0\t0\t0\t0\t0\t0\t2\n"
               "2\t20\tradio\t\t\t100\t40\t0\t0\t0\t0\t0\t0\t2\n"
               "3\t22\tpress\t\t\t40\t40\t0\t0\t0\t0\t0\t0\t2\n"
               "4\t31\tvsld\t\t\t20\t200\t0\t0\t0\t0\t0\t0\t2\n"
               "5\t11\ttext\t\t\t300\t60\t0\t0\t0\t0\t0\t0\t2\n"
               "6\t19\ttgl\t\t\t40\t40\t0\t0\t0\t0\t0\t0\t2\n"
               "7\t1008\tlview_collection\t\t\t1000\t520\t0\t0\t0\t0\t0\t0\t2\n"
               "8\t1009\tlview_buy\t\t\t700\t520\t0\t0\t0\t0\t0\t0\t2\n"
               "9\t1010\tlview_sell\t\t\t700\t540\t0\t0\t0\t0\t0\t0\t2\n"
               "10\t1002\tlview\t\t\t300\t400\t0\t0\t0\t0\t0\t0\t2\n"
               "11\t19\tvos_btn_lock\t\t\t40\t20\t0\t0\t0\t0\t0\t0\t2\n"
               "12\t48\tdrop\t\t\t100\t40\t0\t0\t0\t0\t0\t0\t2\n"
               "13\t47\tdropitem\t\t\t100\t40\t0\t0\t0\t0\t0\t0\t2\n"
               "14\t1001\tlitem\t\t\t300\t50\t0\t0\t0\t0\t0\t0\t2\n"
               "15\t15\tpanel\t\t\t200\t200\t0\t0\t0\t0\t0\t0\t2\n"
               "16\t1004\tlview_stock\t\t\t760\t400\t0\t0\t0\t0\t0\t0\t2\n"
               "17\t1003\tlitem_deck\t\t\t300\t20\t0\t0\t300\t20\t0\t0\t2\n"
               "18\t41\tvos_hbar_exp_middle\t\t\t200\t12\t0\t0\t0\t0\t0\t0\t2\n"
               "19\t41\tvos_hbar_exp_small\t\t\t100\t8\t0\t0\t0\t0\t0\t0\t2\n"
               "20\t1003\tvos_litem_deck_card\t\t\t180\t20\t0\t0\t0\t0\t0\t0\t2\n"
               // A button the pointer can reach: its client area is its whole face.
               "21\t18\tbtn_client\t\t\t100\t40\t0\t0\t100\t40\t0\t0\t2\n"
               "22\t1020\ttextlog\t\t\t400\t80\t0\t0\t0\t0\t0\t0\t2\n"
               // A panel the pointer's hit test finds: its client area is its whole face.
               "23\t15\tpanel_client\t\t\t200\t300\t0\t0\t200\t300\t0\t0\t2\n";
    }

    void SetUp() override {
        VosWidgetTest::SetUp();
        GxRegisterUIWidgets(m_World.core.GetUIWidgetFactory());
        // The game's factory is the program's: a second registration is refused and changes nothing.
        VosRegisterGameWidgets(VosGetUIWidgetFactory());
        VosRegisterSceneWidgets(VosGetUIWidgetFactory());
        m_Overlay = new GxFakeOverlay(m_World.root, m_Journal);
        GxTestGis empty;
        for (const char* set : {"uigis/ui_vosinfo.gis", "uigis/ui_vosmain.gis"})
            m_Game->Write(set, GxTestGisBytes(empty));
    }

    void TearDown() override {
        if (m_StoryLoaded) GxKivSystemTerm();
        VosWidgetTest::TearDown();
    }

    // A story whose script holds these global labels (each ends the script),
    // compiled and loaded into the script system: the labels a screen hands
    // over to are found, and the story takes the screen's worker.
    void LoadStory(std::initializer_list<const char16_t*> labels) {
        GxKiv program;
        GxTestKivScriptBuilder main(program, u"main");
        std::vector<GxWString> owned;
        for (const char16_t* label : labels) {
            owned.push_back(GxWString(u"*") + label);
            owned.push_back(u"EXIT()");
        }
        const std::vector<GxWStringView> lines(owned.begin(), owned.end());
        std::vector<GxWString> errors;
        GxKivCompileSourceLines(main.Kiv(), main.Script(), std::span(lines), {}, &errors, true);
        for (const GxWString& error : errors) ADD_FAILURE() << "story: " << GxWideToUtf8(error);
        m_Game->Write("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
        GxKivSystemInit(nullptr);
        m_StoryLoaded = true;
        ASSERT_TRUE(GxKivLoadBinCode());
    }

    // The module rows above and the layout rows given, loaded as the game's UI tables.
    void LoadLayout(const std::vector<VosTestLayoutRow>& rows) {
        std::string text =
            "#ID\tParent\tPIndex\tModule\tTask\tTIndex\tCreate\tVis\tEn\tLeft\tTop\tZ\tGroup\tText\tLabel\tSn"
            "d"
            "\tVal\tMin\tMax\tHelp\tDescript\n";
        int32_t id = 1;
        for (const VosTestLayoutRow& row : rows) {
            text += std::to_string(id++) + "\t" + row.group + "\t0\t" + row.module + "\t" + row.task + "\t" +
                    std::to_string(row.index) + "\t1\t1\t1\t" + std::to_string(static_cast<int>(row.left)) +
                    "\t" + std::to_string(static_cast<int>(row.top)) + "\t10\t" +
                    std::to_string(row.radioGroup) + "\t\t" + row.label + "\t5\t" +
                    std::to_string(row.value) + "\t0\t" + std::to_string(row.max) + "\t-1\t" + row.descript +
                    "\n";
        }
        m_Game->Write("data/vos_test_uimodule.txt", Modules());
        m_Game->Write("data/vos_test_uilayout.txt", text);
        ASSERT_TRUE(m_EngineTables.Tables().m_UIModule.Load(u"data/vos_test_uimodule.txt"));
        ASSERT_TRUE(m_EngineTables.Tables().m_UILayout.Load(u"data/vos_test_uilayout.txt"));
    }

    // The scene made current in worker 0, its fade ended.
    template <typename Scene>
    Scene* Enter(Scene* scene, int32_t startMode = 0) {
        m_World.manager->ChangeSequence(0, scene, 0, startMode);
        m_World.manager->ApplyPendingSequences();
        m_World.manager->SetSeqMainStarted(0);
        scene->EndTransit();
        return scene;
    }
    // The widget of that local name among the folder's children, or null.
    static GxTaskUIBase* Widget(GxTaskFolder* folder, const GxWChar* name, int32_t index = 0) {
        return folder != nullptr ? dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(name, index)) : nullptr;
    }
    // The widget's press, handled by its scene in the next step.
    void Click(GxTaskUIBase* widget) {
        ASSERT_NE(widget, nullptr);
        widget->RaiseEvent(kUIEventLButtonDown);
        Step();
    }
    // A button of the overlay's user dialog pressed, answering to the scene;
    // the fake overlay's dialog goes away when the scene closed it.
    void Answer(GxSeqBase* scene, const GxWChar* button) {
        auto* widget = new GxFakeWidget(m_Overlay, nullptr, button, static_cast<int32_t>(m_Journal.size()));
        widget->SetEventListener(scene);
        const size_t before = m_Journal.size();
        Click(widget);
        widget->Kill();
        for (size_t i = before; i < m_Journal.size(); ++i) {
            if (m_Journal[i].rfind("CloseUser", 0) != 0) continue;
            m_Overlay->m_UserDialogOpen = false;
            m_Overlay->m_UserDialogID.clear();
            m_World.ui->LowerInputLevel();
        }
    }
    // The sounds played since the last call: "index/voice" each.
    std::vector<std::string> TakeSounds() {
        std::vector<std::string> sounds;
        for (const auto& [index, voice] : m_World.sound.m_Played)
            sounds.push_back(std::to_string(index) + "/" + std::to_string(voice));
        m_World.sound.m_Played.clear();
        return sounds;
    }
    // The journal entries that start with the prefix.
    std::vector<std::string> Journal(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& entry : m_Journal)
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        return found;
    }
    // Logged exactly once (other parts of the fixture may log their own).
    ::testing::AssertionResult ReportedOnce(const GxWString& text) const {
        const auto& errors = m_Log.Errors();
        const auto count = std::count(errors.begin(), errors.end(), text);
        if (count == 1) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "logged " << count << " times; logged:";
        for (const GxWString& e : errors) failure << "\n  " << GxWideToUtf8(e);
        return failure;
    }
    // A plain scene of that name for the screens to change to.
    GxSeqBase* StandIn(const GxWChar* name) { return new GxRecordingScene(m_World.root, name); }
    // Bitmap font `index` (released by the caller): every glyph but the space
    // a solid white 8 x 8 cell, so the first drawn glyph's place shows exactly.
    void MakeBlockFont(int32_t index) {
        std::vector<uint32_t> pixels(128 * 64, 0xFFFFFFFFu);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) pixels[static_cast<size_t>(y * 128 + x)] = 0;
        const GxWString path = m_Game->Path(GxFormatString(u"font%d.png", index).c_str());
        ASSERT_EQ(GxSavePngFile(path, 128, 64, pixels.data()), 1);
        ASSERT_TRUE(GxGetBitmapFont(index)->CreateFixed(u"F", path, 32, 127, 8, 8, 16, 8, 10, 1));
    }
    // The back buffer after a clear (to black unless told) and the drawing. The drawing runs
    // as the renderer runs a render list's entry: with no scene open, so each
    // drawing must open and close its own (one that does not is missing here
    // as it is on screen), and a drawing that leaves one open, or closes one
    // more than it opened, fails the test.
    const std::vector<uint32_t>& DrawAndReadScreen(const std::function<void()>& draw,
                                                   uint32_t clear = kBlack) {
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, clear, 1.0f, 0, nullptr);
        GxGraphics::EndScene();
        draw();
        EXPECT_EQ(GxGraphics::State().sceneFlag, 0) << "the drawing left the scene bracket unbalanced";
        if (GxGraphics::State().sceneFlag > 0) GxGraphics::EndScene();
        GxGraphics::State().sceneFlag = 0;
        return ReadBackBuffer();
    }
    // The pending scene change of worker 0.
    GxWString Pending() const { return m_World.manager->GetSeqWorker(0)->m_PendingName; }

    GxTestEngineTablesScope m_EngineTables;
    GxTestCalls m_Journal;
    GxFakeOverlay* m_Overlay = nullptr;
    bool m_StoryLoaded = false;
};
