// What the text widgets read of the system configuration and the user
// settings, at each use (scripts may change the kinsoku sets at any time):
//   GxUITextReading          - the player's reading settings
//   GxUIReadTextReading      - those settings now
//   GxUIMessageLayoutRules   - the layout rules of the message window (full form)
//   GxUITextWindowLayoutRules - those of the text window and the tutorial (reduced form)
//   GxUIFontSize             - the configured pixel size of a font slot
// Main thread only.
#pragma once

#include <cstdint>

#include "ui/message_layout.h"

class GxSystemConfig;

struct GxUITextReading {
    int32_t m_TextWaitTime = 60;        // ms per laid-out character
    int32_t m_TextLongWaitTime = 480;   // ms of "%w"
    bool m_FastShowReadText = true;     // a read message shows at once
    bool m_ChangeColorReadText = true;  // a read message takes the second text colour
};

GxUITextReading GxUIReadTextReading();

// The views point into the configuration, which outlives the step.
GxMessageLayoutRules GxUIMessageLayoutRules(const GxSystemConfig& config, const GxUITextReading& reading);
GxMessageLayoutRules GxUITextWindowLayoutRules(const GxSystemConfig& config);

// FONT_SIZE_index; `fallback` for an index outside the six slots.
int32_t GxUIFontSize(const GxSystemConfig& config, int32_t index, int32_t fallback);
// The core's configuration, or the built-in defaults before start-up made one.
const GxSystemConfig& GxUIConfig();
