// Filling GxSystemConfig from "system/sysconf.ini" and "setting.ini".
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/system_config.h"
#include "foundation/file_handle.h"
#include "foundation/format.h"
#include "foundation/ini_file.h"
#include "foundation/log.h"
#include "foundation/string_util.h"

namespace {

const GxWChar kSystemFile[] = u"system/sysconf.ini";
const GxWChar kSettingFile[] = u"setting.ini";

// Reads one INI file's keys with their defaults. A missing key takes its
// default; a value that is there converts the way the INI reader converts
// it ("12px" reads 12, "on" reads as off), without a report.
class ConfigFileReader {
public:
    explicit ConfigFileReader(const GxINIFile& ini) : m_Ini(ini) {}

    GxWString Text(const GxWString& key, const GxWString& defaultValue) const {
        if (m_Ini.Has(key)) ++m_Found;
        return m_Ini.GetString(key, defaultValue);
    }
    // A value in quotes is stored without them.
    GxWString Unquoted(const GxWString& key, const GxWString& defaultValue) const {
        GxWString value = Text(key, defaultValue);
        if (!value.empty() && (value[0] == u'"' || value[0] == u'\'')) value = GxUnquoteString(value, 0);
        return value;
    }
    int32_t Int(const GxWString& key, int32_t defaultValue) const {
        if (m_Ini.Has(key)) ++m_Found;
        return m_Ini.GetInt(key, defaultValue);
    }
    // Colours are read as 64-bit numbers and keep their low 32 bits, so
    // 0xFFFFFFFF fits.
    uint32_t Colour(const GxWString& key, uint32_t defaultValue) const {
        if (m_Ini.Has(key)) ++m_Found;
        return static_cast<uint32_t>(m_Ini.GetInt64(key, defaultValue));
    }
    bool Bool(const GxWString& key, bool defaultValue) const {
        if (m_Ini.Has(key)) ++m_Found;
        return m_Ini.GetBool(key, defaultValue);
    }
    // How many of the keys asked for the file holds.
    int32_t Found() const { return m_Found; }

private:
    const GxINIFile& m_Ini;
    mutable int32_t m_Found = 0;
};

// The save folder's value as the file gives it: a quote opened must close,
// and something must be left inside.
bool IsReadableFolderValue(const GxWString& raw) {
    GxWString value = GxTrimString(raw, 3);
    if (!value.empty() && (value[0] == u'"' || value[0] == u'\'')) {
        if (value.size() < 2 || value.back() != value[0]) return false;
        value = value.substr(1, value.size() - 2);
    }
    return !GxTrimString(value, 3).empty();
}

bool Contains(const std::vector<int32_t>& lines, int32_t line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

bool GxSystemConfig::LoadSystemFile() {
    GxINIFile ini;
    m_LoadProblem.clear();
    if (!ini.Load(kSystemFile, false)) return false;
    const ConfigFileReader r(ini);
    const GxSystemConfig before = *this;

    m_AppTitle = r.Unquoted(u"APP_TITLE", m_AppTitle);
    m_AppSaveDir = r.Unquoted(u"APP_SAVEDIR", m_AppSaveDir);
    for (int32_t i = 0; i < kFontCount; ++i) {
        m_FontSize[i] = r.Int(GxFormatString(u"FONT_SIZE_%d", i), m_FontSize[i]);
    }
    for (int32_t i = 0; i < kFontCount; ++i) {
        m_FontFileName[i] = r.Text(GxFormatString(u"FONT_FILENAME_%d", i), m_FontFileName[i]);
    }
    m_SystemTextColor0 = r.Colour(u"SYSTEM_TEXT_COLOR0", m_SystemTextColor0);
    m_SystemTextColor1 = r.Colour(u"SYSTEM_TEXT_COLOR1", m_SystemTextColor1);
    m_SystemShadowColor = r.Colour(u"SYSTEM_SHADOW_COLOR", m_SystemShadowColor);
    m_SystemEdgeColor = r.Colour(u"SYSTEM_EDGE_COLOR", m_SystemEdgeColor);
    m_MeswinTextColor0 = r.Colour(u"MESWIN_TEXT_COLOR0", m_MeswinTextColor0);
    m_MeswinTextColor1 = r.Colour(u"MESWIN_TEXT_COLOR1", m_MeswinTextColor1);
    m_MeswinShadowColor = r.Colour(u"MESWIN_SHADOW_COLOR", m_MeswinShadowColor);
    m_MeswinEdgeColor = r.Colour(u"MESWIN_EDGE_COLOR", m_MeswinEdgeColor);
    m_MeswinLetterMarginWidth = r.Int(u"MESWIN_LETTER_MARGINWIDTH", m_MeswinLetterMarginWidth);
    m_NamewinPosNofaceX = r.Int(u"NAMEWIN_POS_NOFACE_X", m_NamewinPosNofaceX);
    m_NamewinPosNofaceY = r.Int(u"NAMEWIN_POS_NOFACE_Y", m_NamewinPosNofaceY);
    m_NamewinPosWithfaceX = r.Int(u"NAMEWIN_POS_WITHFACE_X", m_NamewinPosWithfaceX);
    m_NamewinPosWithfaceY = r.Int(u"NAMEWIN_POS_WITHFACE_Y", m_NamewinPosWithfaceY);
    m_SelmenuItemMarginHeight = r.Int(u"SELMENU_ITEM_MARGINHEIGHT", m_SelmenuItemMarginHeight);
    m_VynLogTextColor0 = r.Colour(u"VYNLOG_TEXT_COLOR0", m_VynLogTextColor0);
    m_VynLogShadowColor = r.Colour(u"VYNLOG_TEXT_COLOR1", m_VynLogShadowColor);
    m_VynLogEdgeColor = r.Colour(u"VYNLOG_EDGE_COLOR", m_VynLogEdgeColor);
    m_SelectTextColor0 = r.Colour(u"SELECT_TEXT_COLOR0", m_SelectTextColor0);
    m_SelectTextColor1 = r.Colour(u"SELECT_TEXT_COLOR1", m_SelectTextColor1);
    m_SelectTextColorNA = r.Colour(u"SELECT_EDGE_COLORNA", m_SelectTextColorNA);
    // The names and loops of the system screens' music and movie start empty
    // and 0 whatever the defaults were.
    m_BgmNameTitle = r.Text(u"BGM_NAME_TITLE", u"");
    m_BgmLoopTitle = r.Int(u"BGM_LOOP_TITLE", 0);
    m_BgmNameCGMode = r.Text(u"BGM_NAME_CGMODE", u"");
    m_BgmLoopCGMode = r.Int(u"BGM_LOOP_CGMODE", 0);
    m_BgmNameRPMode = r.Text(u"BGM_NAME_RPMODE", u"");
    m_BgmLoopRPMode = r.Int(u"BGM_LOOP_RPMODE", 0);
    m_BgmNameExtra = r.Text(u"BGM_NAME_EXTRA", u"");
    m_BgmLoopExtra = r.Int(u"BGM_LOOP_EXTRA", 0);
    m_MovNameOpening = r.Text(u"MOV_NAME_OPENING", u"");
    m_GncNameTitle = r.Text(u"GNC_NAME_TITLE", u"");
    m_GncLoopTitle = r.Int(u"GNC_LOOP_TITLE", 0);
    m_LabelNameExtra = r.Text(u"LABEL_NAME_EXTRA", u"");
    m_RequireVramSize = r.Int(u"REQUIRE_VRAM_SIZE", 0);
    m_WebsiteUrl = r.Unquoted(u"WEBSITE_URL", u"");
    m_FileCgError = r.Text(u"FILE_CG_ERROR", m_FileCgError);
    m_FileCgBgDefault = r.Text(u"FILE_CG_BG_DEFAULT", m_FileCgBgDefault);
    m_SaveToMyDocuments = r.Bool(u"SAVE_TO_MYDOCUMENTS", m_SaveToMyDocuments);

    std::vector<GxWString> packs;
    for (int32_t n = 0; n < kPackKeyCount; ++n) {
        GxWString pack = r.Text(GxFormatString(u"PACK_FILE_%02d", n), u"");
        if (!pack.empty()) packs.push_back(std::move(pack));
    }
    // A file that holds not one of these keys is damaged (or not this file):
    // taking the defaults would put the saves in another folder, as if the
    // player's saves were gone.
    // The player is told which file it is and where the damage starts.
    const std::vector<int32_t>& damaged = ini.GetDamagedLines();
    if (r.Found() == 0) {
        *this = before;
        m_LoadProblem =
            damaged.empty()
                ? GxFormatString(u"%s: 設定が一つも読み取れません。ファイルが壊れている可能性があります",
                                 kSystemFile)
                : GxFormatString(
                      u"%s の %d 行目から読み取れません (設定が一つも読み取れません)。"
                      u"ファイルが壊れている可能性があります",
                      kSystemFile, damaged.front());
        GxPrintError(u"%s\n", m_LoadProblem);
        return false;
    }
    // The save folder decides where the player's saves are: a value that does
    // not read, or a damaged line where it may have stood, must not quietly
    // become the default folder, or the saves would seem gone. The start
    // stops with the line named, and no folder is made.
    const int32_t saveDirLine = ini.GetKeyLine(u"APP_SAVEDIR");
    int32_t badLine = 0;
    if (saveDirLine > 0) {
        if (Contains(damaged, saveDirLine) || !IsReadableFolderValue(ini.GetString(u"APP_SAVEDIR", u"")))
            badLine = saveDirLine;
    } else if (!damaged.empty()) {
        badLine = damaged.front();
    }
    if (badLine > 0) {
        *this = before;
        m_LoadProblem = GxFormatString(
            u"%s の %d 行目 (APP_SAVEDIR) が読み取れません。ファイルが壊れている可能性があります",
            kSystemFile, badLine);
        GxPrintError(u"%s\n", m_LoadProblem);
        return false;
    }
    for (int32_t line : damaged) {
        GxPrintError(u"%s の %d 行目が読み取れません。ファイルが壊れている可能性があります\n", kSystemFile,
                     line);
    }
    // A pack that fails to mount is the pack layer's to report; the other
    // packs and the configuration still count.
    for (const GxWString& pack : packs) GxMountPackFile(pack);
    return true;
}

bool GxSystemConfig::LoadSettingFile() {
    if (GxFileExists(kSettingFile) == 0) return false;
    GxINIFile ini;
    if (!ini.Load(kSettingFile, false)) return false;
    const ConfigFileReader r(ini);

    m_DebugModeFlag = r.Bool(u"DebugModeFlag", false);
    m_DebugConsoleFlag = r.Bool(u"DebugConsoleFlag", false);
    m_AutoCompile = r.Bool(u"AutoCompile", false);
    m_SaveToMyDocuments = r.Bool(u"SaveToMyDocuments", m_SaveToMyDocuments);
    // Kept as text here; the shell helper splits it into a program and its
    // arguments and starts it without a shell.
    m_TextEditorCommand = r.Text(u"TextEditorCommand", u"");
    m_SkipSlightError = r.Bool(u"SkipSlightError", true);
    m_CleanErrorLog = r.Bool(u"CleanErrorLog", false);
    m_KeepFrameRate = r.Bool(u"KeepFrameRate", true);
    m_ErrorStopNotFound_BGM = r.Bool(u"ErrorStopNotFound_BGM", false);
    m_ErrorStopNotFound_BGV = r.Bool(u"ErrorStopNotFound_BGV", false);
    m_ErrorStopNotFound_SE = r.Bool(u"ErrorStopNotFound_SE", false);
    m_ErrorStopNotFound_VO = r.Bool(u"ErrorStopNotFound_VO", false);
    m_ErrorStopNotFound_BG = r.Bool(u"ErrorStopNotFound_BG", false);
    m_ErrorStopNotFound_EV = r.Bool(u"ErrorStopNotFound_EV", false);
    // Developers who keep a setting file want to hear about missing pictures.
    m_ErrorStopNotFound_STAND = r.Bool(u"ErrorStopNotFound_STAND", true);
    m_ErrorStopNotFound_FACE = r.Bool(u"ErrorStopNotFound_FACE", true);
    m_TestBootSequence = r.Text(u"TestBootSequence", u"");
    return true;
}
