// The actor: its visual accessors, the action builders and the executor that
// runs the two action lists.
#include "core/task_actor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/core.h"
#include "core/seq_base.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/task_message.h"
#include "platform/sys/crt_random.h"

namespace {

// Single precision, as the game's timing was tuned with.
constexpr float kTwoPi = 6.2831855f;
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kDegToRad = 0.017453292f;

// Written as a weighted sum so that w = 1 gives exactly `to`; from + (to - from) * w could miss it
// by a rounding error and leave a finished move slightly off its target.
GxVector3 Lerp(const GxVector3& from, const GxVector3& to, float w) {
    return GxVector3(from.x * (1.0f - w) + to.x * w, from.y * (1.0f - w) + to.y * w,
                     from.z * (1.0f - w) + to.z * w);
}

// The at-the-end kinds that call into task hooks (pause, kill, message).
bool IsCallOutKind(int32_t type) {
    // A range test, so it relies on these kinds standing together in the enumeration; a kind
    // inserted between them would be sent to ApplyCallOut, not ApplyAction.
    return type >= kGxActionPauseSelf && type <= kGxActionMessageScene;
}

}  // namespace

// Turns the share of time spent into the share of the way covered. At t = 0.5 ease-out gives about
// 0.835 and ease-in about 0.165; ease-in-out at t = 0.25 gives about 0.091. The value t must lie
// in 0 to 1, since std::pow of a negative base with 2.6 is not a number; RunActions clamps it.
float GxActionWeight(int32_t interMode, float t) {
    switch (interMode) {
        case kGxInterEaseOut:
            return 1.0f - std::pow(1.0f - t, 2.6f);
        case kGxInterEaseIn:
            return std::pow(t, 2.6f);
        case kGxInterEaseInOut:
            return t - std::sin(kTwoPi * t) * kInvTwoPi;
        default:
            return t;
    }
}

GxTaskActor::GxTaskActor(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName,
                         int32_t localIndex)
    : GxTaskFolder(parent, taskName, localName, localIndex) {
    AddKindFlags(kGxTaskKindActor);
}

GxTaskActor::~GxTaskActor() = default;

int32_t GxTaskActor::Update(int32_t /*step*/, int64_t elapsed) {
    // Whole milliseconds, so 16667 becomes 16. The clamp keeps a negative time from counting and
    // makes the casts to 32 bits below lossless.
    const int64_t ms = std::clamp<int64_t>(elapsed / 1000, 0, std::numeric_limits<int32_t>::max());
    // Both lists receive the full time and so run side by side. List 1 goes second, so where both
    // change the same value its result stands.
    RunActions(0, static_cast<int32_t>(ms));
    RunActions(1, static_cast<int32_t>(ms));
    return 0;
}

int64_t GxTaskActor::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may have work of its own in each frame, so only a plain actor may sleep by
    // default; ActorWake gives the answer that looks at the actions alone.
    return IsExactly<GxTaskActor>() ? ActorWake() : kGxTaskWakeEveryFrame;
}

int64_t GxTaskActor::ActorWake() const {
    // Action time is counted down in Update, so a waiting action needs every frame.
    return IsActionIdle() ? kGxTaskWakeOnInput : kGxTaskWakeEveryFrame;
}

GxVector3 GxTaskActor::GetPos() const {
    return GxVector3(m_Visual.m_Pos.x, m_Visual.m_Pos.y, m_Visual.m_Pos.z);
}

GxVector3 GxTaskActor::GetScale() const {
    return GxVector3(m_Visual.m_Scale.x, m_Visual.m_Scale.y, m_Visual.m_Scale.z);
}

GxVector3 GxTaskActor::GetRot() const {
    return GxVector3(m_Visual.m_Rot.x, m_Visual.m_Rot.y, m_Visual.m_Rot.z);
}

GxVector3 GxTaskActor::GetCenterPos() const {
    return GxVector3(m_Visual.m_CenterPos.x, m_Visual.m_CenterPos.y, m_Visual.m_CenterPos.z);
}

GxVector3 GxTaskActor::GetWorldPos() const {
    GxVector3 pos;
    // The shake is added here and kept out of GetPos, so it moves what is seen without altering
    // the stored position that moves start from. The parent's world position is then added as a
    // plain offset, without applying its scale or rotation here.
    m_Visual.m_Pos.Add(pos, m_Visual.m_ShakeOffsetPos);
    if (GetParent()) pos.AddSelf(GetParent()->GetWorldPos());
    return pos;
}

int32_t GxTaskActor::SetColor0ARGB(uint32_t argb) {
    m_Visual.m_Color0.SetARGB(argb);
    return 0;
}

// ---- lists and builders ----

