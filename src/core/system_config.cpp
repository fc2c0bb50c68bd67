/*
 * Fills in the system sound names and maps a save slot number to its file, thumbnail and caption.
 * The three lookups split the slots alike and return an empty string outside 1 to 165. Paths are
 * built at each call from the current folder members.
 */
#include "core/system_config.h"

#include "foundation/format.h"

GxSystemConfig::GxSystemConfig() {
    // A name's position is its index in m_SystemSoundFile; these eleven fill 0 to 10, and 11 to 15
    // stay empty.
    static const GxWChar* const kSystemSounds[] = {
        u"push.wav",   u"cancel.wav",  u"open.wav",    u"close.wav", u"drag.wav",     u"drop.wav",
        u"decide.wav", u"notice0.wav", u"notice1.wav", u"shop.wav",  u"turnover.wav",
    };
    int32_t i = 0;
    for (const GxWChar* name : kSystemSounds) m_SystemSoundFile[i++] = name;
}

GxWString GxSystemConfig::GetSaveFilePath(int32_t slot) const {
    if (slot >= 1 && slot <= kLastManualSlot) return m_SaveFolder + GxFormatString(u"gamesave_%03d.gd", slot);
    if (slot >= kFirstAutoSlot && slot <= kLastAutoSlot) {
        // Auto saves number from 1 again: slot 161 gives 161 - 160 = 1, so autosave_001.gd.
        return m_SaveFolder + GxFormatString(u"autosave_%03d.gd", slot - kLastManualSlot);
    }
    if (slot == kQuickSaveSlot) return m_SaveFolder + u"quicksave.gd";
    return {};
}

GxWString GxSystemConfig::GetThumbnailPath(int32_t slot) const {
    if (slot >= 1 && slot <= kLastManualSlot) return m_SaveFolder + GxFormatString(u"thumb_%03d.png", slot);
    // All four auto slots share one picture.
    if (slot >= kFirstAutoSlot && slot <= kLastAutoSlot) return m_DirUI + u"tip_thumbauto.png";
    if (slot == kQuickSaveSlot) return m_DirUI + u"tip_thumbquick.png";
    return {};
}

GxWString GxSystemConfig::GetSaveSlotCaption(int32_t slot) const {
    if (slot >= 1 && slot <= kLastManualSlot) return GxFormatString(u"    No.%03d", slot);
    switch (slot) {
        case 161:
            return u"    最新的自动保存数据";
        case 162:
            return u"    1个之前的自动保存数据";
        case 163:
            return u"    2个之前的自动保存数据";
        case 164:
            return u"    3个之前的自动保存数据";
        case kQuickSaveSlot:
            return u"    快速保存的数据";
        default:
            return {};
    }
}
