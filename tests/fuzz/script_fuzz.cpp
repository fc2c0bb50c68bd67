// Fuzzing entry points of the script language: compiled images (loaded and
// then run label by label), saved worker states (loaded and resumed), token
// lines (compiled and run, IF / ELSE chains with any jump positions) and the
// number conversions of script text.
#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "foundation/bin_buffer.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "fuzz_target.h"
#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/kiv_image.h"
#include "script/number_text.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_source.h"

namespace {

using K = GxKivTokenKind;

// The default built-ins, without the one that writes files.
class FuzzBinder {
public:
    FuzzBinder() {
        m_Builtins.Register(m_Binder);
        m_Binder.RemoveFunction(u"DumpVarToFile");
    }
    GxKivFunctionBinder* Get() { return &m_Binder; }

private:
    GxKivFunctionBinder m_Binder;
    GxKivBuiltinDefault m_Builtins;
};

// Steps the worker from the label until the script ends, stops or has used up
// its share of steps.
void RunFrom(GxKiv& kiv, GxKivWorker& worker, GxKivFunctionBinder* binder, const GxKivLabelDefinition& label,
             int32_t steps) {
    kiv.ResetRunState();
    const bool started = label.m_Name.starts_with(u'@')
                             ? worker.StartFrom(label.m_Name, label.m_Position.m_ScriptName)
                             : worker.Start(label.m_Name);
    if (!started) return;
    while (steps-- > 0 && worker.Step(binder)) {
    }
}

// Runs up to eight labels of the program (global ones, then each script's
// own), at most 64 steps each.
void RunLabels(GxKiv& kiv, GxKivWorker& worker) {
    FuzzBinder binder;
    std::vector<GxKivLabelDefinition> labels;
    for (const auto& [name, label] : kiv.GetLabels()) labels.push_back(label);
    for (const auto& [name, script] : kiv.GetScripts()) {
        for (const auto& [labelName, label] : script.m_LabelDefine) labels.push_back(label);
    }
    labels.resize(std::min<size_t>(labels.size(), 8));
    for (const GxKivLabelDefinition& label : labels) RunFrom(kiv, worker, binder.Get(), label, 64);
}

}  // namespace

void GxFuzzKivImage(const uint8_t* data, size_t size) {
    GxKiv kiv;
    GxKivWorker worker(kiv, u"MAIN_WORKER");
    GxBinBuffer image;
    GxTestFillBuffer(image, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!GxKivLoadImage(kiv, worker, image)) {
        // A damaged image keeps what was read: that program runs too.
        kiv.InitExternVariables();
        worker.InitVariables();
    }
    RunLabels(kiv, worker);
}

namespace {

// A program with every kind of statement the executor runs: IF / ELSE IF /
// ELSE chains, loops through GOIF, calls and returns, arrays and texts.
void BuildFlowProgram(GxKiv& kiv) {
    GxTestKivScriptBuilder main(kiv, u"main");
    main.Variable(u"x", GxKivScope::GlobalInGame, GxKivVariable());
    GxTestKivSource(main, {
                              u"*start",
                              u"$i = 0",
                              u"*@loop",
                              u"$a[$i] = $i * 2 : \"n\"",
                              u"IF ($i == 1) {",
                              u"$x = $x + 1",
                              u"} ELSE IF ($i == 2) {",
                              u"GOSUB(\"@sub\", $i)",
                              u"} ELSE {",
                              u"$x = StrLen(ToStr($a))",
                              u"}",
                              u"$i++",
                              u"GOIF($i < 4, \"@loop\")",
                              u"EXIT($x)",
                              u"*@sub",
                              u"$r = RETVAL() + Max(1, 2.5, $_)",
                              u"RETURN($r)",
                          });
}

}  // namespace

std::vector<std::string> GxFuzzKivImageSeeds() {
    GxKiv sample;
    GxTestBuildSampleProgram(sample);
    GxKiv flow;
    BuildFlowProgram(flow);
    std::vector<std::string> seeds = {GxTestReadSmallKivImage()};
    for (const GxTestContentWriter form :
         {GxTestContentWriter::Text, GxTestContentWriter::Binary, GxTestContentWriter::Compressed}) {
        seeds.push_back(GxTestSaveKivImage(sample, form));
        seeds.push_back(GxTestSaveKivImage(flow, form));
    }
    return seeds;
}

namespace {

constexpr GxTestContentReader kStateForms[] = {GxTestContentReader::Binary, GxTestContentReader::Compressed,
                                               GxTestContentReader::Text};

// What a game save holds of the scripts, in the order the save data writes it.
void SaveScripts(GxContentWriterBase& writer, GxKiv& kiv, GxKivWorker& worker) {
    kiv.SaveExternVariables(writer, 3);
    worker.SaveVariables(writer, 3);
    worker.SaveState(writer);
}

}  // namespace

