// Drop menus: a button that unfolds a column of item buttons below it and
// folds them back on the next click.
//   GxTaskUIDropMenuItemIs - one entry of the column: a plain button that rests
//                            at its layout position while the menu is closed
//   GxTaskUIDropMenuIs     - the button that opens and closes; while open it is
//                            modal (it raises the UI manager's input level)
// The owning scene fills the menu's item list, answers the menu's event 1 with
// Open and reacts to the items' clicks. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/ui_button.h"

class GxTaskUIDropMenuItemIs : public GxTaskUIButtonIs {
public:
    static constexpr int32_t kUIType = 47;

    GxTaskUIDropMenuItemIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                           int32_t localIndex);
    ~GxTaskUIDropMenuItemIs() override;

    // The base's, then the home position from the record's Left and Top.
    void ApplyLayoutData(const DBUILayoutRecord& record) override;
    bool LoadImage() override;
    // The plain button's press, refused while the shutdown dialog is open.
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // As a plain button: its slides and fades are actions.
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUIDropMenuItemIs>() ? ButtonWake(frameUs) : kGxTaskWakeEveryFrame;
    }

    // Where the item rests while the menu is closed.
    const GxVector2& GetHomePos() const { return m_HomePos; }
    void SetHomePos(const GxVector2& pos) { m_HomePos = pos; }

private:
    GxVector2 m_HomePos{0.0f, 0.0f};
};

class GxTaskUIDropMenuIs : public GxTaskUIButtonIs {
public:
    static constexpr int32_t kUIType = 48;
    // The unfolding slide and fade, and the fold a click starts.
    static constexpr int32_t kOpenMs = 150;
    static constexpr int32_t kFadeInMs = 120;
    static constexpr int32_t kCloseMs = 150;

    GxTaskUIDropMenuIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                       int32_t localIndex);
    ~GxTaskUIDropMenuIs() override;

    // Only the widget's keys: the images, the open flag and the items are not kept.
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    bool LoadImage() override;
    // No hover change while open.
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    // While open, a click anywhere closes the menu (no event); closed, the
    // plain button's press (event 1).
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // While open, closes the menu; never consumed.
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // As a plain button: the fold's pause of the items is an action.
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUIDropMenuIs>() ? ButtonWake(frameUs) : kGxTaskWakeEveryFrame;
    }

    // Hides the help tip, raises the input level and takes it as the menu's
    // modal priority, resumes the children and slides item i from its home
    // down by i item heights while it fades in. The argument is not used.
    void Open(int32_t unused = 0);
    // Slides the items home over `ms` and pauses the children when that ends.
    // Only a menu that is open gives its input level back. Returns true.
    bool Close(int32_t ms);
    bool IsOpen() const { return m_Open; }

    // Not owned: the owning scene fills and empties it; item i unfolds to row i.
    std::vector<GxTaskUIDropMenuItemIs*>& GetItems() { return m_Items; }

protected:
    // "On" while open too.
    int32_t ChooseImageIndex(bool allowed) const override;

private:
    std::vector<GxTaskUIDropMenuItemIs*> m_Items;
    bool m_Open = false;
};
