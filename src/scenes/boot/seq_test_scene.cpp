/*
 * Queues a batch of numbered images with the asynchronous asset manager and draws each one in a
 * grid as soon as it has arrived. Entering stores the scope's texture handles in the slots, Draw
 * asks each handle on every pass whether it is ready, and leaving empties the slots. SubmitDraw
 * puts the scene in a render list with the parameter that Draw answers with the scene's own
 * content. Clicks are raised as events on an invisible widget, whose handlers change the sequence.
 */
#include "scenes/boot/seq_test_scene.h"

#include "core/core.h"
#include "core/fonts.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "graphics/draw.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "scenes/savedata/user_data.h"
#include "ui/ui_null.h"

namespace {

constexpr GxWChar kTutorialCatcherName[] = u"$TUTOSCR:SeqSystem";
constexpr GxWChar kClickHelp[] = u"マウス左クリック:セーブ画面に遷移\nマウス右クリック:コンフィグ画面に遷移";
constexpr GxWChar kScopeHelp[] =
    u"別シーケンスへ遷移するとそれまでの非同期読み込みは強制停止されます\nSHRSCP_"
    u"LOCALはシーケンスが変わると即解放されるリソースなので戻ってきた時は読み込みは最初からになります";
constexpr int32_t kColumns = 16;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Null without an asset manager; callers then skip the counter reset or show zeros.
GxAsyncJobManage* Jobs(const GxCore& core) {
    GxSharedAssetManage* assets = core.GetSharedAssetManage();
    return assets ? &assets->GetJobManage() : nullptr;
}

}  // namespace

SeqTest::SeqTest(GxTaskBase* parent) : GxSeqTransitBase(parent, u"SeqTest") {
    SetAcceptUIEventFlag(true);
    auto* root = new GxTaskFolder(this, u"$ROOT:SeqTest", nullptr, 0);
    auto* ui = new GxTaskFolder(root, u"$UI:SeqTest", nullptr, 0);
    m_EventCaller = new GxTaskUINull(ui, nullptr, u"null_eventcaller", 0);
}

void SeqTest::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    GxCore& core = *GetTaskManage()->GetCore();
    // User data that is absent or of another type fails the cast, and no restore scene is
    // recorded.
    if (auto* data = dynamic_cast<GxUserData*>(core.GetUserData())) data->m_RestoreSequence = GetTaskName();
    // The reset has to come before the loads below, or the jobs they add would drop out of the
    // count.
    if (GxAsyncJobManage* jobs = Jobs(core)) jobs->ResetJobCounters();
    GxSharedAssetManage* assets = core.GetSharedAssetManage();
    GxSharedScope* scope = assets ? assets->GetScope(GxSharedAssetManage::kScopeScene) : nullptr;
    // File numbers start at 1 and slots at 0: dummy_01.png goes to slot 0 and dummy_59.png to slot
    // 58, while slot 59 stays null. Without a scope every slot is null.
    for (int32_t i = 1; i <= kImageCount; ++i) {
        m_Slots[i - 1] = scope ? scope->LoadTexture(GxFormatString(u"cg/bg/dummy_%02d.png", i), 1) : nullptr;
    }
    EndTransit();
    core.GetFrameTimer().Reset();
}

void SeqTest::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    m_Slots.fill(nullptr);
}

int32_t SeqTest::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    ProcessUIEvents(this);
    CountUpdate();
    return 0;
}

int32_t SeqTest::SubmitDraw(int32_t step, int64_t elapsed) {
    GxSeqTransitBase::SubmitDraw(step, elapsed);
    // The 2 is the draw parameter that Draw checks for. Without list 5 the scene's own content is
    // not drawn.
    if (GxTaskRenderManage* list = GetTaskManage()->GetCore()->GetRenderList(5))
        list->AddTask(1000.0f, this, 2, 3);
    return 0;
}

GxWString SeqTest::GetCounterText() const {
    GxAsyncJobManage* jobs = Jobs(*GetTaskManage()->GetCore());
    // Both numbers are padded to three places, so 0 of 59 reads "Loading   0/ 59".
    return GxFormatString(u"Loading %3d/%3d", jobs ? jobs->GetDoneJobCount() : 0,
                          jobs ? jobs->GetAddedJobCount() : 0);
}

int32_t SeqTest::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam != 2) return GxSeqTransitBase::Draw(drawParam, listIndex);
    // Returns before any state is changed, so EndScene is reached only after a successful
    // BeginScene.
    if (!GxGraphics::BeginScene()) return 0;
    GxGraphics::ResetRenderState();
    if (GxFontData* font = GxGetBitmapFont(0)) {
        GxSpritePlacement at;
        at.x = 64.0f;
        at.y = 64.0f;
        GxGraphics::DrawString(GetCounterText().c_str(), font, at, kWhite, 0, 0);
    }
    if (GxGDIFontMap* map = GxGetFontMap(0)) {
        GxRect covered;
        GxDrawFontMapTextBox(&covered, map, kClickHelp, GxRect{0, 0, 1000, 64}, kWhite, 0, 0, 0, u'\n');
        GxDrawFontMapTextBox(&covered, map, kScopeHelp, GxRect{0, 100, 1000, 164}, kWhite, 0, 0, 0, u'\n');
    }
    // The images are drawn at a quarter of their size, hence the linear filter; point filtering is
    // set again after the loop.
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Linear);
    for (int32_t i = 0; i < kImageCount; ++i) {
        GxSharedAssetTexture* asset = m_Slots[i];
        // An image that is not ready leaves its cell blank. The others do not move up, because the
        // position comes from the slot number.
        if (!asset || !asset->IsReady() || !asset->GetTexture()) continue;
        GxSpritePlacement at;
        // Sixteen images to a row in cells of 80 by 100: slot 17 is column 1, row 1, at x 80 and y
        // 300. At scale 0.25 the 284 by 365 source covers 71 by 91.25, which leaves a narrow gap.
        at.x = static_cast<float>((i % kColumns) * 80);
        at.y = static_cast<float>((i / kColumns) * 100 + 200);
        at.scale = GxVector2(0.25f, 0.25f);
        // The fade ratio becomes the top byte of the colour: 0.5 gives 127, so the texture is
        // drawn with 0x7FFFFFFF.
        const auto alpha = static_cast<uint32_t>(255.0f * asset->GetFadeRatio());
        GxGraphics::DrawTexture(asset->GetTexture(), at, GxFRect{0.0f, 0.0f, 284.0f, 365.0f}, GxVector2(),
                                (alpha << 24) | 0x00FFFFFFu, 0, 0);
    }
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    GxGraphics::EndScene();
    return 0;
}

void SeqTest::RaiseClick(int32_t code) {
    if (IsUIInputAllowed(m_EventCaller, 0)) m_EventCaller->RaiseEvent(code);
}

int32_t SeqTest::OnMouseLeftDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    RaiseClick(1);
    return 0;
}

int32_t SeqTest::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    RaiseClick(2);
    return 0;
}

int32_t SeqTest::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    // The sender is not compared with the event caller: any button event the base class leaves
    // alone opens the save scene.
    if (GxSeqTransitBase::OnUIButtonEvent(sender, event)) return 0;
    GetTaskManage()->ChangeSequenceByName(0, u"SeqSave", 0, 0);
    return 0;
}

int32_t SeqTest::OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    // Only the catcher named here is ignored; an event from any other sender, even a null one,
    // opens the settings.
    if (sender && sender->GetTaskName() == kTutorialCatcherName) return 0;
    GetTaskManage()->ChangeSequenceByName(0, u"SeqConfig", 0, 0);
    return 0;
}
