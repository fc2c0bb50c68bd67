// One row of the key-map table ("data/db_keymap.txt"): a game action, its
// layer and its default keys. The fields are the table's columns, in order.
// GxKeyMapTableBase is what the key bindings need of that table; DBKeyMap
// (db_engine_tables.h) loads it.
#pragma once

#include <cstdint>

#include "core/db_base.h"
#include "platform/sys/wide_string.h"

constexpr int32_t kGxKeyMapCapacity = 64;  // records, one per action ID
constexpr int32_t kGxKeyMapKeySlots = 6;   // default keys per action

struct DBKeyMapRecord : GxDBRecord {
    int32_t ID = 0;  // the action number the input layer reports
    GxWString Name;
    GxWString ShowName;
    int32_t Essential = 0;
    int32_t Group = 0;  // the key-map layer of the action's keys (0 to 7)
    int32_t NotChange = 0;
    int32_t AllowDevice = 0;
    GxWString KeyCodeStr[kGxKeyMapKeySlots];  // key-code names; empty for no key
    GxWString Help;
};

class GxKeyMapTableBase {
public:
    virtual ~GxKeyMapTableBase() = default;
    // Record `id`, 0 to kGxKeyMapCapacity - 1; null for any other id.
    virtual const DBKeyMapRecord* GetKeyMapRecord(int32_t id) const = 0;
};
