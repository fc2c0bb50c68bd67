// The battle's card actors as they are seen:
//   VosTaskBattleCardView       - a card actor that draws its card as a quad
//                                 lying on the board (face, back, printed
//                                 details, highlights, flash) or as the flat
//                                 pop-up image, answers the pointer's ray, and
//                                 requests its pictures
//   VosCreateBattleCardView     - its creator, installed with VosSetBattleCardCreator
//   VosSetCardBackTexture       - the module's card back, lent while it is loaded
//   VosGetBattleAssetScope      - the shared-asset scope of the battle's pictures
// The pictures load on the job workers; an actor never waits for one and
// draws what is ready. Main thread.
#pragma once

#include <cstdint>

#include "game/battle/vos_task_battle_card.h"

class GxSharedAssetTexture;
class GxSharedScope;
class GxTextureBase;

// The scope the battle scenes keep their pictures in.
constexpr int32_t kVosBattleAssetScope = 4;

class VosTaskBattleCardView : public VosTaskBattleCard {
public:
    using VosTaskBattleCard::VosTaskBattleCard;

    // Requests the card image and the highlight; takes the card back; the
    // frame counter and the world matrix start again.
    void OnSequenceEnter(int32_t workIndex) override;
    // Drops the queued UI events and the highlight (the scope keeps it).
    void OnSequenceLeave(int32_t workIndex) override;
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // Requests "cg/card/" + the card's image with 2 mip levels.
    bool PreloadCardImage() override;
    // The pointer's ray from the camera against the quad's two triangles.
    bool HitTestScreenPoint(float x, float y, float* distance) override;
    // Null without a card or before its request.
    GxSharedAssetTexture* FindCardImage() const;

    GxTextureBase* m_pCardBackTexture = nullptr;          // the module's; not owned
    GxSharedAssetTexture* m_pHighlightTexture = nullptr;  // the scope's

private:
    void DrawOnBoard();
    void DrawPopUp();
    void DrawHighlight(float alpha, uint32_t blendMode);
};

VosTaskBattleCard* VosCreateBattleCardView(GxTaskBase* parent, const GxWChar* localName, int32_t localIndex,
                                           SeqVosBattle* battle);

// The module core lends its card back while it holds it (null: none).
void VosSetCardBackTexture(GxTextureBase* texture);
GxTextureBase* VosGetCardBackTexture();
// Null without a core, its shared assets or the scope.
GxSharedScope* VosGetBattleAssetScope();
// Ready and holding a picture. A file that could not be read leaves the
// asset ready without one; its loader reported it once, when it ran.
bool VosIsTextureReady(const GxSharedAssetTexture* asset);
