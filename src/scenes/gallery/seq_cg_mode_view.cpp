/*
 * Shows the seen pictures of one gallery entry in turn, using the background layer for the image,
 * its fade and its pan. Mouse and key handlers do not act on the picture directly, except for
 * dragging: they send events to m_EventCaller, and the UI handlers then finish an animation,
 * advance or go back. m_DragState links the two halves, as it is filled by the mouse handlers and
 * read on release to tell a click from a drag. ShowPicture sets the size and positions that
 * dragging depends on.
 */
#include "scenes/gallery/seq_cg_mode_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "foundation/log.h"
#include "foundation/text_table.h"
#include "scenes/savedata/user_data_perman.h"
#include "ui/ui_null.h"

namespace {

constexpr GxWChar kEventCaller[] = u"null_eventcaller";
constexpr GxWChar kGallery[] = u"SeqCGMode";
constexpr GxWChar kTutorialScreen[] = u"$TUTOSCR:SeqSystem";
constexpr int32_t kScreenWidth = GxCore::kLogicalWidth;
constexpr int32_t kScreenHeight = GxCore::kLogicalHeight;
// Virtual-key codes of Enter, Space, left, up, right and down.
constexpr uint32_t kAdvanceKeys[] = {0x0D, 0x20, 0x25, 0x26, 0x27, 0x28};

const DBCGModeRecord* ListedRow(int32_t row) {
    return GxGetEngineTables().m_CGMode.GetRecord(row);
}

const DBCGModeRecord* PanRow(int32_t row) {
    return GxGetEngineTables().m_CGModeViewer.GetRecord(row);
}

// A position held to [screen - size, 0] when the picture is larger than the
// screen, else to 0.
float ClampToScreen(float value, float size, int32_t screen) {
    // Also keeps the clamp below valid, as its lower bound must not exceed 0. A 1600 wide picture
    // on a 1280 wide screen may lie from -320 to 0, so 50 becomes 0 and -400 becomes -320.
    if (size <= static_cast<float>(screen)) return 0.0f;
    return std::clamp(value, static_cast<float>(screen) - size, 0.0f);
}

// The letter at `letter` of a pan code: "M" centres, `far` aligns the far
// edges, anything else (the near edge's letter included) gives 0.
int32_t AlignLetter(const GxWString& code, size_t letter, GxWChar far, int32_t size, int32_t screen) {
    // An empty or one-letter code is allowed; the missing axis sits at 0.
    if (code.size() <= letter) return 0;
    if (code[letter] == u'M') return (screen - size) / 2;  // toward zero: 1281 wide gives 0
    // Negative for a picture larger than the screen: 1600 wide on 1280 gives -320, which puts the
    // right edges together.
    if (code[letter] == far) return screen - size;
    return 0;
}

}  // namespace

SeqCGModeView::SeqCGModeView(GxTaskBase* parent) : GxSeqFrontBase(parent, u"SeqCGModeView") {
    m_EventCaller = new GxTaskUINull(GetUIFolder(), nullptr, kEventCaller, 0);
    m_EventCaller->SetTaskType(GxTaskUINull::kUIType);
}

SeqCGModeView::~SeqCGModeView() = default;

int32_t SeqCGModeView::AlignX(const GxWString& code, int32_t width) {
    return AlignLetter(code, 0, u'R', width, kScreenWidth);
}

int32_t SeqCGModeView::AlignY(const GxWString& code, int32_t height) {
    return AlignLetter(code, 1, u'B', height, kScreenHeight);
}

void SeqCGModeView::OnSequenceEnter(int32_t workIndex) {
    GxSeqFrontBase::OnSequenceEnter(workIndex);
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(0);
    // Without a worker the entry falls back to row 0.
    m_EntryID = worker ? worker->m_CurrentParam0 : 0;
    // Starting from -1 makes the search begin at cell 0.
    m_PictureIndex = FindNextPicture(-1);
    // ShowPicture resets too, but it is skipped when nothing was seen, and the positions of an
    // earlier visit would then remain.
    ResetPicture();
    if (m_PictureIndex != -1) ShowPicture(m_EntryID, m_PictureIndex, 0);
    m_DragState.Reset();
}

int32_t SeqCGModeView::SubmitDraw(int32_t step, int64_t elapsed) {
    GxSeqFrontBase::SubmitDraw(step, elapsed);
    GxTaskManage* manager = GetTaskManage();
    if (manager && manager->GetCore())
        manager->GetCore()
            ->GetRenderList(kGxLayerRenderList)
            ->AddTask(kPassZ, this, kPassDrawParam, kGxRenderAddAscending);
    return 0;
}

int32_t SeqCGModeView::Draw(int32_t drawParam, int32_t listIndex) {
    // The 2D pass draws nothing of its own.
    if (drawParam == kPassDrawParam) return 0;
    return GxSeqFrontBase::Draw(drawParam, listIndex);
}

