// Two intrusive tree containers; users allocate the nodes, the trees delete them.
//   GxSimpleNode, GxSimpleTree       - parent, sibling and first-child links; the
//                                      top level is a sibling chain (a forest).
//                                      Serves the layer hierarchy of animations.
//   GxBasicTreeNode, GxBasicTree     - parent, first and last child, both siblings
//                                      and a child count. Base of model skeletons.
#pragma once

#include <cstdint>

class GxSimpleTree;

class GxSimpleNode {
public:
    GxSimpleNode() = default;
    virtual ~GxSimpleNode() = default;
    GxSimpleNode(const GxSimpleNode&) = delete;
    GxSimpleNode& operator=(const GxSimpleNode&) = delete;

    GxSimpleNode* GetParent() const { return m_Parent; }
    GxSimpleNode* GetPrevSibling() const { return m_Prev; }
    GxSimpleNode* GetNextSibling() const { return m_Next; }
    GxSimpleNode* GetFirstChild() const { return m_FirstChild; }

private:
    friend class GxSimpleTree;
    GxSimpleNode* m_Parent = nullptr;
    GxSimpleNode* m_Prev = nullptr;
    GxSimpleNode* m_Next = nullptr;
    GxSimpleNode* m_FirstChild = nullptr;
};

// New nodes go in front of a level, or directly after a given sibling.
class GxSimpleTree {
public:
    GxSimpleTree() = default;
    virtual ~GxSimpleTree();
    GxSimpleTree(const GxSimpleTree&) = delete;
    GxSimpleTree& operator=(const GxSimpleTree&) = delete;

    GxSimpleNode* GetRoot() const { return m_Root; }
    // Whether the destructor deletes the nodes (true from construction).
    bool OwnsNodes() const { return m_OwnsNodes; }
    void SetOwnsNodes(bool owns) { m_OwnsNodes = owns; }

    // Puts an unlinked node in front of the top level; the old root follows it.
    void SetRoot(GxSimpleNode* node);
    // Makes the node the parent's first child (a null parent: SetRoot).
    void AddChild(GxSimpleNode* parent, GxSimpleNode* node);
    // Links the node directly after the sibling, under the same parent (a null
    // sibling: SetRoot).
    void AddNext(GxSimpleNode* sibling, GxSimpleNode* node);
    // Takes the node (null: the root) out of its sibling chain; its children stay
    // with it. Returns the node.
    GxSimpleNode* Unlink(GxSimpleNode* node);
    // Deletes every node, children before parents, each sibling chain from its end.
    void DeleteAll();

private:
    // Every node of the inserted node's next-sibling chain takes its parent, so a
    // chain linked as a unit stays consistent.
    static void AdoptChain(GxSimpleNode* node);

    GxSimpleNode* m_Root = nullptr;
    bool m_OwnsNodes = true;
};

class GxBasicTree;

class GxBasicTreeNode {
public:
    // A node without children; with a parent it joins the parent's tree as the
    // parent's last child.
    explicit GxBasicTreeNode(GxBasicTreeNode* parent = nullptr);
    // Unlinks the node from its parent and siblings; its children are not deleted
    // (they are left without a parent).
    virtual ~GxBasicTreeNode();
    GxBasicTreeNode(const GxBasicTreeNode&) = delete;
    GxBasicTreeNode& operator=(const GxBasicTreeNode&) = delete;

    virtual GxBasicTree* GetTree() const { return m_Tree; }
    virtual GxBasicTreeNode* GetParent() const { return m_Parent; }
    // The index-th child along the sibling links; null past the end.
    virtual GxBasicTreeNode* GetChild(int32_t index) const;
    virtual GxBasicTreeNode* GetFirstChild() const { return m_FirstChild; }
    virtual GxBasicTreeNode* GetLastChild() const { return m_LastChild; }
    virtual GxBasicTreeNode* GetPrevSibling() const { return m_PrevSibling; }
    virtual GxBasicTreeNode* GetNextSibling() const { return m_NextSibling; }
    virtual int32_t GetChildCount() const { return m_ChildCount; }
    // One line with the node's links to the debug log, indented by depth.
    virtual void Dump(int32_t depth) const;

private:
    friend class GxBasicTree;
    int32_t m_ChildCount = 0;
    GxBasicTree* m_Tree = nullptr;
    GxBasicTreeNode* m_Parent = nullptr;
    GxBasicTreeNode* m_FirstChild = nullptr;
    GxBasicTreeNode* m_LastChild = nullptr;
    GxBasicTreeNode* m_PrevSibling = nullptr;
    GxBasicTreeNode* m_NextSibling = nullptr;
};

class GxBasicTree {
public:
    GxBasicTree() = default;
    virtual ~GxBasicTree();
    GxBasicTree(const GxBasicTree&) = delete;
    GxBasicTree& operator=(const GxBasicTree&) = delete;

    GxBasicTreeNode* GetRoot() const { return m_Root; }
    // Nodes counted into the tree (informational).
    int32_t GetNodeCount() const { return m_NodeCount; }

    // False when a root is set and node is not null. Null clears the tree
    // (without deleting) and the count. A root node joins the tree, so the
    // children made under it are counted and a deleted root clears the tree.
    bool SetRoot(GxBasicTreeNode* node);
    void DeleteAll();

private:
    friend class GxBasicTreeNode;
    GxBasicTreeNode* m_Root = nullptr;
    int32_t m_NodeCount = 0;
};
