// GxSystemConfig: the game-wide settings of one installation. Built-in
// defaults, then "system/sysconf.ini" (required), then the developer file
// "setting.ini" (optional). Scripts read and change most values by key; the
// files are never written back. The core owns the single instance.
//
// The members are public for reading; only start-up (save folder, sound and
// movie switches), the system overlay (outline switch) and SetValueByKey
// change them after loading.
//
// By file: system_config.cpp (defaults, paths, captions), system_config_keys.cpp
// (the script keys), system_config_load.cpp (reading the INI files).
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

// A script key's value as the script sees it: an integer or a text.
struct GxSystemConfigValue {
    bool m_IsText = false;
    int64_t m_Number = 0;
    GxWString m_Text;
};

// How SetValueByKey takes a script value for a key.
enum class GxSystemConfigSetRule : uint8_t {
    None,   // not a script key
    Text,   // the value's text form
    Int32,  // the value converted to a 32-bit integer
    Low32,  // the low 32 bits of the value converted to a 64-bit integer
};

class GxSystemConfig {
public:
    static constexpr int32_t kFontCount = 6;
    static constexpr int32_t kSystemSoundCount = 16;
    static constexpr int32_t kPackKeyCount = 32;
    // Save slots: 1-160 by hand, 161-164 the auto saves (newest first), 165 the quick save.
    static constexpr int32_t kLastManualSlot = 160;
    static constexpr int32_t kFirstAutoSlot = 161;
    static constexpr int32_t kLastAutoSlot = 164;
    static constexpr int32_t kQuickSaveSlot = 165;

    GxSystemConfig();
    virtual ~GxSystemConfig() = default;

    // Reads "system/sysconf.ini" and mounts its packs; false (nothing changed)
    // when the file can not be read, or when its save folder line is damaged
    // (m_LoadProblem then names the file, and the first damaged line).
    bool LoadSystemFile();
    // Reads "setting.ini"; false when there is none, which is normal.
    bool LoadSettingFile();

    // What made the latest LoadSystemFile fail, for the player's message;
    // empty when it did not say.
    GxWString m_LoadProblem;

    GxWString GetSaveFolder() const { return m_SaveFolder; }
    // "" for a slot outside 1..165.
    GxWString GetSaveFilePath(int32_t slot) const;
    GxWString GetThumbnailPath(int32_t slot) const;
    GxWString GetSaveSlotCaption(int32_t slot) const;

    // The script keys. The script value type lives above the core, so these
    // take it as a template parameter: it offers SetInt(int64_t) and
    // SetStr(text) for reading, ToInt64(), ToInt() and ToStr() for writing.
    // Keys are exact and case-sensitive; an unknown key gives false and leaves
    // the value (or the configuration) unchanged.
    template <class ScriptValue>
    bool GetValueByKey(GxWStringView key, ScriptValue& out) const {
        GxSystemConfigValue value;
        if (!ReadScriptKey(key, value)) return false;
        if (value.m_IsText) {
            out.SetStr(value.m_Text);
        } else {
            out.SetInt(value.m_Number);
        }
        return true;
    }
    template <class ScriptValue>
    bool SetValueByKey(GxWStringView key, const ScriptValue& in) {
        GxSystemConfigValue value;
        switch (GetSetRule(key)) {
            case GxSystemConfigSetRule::None:
                return false;
            case GxSystemConfigSetRule::Text:
                value.m_IsText = true;
                value.m_Text = in.ToStr();
                break;
            case GxSystemConfigSetRule::Int32:
                value.m_Number = in.ToInt();
                break;
            case GxSystemConfigSetRule::Low32:
                value.m_Number = static_cast<uint32_t>(in.ToInt64());
                break;
        }
        return WriteScriptKey(key, value);
    }

    // The same without a script value: colours and music loop positions read
    // as unsigned 32-bit numbers, the other integers as signed ones.
    bool ReadScriptKey(GxWStringView key, GxSystemConfigValue& out) const;
    GxSystemConfigSetRule GetSetRule(GxWStringView key) const;
    // Stores the low 32 bits of m_Number, or m_Text, by the key's type.
    bool WriteScriptKey(GxWStringView key, const GxSystemConfigValue& value);

