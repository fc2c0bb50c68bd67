/*
 * Checks the built-in values of GxSystemConfig, its access by script key and its save slot paths.
 * The kKeys table drives two of the tests: one reads each key from a fresh config, the other
 * writes each key and reads it back. FakeScriptValue stands between test and config and shows
 * which conversion a key used. The remaining tests cover refused keys, members read directly, and
 * the slot numbers with both ends of their range. Each test builds its own config, so none depends
 * on what another one stored.
 */
#include "core/system_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "foundation/text_convert.h"

namespace {

// Stands in for the script value: its 32-bit and 64-bit conversions are kept
// apart on purpose so that a test sees which one a key uses.
struct FakeScriptValue {
    bool isText = false;
    int64_t number = 0;
    GxWString text;
    // The answers the To... methods give. A test fills these before SetValueByKey, while the
    // Set... methods write the members above. Nothing links the two groups, so an input cannot
    // turn up as a read result without passing through the config.
    int64_t asInt64 = 0;
    int32_t asInt = 0;
    GxWString asStr;

    // Leaves text as it was, just as SetStr leaves number, so isText tells which of the two was
    // written last.
    void SetInt(int64_t v) {
        isText = false;
        number = v;
    }
    void SetStr(GxWStringView v) {
        isText = true;
        text = GxWString(v);
    }
    int64_t ToInt64() const { return asInt64; }
    int32_t ToInt() const { return asInt; }
    GxWString ToStr() const { return asStr; }
};

// The conversion rule of a key, as the read-back test expects it. Unsigned keeps the low 32 bits
// of ToInt64 and reads them as 0 to 4294967295; Signed goes through ToInt; Low32Signed stores like
// Unsigned but reads the same bits as a signed number; Text goes through ToStr.
enum class Kind { Unsigned, Signed, Low32Signed, Text };

struct KeyCase {
    const GxWChar* key;
    Kind kind;
    // Held in 64 bits because a colour such as 0xFFFFFFFF must read as 4294967295, not as -1.
    int64_t number;       // the built-in value as a script reads it
    const GxWChar* text;  // the same for a text key
};

// Every script key in matching order with its built-in value.
const KeyCase kKeys[] = {
    {u"System_TextColor0", Kind::Unsigned, 0xFFFFFFFF, nullptr},
    {u"System_TextColor1", Kind::Unsigned, 0xFFAAEEFF, nullptr},
    {u"System_ShadowColor", Kind::Unsigned, 0x80000000, nullptr},
    {u"System_EdgeColor", Kind::Unsigned, 0x80000000, nullptr},
    {u"Meswin_TextColor0", Kind::Unsigned, 0xFFFFFFFF, nullptr},
    {u"Meswin_TextColor1", Kind::Unsigned, 0xFFAAEEFF, nullptr},
    {u"Meswin_ShadowColor", Kind::Unsigned, 0x80000000, nullptr},
    {u"Meswin_EdgeColor", Kind::Unsigned, 0x80000000, nullptr},
    {u"Meswin_LetterMarginWidth", Kind::Signed, 0, nullptr},
    {u"NamewinPos_NofaceX", Kind::Signed, 8, nullptr},
    {u"NamewinPos_NofaceY", Kind::Signed, 520, nullptr},
    {u"NamewinPos_WithfaceX", Kind::Signed, 264, nullptr},
    {u"NamewinPos_WithfaceY", Kind::Signed, 520, nullptr},
    {u"Selmenu_ItemMarginHeight", Kind::Signed, 16, nullptr},
    {u"VynLog_TextColor0", Kind::Unsigned, 0xFFFFFFFF, nullptr},
    {u"VynLog_ShadowColor", Kind::Unsigned, 0x80000000, nullptr},
    {u"VynLog_EdgeColor", Kind::Unsigned, 0x80000000, nullptr},
    {u"Select_TextColor0", Kind::Unsigned, 0xFFFFFFFF, nullptr},
    {u"Select_TextColor1", Kind::Unsigned, 0xFFAAEEFF, nullptr},
    {u"Select_TextColorNA", Kind::Unsigned, 0xFF808080, nullptr},
    {u"BackBufferColor", Kind::Unsigned, 0xFF000000, nullptr},
    {u"LocalTransitTime", Kind::Signed, 600, nullptr},
    {u"BGTransitTime", Kind::Signed, 1000, nullptr},
    {u"SeqTransitTime", Kind::Signed, 400, nullptr},
    {u"FaceTransitTime", Kind::Signed, 0, nullptr},
    {u"MacroNameSeparator", Kind::Text, 0, u"「（"},
    {u"KinsokuCharsLineTop", Kind::Text, 0,
     u"!),.:;?]}°’”‰′″℃、。々〉》」』】〕゛゜ゝゞ・ヽヾ！），．：；？］｝｡｣､･ﾞﾟ"},
    {u"KinsokuCharsLineLast", Kind::Text, 0, u"‘“〈《「『【〔（［｛｢"},
    {u"APP_TITLE", Kind::Text, 0, u"Tessaly"},
    {u"APP_SAVEDIR", Kind::Text, 0, u"Tessaly_SAVE"},
    {u"BG_VYNLOG", Kind::Text, 0, u"bg_vynlog.png"},
    {u"BG_CONFIG_CONTROL", Kind::Text, 0, u"bg_config_control.png"},
    {u"BG_CONFIG_GAME", Kind::Text, 0, u"bg_config_game.png"},
    {u"BG_CONFIG_GRAPHICS", Kind::Text, 0, u"bg_config_graphics.png"},
    {u"BG_CONFIG_SOUND", Kind::Text, 0, u"bg_config_sound.png"},
    {u"BG_CONFIG_SYSTEM", Kind::Text, 0, u"bg_config_system.png"},
    {u"BG_CONFIG_VOICE", Kind::Text, 0, u"bg_config_voice.png"},
    {u"BG_SAVE", Kind::Text, 0, u"bg_save.png"},
    {u"BG_LOAD", Kind::Text, 0, u"bg_load.png"},
    {u"BG_BGMMODE", Kind::Text, 0, u"bg_bgmmode.png"},
    {u"BG_CGMODE", Kind::Text, 0, u"bg_cgmode.png"},
    {u"BG_RPMODE", Kind::Text, 0, u"bg_rpmode.png"},
    {u"BG_TITLE", Kind::Text, 0, u"bg_title.png"},
    {u"BGM_NAME_TITLE", Kind::Text, 0, u""},
    {u"BGM_LOOP_TITLE", Kind::Unsigned, 0, nullptr},
    {u"BGM_NAME_CGMODE", Kind::Text, 0, u""},
    {u"BGM_LOOP_CGMODE", Kind::Unsigned, 0, nullptr},
    {u"BGM_NAME_RPMODE", Kind::Text, 0, u""},
    {u"BGM_LOOP_RPMODE", Kind::Unsigned, 0, nullptr},
    {u"BGM_NAME_EXTRA", Kind::Text, 0, u""},
    {u"BGM_LOOP_EXTRA", Kind::Unsigned, 0, nullptr},
    {u"MOV_NAME_OPENING", Kind::Text, 0, u""},
    {u"GNC_NAME_TITLE", Kind::Text, 0, u""},
    {u"GNC_LOOP_TITLE", Kind::Low32Signed, 0, nullptr},
    {u"LABEL_NAME_EXTRA", Kind::Text, 0, u""},
    {u"WEBSITE_URL", Kind::Text, 0, u""},
};
// The tests loop over the rows and would not notice a lost one, so the count is fixed here. Adding
// or removing a key means changing this number with the table.
static_assert(std::size(kKeys) == 56);

TEST(GxSystemConfigTest, EveryScriptKeyReadsItsBuiltInValue) {
    GxSystemConfig config;
    for (const KeyCase& c : kKeys) {
        // All keys share the same check lines, so the trace is what names the failing key in the
        // output.
        SCOPED_TRACE(GxWideToUtf8(c.key));
        FakeScriptValue out;
        // No key has -99 as its built-in value, so a getter that returned true without storing a
        // number would fail below. For text keys the starting isText of false does the same job,
        // which matters where the built-in text is empty.
        out.number = -99;
        // An ASSERT ends the whole test at the first unknown key, since comparing an unwritten
        // result would tell nothing.
        ASSERT_TRUE(config.GetValueByKey(c.key, out));
        EXPECT_EQ(out.isText, c.kind == Kind::Text);
        if (c.kind == Kind::Text) {
            EXPECT_EQ(out.text, c.text);
        } else {
            EXPECT_EQ(out.number, c.number);
        }
    }
}

TEST(GxSystemConfigTest, EveryScriptKeyStoresByItsRuleAndReadsBack) {
    // One config serves the whole loop, so the values pile up and the checks after the loop see
    // the state left by all the writes.
    GxSystemConfig config;
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(GxWideToUtf8(c.key));
        FakeScriptValue in;
        // The two conversions give different numbers, so the value read back shows which one the
        // setter took: 4294967294 and -2 both come from this one, -7 from asInt. An unsigned key
        // stored through ToInt would show 4294967289 instead.
        in.asInt64 = 0x1FFFFFFFEll;  // low 32 bits: 0xFFFFFFFE
        in.asInt = -7;
        // The key's own name makes every stored text different, and the characters outside ASCII
        // show that the text is kept whole.
        in.asStr = GxWString(u"新しい ") + c.key;
        ASSERT_TRUE(config.SetValueByKey(c.key, in));

        FakeScriptValue out;
        ASSERT_TRUE(config.GetValueByKey(c.key, out));
        switch (c.kind) {
            case Kind::Text:
                EXPECT_EQ(out.text, in.asStr);
                break;
            case Kind::Unsigned:  // colours and music loop positions
                EXPECT_EQ(out.number, 4294967294);
                break;
            case Kind::Signed:
                EXPECT_EQ(out.number, -7);
                break;
            case Kind::Low32Signed:  // set like a colour, read as a signed number
                EXPECT_EQ(out.number, -2);
                break;
        }
    }
    // The two pairs whose file and script keys differ share one member.
    EXPECT_EQ(config.m_VynLogShadowColor, 0xFFFFFFFEu);
    EXPECT_EQ(config.m_SelectTextColorNA, 0xFFFFFFFEu);
    // More text keys are written after APP_TITLE in the loop, each with its own name in the text,
    // so this also shows that none of them overwrote the title.
    EXPECT_EQ(config.m_AppTitle, u"新しい APP_TITLE");
}

