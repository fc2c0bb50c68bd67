/*
 * Saves the novel scene's tasks into stored content, changes them, loads them back and compares. A
 * marker number written after the scene's data shows whether loading used up exactly what saving
 * wrote, even where a layer had to be skipped. The test scene's Scribble gives the tasks different
 * values for different seeds, and Snapshot turns their state into text for comparing.
 */
#include "scenes/savedata/novel_scene_state.h"

#include <gtest/gtest.h>

#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/scenes/savedata/savedata_test_fixture.h"

namespace {

class GxNovelSceneStateTest : public ::testing::Test {
protected:
    // The scene's layers, windows and buttons, then a marker that must read in step.
    GxTestContentWrite SaveAll() {
        // Returns a function instead of writing at once. The scene is saved as it stands when the
        // stored content is built, so Scribble(1) has to come before that.
        return [this](GxContentWriterBase& w) {
            GxTaskManage& manager = world.Manager();
            EXPECT_TRUE(GxSaveNovelLayers(w, manager));
            EXPECT_TRUE(GxSaveNovelWindows(w, manager));
            EXPECT_TRUE(GxSaveNovelSelectButtons(w, manager, GxTestNovelScene::kButtonCount));
            w.WriteS32("marker", 77);
        };
    }
    bool LoadAll(GxContentReaderBase& r, std::vector<int32_t>* buttons = nullptr) {
        GxTaskManage& manager = world.Manager();
        // The three loads must follow the order used in SaveAll, and each is called before "&& ok"
        // so that a failure in one does not skip the next.
        bool ok = GxLoadNovelLayers(r, manager);
        ok = GxLoadNovelWindows(r, manager) && ok;
        ok = GxLoadNovelSelectButtons(r, manager, GxTestNovelScene::kButtonCount,
                                      [&](int32_t index, GxTaskBase&) {
                                          if (buttons) buttons->push_back(index);
                                      }) &&
             ok;
        return ok;
    }

    GxSaveDataTestWorld world;
};

TEST_F(GxNovelSceneStateTest, LayersWindowsAndButtonsRoundTripInBothForms) {
    // The "*" entry is there because saving passes over a character of that name; the round trip
    // must hold with it in the table.
    GxTestNovelScene& scene = world.AddNovelScene({u"alice", u"*", u"bob"});
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        scene.Scribble(1);
        const std::string saved = scene.Snapshot();
        GxTestStoredContent stored(form.writer, form.reader, "BGD", SaveAll());
        scene.Scribble(2);
        // Makes sure the second Scribble really changed something; otherwise the comparison after
        // loading would prove nothing.
        ASSERT_FALSE(scene.Snapshot() == saved);

        std::vector<int32_t> buttons;
        EXPECT_TRUE(LoadAll(stored.Reader(), &buttons));
        EXPECT_TRUE(scene.Snapshot() == saved) << "the tasks differ after the round trip";
        EXPECT_EQ(buttons, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(stored.Reader().GetS32("marker"), 77);
        EXPECT_EQ(stored.Reader().GetErrorCount(), 0);
    }
}

TEST_F(GxNovelSceneStateTest, AStandLayerTheSceneNoLongerHasIsPassedOverInStep) {
    GxTestNovelScene& scene = world.AddNovelScene({u"alice", u"bob", u"carol"});
    scene.Scribble(1);
    // Bob comes after alice in the data, so getting his alpha back shows that her stratum was
    // skipped to its exact end.
    const int32_t bobAlpha = scene.StandLayer(u"bob")->GetAlpha();
    GxTestStoredContent stored(GxTestContentWriter::Memory, GxTestContentReader::Binary, "BGD", SaveAll());
    scene.Scribble(2);
    // The game's next version renamed alice: her saved stratum has no layer.
    scene.StandLayer(u"alice")->SetTaskLocalName(u"alicia", 0);
    EXPECT_TRUE(LoadAll(stored.Reader()));
    EXPECT_EQ(scene.StandLayer(u"bob")->GetAlpha(), bobAlpha);
    EXPECT_EQ(stored.Reader().GetS32("marker"), 77);
    EXPECT_EQ(stored.Reader().GetErrorCount(), 0);
}

TEST_F(GxNovelSceneStateTest, AMissingTaskFailsTheWriteWithALogLine) {
    world.AddNovelScene({});
    // Renaming the task makes the search by its old name fail, as if the scene had no such window.
    world.Manager().FindTaskByName(u"tip_facewindow")->SetTaskName(u"tip_facewindow_old");
    GxTestLogCapture log;
    std::string text;
    GxContentStringWriter writer(&text);
    EXPECT_FALSE(GxSaveNovelWindows(writer, world.Manager()));
    ASSERT_FALSE(log.Errors().empty());
    // The log line must name the window that was looked for, so that the failed write can be
    // traced to it.
    EXPECT_NE(log.Errors().back().find(u"tip_facewindow"), GxWString::npos);
}

}  // namespace
