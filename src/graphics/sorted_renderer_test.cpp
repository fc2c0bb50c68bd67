/*
 * Checks the renderer's order through packets that write their names to a Log when drawn and
 * finished. Fixed cases pin the insertion modes and their ties, and a pseudo-random test compares
 * the drawn order with ReferenceOrder, which applies the placement rule one add at a time. The
 * remaining tests cover masks, positions, pool growth and auto-delete.
 */
#include "graphics/sorted_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records the order it is drawn and finished in.
struct Log {
    std::string drawn;
    std::vector<int32_t> positions;
    std::string finished;
};

class NamedPacket : public GxRenderPacketBase {
public:
    NamedPacket(Log* log, char name, float key, uint32_t mask = 1) : m_Log(log), m_Name(name) {
        m_Key = key;
        m_Mask = mask;
    }
    void Finish() override {
        // The name is logged first because the base Finish may delete this packet.
        m_Log->finished += m_Name;
        GxRenderPacketBase::Finish();
    }
    void Draw(int32_t position, GxSortedRenderer*) override {
        m_Log->drawn += m_Name;
        m_Log->positions.push_back(position);
    }

private:
    Log* m_Log;
    char m_Name;
};

struct AddCase {
    const char* what;
    std::vector<std::pair<float, int32_t>> adds;  // key and mode, named a, b, c... in order
    const char* order;
};

// The same order is expected for drawing and for finishing. In the mode 0 case, a (key 5) is
// gathered, b links it and goes to the back, and c (key 0) lands before a because 5 is greater
// than 0: cab.
TEST(GraphicsSortedRenderer, InsertionModesOrderThePackets) {
    const float nan = std::nanf("");
    const AddCase cases[] = {
        {"ascending", {{3, 3}, {1, 3}, {2, 3}}, "bca"},
        {"descending", {{1, 4}, {3, 4}, {2, 4}}, "bca"},
        {"equal keys, ascending after", {{5, 3}, {5, 3}}, "ab"},
        {"equal keys, descending after", {{5, 4}, {5, 4}}, "ab"},
        {"equal keys, ascending before", {{5, 5}, {5, 5}}, "ba"},
        {"equal keys, descending before", {{5, 6}, {5, 6}}, "ba"},
        {"front after sorted ones", {{1, 3}, {2, 3}, {9, 2}}, "cab"},
        {"mode 0 goes to the back", {{5, 3}, {1, 0}, {0, 3}}, "cab"},
        {"no greater key: back", {{1, 3}, {2, 3}, {7, 3}}, "abc"},
        {"a NaN key never satisfies a test", {{1, 3}, {nan, 3}, {0, 3}}, "cab"},
        {"ascending-first ahead of greater", {{2, 5}, {1, 5}, {2, 5}}, "bca"},
    };
    for (const AddCase& c : cases) {
        Log log;
        GxSortedRenderer renderer;
        std::vector<std::unique_ptr<NamedPacket>> packets;
        char name = 'a';
        for (const auto& [key, mode] : c.adds) {
            packets.push_back(std::make_unique<NamedPacket>(&log, name++, key));
            EXPECT_TRUE(renderer.Add(packets.back().get(), mode));
        }
        renderer.Render(0);
        EXPECT_EQ(log.drawn, c.order) << c.what;
        // Needed before the scope ends: packets is declared after renderer and so destroyed first,
        // and the renderer's destructor must then find an empty list.
        renderer.Clear();
        EXPECT_EQ(log.finished, c.order) << c.what;  // finished from the front
    }
}

// The placement rule written out plainly over a vector, to hold the renderer
// (which sorts runs of one mode at once) to it.
std::string ReferenceOrder(const std::vector<std::pair<float, int32_t>>& adds) {
    std::vector<std::pair<float, char>> list;
    char name = 'a';
    for (const auto& [key, mode] : adds) {
        // Key and mode are captured by initialiser because a structured binding could not be
        // captured directly before C++20.
        const auto passes = [&, key = key, mode = mode](float other) {
            switch (mode) {
                case 3:
                    return other > key;
                case 4:
                    return other < key;
                case 5:
                    return other >= key;
                case 6:
                    return other <= key;
                default:
                    return false;
            }
        };
        // The end stays the place unless mode 2 or a passing key moves it, so modes 0 and 1
        // append, as do NaN keys in modes 3 to 6.
        auto at = list.end();
        if (mode == 2) {
            at = list.begin();
        } else {
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (passes(it->first)) {
                    at = it;
                    break;
                }
            }
        }
        list.insert(at, {key, name++});
    }
    std::string order;
    for (const auto& e : list) order += e.second;
    return order;
}

