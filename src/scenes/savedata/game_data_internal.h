// The leading values of a game data file, which the full reader and the
// header reader share: the save time, title, restore scene and parameter,
// the option flags and the sixteen option strings.
#pragma once

#include <cstdint>

#include "foundation/content_sync.h"
#include "scenes/savedata/game_data_file.h"

// Reading keeps the first sixteen stored strings and passes over any further
// ones, value by value as far as the data goes, so what follows reads in step.
template <typename Sync, typename Strings>
void GxSyncOptionStrings(Sync& sync, Strings& strings) {
    if constexpr (Sync::kWriting) {
        sync.List("m_OptionStrings", "", strings,
                  [&](const GxWString& text) { sync.Value("m_OptionString", text); });
    } else {
        GxContentReaderBase& reader = sync.GetReader();
        uint32_t count = 0;
        reader.ListBegin("m_OptionStrings", &count);
        uint32_t index = 0;
        sync.Note(GxContentReadRecords(reader, count, [&] {
            if (index < strings.size()) {
                sync.Value("m_OptionString", strings[index]);
            } else {
                reader.SkipValue();
            }
            ++index;
        }));
        sync.Note(reader.ListEnd());
    }
}

// Text and Time are const strings on the way out.
template <typename Sync, typename Time, typename Text, typename Flags, typename Strings>
void GxSyncGameDataLead(Sync& sync, Time& saveTime, Text& title, Text& restoreSequence, Text& restoreSubParam,
                        Flags& optionFlags, Strings& optionStrings) {
    sync.Value("m_SaveTime", saveTime);
    sync.Value("m_GameDataTitle", title);
    sync.Value("m_RestoreSequence", restoreSequence);
    sync.Value("m_RestoreSubParam", restoreSubParam);
    sync.Bit32("m_OptionFlags", optionFlags);
    GxSyncOptionStrings(sync, optionStrings);
}
