/*
 * Moves a worker through its scripts by label and keeps its stacks and variables in step with
 * that. Each jump, call or start resolves its label to a definition, then puts a call frame on
 * that position and binds the frame to the script's entity. Control blocks lie on the exec stack
 * above the call frame they belong to and are popped before that frame is moved or removed. Frames
 * hold plain pointers to entities owned by m_ScriptEntities, so code that replaces entities must
 * call RebindFrameEntities afterwards.
 */
#include "script/worker.h"

#include <optional>
#include <utility>

#include "foundation/format.h"
#include "script/variable_place_internal.h"

// The interpreter is kept as a plain pointer and must outlive the worker. A new table has the
// LOCAL kind, so the kind is set before any variable is created in it.
GxKivWorker::GxKivWorker(GxKiv& kiv, GxWString name) : m_Kiv(&kiv), m_Name(std::move(name)) {
    m_GlobalTable.SetTableKind(GxKivTableKind::Global);
    m_ValueStack.reserve(kStackRoom);
}

GxKivVariableSet* GxKivWorker::FindGlobalVariable(GxWStringView name) {
    return GxKivLookupVariable(name, nullptr, nullptr, &m_GlobalTable, &m_Kiv->GetExternTable());
}

// The pointer belongs to the map and dangles after InitVariables or DropScriptEntities. The map's
// std::less<> lets a view be looked up without building a string.
GxKivScriptEntity* GxKivWorker::FindScriptEntity(GxWStringView scriptName) const {
    if (scriptName.empty()) return nullptr;
    const auto at = m_ScriptEntities.find(scriptName);
    return at == m_ScriptEntities.end() ? nullptr : at->second.get();
}

// ---- Variables

void GxKivWorker::InitVariables() {
    m_GlobalTable.Clear();
    m_ScriptEntities.clear();
    // GlobalPerman, scope 5, names the place by its first scope; GLOBAL covers 5 to 7.
    GxKivAddPlaceDefinitions(m_GlobalTable, m_Kiv->GetVariableDefinitions(), GxKivScope::GlobalPerman);
    for (const auto& [name, script] : m_Kiv->GetScripts()) {
        // The entity keeps a pointer to the script inside the interpreter, so it must be dropped
        // before or together with that script.
        auto entity = std::make_unique<GxKivScriptEntity>(m_Kiv, this, &script);
        entity->InitStaticVariables(&script);
        m_ScriptEntities.emplace(name, std::move(entity));
    }
    // Must come after the loop: until then the frames still point at the entities destroyed above.
    RebindFrameEntities();
}

void GxKivWorker::DropScriptEntities() {
    m_ScriptEntities.clear();
    RebindFrameEntities();
}

void GxKivWorker::RebindFrameEntities() {
    // Frames cache entity pointers; the entities they pointed at are gone.
    for (GxKivExecStackElement& element : m_ExecStack) {
        // An element whose script has no entity gets null instead of the old address;
        // GetCurrentEntity tries again by name later.
        element.m_Position.m_Entity = FindScriptEntity(element.m_Position.m_ScriptName);
    }
}

// Works like InitVariables without the clearing. It visits the entities already in the map, so a
// script added since then gets none here.
void GxKivWorker::AddMissingVariables() {
    GxKivAddPlaceDefinitions(m_GlobalTable, m_Kiv->GetVariableDefinitions(), GxKivScope::GlobalPerman);
    for (const auto& [name, entity] : m_ScriptEntities)
        entity->AddMissingStaticVariables(entity->GetScript());
}

// The save kind selects which scopes go back to their definitions: kind 3 resets GLOBAL_INGAME and
// leaves GLOBAL_PERMAN alone. EXTERN belongs to the interpreter and isn't touched.
void GxKivWorker::ResetVariables(int32_t saveKind) {
    GxKivResetPlaceVariables(m_GlobalTable, m_Kiv->GetVariableDefinitions(), GxKivScope::GlobalPerman,
                             saveKind);
    for (const auto& [name, entity] : m_ScriptEntities) entity->ResetStaticVariables(saveKind);
}

bool GxKivWorker::ResetForNewGame() {
    ClearStacks();
    // Two passes, because a save kind names one class of scopes; kind 0 would cover both but also
    // wipe the PERMAN variables.
    ResetVariables(static_cast<int32_t>(GxKivSaveKind::InGame));
    ResetVariables(static_cast<int32_t>(GxKivSaveKind::NoSave));
    return true;
}

void GxKivWorker::DumpVariables(GxWString& out, int32_t indent) const {
    out += GxFormatString(u"----Worker:%s\n", m_Name);
    m_GlobalTable.Dump(out, indent);
    for (const auto& [name, entity] : m_ScriptEntities) entity->DumpVariables(out, indent + 1);
    // Numbers the stack from its outermost element, control blocks included.
    int32_t index = 0;
    for (const GxKivExecStackElement& element : m_ExecStack) {
        out += GxFormatString(u"------ExecStack:%d\n", index++);
        element.m_LocalTable.Dump(out, indent + 1);
    }
}