void SeqCGModeView::OnSequenceLeave(int32_t workIndex) {
    GxSeqFrontBase::OnSequenceLeave(workIndex);
    // Ends any pan or fade still running on the layer, so it does not carry on after the viewer is
    // left.
    FinishAnimation();
    m_DragState.Reset();
    GxSetMouseCursor(kGxCursorArrow);
}

int32_t SeqCGModeView::FindNextPicture(int32_t index) const {
    const DBCGModeRecord* row = ListedRow(m_EntryID);
    const auto* perman = dynamic_cast<const GxUserDataPerman*>(GxCore::GetInstance()->GetUserDataPerman());
    if (!row || !perman) return -1;
    // The search does not wrap round: after the last seen picture it gives -1, which Advance takes
    // as the sign to leave.
    for (int32_t k = std::max(index + 1, 0); k < kPictureCells; ++k) {
        const GxWString& picture = row->FileName[k];
        if (!picture.empty() && perman->m_ShowedCGFlags.contains(picture)) return k;
    }
    return -1;
}

void SeqCGModeView::ResetPicture() {
    m_PictureSize = GxVector2();
    m_StartPos = m_EndPos = m_CurrentPos = GxVector3();
}

bool SeqCGModeView::IsAnimating() const {
    // Waiting for a pan to begin counts as animating as well, because the wait is a queued action.
    return !GetBGLayer()->IsActionIdle() || GetBGLayer()->IsTransiting();
}

void SeqCGModeView::FinishAnimation() {
    GetBGLayer()->FlushActions();
    GetBGLayer()->EndTransit();
}

void SeqCGModeView::ShowPicture(int32_t entryID, int32_t index, int32_t fadeMs) {
    // Done before the checks, so an early return leaves a size of 0, and ClampToScreen then holds
    // any drag at 0.
    ResetPicture();
    // The previous picture's queued moves have to be over before the new one is loaded into the
    // same layer, or they would move the new picture.
    FinishAnimation();
    const DBCGModeRecord* row = ListedRow(entryID);
    // The pan codes sit in a second table at the same row and cell as the picture's name.
    const DBCGModeRecord* pans = PanRow(entryID);
    if (!row || !pans || index < 0 || index >= kPictureCells) return;
    const GxWString& picture = row->FileName[index];
    GxWString path = GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DirEV + picture;
    if (!GxResolveImageFileName(path)) {
        GxPrintError(u"画像がありません %s\n", picture);
        return;
    }
    GxTaskLayer* layer = GetBGLayer();
    layer->LoadImage(path, fadeMs);
    // Known only once the image is loaded; the alignment below needs both sizes.
    const int32_t width = layer->GetContentWidth();
    const int32_t height = layer->GetContentHeight();
    m_PictureSize = GxVector2(static_cast<float>(width), static_cast<float>(height));
    layer->SetPos(GxVector3());
    const GxWString& pan = pans->FileName[index];
    if (pan.empty()) return;
    std::vector<GxWString> codes;
    // Split into two parts, start and end: "LT|RT" for a 1600 wide picture on a 1280 wide screen
    // starts at x 0 and ends at x -320.
    GxSplitStringFixed(codes, pan, u"|", 2);
    m_StartPos = GxVector3(static_cast<float>(AlignX(codes[0], width)),
                           static_cast<float>(AlignY(codes[0], height)), 0.0f);
    m_EndPos = GxVector3(static_cast<float>(AlignX(codes[1], width)),
                         static_cast<float>(AlignY(codes[1], height)), 0.0f);
    layer->SetPos(m_StartPos);
    m_CurrentPos = m_StartPos;
    // An empty end code would align to 0, 0 and cause an unwanted pan, so it means standing still
    // at the start, just like equal positions.
    if (codes[1].empty() || m_EndPos == m_StartPos) {
        m_EndPos = m_StartPos;
        return;
    }
    GxVector3 way;
    m_EndPos.Sub(way, m_StartPos);
    // The time grows with the distance, which keeps the speed even: 320 pixels take 30 + 2560 =
    // 2590 ms.
    const auto moveMs = 30 + static_cast<int32_t>(8.0f * way.Length());
    // Queued ahead of the move, so the picture rests at its start position first.
    layer->AddWait(0, kPanDelayMs);
    layer->AddMoveTo(m_EndPos, moveMs, kGxInterLinear);
}

bool SeqCGModeView::IsInputAllowed() const {
    return IsUIInputAllowed(m_EventCaller, 0);
}

int32_t SeqCGModeView::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (!IsInputAllowed()) return 0;
    m_DragState.m_Pressed = 1;
    // Press and current position start out equal, so a release without movement counts as a click.
    m_DragState.m_PressX = m_DragState.m_CurrentX = pos.x;
    m_DragState.m_PressY = m_DragState.m_CurrentY = pos.y;
    // The layer may have moved since the load, through a pan or an earlier drag, so the base is
    // taken afresh at each press.
    m_CurrentPos = GetBGLayer()->GetWorldPos();
    return 0;
}

