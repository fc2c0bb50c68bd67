/*
 * Turns declaration lines into variable definitions and refuses those that contradict other lines.
 * TakeLine gets tokenized code lines in source order: one that opens with STATIC, GLOBAL or EXTERN
 * goes to Declare, and the variable names in the others are noted as uses, which later
 * declarations are checked against. STATIC definitions land in the script, the rest in the
 * program. A GLOBAL or EXTERN that follows another file's STATIC of the same name is found by
 * GxKivCheckStaticNamesAgainstProgram, which must run after the last script.
 */
#include <algorithm>
#include <bit>

#include "script/kiv_codes.h"
#include "script/kiv_source_internal.h"
#include "script/number_text.h"
#include "script/script_lines.h"
#include "script/variable_definition.h"

namespace {

using K = GxKivTokenKind;

// Each element of a declared array is made when the program is loaded, so
// a mistyped size must not take the player's memory.
constexpr int64_t kMaxArraySize = 65536;

// The first scope code of a place (its PERMAN form), or -1.
int32_t PlaceBase(const GxKivToken& token) {
    // A scope code is this base plus SavingOffset, which relies on each place's codes standing in
    // the order PERMAN, INGAME, NOSAVE.
    switch (static_cast<K>(token.GetKind())) {
        case K::Static:
            return static_cast<int32_t>(GxKivScope::StaticPerman);
        case K::Global:
            return static_cast<int32_t>(GxKivScope::GlobalPerman);
        case K::Extern:
            return static_cast<int32_t>(GxKivScope::ExternPerman);
        default:
            return -1;
    }
}

// The saving class as an offset from the place's PERMAN code, or -1.
int32_t SavingOffset(const GxKivToken& token) {
    switch (static_cast<K>(token.GetKind())) {
        case K::Perman:
            return 0;
        case K::InGame:
            return 1;
        case K::NoSave:
            return 2;
        default:
            return -1;
    }
}

bool IsDeclarationWord(const GxKivToken& token) {
    return PlaceBase(token) >= 0 || SavingOffset(token) >= 0;
}

// The scope as the source writes it: "GLOBAL INGAME".
GxWString ScopeWords(int32_t scope) {
    static constexpr GxWStringView kPlaces[] = {u"STATIC", u"GLOBAL", u"EXTERN"};
    static constexpr GxWStringView kSavings[] = {u"PERMAN", u"INGAME", u"NOSAVE"};
    // Nine codes in a row are read as place times 3 plus saving: an offset of 5 gives 5 / 3 = 1,
    // GLOBAL, and 5 % 3 = 2, NOSAVE.
    const int32_t from = scope - static_cast<int32_t>(GxKivScope::StaticPerman);
    if (from < 0 || from >= 9) return GxKivGetScopeName(scope);
    return GxWString(kPlaces[from / 3]) + u" " + GxWString(kSavings[from % 3]);
}

bool IsStaticScope(int32_t scope) {
    return scope >= static_cast<int32_t>(GxKivScope::StaticPerman) &&
           scope <= static_cast<int32_t>(GxKivScope::StaticNoSave);
}

bool SameValue(const GxKivVariable& a, const GxKivVariable& b) {
    if (a.GetValueType() != b.GetValueType()) return false;
    if (a.IsType(GxKivValueType::Str)) return a.GetText() == b.GetText();
    return a.PeekInt() == b.PeekInt();
}

// The place of a definition in a fault of another: "line N" in the same
// script, "<script> line N" in another.
GxWString PlaceOf(const GxKivVariableDefinition& definition, GxWStringView fromScript) {
    const GxWString line = GxKivSourceLineText(definition.m_Line);
    return definition.m_ScriptName == fromScript ? u"at " + line
                                                 : u"in " + definition.m_ScriptName + u" " + line;
}

// The first definition is the one the fault is reported at. Declare passes the new line there; the
// check over the whole program passes the STATIC one.
GxWString ConflictText(const GxKivVariableDefinition& declared, const GxKivVariableDefinition& earlier) {
    return u"$" + declared.m_Name + u" is declared " + ScopeWords(declared.m_Scope) + u" here and " +
           ScopeWords(earlier.m_Scope) + u" " + PlaceOf(earlier, declared.m_ScriptName);
}

bool IsKindAt(const std::vector<GxKivToken>& tokens, size_t i, K kind) {
    return i < tokens.size() && tokens[i].IsKind(kind);
}

// The initial value after "=": an integer or a float with an optional sign,
// a string or NULL. False when the tokens from `at` are anything else.
bool ReadInitialValue(const std::vector<GxKivToken>& tokens, size_t at, GxKivVariable* value) {
    bool negate = false;
    if (IsKindAt(tokens, at, K::UnaryMinus) || IsKindAt(tokens, at, K::UnaryPlus)) {
        negate = tokens[at].IsKind(K::UnaryMinus);
        ++at;
        // A sign goes with a number alone, so -"x" and -NULL are refused.
        if (!IsKindAt(tokens, at, K::IntLiteral) && !IsKindAt(tokens, at, K::FloatLiteral)) return false;
    }
    // Exactly one token must be left. This refuses `"x" : "y"` and also an "=" with nothing after
    // it, so the access below stays in range.
    if (at + 1 != tokens.size()) return false;
    const GxKivToken& token = tokens[at];
    switch (static_cast<K>(token.GetKind())) {
        case K::IntLiteral:  // wraps at 64 bits, as the literal itself does
            // Negating the lowest 64-bit integer as a signed value would be undefined; in unsigned
            // arithmetic it wraps to itself.
            value->SetInt(negate ? static_cast<int64_t>(0 - static_cast<uint64_t>(token.m_Int))
                                 : token.m_Int);
            return true;
        case K::FloatLiteral: {
            const double number = std::bit_cast<double>(token.m_Int);
            value->SetFloat(negate ? -number : number);
            return true;
        }
        case K::StrLiteral:
            value->SetStr(token.GetStrView());
            return true;
        case K::NullLiteral:
            value->Clear();
            return true;
        default:
            return false;
    }
}

}  // namespace

