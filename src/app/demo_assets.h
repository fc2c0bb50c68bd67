// The pieces our tools make game files with, and the demo game's made files:
//   GxDemoPicture        - an ARGB picture painted in code, written as PNG
//   GxDemoImageSet       - named pictures crammed into one texture, written
//                          as a ".gis" image set (text form) with its PNG
//   GxDemoWriteFonts     - the engine's eleven fixed-grid bitmap fonts
//   GxDemoWriteTone      - a short tone as a WAV file
//   GxDemoWriteSystemSounds - the buttons' and windows' system sounds
//   GxDemoWriteCellarTune - the card game's music as an Ogg Vorbis file
//   GxDemoWriteAssets    - every picture, image set and sound of the demo,
//                          its dungeon floor and its compiled script image
// Everything here is deterministic, so the tests compare the results with
// the committed files byte for byte. Paths are native (UTF-8, '/').
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sys/wide_string.h"

class DBEffect;
class GxNcProject;
class DBUILayout;
class DBUIModule;
struct VosGameTables;

class GxDemoPicture {
public:
    GxDemoPicture(uint32_t width, uint32_t height, uint32_t argb = 0);

    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t At(uint32_t x, uint32_t y) const { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }

    // Every shape is clipped to the picture; colours are 0xAARRGGBB and
    // replace what was there (no blending), except Text, which blends.
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb);
    // From the top colour at the first row to the bottom colour at the last.
    void VerticalGradient(int32_t y, int32_t h, uint32_t top, uint32_t bottom);
    void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t argb);
    void Frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t argb);
    // ASCII text in DejaVu Sans of the pixel height, its top left at (x, y);
    // false when the face cannot be opened.
    bool Text(int32_t x, int32_t y, uint32_t height, std::string_view text, uint32_t rgb);
    // The text's width in pixels at that height.
    static int32_t TextWidth(uint32_t height, std::string_view text);
    void Paste(const GxDemoPicture& picture, int32_t x, int32_t y);

    bool WritePng(const std::string& path) const;

private:
    uint32_t m_Width, m_Height;
    std::vector<uint32_t> m_Pixels;
};

class GxDemoImageSet {
public:
    // A cell under its file name ("btn_ok_off.png"), whole picture one
    // pattern; a cell of that name already here takes the new picture in its place.
    void Add(const std::string& fileName, GxDemoPicture picture);
    // A cell of several patterns of one size (a flip-book's pictures, in turn).
    void AddPatterns(const std::string& fileName, std::vector<GxDemoPicture> patterns);
    // The other set's cells after these; a cell of a name already here is
    // kept as it is (screens sharing a set share their common cells).
    void Merge(GxDemoImageSet other);
    // The first pattern of the cell of that file name; null without one.
    const GxDemoPicture* Find(const std::string& fileName) const;
    // Packs the cells in rows into one texture of power-of-two sides and
    // writes "<folder>/<name>.png" and "<folder>/<name>.gis".
    bool Write(const std::string& folder, const std::string& name) const;

private:
    struct Cell {
        std::string fileName;
        std::vector<GxDemoPicture> patterns;
    };
    std::vector<Cell> m_Cells;
};

bool GxDemoWriteFonts(const std::string& gameFolder);

// The demo's common drawing, for the generator's files apart
// (demo_game_assets.cpp): a button's four states ("<name>_off.png", "_on",
// "_over", "_na") with its label centred, a window's plate (the fill inside a
// light border) and a screen's background (a dark gradient with the heading).
void GxDemoButton(GxDemoImageSet& set, const std::string& name, int32_t w, int32_t h,
                  const std::string& label);
GxDemoPicture GxDemoPlate(int32_t w, int32_t h, uint32_t fill, int32_t border);
GxDemoPicture GxDemoScreenBackground(const char* heading);
// Aki's face, 160x160, as her face window shows it.
GxDemoPicture GxDemoAkiFace();
// What a missing picture shows in its place ("cg/error.png").
GxDemoPicture GxDemoErrorPicture();
// The image sets a story needs whatever the game: the title's five buttons
// ("ui_title"), the face frame, choice button and buttons over the message
// window ("ui_vynmain"), the overlay's dialogs and help balloon ("ui_common").
GxDemoImageSet GxDemoTitleSet();
GxDemoImageSet GxDemoNovelSet();
GxDemoImageSet GxDemoCommonSet();
// The save and load screens' slot plate, back button, page buttons and
// newest marks ("ui_saveload").
GxDemoImageSet GxDemoSaveLoadSet();

