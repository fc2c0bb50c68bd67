/*
 * Gives the novel's system, tutorial, replay and gallery built-ins access to the core's records.
 * Titles, options, dialog results and tutorial reads use the game data, while the extra option,
 * replay labels and CG flags use the permanent data. The record is fetched anew in each of these
 * calls, and a missing one turns writes into no-ops and reads into empty, zero or false results.
 * Adding tutorial pages and pictures goes through free functions instead.
 */
#include "app/player_novel_records.h"

#include "app/player_novel_internal.h"
#include "core/core.h"
#include "scenes/system/seq_system.h"

namespace {

// Accepts 0 to kOptionStringCount - 1; both -1 and kOptionStringCount itself are refused.
bool IsOptionIndex(int32_t index) {
    return index >= 0 && index < VynRecordsBase::kOptionStringCount;
}

}  // namespace

GxWString GxPlayerNovelRecords::GetGameDataTitle() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_GameDataTitle : GxWString();
}

void GxPlayerNovelRecords::SetGameDataTitle(const GxWString& title) {
    if (GxUserData* data = GxPlayerGameData()) data->m_GameDataTitle = title;
}

// The index goes unchecked to the record's own getter, unlike in SetOptionString, which indexes
// the array directly.
GxWString GxPlayerNovelRecords::GetOptionString(int32_t index) const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->GetOptionString(index) : GxWString();
}

// An index out of range is dropped silently, since the write would otherwise land outside
// m_OptionStrings.
void GxPlayerNovelRecords::SetOptionString(int32_t index, const GxWString& text) {
    GxUserData* data = GxPlayerGameData();
    if (data && IsOptionIndex(index)) data->m_OptionStrings[static_cast<size_t>(index)] = text;
}

int32_t GxPlayerNovelRecords::GetLastDialogResult() const {
    const GxUserData* data = GxPlayerGameData();
    return data ? data->m_LastDialogResult : 0;
}

void GxPlayerNovelRecords::SetLastDialogResult(int32_t result) {
    if (GxUserData* data = GxPlayerGameData()) data->m_LastDialogResult = result;
}

void GxPlayerNovelRecords::AutoSave() {
    if (GxUserData* data = GxPlayerGameData()) data->AutoSave();
}

bool GxPlayerNovelRecords::HasTutorialPages() const {
    const GxUserData* data = GxPlayerGameData();
    return data && !data->m_TutorialState.m_MacroElements.empty();
}

// Reads the first content element of the newest page. The empty test must come first, because
// back() on an empty list is undefined. On false the place is not written.
bool GxPlayerNovelRecords::GetLastTutorialPicturePlace(VynTutorialPlace* place) const {
    const GxUserData* data = GxPlayerGameData();
    if (!data || data->m_TutorialState.m_MacroElements.empty()) return false;
    const GxTutorialContentElement& picture =
        data->m_TutorialState.m_MacroElements.back().m_ContentElements[0];
    *place = {picture.m_Pos.x, picture.m_Pos.y, picture.m_OrderZ};
    return true;
}

// This is the place of the tutorial state as a whole, not that of a page's picture.
VynTutorialPlace GxPlayerNovelRecords::GetTutorialPlace() const {
    const GxUserData* data = GxPlayerGameData();
    if (!data) return {};
    const GxTutorialState& state = data->m_TutorialState;
    return {state.m_Pos.x, state.m_Pos.y, state.m_OrderZ};
}

// Passed as a plain character pointer, so the length of the string does not travel with it.
void GxPlayerNovelRecords::AddTutorialPage(const GxWString& text) {
    GxAddTutorialPage(text.c_str());
}

void GxPlayerNovelRecords::SetTutorialPicture(const GxWString& path, const VynTutorialPlace& place) {
    GxAddTutorialImage(path, place.m_X, place.m_Y, place.m_OrderZ);
}

uint32_t GxPlayerNovelRecords::GetExtraOption() const {
    const GxUserDataPerman* perman = GxPlayerPerman();
    return perman ? perman->m_ExtraOption : 0;
}

// Replaces the whole word. To add a bit, combine it with GetExtraOption first: with 1 stored,
// writing 2 alone loses the 1, while writing 1 | 2 stores 3.
void GxPlayerNovelRecords::SetExtraOption(uint32_t bits) {
    if (GxUserDataPerman* perman = GxPlayerPerman()) perman->m_ExtraOption = bits;
}

bool GxPlayerNovelRecords::IsReplayLabelPassed(const GxWString& label) const {
    const GxUserDataPerman* perman = GxPlayerPerman();
    return perman && perman->IsReplayLabelPassed(label);
}

// Marks or unmarks one label; unmarking a label that is not there changes nothing.
void GxPlayerNovelRecords::SetReplayLabelPassed(const GxWString& label, bool passed) {
    GxUserDataPerman* perman = GxPlayerPerman();
    if (!perman) return;
    if (passed) {
        perman->m_PassedReplayLabels.insert(label);
    } else {
        perman->m_PassedReplayLabels.erase(label);
    }
}

void GxPlayerNovelRecords::PassAllReplayLabels() {
    if (GxUserDataPerman* perman = GxPlayerPerman()) perman->PassAllReplayLabels();
}

void GxPlayerNovelRecords::ClearReplayLabels() {
    if (GxUserDataPerman* perman = GxPlayerPerman()) perman->m_PassedReplayLabels.clear();
}

void GxPlayerNovelRecords::SetCGShown(const GxWString& name) {
    if (GxUserDataPerman* perman = GxPlayerPerman()) perman->SetCGShown(name);
}

// False stands for a missing record as well as for a refusal by the record.
bool GxPlayerNovelRecords::SetCGGroupShown(const GxWString& name) {
    GxUserDataPerman* perman = GxPlayerPerman();
    return perman && perman->SetCGGroupShown(name);
}

void GxPlayerNovelRecords::SetAllCGShown() {
    if (GxUserDataPerman* perman = GxPlayerPerman()) perman->SetAllCGShown();
}

void GxPlayerNovelRecords::ClearCGShown() {
    if (GxUserDataPerman* perman = GxPlayerPerman()) perman->m_ShowedCGFlags.clear();
}