GxKivDeclarationCompiler::GxKivDeclarationCompiler(GxKiv& kiv, GxKivScript& script, int32_t firstLine)
    : m_Kiv(kiv), m_Script(script) {
    for (int32_t line = 0; line < firstLine && line < script.GetLineCount(); ++line) {
        const std::vector<GxKivToken>& tokens = script.m_Lines[static_cast<size_t>(line)].m_Tokens;
        // Earlier declaration lines are left out: their names would count as uses, and repeating a
        // declaration would become a fault.
        if (tokens.empty() || PlaceBase(tokens.front()) < 0) NoteUses(tokens, line);
    }
}

void GxKivDeclarationCompiler::NoteUses(const std::vector<GxKivToken>& tokens, int32_t line) {
    for (const GxKivToken& token : tokens) {
        if (token.IsKind(K::VarName) || token.IsKind(K::ArrayVarName))
            m_FirstUse.try_emplace(token.GetStr(), line);
    }
}

// True means that the line was a declaration, faulty or not, so that the caller does not treat it
// as a statement.
bool GxKivDeclarationCompiler::TakeLine(const std::vector<GxKivToken>& tokens, int32_t line,
                                        std::vector<GxWString>* errors) {
    if (tokens.empty() || PlaceBase(tokens.front()) < 0) {
        NoteUses(tokens, line);
        // Reached by `$q = GLOBAL` and by `PERMAN $r`, which lacks a place word in front. A line
        // gets one such fault however many of the words it holds.
        if (std::any_of(tokens.begin(), tokens.end(), IsDeclarationWord)) {
            errors->push_back(GxKivSourceLineText(line) +
                              u": STATIC, GLOBAL and EXTERN begin a declaration line, and PERMAN, INGAME and "
                              u"NOSAVE stand only after them");
        }
        return false;
    }
    GxWString error;
    if (!Declare(tokens, line, &error)) errors->push_back(GxKivSourceLineText(line) + u": " + error);
    return true;
}

