/*
 * Serves the novel built-ins with resource lookup, positions, waits and script reading. A resource
 * name is joined to the caller's folder, refused if it could leave the game folder, and completed
 * by the resolver of its kind; VynMissingResource then decides from the same per-kind table
 * whether a miss stops the script. Waits are written into the holds of the game data. Of the two
 * script readers, VynReadBlockList moves the running position of the innermost frame, while
 * VynFindNextMessageLine only looks ahead and leaves it alone.
 */
#include "novel/vyn_presentation.h"

#include <iterator>

#include "core/core.h"
#include "core/file_name_lookups.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/missing_file_report.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_services.h"
#include "script/kiv_codes.h"
#include "script/script_entity.h"
#include "script/script_lines.h"

namespace {

using K = GxKivTokenKind;

constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;
// The release mask of a wait without one: click, skip and the two others.
constexpr int32_t kDefaultWaitMask = 15;

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

bool IsNumber(const GxKivVariable& value) {
    return value.IsType(GxKivValueType::Int) || value.IsType(GxKivValueType::Float);
}

// (float)(int)(screen - size) x 0.5 and (float)(int)(screen - size).
float Centred(float screen, float size) {
    // The cast drops the fraction before the halving: a width of 300.5 on 1280 gives 979.5, then
    // 979, then 489.5. A picture wider than the screen gets a negative position, so 1500 gives
    // -110.
    return static_cast<float>(static_cast<int32_t>(screen - size)) * 0.5f;
}
float Far(float screen, float size) {
    return static_cast<float>(static_cast<int32_t>(screen - size));
}

bool IsSeparator(GxWChar c) {
    return c == u'/' || c == u'\\';
}

// Per kind, in the enum's order: its configured folder (none for the kinds
// whose folder is a character's) and the developer switch that makes a
// missing file stop the script (none: it always does).
struct KindRule {
    // Both are pointers to members, so the table can be constant while the values are read from
    // the current configuration at each use.
    GxWString GxSystemConfig::*folder;
    bool GxSystemConfig::*stop;
};
constexpr KindRule kKindRules[] = {
    {&GxSystemConfig::m_DirBgm, &GxSystemConfig::m_ErrorStopNotFound_BGM},  // BGM
    {&GxSystemConfig::m_DirBGV, &GxSystemConfig::m_ErrorStopNotFound_BGV},  // BGV
    {&GxSystemConfig::m_DirSE, &GxSystemConfig::m_ErrorStopNotFound_SE},    // SE
    {nullptr, &GxSystemConfig::m_ErrorStopNotFound_VO},                     // Voice
    {&GxSystemConfig::m_DirBG, &GxSystemConfig::m_ErrorStopNotFound_BG},    // BG
    {&GxSystemConfig::m_DirEV, &GxSystemConfig::m_ErrorStopNotFound_EV},    // EV
    {&GxSystemConfig::m_DirTransition, nullptr},                            // Rule
    {nullptr, &GxSystemConfig::m_ErrorStopNotFound_STAND},                  // Stand
    {nullptr, &GxSystemConfig::m_ErrorStopNotFound_STAND},                  // NcAnimation
    {nullptr, &GxSystemConfig::m_ErrorStopNotFound_FACE},                   // Face
    {&GxSystemConfig::m_DirMovies, nullptr},                                // Movie
    {&GxSystemConfig::m_DirName, nullptr},                                  // NameImage
    {&GxSystemConfig::m_DirUI, nullptr},                                    // UIImage
};

// Checks only the number of rows. Two rows in the wrong order would still compile and swap the
// folders and switches of their kinds.
static_assert(std::size(kKindRules) == static_cast<size_t>(VynResourceKind::UIImage) + 1);

const KindRule& RuleOf(VynResourceKind kind) {
    return kKindRules[static_cast<size_t>(kind)];
}

bool IsVoiceCommand(GxWStringView name) {
    return name == u"vo" || name == u"vo_0" || name == u"vo_1" || name == u"vo_2" || name == u"vo_3";
}

// Kinds of a line's first token that the voice look-ahead passes over.
bool IsPassedLineStart(int32_t kind) {
    switch (static_cast<K>(kind)) {
        case K::LabelDeclaration:
        case K::VarName:
        case K::ArrayVarName:
        case K::Breakpoint:
            return true;
        default:
            // A range test over the enum's values: a token kind inserted between Define and Perman
            // is passed over as well.
            return kind >= static_cast<int32_t>(K::Define) && kind <= static_cast<int32_t>(K::Perman);
    }
}

}  // namespace

