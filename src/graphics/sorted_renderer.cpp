/*
 * Keeps render packets in drawing order and draws those a mask selects. Adds to an empty list that
 * share one sorted mode are only gathered; LinkPending later sorts them once and appends them. It
 * must run before the list is read or changed, as Render, Clear and the inserting path of Add do,
 * so packets wait there only while the list is empty. Elements link by index into a pool block
 * that moves when it grows: indices last, but references hold only until the next Allocate.
 */
#include "graphics/sorted_renderer.h"

#include <algorithm>
#include <cmath>

// A packet with m_AutoDelete set must come from new, and nothing may touch it after this call.
void GxRenderPacketBase::Finish() {
    if (m_AutoDelete) delete this;
}

// ---------------------------------------------------------------------------
// Pool

GxSortedElementPool::GxSortedElementPool(int32_t capacity)
    : m_Capacity(std::max(capacity, 2)),
      m_Block(std::make_unique<GxSortedElement[]>(static_cast<size_t>(m_Capacity))) {}

int32_t GxSortedElementPool::Allocate() {
    // One slot always stays spare: the block doubles when the next element
    // would fill it.
    if (m_Used + 1 >= m_Capacity) {
        // With capacity 256, the 256th call finds m_Used at 255 and the block goes to 512 first.
        // References from At die here; indices stay right because each element keeps its place in
        // the copy.
        const int32_t capacity = m_Capacity * 2;
        auto block = std::make_unique<GxSortedElement[]>(static_cast<size_t>(capacity));
        std::copy(m_Block.get(), m_Block.get() + m_Used, block.get());
        m_Block = std::move(block);
        m_Capacity = capacity;
    }
    const int32_t index = m_Used++;
    // Reset only sets m_Used back to 0, so a reused slot still holds old links and must be
    // overwritten.
    m_Block[static_cast<size_t>(index)] = GxSortedElement{index, -1, -1, nullptr};
    return index;
}

// ---------------------------------------------------------------------------
// List

GxSortedElement* GxSortedElementList::GetFirst() {
    return m_Head < 0 ? nullptr : &m_Pool.At(m_Head);
}

GxSortedElement* GxSortedElementList::GetNext(const GxSortedElement& element) {
    return element.m_Next < 0 ? nullptr : &m_Pool.At(element.m_Next);
}

int32_t GxSortedElementList::PushFront(GxRenderPacketBase* packet) {
    // Allocate comes before any At, since it may move the block and leave an earlier reference
    // dangling.
    const int32_t index = m_Pool.Allocate();
    GxSortedElement& e = m_Pool.At(index);
    e.m_Packet = packet;
    e.m_Next = m_Head;
    if (m_Head >= 0) m_Pool.At(m_Head).m_Prev = index;
    m_Head = index;
    if (m_Tail < 0) m_Tail = index;
    ++m_Count;
    return index;
}

int32_t GxSortedElementList::PushBack(GxRenderPacketBase* packet) {
    const int32_t index = m_Pool.Allocate();
    GxSortedElement& e = m_Pool.At(index);
    e.m_Packet = packet;
    e.m_Prev = m_Tail;
    if (m_Tail >= 0) m_Pool.At(m_Tail).m_Next = index;
    m_Tail = index;
    if (m_Head < 0) m_Head = index;
    ++m_Count;
    return index;
}

int32_t GxSortedElementList::InsertBefore(int32_t before, GxRenderPacketBase* packet) {
    // Past this test the element has a predecessor, so next.m_Prev below is a valid index.
    if (before < 0 || before == m_Head) return PushFront(packet);
    const int32_t index = m_Pool.Allocate();
    GxSortedElement& e = m_Pool.At(index);
    GxSortedElement& next = m_Pool.At(before);
    e.m_Packet = packet;
    e.m_Prev = next.m_Prev;
    e.m_Next = before;
    m_Pool.At(next.m_Prev).m_Next = index;
    next.m_Prev = index;
    ++m_Count;
    return index;
}

void GxSortedElementList::Clear() {
    m_Pool.Reset();
    m_Head = -1;
    m_Tail = -1;
    m_Count = 0;
}

// ---------------------------------------------------------------------------
// Renderer

