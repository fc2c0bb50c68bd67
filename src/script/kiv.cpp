/*
 * Stores a loaded program, resolves names in it for running scripts, and passes reports on to the
 * log. Definitions are added one at a time and the first one under a name wins; the EXTERN
 * variables are filled from them in a separate step, once they are in place. A label name is
 * resolved in one script or among the global labels depending on its first character, and a small
 * ring of recent finds sits in front of the global map for running scripts. The ring points into
 * that map, so both have to be emptied together.
 */
#include "script/kiv.h"

#include <utility>

#include "foundation/log.h"
#include "foundation/string_util.h"
#include "script/script_entity.h"
#include "script/variable_place_internal.h"

GxWString GxKivCutReport(GxWString text) {
    constexpr size_t kMaxLength = kGxKivReportBufferSize - 1;
    if (text.size() <= kMaxLength) return text;
    // With a buffer of 1024, a text of 1500 units is cut to 1023, or to 1022 when the unit at
    // index 1022 is the first half of a pair.
    size_t length = kMaxLength;
    // Never keep half of a surrogate pair.
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    text.resize(length);
    return text;
}

GxKiv::GxKiv() {
    m_ExternTable.SetTableKind(GxKivTableKind::Extern);
}

// The error and breakpoint flags are left as they are; ResetRunState is what lowers the error
// flag.
void GxKiv::Clear() {
    m_LabelDefine.clear();
    // These pointers lead into the map just emptied. A null label keeps a slot from matching,
    // whatever name is still in it.
    for (FoundLabel& found : m_FoundLabels) found.m_Label = nullptr;
    m_VariableDefine.clear();
    m_BuiltinDefine.clear();
    m_NamedValues.clear();
    m_ScriptDefine.clear();
    m_StatementCache.Clear();
}

void GxKiv::SetStatementCache(bool enabled) {
    m_CacheStatements = enabled;
    if (!enabled) m_StatementCache.Clear();
}

bool GxKiv::AddLabel(const GxKivLabelDefinition& label) {
    return GxKivInsertLabel(m_LabelDefine, label);
}

bool GxKiv::AddVariableDefinition(const GxKivVariableDefinition& definition) {
    if (FindVariableDefinition(definition.m_Name)) return false;
    m_VariableDefine.push_back(definition);
    return true;
}

bool GxKiv::AddBuiltinDefinition(const GxKivBuiltinDefinition& definition) {
    if (FindBuiltinDefinition(definition.m_Name)) return false;
    m_BuiltinDefine.push_back(definition);
    return true;
}

bool GxKiv::AddNamedValue(const GxWString& name, const GxKivVariable& value) {
    return m_NamedValues.try_emplace(name, value).second;
}

GxKivScript* GxKiv::AddScript(GxKivScript script) {
    // An empty entry claims the name first, so a taken name is noticed before the script is moved
    // from.
    const auto [at, inserted] = m_ScriptDefine.try_emplace(script.m_ScriptName);
    if (!inserted) return nullptr;
    at->second = std::move(script);
    // Set after the move, which would otherwise overwrite it with the pointer the incoming script
    // carried.
    at->second.m_Kiv = this;
    return &at->second;
}

const GxKivLabelDefinition* GxKiv::FindLabel(GxWStringView name) const {
    const auto at = m_LabelDefine.find(name);
    return at == m_LabelDefine.end() ? nullptr : &at->second;
}

const GxKivVariableDefinition* GxKiv::FindVariableDefinition(GxWStringView name) const {
    return GxKivFindDefinition(m_VariableDefine, name);
}

const GxKivBuiltinDefinition* GxKiv::FindBuiltinDefinition(GxWStringView name) const {
    for (const GxKivBuiltinDefinition& definition : m_BuiltinDefine) {
        if (definition.m_Name == name) return &definition;
    }
    return nullptr;
}

// Hands out the stored value itself, so a change made through the pointer stays in the program.
GxKivVariable* GxKiv::FindNamedValue(GxWStringView name) {
    const auto at = m_NamedValues.find(name);
    return at == m_NamedValues.end() ? nullptr : &at->second;
}