// ---- Control

GxKivScriptEntity* GxKivWorker::GetCurrentEntity() {
    GxKivExecStackElement* frame = GxKivFindCallFrame(m_ExecStack);
    if (!frame) return nullptr;
    GxKivScriptPos& position = frame->m_Position;
    // A null entity isn't remembered as missing: each call searches again, so a frame recovers
    // once its script has an entity.
    if (!position.m_Entity) position.m_Entity = FindScriptEntity(position.m_ScriptName);
    return position.m_Entity;
}

void GxKivWorker::SetToLabel(GxKivExecStackElement& element, const GxKivLabelDefinition& label) const {
    GxKivScriptPos& position = element.m_Position;
    position.m_Line = label.m_Position.m_Line;
    position.m_Pos = label.m_Position.m_Pos;
    // A jump inside the script keeps the bound entity: it was bound by this
    // name, and rebinding keeps every frame's entity current.
    if (position.m_Entity && position.m_ScriptName == label.m_Position.m_ScriptName) return;
    // Also reached with an unchanged script name when no entity is bound, which gives the lookup
    // another chance.
    position.m_ScriptName = label.m_Position.m_ScriptName;
    position.m_Entity = FindScriptEntity(position.m_ScriptName);
}

// Builds the frame apart from the exec stack, so arg is copied while the frame it may live in
// still exists.
GxKivExecStackElement GxKivWorker::MakeCallFrame(const GxKivLabelDefinition& label,
                                                 const GxKivVariableSet* arg) const {
    GxKivExecStackElement frame(GxKivBlockType::CallFrame);
    SetToLabel(frame, label);
    if (arg) frame.m_LocalTable.AddLocal(arg->m_Name, arg->m_Value);
    return frame;
}

bool GxKivWorker::Jump(GxWStringView label, const GxKivVariableTable* locals) {
    // Resolved before anything is popped, because '@' labels depend on the current call frame.
    const GxKivLabelDefinition* target = m_Kiv->FindLabelToRun(label, GetCurrentEntity());
    if (!target) return false;
    return JumpToLabel(*target, locals);
}

bool GxKivWorker::JumpToLabel(const GxKivLabelDefinition& label, const GxKivVariableTable* locals) {
    // The table may belong to a block popped below.
    if (locals) {
        GxKivVariableTable localsCopy = *locals;
        JumpToLabel(label, nullptr);
        // The call frame can't be null here: the inner call creates one when the stack has none.
        GxKivFindCallFrame(m_ExecStack)->m_LocalTable = std::move(localsCopy);
        return true;
    }
    // Calling frames further down stay, so a later Return still reaches them. Without locals the
    // reused frame keeps its LOCAL variables.
    GxKivPopControlBlocks(m_ExecStack);
    GxKivExecStackElement* frame = GxKivFindCallFrame(m_ExecStack);
    // This is how Start gets its first frame, since it jumps right after emptying the stack.
    if (!frame) frame = &m_ExecStack.emplace_back(GxKivBlockType::CallFrame);
    // Opcodes still waiting belong to the statement being left and must not run at the new
    // position.
    frame->ResetOpcodes();
    SetToLabel(*frame, label);
    return true;
}

bool GxKivWorker::Start(GxWString label, const GxKivVariableTable* locals) {
    std::optional<GxKivVariableTable> localsCopy;
    if (locals) localsCopy = *locals;
    ClearStacks();
    // With the stack empty there is no current entity, so the label is searched for without a
    // script.
    return Jump(label, localsCopy ? &*localsCopy : nullptr);
}

// Unlike CallFrom, this leaves the caller's control blocks under the new frame, so the caller is
// still inside them after the return.
bool GxKivWorker::Call(GxWStringView label, const GxKivVariableSet* arg) {
    const GxKivLabelDefinition* target = m_Kiv->FindLabelToRun(label, GetCurrentEntity());
    if (!target) return false;
    // The calling frame already points past the calling statement: the
    // callee's return resumes there.
    m_ExecStack.push_back(MakeCallFrame(*target, arg));
    return true;
}

bool GxKivWorker::Return(const GxKivVariable* value) {
    // The value may live in the frame that is about to go.
    m_ReturnValue = value ? GxKivVariable(*value) : GxKivVariable();
    if (m_ExecStack.empty()) return false;
    // From [caller, callee, block] the block goes first, then the callee; the caller remains and
    // the result is true.
    GxKivPopControlBlocks(m_ExecStack);
    if (!m_ExecStack.empty()) m_ExecStack.pop_back();
    return !m_ExecStack.empty();
}

void GxKivWorker::Exit(const GxKivVariable* value) {
    GxKivVariable kept = value ? GxKivVariable(*value) : GxKivVariable();
    ClearStacks();
    // Set last, because ClearStacks also clears the return value.
    m_ReturnValue = std::move(kept);
}