TEST(GxSystemConfigTest, UnknownKeysAndOtherLetterCaseChangeNothing) {
    GxSystemConfig config;
    FakeScriptValue out;
    // A marker that must survive: a refused read leaves the output value untouched.
    out.number = 123;
    // Two keys differ from APP_TITLE in letter case alone, one has a space at its end and one is
    // empty. The last two are not in kKeys, although the config has members for font sizes and the
    // debug mode flag.
    for (const GxWChar* key :
         {u"app_title", u"App_Title", u"APP_TITLE ", u"", u"FONT_SIZE_0", u"DebugModeFlag"}) {
        SCOPED_TRACE(GxWideToUtf8(key));
        EXPECT_FALSE(config.GetValueByKey(key, out));
        EXPECT_EQ(out.number, 123);
        EXPECT_FALSE(out.isText);
        FakeScriptValue in;
        // Were one of the title's variants accepted, this text would replace the title and the
        // check after the loop would fail.
        in.asStr = u"x";
        EXPECT_FALSE(config.SetValueByKey(key, in));
    }
    EXPECT_EQ(config.m_AppTitle, u"Tessaly");
    // Covers FONT_SIZE_0: a set that got through would have stored a number from the fake value,
    // whose conversions both give 0 here, in place of 11.
    EXPECT_EQ(config.m_FontSize[0], 11);
}

