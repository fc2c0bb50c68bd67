// The game data and system built-ins through the main novel scene.
#include <gtest/gtest.h>

#include <string>

#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/byte_order.h"
#include "novel/vyn_embedded_image.h"
#include "support/novel/vyn_builtin_test_fixture.h"

namespace {

// Each test writes a small script, runs it with Frame, then reads the script's variables, the
// records double and the captured errors. A statement such as "$t = 1" placed after a failing call
// serves as a probe: if $t is still Null, the script stopped at the failure.
class VynBuiltinSystemTest : public VynBuiltinFixture {
protected:
    // AutoSave reads the user configuration, so one is created on the test core before any script
    // starts. The pointer is kept to flip settings later and is not freed here.
    VynBuiltinSystemTest() { m_Config = m_World.core.CreateUserConfig(); }

    // The script stopped by a failed built-in runs again from the label.
    void RestartAt(const GxWString& label) {
        // A failed built-in leaves the worker stopped, so the run state is cleared before Start.
        // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on.
        Worker()->GetKiv().ResetRunState();
        ASSERT_TRUE(Worker()->Start(label));
        Frame();
    }
    // Counts error lines that hold the text, not occurrences within a line. The log is not cleared
    // between runs, so a second failure in the same test is expected to bring the count from 1 to
    // 2.
    int32_t ErrorsHolding(GxWStringView text) const {
        int32_t count = 0;
        for (const GxWString& line : m_Log.Errors()) count += line.find(text) != GxWString::npos ? 1 : 0;
        return count;
    }

