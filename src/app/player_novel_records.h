// How gxplayer lends the novel module (novel/vyn_records.h) the records of the
// save-data library: the core's game data and permanent data, and the system
// overlay's tutorial pages.
//   GxPlayerNovelRecords - the records the novel's system, replay, gallery
//                          and tutorial built-ins keep
#pragma once

#include "novel/vyn_records.h"

class GxPlayerNovelRecords final : public VynRecordsBase {
public:
    GxWString GetGameDataTitle() const override;
    void SetGameDataTitle(const GxWString& title) override;
    GxWString GetOptionString(int32_t index) const override;
    void SetOptionString(int32_t index, const GxWString& text) override;
    int32_t GetLastDialogResult() const override;
    void SetLastDialogResult(int32_t result) override;
    void AutoSave() override;

    bool HasTutorialPages() const override;
    bool GetLastTutorialPicturePlace(VynTutorialPlace* place) const override;
    VynTutorialPlace GetTutorialPlace() const override;
    void AddTutorialPage(const GxWString& text) override;
    void SetTutorialPicture(const GxWString& path, const VynTutorialPlace& place) override;

    uint32_t GetExtraOption() const override;
    void SetExtraOption(uint32_t bits) override;
    bool IsReplayLabelPassed(const GxWString& label) const override;
    void SetReplayLabelPassed(const GxWString& label, bool passed) override;
    void PassAllReplayLabels() override;
    void ClearReplayLabels() override;
    void SetCGShown(const GxWString& name) override;
    bool SetCGGroupShown(const GxWString& name) override;
    void SetAllCGShown() override;
    void ClearCGShown() override;
};