TEST(GxSystemConfigTest, BuiltInValuesWithoutScriptKeys) {
    GxSystemConfig config;
    // The loop is bounded by the config's own kFontCount, so this list needs an entry for each
    // font; raise both together.
    const int32_t fontSizes[] = {11, 15, 24, 22, 20, 18};
    for (int32_t i = 0; i < GxSystemConfig::kFontCount; ++i) {
        EXPECT_EQ(config.m_FontSize[i], fontSizes[i]);
        EXPECT_EQ(config.m_FontFileName[i], u"");
    }
    // Indexed by sound number up to kSystemSoundCount, so the order matters and the empty entries
    // at the end must stay: they state that those sounds have no file.
    const GxWChar* sounds[] = {u"push.wav",
                               u"cancel.wav",
                               u"open.wav",
                               u"close.wav",
                               u"drag.wav",
                               u"drop.wav",
                               u"decide.wav",
                               u"notice0.wav",
                               u"notice1.wav",
                               u"shop.wav",
                               u"turnover.wav",
                               u"",
                               u"",
                               u"",
                               u"",
                               u""};
    for (int32_t i = 0; i < GxSystemConfig::kSystemSoundCount; ++i)
        EXPECT_EQ(config.m_SystemSoundFile[i], sounds[i]);

    EXPECT_FALSE(config.m_DebugModeFlag);
    EXPECT_TRUE(config.m_SaveToMyDocuments);
    EXPECT_TRUE(config.m_SkipSlightError);
    EXPECT_TRUE(config.m_KeepFrameRate);
    EXPECT_FALSE(config.m_ErrorStopNotFound_STAND);
    EXPECT_FALSE(config.m_ErrorStopNotFound_FACE);
    EXPECT_EQ(config.m_FileCgBgDefault, u"cg/bg/黒.png");
    EXPECT_EQ(config.m_FileCgError, u"cg/error.png");
    EXPECT_EQ(config.m_RequireVramSize, 0);
    EXPECT_EQ(config.m_DirUI, u"cg/ui/");
    EXPECT_EQ(config.m_DirModelShaders, u"models/shaders/");
    EXPECT_EQ(config.m_NameDelimiter, u"＠");
    EXPECT_TRUE(config.m_UseXAudio2);
    EXPECT_FALSE(config.m_NoMovie);
    EXPECT_FALSE(config.m_OutlineSwitch);
}

