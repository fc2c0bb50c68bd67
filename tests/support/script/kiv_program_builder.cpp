/*
 * Appends lines, labels and variable definitions straight to a GxKiv, without compiling any
 * source. A script builder registers its script first and keeps the pointer it gets back, so the
 * chained calls edit the script inside the program. Definitions of a static scope are kept by the
 * script, the others go to the program. Mistakes are recorded as gtest failures and do not stop
 * the test.
 */
#include "support/script/kiv_program_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "script/kiv_source.h"

GxKivToken GxTestToken(GxKivTokenKind kind, GxWStringView text, int64_t integer) {
    return GxKivMakeToken(kind, text, integer);
}

namespace {

GxKivVariableDefinition MakeDefinition(GxWStringView name, GxKivScope scope, const GxKivVariable& value,
                                       int32_t arraySize, GxWStringView scriptName, int32_t line) {
    GxKivVariableDefinition definition;
    definition.m_Name = GxWString(name);
    definition.m_Scope = static_cast<int32_t>(scope);
    definition.m_Value = value;
    definition.m_ArraySize = arraySize;
    definition.m_ScriptName = GxWString(scriptName);
    definition.m_Line = line;
    return definition;
}

bool IsStaticScope(GxKivScope scope) {
    return scope == GxKivScope::StaticPerman || scope == GxKivScope::StaticInGame ||
           scope == GxKivScope::StaticNoSave;
}

}  // namespace

void GxTestAddVariable(GxKiv& kiv, GxWStringView name, GxKivScope scope, const GxKivVariable& value,
                       int32_t arraySize, GxWStringView scriptName) {
    // EXPECT only records the failure, so a static definition still goes on to the program below.
    EXPECT_FALSE(IsStaticScope(scope)) << "STATIC definitions belong to a script";
    EXPECT_TRUE(kiv.AddVariableDefinition(MakeDefinition(name, scope, value, arraySize, scriptName, 0)));
}

GxTestKivScriptBuilder::GxTestKivScriptBuilder(GxKiv& kiv, GxWStringView name) : m_Kiv(kiv) {
    GxKivScript script;
    script.m_ScriptName = GxWString(name);
    m_Script = kiv.AddScript(std::move(script));
    // Tests build each script once; a second one of a name is a test mistake.
    if (!m_Script) {
        ADD_FAILURE() << "the program already has this script";
        // ADD_FAILURE does not leave the constructor, so the chained calls still need a script to
        // write to. The spare is shared by the failed builders and is not part of the program.
        static GxKivScript spare;
        m_Script = &spare;
    }
}

GxTestKivScriptBuilder& GxTestKivScriptBuilder::Label(GxWStringView name) {
    EXPECT_TRUE(GxKivAddLabelLine(m_Kiv, *m_Script, name)) << "a label of this name is already there";
    return *this;
}

GxTestKivScriptBuilder& GxTestKivScriptBuilder::Line(std::initializer_list<GxKivToken> tokens) {
    // The line is added before its tokens, so a call without tokens still adds one.
    m_Script->m_Lines.emplace_back().m_Tokens.assign(tokens.begin(), tokens.end());
    return *this;
}

GxTestKivScriptBuilder& GxTestKivScriptBuilder::Text(GxWStringView text) {
    return Line({GxTestToken(GxKivTokenKind::Text, text)});
}

GxTestKivScriptBuilder& GxTestKivScriptBuilder::Variable(GxWStringView name, GxKivScope scope,
                                                         const GxKivVariable& value, int32_t arraySize) {
    // The declaring line is the index of the last line, 1 after two lines; a script without lines
    // gives -1, which is raised to 0.
    GxKivVariableDefinition definition =
        MakeDefinition(name, scope, value, arraySize, m_Script->m_ScriptName, std::max(GetLastLine(), 0));
    if (IsStaticScope(scope)) {
        m_Script->m_VariableDefine.push_back(std::move(definition));
    } else {
        EXPECT_TRUE(m_Kiv.AddVariableDefinition(definition));
    }
    return *this;
}