SeqVynMain* VynFindMainScene() {
    GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    return manager ? dynamic_cast<SeqVynMain*>(manager->FindTaskByName(kGxNovelSceneName)) : nullptr;
}

GxWString VynResourceFolder(VynResourceKind kind) {
    const KindRule& rule = RuleOf(kind);
    return rule.folder ? Config().*rule.folder : GxWString();
}

bool VynIsGameFolderName(GxWStringView name) {
    if (!name.empty() && IsSeparator(name[0])) return false;
    if (name.size() >= 2 && name[1] == u':') return false;
    size_t start = 0;
    // Walks the name part by part and compares whole parts, so "a..b" is accepted while "a/.." is
    // refused at its second part, which starts at 2. The bound includes the size because a name
    // may end in a separator, leaving an empty last part; after the last part, start is size + 1
    // and the loop ends.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.substr(start, end - start) == u"..") return false;
        start = end + 1;
    }
    return true;
}

bool VynResolveResource(VynResourceKind kind, const GxWString& folder, const GxWString& name,
                        GxWString* path) {
    *path = folder + name;
    // Only the name is tested, not the folder. *path is already filled, so a caller that gets
    // false can still go on with the uncompleted path.
    if (!VynIsGameFolderName(name)) return false;
    switch (kind) {
        case VynResourceKind::BGM:
        case VynResourceKind::BGV:
        case VynResourceKind::SE:
        case VynResourceKind::Voice:
            return GxResolveSoundFileName(*path);
        case VynResourceKind::NcAnimation:
            return GxResolveNcFileName(*path);
        case VynResourceKind::Movie:
            return GxResolveMovieFileName(*path);
        default:
            return GxResolveImageFileName(*path);
    }
}

int32_t VynFindVoice(const GxWString& name, GxWString* path) {
    *path = name;
    if (!VynIsGameFolderName(name)) return 0;
    return GxFindVoiceCharacter(*path);
}

namespace {

// The story goes on without the picture or voice; the error log keeps the
// script's place and the player is told which file it was instead of meeting
// a silent gap.
void ReportAndNotice(const VynCall& call, GxWStringView message, const GxWString& shown) {
    // The log entry needs a worker, the player's notice does not. No error flag is set here, which
    // is what lets the script go on.
    if (call.m_Worker)
        call.m_Worker->ReportError(call.m_Name, call.m_Entity, call.m_ExecStack, message, shown);
    GxNoticePlayer(GxCore::GetInstance()->GetTaskManage(), GxFormatString(message, shown));
}

}  // namespace

bool VynMissingResource(const VynCall& call, VynResourceKind kind, GxWStringView message,
                        const GxWString& shown) {
    const KindRule& rule = RuleOf(kind);
    const bool stop = !rule.stop || Config().*rule.stop;
    switch (kind) {
        case VynResourceKind::Stand:
        case VynResourceKind::NcAnimation:
        case VynResourceKind::Face:
        case VynResourceKind::BG:
        case VynResourceKind::EV:
        case VynResourceKind::Voice:
            // With their switch off, these six kinds still leave a log entry and a notice before
            // true is returned; BGM, BGV and SE return true silently.
            if (stop) return call.Fail(message, shown);
            ReportAndNotice(call, message, shown);
            return true;
        default:
            return stop ? call.Fail(message, shown) : true;
    }
}

void VynReportDamagedPictures(const VynCall& call, const GxDamagedFileWatch& damaged) {
    for (const GxWString& file : damaged.Files()) ReportAndNotice(call, u"图像文件已损坏[%s]", file);
}

float VynResolvePosX(const GxKivVariable& value, float current, float width) {
    // The type decides, not the text: a string "100" is not a number, matches no letter and so
    // leaves the current x.
    if (IsNumber(value)) return static_cast<float>(value.ToFloat());
    const GxWString text = value.ToStr();
    if (text == u"L") return 0.0f;
    if (text == u"M") return Centred(kScreenWidth, width);
    if (text == u"R") return Far(kScreenWidth, width);
    return current;
}

