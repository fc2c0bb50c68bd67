/*
 * Moves key bindings between three places: the key-map table with its default key names, the
 * stored codes in m_KeyCode, and the input system's key map. Filling translates names into codes,
 * and binding writes the codes into the map under the layer given by each record's Group.
 */
#include "core/key_bindings.h"

#include <algorithm>

void GxKeyBindings::Clear() {
    for (auto& keys : m_KeyCode) std::fill(std::begin(keys), std::end(keys), 0);
    m_PadStickMode = 0;
    m_PadStickBinding = -1;
}

void GxKeyBindings::ClearInput(GxInputSystem& input) const {
    input.ClearKeyMap();
    input.ResetAnalogBindings();
}

// Has to run after ClearInput, which resets the analog bindings and would undo binding 0.
void GxKeyBindings::ApplyPadWords(GxInputSystem& input) const {
    input.SetAnalogBinding(0, kGxInputPad1, m_PadStickBinding);
    GxInputDevice* pad = input.GetDevice(kGxInputPad1);
    pad->m_StickMode = m_PadStickMode;
    pad->ClearKeys();
}

void GxKeyBindings::FillFromKeyMap(const GxKeyMapTableBase& keyMap) {
    for (auto& keys : m_KeyCode) std::fill(std::begin(keys), std::end(keys), 0);
    for (int32_t r = 0; r < kGxKeyMapCapacity; ++r) {
        const DBKeyMapRecord* rec = keyMap.GetKeyMapRecord(r);
        // The ID indexes m_KeyCode below, so it must lie in 0 to kGxKeyMapCapacity - 1.
        if (!rec || rec->ID < 0 || rec->ID >= kGxKeyMapCapacity) continue;
        for (int32_t k = 0; k < kGxKeyMapKeySlots; ++k) {
            // A name the input layer does not know is kept as 0, "no key".
            if (!rec->KeyCodeStr[k].empty()) m_KeyCode[rec->ID][k] = GxKeyCodeFromName(rec->KeyCodeStr[k]);
        }
    }
}

void GxKeyBindings::ResetKeyBindings(const GxKeyMapTableBase& keyMap, GxInputSystem& input) {
    ClearInput(input);
    // Comes before the loop, which takes its codes from m_KeyCode and uses the record's names just
    // to skip empty slots. The pad words are applied as stored, not reset.
    FillFromKeyMap(keyMap);
    for (int32_t r = 0; r < kGxKeyMapCapacity; ++r) {
        const DBKeyMapRecord* rec = keyMap.GetKeyMapRecord(r);
        if (!rec || rec->ID < 0 || rec->ID >= kGxKeyMapCapacity) continue;
        for (int32_t k = 0; k < kGxKeyMapKeySlots; ++k) {
            if (!rec->KeyCodeStr[k].empty()) input.SetKeyMap(m_KeyCode[rec->ID][k], rec->ID, rec->Group);
        }
    }
    ApplyPadWords(input);
}

void GxKeyBindings::ApplyKeyBindings(const GxKeyMapTableBase& keyMap, GxInputSystem& input) const {
    ClearInput(input);
    for (int32_t r = 0; r < kGxKeyMapCapacity; ++r) {
        const DBKeyMapRecord* rec = keyMap.GetKeyMapRecord(r);
        if (!rec) continue;
        for (int32_t k = 0; k < kGxKeyMapKeySlots; ++k) {
            if (m_KeyCode[r][k] != 0) input.SetKeyMap(m_KeyCode[r][k], rec->ID, rec->Group);
        }
    }
    ApplyPadWords(input);
}

// Changes the stored values only; the input system keeps its old map until the bindings are
// applied.
void GxKeyBindings::ResetToDefaults(const GxKeyMapTableBase& keyMap) {
    m_PadStickMode = 0;
    m_PadStickBinding = -1;
    FillFromKeyMap(keyMap);
}
