/*
 * Links, unlinks and deletes nodes that carry their own tree pointers, in two forms. In the simple
 * tree the container does the linking: callers hand nodes to SetRoot, AddChild or AddNext, and
 * Unlink takes them out again. In the basic tree a node links itself in its constructor and out in
 * its destructor; SetRoot only brings in the first node, whose tree pointer later children
 * inherit. Both DeleteAll loops walk with a stack of their own and take a node out of the links
 * around it as they delete it.
 */
#include "foundation/tree.h"

#include <cstdint>
#include <vector>

#include "foundation/log.h"

// ---- GxSimpleTree ----

GxSimpleTree::~GxSimpleTree() {
    if (m_OwnsNodes) DeleteAll();
}

// Walks the siblings behind the node, so an insertion costs as much as the chain after it is long:
// nothing at the end, the whole level in front. The node must not be null; the callers check that
// first.
void GxSimpleTree::AdoptChain(GxSimpleNode* node) {
    for (GxSimpleNode* n = node->m_Next; n; n = n->m_Next) n->m_Parent = node->m_Parent;
}

void GxSimpleTree::SetRoot(GxSimpleNode* node) {
    if (!node) return;
    // The node's old links are overwritten, not followed. It must already be out of its former
    // chain, or its old neighbours would go on pointing at it.
    node->m_Parent = nullptr;
    node->m_Prev = nullptr;
    node->m_Next = m_Root;
    if (m_Root) m_Root->m_Prev = node;
    m_Root = node;
    AdoptChain(node);
}

void GxSimpleTree::AddChild(GxSimpleNode* parent, GxSimpleNode* node) {
    if (!parent) {
        SetRoot(node);
        return;
    }
    if (!node) return;
    node->m_Parent = parent;
    node->m_Prev = nullptr;
    node->m_Next = parent->m_FirstChild;
    if (parent->m_FirstChild) parent->m_FirstChild->m_Prev = node;
    parent->m_FirstChild = node;
    AdoptChain(node);
}

void GxSimpleTree::AddNext(GxSimpleNode* sibling, GxSimpleNode* node) {
    if (!sibling) {
        SetRoot(node);
        return;
    }
    if (!node) return;
    node->m_Parent = sibling->m_Parent;
    node->m_Prev = sibling;
    node->m_Next = sibling->m_Next;
    if (sibling->m_Next) sibling->m_Next->m_Prev = node;
    sibling->m_Next = node;
    AdoptChain(node);
}

GxSimpleNode* GxSimpleTree::Unlink(GxSimpleNode* node) {
    if (!node) node = m_Root;
    if (!node) return nullptr;
    if (node->m_Prev) node->m_Prev->m_Next = node->m_Next;
    if (node->m_Next) node->m_Next->m_Prev = node->m_Prev;
    // Only a first child is known to its parent; for a later one the two sibling links above are
    // enough.
    if (node->m_Parent && node->m_Parent->m_FirstChild == node) node->m_Parent->m_FirstChild = node->m_Next;
    if (m_Root == node) m_Root = node->m_Next;
    node->m_Parent = nullptr;
    node->m_Prev = nullptr;
    node->m_Next = nullptr;
    return node;
}

void GxSimpleTree::DeleteAll() {
    // Deleting a node's subtree means: its first child's subtree, then its next
    // sibling's subtree, then the node. An explicit stack keeps long sibling
    // chains and deep trees read from files off the call stack.
    struct Frame {
        GxSimpleNode* node;
        int stage;
    };
    std::vector<Frame> stack;
    if (m_Root) stack.push_back({m_Root, 0});
    while (!stack.empty()) {
        // A push_back may move the frames and leave this reference dangling, so the node is copied
        // out and the stage advanced before the push.
        Frame& top = stack.back();
        GxSimpleNode* node = top.node;
        if (top.stage == 0) {
            top.stage = 1;
            if (node->m_FirstChild) stack.push_back({node->m_FirstChild, 0});
        } else if (top.stage == 1) {
            top.stage = 2;
            if (node->m_Next) stack.push_back({node->m_Next, 0});
        } else {
            stack.pop_back();
            // By now the children and later siblings are gone, so unlinking the last top-level
            // node leaves the root null.
            delete Unlink(node);
        }
    }
}

