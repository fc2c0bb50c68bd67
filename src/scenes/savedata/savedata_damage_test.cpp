// Every kind of saved file, cut short at many places and with single bytes
// flipped: each read ends with an answer (false for a cut file) and nothing
// else; the sanitizers watch for anything worse.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "foundation/text_convert.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "support/foundation/log_capture.h"
#include "support/scenes/savedata/savedata_test_fixture.h"

namespace {

struct FileKind {
    const char* name;
    std::string file;             // in the save folder
    std::function<bool()> write;  // writes the whole file
    std::function<bool()> read;   // reads it back
    bool cutFails = true;         // every cut read gives false
};

class GxSaveDataDamageTest : public ::testing::Test {
protected:
    GxSaveDataDamageTest()
        : scene(world.AddNovelScene({u"alice", u"bob"})), data(world.m_Core), perman(&world.m_Core) {
        data.m_GameDataTitle = u"タイトル";
        for (int32_t i = 0; i < 3; ++i) data.AddMessageLog(u"アリス", u"line", false, false);
        data.m_Notices.emplace_back().m_Text = u"notice";
        data.m_TutorialState.m_MacroElements.emplace_back().m_ContentElements[1].m_MultiContentFileName = {
            u"a.png"};
        perman.SetReadMessageFlag(u"main", 70);
        perman.SetSelectedMenuFlag(u"menu", 3);
        perman.m_PassedReplayLabels.insert(u"ep1");
        perman.SetCGShown(u"cg/ev01.png");
    }

    // Runs the read over every cut and every flipped byte of the written file.
    void Damage(const FileKind& kind) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(kind.write());
        const std::string whole = world.m_Folder.ReadFile(kind.file);
        ASSERT_TRUE(kind.read());
        const size_t step = std::max<size_t>(1, whole.size() / 50);
        GxTestLogCapture quiet;
        for (size_t cut = 0; cut < whole.size(); cut += step) {
            world.m_Folder.WriteFile(kind.file, whole.substr(0, cut));
            const bool ok = kind.read();
            if (kind.cutFails) EXPECT_FALSE(ok) << "cut at " << cut;
        }
        for (size_t at = 0; at < whole.size(); at += step) {
            std::string flipped = whole;
            flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
            world.m_Folder.WriteFile(kind.file, flipped);
            kind.read();
        }
    }

    GxSaveDataTestWorld world;
    GxTestNovelScene& scene;
    GxUserData data;
    GxUserDataPerman perman;
    GxGameDataHeader header;
};

TEST_F(GxSaveDataDamageTest, EveryFileKindSurvivesCutsAndFlippedBytes) {
    const GxSystemConfig& config = world.Config();
    const GxWString slot = config.GetSaveFilePath(7);
    const GxWString permanent = world.SavePath(u"permanent.dat");
    const FileKind kinds[] = {
        {"game data, binary", "gamesave_007.gd", [&] { return data.Write(true, slot); },
         [&] { return data.Read(true, slot); }},
        {"game data, text", "gamesave_007.gd", [&] { return data.Write(false, slot); },
         [&] { return data.Read(true, slot); }},
        {"game data header", "gamesave_007.gd", [&] { return data.Write(true, slot); },
         [&] { return GxUserData::ReadHeader(slot, header); }, false},
        {"permanent data, binary", "permanent.dat", [&] { return perman.Write(permanent, true); },
         [&] { return perman.Read(permanent); }},
        {"permanent data, text", "permanent.dat", [&] { return perman.Write(permanent, false); },
         [&] { return perman.Read(permanent); }},
    };
    for (const FileKind& kind : kinds) Damage(kind);
}

}  // namespace