void GxTaskActor::ClearActions() {
    // The visual values stay where the dropped actions had brought them; nothing is carried
    // through to its end as in FlushActions.
    for (std::deque<GxActionParam>& list : m_ActionLists) list.clear();
}

bool GxTaskActor::IsActionIdle() const {
    return m_ActionLists[0].empty() && m_ActionLists[1].empty();
}

bool GxTaskActor::AddAction(int32_t listIndex, const GxActionParam& action) {
    // The builders below ignore this result, so AddWait with an index outside the lists adds
    // nothing.
    if (listIndex < 0 || listIndex >= kActionListCount) return false;
    m_ActionLists[listIndex].push_back(action);
    return true;
}

const std::deque<GxActionParam>& GxTaskActor::GetActionList(int32_t listIndex) const {
    // Every index but 1 yields list 0, so the reference returned is valid for whatever number
    // comes in.
    return m_ActionLists[listIndex == 1 ? 1 : 0];
}

void GxTaskActor::AddWait(int32_t listIndex, int32_t milliseconds) {
    GxActionParam action;
    // ApplyAction has no case for a wait, so it changes nothing and merely holds back the actions
    // behind it in its own list.
    action.m_ActionType = kGxActionWait;
    action.m_TimeLeft = action.m_TimeTotal = milliseconds;
    AddAction(listIndex, action);
}

void GxTaskActor::AddMoveTo(const GxVector3& position, int32_t milliseconds, int32_t interMode) {
    GxActionParam action;
    action.m_ActionType = kGxActionMoveTo;
    action.m_TimeLeft = action.m_TimeTotal = milliseconds;
    // Just the target is stored. The start is read in BeginAction when the move reaches the front,
    // so a second queued move sets out from where the first one ended.
    GxCopyVector3(action.m_End, position);
    action.m_InterMode = interMode;
    AddAction(0, action);
}

void GxTaskActor::AddRotateTo(const GxVector3& rotation, int32_t milliseconds) {
    GxActionParam action;
    action.m_ActionType = kGxActionRotateTo;
    action.m_TimeLeft = action.m_TimeTotal = milliseconds;
    GxCopyVector3(action.m_End, rotation);
    action.m_InterMode = kGxInterEaseOut;
    // Goes to list 1, so the turn runs together with a move in list 0 rather than after it.
    AddAction(1, action);
}

void GxTaskActor::AddMoveBy(const GxVector3& offset) {
    GxActionParam action;
    action.m_ActionType = kGxActionMoveBy;
    action.m_TimeLeft = action.m_TimeTotal = 200;
    // Holds the offset for now; BeginAction turns it into an absolute target once the action
    // starts.
    GxCopyVector3(action.m_End, offset);
    action.m_InterMode = kGxInterLinear;
    AddAction(1, action);
}

void GxTaskActor::AddHide() {
    GxActionParam action;
    action.m_ActionType = kGxActionHide;
    // Queued behind whatever list 0 already holds, so the actor stays visible until those actions
    // are done.
    AddAction(0, action);
}

void GxTaskActor::AddPauseSelf() {
    GxActionParam action;
    action.m_ActionType = kGxActionPauseSelf;
    AddAction(0, action);
}

// ---- the executor ----

void GxTaskActor::FlushActions() {
    // Steps both lists in turn so that they keep pace with each other as in normal play. Pauses,
    // kills, messages and sounds take effect here too, and actions that a hook adds meanwhile are
    // run as well.
    while (!IsActionIdle()) {
        RunActions(0, kFlushStepMs);
        RunActions(1, kFlushStepMs);
    }
    // A shake removed by a hook through ClearActions never reaches its own reset in RunActions, so
    // the offset is cleared here too.
    m_Visual.m_ShakeOffsetPos = GxVector3();
}