void GxFuzzKivState(const uint8_t* data, size_t size) {
    if (size == 0) return;
    GxKiv kiv;
    BuildFlowProgram(kiv);
    kiv.InitExternVariables();
    GxKivWorker worker(kiv, u"MAIN_WORKER");
    worker.InitVariables();
    GxTestContentSource source(kStateForms[data[0] % 3],
                               std::string(reinterpret_cast<const char*>(data) + 1, size - 1), false);
    kiv.ResetAndLoadExternVariables(*source, 3);
    worker.ResetAndLoadVariables(*source, 3);
    worker.LoadState(*source);
    // A loaded frame may stand in the middle of its statement: the machine
    // finishes the list from the stored position, then the script goes on.
    FuzzBinder binder;
    if (!worker.GetExecStack().empty()) {
        kiv.Exec_Opcode(binder.Get(), &worker, worker.GetExecStack().back().m_Position.m_Entity, true);
    }
    kiv.ResetRunState();
    for (int32_t steps = 0; steps < 64 && worker.Step(binder.Get()); ++steps) {
    }
}

std::vector<std::string> GxFuzzKivStateSeeds() {
    std::vector<std::string> seeds;
    const GxTestContentWriter writers[] = {GxTestContentWriter::Binary, GxTestContentWriter::Compressed,
                                           GxTestContentWriter::Text};
    for (size_t form = 0; form < 3; ++form) {
        GxKiv kiv;
        BuildFlowProgram(kiv);
        kiv.InitExternVariables();
        GxKivWorker worker(kiv, u"MAIN_WORKER");
        worker.InitVariables();
        FuzzBinder binder;
        worker.Start(u"start");
        // Into the call, with a half-run statement on top.
        for (int steps = 0; steps < 14; ++steps) worker.Step(binder.Get());
        if (!worker.GetExecStack().empty()) worker.GetExecStack().back().m_OpcodePos = 2;
        seeds.push_back(std::string(1, static_cast<char>(form)) +
                        GxTestWriteContent(writers[form], [&](GxContentWriterBase& writer) {
                            SaveScripts(writer, kiv, worker);
                        }));
    }
    return seeds;
}

// ---- Token lines