// The first ID from `first` on that no row of the table holds: a game's rows
// added after the rows already there.
template <class Table>
int32_t GxDemoFirstFreeID(const Table& table, int32_t first = 1) {
    int32_t id = first;
    while (table.GetRecord(id) != nullptr && table.GetRecord(id)->ID != 0) ++id;
    return id;
}

// The files of the demo's settings, save and load page buttons, the message
// window's buttons and the backlog (demo_screen_assets.cpp), which
// GxDemoWriteAssets writes: pictures under their folder and file name, image
// sets under their name, tones (22050 Hz, 180 ms a note) under their folder
// and file name.
struct GxDemoScreenAssets {
    struct Picture {
        std::string folder, name;
        GxDemoPicture picture;
    };
    struct Tone {
        std::string folder, name;
        std::vector<uint32_t> notes;
    };
    // A made text file (a data table), its bytes as they are written.
    struct File {
        std::string folder, name, bytes;
    };
    std::vector<Picture> m_Pictures;
    std::vector<std::pair<std::string, GxDemoImageSet>> m_ImageSets;
    std::vector<Tone> m_Tones;
    std::vector<File> m_Files;
};
GxDemoScreenAssets GxDemoMakeScreenAssets();
// The part of those every demo game shares: the settings screen's three page
// backgrounds and the image sets of its controls ("ui_config") and of the
// voice page's faces ("ui_facepanel"), and the system overlay's notice plate.
GxDemoScreenAssets GxDemoMakeSharedScreenAssets();
// Their UI modules and layout rows: the overlay's two notice panels and the
// settings screen's system, sound and voice pages, as the story demo's tables
// lay them out; their IDs counted up from the first ones given.
void GxDemoAddSharedScreenRows(DBUIModule& modules, DBUILayout& layouts, int32_t firstModuleID,
                               int32_t firstLayoutID);
// Every file of the assets into `gameFolder`, its folders made as needed; each
// file not written adds a line to *errors. False when any failed.
bool GxDemoWriteScreenAssets(const std::string& gameFolder, const GxDemoScreenAssets& assets,
                             std::vector<GxWString>* errors);
// The picture gallery's (demo_gallery_assets.cpp): its background, the image
// sets of its buttons and locked entry ("ui_extra") and of the thumbnails of
// its entries, the event pictures among them ("th_cgmode").
GxDemoScreenAssets GxDemoMakeGalleryAssets(const GxDemoPicture& lake);
// The card duels' (demo_duel_assets.cpp): the game tables in `tablesFolder`
// (cards, skills, decks, the enemies "Rival" with the two-card duel and
// "Veteran" with the full-deck duel, duel AIs, effects, the battle's UI
// tables; the tables the duels do not fill without rows), the battle's
// background, panels, cards, trash mark, image set "ui_vosbattle" and
// sounds; and the icons the battle draws by name, which go into the icon
// image set "ui_iconpool".
// `addRows` (when given) adds a game's own rows to the duels' before the
// tables are written.
GxDemoScreenAssets GxDemoMakeDuelAssets(const std::string& tablesFolder,
                                        const std::function<void(VosGameTables&)>& addRows = {});