    // --- Developer switches ("setting.ini") ---
    bool m_DebugModeFlag = false;
    bool m_DebugConsoleFlag = false;
    bool m_AutoCompile = false;
    // "SaveToMyDocuments" of "setting.ini" and "SAVE_TO_MYDOCUMENTS" of the system file.
    bool m_SaveToMyDocuments = true;
    // Only ever started as a program with its arguments, never through a shell,
    // so a script path or line number can not turn into a further command.
    GxWString m_TextEditorCommand;
    bool m_SkipSlightError = true;
    bool m_CleanErrorLog = false;
    bool m_KeepFrameRate = true;
    bool m_ErrorStopNotFound_BGM = false;
    bool m_ErrorStopNotFound_BGV = false;
    bool m_ErrorStopNotFound_SE = false;
    bool m_ErrorStopNotFound_VO = false;
    bool m_ErrorStopNotFound_BG = false;
    bool m_ErrorStopNotFound_EV = false;
    bool m_ErrorStopNotFound_STAND = false;
    bool m_ErrorStopNotFound_FACE = false;
    GxWString m_TestBootSequence;

    // --- System values ("system/sysconf.ini") ---
    GxWString m_AppTitle = u"Tessaly";
    GxWString m_AppSaveDir = u"Tessaly_SAVE";
    int32_t m_FontSize[kFontCount] = {11, 15, 24, 22, 20, 18};
    GxWString m_FontFileName[kFontCount];
    uint32_t m_SystemTextColor0 = 0xFFFFFFFF;
    uint32_t m_SystemTextColor1 = 0xFFAAEEFF;
    uint32_t m_SystemShadowColor = 0x80000000;
    uint32_t m_SystemEdgeColor = 0x80000000;
    uint32_t m_MeswinTextColor0 = 0xFFFFFFFF;
    uint32_t m_MeswinTextColor1 = 0xFFAAEEFF;
    uint32_t m_MeswinShadowColor = 0x80000000;
    uint32_t m_MeswinEdgeColor = 0x80000000;
    int32_t m_MeswinLetterMarginWidth = 0;
    int32_t m_NamewinPosNofaceX = 8;
    int32_t m_NamewinPosNofaceY = 520;
    int32_t m_NamewinPosWithfaceX = 264;
    int32_t m_NamewinPosWithfaceY = 520;
    int32_t m_SelmenuItemMarginHeight = 16;
    uint32_t m_VynLogTextColor0 = 0xFFFFFFFF;
    uint32_t m_VynLogShadowColor = 0x80000000;  // file key "VYNLOG_TEXT_COLOR1"
    uint32_t m_VynLogEdgeColor = 0x80000000;
    uint32_t m_SelectTextColor0 = 0xFFFFFFFF;
    uint32_t m_SelectTextColor1 = 0xFFAAEEFF;
    uint32_t m_SelectTextColorNA = 0xFF808080;  // file key "SELECT_EDGE_COLORNA"
    GxWString m_BgmNameTitle;
    int32_t m_BgmLoopTitle = 0;
    GxWString m_BgmNameCGMode;
    int32_t m_BgmLoopCGMode = 0;
    GxWString m_BgmNameRPMode;
    int32_t m_BgmLoopRPMode = 0;
    GxWString m_BgmNameExtra;
    int32_t m_BgmLoopExtra = 0;
    GxWString m_MovNameOpening;
    GxWString m_GncNameTitle;
    int32_t m_GncLoopTitle = 0;
    GxWString m_LabelNameExtra;
    int32_t m_RequireVramSize = 0;
    GxWString m_WebsiteUrl;
    GxWString m_FileCgError = u"cg/error.png";
    GxWString m_FileCgBgDefault = u"cg/bg/黒.png";

