// The compiled form of a script line:
//   GxKivRunPos - a position in a script's token lines (line, token index)
//   GxKivToken  - one token, with its kind, integer, text and jump positions
// By file: token.cpp (tokens), script_lines.cpp (GxKivRunPos moves),
// token_io.cpp (both saved and loaded).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/sys/wide_string.h"
#include "script/kiv_codes.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxKivScript;

class GxKivRunPos {
public:
    GxKivRunPos() = default;
    GxKivRunPos(int32_t line, int32_t pos) : m_Line(line), m_Pos(pos) {}

    // Moves to the next token, crossing into the next line that has tokens.
    // False, with the position at (line count, 0), when the script ends; false
    // without moving further when the line or the new index is negative.
    bool NextToken(const GxKivScript& script);
    // Moves to the next token of the current line only. False at the line's
    // end (the index then equals the line's token count) and past the last
    // line (line count, 0). A negative line does not move.
    bool NextTokenInLine(const GxKivScript& script);
    // The start of the next line; a position at or past the end stays.
    void NextLine(const GxKivScript& script);
    // One token back inside the line, not below index -1; true when the new
    // index is a token of the line.
    bool PrevToken(const GxKivScript& script);
    // The nearest line at or before this one that has tokens; -1 when there is
    // none (line 0 is never returned).
    int32_t FindNonEmptyLineBefore(const GxKivScript& script) const;

    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (token_io.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    bool operator==(const GxKivRunPos&) const = default;

    int32_t m_Line = 0;
    int32_t m_Pos = -1;  // token index in the line
};

class GxKivToken {
public:
    static constexpr int kJumpCount = 4;

    GxKivToken() = default;
    GxKivToken(const GxKivToken& other) { Assign(other); }
    GxKivToken& operator=(const GxKivToken& other) {
        Assign(other);
        return *this;
    }
    GxKivToken(GxKivToken&&) noexcept = default;
    GxKivToken& operator=(GxKivToken&&) noexcept = default;
    ~GxKivToken() = default;

    void Assign(const GxKivToken& source);

    // The runtime reads only the low 16 bits of the kind word; the upper half
    // is kept as loaded.
    int32_t GetKind() const { return static_cast<int32_t>(m_TokenTypeAndScope & 0xFFFF); }
    bool IsKind(GxKivTokenKind kind) const { return GetKind() == static_cast<int32_t>(kind); }

    bool HasStr() const { return m_Str.has_value(); }
    GxWString GetStr() const { return m_Str ? *m_Str : GxWString(); }
    // The text without a copy; valid while the token is unchanged.
    GxWStringView GetStrView() const { return m_Str ? GxWStringView(*m_Str) : GxWStringView(); }
    void SetStr(GxWStringView text) { m_Str.emplace(text); }

    bool HasJumps() const { return m_Jumps != nullptr; }
    void SetJumpPos(int index, const GxKivRunPos& pos);
    // A token without jump positions gives line 0 and position -1.
    GxKivRunPos GetJumpPos(int index) const;
    int32_t GetJumpLine(int index) const { return GetJumpPos(index).m_Line; }

    // The text that error messages print for this token.
    GxWString GetDescription() const;

    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);
    // The stored members, for both directions (token_io.cpp).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    uint32_t m_TokenTypeAndScope = 0;
    int64_t m_Int = 0;  // an integer literal, a float literal's bit pattern, a built-in's index

private:
    std::unique_ptr<std::array<GxKivRunPos, kJumpCount>> m_Jumps;
    std::optional<GxWString> m_Str;
};