// Spends the time on the list from the front and passes the rest on. With 16 ms, an action with 10
// left ends and hands 6 to the next, which goes from 20 to 14. Returns true while actions remain;
// a wrong index gives false, like an empty list.
bool GxTaskActor::RunActions(int32_t listIndex, int32_t milliseconds) {
    if (listIndex < 0 || listIndex >= kActionListCount) return false;
    std::deque<GxActionParam>& list = m_ActionLists[listIndex];
    // A negative budget would lengthen the running action; it counts as none.
    int32_t budget = std::max(milliseconds, 0);
    while (!list.empty()) {
        GxActionParam& action = list.front();
        // Done on reaching the front, not when queued, because the start values depend on what the
        // earlier actions left behind.
        if (!action.m_InitCompleted) BeginAction(action);

        // A negative time left (built so, or loaded) is nothing left to spend:
        // it must not hand budget to the actions behind it.
        const int32_t left = std::max(action.m_TimeLeft, 0);
        // An action that needs exactly the whole budget ends here and the next one waits for the
        // following call. One with no time left spends nothing when there is budget, so its
        // successor runs in the same call.
        if (left >= budget) {
            action.m_TimeLeft = left - budget;
            budget = 0;
        } else {
            budget -= left;
            action.m_TimeLeft = 0;
        }

        if (action.m_TimeLeft < 1 && IsCallOutKind(action.m_ActionType)) {
            // Taken off the list before its hook runs: the hook may clear, run
            // or refill the list, and must not meet this action there again.
            const GxActionParam done = std::move(action);
            list.pop_front();
            // The reference `action` died with pop_front, so just `done` may be used from here on.
            // The loop then looks at the list afresh, whatever the hook made of it.
            ApplyCallOut(done);
        } else {
            float t = 1.0f;
            // A total of zero keeps t at 1, which applies the end value at once and avoids
            // dividing by zero.
            if (action.m_TimeTotal >= 1) {
                const int64_t spent = int64_t{action.m_TimeTotal} - action.m_TimeLeft;
                // With a total of 400 and 100 left, t is 0.75. A time left above the total would
                // give a negative share, which the clamp turns into 0 before it reaches std::pow.
                t = std::clamp(static_cast<float>(spent) / static_cast<float>(action.m_TimeTotal), 0.0f,
                               1.0f);
            }
            ApplyAction(action, GxActionWeight(action.m_InterMode, t));
            if (action.m_TimeLeft < 1) {
                // Without this the actor would stay displaced by the last random offset, since
                // GetWorldPos keeps adding it.
                if (action.m_ActionType == kGxActionShake) m_Visual.m_ShakeOffsetPos = GxVector3();
                list.pop_front();
            }
        }
        if (budget <= 0) break;
    }
    return !list.empty();
}

void GxTaskActor::BeginAction(GxActionParam& action) {
    // Guards against a second start: the "by" kinds add the start to m_End, and doing so twice
    // would shift the target.
    action.m_InitCompleted = true;
    switch (action.m_ActionType) {
        case kGxActionAlpha:
            action.m_Start.x = static_cast<float>(m_Visual.m_Alpha);
            break;
        case kGxActionMoveTo:
            GxCopyVector3(action.m_Start, m_Visual.m_Pos);
            break;
        case kGxActionScaleTo:
            GxCopyVector3(action.m_Start, m_Visual.m_Scale);
            break;
        case kGxActionRotateTo:
            GxCopyVector3(action.m_Start, m_Visual.m_Rot);
            break;
        case kGxActionMoveBy:
            GxCopyVector3(action.m_Start, m_Visual.m_Pos);
            // Makes the offset an absolute target, so ApplyAction treats "by" and "to" alike: from
            // x = 100 an offset of 30 becomes an end of 130.
            action.m_End.AddSelf(action.m_Start);
            break;
        case kGxActionScaleBy:
            GxCopyVector3(action.m_Start, m_Visual.m_Scale);
            action.m_End.AddSelf(action.m_Start);
            break;
        case kGxActionRotateBy:
            GxCopyVector3(action.m_Start, m_Visual.m_Rot);
            action.m_End.AddSelf(action.m_Start);
            break;
        default:
            // Another range test that depends on the order of the enumeration. Kinds outside it
            // keep the m_Start they were built with.
            if (action.m_ActionType >= kGxActionShow && action.m_ActionType <= kGxActionSetBlendMode) {
                action.m_Start.x = action.m_Start.y = action.m_Start.z = 0.0f;
            }
            break;
    }
}