    GxUserConfigBase* m_Config = nullptr;
};

TEST_F(VynBuiltinSystemTest, ExtraOptionsTakeTheBitNumberWithinTheWord) {
    // Bit 3 is set through 3, read back through 3 and 35, then cleared through 35. The final call
    // with -1 leaves one bit for the check of the whole word.
    StartScript({u"*start", u"SetExtraOption(3, 1)", u"$r = GetExtraOption(3)", u"$s = GetExtraOption(35)",
                 u"SetExtraOption(35, 0)", u"$t = GetExtraOption(3)", u"SetExtraOption(-1, 1)", u"EXIT()"});
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
    EXPECT_EQ(Var(u"s").ToInt(), 1) << "35 names bit 3";
    EXPECT_EQ(Var(u"t").ToInt(), 0);
    // Bit 3 was cleared again, so only 1u << 31 remains. A leftover bit 3 would give 0x80000008.
    EXPECT_EQ(m_Records.m_ExtraOption, 0x80000000u) << "-1 names bit 31, never a negative shift";
    EXPECT_FALSE(Stopped());
}

TEST_F(VynBuiltinSystemTest, OptionTextsAndTheTitleStayWithinTheSixteenSlots) {
    // 15 is the last slot and 16 the first number past it. The second label tries -1 on the
    // getter, since the failure at 16 ends the first run.
    StartScript({u"*start", u"SetGameDataOption(15, \"last\")", u"$r = GetGameDataOption(15)",
                 u"SetGameDataTitle(\"Chapter 1\")", u"$s = GetGameDataTitle()",
                 u"SetGameDataOption(16, \"x\")", u"$t = 1", u"*negative", u"$t = GetGameDataOption(-1)",
                 u"$t = 2"});
    Frame();
    EXPECT_EQ(Var(u"r").ToStr(), u"last");
    EXPECT_EQ(Var(u"s").ToStr(), u"Chapter 1");
    EXPECT_EQ(m_Records.m_Title, u"Chapter 1");
    EXPECT_TRUE(Stopped()) << "16 is out of range";
    // Null shows that the statement after the failed setter did not run.
    EXPECT_TRUE(Var(u"t").IsNull());
    EXPECT_EQ(ErrorsHolding(u"option编号超过允许范围"), 1);

    RestartAt(u"negative");
    EXPECT_TRUE(Stopped());
    // The failed getter neither stored a value nor let "$t = 2" run.
    EXPECT_TRUE(Var(u"t").IsNull());
    EXPECT_EQ(ErrorsHolding(u"option编号超过允许范围"), 2);
}

TEST_F(VynBuiltinSystemTest, AutoSaveFollowsThePlayersSettingAndShowsANoticeWhenGivenOne) {
    StartScript({u"*start", u"AutoSave(\"Saved\", \"icon_save\")", u"$r = 1", u"EXIT()", u"*on",
                 u"AutoSave()", u"AutoSave(\"Saved\", \"icon_save\")", u"AutoSave(\"\", \"icon_save\")",
                 u"EXIT()"});
    // With the setting off, the script must still reach "$r = 1", while the records and the
    // overlay see nothing.
    m_Config->m_UseAutoSave = false;
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
    EXPECT_EQ(m_Records.m_AutoSaves, 0);
    EXPECT_TRUE(m_OverlayCalls.empty());

    m_Config->m_UseAutoSave = true;
    ASSERT_TRUE(Worker()->Start(u"on"));
    Frame();
    // Three calls make three saves but only two notices, as the call without arguments shows none.
    // The second notice has an empty text, hence the two spaces in its recorded line.
    EXPECT_EQ(m_Records.m_AutoSaves, 3);
    EXPECT_EQ(m_OverlayCalls,
              (GxTestCalls{"SystemNotice Saved icon_save 1 FFFFFFFF", "SystemNotice  icon_save 1 FFFFFFFF"}));
}

TEST_F(VynBuiltinSystemTest, TheConfigurationIsReadAndWrittenByKey) {
    // The second SetSystemConfig has no value on purpose: it must report the error, overwrite
    // "log.png" and let the script go on to the next read.
    StartScript({u"*start", u"SetSystemConfig(\"BG_VYNLOG\", \"log.png\")",
                 u"$r = GetSystemConfig(\"BG_VYNLOG\")", u"SetSystemConfig(\"BG_VYNLOG\")",
                 u"$s = GetSystemConfig(\"BG_VYNLOG\")", u"$t = GetSystemConfig(\"NoSuchKey\")", u"$t = 1",
                 u"*set", u"SetSystemConfig(\"NoSuchKey\", 1)", u"$t = 2"});
    Frame();
    EXPECT_EQ(Var(u"r").ToStr(), u"log.png");
    EXPECT_EQ(ErrorsHolding(u"请指定数值[BG_VYNLOG]"), 1) << "a missing value is reported";
    EXPECT_EQ(Var(u"s").ToStr(), u"") << "and still set";
    EXPECT_TRUE(Stopped());
    EXPECT_TRUE(Var(u"t").IsNull());
    EXPECT_EQ(ErrorsHolding(u"无法访问下一参数[NoSuchKey]"), 1);

    RestartAt(u"set");
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(ErrorsHolding(u"无法访问下一参数[NoSuchKey]"), 2);
}

TEST_F(VynBuiltinSystemTest, TheSignatureIsTheCrcOfTheCarriedPicture) {
    StartScript({u"*start", u"$r = GetSystemSignature()", u"$s = GetSystemSignature()", u"EXIT()"});
    Frame();
    // The fixed checksum pins the exact bytes of the picture. Replacing or re-encoding it changes
    // this text, even if it looks the same.
    EXPECT_EQ(Var(u"r").ToStr(), u"C676605E");
    EXPECT_EQ(Var(u"s").ToStr(), Var(u"r").ToStr());

    // The carried picture is a 32 x 32 PNG.
    const std::string_view image = VynEmbeddedImage("system_signature");
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // 4 of width and 4 of height. The reads below rely on this check.
    ASSERT_GE(image.size(), 24u);
    EXPECT_EQ(image.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(image.substr(12, 4), "IHDR");
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    // PNG stores its numbers with the high byte first, so they are loaded as big-endian whatever
    // the host's order.
    EXPECT_EQ(GxLoadBE<uint32_t>(bytes + 16), 32u);
    EXPECT_EQ(GxLoadBE<uint32_t>(bytes + 20), 32u);
}

TEST_F(VynBuiltinSystemTest, TheSlotsOfTheSceneWorkersAndTheEngineState) {
    // Slots 2, 5 and -1 do not exist. The three bad parameter reads are added to one valid read,
    // so $u is 0 only if the calls run on without an error.
    StartScript({u"*start", u"$r = GetCurSeqName(0)", u"$s = GetPrevSeqName(0)", u"$t = GetCurSeqName(2)",
                 u"$u = GetCurSeqParam0(5) + GetCurSeqParam1(-1) + GetPrevSeqParam0(2) + GetPrevSeqParam1(0)",
                 u"$v = GetReplayMode() * 10 + GetDebugModeFlag()", u"EXIT()"});
    m_World.config->m_DebugModeFlag = true;
    Frame();
    EXPECT_EQ(Var(u"r").ToStr(), u"SeqVynMain");
    EXPECT_EQ(Var(u"s").ToStr(), u"");
    EXPECT_EQ(Var(u"t").ToStr(), u"") << "slots other than 0 and 1 give the empty text";
    EXPECT_EQ(Var(u"u").ToInt(), 0);
    // Replay mode is the tens digit and the debug flag the units: 1 means replay off and debug on,
    // and 11 further down means both are on.
    EXPECT_EQ(Var(u"v").ToInt(), 1);

    m_Data.m_ReplayMode = true;
    // The first run ended at EXIT and not in a failure, so Start is enough here and RestartAt is
    // not needed.
    ASSERT_TRUE(Worker()->Start(u"start"));
    Frame();
    EXPECT_EQ(Var(u"v").ToInt(), 11);
}

TEST_F(VynBuiltinSystemTest, JumpToTitleAsksForTheTitleSceneAndGoesOnWithoutOne) {
    StartScript({u"*start", u"JumpToTitle()", u"$r = 1", u"EXIT()"});
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
    EXPECT_FALSE(Stopped());
    // No title scene exists yet, so the first run takes the error path, and "$r = 1" shows that
    // the script goes on.
    EXPECT_EQ(ErrorsHolding(u"遷移先のシーケンスが見つかりません(SeqTitle)"), 1);

    // The scene is created under the root task, where the lookup by name finds it on the second
    // run.
    auto* title = new GxSeqBase(m_World.root, u"SeqTitle");
    ASSERT_TRUE(Worker()->Start(u"start"));
    Frame();
    const GxSeqWorker* slot = m_World.manager->GetSeqWorker(0);
    // After the frame the change is still only requested, so the test reads the pending fields and
    // not the current scene.
    EXPECT_TRUE(slot->m_Pending);
    EXPECT_EQ(slot->m_PendingSeq, title);
    EXPECT_EQ(slot->m_PendingParam0, 0);
    EXPECT_EQ(slot->m_PendingParam1, 6);
}

TEST_F(VynBuiltinSystemTest, APassedLabelIsAskedByName) {
    m_Records.m_Labels = {u"scene_a"};
    StartScript({u"*start", u"$r = GetPassedLabel(\"scene_a\") * 10 + GetPassedLabel(\"scene_b\")",
                 u"$s = GetPassedLabel(\"\")", u"$s = 1"});
    Frame();
    // The tens digit is scene_a, which is in the list, and the units digit scene_b, which is not.
    EXPECT_EQ(Var(u"r").ToInt(), 10);
    EXPECT_TRUE(Stopped());
    // The empty label failed, so $s received neither a result nor the 1 from the next statement.
    EXPECT_TRUE(Var(u"s").IsNull());
    EXPECT_EQ(ErrorsHolding(u"请指定标签名"), 1);
}

}  // namespace