GxSortedRenderer::~GxSortedRenderer() {
    Clear();
}

bool GxSortedRenderer::Add(GxRenderPacketBase* packet, int32_t mode) {
    const bool sortedMode = mode >= GXSORT_ASCENDING && mode <= GXSORT_DESCENDING_FIRST;
    // A NaN key passes no test, so it does not take part in a plain sort.
    if (sortedMode && !std::isnan(packet->m_Key) && m_List.GetCount() == 0 &&
        (m_Pending.empty() || m_PendingMode == mode)) {
        m_PendingMode = mode;
        // The key is copied, so changing packet->m_Key before the sort has no effect. The order
        // number counts the adds and breaks ties.
        m_Pending.push_back({packet->m_Key, static_cast<int32_t>(m_Pending.size()), packet});
        return true;
    }
    LinkPending();
    Insert(packet, mode);
    return true;
}

void GxSortedRenderer::LinkPending() {
    if (m_Pending.empty()) return;
    // Modes 3 and 4 place a packet after those with an equal key, 5 and 6
    // before them: ties keep or reverse the order of adding.
    const bool ascending = m_PendingMode == GXSORT_ASCENDING || m_PendingMode == GXSORT_ASCENDING_FIRST;
    const bool laterFirst =
        m_PendingMode == GXSORT_ASCENDING_FIRST || m_PendingMode == GXSORT_DESCENDING_FIRST;
    // std::sort is not stable, so the order number settles ties: keys 2, 1, 2 added as a, b, c in
    // mode 5 give b, c, a. NaN keys would break the strict ordering it needs, and Add keeps them
    // out.
    std::sort(m_Pending.begin(), m_Pending.end(),
              [ascending, laterFirst](const Pending& a, const Pending& b) {
                  if (a.key != b.key) return ascending ? a.key < b.key : a.key > b.key;
                  return laterFirst ? a.order > b.order : a.order < b.order;
              });
    for (const Pending& p : m_Pending) m_List.PushBack(p.packet);
    m_Pending.clear();
}

void GxSortedRenderer::Insert(GxRenderPacketBase* packet, int32_t mode) {
    if (mode == GXSORT_FRONT) {
        m_List.PushFront(packet);
        return;
    }
    const float key = packet->m_Key;
    const auto placedBefore = [mode, key](float other) {
        switch (mode) {
            case GXSORT_ASCENDING:
                return other > key;
            case GXSORT_DESCENDING:
                return other < key;
            case GXSORT_ASCENDING_FIRST:
                return other >= key;
            case GXSORT_DESCENDING_FIRST:
                return other <= key;
            default:
                return false;
        }
    };
    if (mode >= GXSORT_ASCENDING && mode <= GXSORT_DESCENDING_FIRST) {
        for (GxSortedElement* e = m_List.GetFirst(); e; e = m_List.GetNext(*e)) {
            // The first packet that passes decides, even in a list that mixed modes left unsorted:
            // with keys 1, 5, 3, an ascending 2 goes before the 5.
            if (placedBefore(e->m_Packet->m_Key)) {
                m_List.InsertBefore(e->m_Index, packet);
                return;
            }
        }
    }
    m_List.PushBack(packet);
}

void GxSortedRenderer::Clear() {
    LinkPending();
    for (GxSortedElement* e = m_List.GetFirst(); e; e = m_List.GetNext(*e)) {
        GxRenderPacketBase* packet = e->m_Packet;
        // Emptied before Finish, which may delete the packet, so the element keeps no dangling
        // pointer.
        e->m_Packet = nullptr;
        if (packet) packet->Finish();
    }
    m_List.Clear();
}

void GxSortedRenderer::Render(uint32_t mask) {
    LinkPending();
    // By index: a packet that adds packets while it draws may grow the pool.
    int32_t position = 0;
    for (int32_t i = m_List.GetHead(); i >= 0; i = m_List.GetPool().At(i).m_Next, ++position) {
        GxRenderPacketBase* packet = m_List.GetPool().At(i).m_Packet;
        // Mask 4 draws a packet of mask 6 but not one of mask 3; position counts the skipped one
        // too.
        if (packet && (mask == 0 || (packet->m_Mask & mask) != 0)) packet->Draw(position, this);
    }
}