TEST(GraphicsSortedRenderer, MixedRunsMatchThePlacementRule) {
    uint32_t seed = 12345;
    // The seed is fixed, so a failing round comes out the same on the next run. The unsigned
    // product wraps by design, and the low 16 bits are dropped because they repeat with short
    // periods in such a generator.
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::pair<float, int32_t>> adds;
        const int count = 1 + static_cast<int>(next(40));
        // Some rounds keep one mode throughout; others mix all of them.
        const int32_t fixedMode = round % 3 == 0 ? 3 + static_cast<int32_t>(next(4)) : -1;
        for (int i = 0; i < count; ++i) {
            // Six plain keys make ties frequent among up to 40 adds; about one key in twenty is
            // NaN, which forces the renderer off its gathering path.
            const float key = next(20) == 0 ? std::nanf("") : static_cast<float>(next(6));
            // Even in a round with a fixed mode, about one add in ten draws its mode from 0 to 6,
            // which can end a gathered run and make later adds insert one by one.
            const int32_t mode = fixedMode >= 0 && next(10) != 0 ? fixedMode : static_cast<int32_t>(next(7));
            adds.push_back({key, mode});
        }
        Log log;
        std::vector<std::unique_ptr<NamedPacket>> packets;
        // Declared after packets, so it is destroyed first and finishes them while they are still
        // alive.
        GxSortedRenderer renderer;
        char name = 'a';
        for (const auto& [key, mode] : adds) {
            packets.push_back(std::make_unique<NamedPacket>(&log, name++, key));
            renderer.Add(packets.back().get(), mode);
        }
        renderer.Render(0);
        ASSERT_EQ(log.drawn, ReferenceOrder(adds)) << "round " << round;
    }
}

TEST(GraphicsSortedRenderer, MaskSelectsPacketsButEveryElementCountsItsPosition) {
    Log log;
    GxSortedRenderer renderer;
    NamedPacket a(&log, 'a', 1, 1);
    NamedPacket b(&log, 'b', 2, 3);
    NamedPacket c(&log, 'c', 3, 4);
    for (NamedPacket* p : {&a, &b, &c}) renderer.Add(p, GXSORT_ASCENDING);
    // Masks 1 and 3 share no bit with 4, so only c is drawn, at position 2 because the two skipped
    // packets count.
    renderer.Render(4);
    EXPECT_EQ(log.drawn, "c");
    EXPECT_EQ(log.positions, std::vector<int32_t>{2});
    // Assigned in place, so the pointer each packet holds stays valid. Render leaves the list as
    // it was, and the second pass draws it again.
    log = Log{};
    renderer.Render(0);
    EXPECT_EQ(log.drawn, "abc");
    EXPECT_EQ(log.positions, (std::vector<int32_t>{0, 1, 2}));
    renderer.Clear();
}

TEST(GraphicsSortedRenderer, PoolGrowsBeforeItFillsAndClearDeletesOnlyAutoDeletePackets) {
    GxSortedElementList list;
    EXPECT_EQ(list.GetPool().GetCapacity(), 256);
    // One slot stays spare, so 255 elements are the most that fit in 256. Null packets will do, as
    // the list never looks into them.
    for (int i = 0; i < 255; ++i) list.PushBack(nullptr);
    EXPECT_EQ(list.GetPool().GetCapacity(), 256);
    list.PushBack(nullptr);  // the 256th element
    EXPECT_EQ(list.GetPool().GetCapacity(), 512);
    EXPECT_EQ(list.GetCount(), 256);
    // Indices survive the growth: the list still walks all of them in order.
    int walked = 0;
    for (GxSortedElement* e = list.GetFirst(); e; e = list.GetNext(*e)) EXPECT_EQ(e->m_Index, walked++);
    EXPECT_EQ(walked, 256);

    Log log;
    NamedPacket kept(&log, 'k', 1);  // outlives the renderer, which finishes it when destroyed
    GxSortedRenderer renderer;
    renderer.Clear();  // empty: finishes nothing
    EXPECT_EQ(log.finished, "");
    EXPECT_EQ(renderer.GetList().GetHead(), -1);
    EXPECT_EQ(renderer.GetList().GetTail(), -1);
    auto* owned = new NamedPacket(&log, 'o', 2);
    owned->m_AutoDelete = true;  // deleted by Clear (ASan checks it is freed once)
    renderer.Add(&kept, GXSORT_ASCENDING);
    renderer.Add(owned, GXSORT_ASCENDING);
    // Clear links the gathered packets by key first, so kept (1) is finished before owned (2). The
    // owned pointer is dead afterwards.
    renderer.Clear();
    EXPECT_EQ(log.finished, "ko");
    EXPECT_EQ(renderer.GetList().GetCount(), 0);
    EXPECT_EQ(renderer.GetList().GetPool().GetUsed(), 0);
    renderer.Add(&kept, GXSORT_FRONT);  // the kept packet is reused next frame
    renderer.Render(0);
    EXPECT_EQ(log.drawn, "k");
}

}  // namespace