// The icons the battle draws by name; the player's side shows her face and
// name (each game its own heroine).
GxDemoImageSet GxDemoDuelIcons(const GxDemoPicture& playerFace, const std::string& playerName);
// A name plate of the duel's board (160 x 28): blue for the player, red for an enemy.
GxDemoPicture GxDemoDuelNamePlate(const std::string& name, bool enemy);
// The duels' cards small, 88 x 124, named by their pictures ("sentinel.png"):
// the mini cards of the deck editor's field and stock take their size from them.
void GxDemoAddSmallCards(GxDemoImageSet& set);
// A card's face (268 x 370 at the top left of a clear 512 x 512 picture, the
// texture it is drawn from; "cg/card/") and its small picture (88 x 124) as
// the duels' cards are drawn: the name on a gradient of the colour.
GxDemoPicture GxDemoCardFace(const char* label, uint32_t colour);
GxDemoPicture GxDemoSmallCard(const char* label, uint32_t colour);
// The small card's hit-point bar ("vos_hbar_hp_small"): the mini card draws
// it 32 in from the card's left edge, so it ends inside the card's 2-pixel
// frame with 2 to spare.
inline constexpr int32_t kGxDemoSmallCardHPBarWidth = 52;
// A UI module row of the card game's tables: a free-texture panel names a
// picture of `panelFolder`, any other widget a cell of the image set.
struct GxDemoUIModule {
    const char16_t* name;
    int32_t type;
    const char16_t* image;  // empty: none
    int32_t width, height;
    int32_t fontIndex;
};
// A UI layout row: the widget of the module under its parent folder.
struct GxDemoUIPlace {
    const char16_t* parent;
    const char16_t* module;
    const char16_t* name;
    int32_t index;
    float left, top, orderZ;
    int32_t visible;
};
// The rows, their IDs counted up from `firstID`.
void GxDemoAddUIModules(DBUIModule& modules, int32_t firstID, std::span<const GxDemoUIModule> rows,
                        const std::string& imageSet, const std::string& panelFolder);
void GxDemoAddUILayouts(DBUILayout& layouts, int32_t firstID, std::span<const GxDemoUIPlace> rows);

// The battle's board and hand-tray models with their texture, into
// "models/" of the game folder.
bool GxDemoWriteDuelModels(const std::string& gameFolder);
// A game's own motions of the staging project (its result screens') and
// the image set their pictures are in ("efe_result.gis").
struct GxDemoStagingMotions {
    std::function<void(GxNcProject&)> add;
    std::u16string imageSet;
    GxDemoImageSet pictures;
};
// Their 2D effects (demo_duel_effects.cpp): the staging project
// "EFE_STAGING.gnc" (with `more`'s motions when given) and the projects of
// the effect table, into `folder` (the game's project folder; their image
// sets into its "gis/"); and the effect table's rows naming those projects'
// motions.
bool GxDemoWriteDuelEffects(const std::string& folder, const GxDemoStagingMotions* more = nullptr);
void GxDemoAddDuelEffectRows(DBEffect& table);
// Their cells in the image sets the scenes share: the buttons over the
// message window and the backlog's ("ui_vynmain", loaded for the whole run),
// the save and load screens' page buttons ("ui_saveload").
void GxDemoAddNovelCells(GxDemoImageSet& set);
void GxDemoAddSlotPageCells(GxDemoImageSet& set);

// The bytes as the file at path (replaced whole, or left as it was).
bool GxDemoWriteBytes(const std::string& path, const std::string& bytes);

// A mono 16-bit tone at `rate`: `notes` (Hz) one after another, each
// `noteMs` long, with a soft start and end.
bool GxDemoWriteTone(const std::string& path, uint32_t rate, const std::vector<uint32_t>& notes,
                     uint32_t noteMs);

// The system sounds every screen's buttons play (a press, a cancel, a window
// opening...) into the engine's system sound folder of `gameFolder`: one
// short note each, rising along the engine's list so they are told apart by
// ear. Each file not written adds "<file> not written" to *errors.
void GxDemoWriteSystemSounds(const std::string& gameFolder, std::vector<GxWString>* errors);

// The card game's short looping tune ("bgms/m16.ogg"), mono at
// kGxDemoTuneRate, at `path` (its folder must exist). False, with the
// reason in *error, when it cannot be written.
inline constexpr int32_t kGxDemoTuneRate = 22050;
bool GxDemoWriteCellarTune(const std::string& path, std::string* error);

// Into `gameFolder` (its folders made as needed), the script image compiled
// from the scripts in `scriptsFolder`. Each failure adds a line to *errors.
bool GxDemoWriteAssets(const std::string& scriptsFolder, const std::string& gameFolder,
                       std::vector<GxWString>* errors);
