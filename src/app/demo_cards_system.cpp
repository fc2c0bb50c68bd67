#include "app/demo_cards_system.h"

#include <cstdint>
#include <vector>

#include "app/demo_assets.h"
#include "core/db_engine_tables.h"
#include "scenes/saveload/seq_slot_list.h"
#include "ui/ui_button.h"
#include "ui/ui_panel.h"

namespace {

constexpr char kSlotSet[] = "ui_saveload";

// clang-format off
const GxDemoUIModule kSlotModules[] = {
    {u"btn_fileplate", GxTaskUIButtonIs::kUIType, u"btn_fileplate", 576, 120, 0},
    {u"btn_back", GxTaskUIButtonIs::kUIType, u"btn_back", 160, 48, 0},
    {u"tip_new", GxTaskUIPanelIs::kUIType, u"tip_new", 64, 24, 0},
};
// clang-format on

// One screen's places: the plates where the screen draws their thumbnails
// and captions, the back button at the top right, the mark hidden until the
// screen puts it on the newest save's plate.
void AddScreen(std::vector<GxDemoUIPlace>& places, const char16_t* ui) {
    for (int32_t plate = 0; plate < GxSeqSlotList::kPlateCount; ++plate) {
        const GxPoint2 at = GxSeqSlotList::PlateOrigin(plate);
        places.push_back({ui, u"btn_fileplate", u"btn_fileplate", plate, static_cast<float>(at.x),
                          static_cast<float>(at.y), 100, 1});
    }
    places.push_back({ui, u"btn_back", u"btn_back", 0, 1080, 72, 100, 1});
    places.push_back({ui, u"tip_new", u"tip_new", 0, 0, 0, 110, 0});
}

}  // namespace

void GxDemoCardsAddSlotScreenModules(DBUIModule& modules) {
    GxDemoAddUIModules(modules, GxDemoFirstFreeID(modules), kSlotModules, kSlotSet, "");
}

void GxDemoCardsAddSlotScreenPlaces(DBUILayout& layouts) {
    std::vector<GxDemoUIPlace> places;
    AddScreen(places, u"$UI:SeqSave");
    AddScreen(places, u"$UI:SeqLoad");
    GxDemoAddUILayouts(layouts, GxDemoFirstFreeID(layouts), places);
}

void GxDemoCardsAddSlotScreenFiles(GxDemoScreenAssets& out) {
    out.m_Pictures.push_back({"cg/ui", "bg_save.png", GxDemoScreenBackground("Save")});
    out.m_Pictures.push_back({"cg/ui", "bg_load.png", GxDemoScreenBackground("Load")});
    out.m_ImageSets.emplace_back(kSlotSet, GxDemoSaveLoadSet());
}