int32_t SeqCGModeView::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    if (m_DragState.m_Pressed && IsInputAllowed()) Drag(pos);
    return 0;
}

void SeqCGModeView::Drag(const GxVector2& mouse) {
    m_DragState.m_CurrentX = mouse.x;
    m_DragState.m_CurrentY = mouse.y;
    // A move event without real movement must not stop the pan or change the cursor.
    if (mouse.x == m_DragState.m_PressX && mouse.y == m_DragState.m_PressY) return;
    GxTaskLayer* layer = GetBGLayer();
    if (!layer->IsActionIdle()) {
        // A drag stops a running pan where it stands.
        layer->ClearActions();
        // The pan has moved the layer since the press, so the base is taken again to avoid a jump.
        m_CurrentPos = layer->GetWorldPos();
    }
    // Measured from the press point, not added up move by move: base 0, pressed at 600 and now at
    // 500 gives -100.
    const float x = m_CurrentPos.x + (mouse.x - m_DragState.m_PressX);
    const float y = m_CurrentPos.y + (mouse.y - m_DragState.m_PressY);
    const bool wide = m_PictureSize.x > static_cast<float>(kScreenWidth);
    const bool tall = m_PictureSize.y > static_cast<float>(kScreenHeight);
    // The cursor shows which axes can move; the clamp below holds the others at 0.
    GxSetMouseCursor(wide && tall ? kGxCursorMove
                     : wide       ? kGxCursorWestEast
                     : tall       ? kGxCursorNorthSouth
                                  : kGxCursorNoEntry);
    layer->SetPos(GxVector3(ClampToScreen(x, m_PictureSize.x, kScreenWidth),
                            ClampToScreen(y, m_PictureSize.y, kScreenHeight), 0.0f));
}

int32_t SeqCGModeView::OnMouseLeftUp(const GxVector2& /*pos*/, uint32_t /*keys*/) {
    // The drag state is left alone here, because OnUIClickEvent still has to read it.
    if (IsInputAllowed()) m_EventCaller->RaiseEvent(kUIEventLButtonUp);
    return 0;
}

int32_t SeqCGModeView::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (IsInputAllowed()) m_EventCaller->RaiseEvent(kUIEventRButtonDown);
    return 0;
}

int32_t SeqCGModeView::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    if (std::find(std::begin(kAdvanceKeys), std::end(kAdvanceKeys), virtualKey) == std::end(kAdvanceKeys))
        return 0;
    if (IsInputAllowed()) {
        GxUIEvent event;
        event.Init(m_EventCaller, kUIEventKeyDown, static_cast<int32_t>(virtualKey));
        m_EventCaller->DeliverEvent(&event);
    }
    return 1;
}

int32_t SeqCGModeView::OnUIClickEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    // Worked out before the reset below wipes the positions. Only the last position is compared,
    // so a drag that returns exactly to its press point counts as a click.
    const bool dragged = m_DragState.m_Pressed && (m_DragState.m_CurrentX != m_DragState.m_PressX ||
                                                   m_DragState.m_CurrentY != m_DragState.m_PressY);
    m_DragState.Reset();
    GxSetMouseCursor(kGxCursorArrow);
    if (dragged) return 1;
    if (sender != m_EventCaller) return 0;
    // The first click during a fade or pan only completes it; the next one advances.
    if (IsAnimating()) {
        FinishAnimation();
        return 1;
    }
    Advance();
    return 1;
}

int32_t SeqCGModeView::OnUIKeyEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender != m_EventCaller) return 0;
    m_DragState.Reset();
    GxSetMouseCursor(kGxCursorArrow);
    // Unlike a click, a key does not stop to finish the animation first; ShowPicture ends it
    // before loading the next picture.
    Advance();
    return 1;
}

int32_t SeqCGModeView::OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    // Returns 0 so that the tutorial screen's own right click is not taken here.
    if (sender && sender->GetTaskName() == kTutorialScreen) return 0;
    // Right clicks from other widgets are taken without leaving the viewer.
    if (sender == m_EventCaller) BackToGallery();
    return 1;
}

void SeqCGModeView::Advance() {
    m_PictureIndex = FindNextPicture(m_PictureIndex);
    // Needed when there is no next picture, as ShowPicture is then not called to clear the old
    // size and positions.
    ResetPicture();
    if (m_PictureIndex != -1) {
        ShowPicture(m_EntryID, m_PictureIndex, kAdvanceFadeMs);
    } else {
        BackToGallery();
    }
}

void SeqCGModeView::BackToGallery() {
    GetTaskManage()->ChangeSequenceByName(0, kGallery, 0, 0);
}
