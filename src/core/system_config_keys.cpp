// The 56 script keys of the system configuration, in the order they are
// matched, and their get and set rules.
#include <iterator>

#include "core/system_config.h"

namespace {

// The type decides how ReadScriptKey widens a value and which rule GetSetRule returns. BgmLoop and
// GncLoop both sit on a signed member and differ only in reading: a stored -1 reads as 4294967295
// through BgmLoop and as -1 through GncLoop.
enum class KeyType : uint8_t {
    Colour,   // unsigned 32-bit; set from the low 32 bits of a 64-bit value
    Int,      // signed 32-bit; set from a 32-bit value
    BgmLoop,  // a signed member that scripts see as unsigned; set like a colour
    GncLoop,  // signed, but set like a colour
    Text,
};

// Exactly one of the three member pointers is set, and it must agree with m_Type: ReadScriptKey
// picks the member by type, WriteScriptKey by which pointer is not null. The helpers below keep
// the two in step, so build entries through them.
struct ScriptKey {
    const GxWChar* m_Key;
    KeyType m_Type;
    uint32_t GxSystemConfig::*m_Colour;
    int32_t GxSystemConfig::*m_Int;
    GxWString GxSystemConfig::*m_Text;
};

constexpr ScriptKey Colour(const GxWChar* key, uint32_t GxSystemConfig::*member) {
    return {key, KeyType::Colour, member, nullptr, nullptr};
}
// The loop keys pass their own type here. It must be Int, BgmLoop or GncLoop; with Colour or Text,
// ReadScriptKey would go through a null member pointer.
constexpr ScriptKey Int(const GxWChar* key, int32_t GxSystemConfig::*member, KeyType type = KeyType::Int) {
    return {key, type, nullptr, member, nullptr};
}
constexpr ScriptKey Text(const GxWChar* key, GxWString GxSystemConfig::*member) {
    return {key, KeyType::Text, nullptr, nullptr, member};
}

using C = GxSystemConfig;
// These spellings belong to scripts and differ from the INI keys: scripts ask for
// System_TextColor0, the file holds SYSTEM_TEXT_COLOR0. No key appears twice, so the order does
// not change which member is found.
constexpr ScriptKey kScriptKeys[] = {
    Colour(u"System_TextColor0", &C::m_SystemTextColor0),
    Colour(u"System_TextColor1", &C::m_SystemTextColor1),
    Colour(u"System_ShadowColor", &C::m_SystemShadowColor),
    Colour(u"System_EdgeColor", &C::m_SystemEdgeColor),
    Colour(u"Meswin_TextColor0", &C::m_MeswinTextColor0),
    Colour(u"Meswin_TextColor1", &C::m_MeswinTextColor1),
    Colour(u"Meswin_ShadowColor", &C::m_MeswinShadowColor),
    Colour(u"Meswin_EdgeColor", &C::m_MeswinEdgeColor),
    Int(u"Meswin_LetterMarginWidth", &C::m_MeswinLetterMarginWidth),
    Int(u"NamewinPos_NofaceX", &C::m_NamewinPosNofaceX),
    Int(u"NamewinPos_NofaceY", &C::m_NamewinPosNofaceY),
    Int(u"NamewinPos_WithfaceX", &C::m_NamewinPosWithfaceX),
    Int(u"NamewinPos_WithfaceY", &C::m_NamewinPosWithfaceY),
    Int(u"Selmenu_ItemMarginHeight", &C::m_SelmenuItemMarginHeight),
    Colour(u"VynLog_TextColor0", &C::m_VynLogTextColor0),
    Colour(u"VynLog_ShadowColor", &C::m_VynLogShadowColor),
    Colour(u"VynLog_EdgeColor", &C::m_VynLogEdgeColor),
    Colour(u"Select_TextColor0", &C::m_SelectTextColor0),
    Colour(u"Select_TextColor1", &C::m_SelectTextColor1),
    Colour(u"Select_TextColorNA", &C::m_SelectTextColorNA),
    Colour(u"BackBufferColor", &C::m_BackBufferColor),
    Int(u"LocalTransitTime", &C::m_LocalTransitTime),
    Int(u"BGTransitTime", &C::m_BGTransitTime),
    Int(u"SeqTransitTime", &C::m_SeqTransitTime),
    Int(u"FaceTransitTime", &C::m_FaceTransitTime),
    Text(u"MacroNameSeparator", &C::m_MacroNameSeparator),
    Text(u"KinsokuCharsLineTop", &C::m_KinsokuCharsLineTop),
    Text(u"KinsokuCharsLineLast", &C::m_KinsokuCharsLineLast),
    Text(u"APP_TITLE", &C::m_AppTitle),
    Text(u"APP_SAVEDIR", &C::m_AppSaveDir),
    Text(u"BG_VYNLOG", &C::m_BgVynLog),
    Text(u"BG_CONFIG_CONTROL", &C::m_BgConfigControl),
    Text(u"BG_CONFIG_GAME", &C::m_BgConfigGame),
    Text(u"BG_CONFIG_GRAPHICS", &C::m_BgConfigGraphics),
    Text(u"BG_CONFIG_SOUND", &C::m_BgConfigSound),
    Text(u"BG_CONFIG_SYSTEM", &C::m_BgConfigSystem),
    Text(u"BG_CONFIG_VOICE", &C::m_BgConfigVoice),
    Text(u"BG_SAVE", &C::m_BgSave),
    Text(u"BG_LOAD", &C::m_BgLoad),
    Text(u"BG_BGMMODE", &C::m_BgBgmMode),
    Text(u"BG_CGMODE", &C::m_BgCGMode),
    Text(u"BG_RPMODE", &C::m_BgRPMode),
    Text(u"BG_TITLE", &C::m_BgTitle),
    Text(u"BGM_NAME_TITLE", &C::m_BgmNameTitle),
    Int(u"BGM_LOOP_TITLE", &C::m_BgmLoopTitle, KeyType::BgmLoop),
    Text(u"BGM_NAME_CGMODE", &C::m_BgmNameCGMode),
    Int(u"BGM_LOOP_CGMODE", &C::m_BgmLoopCGMode, KeyType::BgmLoop),
    Text(u"BGM_NAME_RPMODE", &C::m_BgmNameRPMode),
    Int(u"BGM_LOOP_RPMODE", &C::m_BgmLoopRPMode, KeyType::BgmLoop),
    Text(u"BGM_NAME_EXTRA", &C::m_BgmNameExtra),
    Int(u"BGM_LOOP_EXTRA", &C::m_BgmLoopExtra, KeyType::BgmLoop),
    Text(u"MOV_NAME_OPENING", &C::m_MovNameOpening),
    Text(u"GNC_NAME_TITLE", &C::m_GncNameTitle),
    Int(u"GNC_LOOP_TITLE", &C::m_GncLoopTitle, KeyType::GncLoop),
    Text(u"LABEL_NAME_EXTRA", &C::m_LabelNameExtra),
    Text(u"WEBSITE_URL", &C::m_WebsiteUrl),
};
// Adding or removing a key stops the build until this count is changed too.
static_assert(std::size(kScriptKeys) == 56);

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown key.
// The three methods below turn that null into false or None.
const ScriptKey* FindKey(GxWStringView key) {
    for (const ScriptKey& entry : kScriptKeys) {
        if (key == entry.m_Key) return &entry;
    }
    return nullptr;
}

}  // namespace

