// The exec stack of a worker:
//   GxKivExecStackElement - one running block: a call frame (block type 1)
//                           with its position, LOCAL variables and the opcode
//                           list of the statement it is executing
//   GxKivExecStack        - the elements, innermost last
//   GxKivGetExecStackTop, GxKivFindCallFrame, GxKivPopControlBlocks
//   (by file: exec_stack.cpp; worker_state_save.cpp saves and loads an element)
//
// The stack is a deque: pushing or popping at the top never moves the other
// elements, so a reference to a frame stays valid while built-ins call and
// return above it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/script_pos.h"
#include "script/statement_cache.h"
#include "script/value.h"
#include "script/variable_table.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxKivScriptEntity;
class GxKivWorker;

enum class GxKivBlockType : int32_t {
    None = 0,
    CallFrame = 1,
    // 3 to 8 are nested control blocks, which jumps and returns pop. The
    // stored game format knows them; nothing in this engine creates them.
    FirstControl = 3,
    LastControl = 8,
};

class GxKivExecStackElement {
public:
    GxKivExecStackElement() = default;
    explicit GxKivExecStackElement(GxKivBlockType type) : m_BlockType(static_cast<int32_t>(type)) {}
    // A copy holds a copy of the opcode list, never a borrowed one; a moved
    // element takes the borrowed list with it; a destroyed one gives it back.
    GxKivExecStackElement(const GxKivExecStackElement& other);
    GxKivExecStackElement(GxKivExecStackElement&& other) noexcept;
    GxKivExecStackElement& operator=(const GxKivExecStackElement& other);
    GxKivExecStackElement& operator=(GxKivExecStackElement&& other) noexcept;
    ~GxKivExecStackElement() { ReturnOpcodes(); }

    bool IsCallFrame() const { return m_BlockType == static_cast<int32_t>(GxKivBlockType::CallFrame); }
    bool IsControlBlock() const {
        return m_BlockType >= static_cast<int32_t>(GxKivBlockType::FirstControl) &&
               m_BlockType <= static_cast<int32_t>(GxKivBlockType::LastControl);
    }

    // Empties the opcode list and puts the machine at its start.
    // Inline for a frame that runs kept statements, whose own list is
    // empty with its room: every jump asks.
    void ResetOpcodes() {
        if (!m_Borrowed && m_OpcodeList.empty() && m_OpcodeList.capacity() >= kOpcodeRoom &&
            m_OpcodeList.capacity() <= kMostOpcodesKept) {
            m_OpcodePos = 0;
            return;
        }
        ResetOpcodesWithRoom();
    }
    // Runs a compiled statement's list as this element's opcode list: the
    // element and the statement swap lists. The statement must be able to
    // lend (GxKivCompiledStatement::CanLend).
    void BorrowOpcodes(GxKivCompiledStatement& statement);
    // Keeps the list this element has just compiled as the statement's
    // compiled list, lent to this element at once. The statement must hold
    // no compiled list.
    void LendCompiledOpcodes(GxKivCompiledStatement& statement, const GxKivRunPos& end, bool setsBreakpoint);
    // Gives a borrowed list back; the element's own (empty) list returns.
    // When the borrowed list was replaced meanwhile, the statement loses its
    // compiled form and compiles again on its next run.
    void ReturnOpcodes() {
        if (m_Borrowed) GiveBorrowedBack();
    }
    // For the cache that drops the statement: the borrowed list becomes the
    // element's own.
    void DetachOpcodes();
    // The resolved sites of the borrowed compiled list, one per item; null
    // when the element runs a list of its own (or one that was replaced).
    GxKivResolvedSite* GetResolvedSites() {
        if (!m_Borrowed || m_OpcodeList.data() != m_BorrowedData || m_OpcodeList.size() != m_BorrowedSize) {
            return nullptr;
        }
        return m_Borrowed->m_Sites.size() == m_BorrowedSize ? m_Borrowed->m_Sites.data() : nullptr;
    }

    // This element's LOCAL table; then the entity's tables when one is given;
    // otherwise the worker's GLOBAL and EXTERN tables when a worker is given.
    GxKivVariableSet* FindVariable(GxWStringView name, GxKivScriptEntity* entity, GxKivWorker* worker);

    // The LOCAL table is stored whole (save kind 0) with the position and the
    // opcode list, so a statement stopped in the middle resumes there.
    bool Save(GxContentWriterBase& writer) const;
    // Binds the position's entity by script name through the worker.
    bool Load(GxContentReaderBase& reader, GxKivWorker& worker);
    // The stored members, for both directions (worker_state_save.cpp); the
    // worker binds a loaded position's entity.
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self, GxKivWorker* worker);

    int32_t m_BlockType = static_cast<int32_t>(GxKivBlockType::None);
    GxKivScriptPos m_Position;  // the next token to execute
    GxKivVariableTable m_LocalTable;
    // The running statement's list. It may be borrowed from a compiled
    // statement: whoever fills it anew calls ResetOpcodes first.
    std::vector<GxKivVariable> m_OpcodeList;
    // The next instruction. A loaded frame may hold any number here: the
    // stack machine checks it against the list before use.
    int32_t m_OpcodePos = 0;

private:
    // Room for a usual statement stays; what a very long one grew goes.
    static constexpr size_t kOpcodeRoom = 16;
    static constexpr size_t kMostOpcodesKept = 256;

    void ResetOpcodesWithRoom();
    void GiveBorrowedBack();
    void Lend(GxKivCompiledStatement& statement);
    void TakeBorrowedFrom(GxKivExecStackElement& other);

    // The statement whose compiled list m_OpcodeList is, and that list's
    // buffer and length when it was borrowed (to tell it was not replaced).
    GxKivCompiledStatement* m_Borrowed = nullptr;
    const GxKivVariable* m_BorrowedData = nullptr;
    size_t m_BorrowedSize = 0;
};

using GxKivExecStack = std::deque<GxKivExecStackElement>;

// The innermost element; null without a stack or with an empty one.
// Inline, as the next one: every statement asks several times.
inline GxKivExecStackElement* GxKivGetExecStackTop(GxKivExecStack* stack) {
    return stack && !stack->empty() ? &stack->back() : nullptr;
}
inline const GxKivExecStackElement* GxKivGetExecStackTop(const GxKivExecStack* stack) {
    return stack && !stack->empty() ? &stack->back() : nullptr;
}
// The innermost call frame, or null; mostly the top element itself, which
// the inline form takes without a search.
GxKivExecStackElement* GxKivSearchCallFrame(GxKivExecStack& stack);
inline GxKivExecStackElement* GxKivFindCallFrame(GxKivExecStack& stack) {
    if (stack.empty()) return nullptr;
    return stack.back().IsCallFrame() ? &stack.back() : GxKivSearchCallFrame(stack);
}
inline const GxKivExecStackElement* GxKivFindCallFrame(const GxKivExecStack& stack) {
    return GxKivFindCallFrame(const_cast<GxKivExecStack&>(stack));
}
// Removes the control blocks (types 3-8) from the top, down to the first
// element of another type.
// Inline: a jump from a frame with no block above it (the common case) pops nothing.
inline void GxKivPopControlBlocks(GxKivExecStack& stack) {
    while (!stack.empty() && stack.back().IsControlBlock()) stack.pop_back();
}
