/*
 * Checks both tree containers through the links they leave behind and the order in which their
 * nodes are deleted. The node classes here write their names into a Deletions list from their
 * destructors, so a test can compare a whole deletion order with an expected list. A list is
 * declared before the tree that feeds it: locals are destroyed in reverse order, and the tree's
 * destructor may still write to it. The last test reads the node dump back through a console set
 * on the debug log.
 */
#include "foundation/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log.h"

namespace {

// Nodes that write their name into a shared list when deleted.
struct Deletions {
    std::vector<std::string> order;
};

// A null log means the deletion is not recorded, which the large tree test uses for its many
// nodes.
class NamedNode : public GxSimpleNode {
public:
    NamedNode(std::string name, Deletions* log) : m_Name(std::move(name)), m_Log(log) {}
    ~NamedNode() override {
        if (m_Log) m_Log->order.push_back(m_Name);
    }
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
    Deletions* m_Log;
};

class NamedBasicNode : public GxBasicTreeNode {
public:
    NamedBasicNode(GxBasicTreeNode* parent, std::string name, Deletions* log)
        : GxBasicTreeNode(parent), m_Name(std::move(name)), m_Log(log) {}
    // Runs before the base destructor, so the name is recorded while the node is still linked to
    // its parent and siblings.
    ~NamedBasicNode() override {
        if (m_Log) m_Log->order.push_back(m_Name);
    }

private:
    std::string m_Name;
    Deletions* m_Log;
};

// Names along the next-sibling links; a null start gives an empty list. The cast requires that the
// nodes in the chain are NamedNode objects.
std::vector<std::string> Chain(const GxSimpleNode* first) {
    std::vector<std::string> names;
    for (const GxSimpleNode* n = first; n; n = n->GetNextSibling())
        names.push_back(static_cast<const NamedNode*>(n)->Name());
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(SimpleTreeTest, AddChildPrependsAndAddNextKeepsOrder) {
    Deletions log;
    GxSimpleTree tree;
    auto* root = new NamedNode("root", &log);
    tree.SetRoot(root);
    auto* a = new NamedNode("a", &log);
    auto* b = new NamedNode("b", &log);
    auto* c = new NamedNode("c", &log);
    // AddChild puts each node in front, so adding a, b, c reads back as c, b, a.
    tree.AddChild(root, a);
    tree.AddChild(root, b);
    tree.AddChild(root, c);
    EXPECT_EQ(Chain(root->GetFirstChild()), (Names{"c", "b", "a"}));

    auto* x = new NamedNode("x", &log);
    auto* y = new NamedNode("y", &log);
    auto* z = new NamedNode("z", &log);
    tree.AddChild(a, x);
    tree.AddNext(x, y);
    tree.AddNext(y, z);
    EXPECT_EQ(Chain(a->GetFirstChild()), (Names{"x", "y", "z"}));
    EXPECT_EQ(z->GetParent(), a);
    EXPECT_EQ(z->GetPrevSibling(), y);

    // Inserting between two siblings links both ways.
    auto* m = new NamedNode("m", &log);
    tree.AddNext(x, m);
    EXPECT_EQ(Chain(a->GetFirstChild()), (Names{"x", "m", "y", "z"}));
    EXPECT_EQ(y->GetPrevSibling(), m);
    EXPECT_EQ(m->GetParent(), a);

    // Null parent or sibling: a new root in front of the top level.
    auto* top = new NamedNode("top", &log);
    tree.AddNext(nullptr, top);
    EXPECT_EQ(Chain(tree.GetRoot()), (Names{"top", "root"}));
    EXPECT_EQ(root->GetPrevSibling(), top);
    EXPECT_EQ(root->GetParent(), nullptr);
}

TEST(SimpleTreeTest, UnlinkClosesTheChainAndKeepsChildren) {
    Deletions log;
    GxSimpleTree tree;
    auto* r1 = new NamedNode("r1", &log);
    auto* r2 = new NamedNode("r2", &log);
    // The later call goes in front, so the top level is r1, r2.
    tree.SetRoot(r2);
    tree.SetRoot(r1);
    auto* kid = new NamedNode("kid", &log);
    tree.AddChild(r1, kid);

    // Null means the root; its next sibling becomes the root.
    EXPECT_EQ(tree.Unlink(nullptr), r1);
    EXPECT_EQ(tree.GetRoot(), r2);
    EXPECT_EQ(r2->GetPrevSibling(), nullptr);
    EXPECT_EQ(r1->GetNextSibling(), nullptr);
    EXPECT_EQ(r1->GetFirstChild(), kid) << "children stay with the unlinked node";

    // A middle child: the parent's chain closes over it.
    auto* a = new NamedNode("a", &log);
    auto* b = new NamedNode("b", &log);
    auto* c = new NamedNode("c", &log);
    // Added in reverse, so that the chain reads a, b, c and b is the middle one.
    tree.AddChild(r2, c);
    tree.AddChild(r2, b);
    tree.AddChild(r2, a);
    EXPECT_EQ(tree.Unlink(b), b);
    EXPECT_EQ(Chain(r2->GetFirstChild()), (Names{"a", "c"}));
    EXPECT_EQ(c->GetPrevSibling(), a);
    EXPECT_EQ(b->GetParent(), nullptr);
    // The first child: the parent's first child moves on.
    tree.Unlink(a);
    EXPECT_EQ(r2->GetFirstChild(), c);

    // Re-link the unlinked subtree; the tree deletes everything at the end.
    tree.AddNext(c, r1);
    tree.AddNext(c, b);
    tree.AddNext(nullptr, a);
    EXPECT_EQ(Chain(r2->GetFirstChild()), (Names{"c", "b", "r1"}));
    EXPECT_EQ(r1->GetParent(), r2);
    tree.DeleteAll();
    EXPECT_EQ(tree.GetRoot(), nullptr);
    // r1, r2, a, b, c and also kid, which came back into the tree with r1.
    EXPECT_EQ(log.order.size(), 6u);
    EXPECT_EQ(tree.Unlink(nullptr), nullptr) << "an empty tree has nothing to unlink";
}

TEST(SimpleTreeTest, DestructorDeletesChildrenFirstAndChainsFromTheEnd) {
    Deletions log;
    {
        GxSimpleTree tree;
        auto* r1 = new NamedNode("r1", &log);
        auto* r2 = new NamedNode("r2", &log);
        tree.SetRoot(r2);
        tree.AddNext(nullptr, r1);  // top level: r1, r2
        auto* a = new NamedNode("a", &log);
        auto* b = new NamedNode("b", &log);
        tree.AddChild(r1, b);
        tree.AddNext(b, nullptr);  // a null node is ignored
        tree.AddNext(b, a);        // r1: b, a
        tree.AddChild(a, new NamedNode("a1", &log));
        tree.AddChild(r2, new NamedNode("c", &log));
    }
    // From r1 the walk goes down to b, on to its sibling a and down to a1, the first node with
    // nothing left below or after it. Then a and b go, and only now r1's sibling r2 is entered: c,
    // r2, and r1 last.
    EXPECT_EQ(log.order, (Names{"a1", "a", "b", "c", "r2", "r1"}));

    // A tree that does not own its nodes leaves them alone.
    Deletions none;
    // Lives on the stack, so a tree that deleted it would free memory that never came from new.
    // Its own destructor runs after the check below.
    NamedNode keep("keep", &none);
    {
        GxSimpleTree borrowed;
        borrowed.SetOwnsNodes(false);
        borrowed.SetRoot(&keep);
    }
    EXPECT_TRUE(none.order.empty());
}

TEST(SimpleTreeTest, LongChainsAndDeepTreesDeleteWithoutRecursion) {
    Deletions log;
    GxSimpleTree tree;
    GxSimpleNode* last = nullptr;
    for (int i = 0; i < 100000; ++i) {
        auto* n = new NamedNode("", nullptr);
        // The first call has a null sibling and sets the root. Appending behind the last node
        // leaves no later siblings to walk, so building the chain takes linear time.
        tree.AddNext(last, n);
        last = n;
    }
    GxSimpleNode* parent = tree.GetRoot();
    for (int i = 0; i < 100000; ++i) {
        auto* n = new NamedNode("", nullptr);
        // Each node becomes the only child of the one before, a tree 100,000 levels deep under the
        // first node of the chain. Deletion by recursion would need a call per level and per
        // sibling.
        tree.AddChild(parent, n);
        parent = n;
    }
    tree.DeleteAll();
    EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST(BasicTreeTest, NodesAppendAsLastChildAndCount) {
    GxBasicTree tree;
    auto* root = new GxBasicTreeNode(nullptr);
    // The root joins the tree before it gets children; they take their tree pointer from it and so
    // are counted.
    ASSERT_TRUE(tree.SetRoot(root));
    EXPECT_EQ(root->GetTree(), &tree);
    auto* first = new GxBasicTreeNode(root);
    auto* second = new GxBasicTreeNode(root);
    auto* third = new GxBasicTreeNode(root);
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->GetChild(0), first);
    EXPECT_EQ(root->GetChild(2), third);
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    EXPECT_EQ(root->GetFirstChild(), first);
    EXPECT_EQ(root->GetLastChild(), third);
    EXPECT_EQ(second->GetPrevSibling(), first);
    EXPECT_EQ(second->GetNextSibling(), third);
    EXPECT_EQ(third->GetParent(), root);
    EXPECT_EQ(third->GetTree(), &tree);
    // The root and its three children.
    EXPECT_EQ(tree.GetNodeCount(), 4);

    // Deleting the middle child links its neighbours.
    delete second;
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(first->GetNextSibling(), third);
    EXPECT_EQ(third->GetPrevSibling(), first);
    EXPECT_EQ(tree.GetNodeCount(), 3);
    // Deleting the ends moves first and last child on.
    delete first;
    EXPECT_EQ(root->GetFirstChild(), third);
    delete third;
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    EXPECT_EQ(root->GetLastChild(), nullptr);
    EXPECT_EQ(root->GetChildCount(), 0);
}

TEST(BasicTreeTest, SetRootRefusesASecondRootAndNullClears) {
    GxBasicTree tree;
    GxBasicTreeNode* root = new GxBasicTreeNode(nullptr);
    EXPECT_TRUE(tree.SetRoot(root));
    // Refused below, so it never gets a tree pointer, and its destructor leaves the tree alone at
    // the end of the test.
    GxBasicTreeNode other(nullptr);
    EXPECT_FALSE(tree.SetRoot(&other));
    EXPECT_EQ(tree.GetRoot(), root);
    EXPECT_TRUE(tree.SetRoot(nullptr));
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 0);
    // Clearing the root deleted nothing, so the same node can be set again.
    EXPECT_TRUE(tree.SetRoot(root));
    EXPECT_EQ(tree.GetNodeCount(), 1);

    // Deleting the root node by hand clears the tree instead of leaving it dangling.
    delete root;
    EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST(BasicTreeTest, DeleteAllGoesChildrenFirst) {
    Deletions log;
    {
        GxBasicTree tree;
        auto* root = new NamedBasicNode(nullptr, "root", &log);
        tree.SetRoot(root);
        auto* a = new NamedBasicNode(root, "a", &log);
        // The pointer can be dropped: the constructor links the node under a, and the tree deletes
        // it from there.
        new NamedBasicNode(a, "a1", &log);
        new NamedBasicNode(a, "a2", &log);
        auto* b = new NamedBasicNode(root, "b", &log);
        new NamedBasicNode(b, "b1", &log);
        EXPECT_EQ(tree.GetNodeCount(), 6);
    }
    // Unlike the simple tree, siblings go from first to last: a1, a2, then their parent a, and the
    // same for b before the root.
    EXPECT_EQ(log.order, (Names{"a1", "a2", "a", "b1", "b", "root"}));
}

TEST(BasicTreeTest, ChildrenOfADeletedNodeNoLongerPointAtIt) {
    GxBasicTree tree;
    auto* root = new GxBasicTreeNode(nullptr);
    tree.SetRoot(root);
    auto* mid = new GxBasicTreeNode(root);
    auto* leaf = new GxBasicTreeNode(mid);
    // The leaf survives but can no longer be reached from the root, so the test has to delete it
    // itself.
    delete mid;
    EXPECT_EQ(leaf->GetParent(), nullptr);
    delete leaf;  // must not touch the deleted parent
    // Deleting mid took the count from 1 to 0; the leaf has no parent left to count down.
    EXPECT_EQ(root->GetChildCount(), 0);
}

namespace {

// Keeps one entry per output call, so the number of entries shows how many times the log was
// written to.
class CaptureConsole : public GxDebugListenerBase {
public:
    void OnDebugOutput(const GxWChar* text, int32_t) override { lines.push_back(text); }
    std::vector<GxWString> lines;
};

}  // namespace

TEST(BasicTreeTest, DumpWritesOneIndentedLineToTheDebugLog) {
    GxBasicTree tree;
    auto* root = new GxBasicTreeNode(nullptr);
    tree.SetRoot(root);
    new GxBasicTreeNode(root);
    new GxBasicTreeNode(root);
    CaptureConsole console;
    GxSetLogConsole(&console);
    root->Dump(2);
    // The console is a local object, so the log must let go of it before the test returns.
    GxSetLogConsole(nullptr);
    // An assertion that stops the test, because the next line reads the first entry.
    ASSERT_EQ(console.lines.size(), 1u);
    const GxWString& line = console.lines[0];
    // Depth 2 at four spaces a level.
    EXPECT_EQ(line.substr(0, 8), u"        ");
    EXPECT_NE(line.find(u" CC:2 P:       0 C:"), GxWString::npos) << "no parent prints as a padded 0";
    EXPECT_NE(line.find(u" Prev:       0 Next:       0\n"), GxWString::npos);
}