// Fills a local definition and stores it after the last check, so a refused line adds nothing to
// the script or the program.
bool GxKivDeclarationCompiler::Declare(const std::vector<GxKivToken>& tokens, int32_t line,
                                       GxWString* error) {
    GxKivVariableDefinition definition;
    definition.m_ScriptName = m_Script.m_ScriptName;
    definition.m_Line = line;
    size_t at = 1;
    int32_t saving = 1;  // INGAME, as for a variable a table makes by name
    // The index moves on only when a saving word is there: `STATIC NOSAVE $y` gives offset 2 and
    // the name at token 2, `STATIC $y` offset 1 and the name at token 1.
    if (at < tokens.size() && SavingOffset(tokens[at]) >= 0) saving = SavingOffset(tokens[at++]);
    definition.m_Scope = PlaceBase(tokens.front()) + saving;

    const bool array = IsKindAt(tokens, at, K::ArrayVarName);
    // With no token left both kind tests are false, and the condition is decided before tokens[at]
    // is read.
    if ((!array && !IsKindAt(tokens, at, K::VarName)) || tokens[at].GetStrView().empty()) {
        *error = u"a declaration names one $variable after its scope";
        return false;
    }
    definition.m_Name = tokens[at++].GetStr();
    if (array) {
        // `$a[-1]` fails because its minus is a token of its own; the test for a negative size
        // catches a literal that wrapped. The upper limit also makes the 32-bit cast below exact.
        if (!IsKindAt(tokens, at, K::BracketOpen) || !IsKindAt(tokens, at + 1, K::IntLiteral) ||
            !IsKindAt(tokens, at + 2, K::BracketClose) || tokens[at + 1].m_Int < 0 ||
            tokens[at + 1].m_Int > kMaxArraySize) {
            *error = u"an array's size is a whole number from 0 to " + GxKivInt64ToText(kMaxArraySize) +
                     u" in brackets";
            return false;
        }
        definition.m_ArraySize = static_cast<int32_t>(tokens[at + 1].m_Int);
        at += 3;
    }
    if (at < tokens.size()) {
        if (!tokens[at].IsKind(K::Assign)) {
            *error = u"a declaration ends with its name or with \"=\" and an initial value";
            return false;
        }
        if (array) {
            *error = u"an array takes no initial value: its elements start as NULL";
            return false;
        }
        if (!ReadInitialValue(tokens, at + 1, &definition.m_Value)) {
            *error = u"an initial value is an integer, a float, a string or NULL";
            return false;
        }
    }

    // A declaration's own name is not noted as a use, so it cannot trip over itself. m_FirstUse
    // belongs to one script; uses in other scripts do not count.
    if (const auto use = m_FirstUse.find(definition.m_Name); use != m_FirstUse.end()) {
        *error = u"$" + definition.m_Name + u" is declared after its first use at " +
                 GxKivSourceLineText(use->second);
        return false;
    }
    const auto ownStatic = std::find_if(
        m_Script.m_VariableDefine.begin(), m_Script.m_VariableDefine.end(),
        [&](const GxKivVariableDefinition& earlier) { return earlier.m_Name == definition.m_Name; });
    // The script's own STATIC is looked up first, then the program's GLOBAL and EXTERN ones, which
    // may come from earlier files. Another script's STATIC is not found here, so each script can
    // have its own.
    const GxKivVariableDefinition* earlier = ownStatic != m_Script.m_VariableDefine.end()
                                                 ? &*ownStatic
                                                 : m_Kiv.FindVariableDefinition(definition.m_Name);
    if (earlier) {
        // The saving class is part of the scope, so GLOBAL PERMAN after GLOBAL INGAME is a
        // conflict too.
        if (earlier->m_Scope != definition.m_Scope) {
            *error = ConflictText(definition, *earlier);
            return false;
        }
        // The same declaration again (another script that uses the name, say)
        // adds nothing; another start value would leave one of them unused.
        if (earlier->m_ArraySize != definition.m_ArraySize ||
            !SameValue(earlier->m_Value, definition.m_Value)) {
            *error = u"$" + definition.m_Name + u" is declared with another initial value " +
                     PlaceOf(*earlier, definition.m_ScriptName);
            return false;
        }
        return true;
    }
    if (IsStaticScope(definition.m_Scope)) {
        m_Script.m_VariableDefine.push_back(std::move(definition));
    } else {
        m_Kiv.AddVariableDefinition(definition);
    }
    return true;
}

void GxKivCheckStaticNamesAgainstProgram(const GxKiv& kiv, std::span<const GxKivScript> scripts,
                                         std::vector<GxWString>* errors) {
    for (const GxKivScript& script : scripts) {
        for (const GxKivVariableDefinition& definition : script.m_VariableDefine) {
            const GxKivVariableDefinition* other = kiv.FindVariableDefinition(definition.m_Name);
            // Pairs within one script are left to Declare. Two scripts' STATIC variables do not
            // meet here, since a STATIC name is looked up among the program's definitions alone.
            if (!other || other->m_ScriptName == script.m_ScriptName) continue;
            errors->push_back(script.m_ScriptName + u" " + GxKivSourceLineText(definition.m_Line) + u": " +
                              ConflictText(definition, *other));
        }
    }
}