    // --- Values only scripts change ---
    uint32_t m_BackBufferColor = 0xFF000000;
    int32_t m_LocalTransitTime = 600;  // ms
    int32_t m_BGTransitTime = 1000;
    int32_t m_SeqTransitTime = 400;
    int32_t m_FaceTransitTime = 0;
    GxWString m_MacroNameSeparator = u"「（";
    GxWString m_KinsokuCharsLineTop =
        u"!),.:;?]}°’”‰′″℃、。々〉》」』】〕゛゜ゝゞ・ヽヾ！），．：；？］｝｡｣､･ﾞﾟ";
    GxWString m_KinsokuCharsLineLast = u"‘“〈《「『【〔（［｛｢";
    GxWString m_BgVynLog = u"bg_vynlog.png";
    GxWString m_BgConfigControl = u"bg_config_control.png";
    GxWString m_BgConfigGame = u"bg_config_game.png";
    GxWString m_BgConfigGraphics = u"bg_config_graphics.png";
    GxWString m_BgConfigSound = u"bg_config_sound.png";
    GxWString m_BgConfigSystem = u"bg_config_system.png";
    GxWString m_BgConfigVoice = u"bg_config_voice.png";
    GxWString m_BgSave = u"bg_save.png";
    GxWString m_BgLoad = u"bg_load.png";
    GxWString m_BgBgmMode = u"bg_bgmmode.png";
    GxWString m_BgCGMode = u"bg_cgmode.png";
    GxWString m_BgRPMode = u"bg_rpmode.png";
    GxWString m_BgTitle = u"bg_title.png";

    // --- Fixed values: the folder layout of the game data (each ends in '/') ---
    GxWString m_DirScripts = u"scripts/";
    GxWString m_DirCG = u"cg/";
    GxWString m_DirBG = u"cg/bg/";
    GxWString m_DirEV = u"cg/ev/";
    GxWString m_DirName = u"cg/name/";
    GxWString m_DirStand = u"cg/stand/";
    GxWString m_DirUI = u"cg/ui/";
    GxWString m_DirTransition = u"cg/tr/";
    GxWString m_DirExtras = u"cg/extras/";
    GxWString m_DirData = u"data/";
    GxWString m_DirGnc = u"gnc/";
    GxWString m_DirGncGis = u"gnc/gis/";
    GxWString m_DirUIGis = u"uigis/";
    GxWString m_DirFonts = u"fonts/";
    GxWString m_DirModels = u"models/";
    GxWString m_DirModelTextures = u"models/textures/";
    GxWString m_DirModelExtras = u"models/extras/";
    GxWString m_DirModelShaders = u"models/shaders/";
    GxWString m_DirBgm = u"bgms/";
    GxWString m_DirSounds = u"sounds/";
    GxWString m_DirSystemSounds = u"sounds/sys/";
    GxWString m_DirSE = u"sounds/se/";
    GxWString m_DirBGV = u"sounds/bgvs/";
    GxWString m_DirTestSounds = u"sounds/test/";
    GxWString m_DirVoices = u"voices/";
    GxWString m_DirBattleVoices = u"voices/battle/";
    GxWString m_DirSystemVoices = u"voices/sys/";
    GxWString m_DirMovies = u"movies/";
    GxWString m_SystemSoundFile[kSystemSoundCount];

    // Message-text markup: rubies "≪base／ruby≫", "|" breaks a text-box line,
    // "＠" splits a speaker into the shown name and the face's character.
    GxWChar m_RubyOpenChar = u'≪';
    GxWChar m_RubyCloseChar = u'≫';
    GxWChar m_RubySeparatorChar = u'／';
    GxWChar m_LineBreakChar = u'|';
    GxWString m_NameDelimiter = u"＠";

    int32_t m_ChoiceCount = 10;    // the game data keeps this many plus one entries in its first list
    int32_t m_BacklogLimit = 100;  // message-log entries kept
    int32_t m_BacklogStep = 5;     // a step of the backlog scene

    // --- Run-time values ---
    GxWString m_SaveFolder;  // full path with a trailing '/'
    bool m_UseXAudio2 = true;
    bool m_NoSound = false;
    bool m_NoMovie = false;
    bool m_OutlineSwitch = false;  // flipped by the system overlay (Shift+F9 in developer mode)
};
