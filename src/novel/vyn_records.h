// VynRecordsBase: what the novel's game-data, system, replay, gallery and
// tutorial built-ins keep in the engine's records, which live in the save-data
// library above the module: the running game's title, option texts, dialog
// answer, tutorial pages and auto-save in the game data; the extra-option
// bits, replay labels and seen pictures in the permanent data. The program
// lends it with the module's other services (vyn_services.h); without it
// these built-ins keep nothing and read empty texts and 0.
//   VynTutorialPlace - where a tutorial window or picture shows
//   VynRecordsBase   - the records
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

struct VynTutorialPlace {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_OrderZ = 0.0f;
};

class VynRecordsBase {
public:
    static constexpr int32_t kOptionStringCount = 16;

    virtual ~VynRecordsBase() = default;

    // ---- The running game (saved with it)
    virtual GxWString GetGameDataTitle() const = 0;
    virtual void SetGameDataTitle(const GxWString& title) = 0;
    // Index 0 to 15; the caller keeps to the range.
    virtual GxWString GetOptionString(int32_t index) const = 0;
    virtual void SetOptionString(int32_t index, const GxWString& text) = 0;
    // The answer of the last user dialog: 1 yes or OK, 0 otherwise.
    virtual int32_t GetLastDialogResult() const = 0;
    virtual void SetLastDialogResult(int32_t result) = 0;
    // The auto-saves move down one slot and the running game is written to
    // the newest; whatever the writing does, the caller goes on.
    virtual void AutoSave() = 0;

    // ---- The tutorial pages and window
    virtual bool HasTutorialPages() const = 0;
    // The first picture of the last page; false without a page.
    virtual bool GetLastTutorialPicturePlace(VynTutorialPlace* place) const = 0;
    // Where the tutorial window showed last.
    virtual VynTutorialPlace GetTutorialPlace() const = 0;
    // A new page with the text.
    virtual void AddTutorialPage(const GxWString& text) = 0;
    // The last page's first picture: the one file (none when empty) at the place.
    virtual void SetTutorialPicture(const GxWString& path, const VynTutorialPlace& place) = 0;

    // ---- Across every game (the permanent data)
    virtual uint32_t GetExtraOption() const = 0;
    virtual void SetExtraOption(uint32_t bits) = 0;
    virtual bool IsReplayLabelPassed(const GxWString& label) const = 0;
    virtual void SetReplayLabelPassed(const GxWString& label, bool passed) = 0;
    // Exactly the labels of the replay table, or none.
    virtual void PassAllReplayLabels() = 0;
    virtual void ClearReplayLabels() = 0;
    // A picture name marked as seen, as given.
    virtual void SetCGShown(const GxWString& name) = 0;
    // Every picture of the gallery entry holding the name; false when none does.
    virtual bool SetCGGroupShown(const GxWString& name) = 0;
    // Exactly the pictures of the gallery table, or none.
    virtual void SetAllCGShown() = 0;
    virtual void ClearCGShown() = 0;
};