// An unknown key returns false and leaves out as it was. For a known key each field of out is set
// again, so one object can serve several reads.
bool GxSystemConfig::ReadScriptKey(GxWStringView key, GxSystemConfigValue& out) const {
    const ScriptKey* entry = FindKey(key);
    if (entry == nullptr) return false;
    out.m_IsText = entry->m_Type == KeyType::Text;
    out.m_Text.clear();
    out.m_Number = 0;
    switch (entry->m_Type) {
        case KeyType::Colour:
            out.m_Number = this->*entry->m_Colour;
            break;
        case KeyType::BgmLoop:
            // The cast must come before the widening: -1 becomes 4294967295, where a direct
            // assignment would carry the sign over.
            out.m_Number = static_cast<uint32_t>(this->*entry->m_Int);
            break;
        case KeyType::Int:
        case KeyType::GncLoop:
            out.m_Number = this->*entry->m_Int;
            break;
        case KeyType::Text:
            out.m_Text = this->*entry->m_Text;
            break;
    }
    return true;
}

// Only the key counts, not the value stored under it.
GxSystemConfigSetRule GxSystemConfig::GetSetRule(GxWStringView key) const {
    const ScriptKey* entry = FindKey(key);
    if (entry == nullptr) return GxSystemConfigSetRule::None;
    switch (entry->m_Type) {
        case KeyType::Text:
            return GxSystemConfigSetRule::Text;
        case KeyType::Int:
            return GxSystemConfigSetRule::Int32;
        case KeyType::Colour:
        case KeyType::BgmLoop:
        case KeyType::GncLoop:
            break;
    }
    // With no default label above, a new KeyType that is not given a case also ends up here as
    // Low32.
    return GxSystemConfigSetRule::Low32;
}

// value.m_IsText is not looked at: a text key takes m_Text and any other key takes m_Number, so
// the caller must have filled the field that GetSetRule calls for.
bool GxSystemConfig::WriteScriptKey(GxWStringView key, const GxSystemConfigValue& value) {
    const ScriptKey* entry = FindKey(key);
    if (entry == nullptr) return false;
    // Keeps the number modulo 2^32, so -1 and 4294967295 both store the colour 0xFFFFFFFF.
    const uint32_t low = static_cast<uint32_t>(value.m_Number);
    if (entry->m_Text) {
        this->*entry->m_Text = value.m_Text;
    } else if (entry->m_Colour) {
        this->*entry->m_Colour = low;
    } else {
        // Int and both loop types end here. 4294967295 is stored as -1, which a BgmLoop key reads
        // back as 4294967295 again.
        this->*entry->m_Int = static_cast<int32_t>(low);
    }
    return true;
}
