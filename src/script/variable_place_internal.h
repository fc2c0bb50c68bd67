// The variables of one place (STATIC, GLOBAL or EXTERN) as a table of that
// place holds them: filled from the definitions of the place's scopes and
// reset by save kind. The interpreter, the worker and the script entities
// share these so that the three places follow one rule.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/kiv_codes.h"
#include "script/variable_definition.h"
#include "script/variable_table.h"

// The first definition of exactly that name, or null.
const GxKivVariableDefinition* GxKivFindDefinition(const std::vector<GxKivVariableDefinition>& definitions,
                                                   GxWStringView name);

// A place is named by its PERMAN scope; its three scopes follow it (PERMAN,
// INGAME, NOSAVE).
// Adds, in definition order, every definition of the place's scopes that the
// table does not hold yet.
void GxKivAddPlaceDefinitions(GxKivVariableTable& table,
                              const std::vector<GxKivVariableDefinition>& definitions, GxKivScope place);
// Sets every variable of the table that the save kind selects within the place
// (kind 0 the three scopes, 2 PERMAN, 3 INGAME, 4 NOSAVE, any other none) back
// to the first definition of its name, or to Null without one.
void GxKivResetPlaceVariables(GxKivVariableTable& table,
                              const std::vector<GxKivVariableDefinition>& definitions, GxKivScope place,
                              int32_t saveKind);