float VynResolvePosY(const GxKivVariable& value, float current, float height) {
    if (IsNumber(value)) return static_cast<float>(value.ToFloat());
    const GxWString text = value.ToStr();
    if (text == u"T") return 0.0f;
    if (text == u"M") return Centred(kScreenHeight, height);
    if (text == u"B") return Far(kScreenHeight, height);
    if (text == u"N") return current;
    // Unlike x, an unknown or absent value does not keep the current position; a script has to
    // pass "N" for that.
    return 0.0f;
}

void VynSetWaitHold(const VynCall& call, int32_t GxUserDataHolds::*hold) {
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return;
    // The flag can only hide: zero or no argument leaves the windows as they were and does not
    // show them again.
    if (call.Given(0) && call.Arg(0).ToInt64() != 0) data->SetWindowHiddenByCommand(true);
    // The OR keeps the lowest bit set whatever the script passes, so the mask is never 0: 0
    // becomes 1 and 4 becomes 5.
    const int32_t mask = call.Given(1) ? (call.Arg(1).ToInt() | 1) : kDefaultWaitMask;
    // The holds are copied, changed in one member and stored whole, so the other holds keep their
    // values.
    GxUserDataHolds holds = data->GetHolds();
    holds.*hold = mask;
    data->SetHolds(holds);
}

bool VynReadBlockList(const VynCall& call, GxWStringView endWord, GxWStringView unhandledMessage,
                      std::vector<GxWString>* lines) {
    GxKivExecStackElement* top = GxKivGetExecStackTop(call.m_ExecStack);
    GxKivScriptEntity* entity = call.m_Entity;
    if (!entity && top) entity = top->m_Position.m_Entity;
    const GxKivScript* script = entity ? entity->GetScript() : nullptr;
    // With no frame or no script there is nothing to read; this counts as success and *lines stays
    // as it was.
    if (!top || !script) return true;
    // A reference to the frame's own position, not a copy: each step below moves the script
    // itself, so lines collected here are not run as statements afterwards.
    GxKivRunPos& position = top->m_Position;
    while (position.m_Line >= 0 && position.m_Line < script->GetLineCount()) {
        const GxKivToken& token = script->GetToken(position);
        switch (static_cast<K>(token.GetKind())) {
            case K::BuiltinName:
                // On this failure, as on the one for unexpected tokens, the position stays on the
                // offending token and the names gathered so far remain in *lines.
                if (token.GetStrView() != endWord) return call.Fail(unhandledMessage, token.GetDescription());
                // Moves by a whole line, so whatever follows the end word on its line is skipped.
                position.NextLine(*script);
                return true;
            case K::UnknownText:
            case K::StrLiteral:
            case K::Text:
                lines->push_back(token.GetStr());
                if (!position.NextToken(*script)) return true;
                break;
            // Passed without being stored, so that the end word behind a command start reaches the
            // BuiltinName case on the next round.
            case K::CommandStart:
            case K::ScriptEnd:
                if (!position.NextToken(*script)) return true;
                break;
            default:
                return call.Fail(unhandledMessage, token.GetDescription());
        }
    }
    return true;
}

int32_t VynFindNextMessageLine(GxKivScriptEntity& entity, const GxKivExecStack& execStack) {
    const GxKivExecStackElement* top = GxKivGetExecStackTop(&execStack);
    const GxKivScript* script = entity.GetScript();
    if (!top || !script) return -1;
    for (int32_t line = top->m_Position.m_Line + 1; line >= 0 && line < script->GetLineCount(); ++line) {
        if (script->GetTokenCount(line) == 0) continue;
        const GxKivToken& first = script->GetToken(line, 0);
        const int32_t kind = first.GetKind();
        if (kind == static_cast<int32_t>(K::Text)) return line;
        if (IsPassedLineStart(kind)) continue;
        if (kind != static_cast<int32_t>(K::CommandStart)) return -1;
        const GxKivToken& command = script->GetToken(line, 1);
        if (command.IsKind(K::BuiltinName)) {
            const GxWStringView name = command.GetStrView();
            if (name == u"msg" || name == u"msgn") return line;
            if (IsVoiceCommand(name)) continue;
            return -1;
        }
        // A command that begins with a variable does not come between a voice and its message.
        if (command.IsKind(K::VarName) || command.IsKind(K::ArrayVarName)) continue;
        return -1;
    }
    return -1;
}
