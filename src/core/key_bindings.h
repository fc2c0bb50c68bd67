// The player's key bindings: up to six key codes for each of the 64 key-map
// actions, plus the pad's stick mode and which of its stick records drives the
// action device's analog stick. They start from the key-map table's defaults
// and are handed to the input layer; the user settings hold one of these.
#pragma once

#include <cstdint>

#include "core/input.h"
#include "core/key_map_record.h"

class GxKeyBindings {
public:
    int32_t m_KeyCode[kGxKeyMapCapacity][kGxKeyMapKeySlots] = {};
    int32_t m_PadStickMode = 0;      // 0 or 1, the first pad's stick mode
    int32_t m_PadStickBinding = -1;  // the first pad's stick record for analog binding 0; -1 none

    // All keys 0, stick mode 0, no stick binding.
    void Clear();
    // Fills the keys from the table's defaults and binds them, then applies
    // the pad words.
    void ResetKeyBindings(const GxKeyMapTableBase& keyMap, GxInputSystem& input);
    // Binds the stored keys in the layers the table gives their actions, then
    // applies the pad words.
    void ApplyKeyBindings(const GxKeyMapTableBase& keyMap, GxInputSystem& input) const;
    // The settings' return to their defaults: the pad words to 0 and none, and
    // the keys refilled from the table, so that applying them afterwards never
    // leaves the player without keys.
    void ResetToDefaults(const GxKeyMapTableBase& keyMap);

private:
    void ClearInput(GxInputSystem& input) const;
    void ApplyPadWords(GxInputSystem& input) const;
    void FillFromKeyMap(const GxKeyMapTableBase& keyMap);
};
