// VosTaskUILargeCard: the big card beside every card list. It watches the card
// widgets registered with it (their card inspectors), shows the full picture
// of the card under the pointer fading in with its details, puts the card's
// title text into a linked text widget, and lets full pictures go once the
// pointer has been away from their widget for a while. Scenes make it in code.
// Main thread only; the pictures load on the shared-asset workers.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ui_widget_base.h"

class GxSharedAssetTexture;
class GxSharedScope;
class VosCardInspector;
class VosCardParam;

class VosTaskUILargeCard : public GxTaskUIBase {
public:
    static constexpr int32_t kWidth = 260;
    static constexpr int32_t kHeight = 362;
    // New pictures are requested only while the card-image scope holds fewer.
    static constexpr size_t kMaxCardImages = 7;

    // The task name and the index are not used: the widget goes by its local name.
    VosTaskUILargeCard(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                       int32_t localIndex);
    ~VosTaskUILargeCard() override;

    // Nothing while the shutdown dialog is open; else the base's, then the inspection.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while a watched widget's idle period runs or the shown
    // picture fades in; else only input changes it.
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // The picture follows the card: nothing to take by path.
    bool SetImagePath(const GxWString& path) override;
    // Requests the shown card's full picture (while the scope has room) and
    // takes the card's size. False without a card.
    bool LoadImage() override;
    // The pictures are let go by the inspection, not here.
    void ReleaseImage() override {}

    // The back (nothing shown, auto-inspect on) or the picture with its
    // details, and the title text.
    virtual void DrawCard();
    virtual void AddInspector(VosCardInspector* inspector);
    virtual void ClearInspectors() { m_Inspectors.clear(); }

    // One frame of watching: the first inspected card of the registered
    // widgets is shown; the pictures of widgets idle long enough are let go
    // unless the shown card has the same name.
    void InspectCards();
    // The shown card's picture in the card-image scope; null without one.
    GxSharedAssetTexture* FindCardFaceAsset() const;
    // The picture's opacity: twice the asset's fade, at most 1; 0 while it loads.
    float GetFaceFade() const;

    // A fixed card (for a scene that turns auto-inspection off): shown and
    // its picture requested; null shows nothing.
    void ShowCard(VosCardParam* card);
    // The pool's card of the id shown: held by id as the card widgets hold
    // theirs, so a card the pool has freed since is none.
    VosCardParam* GetCard() const;
    bool IsShowing() const { return m_IsShowing; }
    int32_t GetInspectorCount() const { return static_cast<int32_t>(m_Inspectors.size()); }

    bool m_IsDetails = true;
    // Set by the scene; not owned.
    GxTaskUIBase* m_pDescText = nullptr;
    int32_t m_TitleDeckIndex = 0;
    bool m_IsAutoInspect = true;

private:
    static GxSharedScope* CardImageScope();
    void UpdateTitleText();

    bool m_IsShowing = false;
    std::vector<VosCardInspector*> m_Inspectors;  // not owned
    uint64_t m_CardEntityID = 0;                  // 0: none
};