// Works in two stages: the first switch handles kinds that change on every call by the weight w,
// the second those that act once when their time is up and ignore w.
void GxTaskActor::ApplyAction(GxActionParam& action, float w) {
    switch (action.m_ActionType) {
        case kGxActionAlpha:
            // The fraction is cut off, not rounded: from 255 to 0 at w = 0.25 gives 191.25 and so
            // 191.
            m_Visual.m_Alpha = GxTruncateToS32((1.0f - w) * action.m_Start.x + w * action.m_End.x);
            return;
        case kGxActionMoveTo:
        case kGxActionMoveBy:
            m_Visual.m_Pos = Lerp(action.m_Start, action.m_End, w);
            return;
        case kGxActionScaleTo:
        case kGxActionScaleBy:
            m_Visual.m_Scale = Lerp(action.m_Start, action.m_End, w);
            return;
        case kGxActionRotateTo:
        case kGxActionRotateBy:
            m_Visual.m_Rot = Lerp(action.m_Start, action.m_End, w);
            return;
        case kGxActionShake:
            // Draws a new offset on even update counts and holds it in between, so each offset
            // lasts two updates.
            if (GetUpdateCount() % 2 == 0) ApplyShake(action);
            return;
        default:
            break;
    }
    // The kinds below act once, at the end; kinds outside the table only take their time.
    if (action.m_TimeLeft > 0) return;
    switch (action.m_ActionType) {
        case kGxActionShow:
            m_Visual.m_Visible = true;
            break;
        case kGxActionHide:
            m_Visual.m_Visible = false;
            break;
        case kGxActionSetAlpha:
            m_Visual.m_Alpha = GxTruncateToS32(action.m_End.x);
            break;
        case kGxActionSetColor0:
            // The end vector carries red, green and blue; the colour's alpha is left alone.
            m_Visual.m_Color0.r = action.m_End.x;
            m_Visual.m_Color0.g = action.m_End.y;
            m_Visual.m_Color0.b = action.m_End.z;
            break;
        case kGxActionSetColor1:
            m_Visual.m_Color1.r = action.m_End.x;
            m_Visual.m_Color1.g = action.m_End.y;
            m_Visual.m_Color1.b = action.m_End.z;
            break;
        case kGxActionSetBlendMode:
            m_Visual.m_BlendMode = GxTruncateToS32(action.m_End.x);
            break;
        case kGxActionPlaySound: {
            // Each link up to the sound player may be absent, and then the sound is skipped while
            // the action still counts as done.
            GxTaskManage* manager = GetTaskManage();
            GxCore* core = manager ? manager->GetCore() : nullptr;
            GxSystemSoundPlayerBase* sound = core ? core->GetSystemSoundPlayer() : nullptr;
            if (sound) sound->PlaySystemSound(GxTruncateToS32(action.m_End.x), 0);
            break;
        }
        default:
            break;
    }
}

void GxTaskActor::ApplyCallOut(const GxActionParam& action) {
    switch (action.m_ActionType) {
        case kGxActionPauseSelf:
            Pause();
            break;
        case kGxActionPauseChildren:
            PauseChildren();
            break;
        case kGxActionKillSelf:
            Kill();
            break;
        case kGxActionKillChildren:
            KillChildren();
            break;
        case kGxActionMessageSelf:
            SendActionMessage(action, this);
            break;
        case kGxActionMessageScene: {
            GxTaskManage* manager = GetTaskManage();
            // For this kind m_InterMode is not an easing mode but the index of the scene worker
            // whose current scene gets the message.
            const GxSeqWorker* worker = manager ? manager->GetSeqWorker(action.m_InterMode) : nullptr;
            if (worker) SendActionMessage(action, worker->m_Current);
            break;
        }
        default:
            break;
    }
}

void GxTaskActor::SendActionMessage(const GxActionParam& action, GxTaskBase* target) {
    // Covers a worker without a current scene as well as a target that has messages switched off.
    if (!target || (target->GetControlFlags() & kGxTaskCtrlNoMessage)) return;
    // Lives on the stack for the length of the call, so a receiver must not keep the pointer after
    // OnMessage returns. The action's m_InterParam serves as the message kind, and its start and
    // end vectors travel as the two message vectors.
    GxTaskMessage message;
    message.m_Sender = this;
    message.m_Text = action.m_Text;
    message.m_Kind = action.m_InterParam;
    message.m_Value = 0;
    message.m_Vector0 = GxVector4(action.m_Start.x, action.m_Start.y, action.m_Start.z, 0.0f);
    message.m_Vector1 = GxVector4(action.m_End.x, action.m_End.y, action.m_End.z, 0.0f);
    target->OnMessage(&message);
}

// Two random offsets whose angle turns 20 degrees every 16 ms of the shake.
// The draws stay in the order ax, mx, ay, my; the sine is single precision,
// the cosine double precision rounded to single.
void GxTaskActor::ApplyShake(const GxActionParam& action) {
    const int64_t elapsed = int64_t{action.m_TimeTotal} - action.m_TimeLeft;
    // Whole 16 ms steps: after 40 ms the division gives 2 and the phase is 40 degrees.
    const int64_t phase = 20 * (elapsed / 16);
    // Each draw is a statement of its own because the order of calls within one expression is not
    // fixed, and a changed order would give other offsets from the same random sequence.
    const int32_t ax = GxSysRand() % 360;
    const int32_t mx = GxSysRand() % 10000;
    const float angleX = static_cast<float>(ax + phase) * kDegToRad;
    const float x = static_cast<float>(
        GxTruncateToS32(static_cast<float>(mx) * std::sin(angleX) / 10000.0f * action.m_End.x));
    const int32_t ay = GxSysRand() % 360;
    const int32_t my = GxSysRand() % 10000;
    const float angleY = static_cast<float>(ay + phase) * kDegToRad;
    const float cosY = static_cast<float>(std::cos(static_cast<double>(angleY)));
    const float y =
        static_cast<float>(GxTruncateToS32(static_cast<float>(my) * cosY / 10000.0f * action.m_End.y));
    m_Visual.m_ShakeOffsetPos.x = x;
    m_Visual.m_ShakeOffsetPos.y = y;
}