// LOCAL variables go with their frames; GLOBAL and STATIC variables stay.
void GxKivWorker::ClearStacks() {
    m_ExecStack.clear();
    m_ValueStack = {};
    m_ValueStack.reserve(kStackRoom);
    m_ReturnValue.Clear();
}

bool GxKivWorker::EnterFrom(GxWStringView label, GxWStringView scriptName, const GxKivVariableSet* arg,
                            bool replaceTop) {
    const GxKivLabelDefinition* target = m_Kiv->FindLabelToRun(label, FindScriptEntity(scriptName));
    if (!target) return false;
    // Built before the stack changes: arg may live in the top frame.
    GxKivExecStackElement frame = MakeCallFrame(*target, arg);
    // Done for calls too, so the callee returns to the bare calling frame and not into one of its
    // blocks.
    GxKivPopControlBlocks(m_ExecStack);
    // The stack may be empty here: StartFrom clears it and relies on this path to push the first
    // frame.
    if (replaceTop && !m_ExecStack.empty()) m_ExecStack.pop_back();
    m_ExecStack.push_back(std::move(frame));
    return true;
}

// Replaces the call frame, so its LOCAL variables are lost and the new frame starts with arg
// alone; Jump keeps them.
bool GxKivWorker::JumpFrom(GxWStringView label, GxWStringView scriptName, const GxKivVariableSet* arg) {
    return EnterFrom(label, scriptName, arg, true);
}

bool GxKivWorker::CallFrom(GxWStringView label, GxWStringView scriptName, const GxKivVariableSet* arg) {
    return EnterFrom(label, scriptName, arg, false);
}

bool GxKivWorker::StartFrom(GxWString label, GxWString scriptName, const GxKivVariableSet* arg) {
    std::optional<GxKivVariableSet> argCopy;
    if (arg) argCopy = *arg;
    ClearStacks();
    return JumpFrom(label, scriptName, argCopy ? &*argCopy : nullptr);
}

bool GxKivWorker::CanStartAt(GxWStringView label, GxWStringView scriptName) const {
    // An empty name gives a null entity, the same search that Start makes once its stack is
    // cleared.
    const GxKivScriptEntity* entity = scriptName.empty() ? nullptr : FindScriptEntity(scriptName);
    return m_Kiv->FindLabelFrom(label, entity) != nullptr;
}

bool GxKivWorker::StartNewGameFrom(GxWString label, GxWString scriptName, const GxKivVariableSet* arg) {
    // Copied before the stacks are cleared and the variables reset, as either could destroy or
    // change the original. When the label is missing, both have already happened by the time false
    // is returned.
    std::optional<GxKivVariableSet> argCopy;
    if (arg) argCopy = *arg;
    ClearStacks();
    ResetVariables(static_cast<int32_t>(GxKivSaveKind::InGame));
    ResetVariables(static_cast<int32_t>(GxKivSaveKind::NoSave));
    return JumpFrom(label, scriptName, argCopy ? &*argCopy : nullptr);
}

// ---- Queries

GxWString GxKivWorker::GetScriptName(const GxKivExecStackElement* element) const {
    if (!element) element = GxKivGetExecStackTop(&m_ExecStack);
    return element ? element->m_Position.m_ScriptName : GxWString();
}

int32_t GxKivWorker::GetLine(const GxKivExecStackElement* element) const {
    if (!element) element = GxKivGetExecStackTop(&m_ExecStack);
    return element ? element->m_Position.m_Line : -1;
}

int32_t GxKivWorker::GetReportLine(const GxKivExecStackElement* element) const {
    if (!element) element = GxKivGetExecStackTop(&m_ExecStack);
    if (!element) return -1;
    const int32_t line = element->m_Position.m_Line;
    const GxKivScriptEntity* entity = element->m_Position.m_Entity;
    // Without the script there are no tokens to search, so the stored line is returned as it is,
    // without the shift to counting from 1.
    if (!entity || !entity->GetScript()) return line;
    // The position already stands past the statement: show the last line
    // with tokens before it. Line 0 is never found, so lines 0 and 1 give 0.
    if (line <= 1) return 0;
    const int32_t found = GxKivRunPos(line - 1, 0).FindNonEmptyLineBefore(*entity->GetScript());
    // The found line counts from 0: 3 is shown as 4, and a negative result, nothing found, as 0.
    return found < 0 ? 0 : found + 1;
}

void GxKivWorker::ReportErrorText(const GxWString& name, const GxKivScriptEntity* entity,
                                  const GxKivExecStack* execStack, const GxWString& message) {
    const GxWString scriptName = entity && entity->GetScript() ? entity->GetScriptName() : GxWString(u"*");
    const GxKivExecStackElement* top = GxKivGetExecStackTop(execStack);
    // The message goes in as an argument, so a percent sign in it isn't read as a format. The line
    // is the raw stored one, not that of GetReportLine.
    m_Kiv->Error(scriptName, top ? top->m_Position.m_Line : -1, u"%s:%s", name, message);
}