namespace {

// The byte form of token lines: a token is its kind byte (the kind is the
// byte modulo 80), followed by one payload byte for the kinds that carry
// something. 0xFF ends a line. Payloads: integers as signed bytes, floats as
// a quarter of that, texts, names and built-ins chosen from the lists below,
// the block number of a "}", and for IF, ELSE and "{" the jump position as
// line (high four bits) and token (low four bits); an ELSE whose payload is a
// multiple of 5 is a plain ELSE.
constexpr uint8_t kLineBreak = 0xFF;
const GxWStringView kTexts[] = {u"", u"start", u"@sub", u"x", u"テキスト"};
const GxWStringView kNames[] = {u"a", u"b", u"i", u"_"};

bool HasPayload(int32_t kind) {
    switch (static_cast<K>(kind)) {
        case K::BuiltinName:
        case K::UnknownText:
        case K::IntLiteral:
        case K::FloatLiteral:
        case K::StrLiteral:
        case K::LabelDeclaration:
        case K::Text:
        case K::VarName:
        case K::ArrayVarName:
        case K::If:
        case K::Else:
        case K::BlockOpen:
        case K::BlockClose:
            return true;
        default:
            return false;
    }
}

GxKivToken DecodeToken(int32_t kind, uint8_t payload) {
    GxKivToken token;
    token.m_TokenTypeAndScope = static_cast<uint32_t>(kind);
    const auto builtins = GxKivBuiltinDefault::GetTable();
    switch (static_cast<K>(kind)) {
        case K::BuiltinName: {
            const size_t index = payload % (builtins.size() + 1);
            // One name past the table is bound to nothing.
            // Compiled calls carry the names lower-cased.
            token.SetStr(index < builtins.size() ? GxStringToLower(builtins[index].name)
                                                 : GxWString(u"missing"));
            token.m_Int = static_cast<int64_t>(index);
            break;
        }
        case K::IntLiteral:
            token.m_Int = static_cast<int8_t>(payload);
            break;
        case K::FloatLiteral:
            token.m_Int = std::bit_cast<int64_t>(static_cast<int8_t>(payload) / 4.0);
            break;
        case K::UnknownText:
        case K::StrLiteral:
        case K::LabelDeclaration:
        case K::Text:
            token.SetStr(kTexts[payload % std::size(kTexts)]);
            break;
        case K::VarName:
        case K::ArrayVarName:
            token.SetStr(kNames[payload % std::size(kNames)]);
            break;
        case K::BlockClose:
            token.m_Int = payload % 6;
            break;
        case K::If:
        case K::Else:
        case K::BlockOpen: {
            const GxKivRunPos target(payload >> 4, payload & 15);
            const bool plainElse = kind == static_cast<int32_t>(K::Else) && payload % 5 == 0;
            token.SetJumpPos(kind == static_cast<int32_t>(K::BlockOpen) ? 0 : 1,
                             plainElse ? GxKivRunPos(-1, 0) : target);
            break;
        }
        default:
            break;
    }
    return token;
}

std::vector<GxKivScriptStep> DecodeLines(const uint8_t* data, size_t size) {
    std::vector<GxKivScriptStep> lines(1);
    for (size_t at = 0; at < size; ++at) {
        if (data[at] == kLineBreak) {
            lines.emplace_back();
            continue;
        }
        const int32_t kind = data[at] % 80;
        uint8_t payload = 0;
        if (HasPayload(kind) && at + 1 < size) payload = data[++at];
        lines.back().m_Tokens.push_back(DecodeToken(kind, payload));
    }
    return lines;
}

uint8_t EncodeJump(const GxKivRunPos& target) {
    return static_cast<uint8_t>((std::clamp(target.m_Line, 0, 15) << 4) | std::clamp(target.m_Pos, 0, 15));
}

// The byte form of a script's lines, the inverse of DecodeLines where the
// lists above hold the token's text.
std::string EncodeLines(const GxKivScript& script) {
    std::string bytes;
    const auto builtins = GxKivBuiltinDefault::GetTable();
    auto indexOf = [](auto&& list, GxWStringView text) {
        size_t index = 0;
        for (const auto& entry : list) {
            if (GxWStringView(entry) == text) return static_cast<uint8_t>(index);
            ++index;
        }
        return uint8_t{0};
    };
    for (int32_t line = 0; line < script.GetLineCount(); ++line) {
        if (line > 0) bytes += static_cast<char>(kLineBreak);
        for (const GxKivToken& token : script.m_Lines[static_cast<size_t>(line)].m_Tokens) {
            const int32_t kind = token.GetKind();
            bytes += static_cast<char>(kind);
            if (!HasPayload(kind)) continue;
            uint8_t payload = 0;
            switch (static_cast<K>(kind)) {
                case K::BuiltinName:
                    for (size_t i = 0; i < builtins.size(); ++i) {
                        if (GxStringToLower(builtins[i].name) == token.GetStrView())
                            payload = static_cast<uint8_t>(i);
                    }
                    break;
                case K::IntLiteral:
                    payload = static_cast<uint8_t>(token.m_Int);
                    break;
                case K::VarName:
                case K::ArrayVarName:
                    payload = indexOf(kNames, token.GetStrView());
                    break;
                case K::BlockClose:
                    payload = static_cast<uint8_t>(token.m_Int);
                    break;
                case K::If:
                case K::BlockOpen:
                    payload =
                        EncodeJump(token.GetJumpPos(kind == static_cast<int32_t>(K::BlockOpen) ? 0 : 1));
                    break;
                case K::Else:
                    payload = token.GetJumpLine(1) == -1 ? 0 : EncodeJump(token.GetJumpPos(1));
                    break;
                default:
                    payload = indexOf(kTexts, token.GetStrView());
                    break;
            }
            bytes += static_cast<char>(payload);
        }
    }
    return bytes;
}

}  // namespace

void GxFuzzKivExpression(const uint8_t* data, size_t size) {
    GxKiv kiv;
    GxTestKivScriptBuilder main(kiv, u"main");
    main.Label(u"start");
    for (GxKivScriptStep& line : DecodeLines(data, size)) main.Script().m_Lines.push_back(std::move(line));
    GxKivWorker worker(kiv, u"MAIN_WORKER");
    worker.InitVariables();
    FuzzBinder binder;
    // As statements, from the label.
    if (worker.Start(u"start")) {
        for (int32_t steps = 0; steps < 128 && worker.Step(binder.Get()); ++steps) {
        }
    }
    // Each line as one expression, with each restriction of the compiler.
    const GxKivScript& script = main.Script();
    for (int32_t line = 1; line < std::min(script.GetLineCount(), 32); ++line) {
        kiv.ResetRunState();
        if (!worker.Start(u"start")) break;
        // A statement line's expression follows its command start.
        const GxKivRunPos start(line, script.GetToken(line, 0).IsKind(GxKivTokenKind::CommandStart) ? 1 : 0);
        GxKivRunPos out;
        kiv.Eval_Token(nullptr, binder.Get(), &worker, start, out, true);
        for (const uint32_t flags :
             {kGxKivCompileNoVariables, kGxKivCompileNoBuiltins, kGxKivCompileNoAlteration}) {
            GxKivOpcodeList list;
            script.Phase_Expr(list, start, out, flags);
        }
    }
}

