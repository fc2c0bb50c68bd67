// The backlog scene: paging through the message log, the rows, the voice
// buttons, leaving by wheel, right click and "btn_back", and the modes
// switched off on entering.
#include "novel/seq_vyn_log.h"

#include <gtest/gtest.h>

#include <string>

#include "core/layer_content.h"
#include "core/task_layer.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "foundation/text_convert.h"
#include "support/novel/vyn_test_fixture.h"
#include "ui/ui_text_window.h"

namespace {

// Makes the row windows as the concrete type that BuildPage casts to; with another type the cast
// gives null and the rows stay without text.
GxTaskUIBase* CreateTextWindow(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                               int32_t localIndex) {
    return new GxTaskUITextWindowFx(parent, taskName, localName, localIndex);
}

// Adds the backlog's widgets to the scene fixture's layout data, opens the backlog over the main
// scene and offers helpers to press buttons and read the page.
class SeqVynLogTest : public VynSceneFixture {
protected:
    // The rows are appended here because the layout data must be complete before Enter builds the
    // scene from it.
    SeqVynLogTest() {
        m_Modules +=
            VynTestRow({"8", "10", "logwin", "", "", "900", "100", "0", "0", "900", "100", "0", "2", "2"});
        const std::string ui = "$UI:SeqVynLog";
        // Counts up with each widget added, so that every layout row gets an id of its own.
        int32_t id = 100;
        auto add = [&](const std::string& module, const std::string& task, int32_t index) {
            m_Layouts +=
                VynTestLayoutRow(std::to_string(id++), ui, module, task, std::to_string(index), "100");
        };
        for (int32_t row = 0; row < SeqVynLog::kPageRows; ++row) {
            add("logwin", "tip_logwindow", row);
            add("btn", "btn_voiceplay", row);
        }
        // A voice button the page has no row for.
        add("btn", "btn_voiceplay", 5);
        for (const char* name : {"btn_b", "btn_f", "btn_bb", "btn_ff", "btn_back"}) add("btn", name, 0);
    }

    // The main scene current in worker 0, then the backlog over it with n entries.
    void Enter(int32_t entries) {
        // Appends to whatever the test has already put in the log, so prepared entries come first
        // and are the older ones.
        for (int32_t i = 0; i < entries; ++i) {
            VynLogEntry entry;
            entry.m_Message = u"line" + GxUtf8ToWide(std::to_string(i));
            m_Data.m_Log.push_back(entry);
        }
        // The key 10 matches the second field of the logwin module row. It must be registered
        // before BuildAndEnter creates the widgets.
        m_World.core.GetUIWidgetFactory().Register(10, CreateTextWindow);
        BuildAndEnter();
        m_Log2 = new SeqVynLog(m_World.root);
        // Becoming current runs OnSequenceEnter, so the log has to be filled by now for the newest
        // page to be right.
        m_World.MakeCurrent(0, m_Log2);
        // The fade-in from the main scene closes the backlog's input until it ends.
        m_Log2->EndTransit();
    }
    GxTaskUIBase* Widget(const GxWChar* name, int32_t index = 0) const {
        auto* ui = TaskAs<GxTaskFolder>(kVynLogUIName);
        return dynamic_cast<GxTaskUIBase*>(ui->FindTaskLocal(name, index));
    }
    GxTaskUITextWindowFx* Row(int32_t row) const {
        return dynamic_cast<GxTaskUITextWindowFx*>(Widget(u"tip_logwindow", row));
    }
    // What the five rows show, separated by "|".
    std::string Page() const {
        // Five rows give four bars, and empty rows keep theirs: three entries end in "||", an
        // empty log reads "||||".
        std::string page;
        for (int32_t row = 0; row < SeqVynLog::kPageRows; ++row)
            page += (row ? "|" : "") + GxWideToUtf8(Row(row)->GetText());
        return page;
    }
    // A press of the button, queued and handled by the scene's update.
    void Press(const GxWChar* name, int32_t index = 0) {
        // Raising the event just queues it; the update that follows delivers it to
        // OnUIButtonEvent.
        Widget(name, index)->RaiseEvent(1);
        m_World.manager->UpdateAll(0, 0);
    }
    // Leaving is seen as a requested change of worker 0, which stays pending until
    // ApplyPendingSequences; an empty string means that none was asked for.
    GxWString Pending() const {
        const GxSeqWorker* worker = m_World.manager->GetSeqWorker(0);
        return worker->m_Pending ? worker->m_PendingName : GxWString();
    }

