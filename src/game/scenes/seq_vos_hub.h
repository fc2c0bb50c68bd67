// SeqVosMain (the hub): the card game's hub, the screen the player comes back to
// between dungeons, battles and shops. It shows the background, the
// heroine's standing picture, her message, the money and card count
// (VosTaskMainStrParam), the heroine-event buttons and the menu: exploration
// and card composition go to the story at a label, the shops, the
// collection and the save, load and settings scenes are changed to, and the
// deck list hands the chosen deck to the story's "VOS_DECK_EDIT".
// Every entry sets the restore scene to the hub and refreshes the screen from
// the player record (dropping deleted and temporary cards); leaving gives back
// the image set, the pictures and the modal holds.
//   SeqVosMain, VosGetExploreDungeonID
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "game/scenes/seq_vos_screen.h"

class GxTaskLayer;
class GxTaskUIDropMenuIs;
class GxTaskUIScreenFx;
class VosTaskMainStrParam;
class VosTaskUIListViewFx;

// The dungeon row of exploration area i (0-7): "探索08" for 0 down to "探索01"
// for 7; row 0 for an index of 8 or more, or a name the table lacks.
int32_t VosGetExploreDungeonID(int32_t area);

class SeqVosMain : public SeqVosScreen {
public:
    explicit SeqVosMain(GxTaskBase* parent);
    ~SeqVosMain() override;

    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    // The queued UI events, then a chosen deck handed to the story; the frame count.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while a chosen deck waits to be handed over; then still but
    // for input (ScreenWake).
    int64_t GetNextWake(int64_t frameUs) const override;
    // With no widget under the cursor this frame the help text empties; then the scene's drawing.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // While the deck list is shown, a right click closes it as its close button does.
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUILeaveEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    void SetCharaMessage(const GxWString& text);
    void SetHelpText(const GxWString& text);
    // One row per player deck: its number, spell and trap cards of 30 and guardians of 6.
    void RefreshDeckSelectList();
    // An explore item per playable area; the explore button only with one.
    void UpdateExploreMenu();
    void OpenDeckSelect();
    void CloseDeckSelect();
    void BuildShopMenu();
    // The standing picture of the record's character from its layer names.
    void BuildStandPicture(const GxVector4& position, float orderZ);
    // Its layers' files (those found) added to `files`; false without a character.
    bool StandPictureFiles(std::vector<GxWString>* files);
    // The background, the image set and the standing picture's layers.
    bool GetVisitPictures(VisitPictures* pictures) override;
    void RefreshHeroineButtons();

    GxTaskFolder* GetMenuFolder() const { return m_MenuFolder; }
    VosTaskUIListViewFx* GetDeckList() const { return m_DeckList; }
    GxTaskUIDropMenuIs* GetExploreMenu() const { return m_ExploreMenu; }
    GxTaskUIDropMenuIs* GetShopMenu() const { return m_ShopMenu; }
    VosTaskMainStrParam* GetStatusLine() const { return m_StatusLine; }
    GxTaskLayer* GetStandLayer() const { return m_StandLayer; }
    bool IsDeckListShown() const;
    bool IsExploreAvailable() const { return m_ExploreAvailable != 0; }

protected:
    // BackSpace: the deck list's close.
    std::vector<GxWString> BackKeyButtons() const override;

private:
    // The explore items "vos_btn_exploremenu" 0, 1, ... that exist.
    std::vector<GxTaskUIBase*> ExploreItems() const;
    void GoTo(const GxWChar* sceneName);

    GxTaskFolder* m_MenuFolder = nullptr;
    GxTaskFolder* m_EventWindow = nullptr;
    VosTaskUIListViewFx* m_DeckList = nullptr;
    GxTaskUIDropMenuIs* m_ExploreMenu = nullptr;
    VosTaskMainStrParam* m_StatusLine = nullptr;
    GxTaskUIDropMenuIs* m_ShopMenu = nullptr;
    GxTaskUIScreenFx* m_Screen = nullptr;
    GxTaskLayer* m_StandLayer = nullptr;
    uint8_t m_DeckEditPending = 0;
    uint8_t m_ExploreAvailable = 1;
    GxTaskUIBase* m_CharaMessage = nullptr;
    GxTaskUIBase* m_HelpWindow = nullptr;
    GxTaskUIBase* m_StoryButton = nullptr;
};