// ---- GxBasicTreeNode ----

GxBasicTreeNode::GxBasicTreeNode(GxBasicTreeNode* parent) {
    if (parent) {
        // The tree is copied once, here. A child made before its parent joined a tree keeps a null
        // tree and is not counted.
        m_Tree = parent->m_Tree;
        m_Parent = parent;
        m_PrevSibling = parent->m_LastChild;
        if (parent->m_LastChild) {
            parent->m_LastChild->m_NextSibling = this;
        } else {
            parent->m_FirstChild = this;
        }
        parent->m_LastChild = this;
        ++parent->m_ChildCount;
    }
    if (m_Tree) ++m_Tree->m_NodeCount;
}

GxBasicTreeNode::~GxBasicTreeNode() {
    if (m_Parent) {
        if (m_Parent->m_FirstChild == this) m_Parent->m_FirstChild = m_NextSibling;
        if (m_Parent->m_LastChild == this) m_Parent->m_LastChild = m_PrevSibling;
        --m_Parent->m_ChildCount;
    }
    if (m_PrevSibling) m_PrevSibling->m_NextSibling = m_NextSibling;
    if (m_NextSibling) m_NextSibling->m_PrevSibling = m_PrevSibling;
    // Children outlive this node only when it is deleted alone; they must not
    // keep pointing at it.
    for (GxBasicTreeNode* child = m_FirstChild; child; child = child->m_NextSibling)
        child->m_Parent = nullptr;
    if (m_Tree) {
        --m_Tree->m_NodeCount;
        if (m_Tree->m_Root == this) m_Tree->SetRoot(nullptr);
    }
}

GxBasicTreeNode* GxBasicTreeNode::GetChild(int32_t index) const {
    if (index < 0) return nullptr;
    GxBasicTreeNode* child = m_FirstChild;
    for (int32_t i = 0; child && i < index; ++i) child = child->m_NextSibling;
    return child;
}

void GxBasicTreeNode::Dump(int32_t depth) const {
    auto id = [](const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); };
    // A negative depth gives no indent; cast to size_t it would ask for a huge string.
    GxWString line(depth > 0 ? static_cast<size_t>(depth) * 4 : 0, u' ');
    line +=
        GxFormatString(u"%8x CC:%d P:%8x C:%8x LC:%8x Prev:%8x Next:%8x\n", id(this), m_ChildCount,
                       id(m_Parent), id(m_FirstChild), id(m_LastChild), id(m_PrevSibling), id(m_NextSibling));
    GxPrintDebug(u"%s", line);
}

// ---- GxBasicTree ----

GxBasicTree::~GxBasicTree() {
    DeleteAll();
}

bool GxBasicTree::SetRoot(GxBasicTreeNode* node) {
    if (m_Root && node) return false;
    m_Root = node;
    if (node) {
        node->m_Tree = this;
        ++m_NodeCount;
    } else {
        m_NodeCount = 0;
    }
    return true;
}

void GxBasicTree::DeleteAll() {
    // Each node goes after all of its children, a sibling chain from its start.
    // The stack holds the nodes whose children are being deleted.
    std::vector<GxBasicTreeNode*> parents;
    GxBasicTreeNode* node = m_Root;
    while (node || !parents.empty()) {
        if (!node) {
            node = parents.back();
            parents.pop_back();
        }
        // A parent taken back from the stack has no first child any more, since each child's
        // destructor moved that link on. It therefore falls through to its own deletion.
        if (node->m_FirstChild) {
            parents.push_back(node);
            node = node->m_FirstChild;
            continue;
        }
        GxBasicTreeNode* next = node->m_NextSibling;
        // Cleared before the delete, so the destructor does not call SetRoot and the count just
        // drops by one per node.
        if (node == m_Root) m_Root = nullptr;
        delete node;
        node = next;
    }
}
