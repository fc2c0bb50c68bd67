#include "game/dungeon/master/vos_stage_record.h"

namespace {

// The reader's error count is kept for its own failed reads; a record reaches
// it through a class of its own kind (a member pointer named through a derived
// class refers to the base's member).
struct VosReadDamageCounter : GxContentReaderBase {
    static void Count(GxContentReaderBase& reader) { ++(reader.*(&VosReadDamageCounter::m_ErrorCount)); }
};

}  // namespace

void VosCountReadDamage(GxContentReaderBase& reader) {
    VosReadDamageCounter::Count(reader);
}

bool VosEndList(GxContentReaderBase& reader, bool complete, int32_t errorsBefore) {
    const bool ended = reader.ListEnd();
    if (!complete && reader.GetErrorCount() == errorsBefore) VosCountReadDamage(reader);
    return ended && complete;
}

bool VosCheckListCount(GxContentReaderBase& reader, uint32_t count, int32_t valuesPerElement,
                       const char16_t* where) {
    const GxPoint2 cells(count > INT32_MAX ? -1 : static_cast<int32_t>(count), 1);
    if (VosCheckGridCount(cells, valuesPerElement, reader.GetRemainingSize(), where)) return true;
    VosCountReadDamage(reader);
    return false;
}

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

GxWString VosStageDefaultName(const char16_t* prefix, int64_t number) {
    const bool negative = number < 0;
    // The magnitude in unsigned arithmetic: the lowest number has no positive twin.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    char16_t digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    GxWString name(prefix);
    if (negative) name += u'-';
    const size_t width = negative ? 4 : 5;
    if (count < width) name.append(width - count, u'0');
    while (count > 0) name += digits[--count];
    return name;
}
