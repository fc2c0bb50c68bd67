// A list of render packets drawn in one 3D pass, kept in order by key:
//   GxRenderPacketBase    - one thing to draw (key, mask, auto-delete flag)
//   GxSortedElementPool   - the growing block of list elements, addressed by index
//   GxSortedElementList   - the index-linked list over a pool
//   GxSortedRendererBase, GxSortedRenderer - add with an insertion mode, render by mask, clear
// Adding and clearing allocate nothing once the pool has grown to a frame's need.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class GxSortedRenderer;

class GxRenderPacketBase {
public:
    virtual ~GxRenderPacketBase() = default;
    // Deletes the packet when its auto-delete flag is set.
    virtual void Finish();
    // position: the packet's index in the rendered list.
    virtual void Draw(int32_t position, GxSortedRenderer* renderer) = 0;

    float m_Key = 0.0f;
    uint32_t m_Mask = 0;
    bool m_AutoDelete = false;
};

struct GxSortedElement {
    int32_t m_Index = -1;
    int32_t m_Next = -1;
    int32_t m_Prev = -1;
    GxRenderPacketBase* m_Packet = nullptr;  // not owned
};

class GxSortedElementPool {
public:
    explicit GxSortedElementPool(int32_t capacity = 256);

    // A new element at index `used`; the block doubles first when it would be full.
    int32_t Allocate();
    GxSortedElement& At(int32_t index) { return m_Block[static_cast<size_t>(index)]; }
    const GxSortedElement& At(int32_t index) const { return m_Block[static_cast<size_t>(index)]; }
    void Reset() { m_Used = 0; }
    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetUsed() const { return m_Used; }

private:
    int32_t m_Capacity;
    int32_t m_Used = 0;
    std::unique_ptr<GxSortedElement[]> m_Block;
};

class GxSortedElementList {
public:
    GxSortedElement* GetFirst();
    GxSortedElement* GetNext(const GxSortedElement& element);
    int32_t PushFront(GxRenderPacketBase* packet);
    int32_t PushBack(GxRenderPacketBase* packet);
    // Before the element at `index`; before the first, or at -1, it is a push front.
    int32_t InsertBefore(int32_t index, GxRenderPacketBase* packet);
    void Clear();

    int32_t GetHead() const { return m_Head; }
    int32_t GetTail() const { return m_Tail; }
    int32_t GetCount() const { return m_Count; }
    GxSortedElementPool& GetPool() { return m_Pool; }

private:
    GxSortedElementPool m_Pool;
    int32_t m_Head = -1;
    int32_t m_Tail = -1;
    int32_t m_Count = 0;
};

class GxSortedRendererBase {
public:
    virtual ~GxSortedRendererBase() = default;
};

// Insertion modes of GxSortedRenderer::Add; any other value adds at the back.
enum GxSortedAddMode : int32_t {
    GXSORT_FRONT = 2,
    GXSORT_ASCENDING = 3,         // after equal keys
    GXSORT_DESCENDING = 4,        // after equal keys
    GXSORT_ASCENDING_FIRST = 5,   // before equal keys
    GXSORT_DESCENDING_FIRST = 6,  // before equal keys
};

// A sorted mode inserts before the first packet (from the front) that passes
// its test. Filling an empty list with one sorted mode therefore gives a
// stable sort by key; such runs are gathered and sorted once when the list is
// next read, instead of scanning the list for every packet. Any other use
// links the gathered packets first and then inserts as described.
class GxSortedRenderer : public GxSortedRendererBase {
public:
    GxSortedRenderer() = default;
    // Clears the list, which finishes every packet.
    ~GxSortedRenderer() override;

    virtual bool Add(GxRenderPacketBase* packet, int32_t mode);
    // Finishes every packet from the front, then empties the list.
    virtual void Clear();
    // Draws the packets whose mask shares a bit with `mask` (0 draws all).
    virtual void Render(uint32_t mask);

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    GxSortedElementList& GetList() {
        LinkPending();
        return m_List;
    }

private:
    struct Pending {
        float key;
        int32_t order;
        GxRenderPacketBase* packet;
    };
    void LinkPending();
    void Insert(GxRenderPacketBase* packet, int32_t mode);

    bool m_Enabled = true;
    GxSortedElementList m_List;
    std::vector<Pending> m_Pending;  // its storage is kept from frame to frame
    int32_t m_PendingMode = 0;
};
