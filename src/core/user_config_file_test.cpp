/*
 * Writes the user settings to "userconf.dat" in a temporary folder and checks both the bytes on
 * disk and what a second object reads back. Two tables and the two voice formulas give the
 * expected values. Fill puts them into a config, and the tests walk the same tables again to
 * compare, so table order is also file order. The fixture supplies a core with a fake module in
 * each of two slots, whose records follow the engine's own values. Later tests damage the file,
 * leave a part out or make a module fail, and check which values survive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/core.h"
#include "core/system_config.h"
#include "core/user_config_base.h"
#include "foundation/bin_buffer.h"
#include "foundation/content_binary.h"
#include "foundation/content_file.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "support/core/fake_module_core.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"

namespace {

using IntMember = int32_t GxUserConfigBase::*;
using BoolMember = bool GxUserConfigBase::*;

// One stored value of "userconf.dat" with a value unlike every other, so that
// reading the file in this order proves the order.
struct Stored {
    // The name the reader and writer are given with the value. Failed checks print it too, since
    // all values share the same loops.
    const char* key;
    // The alternative held decides whether the value goes through the bool or the 32-bit calls.
    // For a bool member the value below is 0 or 1.
    std::variant<IntMember, BoolMember> member;
    int32_t value;
};

// clang-format off
const Stored kHead[] = {
    {"m_GameDataPage", &GxUserConfigBase::m_GameDataPage, 3},
    {"m_LastGameDataFileNum", &GxUserConfigBase::m_LastGameDataFileNum, 17},
    {"m_ScreenMode", &GxUserConfigBase::m_ScreenMode, 1},
    {"m_WindowModeSize", &GxUserConfigBase::m_WindowModeSize, 150},
    {"m_ScreenFix", &GxUserConfigBase::m_ScreenFix, 0},
    {"m_ScreenFilter", &GxUserConfigBase::m_ScreenFilter, 2},
    {"m_WaitVSYNC", &GxUserConfigBase::m_WaitVSYNC, 0},
    {"m_UseCompiledShader", &GxUserConfigBase::m_UseCompiledShader, 0},
    {"m_TextWaitTime", &GxUserConfigBase::m_TextWaitTime, 41},
    {"m_TextLongWaitTime", &GxUserConfigBase::m_TextLongWaitTime, 420},
    {"m_AutoWaitTime", &GxUserConfigBase::m_AutoWaitTime, 2500},
    {"m_TextWindowOpacity", &GxUserConfigBase::m_TextWindowOpacity, 200},
    {"m_AllowSkipUnreadText", &GxUserConfigBase::m_AllowSkipUnreadText, 1},
    {"m_ShowFaceWindow", &GxUserConfigBase::m_ShowFaceWindow, 0},
    {"m_UseAutoSave", &GxUserConfigBase::m_UseAutoSave, 0},
    {"m_FastShowReadText", &GxUserConfigBase::m_FastShowReadText, 0},
    {"m_ChangeColorReadText", &GxUserConfigBase::m_ChangeColorReadText, 0},
    {"m_ChangeColorSelectedMenu", &GxUserConfigBase::m_ChangeColorSelectedMenu, 0},
    {"m_KeepAutoModeAfterSelect", &GxUserConfigBase::m_KeepAutoModeAfterSelect, 1},
    {"m_KeepSkipModeAfterSelect", &GxUserConfigBase::m_KeepSkipModeAfterSelect, 1},
    {"m_StopScreenSaver", &GxUserConfigBase::m_StopScreenSaver, 0},
    {"m_VoiceStopTiming", &GxUserConfigBase::m_VoiceStopTiming, 1},
    {"m_WaitVoiceEndOnAutoMode", &GxUserConfigBase::m_WaitVoiceEndOnAutoMode, 0},
    {"m_NoVoiceSkipMode", &GxUserConfigBase::m_NoVoiceSkipMode, 0},
    {"m_MuteOnInactive", &GxUserConfigBase::m_MuteOnInactive, 0},
    {"m_UseSystemVoice", &GxUserConfigBase::m_UseSystemVoice, 0},
    {"m_SoundEngineMode", &GxUserConfigBase::m_SoundEngineMode, 1},
    {"m_Volume_Master", &GxUserConfigBase::m_Volume_Master, 91},
    {"m_Volume_BGM", &GxUserConfigBase::m_Volume_BGM, 82},
    {"m_Volume_BGV", &GxUserConfigBase::m_Volume_BGV, 73},
    {"m_Volume_System", &GxUserConfigBase::m_Volume_System, 64},
    {"m_Volume_Sound", &GxUserConfigBase::m_Volume_Sound, 55},
    {"m_Volume_Movie", &GxUserConfigBase::m_Volume_Movie, 46},
    {"m_Volume_RestrainBGM", &GxUserConfigBase::m_Volume_RestrainBGM, 37},
    {"m_Volume_VoiceMaster", &GxUserConfigBase::m_Volume_VoiceMaster, 28},
    {"m_Volume_SystemVoice", &GxUserConfigBase::m_Volume_SystemVoice, 19},
};
// These come after the voice pairs in the file, which is why they are not simply the end of kHead.
const Stored kTail[] = {
    {"m_AsyncThreadNum", &GxUserConfigBase::m_AsyncThreadNum, 5},
    {"m_3D_Preset", &GxUserConfigBase::m_3D_Preset, -1},
    {"m_3D_TextureFilter", &GxUserConfigBase::m_3D_TextureFilter, 2},
    {"m_3D_AntiAlias", &GxUserConfigBase::m_3D_AntiAlias, 3},
    {"m_3D_Shadow", &GxUserConfigBase::m_3D_Shadow, 4},
    {"m_3D_ShadowMap", &GxUserConfigBase::m_3D_ShadowMap, 5},
    {"m_3D_Reflection", &GxUserConfigBase::m_3D_Reflection, 6},
    {"m_3D_SSAO", &GxUserConfigBase::m_3D_SSAO, 7},
    {"m_3D_SoftFog", &GxUserConfigBase::m_3D_SoftFog, 8},
    {"m_3D_SoftParticle", &GxUserConfigBase::m_3D_SoftParticle, 9},
    {"m_3D_Lighting", &GxUserConfigBase::m_3D_Lighting, 10},
    {"m_3D_PostEffect", &GxUserConfigBase::m_3D_PostEffect, 11},
};
// clang-format on

int32_t VoiceVolume(int32_t slot) {
    // Falls by 3 for each slot, so a swapped slot shows: slot 0 gives 100, slot 1 gives 97 and
    // slot 31 gives 7, all still within 0-100.
    return 100 - 3 * slot;
}
bool VoiceSwitch(int32_t slot) {
    // False for slots 0, 3, 6 and so on, true for the two between. The uneven pattern reveals a
    // shift by one slot, which a constant would hide.
    return slot % 3 != 0;
}

void ConfigFileSet(GxUserConfigBase& c, const Stored& s) {
    // get_if gives null when the entry holds a bool member, so the else branch can call std::get
    // without a throw.
    if (const auto* m = std::get_if<IntMember>(&s.member)) {
        c.*(*m) = s.value;
    } else {
        c.*std::get<BoolMember>(s.member) = s.value != 0;
    }
}

// The counterpart of ConfigFileSet: bools come back as 1 or 0, so one comparison with the table's
// value serves both kinds.
int32_t Value(const GxUserConfigBase& c, const Stored& s) {
    if (const auto* m = std::get_if<IntMember>(&s.member)) return c.*(*m);
    return c.*std::get<BoolMember>(s.member) ? 1 : 0;
}

// Every stored member set to the table's values.
void Fill(GxUserConfigBase& c) {
    for (const Stored& s : kHead) ConfigFileSet(c, s);
    for (const Stored& s : kTail) ConfigFileSet(c, s);
    for (int32_t slot = 0; slot < GxUserConfigBase::kVoiceSwitchCount; ++slot) {
        c.m_Volume_Voice[slot] = VoiceVolume(slot);
        c.m_SystemVoice_Activated[slot] = VoiceSwitch(slot) ? 1 : 0;
    }
}

// A core whose save folder is a temporary folder, with module cores in the
// novel's and the game's slots.
class GxUserConfigFileTest : public ::testing::Test {
protected:
    GxUserConfigFileTest() {
        // The save folder ends in a slash here, as it does where a test changes it later.
        core.CreateSystemConfig()->m_SaveFolder = save.Path() + u"/";
        core.SetModule(GxCore::kNovelModuleSlot, &novel);
        core.SetModule(GxCore::kGameModuleSlot, &game);
        GxCore::SetInstance(&core);
    }
    // Runs before the members are destroyed, so the global instance never points at a dead core.
    ~GxUserConfigFileTest() override { GxCore::SetInstance(nullptr); }

    // The bytes of "userconf.dat".
    std::string File() const { return save.ReadFile("userconf.dat"); }
    // A binary reader over bytes it keeps.
    struct Raw {
        // The comma expression fills the buffer before the reader receives it. This relies on
        // buffer being declared above reader, since members are built in declaration order.
        explicit Raw(const std::string& bytes) : reader((GxTestFillBuffer(buffer, bytes), buffer), true) {}
        GxBinBuffer buffer;
        GxContentBinaryReader reader;
    };
    // Writes a settings file of the values `write` adds after the header.
    void WriteFile(const std::function<void(GxContentWriterBase&)>& write) const {
        // A failed ASSERT leaves only this helper; the calling test goes on, already marked as
        // failed.
        GxContentFileWriter file;
        ASSERT_TRUE(file.Open(GxUserConfigBase::GetFilePath(core), true, "BCD", 100));
        write(file.Writer());
        ASSERT_TRUE(file.Commit());
    }

    using Record = GxFakeModuleCore::Record;

    GxTestTempFolder save;
    GxTestLogCapture log;
    GxCore core;
    // Must stay above the two fakes, whose constructors take it.
    std::vector<std::string> journal;
    // Name and number differ between the fakes, so a record that reached the wrong module, or came
    // in the wrong order, is noticed.
    GxFakeModuleCore novel{"VYN", 111, journal};
    GxFakeModuleCore game{"VOS", 222, journal};
};

TEST_F(GxUserConfigFileTest, TheFileHoldsTheHeaderThe112ValuesInOrderThenEachModulesRecord) {
    GxUserConfigBase written;
    Fill(written);
    ASSERT_TRUE(written.Write(core));

    // Reads the file with the plain binary reader instead of GxUserConfigBase::Read, so an error
    // made alike in Write and Read can't cancel itself out.
    Raw raw(File());
    GxContentBinaryReader& r = raw.reader;
    uint32_t version = 0;
    ASSERT_TRUE(r.ReadHeader("BCD", &version));
    EXPECT_EQ(version, 100u);
    int32_t values = 0;
    const auto expect = [&](const Stored& s) {
        ++values;
        if (std::holds_alternative<BoolMember>(s.member)) {
            // Starts as the opposite of the expected value, so a read that leaves it untouched
            // fails the check. The -12345 below does the same for numbers, as no table holds it.
            bool b = !s.value;
            EXPECT_TRUE(r.ReadBool(s.key, &b)) << s.key;
            EXPECT_EQ(b, s.value != 0) << s.key;
        } else {
            int32_t v = -12345;
            EXPECT_TRUE(r.ReadS32(s.key, &v)) << s.key;
            EXPECT_EQ(v, s.value) << s.key;
        }
    };
    for (const Stored& s : kHead) expect(s);
    for (int32_t slot = 0; slot < GxUserConfigBase::kVoiceSwitchCount; ++slot) {
        // The empty member pointers only choose the variant's alternative; the lambda looks at the
        // kind and never goes through the pointer.
        expect({"m_Volume_Voice", IntMember{}, VoiceVolume(slot)});
        expect({"m_SystemVoice_Activated", BoolMember{}, VoiceSwitch(slot) ? 1 : 0});
    }
    for (const Stored& s : kTail) expect(s);
    // 36 values in kHead, 2 for each of 32 voice slots and 12 in kTail: 36 + 64 + 12 = 112. A new
    // setting has to change a table and this number together.
    EXPECT_EQ(values, 112);
    EXPECT_EQ(r.GetString("m_ModuleName"), u"VYN") << "slot 1 first";
    EXPECT_EQ(r.GetS32("m_ModuleValue"), 111);
    EXPECT_EQ(r.GetString("m_ModuleName"), u"VOS");
    EXPECT_EQ(r.GetS32("m_ModuleValue"), 222);
    // Nothing may follow the last module's record, so a value written but absent from the tables
    // is caught here.
    EXPECT_TRUE(r.IsEnd());
    EXPECT_EQ(r.GetErrorCount(), 0);
}

TEST_F(GxUserConfigFileTest, WhatIsWrittenReadsBackWithTheModulesRecords) {
    GxUserConfigBase written;
    Fill(written);
    ASSERT_TRUE(written.Write(core));

    GxUserConfigBase read;
    // Both fields get values other than the stored ones (false and 1), so the checks below pass
    // only if Read itself sets them.
    read.m_UseCompiledShaderInEffect = true;
    read.m_SoundEngineModeInEffect = 2;
    ASSERT_TRUE(read.Read(core));
    for (const Stored& s : kHead) EXPECT_EQ(Value(read, s), s.value) << s.key;
    for (const Stored& s : kTail) EXPECT_EQ(Value(read, s), s.value) << s.key;
    for (int32_t slot = 0; slot < GxUserConfigBase::kVoiceSwitchCount; ++slot) {
        EXPECT_EQ(read.m_Volume_Voice[slot], VoiceVolume(slot)) << slot;
        EXPECT_EQ(read.m_SystemVoice_Activated[slot] != 0, VoiceSwitch(slot)) << slot;
    }
    EXPECT_FALSE(read.m_UseCompiledShaderInEffect) << "the run uses what was read";
    EXPECT_EQ(read.m_SoundEngineModeInEffect, 1);
    EXPECT_EQ(read.m_3D_Preset, -1) << "kept as stored, not recomputed";
    EXPECT_EQ(novel.m_Loaded, (Record{u"VYN", 111}));
    EXPECT_EQ(game.m_Loaded, (Record{u"VOS", 222}));
    EXPECT_TRUE(log.Errors().empty());
}

// Covers two states in turn: no file at all, then a file of zero bytes. Read returns false for
// both, yet neither counts as an error in the log.
TEST_F(GxUserConfigFileTest, AFirstStartKeepsTheDefaultsWithoutAMessage) {
    GxUserConfigBase config;
    EXPECT_FALSE(config.Read(core));
    save.WriteFile("userconf.dat", "");
    EXPECT_FALSE(config.Read(core)) << "an empty file";
    EXPECT_EQ(config.m_Volume_BGM, 80);
    EXPECT_EQ(config.m_Volume_Master, 100);
    EXPECT_EQ(config.m_3D_Preset, 1);
    EXPECT_EQ(config.m_AsyncThreadNum, 2);
    EXPECT_TRUE(journal.empty()) << "no module is asked";
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GxUserConfigFileTest, TheWorkerCountReadsBackWithinOneToSix) {
    struct Case {
        int32_t stored, read;
    };
    // The limits 1 and 6 come back unchanged, values beyond them come back as the nearer limit: 0
    // and -4 give 1, 9 gives 6. Each round overwrites the file of the one before.
    for (const Case c : {Case{0, 1}, Case{9, 6}, Case{-4, 1}, Case{1, 1}, Case{6, 6}, Case{3, 3}}) {
        GxUserConfigBase written;
        written.m_AsyncThreadNum = c.stored;
        ASSERT_TRUE(written.Write(core));
        GxUserConfigBase read;
        ASSERT_TRUE(read.Read(core));
        EXPECT_EQ(read.m_AsyncThreadNum, c.read) << c.stored;
    }
}

TEST_F(GxUserConfigFileTest, AnotherMagicChangesNothing) {
    GxUserConfigBase written;
    Fill(written);
    ASSERT_TRUE(written.Write(core));
    std::string bytes = File();
    // Makes sure the magic really sits in the first three bytes, so that the next line turns "BCD"
    // into "BGD" and damages nothing else.
    ASSERT_EQ(bytes.substr(0, 3), "BCD");
    bytes[1] = 'G';  // a game data file's magic
    save.WriteFile("userconf.dat", bytes);

    GxUserConfigBase read;
    EXPECT_FALSE(read.Read(core));
    // These are the defaults; the file holds 82 and 17, so a single value taken from it would
    // show.
    EXPECT_EQ(read.m_Volume_BGM, 80);
    EXPECT_EQ(read.m_LastGameDataFileNum, -1);
    // The journal lists the calls the fakes received. Only the two saves from Write are there, so
    // the refused file never reached a module.
    EXPECT_EQ(journal, (std::vector<std::string>{"VYN.SaveConfig", "VOS.SaveConfig"})) << "only the write";
    EXPECT_EQ(log.Errors().size(), 1u) << "the content stream's own message";
}

TEST_F(GxUserConfigFileTest, AValueOfTheWrongKindIsSkippedAndTheRestStillRead) {
    GxUserConfigBase values;
    Fill(values);
    WriteFile([&](GxContentWriterBase& w) {
        for (const Stored& s : kHead) {
            // Compares as std::string because the key is a plain char pointer, for which == would
            // compare addresses.
            if (std::string(s.key) == "m_TextWaitTime") {
                w.WriteF32(s.key, 41.0f);  // a float where a whole number belongs
            } else if (std::holds_alternative<BoolMember>(s.member)) {
                w.WriteBool(s.key, s.value != 0);
            } else {
                w.WriteS32(s.key, s.value);
            }
        }
        for (int32_t slot = 0; slot < GxUserConfigBase::kVoiceSwitchCount; ++slot) {
            w.WriteS32("m_Volume_Voice", VoiceVolume(slot));
            w.WriteBool("m_SystemVoice_Activated", VoiceSwitch(slot));
        }
        // No check of the kind is needed: kTail holds only whole numbers, and values such as 8 or
        // 11 would not survive in a bool.
        for (const Stored& s : kTail) w.WriteS32(s.key, s.value);
        // One record per module in slot order, name before value, as the fakes expect them. The
        // contents differ from the fakes' own "VYN"/111 and "VOS"/222, so m_Loaded can only have
        // come from this file.
        for (const char* name : {"novel", "game"}) {
            w.WriteString("m_ModuleName", GxUtf8ToWide(name));
            w.WriteS32("m_ModuleValue", 5);
        }
    });

    GxUserConfigBase read;
    // False although nearly everything was read: one faulty value makes the result a failure but
    // doesn't end the reading.
    EXPECT_FALSE(read.Read(core));
    EXPECT_EQ(read.m_TextWaitTime, 60) << "kept as it was";
    EXPECT_EQ(read.m_TextLongWaitTime, 420) << "the next value is read";
    EXPECT_EQ(read.m_LastGameDataFileNum, 17) << "values before the fault stay";
    EXPECT_EQ(read.m_Volume_Voice[31], VoiceVolume(31));
    EXPECT_EQ(read.m_3D_PostEffect, 11);
    EXPECT_EQ(novel.m_Loaded, (Record{u"novel", 5})) << "the modules still read their records";
    EXPECT_EQ(game.m_Loaded, (Record{u"game", 5}));
}

TEST_F(GxUserConfigFileTest, AMissingModuleRecordFailsTheReadButNotTheEnginesValues) {
    GxUserConfigBase written;
    Fill(written);
    // With the slot empty during Write, the file ends after the novel's record. Putting the module
    // back before Read makes it ask for a record that isn't there.
    core.SetModule(GxCore::kGameModuleSlot, nullptr);
    ASSERT_TRUE(written.Write(core));
    core.SetModule(GxCore::kGameModuleSlot, &game);

    GxUserConfigBase read;
    EXPECT_FALSE(read.Read(core));
    // The last engine value in the file, so the whole engine part was read before the failure.
    EXPECT_EQ(read.m_3D_PostEffect, 11);
    EXPECT_EQ(read.m_Volume_Master, 91);
    EXPECT_EQ(novel.m_Loaded, (Record{u"VYN", 111}));
}

TEST_F(GxUserConfigFileTest, AFailingModuleOrFolderFailsTheWrite) {
    GxUserConfigBase written;
    Fill(written);
    // The fake now reports failure from its save. Write must pass that on, though the file already
    // holds data.
    game.m_SaveResult = false;
    EXPECT_FALSE(written.Write(core));
    EXPECT_FALSE(File().empty()) << "what was written stays";
    // Set back so that the second failure can only come from the folder, which doesn't exist.
    game.m_SaveResult = true;
    core.GetSystemConfig()->m_SaveFolder = save.Path() + u"/missing/";
    EXPECT_FALSE(written.Write(core));
}

}  // namespace
