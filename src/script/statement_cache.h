// Compiled statements kept for their next run, so that a statement compiles
// once instead of every time it runs:
//   GxKivCompiledStatement - one statement's opcode list, where the statement
//                            ends and whether compiling it met a breakpoint
//   GxKivStatementCache    - the compiled statements of a program, by script
//                            and token position
//
// An exec-stack element runs a compiled list in place by borrowing it
// (GxKivExecStackElement::BorrowOpcodes): the two swap lists, so the element
// holds the list as its own opcode list while it runs it (a game saved in the
// middle of the statement stores it as always), and the statement keeps the
// element's spare list until the element gives the compiled one back. Nothing
// is copied, so running a cached statement allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/opcode_list.h"
#include "script/token.h"

class GxKivExecStackElement;
class GxKivScript;

// What the stack machine found for one instruction of a compiled list (a
// variable by name, a built-in's delegate), kept for the statement's next
// run together with what it depends on: the stamp and the places it was
// found from. It is used only while all of them are the same.
struct GxKivResolvedSite {
    uint64_t m_Stamp = 0;  // 0: nothing kept
    const void* m_From = nullptr;
    const void* m_FromAlso = nullptr;
    void* m_Found = nullptr;
};

class GxKivCompiledStatement {
public:
    // The compiled list can be lent: it is there and no element holds it.
    bool CanLend() const { return m_Compiled && !m_Borrower; }

    // While borrowed, the borrowing element's own list; otherwise the
    // compiled list when m_Compiled, else empty.
    GxKivOpcodeList m_List;
    GxKivRunPos m_End;              // the statement's terminator
    bool m_SetsBreakpoint = false;  // compiling it raised the breakpoint flag
    bool m_Compiled = false;
    // One per item of the compiled list, made with it.
    std::vector<GxKivResolvedSite> m_Sites;
    // The element running the compiled list, which gives it back.
    GxKivExecStackElement* m_Borrower = nullptr;
};

class GxKivStatementCache {
public:
    GxKivStatementCache() = default;
    ~GxKivStatementCache() { Clear(); }
    GxKivStatementCache(const GxKivStatementCache&) = delete;
    GxKivStatementCache& operator=(const GxKivStatementCache&) = delete;

    // The entry of the statement that starts at the place, made empty on the
    // first ask; null for a place outside the script's tokens.
    GxKivCompiledStatement* Find(const GxKivScript& script, const GxKivRunPos& start);
    // Drops every entry; an element running a borrowed list keeps it as its own.
    void Clear();

private:
    using LineEntries = std::vector<std::unique_ptr<GxKivCompiledStatement>>;
    using ScriptEntries = std::vector<LineEntries>;

    static void DropLine(LineEntries& line);

    std::unordered_map<const GxKivScript*, ScriptEntries> m_Scripts;
    // The script asked for last: statements of one script follow each other.
    const GxKivScript* m_LastScript = nullptr;
    ScriptEntries* m_LastEntries = nullptr;
};
