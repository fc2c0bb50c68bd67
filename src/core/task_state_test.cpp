/*
 * Checks the saved form of tasks and folders byte by byte, then loads it back and looks at state,
 * ID, flags and event queue. The manager's ID table is probed by trying to register an ID for the
 * root: success means the ID was free, refusal means a task holds it. The journal records the
 * folder's hook calls and the log collects error messages; Take empties either, so a check sees
 * only what happened since the last Take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "support/core/task_test_fixture.h"
#include "support/foundation/content_fixture.h"

namespace {

// The log and the journal are declared before the manager, so they outlive it and can still be
// written to while it is torn down.
class GxTaskStateTest : public testing::Test {
protected:
    GxTaskStateTest() {
        m_Root = new GxTaskBase(&m_Manager);
        m_Folder = new GxRecFolder(m_Journal, "f", m_Root, u"Panel", nullptr, 0);
    }

    GxTaskErrorLog m_Log;
    GxTaskJournal m_Journal;
    GxTaskManage m_Manager{nullptr};
    GxTaskBase* m_Root;
    GxRecFolder* m_Folder;
};

TEST_F(GxTaskStateTest, TaskAndFolderWriteTheirKeysWithTheirTags) {
    auto* task = new GxTaskBase(m_Root, nullptr, nullptr, 0);
    task->SetTaskID(0x0102);
    task->Pause();
    // Tag 6 and the state in four bytes, 2 for paused, then tag 7 and the ID in eight bytes, high
    // byte first: 0x0102 ends in 1, 2.
    EXPECT_EQ(GxTestBinaryRecords([&](GxContentWriterBase& w) { EXPECT_TRUE(task->SaveState(w)); }),
              GxTestBytes({6, 0, 0, 0, 2, 7, 0, 0, 0, 0, 0, 0, 1, 2}));

    m_Folder->SetAcceptUIEventFlag(true);
    // The base's 14 bytes come first, with state 1 and ID 0; each flag then adds tag 11 and its
    // value.
    EXPECT_EQ(GxTestBinaryRecords([&](GxContentWriterBase& w) { EXPECT_TRUE(m_Folder->SaveState(w)); }),
              GxTestBytes({6, 0, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 11, 1, 11, 0}));

    const std::string text = GxTestWriteContent(GxTestContentWriter::String,
                                                [&](GxContentWriterBase& w) { m_Folder->SaveState(w); });
    for (const char* key : {"m_GlobalState", "m_TaskID", "m_AcceptUIEventFlag", "m_InstantUIEventFlag"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
}

TEST_F(GxTaskStateTest, LoadRestoresStateIdAndFlagsSilentlyAndEmptiesTheQueue) {
    for (const auto& pair : kGxTestSaveForms) {
        auto* saved = new GxTaskFolder(m_Root, nullptr, nullptr, 0);
        saved->SetTaskID(40);
        saved->SetInstantUIEventFlag(true);
        saved->Pause();
        const std::string bytes =
            GxTestWriteContent(pair.writer, [&](GxContentWriterBase& w) { saved->SaveState(w); });
        delete saved;  // a leaf; its ID is free again

        m_Folder->SetTaskID(7);
        m_Folder->SetAcceptUIEventFlag(true);
        GxUIEvent event;
        event.Init(nullptr, kUIEventLButtonDown, 0);
        m_Folder->OnUIEvent(nullptr, &event);
        // Drops what the setup recorded, so the later check sees the load alone. LoadState assigns
        // the state directly instead of calling Pause, hence no hook call.
        m_Journal.Take();

        GxTestContentSource reader(pair.reader, bytes);
        EXPECT_TRUE(m_Folder->LoadState(*reader)) << GxTestContentReaderName(pair.reader);
        EXPECT_TRUE(m_Folder->IsPaused());
        EXPECT_TRUE(m_Journal.Take().empty());  // no OnPause
        EXPECT_EQ(m_Folder->GetTaskID(), 40u);
        EXPECT_FALSE(m_Folder->GetAcceptUIEventFlag());
        EXPECT_TRUE(m_Folder->GetInstantUIEventFlag());
        EXPECT_EQ(m_Folder->GetUIEventCount(), 0u);
        // The loaded ID is registered for the folder, the old one is free again.
        EXPECT_TRUE(m_Manager.RegisterTaskID(7, m_Root));
        // Given back at once, so that the next pair can set ID 7 on its folder.
        EXPECT_TRUE(m_Manager.UnregisterTaskID(7));
        EXPECT_FALSE(m_Manager.RegisterTaskID(40, m_Root));
        EXPECT_EQ(m_Log.Take(),
                  std::vector<GxWString>{u"GxTaskManage::RegisterTaskID/TaskID重複を検出 (40,)\n"});
        // Start the next pair from a folder without an ID.
        delete m_Folder;
        // Deleting the old folder also freed ID 40, which the next round's saved task needs.
        m_Folder = new GxRecFolder(m_Journal, "f", m_Root, u"Panel", nullptr, 0);
    }
}

TEST_F(GxTaskStateTest, ARecordWithoutIdLeavesTheTaskWithoutOne) {
    GxTaskBase blank(m_Root, nullptr, nullptr, 0);
    const std::string bytes = GxTestBinaryRecords([&](GxContentWriterBase& w) { blank.SaveState(w); });
    m_Folder->SetTaskID(9);
    GxTestContentSource reader(GxTestContentReader::Binary, bytes);
    // The qualified call skips the folder's override: this record holds only the base's two
    // values, and reading the flags as well would run past its end.
    EXPECT_TRUE(static_cast<GxTaskBase*>(m_Folder)->GxTaskBase::LoadState(*reader));
    EXPECT_EQ(m_Folder->GetTaskID(), 0u);
    EXPECT_TRUE(m_Manager.RegisterTaskID(9, m_Root));
    EXPECT_TRUE(m_Log.Take().empty());
}

TEST_F(GxTaskStateTest, ALoadedIdHeldByAnotherTaskIsReportedAndStaysWithTheHolder) {
    auto* holder = new GxTaskBase(m_Root, u"Holder", nullptr, 0);
    holder->SetTaskID(3);
    const std::string bytes = GxTestBinaryRecords([&](GxContentWriterBase& w) { holder->SaveState(w); });
    GxTestContentSource reader(GxTestContentReader::Binary, bytes);
    // True although the ID is refused: the result reports the reading alone, and the folder keeps
    // 3 as its number without being registered for it.
    EXPECT_TRUE(static_cast<GxTaskBase*>(m_Folder)->GxTaskBase::LoadState(*reader));
    EXPECT_EQ(m_Log.Take(),
              std::vector<GxWString>{u"GxTaskManage::RegisterTaskID/TaskID重複を検出 (3,Panel)\n"});
    // The folder's end must not free the holder's ID.
    delete m_Folder;
    m_Folder = nullptr;
    EXPECT_FALSE(m_Manager.RegisterTaskID(3, m_Root));
}

TEST_F(GxTaskStateTest, DamagedRecordsFailAndKeepWhatTheyCannotRead) {
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"unknown state", GxTestBytes({6, 0, 0, 0, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"state of another type", GxTestBytes({5, 0, 0, 0, 2, 7, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"cut short", GxTestBytes({6, 0, 0})},
    };
    // The rows fail in turn on state 7, outside 1 to 3, on tag 5 where 6 is due, and on a state
    // with two of its four bytes. The second row carries state 2, so the task would no longer be
    // running if that value were taken.
    for (const Row& row : rows) {
        GxTaskBase task(m_Root, nullptr, nullptr, 0);
        GxTestContentSource reader(GxTestContentReader::Binary, row.bytes, false);
        EXPECT_FALSE(task.LoadState(*reader)) << row.name;
        EXPECT_TRUE(task.IsRunning()) << row.name;
    }
    m_Log.Take();
}

}  // namespace
