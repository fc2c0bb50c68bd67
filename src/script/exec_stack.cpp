#include "script/exec_stack.h"

#include "script/script_entity.h"
#include "script/worker.h"

bool GxKivExecStackElement::IsControlBlock() const {
    return m_BlockType >= static_cast<int32_t>(GxKivBlockType::FirstControl) &&
           m_BlockType <= static_cast<int32_t>(GxKivBlockType::LastControl);
}

void GxKivExecStackElement::ResetOpcodes() {
    // A fresh list gives back what a long statement grew.
    m_OpcodeList = {};
    m_OpcodeList.reserve(16);
    m_OpcodePos = 0;
}

GxKivVariableSet* GxKivExecStackElement::FindVariable(GxWStringView name, GxKivScriptEntity* entity,
                                                      GxKivWorker* worker) {
    if (GxKivVariableSet* local = m_LocalTable.Find(name)) return local;
    if (entity) return entity->FindVariable(name);
    if (worker) return worker->FindGlobalVariable(name);
    return nullptr;
}

GxKivExecStackElement* GxKivGetExecStackTop(GxKivExecStack* stack) {
    return stack && !stack->empty() ? &stack->back() : nullptr;
}

const GxKivExecStackElement* GxKivGetExecStackTop(const GxKivExecStack* stack) {
    return stack && !stack->empty() ? &stack->back() : nullptr;
}

GxKivExecStackElement* GxKivFindCallFrame(GxKivExecStack& stack) {
    for (auto at = stack.rbegin(); at != stack.rend(); ++at) {
        if (at->IsCallFrame()) return &*at;
    }
    return nullptr;
}

const GxKivExecStackElement* GxKivFindCallFrame(const GxKivExecStack& stack) {
    return GxKivFindCallFrame(const_cast<GxKivExecStack&>(stack));
}

void GxKivPopControlBlocks(GxKivExecStack& stack) {
    while (!stack.empty() && stack.back().IsControlBlock()) stack.pop_back();
}
