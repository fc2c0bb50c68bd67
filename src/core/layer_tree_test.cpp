/*
 * Builds one small tree and checks which of its tasks the subtree and sibling-chain functions
 * reach, and in what order. The noting layers append each clear and unload to a shared journal
 * before running the real operation. Take reads that journal and empties it, so an expectation
 * covers just the calls since the previous Take. Transits and queued actions are checked through
 * the state of the tasks instead.
 */
#include "core/layer_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "core/task_layer.h"
#include "core/ui_test_fixture.h"
#include "support/core/task_test_fixture.h"

namespace {

// A layer that notes its clears and unloads as "label.Clear" / "label.Unload<ms>".
class NotingLayer : public GxTaskLayer {
public:
    NotingLayer(GxTaskBase* parent, std::string label, int32_t layerType, std::vector<std::string>* journal)
        : GxTaskLayer(parent, nullptr, nullptr, 0), m_Label(std::move(label)), m_Journal(journal) {
        SetLayerType(layerType);
    }
    void Clear() override {
        m_Journal->push_back(m_Label + ".Clear");
        GxTaskLayer::Clear();
    }
    void Unload(int32_t fadeTime) override {
        m_Journal->push_back(m_Label + ".Unload" + std::to_string(fadeTime));
        GxTaskLayer::Unload(fadeTime);
    }

private:
    std::string m_Label;
    std::vector<std::string>* m_Journal;
};

// root ─┬─ a (layer, type 3) ─┬─ a1 (layer, type 1)
//       │                     └─ a2 (actor)
//       ├─ b (layer, type 1)
//       └─ c (folder) ──────── c1 (layer, type 3)
class GxLayerTreeTest : public testing::Test {
protected:
    GxLayerTreeTest() {
        a = new NotingLayer(world.root, "a", 3, &journal);
        a1 = new NotingLayer(a, "a1", 1, &journal);
        a2 = new GxTaskActor(a, nullptr, nullptr, 0);
        b = new NotingLayer(world.root, "b", 1, &journal);
        c = new GxTaskFolder(world.root, nullptr, nullptr, 0);
        c1 = new NotingLayer(c, "c1", 3, &journal);
    }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    // Declared before the world, so the fake is in place when the tasks are created and goes away
    // after the world does.
    GxFakeAnim2DScope anim;
    GxUITestWorld world;
    std::vector<std::string> journal;
    NotingLayer* a;
    NotingLayer* a1;
    GxTaskActor* a2;
    NotingLayer* b;
    GxTaskFolder* c;
    NotingLayer* c1;
};

TEST_F(GxLayerTreeTest, LayerOperationsReachEveryLayerOfTheirTypeChildrenFirst) {
    using Calls = std::vector<std::string>;
    // The actor a2 and the sibling b leave no entry: the walk stays below a and picks layers.
    GxClearLayersInTree(a);
    EXPECT_EQ(Take(), (Calls{"a1.Clear", "a.Clear"}));
    GxClearLayersInTree(c);
    EXPECT_EQ(Take(), (Calls{"c1.Clear"}));

    // Type 3 picks a and c1. The folder c is no layer itself, yet the walk still goes through it
    // to reach c1.
    GxResetLayersInTreeByType(a, 3);
    EXPECT_EQ(Take(), (Calls{"a.Clear", "c1.Clear"}));
    GxResetLayersInTreeByType(a, 0);
    EXPECT_EQ(Take(), (Calls{"a1.Clear", "a.Clear", "b.Clear", "c1.Clear"}));
    GxResetLayersInTreeByType(b, 0);
    EXPECT_EQ(Take(), (Calls{"b.Clear", "c1.Clear"})) << "the chain starts at the given task";

    // Type 1 picks a1 and b. The 300 ms fade leaves a1 in transit right after the call, while its
    // parent a, of type 3, is untouched.
    GxUnloadLayersInTree(a, 300, 1);
    EXPECT_EQ(Take(), (Calls{"a1.Unload300", "b.Unload300"}));
    EXPECT_TRUE(a1->IsTransiting());
    EXPECT_FALSE(a->IsTransiting());
}

TEST_F(GxLayerTreeTest, TransitsAndActionsAreFoundAndFinishedAcrossTheTree) {
    EXPECT_FALSE(GxIsAnyLayerTransiting(world.root));
    ASSERT_TRUE(c1->LoadSolidColor(0xFF000000, 500));
    EXPECT_TRUE(GxIsAnyLayerTransiting(world.root));
    EXPECT_TRUE(GxIsAnyLayerTransiting(c1));
    EXPECT_FALSE(GxIsAnyLayerTransiting(a));
    GxFinishLayerTransitsInTree(world.root);
    EXPECT_FALSE(c1->IsTransiting());

    EXPECT_FALSE(GxHasPendingActionsInTree(world.root));
    // No time passes in this test, so the 1000 ms move can reach x = 50 only by being flushed.
    a2->AddMoveTo(GxVector3(50, 0, 0), 1000, kGxInterLinear);
    // b is a layer, yet its queued hide counts too: the action functions also treat layers as
    // actors.
    b->AddHide();
    EXPECT_TRUE(GxHasPendingActionsInTree(world.root));
    EXPECT_TRUE(GxHasPendingActionsInTree(a));
    EXPECT_FALSE(GxHasPendingActionsInTree(c));
    GxFlushActionsInTree(a);
    EXPECT_FLOAT_EQ(a2->GetPos().x, 50.0f);
    EXPECT_TRUE(b->IsVisible()) << "b is not below a";
    GxFlushActionsInSiblings(a);
    EXPECT_FALSE(b->IsVisible());
    EXPECT_FALSE(GxHasPendingActionsInTree(world.root));
}

}  // namespace
