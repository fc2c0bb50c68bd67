// What a finished play-through hands to the next: the player's money, the
// owned cards (card and level) and the collection flags, in a file of its own
// ("vos_rounddata.gd" in the save folder), apart from the save slots.
#pragma once

#include <cstdint>
#include <vector>

#include "game/battle/vos_card_pool.h"

struct VosRoundDataCard {
    int32_t m_CardID = 0;
    int32_t m_Lv = 1;
};

class VosUserRoundData {
public:
    VosUserRoundData();
    virtual ~VosUserRoundData() = default;

    // Writes the player record's money and owned cards and the pool's
    // collection flags.
    bool WriteRecord(GxContentWriterBase& writer);
    // Keeps at most 2,000 cards, however many the file holds; the version is
    // not compared with anything.
    bool ReadRecord(GxContentReaderBase& reader);
    // Through a temporary file renamed over the target, so a failed write
    // leaves an earlier file whole. Binary ("BVOS") or text ("TVOS"), version 100.
    bool SaveFile(bool binary, const GxWString& path);
    // Either form; false for a missing, foreign or damaged file.
    bool LoadFile(const GxWString& path);

    std::vector<VosRoundDataCard> m_Cards;
    std::vector<VosCardCollect> m_Collection;  // one entry per card-table row
    int32_t m_Money = 0;
};
