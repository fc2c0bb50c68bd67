// Parts of our script compiler shared by its files (kiv_source*.cpp); not
// for the rest of the program.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/kiv.h"
#include "script/token.h"

// "line N" for a line counted from 0.
GxWString GxKivSourceLineText(int32_t line);

// The declaration lines of one script being compiled (kiv_source_declarations.cpp):
//   STATIC|GLOBAL|EXTERN [PERMAN|INGAME|NOSAVE] $name [= value]
//   STATIC|GLOBAL|EXTERN [PERMAN|INGAME|NOSAVE] $name[size]
// STATIC definitions join the script's own list, the others the program's.
// A name has one scope wherever the script can see it, and a script declares
// a name before it uses it.
class GxKivDeclarationCompiler {
public:
    // The uses of names on the script's lines before `firstLine` count as
    // first uses.
    GxKivDeclarationCompiler(GxKiv& kiv, GxKivScript& script, int32_t firstLine);

    // Takes one code line of the script. A declaration line adds its
    // definition (a fault adds "line N: ..." to *errors and no definition);
    // any other line has its variable names noted as uses. True when the line
    // is a declaration.
    bool TakeLine(const std::vector<GxKivToken>& tokens, int32_t line, std::vector<GxWString>* errors);

private:
    void NoteUses(const std::vector<GxKivToken>& tokens, int32_t line);
    bool Declare(const std::vector<GxKivToken>& tokens, int32_t line, GxWString* error);

    GxKiv& m_Kiv;
    GxKivScript& m_Script;
    std::map<GxWString, int32_t, std::less<>> m_FirstUse;  // name -> line of its first use
};

// A STATIC name of one script that a GLOBAL or EXTERN declaration of another
// script also takes: one fault "<script> line N: ..." per such name.
void GxKivCheckStaticNamesAgainstProgram(const GxKiv& kiv, std::span<const GxKivScript> scripts,
                                         std::vector<GxWString>* errors);
