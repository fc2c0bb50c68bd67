/*
 * Passes opcode lists between running stack elements and compiled statements, and looks up
 * variables and call frames. Lists are swapped, not copied: Lend links the two sides and notes the
 * list's buffer and length, which GiveBorrowedBack later compares. The two links must change
 * together, so code that replaces an element's list returns the borrowed one first.
 */
#include "script/exec_stack.h"

#include <utility>

#include "script/script_entity.h"
#include "script/worker.h"

// The borrowing members keep their null defaults, so only the source gives the list back.
GxKivExecStackElement::GxKivExecStackElement(const GxKivExecStackElement& other)
    : m_BlockType(other.m_BlockType),
      m_Position(other.m_Position),
      m_LocalTable(other.m_LocalTable),
      m_OpcodeList(other.m_OpcodeList),
      m_OpcodePos(other.m_OpcodePos) {}

GxKivExecStackElement::GxKivExecStackElement(GxKivExecStackElement&& other) noexcept
    : m_BlockType(other.m_BlockType),
      m_Position(std::move(other.m_Position)),
      m_LocalTable(std::move(other.m_LocalTable)),
      m_OpcodeList(std::move(other.m_OpcodeList)),
      m_OpcodePos(other.m_OpcodePos) {
    TakeBorrowedFrom(other);
}

GxKivExecStackElement& GxKivExecStackElement::operator=(const GxKivExecStackElement& other) {
    // Without this test a self-assignment would give the borrowed list back and then copy the
    // empty list left behind.
    if (this == &other) return *this;
    ReturnOpcodes();
    m_BlockType = other.m_BlockType;
    m_Position = other.m_Position;
    m_LocalTable = other.m_LocalTable;
    m_OpcodeList = other.m_OpcodeList;
    m_OpcodePos = other.m_OpcodePos;
    return *this;
}

GxKivExecStackElement& GxKivExecStackElement::operator=(GxKivExecStackElement&& other) noexcept {
    if (this == &other) return *this;
    ReturnOpcodes();
    m_BlockType = other.m_BlockType;
    m_Position = std::move(other.m_Position);
    m_LocalTable = std::move(other.m_LocalTable);
    m_OpcodeList = std::move(other.m_OpcodeList);
    m_OpcodePos = other.m_OpcodePos;
    TakeBorrowedFrom(other);
    return *this;
}

void GxKivExecStackElement::TakeBorrowedFrom(GxKivExecStackElement& other) {
    // The list's buffer moved along, so the statement now waits for this element.
    m_Borrowed = other.m_Borrowed;
    m_BorrowedData = other.m_BorrowedData;
    m_BorrowedSize = other.m_BorrowedSize;
    if (m_Borrowed) m_Borrowed->m_Borrower = this;
    other.m_Borrowed = nullptr;
    other.m_BorrowedData = nullptr;
    other.m_BorrowedSize = 0;
}

void GxKivExecStackElement::ResetOpcodesWithRoom() {
    // Must come before the clear, which would otherwise change the borrowed list's length and cost
    // the statement its compiled form.
    ReturnOpcodes();
    m_OpcodeList.clear();
    if (m_OpcodeList.capacity() > kMostOpcodesKept) m_OpcodeList = {};
    if (m_OpcodeList.capacity() < kOpcodeRoom) m_OpcodeList.reserve(kOpcodeRoom);
    m_OpcodePos = 0;
}

void GxKivExecStackElement::BorrowOpcodes(GxKivCompiledStatement& statement) {
    ReturnOpcodes();
    m_OpcodeList.clear();
    std::swap(m_OpcodeList, statement.m_List);
    // Comes after the swap, because Lend records the buffer and length of the list now held here.
    Lend(statement);
}

void GxKivExecStackElement::LendCompiledOpcodes(GxKivCompiledStatement& statement, const GxKivRunPos& end,
                                                bool setsBreakpoint) {
    // The element's list is the compiled one already; the statement's empty
    // list stands in as the element's own until the compiled one comes back.
    statement.m_End = end;
    statement.m_SetsBreakpoint = setsBreakpoint;
    statement.m_Compiled = true;
    GxKivMakeSites(m_OpcodeList, statement.m_Sites);
    Lend(statement);
}

void GxKivExecStackElement::Lend(GxKivCompiledStatement& statement) {
    statement.m_Borrower = this;
    m_Borrowed = &statement;
    m_BorrowedData = m_OpcodeList.data();
    m_BorrowedSize = m_OpcodeList.size();
}

// Needs a borrowed list. If 12 opcodes were lent and one was appended, the length 13 no longer
// matches: the element keeps that list and the statement is marked as not compiled. A change in
// place, with the same buffer and length, goes unnoticed.
void GxKivExecStackElement::GiveBorrowedBack() {
    GxKivCompiledStatement& statement = *m_Borrowed;
    if (m_OpcodeList.data() == m_BorrowedData && m_OpcodeList.size() == m_BorrowedSize) {
        std::swap(m_OpcodeList, statement.m_List);
        m_OpcodeList.clear();
    } else {
        statement.m_List.clear();
        statement.m_Sites.clear();
        statement.m_Compiled = false;
    }
    statement.m_Borrower = nullptr;
    m_Borrowed = nullptr;
    m_BorrowedData = nullptr;
    m_BorrowedSize = 0;
}

// The list stays here, so the element can go on running it after the statement is gone.
void GxKivExecStackElement::DetachOpcodes() {
    if (!m_Borrowed) return;
    m_Borrowed->m_Borrower = nullptr;
    m_Borrowed = nullptr;
    m_BorrowedData = nullptr;
    m_BorrowedSize = 0;
}

// The first table given decides: with an entity, its answer is final even when null, and the
// worker isn't asked.
GxKivVariableSet* GxKivExecStackElement::FindVariable(GxWStringView name, GxKivScriptEntity* entity,
                                                      GxKivWorker* worker) {
    if (GxKivVariableSet* local = m_LocalTable.Find(name)) return local;
    if (entity) return entity->FindVariable(name);
    if (worker) return worker->FindGlobalVariable(name);
    return nullptr;
}

GxKivExecStackElement* GxKivSearchCallFrame(GxKivExecStack& stack) {
    for (auto at = stack.rbegin(); at != stack.rend(); ++at) {
        if (at->IsCallFrame()) return &*at;
    }
    return nullptr;
}
