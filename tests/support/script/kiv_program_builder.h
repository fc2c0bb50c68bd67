// Builds compiled script programs in memory for the script tests: scripts
// with token lines, labels and variable definitions, straight into a GxKiv.
//
//   GxTestKivScriptBuilder main(kiv, u"main");
//   main.Label(u"start").Line({GxTestToken(GxKivTokenKind::Text, u"hello")});
//   main.Variable(u"count", GxKivScope::StaticInGame, value);
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/sys/wide_string.h"
#include "script/kiv.h"
#include "script/kiv_codes.h"
#include "script/script_lines.h"
#include "script/token.h"
#include "script/value.h"

GxKivToken GxTestToken(GxKivTokenKind kind, GxWStringView text = {}, int64_t integer = 0);

// A variable definition of the program, declared by the named script (none
// for an empty name). STATIC scopes belong to a script: use the builder.
void GxTestAddVariable(GxKiv& kiv, GxWStringView name, GxKivScope scope, const GxKivVariable& value,
                       int32_t arraySize = -1, GxWStringView scriptName = {});

class GxTestKivScriptBuilder {
public:
    // Adds an empty script of that name to the program.
    GxTestKivScriptBuilder(GxKiv& kiv, GxWStringView name);

    // A new line holding the label's declaration; the label points at it.
    // '@' labels join the script's own labels, the others the global ones.
    GxTestKivScriptBuilder& Label(GxWStringView name);
    // A new line of these tokens (an empty line without any).
    GxTestKivScriptBuilder& Line(std::initializer_list<GxKivToken> tokens = {});
    // A line holding one text token: a statement the tests can step to.
    GxTestKivScriptBuilder& Text(GxWStringView text);
    // A definition declared on the last line: STATIC scopes go to the
    // script, the others to the program.
    GxTestKivScriptBuilder& Variable(GxWStringView name, GxKivScope scope, const GxKivVariable& value,
                                     int32_t arraySize = -1);

    int32_t GetLastLine() const { return m_Script->GetLineCount() - 1; }
    GxKivScript& Script() { return *m_Script; }
    GxKiv& Kiv() { return m_Kiv; }

private:
    GxKiv& m_Kiv;
    GxKivScript* m_Script;
};
