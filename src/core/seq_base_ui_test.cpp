/*
 * Checks the scene's input rules, its lock queries and its widget factory in a fake UI world. The
 * input tests place a widget inside a panel of a current scene, break one condition at a time and
 * ask IsUIInputAllowed with different ignore flags. The factory tests register fake creators, fill
 * scoped engine tables with module and layout records, then look at the widgets, their names and
 * the captured error log. One of them follows the order of calls through a journal that its
 * creator reaches by a file-level pointer, which must be set before a widget is made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/seq_base.h"
#include "core/ui_test_fixture.h"
#include "support/core/engine_tables_scope.h"
#include "support/core/task_test_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

using Lines = std::vector<GxWString>;

// A current scene with a widget inside a panel widget.
struct InputScene {
    InputScene() {
        scene = new GxSeqBase(world.root, u"SeqMain");
        panel = new GxFakeWidget(scene, nullptr, u"panel", 0);
        widget = new GxFakeWidget(panel, nullptr, u"btn", 0);
        // Without this the scene's worker index stays -1 and every widget is refused. The call
        // also leaves the main phase started, which the first check of each row relies on.
        world.MakeCurrent(0, scene);
    }

    // Tests unpack these members by structured binding, which goes by declaration order; a new
    // order would change what each name refers to.
    GxUITestWorld world;
    GxSeqBase* scene;
    GxFakeWidget* panel;
    GxFakeWidget* widget;
};

// Each row breaks one condition and asks four times: allowed before the break, refused after it,
// allowed with the row's own flags unless they are 0, and refused with all the other flags. For
// "hidden" (0x2) the last question uses 0x3F & ~0x2 = 0x3D.
TEST(GxSeqInputTest, EachCheckRefusesInputUnlessItsIgnoreFlagIsSet) {
    struct Row {
        const char* name;
        std::function<void(InputScene&)> make;
        uint32_t ignore;  // the flags that switch the check off; 0: none do
    };
    const Row rows[] = {
        // A paused widget is not active either: both checks see it.
        {"paused", [](InputScene& t) { t.widget->Pause(); }, kGxUIIgnorePaused | kGxUIIgnoreInactive},
        {"hidden", [](InputScene& t) { t.widget->Hide(); }, kGxUIIgnoreInactive},
        {"parent hidden", [](InputScene& t) { t.panel->Hide(); }, kGxUIIgnoreInactive},
        {"parent disabled", [](InputScene& t) { t.panel->m_Enabled = false; }, 0},
        {"locked", [](InputScene& t) { t.widget->m_LockCount = 1; }, 0},
        {"fading in", [](InputScene& t) { t.widget->AddWait(1, 300); }, kGxUIIgnoreActions},
        {"below the input level",
         [](InputScene& t) {
             // Two raises put the level above the panel's priority of 1. After a single raise the
             // widget would be at the level and would pass, as the next test shows.
             t.world.ui->RaiseInputLevel();
             t.world.ui->RaiseInputLevel();
             t.panel->m_ModalFlag = true;
             t.panel->m_ModalPriority = 1;
         },
         kGxUIIgnoreInputLevel},
        {"main phase not started",
         [](InputScene& t) {
             // The first scene's main phase is already started, so a second scene is made current
             // in worker 1 with its main phase held back. Both pointers move to it, since the
             // checks below go through them.
             auto* other = new GxSeqBase(t.world.root, u"SeqOther");
             t.world.MakeCurrent(1, other, false);
             t.widget = new GxFakeWidget(other, nullptr, u"w", 0);
             t.scene = other;
         },
         kGxUIIgnoreMainStarted},
        {"change pending",
         [](InputScene& t) {
             t.world.manager->ChangeSequence(0, new GxSeqBase(t.world.root, u"SeqNext"), 0, 0);
             // The request clears the worker's main-started flag; only the pending check is asked here.
             t.world.manager->SetSeqMainStarted(0);
         },
         kGxUIIgnorePendingChange},
        {"input block word", [](InputScene& t) { t.world.ui->m_InputBlock = 1; }, 0},
    };
    // All six ignore flags, 0x1 to 0x20, added together.
    constexpr uint32_t kAllFlags = 0x3F;
    for (const Row& row : rows) {
        // A new world for each row, so that the broken conditions do not add up.
        InputScene t;
        EXPECT_TRUE(t.scene->IsUIInputAllowed(t.widget, 0)) << row.name;
        row.make(t);
        EXPECT_FALSE(t.scene->IsUIInputAllowed(t.widget, 0)) << row.name;
        // For a row whose flags are 0 this repeats the question above and expects the same
        // refusal.
        EXPECT_EQ(t.scene->IsUIInputAllowed(t.widget, row.ignore), row.ignore != 0) << row.name;
        // Every other flag leaves the check on.
        EXPECT_FALSE(t.scene->IsUIInputAllowed(t.widget, kAllFlags & ~row.ignore)) << row.name;
    }
}

// The widget has no modal flag of its own; it gets its priority from the panel above it, so
// marking the panel is enough to let the widget through at level 1.
TEST(GxSeqInputTest, AModalWidgetAtTheLevelTakesInputAndAnIdleSceneNone) {
    InputScene t;
    auto& [world, scene, panel, widget] = t;
    world.ui->RaiseInputLevel();
    EXPECT_FALSE(scene->IsUIInputAllowed(widget, 0));
    panel->m_ModalFlag = true;
    panel->m_ModalPriority = 1;
    EXPECT_TRUE(scene->IsUIInputAllowed(widget, 0));
    world.ui->LowerInputLevel();
    // One raise, two lowers: the second must leave the level at 0 and not take it to -1.
    world.ui->LowerInputLevel();
    EXPECT_EQ(world.ui->m_InputLevel, 0);

    EXPECT_TRUE(scene->IsWidgetActive(widget));
    widget->Pause();
    EXPECT_FALSE(scene->IsWidgetActive(widget));

    auto* idle = new GxSeqBase(world.root, u"SeqIdle");
    auto* w = new GxFakeWidget(idle, nullptr, u"w", 0);
    // Even with every flag set, a scene that is in no worker and a null widget are refused.
    EXPECT_FALSE(idle->IsUIInputAllowed(w, 0x3F));
    EXPECT_FALSE(scene->IsUIInputAllowed(nullptr, 0x3F));
}

TEST(GxSeqInputTest, LockQueriesFollowTheUIManagersWords) {
    InputScene t;
    auto& [world, scene, panel, widget] = t;
    EXPECT_TRUE(scene->IsUIReady());
    // Index 1 is the second word, so only IsUILockClear2 changes. Any value other than 0 counts as
    // locked.
    world.ui->m_LockWords[1] = 4;
    EXPECT_TRUE(scene->IsUILockClear1());
    EXPECT_FALSE(scene->IsUILockClear2());
    EXPECT_TRUE(scene->IsUILockClear3());
}

// ---- the widget factory ----

GxTestCalls* s_Journal = nullptr;

// The three modules cover the factory's three outcomes: type 18 has a creator and makes a widget,
// type 2 is not in the class table and gives null silently, and type 30 is in the table but has no
// creator here, which gives null and an error.
class GxWidgetFactoryTest : public testing::Test {
protected:
    GxWidgetFactoryTest() {
        scene = new GxSeqBase(world.root, u"SeqTitle");
        folder = new GxTaskFolder(scene, nullptr, u"ui", 0);
        world.core.GetUIWidgetFactory().Register(18, &GxCreateFakeWidget<18>);
        world.core.GetUIWidgetFactory().Register(1, &GxCreateFakeWidget<1>);
        auto& modules = tables.Tables().m_UIModule;
        AddModule(modules, 3, u"button", 18);
        AddModule(modules, 4, u"nothing", 2);
        AddModule(modules, 5, u"slider", 30);
    }
    static void AddModule(DBUIModule& modules, int32_t id, const GxWChar* name, int32_t uiType) {
        DBUIModuleRecord* record = modules.GetRecord(id);
        record->ID = id;
        record->Name = name;
        record->UIType = uiType;
        // Layout records refer to a module by name, so the name has to lead to the id as well.
        modules.AddNameMap(name, id);
    }
    DBUILayoutRecord Layout(int32_t id, const GxWChar* module) {
        DBUILayoutRecord record;
        record.ID = id;
        record.ModuleName = module;
        return record;
    }

    GxUITestWorld world;
    GxTestEngineTablesScope tables;
    GxTestLogCapture log;
    GxSeqBase* scene;
    GxTaskFolder* folder;
};

TEST_F(GxWidgetFactoryTest, TheTableNamesEachUITypeOnce) {
    const auto classes = GxUIWidgetFactory::GetClasses();
    EXPECT_EQ(classes.size(), GxUIWidgetFactory::kClassCount);
    for (size_t i = 0; i < classes.size(); ++i) {
        ASSERT_NE(classes[i].m_ClassName, nullptr);
        if (i > 0) {
            // Strictly rising types prove in one pass that the table is sorted and that no type
            // appears twice.
            EXPECT_LT(classes[i - 1].m_UIType, classes[i].m_UIType);
        }
    }
    EXPECT_EQ(GxWString(GxUIWidgetFactory::GetClassName(1)), u"GxTaskUINull");
    EXPECT_EQ(GxWString(GxUIWidgetFactory::GetClassName(28)), u"GxTaskUITutorialIs");
    EXPECT_EQ(GxWString(GxUIWidgetFactory::GetClassName(51)), u"GxTaskUITextLogFx");
    // Gaps inside the table and values outside it give null.
    for (int32_t unknown : {0, 2, 14, 25, 53, -1})
        EXPECT_EQ(GxUIWidgetFactory::GetClassName(unknown), nullptr);
    // Register refuses type 2, which has just been shown to have no class name, and a null
    // creator.
    EXPECT_FALSE(world.core.GetUIWidgetFactory().Register(2, &GxCreateFakeWidget<2>));
    EXPECT_FALSE(world.core.GetUIWidgetFactory().Register(19, nullptr));
}

TEST_F(GxWidgetFactoryTest, AModuleRecordMakesItsTypesWidgetUnderTheNamesAsked) {
    const DBUIModuleRecord* button = tables.Tables().m_UIModule.GetRecord(3);

    // With index -1 the manager finds the widget by name and its local name is empty. With index
    // 0, further down, it is the other way round: only the folder finds it.
    GxTaskUIBase* named = scene->CreateUIWidgetFromModule(folder, button, u"btn_ok", -1);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetTaskType(), 18);
    EXPECT_EQ(named->GetParent(), folder);
    EXPECT_EQ(world.manager->FindTaskByName(u"btn_ok"), named);
    EXPECT_TRUE(named->GetTaskLocalName().empty());
    EXPECT_TRUE(named->HasKind(kGxTaskKindUI | kGxTaskKindActor));

    GxTaskUIBase* local = scene->CreateUIWidgetFromModule(folder, button, u"x", 0);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(folder->FindTaskLocal(u"x", 0), local);
    EXPECT_TRUE(local->GetTaskName().empty());
    EXPECT_EQ(world.manager->FindTaskByName(u"x"), nullptr);
    EXPECT_TRUE(log.Errors().empty());

    // Unknown types give nothing, silently; a known type without a class says so.
    EXPECT_EQ(scene->CreateUIWidgetFromModule(folder, tables.Tables().m_UIModule.GetRecord(4), u"n", 1),
              nullptr);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(scene->CreateUIWidgetFromModule(folder, tables.Tables().m_UIModule.GetRecord(5), u"s", 1),
              nullptr);
    EXPECT_EQ(log.Errors(), Lines{u"GxUIWidgetFactory::Create/ウィジェットクラスが登録されていません "
                                  u"UIType=30 (GxTaskUIHSliderIs)\n"});
    EXPECT_EQ(scene->CreateUIWidgetFromModule(folder, nullptr, u"z", 1), nullptr);
}

TEST_F(GxWidgetFactoryTest, ALayoutRecordAppliesTheLayoutThenTheModuleAndReportsAMissingModule) {
    GxTestCalls journal;
    // This replaces the fixture's creator for type 18. The lambda captures nothing and reads
    // s_Journal when it runs, so the pointer may be set after the registration but must be set
    // before the first widget is made.
    world.core.GetUIWidgetFactory().Register(
        18,
        [](GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t index)
            -> GxTaskUIBase* { return new GxFakeWidget(parent, taskName, localName, index, s_Journal); });
    s_Journal = &journal;
    const DBUILayoutRecord layout = Layout(12, u"button");
    GxTaskUIBase* widget = scene->CreateUIWidgetFromLayout(folder, &layout, u"btn_yes", 2);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(folder->FindTaskLocal(u"btn_yes", 2), widget);
    // Layout 12 comes before module 3, the id to which the name "button" leads.
    EXPECT_EQ(journal, (GxTestCalls{"/btn_yes[2]:0.Layout12", "/btn_yes[2]:0.Module3"}));

    const DBUILayoutRecord missing = Layout(13, u"no_such_module");
    EXPECT_EQ(scene->CreateUIWidgetFromLayout(folder, &missing, u"btn_no", 0), nullptr);
    // The message ends with the name of the scene that owns the folder.
    EXPECT_EQ(log.Errors(), Lines{u"UIモジュールデータ[no_such_module]が見つかりません:SeqTitle\n"});
    const DBUILayoutRecord unknownType = Layout(14, u"nothing");
    EXPECT_EQ(scene->CreateUIWidgetFromLayout(folder, &unknownType, u"n", 0), nullptr);
    // Still one error: the module "nothing" is found, and its type 2 gives null without a message.
    EXPECT_EQ(log.Errors().size(), 1u);
    // The journal is a local of this test, so the pointer must not outlive it.
    s_Journal = nullptr;
}

// The rows are given out of id order and only 2, 8 and 9 qualify: 5 has Create 0, 6 belongs to
// another group, and 7 differs from "menu" in case.
TEST_F(GxWidgetFactoryTest, ALayoutGroupBuildsItsRecordsInUseInIdOrder) {
    DBUILayout& layouts = tables.Tables().m_UILayout;
    const struct {
        int32_t id;
        const GxWChar* group;
        const GxWChar* name;
        int32_t index;
        int32_t create;
    } rows[] = {
        {9, u"menu", u"btn_b", 0, 1},  {2, u"menu", u"btn_a", 0, 1}, {5, u"menu", u"btn_off", 0, 0},
        {6, u"other", u"btn_c", 0, 1}, {7, u"Menu", u"btn_d", 0, 1}, {8, u"menu", u"$MENU", -1, 1},
    };
    for (const auto& row : rows) {
        DBUILayoutRecord* record = layouts.GetRecord(row.id);
        *record = Layout(row.id, u"button");
        // The assignment above replaces the whole record, so the remaining fields have to be set
        // after it.
        record->ParentName = row.group;
        record->TaskName = row.name;
        record->TaskIndex = row.index;
        record->Create = row.create;
    }
    // With a null table the layouts come from the engine tables in scope; the later call passes
    // the same table itself.
    EXPECT_EQ(GxCreateUIFromLayout(u"menu", folder, scene, nullptr), 3);
    ASSERT_EQ(folder->GetChildCount(), 3);
    EXPECT_EQ(folder->GetChildAt(0)->GetTaskLocalName(), u"btn_a");
    EXPECT_EQ(folder->GetChildAt(1)->GetTaskName(), u"$MENU");
    EXPECT_EQ(folder->GetChildAt(2)->GetTaskLocalName(), u"btn_b");

    EXPECT_EQ(GxCreateUIFromLayout(u"none", folder, scene, &layouts), 0);
    EXPECT_EQ(folder->GetChildCount(), 3);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