    SeqVynLog* m_Log2 = nullptr;
};

TEST_F(SeqVynLogTest, TwelveEntriesPageByOneAndByFourFromTheNewestPage) {
    Enter(12);
    // 12 entries less 5 rows puts the top row at entry 7.
    EXPECT_EQ(m_Log2->GetFirstEntryIndex(), 7);
    EXPECT_EQ(Page(), "line7|line8|line9|line10|line11");
    // This button alone gets sound 5, so the last sound played can be traced to the final press.
    Widget(u"btn_bb")->SetSystemSoundID(5);
    // Walks into both ends: back from 7 to 3, then 3 - 4 stops at 0; forward to 4, one back to 3,
    // then 3 + 4 lands on 7 and stays there.
    const struct {
        const char16_t* button;
        int32_t first;
    } steps[] = {{u"btn_f", 7},  {u"btn_bb", 3}, {u"btn_bb", 0}, {u"btn_bb", 0}, {u"btn_b", 0},
                 {u"btn_ff", 4}, {u"btn_b", 3},  {u"btn_ff", 7}, {u"btn_ff", 7}, {u"btn_f", 7}};
    for (const auto& step : steps) {
        Press(step.button);
        EXPECT_EQ(m_Log2->GetFirstEntryIndex(), step.first) << GxWideToUtf8(step.button);
    }
    Press(u"btn_bb");
    EXPECT_EQ(Page(), "line3|line4|line5|line6|line7");
    // Ten presses from the table and one more after it, including those that did not move the
    // page.
    EXPECT_EQ(m_World.sound.m_Played.size(), 11u) << "each press plays the push sound";
    EXPECT_EQ(m_World.sound.m_Played.back(), std::make_pair(0, 5));
}

TEST_F(SeqVynLogTest, ThreeEntriesLeaveTwoEmptyRowsAndTheSpeakerHasALineOfItsOwn) {
    // One prepared entry, to which Enter(2) adds two, makes the three of this test.
    m_Data.m_Log.resize(1);
    m_Data.m_Log[0].m_Name = u"太郎";
    m_Data.m_Log[0].m_Message = u"hello";
    // Voice track 2 is used, not 0, so the expected call proves that the track number is passed
    // through.
    m_Data.m_Log[0].m_VoiceFileName[2] = u"voices/taro/001.ogg";
    m_Data.m_Log[0].m_VoiceCharID[2] = 1;
    Enter(2);
    EXPECT_EQ(m_Log2->GetFirstEntryIndex(), 0);
    EXPECT_EQ(Page(), "【太郎】%rhello|line0|line1||");
    EXPECT_FALSE(Row(0)->IsRubyLineEnabled());
    const bool voiced[] = {true, false, false, false, false};
    for (int32_t row = 0; row < SeqVynLog::kPageRows; ++row)
        EXPECT_EQ(Widget(u"btn_voiceplay", row)->IsVisible(), voiced[row]) << row;

    Press(u"btn_voiceplay", 0);
    EXPECT_EQ(m_Sound.m_Calls, GxTestCalls{"PlayUnrecorded 2 1 voices/taro/001.ogg"})
        << "only the voiced track, on its own channel, unrecorded";
    m_Sound.m_Calls.clear();
    // Row 3 lies on the page but past the three entries, and row 5 lies outside the page; a
    // different check in PlayVoices stops each.
    Press(u"btn_voiceplay", 3);
    Press(u"btn_voiceplay", 5);
    EXPECT_TRUE(m_Sound.m_Calls.empty()) << "rows without an entry and outside the page play nothing";

    Press(u"btn_f");
    Press(u"btn_b");
    EXPECT_EQ(m_Log2->GetFirstEntryIndex(), 0) << "a single page does not move";
}

TEST_F(SeqVynLogTest, AVoiceButtonOutsideThePageNeverReachesAnEntry) {
    Enter(12);
    // Voiced after entering, which is enough because PlayVoices reads the log at the moment of the
    // press.
    m_Data.m_Log[5].m_VoiceFileName[0] = u"voices/taro/005.ogg";
    Press(u"btn_bb");
    Press(u"btn_bb");
    // From the top index 0, row 5 would add up to entry 5, the voiced one, if the row were not
    // checked first.
    ASSERT_EQ(m_Log2->GetFirstEntryIndex(), 0);
    Press(u"btn_voiceplay", 5);
    EXPECT_TRUE(m_Sound.m_Calls.empty());
}

TEST_F(SeqVynLogTest, TheWheelPagesAndLeavesOnTheNewestPageAsARightClickDoes) {
    // Six entries give a newest page starting at 1, which leaves exactly one step back to test.
    Enter(6);
    const GxVector2 pos(640.0f, 360.0f);
    m_World.manager->OnMouseWheel(pos, 60, 0);
    EXPECT_EQ(m_Log2->GetFirstEntryIndex(), 1) << "less than a notch does nothing";
    m_World.manager->OnMouseWheel(pos, 360, 0);
    EXPECT_EQ(m_Log2->GetFirstEntryIndex(), 0) << "one entry per event";
    m_World.manager->OnMouseWheel(pos, 120, 0);
    EXPECT_EQ(m_Log2->GetFirstEntryIndex(), 0) << "nothing older";
    m_World.manager->OnMouseWheel(pos, -120, 0);
    EXPECT_EQ(m_Log2->GetFirstEntryIndex(), 1);
    m_World.manager->UpdateAll(0, 0);
    // The step from 0 to 1 reached the newest page but did not leave; it takes another one from
    // there.
    EXPECT_EQ(Pending(), u"");

    m_World.manager->OnMouseWheel(pos, -120, 0);
    m_World.manager->UpdateAll(0, 0);
    EXPECT_EQ(Pending(), u"SeqVynMain") << "back to the scene before the backlog";
    // Completes the first departure, so the backlog can be entered anew and the right click tested
    // by itself.
    m_World.manager->ApplyPendingSequences();
    m_World.MakeCurrent(0, m_Log2);
    // Entering again closed the input again, and a right click during the transition would be
    // refused by PressBack.
    m_Log2->EndTransit();
    m_World.manager->DispatchMouseRightDown(pos, 0);
    m_World.manager->UpdateAll(0, 0);
    EXPECT_EQ(Pending(), u"SeqVynMain");
}

TEST_F(SeqVynLogTest, EnteringStopsSkipAndAutoModeWithTheirToggles) {
    // The backlog is entered once just to build everything; the modes are then set in the main
    // scene, since entering is what stops them.
    Enter(0);
    m_World.manager->ApplyPendingSequences();
    m_World.MakeCurrent(0, m_Scene);
    // The toggle values and the mode flags are separate states, so the test sets both and later
    // checks both.
    Button(u"btn_skip")->SetValueBool(true);
    Button(u"btn_auto")->SetValueBool(true);
    m_World.ui->m_SkipMode = true;
    m_World.ui->m_AutoMode = true;
    m_World.MakeCurrent(0, m_Log2);
    EXPECT_FALSE(m_World.ui->m_SkipMode);
    EXPECT_FALSE(m_World.ui->m_AutoMode);
    EXPECT_FALSE(Button(u"btn_skip")->GetValueBool());
    EXPECT_FALSE(Button(u"btn_auto")->GetValueBool());
    EXPECT_EQ(Page(), "||||") << "an empty log shows empty rows";
    auto* background = TaskAs<GxTaskLayer>(kVynLogBGLayerName);
    EXPECT_FALSE(background->GetCurrentContent().m_ContentFileName.empty());
    EXPECT_EQ(background->GetOrderZ(), -10.0f);

    // Making the main scene current runs the backlog's OnSequenceLeave, which clears the picture
    // loaded on entering.
    m_World.MakeCurrent(0, m_Scene);
    EXPECT_TRUE(background->GetCurrentContent().m_ContentFileName.empty())
        << "leaving empties the background";
}

}  // namespace
