#include "game/dungeon/master/vos_stage_record.h"

bool VosCheckGridCount(const GxPoint2& count, int32_t valuesPerCell, size_t remaining,
                       const char16_t* where) {
    const bool negative = count.x < 0 || count.y < 0;
    if (!negative) {
        const uint64_t values = static_cast<uint64_t>(count.x) * static_cast<uint64_t>(count.y) *
                                static_cast<uint64_t>(valuesPerCell);
        if (values <= remaining) return true;
    }
    GxPrintError(u"%s/%s(%d,%d)\n", where, u"m_Count exceeds the data", count.x, count.y);
    return false;
}
