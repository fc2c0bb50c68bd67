/*
 * Fills a variable table from the definitions whose scope belongs to one place, and puts its
 * variables back to those definitions by save kind. Both rest on scope arithmetic: a place's three
 * scopes are consecutive codes, so offsets 0, 1 and 2 identify them. Renumbering the scopes would
 * break this.
 */
#include "script/variable_place_internal.h"

namespace {

bool IsInPlace(int32_t scope, GxKivScope place) {
    const int32_t perman = static_cast<int32_t>(place);
    return scope >= perman && scope <= perman + 2;
}

bool IsResetBy(int32_t scope, GxKivScope place, int32_t saveKind) {
    const int32_t perman = static_cast<int32_t>(place);
    switch (static_cast<GxKivSaveKind>(saveKind)) {
        case GxKivSaveKind::All:
            return IsInPlace(scope, place);
        case GxKivSaveKind::Perman:
            return scope == perman;
        case GxKivSaveKind::InGame:
            return scope == perman + 1;
        case GxKivSaveKind::NoSave:
            return scope == perman + 2;
    }
    // An unlisted kind, such as 1, resets nothing.
    return false;
}

}  // namespace

const GxKivVariableDefinition* GxKivFindDefinition(const std::vector<GxKivVariableDefinition>& definitions,
                                                   GxWStringView name) {
    for (const GxKivVariableDefinition& definition : definitions) {
        if (definition.m_Name == name) return &definition;
    }
    return nullptr;
}

void GxKivAddPlaceDefinitions(GxKivVariableTable& table,
                              const std::vector<GxKivVariableDefinition>& definitions, GxKivScope place) {
    for (const GxKivVariableDefinition& definition : definitions) {
        // A name already in the table is skipped, so a repeated call keeps current values and the
        // first of two equal names wins.
        if (IsInPlace(definition.m_Scope, place)) table.AddDefinition(definition);
    }
}

void GxKivResetPlaceVariables(GxKivVariableTable& table,
                              const std::vector<GxKivVariableDefinition>& definitions, GxKivScope place,
                              int32_t saveKind) {
    // This non-const access raises the layout number even if no variable is reset.
    for (GxKivVariableSet& variable : table.GetVariables()) {
        if (!IsResetBy(variable.m_Scope, place, saveKind)) continue;
        GxKivVariableTable::ResetFromDefinition(variable, GxKivFindDefinition(definitions, variable.m_Name));
    }
}
