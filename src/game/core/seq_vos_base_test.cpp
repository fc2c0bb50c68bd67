// The game scene base: its state stepping and its factory of game widgets.
#include "game/core/seq_vos_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "foundation/format.h"
#include "game/core/vos_ui_widgets.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/log_capture.h"

namespace {

using Lines = std::vector<GxWString>;

// Counts through a pointer because the machine takes ownership of the state, while the test needs
// the number on its own side.
class CountingState : public VosStateBase<SeqVosBase> {
public:
    explicit CountingState(int* executed) : m_Executed(executed) {}
    void Enter() override {}
    void Execute() override { ++*m_Executed; }
    void Leave() override {}

private:
    int* m_Executed;
};

TEST(SeqVosBaseTest, StepsTheCurrentStateOnlyOutsideATransitionAndAlwaysTakesItsEvents) {
    GxUITestWorld world;
    world.config->m_SeqTransitTime = 300;
    auto* scene = new SeqVosBase(world.root, u"SeqVosMain");
    EXPECT_EQ(world.manager->FindTaskByName(u"SeqVosMain"), scene);
    SeqVosBase::StateMachine* machine = scene->GetStateMachine();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetOwner(), scene);
    // A fresh machine has an empty state name, and adding a state doesn't enter it; only
    // ChangeState does.
    EXPECT_EQ(machine->GetCurrentStateName(), u"");
    scene->SetAcceptUIEventFlag(true);
    auto* widget = new GxFakeWidget(scene, nullptr, u"btn", 0);
    GxUIEvent event;
    event.m_Sender = widget;
    event.m_Code = kUIEventValueChange;

    int executed = 0;
    ASSERT_TRUE(machine->AddState(std::make_unique<CountingState>(&executed), u"StateIdle"));
    EXPECT_EQ(scene->Update(0, 0), 0);  // no current state: only the events
    EXPECT_EQ(executed, 0);
    machine->ChangeState(u"StateIdle");
    // The state has been given its owner by now, so its methods can reach the scene.
    EXPECT_EQ(machine->FindState(u"StateIdle")->m_pOwner, scene);

    // The executed column is a running total: 1 after the still frame, unchanged through two
    // fading frames, and 2 once the fade is over.
    const struct {
        const char* what;
        bool transit;
        int executed;
    } frames[] = {{"still", false, 1}, {"fading in", true, 1}, {"fading in", true, 1}, {"faded", false, 2}};
    for (const auto& frame : frames) {
        // Started only on the first fading row, so the second row checks a later frame of the same
        // transition.
        if (frame.transit && !scene->IsTransiting()) scene->StartTransitIn(300);
        if (!frame.transit) scene->EndTransit();
        // One new event per row: the queue must hold 1 before Update and 0 after it, on the fading
        // rows too.
        scene->OnUIEvent(widget, &event);
        ASSERT_EQ(scene->GetUIEventCount(), 1u) << frame.what;
        EXPECT_EQ(scene->Update(0, 0), 0) << frame.what;
        EXPECT_EQ(scene->GetUIEventCount(), 0u) << frame.what;
        EXPECT_EQ(executed, frame.executed) << frame.what;
    }
}

// The factories take plain function pointers, which can't carry a fixture along, so the creators
// find the journal through this pointer. It is valid only while a fixture lives.
GxTestCalls* s_Journal = nullptr;

// The type is a template argument so that each one yields a separate function with the creator's
// signature, able to stamp its own type on the widget.
template <int32_t kType>
GxTaskUIBase* CreateJournalWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                  int32_t index) {
    auto* widget = new GxFakeWidget(parent, taskName, localName, index, s_Journal);
    widget->SetTaskType(kType);
    return widget;
}

// Sets up a world where type 18 comes from the engine's factory and 1001 and 1020 from the game's.
// Types 1007, 1015 and 1004 have module records but no creator, which gives the failing cases.
class SeqVosWidgetFactoryTest : public testing::Test {
protected:
    SeqVosWidgetFactoryTest() {
        s_Journal = &journal;
        scene = new SeqVosBase(world.root, u"SeqVosDeck");
        folder = new GxTaskFolder(scene, nullptr, u"ui", 0);
        world.core.GetUIWidgetFactory().Register(18, &CreateJournalWidget<18>);
        VosGetUIWidgetFactory().Register(1001, &CreateJournalWidget<1001>);
        VosGetUIWidgetFactory().Register(1020, &CreateJournalWidget<1020>);
        const struct {
            int32_t id;
            const GxWChar* name;
            int32_t type;
        } modules[] = {{3, u"button", 18},      {4, u"list_item", 1001}, {5, u"text_log", 1020},
                       {6, u"kind_1007", 1007}, {7, u"kind_1015", 1015}, {8, u"card_list", 1004}};
        for (const auto& m : modules) {
            DBUIModuleRecord* record = tables.Tables().m_UIModule.GetRecord(m.id);
            record->ID = m.id;
            record->Name = m.name;
            record->UIType = m.type;
            // The name map is filled as well, since layouts refer to their module by name and not
            // by id.
            tables.Tables().m_UIModule.AddNameMap(m.name, m.id);
        }
    }
    ~SeqVosWidgetFactoryTest() override { s_Journal = nullptr; }
    const DBUIModuleRecord* Module(int32_t id) { return tables.Tables().m_UIModule.GetRecord(id); }
    static DBUILayoutRecord Layout(int32_t id, const GxWChar* module) {
        DBUILayoutRecord record;
        record.ID = id;
        record.ModuleName = module;
        return record;
    }

