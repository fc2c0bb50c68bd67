/*
 * Turns user and system configuration into the values that text widgets lay out and draw with. The
 * reading settings are taken first and passed on to the message window's rules, while both rule
 * sets start from the same line-breaking and ruby characters. Results are returned by value, so a
 * later change of configuration needs a new call.
 */
#include "ui/ui_text_settings.h"

#include "core/core.h"
#include "core/system_config.h"
#include "core/user_config_base.h"

GxUITextReading GxUIReadTextReading() {
    GxUITextReading reading;
    // Without a user configuration the struct's own initial values are returned.
    if (const GxUserConfigBase* user = GxCore::GetInstance()->GetUserConfig()) {
        reading.m_TextWaitTime = user->m_TextWaitTime;
        reading.m_TextLongWaitTime = user->m_TextLongWaitTime;
        reading.m_FastShowReadText = user->m_FastShowReadText;
        reading.m_ChangeColorReadText = user->m_ChangeColorReadText;
    }
    return reading;
}

namespace {

GxMessageLayoutRules CommonRules(const GxSystemConfig& config) {
    GxMessageLayoutRules rules;
    rules.m_KinsokuLineTop = config.m_KinsokuCharsLineTop;
    rules.m_KinsokuLineLast = config.m_KinsokuCharsLineLast;
    rules.m_RubyOpen = config.m_RubyOpenChar;
    rules.m_RubyClose = config.m_RubyCloseChar;
    rules.m_RubySeparator = config.m_RubySeparatorChar;
    return rules;
}

}  // namespace

GxMessageLayoutRules GxUIMessageLayoutRules(const GxSystemConfig& config, const GxUITextReading& reading) {
    GxMessageLayoutRules rules = CommonRules(config);
    rules.m_FullForm = true;
    rules.m_DefaultColor = config.m_MeswinTextColor0;
    // Waits come from the caller's reading settings, not from the core.
    rules.m_TextWaitTime = reading.m_TextWaitTime;
    rules.m_TextLongWaitTime = reading.m_TextLongWaitTime;
    return rules;
}

GxMessageLayoutRules GxUITextWindowLayoutRules(const GxSystemConfig& config) {
    GxMessageLayoutRules rules = CommonRules(config);
    rules.m_FullForm = false;
    rules.m_DefaultColor = config.m_SystemTextColor0;
    // No waits between characters here, whatever the user has set.
    rules.m_TextWaitTime = 0;
    rules.m_TextLongWaitTime = 0;
    return rules;
}

int32_t GxUIFontSize(const GxSystemConfig& config, int32_t index, int32_t fallback) {
    // Indexes from 0 to kFontCount - 1 are looked up; -1 or kFontCount gives the fallback.
    return index >= 0 && index < GxSystemConfig::kFontCount ? config.m_FontSize[index] : fallback;
}

const GxSystemConfig& GxUIConfig() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}