const GxKivScript* GxKiv::FindScript(GxWStringView name) const {
    const auto at = m_ScriptDefine.find(name);
    return at == m_ScriptDefine.end() ? nullptr : &at->second;
}

const GxKivLabelDefinition* GxKiv::FindLabelInScript(GxWStringView name, const GxKivScript* script) const {
    // Has to come first: front() may not be called on an empty name.
    if (name.empty()) return nullptr;
    if (name.front() != u'@') return FindLabel(name);
    if (!script) return nullptr;
    const auto at = script->m_LabelDefine.find(name);
    return at == script->m_LabelDefine.end() ? nullptr : &at->second;
}

const GxKivLabelDefinition* GxKiv::FindLabelFrom(GxWStringView name, const GxKivScriptEntity* entity) const {
    return FindLabelInScript(name, entity ? entity->GetScript() : nullptr);
}

const GxKivLabelDefinition* GxKiv::FindLabelToRun(GxWStringView name, const GxKivScriptEntity* entity) {
    // '@' names bypass the ring, because the same name can stand for a different label in each
    // script.
    if (name.empty() || name.front() == u'@') return FindLabelFrom(name, entity);
    for (const FoundLabel& found : m_FoundLabels) {
        if (found.m_Label && GxWStringEquals(found.m_Name, name)) return found.m_Label;
    }
    const GxKivLabelDefinition* label = FindLabel(name);
    // Only finds are kept. A remembered miss would go wrong as soon as AddLabel added that name.
    if (label) {
        FoundLabel& kept = m_FoundLabels[m_NextFoundLabel];
        kept.m_Name.assign(name);
        kept.m_Label = label;
        // Slots are filled in the order 0, 1, 2, 3, 0: a fifth label replaces the one kept
        // longest, even if that one was matched a moment ago.
        m_NextFoundLabel = (m_NextFoundLabel + 1) % kFoundLabels;
    }
    return label;
}

bool GxKiv::IsLabelExist(GxWStringView labelName, GxWStringView scriptName) const {
    // An unknown script name becomes a null script, so a global label is still found but an '@'
    // label is not.
    return FindLabelInScript(labelName, FindScript(scriptName)) != nullptr;
}

void GxKiv::InitExternVariables() {
    // Emptying the table first discards the current values; AddMissingExternVariables called alone
    // leaves this step out.
    m_ExternTable.Clear();
    AddMissingExternVariables();
}

void GxKiv::AddMissingExternVariables() {
    GxKivAddPlaceDefinitions(m_ExternTable, m_VariableDefine, GxKivScope::ExternPerman);
}

void GxKiv::ResetExternVariables(int32_t saveKind) {
    GxKivResetPlaceVariables(m_ExternTable, m_VariableDefine, GxKivScope::ExternPerman, saveKind);
}

// Makes one pass for each of two save kinds and gives true whatever the passes did.
bool GxKiv::ResetGameExternVariables() {
    ResetExternVariables(static_cast<int32_t>(GxKivSaveKind::InGame));
    ResetExternVariables(static_cast<int32_t>(GxKivSaveKind::NoSave));
    return true;
}

void GxKiv::DumpVariables(GxWString& out, int32_t indent) const {
    out += u"--KivInstance:\n";
    m_ExternTable.Dump(out, indent);
}

void GxKiv::WriteMessage(const GxWString&) {}
void GxKiv::WriteWarning(const GxWString&, int32_t, const GxWString&) {}
void GxKiv::WriteError(const GxWString&, int32_t, const GxWString&) {}

void GxKivEx::WriteMessage(const GxWString& text) {
    // The text goes in as an argument, so a percent sign in a script's message is not read as a
    // format.
    GxPrintDebug(u"%s\n", text);
}

void GxKivEx::WriteWarning(const GxWString& scriptName, int32_t line, const GxWString& message) {
    GxPrintSlightError(u"warn:[Script=\"%s\"/line=%d] %s\n", scriptName, static_cast<int64_t>(line) + 1,
                       message);
}

void GxKivEx::WriteError(const GxWString& scriptName, int32_t line, const GxWString& message) {
    GxPrintError(u"err:[Script=\"%s\"/line=%d] %s\n", scriptName, static_cast<int64_t>(line) + 1, message);
}