    // Declared first and so destroyed last: widgets in the world hold a pointer to it and must not
    // outlive it.
    GxTestCalls journal;
    GxUITestWorld world;
    GxTestEngineTablesScope tables;
    GxTestLogCapture log;
    SeqVosBase* scene;
    GxTaskFolder* folder;
};

TEST_F(SeqVosWidgetFactoryTest, TheGameKindsSitBesideTheEngineKinds) {
    const auto classes = VosGetUIWidgetClasses();
    ASSERT_EQ(classes.size(), 10u);
    EXPECT_EQ(classes.front().m_UIType, 1001);
    EXPECT_EQ(GxWString(classes[5].m_ClassName), u"VosTaskUIGuardianDeckPanelFx");
    EXPECT_EQ(classes[6].m_UIType, 1008);
    EXPECT_EQ(GxWString(classes.back().m_ClassName), u"VosTaskUITextLogFx");
    // 1007 is not among the ten known classes (the list goes on to 1008 at index 6), so the
    // factory refuses a creator for it.
    EXPECT_FALSE(VosGetUIWidgetFactory().Register(1007, &CreateJournalWidget<1007>));

    const struct {
        int32_t module;
        int32_t index;
        int32_t type;  // 0: no widget
    } rows[] = {
        {3, 0, 18}, {4, 2, 1001}, {5, -1, 1020}, {6, 0, 0}, {7, 0, 0},
    };
    // Every row uses a different widget name, built from the module id (w3, w4 and so on), so that
    // the lookups after the loop find exactly one widget.
    for (const auto& row : rows) {
        journal.clear();
        const GxWString name = u"w" + GxFormatString(u"%d", row.module);
        GxTaskUIBase* widget = scene->CreateUIWidgetFromModule(folder, Module(row.module), name, row.index);
        if (row.type == 0) {
            EXPECT_EQ(widget, nullptr) << row.module;
            continue;
        }
        ASSERT_NE(widget, nullptr) << row.module;
        EXPECT_EQ(widget->GetTaskType(), row.type);
        EXPECT_EQ(widget->GetParent(), folder);
        EXPECT_EQ(journal.size(), 1u) << "only the module record";
        // Only the part from the dot on is compared, as the text before it varies with name and
        // index.
        EXPECT_EQ(journal.back().substr(journal.back().find('.')), ".Module" + std::to_string(row.module));
    }
    // The text log asked with -1 took the name as its task name, at local index 0.
    GxTaskBase* log1020 = world.manager->FindTaskByName(u"w5");
    ASSERT_NE(log1020, nullptr);
    EXPECT_TRUE(log1020->GetTaskLocalName().empty());
    EXPECT_EQ(log1020->GetTaskLocalIndex(), 0);
    EXPECT_EQ(folder->FindTaskLocal(u"w4", 2)->GetTaskType(), 1001);
    EXPECT_TRUE(log.Errors().empty()) << "unknown kinds give nothing, silently";

    // A game kind no library registered yet says so.
    EXPECT_EQ(scene->CreateUIWidgetFromModule(folder, Module(8), u"cards", 0), nullptr);
    // Unlike 1007, type 1004 is a known class that merely has no creator yet, so the factory logs
    // an error with its class name.
    EXPECT_EQ(log.Errors(), Lines{u"GxUIWidgetFactory::Create/ウィジェットクラスが登録されていません "
                                  u"UIType=1004 (VosTaskUICardListViewFx)\n"});
    EXPECT_EQ(scene->CreateUIWidgetFromModule(folder, nullptr, u"none", 0), nullptr);
}

// Checks the order in which records are applied for both a game widget and an engine widget, then
// the three ways a layout can yield nothing.
TEST_F(SeqVosWidgetFactoryTest, ALayoutIsAppliedBeforeItsModuleAndAMissingModuleIsReportedOnce) {
    const DBUILayoutRecord item = Layout(21, u"list_item");
    GxTaskUIBase* widget = scene->CreateUIWidgetFromLayout(folder, &item, u"item", 3);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(folder->FindTaskLocal(u"item", 3), widget);
    // An entry reads task name, local name, index, type and applied record, so this pair shows
    // layout 21 going in before module 4.
    EXPECT_EQ(journal, (GxTestCalls{"/item[3]:1001.Layout21", "/item[3]:1001.Module4"}));

    journal.clear();
    const DBUILayoutRecord button = Layout(22, u"button");
    ASSERT_NE(scene->CreateUIWidgetFromLayout(folder, &button, u"$OK", -1), nullptr);
    // With index -1 the name becomes the task name, and the local name stays empty at index 0.
    EXPECT_EQ(journal, (GxTestCalls{"$OK/[0]:18.Layout22", "$OK/[0]:18.Module3"}));

    const DBUILayoutRecord missing = Layout(23, u"no_such_module");
    EXPECT_EQ(scene->CreateUIWidgetFromLayout(folder, &missing, u"gone", 0), nullptr);
    // Exactly one line is expected, although both the scene and the engine's builder could look
    // the module up.
    EXPECT_EQ(log.Errors(), Lines{u"UIモジュールデータ[no_such_module]が見つかりません:/ui[0]:" +
                                  GxFormatString(u"%d", folder->GetTaskType()) + u"\n"});
    const DBUILayoutRecord odd = Layout(24, u"kind_1007");
    EXPECT_EQ(scene->CreateUIWidgetFromLayout(folder, &odd, u"odd", 0), nullptr);
    EXPECT_EQ(scene->CreateUIWidgetFromLayout(folder, nullptr, u"null", 0), nullptr);
    // Still only the earlier error: an unknown type and a null layout both return null without a
    // message.
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