std::vector<std::string> GxFuzzKivExpressionSeeds() {
    GxKiv kiv;
    BuildFlowProgram(kiv);
    const GxKivScript& flow = *kiv.FindScript(u"main");
    GxKiv expressions;
    GxTestKivScriptBuilder main(expressions, u"main");
    GxTestKivSource(main, {u"*start", u"$a = $a + $b * 3 - 1", u"$b[$i] += (1 << 4) >> 2 | ~0 & !1",
                           u"Sgn(-2.5) : \"x\" == ToStr(ARRAY(1, , 3)) || NULL != 0", u"$i-- <= 5 % 3 / 2"});
    return {EncodeLines(flow), EncodeLines(main.Script())};
}

// ---- Numbers in script text

void GxFuzzScriptNumbers(const uint8_t* data, size_t size) {
    // Pairs of bytes are UTF-16 units; an odd last byte is one more unit.
    GxWString text;
    for (size_t at = 0; at < size; at += 2) {
        text += static_cast<GxWChar>(data[at] | (at + 1 < size ? data[at + 1] << 8 : 0));
    }
    GxKivTextToInt64(text);
    GxKivTextToInt32(text);
    const double number = GxKivTextToDouble(text);
    GxKivDoubleToText(number);
    GxKivInt64ToText(GxKivTextToInt64(text));
    GxKivVariable value;
    value.SetStr(text);
    value.ToInt64();
    value.ToInt();
    value.ToFloat();
    GxKivVariable other;
    other.SetFloat(number);
    value.IsLess(other);
    value.IsEqual(other);
    value.Add(other);
    value.Concat(other);
    other.ToStr();
}

std::vector<std::string> GxFuzzScriptNumbersSeeds() {
    std::vector<std::string> seeds;
    for (const GxWStringView text :
         {u"  -12345", u"3.25e-3x", u"+9223372036854775808", u"1e309", u"０１２", u".5"}) {
        std::string bytes;
        for (const GxWChar c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        seeds.push_back(bytes);
    }
    return seeds;
}

void GxFuzzScriptSource(const uint8_t* data, size_t size) {
    // UTF-8 source; a form feed starts the next script (at most four).
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<GxKivSourceFile> files;
    for (size_t from = 0; files.size() < 4;) {
        const size_t end = text.find('\f', from);
        files.push_back({u"script" + GxWString(1, static_cast<char16_t>(u'0' + files.size())) + u".txt",
                         GxUtf8ToWide(text.substr(from, end == std::string::npos ? end : end - from))});
        if (end == std::string::npos) break;
        from = end + 1;
    }
    GxKiv kiv;
    std::vector<GxWString> errors;
    if (!GxKivCompileProgram(kiv, files, &errors)) return;
    // A program that compiles runs as a loaded image would.
    GxKivWorker worker(kiv, u"MAIN_WORKER");
    kiv.InitExternVariables();
    worker.InitVariables();
    RunLabels(kiv, worker);
}

std::vector<std::string> GxFuzzScriptSourceSeeds() {
    return {
        "*start\n"
        "// a comment\n"
        "'Aki「Hello」\n"
        "$i = 0x10\n"
        "$a[1] = \"text\" : 2.5\n"
        "IF ($i >= 16 && !($i == 3)) {\n"
        "  Wait(1)\n"
        "} ELSE IF ($i < 0) {\n"
        "  $i--\n"
        "} ELSE {\n"
        "  $i = -$i * (2 + 3) % 4\n"
        "}\n"
        "WHILE ($i < 3) {\n"
        "  $i++\n"
        "  IF ($i == 2) { BREAK }\n"
        "}\n"
        "*@local\n"
        "GOSUB(\"@sub\", NULL)\n"
        "\f*@sub\r\n"
        "RETURN(ARRAY)\r\n",
        // Declarations of every scope and value kind, shared across two scripts, and faulty forms.
        "GLOBAL INGAME $route = 0\n"
        "GLOBAL PERMAN $seen = \"yes\"\n"
        "EXTERN NOSAVE $rate = -2.5\n"
        "STATIC $count[4]\n"
        "static nosave $tmp = NULL\n"
        "*start\n"
        "$count[1] = $route + 1\n"
        "GOSUB(\"*other\")\n"
        "\fGLOBAL INGAME $route = 0\n"
        "STATIC INGAME $route\n"
        "*other\n"
        "$late = 1\n"
        "GLOBAL $late = 2\n"
        "STATIC $bad[-1]\n"
        "RETURN\n",
    };
}
