// Named script variables and the tables that hold them:
//   GxKivVariableSet   - a value with a scope code and a name
//   GxKivVariableTable - a LOCAL, STATIC, GLOBAL or EXTERN table, with the save
//                        filter by which game saves and permanent data pick
//                        their variables
//   GxKivLookupVariable - the order in which a name is searched across tables
// GxKivVariableTable by file: variable_table.cpp (the table),
// variable_place.cpp (finding a variable's place), variable_table_io.cpp
// (saved and loaded).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "platform/sys/wide_string.h"
#include "script/value.h"
#include "script/variable_definition.h"

class GxContentReaderBase;
class GxContentWriterBase;

class GxKivVariableSet {
public:
    GxKivVariableSet() = default;
    explicit GxKivVariableSet(const GxKivVariable& value) : m_Value(value) {}

    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (variable_table_io.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    GxKivVariable m_Value;
    int32_t m_Scope = static_cast<int32_t>(GxKivScope::Local);
    GxWString m_Name = u"_";  // without the dollar sign; compared exactly
};

// The table kinds, set by each table's owner.
enum class GxKivTableKind : int32_t { Local = 1, Static = 2, Global = 3, Extern = 4 };

// Save kinds: which scopes a save or a load of the tables takes.
enum class GxKivSaveKind : int32_t {
    All = 0,     // the LOCAL tables saved with the worker's stacks
    Perman = 2,  // permanent data
    InGame = 3,  // game saves (with LOCAL)
    NoSave = 4,  // resets
};

bool GxKivIsScopeInSaveKind(int32_t scope, int32_t saveKind);

// The layout of every variable table: a number that changes whenever any
// table anywhere gains, loses or may rename a variable, or is made, copied,
// moved or destroyed. A variable found by name while it stands still is
// still the one that name finds, at the same address, so the stack machine
// keeps what it found with the compiled statement and looks again only when
// it changed. Never 0.
// Inline: the stack machine asks at every kept variable it uses.
inline uint64_t GxKivVariableLayout();

class GxKivVariableTable {
public:
    GxKivVariableTable() = default;
    GxKivVariableTable(const GxKivVariableTable& other);
    GxKivVariableTable(GxKivVariableTable&& other) noexcept;
    GxKivVariableTable& operator=(const GxKivVariableTable& other);
    GxKivVariableTable& operator=(GxKivVariableTable&& other) noexcept;
    ~GxKivVariableTable();

    void SetTableKind(GxKivTableKind kind) { m_TableKind = static_cast<int32_t>(kind); }
    int32_t GetTableKind() const { return m_TableKind; }
    // The scope of a variable the table creates by name.
    int32_t GetDefaultScope() const;

    GxKivVariableSet* Find(GxWStringView name);
    const GxKivVariableSet* Find(GxWStringView name) const;

    // Adds a LOCAL variable holding a copy of the value unless the name exists.
    void AddLocal(GxWStringView name, const GxKivVariable& value);
    // Adds the defined variable unless the name exists.
    void AddDefinition(const GxKivVariableDefinition& definition);
    // Sets the value back to the definition's initial value, or to Null
    // without a definition.
    static void ResetFromDefinition(GxKivVariableSet& variable, const GxKivVariableDefinition* definition);

    // Stores the value (Null without one) at the index (-1: the whole value)
    // into the named variable, creating it with the default scope when the
    // table lacks it. Returns the variable; null, creating nothing, for an
    // index at or past the array element limit.
    GxKivVariableSet* SetValue(GxWStringView name, int64_t index, const GxKivVariable* value);
    GxKivVariableSet* SetNull(GxWStringView name, int64_t index) { return SetValue(name, index, nullptr); }

    // Variables in insertion order. A deque, so that a variable found before
    // another is created stays where it was.
    const std::deque<GxKivVariableSet>& GetVariables() const { return m_Variables; }
    // The caller may rename or remove: the layout changes.
    std::deque<GxKivVariableSet>& GetVariables();
    void Clear();

    // A value nested too deep to store whole is cut (GxKivVariable::Save); its
    // variable's name goes into `tooDeep` when given, for the caller to report.
    bool Save(GxContentWriterBase& writer, int32_t saveKind, std::vector<GxWString>* tooDeep = nullptr) const;
    bool Load(GxContentReaderBase& reader, int32_t saveKind);

    // Appends "Scope:<name>" and the value's dump text for every variable.
    void Dump(GxWString& out, int32_t indent) const;

    // GxKivVariableLayout's number.
    static uint64_t GetLayout() { return s_Layout.load(std::memory_order_relaxed); }

private:
    static void ChangeLayout() { s_Layout.fetch_add(1, std::memory_order_relaxed); }

    static inline std::atomic<uint64_t> s_Layout{1};
    std::deque<GxKivVariableSet> m_Variables;
    int32_t m_TableKind = static_cast<int32_t>(GxKivTableKind::Local);
};

inline uint64_t GxKivVariableLayout() {
    return GxKivVariableTable::GetLayout();
}

// The first of the tables that holds the name: the call frame's LOCAL table,
// then the script's STATIC table, the worker's GLOBAL table and the
// interpreter's EXTERN table. A null table is skipped (no running script
// entity means no STATIC table).
GxKivVariableSet* GxKivLookupVariable(GxWStringView name, GxKivVariableTable* local,
                                      GxKivVariableTable* statics, GxKivVariableTable* global,
                                      GxKivVariableTable* externs);