TEST(GxSystemConfigTest, SaveSlotPathsThumbnailsAndCaptions) {
    GxSystemConfig config;
    // Ends in a slash because the expected paths put the file name straight after the folder.
    config.m_SaveFolder = u"/home/p/Documents/Tessaly_SAVE/";
    const GxWString f = config.m_SaveFolder;
    struct Case {
        int32_t slot;
        GxWString save, thumb, caption;
    };
    // Slots 1 to 160 are ordinary saves, 161 to 164 automatic ones and 165 the quick save; 0, 166
    // and -1 lie outside and give empty strings. The automatic file number is the slot less 160,
    // while the caption counts back from the newest, the slot less 161: slot 163 is autosave_003
    // and "2 before". Automatic and quick saves show a fixed picture of the interface, not a
    // thumbnail from the save folder.
    const Case cases[] = {
        {1, f + u"gamesave_001.gd", f + u"thumb_001.png", u"    No.001"},
        {42, f + u"gamesave_042.gd", f + u"thumb_042.png", u"    No.042"},
        {160, f + u"gamesave_160.gd", f + u"thumb_160.png", u"    No.160"},
        {161, f + u"autosave_001.gd", u"cg/ui/tip_thumbauto.png", u"    最新的自动保存数据"},
        {162, f + u"autosave_002.gd", u"cg/ui/tip_thumbauto.png", u"    1个之前的自动保存数据"},
        {163, f + u"autosave_003.gd", u"cg/ui/tip_thumbauto.png", u"    2个之前的自动保存数据"},
        {164, f + u"autosave_004.gd", u"cg/ui/tip_thumbauto.png", u"    3个之前的自动保存数据"},
        {165, f + u"quicksave.gd", u"cg/ui/tip_thumbquick.png", u"    快速保存的数据"},
        {0, u"", u"", u""},
        {166, u"", u"", u""},
        {-1, u"", u"", u""},
    };
    for (const Case& c : cases) {
        // Names the slot in a failure message, since the three checks are shared by all cases.
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(config.GetSaveFilePath(c.slot), c.save);
        EXPECT_EQ(config.GetThumbnailPath(c.slot), c.thumb);
        EXPECT_EQ(config.GetSaveSlotCaption(c.slot), c.caption);
    }
    EXPECT_EQ(config.GetSaveFolder(), f);
}

}  // namespace
