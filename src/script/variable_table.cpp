/*
 * Keeps named script variables in insertion order and finds them by an exact, linear name search.
 * Operations that add, remove or replace entries also raise one layout number shared by all
 * tables, so code that holds on to a found variable can tell when to search again. Changing only a
 * value leaves that number alone. A search across several tables is a separate function that asks
 * each table in turn.
 */
#include "script/variable_table.h"

#include "foundation/format.h"

GxKivVariableTable::GxKivVariableTable(const GxKivVariableTable& other)
    : m_Variables(other.m_Variables), m_TableKind(other.m_TableKind) {
    ChangeLayout();
}

// The source table loses its variables as well; one raise covers both tables because the number is
// shared.
GxKivVariableTable::GxKivVariableTable(GxKivVariableTable&& other) noexcept
    : m_Variables(std::move(other.m_Variables)), m_TableKind(other.m_TableKind) {
    ChangeLayout();
}

GxKivVariableTable& GxKivVariableTable::operator=(const GxKivVariableTable& other) {
    m_Variables = other.m_Variables;
    m_TableKind = other.m_TableKind;
    ChangeLayout();
    return *this;
}

GxKivVariableTable& GxKivVariableTable::operator=(GxKivVariableTable&& other) noexcept {
    m_Variables = std::move(other.m_Variables);
    m_TableKind = other.m_TableKind;
    ChangeLayout();
    return *this;
}

// Variables found in this table die with it, so anything kept from it must count as outdated.
GxKivVariableTable::~GxKivVariableTable() {
    ChangeLayout();
}

// The number rises before the caller edits anything. Edits should therefore be finished before
// another lookup result is kept, or that result would look current after a rename or removal.
std::deque<GxKivVariableSet>& GxKivVariableTable::GetVariables() {
    ChangeLayout();
    return m_Variables;
}

void GxKivVariableTable::Clear() {
    m_Variables.clear();
    ChangeLayout();
}

bool GxKivIsScopeInSaveKind(int32_t scope, int32_t saveKind) {
    using S = GxKivScope;
    auto is = [scope](S s) { return scope == static_cast<int32_t>(s); };
    switch (static_cast<GxKivSaveKind>(saveKind)) {
        case GxKivSaveKind::All:
            // All takes every scope code, even one that no other kind lists.
            return true;
        case GxKivSaveKind::Perman:
            return is(S::StaticPerman) || is(S::GlobalPerman) || is(S::ExternPerman);
        case GxKivSaveKind::InGame:
            // LOCAL is selected here and by All, but not by the other kinds.
            return is(S::Local) || is(S::StaticInGame) || is(S::GlobalInGame) || is(S::ExternInGame);
        case GxKivSaveKind::NoSave:
            return is(S::StaticNoSave) || is(S::GlobalNoSave) || is(S::ExternNoSave);
    }
    return false;
}

int32_t GxKivVariableTable::GetDefaultScope() const {
    switch (static_cast<GxKivTableKind>(m_TableKind)) {
        case GxKivTableKind::Static:
            return static_cast<int32_t>(GxKivScope::StaticInGame);
        case GxKivTableKind::Global:
            return static_cast<int32_t>(GxKivScope::GlobalInGame);
        case GxKivTableKind::Extern:
            return static_cast<int32_t>(GxKivScope::ExternInGame);
        default:
            return static_cast<int32_t>(GxKivScope::Local);
    }
}

GxKivVariableSet* GxKivVariableTable::Find(GxWStringView name) {
    for (GxKivVariableSet& variable : m_Variables) {
        if (variable.m_Name == name) return &variable;
    }
    return nullptr;
}

const GxKivVariableSet* GxKivVariableTable::Find(GxWStringView name) const {
    // The cast only reuses the search above, which changes neither the table nor the layout
    // number.
    return const_cast<GxKivVariableTable*>(this)->Find(name);
}

void GxKivVariableTable::AddLocal(GxWStringView name, const GxKivVariable& value) {
    if (Find(name)) return;
    GxKivVariableSet& added = m_Variables.emplace_back(value);
    ChangeLayout();
    added.m_Scope = static_cast<int32_t>(GxKivScope::Local);
    added.m_Name = GxWString(name);
}

void GxKivVariableTable::AddDefinition(const GxKivVariableDefinition& definition) {
    if (Find(definition.m_Name)) return;
    GxKivVariableSet& added = m_Variables.emplace_back();
    ChangeLayout();
    added.m_Name = definition.m_Name;
    added.m_Scope = definition.m_Scope;
    // The reset touches the value alone, so name and scope are set beforehand.
    ResetFromDefinition(added, &definition);
}

void GxKivVariableTable::ResetFromDefinition(GxKivVariableSet& variable,
                                             const GxKivVariableDefinition* definition) {
    if (!definition) {
        variable.m_Value.Clear();
        return;
    }
    variable.m_Value = definition->m_Value;
    // A declared array starts as that many Nulls unless its initial value
    // already is an array, which keeps its own size.
    if (definition->m_ArraySize >= 0 && !variable.m_Value.IsType(GxKivValueType::Array)) {
        // For example, an array size of 3 with an Int as initial value gives three elements and
        // drops the Int, while -1 leaves the copied value as it is.
        variable.m_Value.MakeArray(definition->m_ArraySize);
    }
}

GxKivVariableSet* GxKivVariableTable::SetValue(GxWStringView name, int64_t index,
                                               const GxKivVariable* value) {
    // Checked before the search, so an index at the limit leaves an existing variable untouched
    // too.
    if (index >= GxKivVariable::kMaxArrayElements) return nullptr;
    const GxKivVariable null;
    const GxKivVariable& stored = value ? *value : null;
    if (GxKivVariableSet* existing = Find(name)) {
        // Nothing moves or changes its name here, so kept lookups stay valid and the layout number
        // is not raised.
        existing->m_Value.SetElement(stored, index);
        return existing;
    }
    GxKivVariableSet created;
    created.m_Name = GxWString(name);
    // The scope follows the table kind: a name created in a GLOBAL table becomes GlobalInGame and
    // so goes into game saves.
    created.m_Scope = GetDefaultScope();
    created.m_Value.SetElement(stored, index);
    ChangeLayout();
    return &m_Variables.emplace_back(std::move(created));
}

void GxKivVariableTable::Dump(GxWString& out, int32_t indent) const {
    for (const GxKivVariableSet& variable : m_Variables) {
        out += GxFormatString(u"Scope:%s\n", GxKivGetScopeName(variable.m_Scope));
        GxKivDumpVariable(out, variable.m_Value, &variable.m_Name, indent);
    }
}

GxKivVariableSet* GxKivLookupVariable(GxWStringView name, GxKivVariableTable* local,
                                      GxKivVariableTable* statics, GxKivVariableTable* global,
                                      GxKivVariableTable* externs) {
    // The order of this list decides what a name means: a LOCAL variable hides a GLOBAL one of the
    // same name.
    for (GxKivVariableTable* table : {local, statics, global, externs}) {
        if (!table) continue;
        if (GxKivVariableSet* found = table->Find(name)) return found;
    }
    return nullptr;
}
