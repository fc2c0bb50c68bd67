// The count lines of the hub and the deck-edit screen, drawn in the small
// bitmap font at fixed places of the logical screen:
//   VosTaskMainStrParam     - owned cards out of the collection's size, the
//                             player's money, then the heroine event icons
//   VosTaskDeckEditStrParam - spell and trap cards of the edited deck out of
//                             the deck's size, red while the count is negative
// Their scenes make, place and fill them. Main thread.
#pragma once

#include <cstdint>

#include "core/task_base.h"
#include "platform/sys/wide_string.h"

class VosTaskDeckEditStrParam : public GxTaskBase {
public:
    VosTaskDeckEditStrParam(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex);

    // The widgets' list at z 12300 (the hub's line shares it): the hub and
    // deck screens' background pictures are drawn in that list, so a line in
    // the scenes' list 0 would lie under them.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // It shows what its scene sets: no change of its own.
    int64_t GetNextWake(int64_t /*frameUs*/) const override {
        return IsExactly<VosTaskDeckEditStrParam>() ? kGxTaskWakeOnInput : kGxTaskWakeEveryFrame;
    }
    // The parent's world position; zero without a parent.
    GxVector3 GetWorldPos() const override;

    // "%2d/%2d" of the count and 30.
    GxWString GetText() const;
    // White, red while the count is negative.
    uint32_t GetColor() const;

    int32_t m_SpellTrapCount = 0;

protected:
    VosTaskDeckEditStrParam(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName,
                            int32_t localIndex);
};

class VosTaskMainStrParam : public VosTaskDeckEditStrParam {
public:
    // Named as a task, so it is found through the task manager by that name.
    VosTaskMainStrParam(GxTaskBase* parent, const GxWChar* taskName);

    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // It shows the record's money and count as they are set: no change of its own.
    int64_t GetNextWake(int64_t /*frameUs*/) const override {
        return IsExactly<VosTaskMainStrParam>() ? kGxTaskWakeOnInput : kGxTaskWakeEveryFrame;
    }

    // "%4d/%4d" of the owned count and 2000.
    GxWString GetCountText() const;
    // "%6d" of the player's money.
    static GxWString GetMoneyText();

    int32_t m_CardCount = 0;
};
