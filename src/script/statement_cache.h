// Compiled statements kept for their next run, so that a statement compiles
// once instead of every time it runs:
//   GxKivCompiledStatement - one statement's opcode list, where the statement
//                            ends and whether compiling it met a breakpoint
//   GxKivStatementCache    - the compiled statements of a program, by script
//                            and token position, and where a step from a
//                            place leads
//
// The stack machine runs a compiled list where the statement keeps it. When
// the list calls a built-in, the running exec-stack element borrows it first
// (GxKivExecStackElement::BorrowOpcodes): the two swap lists, so the element
// holds the list as its own opcode list from then on (a game saved by the
// built-in stores it as always), and the statement keeps the element's spare
// list until the element gives the compiled one back. Nothing is copied, so
// running a cached statement allocates nothing.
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
    // Where the statement starts (the place the cache keeps it under), and
    // the token count of its line then: a line that has another count now
    // is another line.
    GxKivRunPos m_Start;
    int32_t m_LineTokens = 0;
    // For a step that starts at this place: the statement it reaches after
    // passing over label declarations, command starts and stray script ends,
    // and whether that statement warns of variables no table has. Valid
    // under the cache's generation it was kept in (GxKivStatementCache::StepTarget).
    GxKivCompiledStatement* m_StepTo = nullptr;
    uint64_t m_StepGeneration = 0;
    bool m_StepWarns = true;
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
    // The same without making an entry: null where none is.
    GxKivCompiledStatement* Peek(const GxKivScript& script, const GxKivRunPos& start);
    // Drops every entry; an element running a borrowed list keeps it as its own.
    void Clear();

    // The statement a step from the entry's place was seen to reach, while
    // no entry it could point to has been dropped since; else null.
    GxKivCompiledStatement* StepTarget(const GxKivCompiledStatement& from) const {
        return from.m_StepGeneration == m_Generation ? from.m_StepTo : nullptr;
    }
    void KeepStep(GxKivCompiledStatement& from, GxKivCompiledStatement& to, bool warns) {
        from.m_StepTo = &to;
        from.m_StepGeneration = m_Generation;
        from.m_StepWarns = warns;
    }

private:
    using LineEntries = std::vector<std::unique_ptr<GxKivCompiledStatement>>;
    using ScriptEntries = std::vector<LineEntries>;

    // The entries of the place's line, sized for its tokens (a line whose
    // token count changed has lost its entries); null for a place outside
    // the script's tokens.
    LineEntries* FindLine(const GxKivScript& script, const GxKivRunPos& start);
    void DropLine(LineEntries& line);

    std::unordered_map<const GxKivScript*, ScriptEntries> m_Scripts;
    // The script asked for last: statements of one script follow each other.
    const GxKivScript* m_LastScript = nullptr;
    ScriptEntries* m_LastEntries = nullptr;
    // Changes whenever entries are dropped, which ends every kept step.
    uint64_t m_Generation = 1;
};
