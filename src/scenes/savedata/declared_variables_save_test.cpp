// Variables a story declares in its source keep their values by saving
// class: PERMAN ones in the permanent data, INGAME ones in the game data
// slots, NOSAVE ones in neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "script/kiv_image.h"
#include "script/kiv_source.h"
#include "script/script_entity.h"
#include "support/foundation/content_fixture.h"
#include "support/scenes/savedata/savedata_test_fixture.h"
#include "support/script/kiv_image_fixture.h"

namespace {

// The first letter of a name gives its scope and the second its saving class, so $gi is GLOBAL
// INGAME. All nine start at 0 and only the play label sets them to 1, so a 1 seen after a fresh
// start must have come from a file.
constexpr GxWStringView kStory =
    u"STATIC PERMAN $sp = 0\n"
    u"STATIC INGAME $si = 0\n"
    u"STATIC NOSAVE $sn = 0\n"
    u"GLOBAL PERMAN $gp = 0\n"
    u"GLOBAL INGAME $gi = 0\n"
    u"GLOBAL NOSAVE $gn = 0\n"
    u"EXTERN PERMAN $ep = 0\n"
    u"EXTERN INGAME $ei = 0\n"
    u"EXTERN NOSAVE $en = 0\n"
    u"*play\n"
    u"$sp = 1\n"
    u"$si = 1\n"
    u"$sn = 1\n"
    u"$gp = 1\n"
    u"$gi = 1\n"
    u"$gn = 1\n"
    u"$ep = 1\n"
    u"$ei = 1\n"
    u"$en = 1\n";

class DeclaredVariablesSaveTest : public ::testing::Test {
protected:
    // Compiles the story once and keeps the result as image bytes, from which StartFresh can load
    // as often as needed. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used
    // in a constructor.
    DeclaredVariablesSaveTest() {
        GxKiv compiled;
        std::vector<GxWString> errors;
        EXPECT_TRUE(GxKivCompileProgram(
            compiled, std::vector<GxKivSourceFile>{{u"story.txt", GxWString(kStory)}}, &errors));
        m_Image = GxTestSaveKivImage(compiled, GxTestContentWriter::Binary);
        world.AddNovelScene({});
    }

    // The script system made anew and the image loaded, as the player starts.
    void StartFresh() {
        GxKivSystem& system = GxGetKivSystem();
        system.Init(&world.m_Core);
        GxBinBuffer image;
        GxTestFillBuffer(image, m_Image);
        ASSERT_TRUE(GxKivLoadImage(*system.GetKiv(), *system.GetWorker(), image));
    }

    // The nine variables as the story sees them, STATIC, GLOBAL and EXTERN
    // each PERMAN, INGAME, NOSAVE: "sp=1 si=0 ...".
    static std::string Values() {
        // A variable that cannot be found prints as "?", and so do all nine when the script itself
        // is missing, so a failed lookup is not mistaken for the value 0.
        GxKivScriptEntity* entity = GxGetKivSystem().GetWorker()->FindScriptEntity(u"story.txt");
        std::string out;
        for (const char16_t* name : {u"sp", u"si", u"sn", u"gp", u"gi", u"gn", u"ep", u"ei", u"en"}) {
            const GxKivVariableSet* v = entity ? entity->FindVariable(name) : nullptr;
            out += GxWideToUtf8(name) + "=" + (v ? std::to_string(v->m_Value.ToInt64()) : "?") + " ";
        }
        return out;
    }

    GxSaveDataTestWorld world;
    std::string m_Image;
};

TEST_F(DeclaredVariablesSaveTest, EachSavingClassIsKeptInItsOwnFileAcrossAFreshStart) {
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        StartFresh();
        ASSERT_TRUE(GxKivRunLabelToEnd(u"play"));
        // Confirms that the label really changed every variable before anything is written.
        ASSERT_EQ(Values(), "sp=1 si=1 sn=1 gp=1 gi=1 gn=1 ep=1 ei=1 en=1 ");
        const GxWString permanent = world.SavePath(u"permanent.dat");
        const GxWString slot = world.Config().GetSaveFilePath(1);
        ASSERT_TRUE(GxUserDataPerman(&world.m_Core).Write(permanent, binary));
        GxUserData game(world.m_Core);
        ASSERT_TRUE(game.Write(binary, slot));

        StartFresh();
        // The baseline for what follows: the restart has dropped every value, so nothing is
        // carried over in memory.
        EXPECT_EQ(Values(), "sp=0 si=0 sn=0 gp=0 gi=0 gn=0 ep=0 ei=0 en=0 ");
        // The first argument is true for the text file too, so it does not state the form as the
        // flag given to Write does.
        ASSERT_TRUE(game.Read(true, slot));
        EXPECT_EQ(Values(), "sp=0 si=1 sn=0 gp=0 gi=1 gn=0 ep=0 ei=1 en=0 ")
            << "the slot holds the INGAME ones";
        // Read after the slot and checked separately, so each file is seen to restore its own
        // three variables. The slot's three must stay at 1 through this read, and the NOSAVE ones
        // at 0 through both.
        ASSERT_TRUE(GxUserDataPerman(&world.m_Core).Read(permanent));
        EXPECT_EQ(Values(), "sp=1 si=1 sn=0 gp=1 gi=1 gn=0 ep=1 ei=1 en=0 ")
            << "the permanent data the PERMAN ones";
    }
}

}  // namespace
