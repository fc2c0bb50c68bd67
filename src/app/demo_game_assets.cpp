// The demo game's made files: fonts, pictures, image sets, its sound and its
// compiled script image.
#include <utility>

#include "app/demo_assets.h"
#include "foundation/text_convert.h"
#include "platform/font/font_face.h"
#include "platform/gpu/gpu_image.h"
#include "platform/sys/folders.h"
#include "script/kiv_source.h"

namespace {

struct Grid {
    const char* name;
    uint32_t first, last, cellWidth, cellHeight, columns, advance;
};

// The layouts the set-up gives the fonts (advance 0: the cell width).
constexpr Grid kGrids[] = {
    {"FONT8X16SYS", 0x20, 0x7E, 8, 16, 16, 0},     {"FONT8X16NUM", 0x20, 0x39, 8, 16, 7, 0},
    {"FONT22X32NUM", 0x30, 0x39, 22, 32, 5, 0},    {"FONT14X16ANSI", 0x20, 0x5A, 14, 16, 8, 12},
    {"FONT12X16ANSI", 0x20, 0x5A, 12, 16, 8, 10},  {"FONT12X14ANSI", 0x20, 0x5A, 12, 14, 8, 10},
    {"FONT12X18ANSI", 0x20, 0x5A, 12, 18, 10, 10}, {"FONT16X22NUM", 0x30, 0x39, 16, 22, 5, 0},
    {"FONT22X30NUM", 0x30, 0x39, 22, 30, 5, 0},    {"FONT24X32NUM", 0x30, 0x39, 24, 32, 5, 0},
    {"FONT16X16COND", 0x41, 0x7A, 16, 16, 8, 0},
};

uint32_t PowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Each character of the font's range in its cell, white with coverage as
// alpha, on a transparent texture whose sides are powers of two (the grid at
// its top left).
bool DrawFont(const Grid& g, const std::string& folder) {
    const uint32_t count = g.last - g.first + 1;
    const uint32_t rows = (count + g.columns - 1) / g.columns;
    const uint32_t width = PowerOfTwo(g.columns * g.cellWidth);
    const uint32_t height = PowerOfTwo(rows * g.cellHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    auto face = GxSysFontFace::Open(u"DejaVu Sans Mono", g.cellHeight);
    if (!face) return false;
    const uint32_t advance = g.advance ? g.advance : g.cellWidth;
    for (uint32_t i = 0; i < count; ++i) {
        GxSysGlyphBitmap glyph;
        if (!face->RenderGlyph(g.first + i, &glyph)) continue;
        const int32_t cellX = static_cast<int32_t>((i % g.columns) * g.cellWidth);
        const int32_t cellY = static_cast<int32_t>((i / g.columns) * g.cellHeight);
        // Centred on the advance, standing on the face's baseline.
        const int32_t left = cellX + (static_cast<int32_t>(advance) - glyph.advance) / 2 + glyph.originX;
        const int32_t top = cellY + face->GetAscent() - glyph.originY;
        for (uint32_t y = 0; y < glyph.blackBoxY; ++y) {
            for (uint32_t x = 0; x < glyph.blackBoxX; ++x) {
                const int32_t px = left + static_cast<int32_t>(x);
                const int32_t py = top + static_cast<int32_t>(y);
                if (px < cellX || py < cellY || px >= cellX + static_cast<int32_t>(g.cellWidth) ||
                    py >= cellY + static_cast<int32_t>(g.cellHeight))
                    continue;
                const uint32_t level = glyph.levels[y * glyph.pitch + x];
                const uint32_t alpha = level >= 64 ? 255 : level * 255 / 64;
                pixels[static_cast<size_t>(py) * width + static_cast<size_t>(px)] = alpha << 24 | 0xFFFFFF;
            }
        }
    }
    const std::string path = folder + "/fonts/" + g.name + ".png";
    return GxGpuWritePngFile(GxUtf8ToWide(path), width, height, pixels.data());
}

class Maker {
public:
    Maker(const std::string& folder, std::vector<GxWString>* errors) : m_Folder(folder), m_Errors(errors) {}

    void Check(bool ok, const std::string& what) {
        if (!ok) m_Errors->push_back(GxUtf8ToWide(what) + u" not written");
    }
    std::string Folder(const std::string& relative) {
        const std::string path = m_Folder + "/" + relative;
        GxSysCreateDirectories(GxUtf8ToWide(path));
        return path;
    }
    void Picture(const std::string& folder, const std::string& name, const GxDemoPicture& picture) {
        Check(picture.WritePng(Folder(folder) + "/" + name), folder + "/" + name);
    }
    void ImageSet(const std::string& name, const GxDemoImageSet& set) {
        Check(set.Write(Folder("uigis"), name), "uigis/" + name + ".gis");
    }

    const std::string m_Folder;

private:
    std::vector<GxWString>* m_Errors;
};

// ---- the demo's pictures ----

GxDemoPicture Room() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 520, 0xFFE8D5B0, 0xFFD9BE8C);    // wall
    p.VerticalGradient(520, 200, 0xFF8A5A32, 0xFF5E3B1E);  // floor
    p.Fill(760, 90, 380, 300, 0xFF6E4A2A);                 // window frame
    GxDemoPicture sky(348, 268);
    sky.VerticalGradient(0, 268, 0xFF9CCBF0, 0xFFE9F4FB);
    p.Paste(sky, 776, 106);
    p.Fill(946, 106, 8, 268, 0xFF6E4A2A);
    p.Fill(120, 380, 420, 30, 0xFF7A4E2C);  // shelf
    return p;
}

GxDemoPicture Street() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 430, 0xFF5FA8E8, 0xFFCFE6F7);  // sky
    p.Fill(0, 430, 1280, 290, 0xFF8E8E8E);               // road
    p.Fill(0, 560, 1280, 12, 0xFFF2F2F2);
    const uint32_t houses[] = {0xFFC9705A, 0xFFE0B45C, 0xFF7FA66B, 0xFF8C7CB8};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = 40 + i * 320;
        p.Fill(x, 200 - (i % 2) * 40, 240, 230 + (i % 2) * 40, houses[i]);
        p.Fill(x + 40, 260, 60, 60, 0xFFFDF6D8);
        p.Fill(x + 140, 260, 60, 60, 0xFFFDF6D8);
    }
    return p;
}

GxDemoPicture Lake() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 360, 0xFFF4A259, 0xFFFCE3C4);    // evening sky
    p.Ellipse(900, 330, 70, 70, 0xFFFFF1B8);               // sun
    p.VerticalGradient(360, 360, 0xFF3C7FB8, 0xFF1C3F66);  // lake
    p.Fill(0, 340, 1280, 24, 0xFF4F7A3A);                  // far shore
    p.Fill(860, 420, 80, 6, 0xFFFFE7A6);                   // the sun on the water
    p.Fill(840, 460, 120, 6, 0xFFFFE7A6);
    return p;
}

GxDemoPicture TitleBackground() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 720, 0xFF1E2A4A, 0xFF5A3D6E);
    p.Fill(0, 150, 1280, 140, 0xFF2A2F55);
    p.Text(80, 180, 72, "An Afternoon Walk", 0xFFFFFF);
    return p;
}

// Aki: a simple figure in her standing picture and her face.
GxDemoPicture Stand() {
    GxDemoPicture p(400, 640);
    p.Fill(110, 250, 180, 390, 0xFF3D6FB6);    // dress
    p.Ellipse(200, 150, 95, 105, 0xFF2B1D14);  // hair
    p.Ellipse(200, 170, 80, 88, 0xFFF6D7BE);   // face
    p.Ellipse(170, 160, 8, 11, 0xFF2B1D14);    // eyes
    p.Ellipse(230, 160, 8, 11, 0xFF2B1D14);
    p.Fill(185, 210, 30, 5, 0xFFC0504D);  // mouth
    return p;
}

GxDemoPicture Face() {
    GxDemoPicture p(160, 160);
    p.Ellipse(80, 76, 74, 76, 0xFF2B1D14);
    p.Ellipse(80, 90, 60, 64, 0xFFF6D7BE);
    p.Ellipse(58, 84, 6, 8, 0xFF2B1D14);
    p.Ellipse(102, 84, 6, 8, 0xFF2B1D14);
    p.Fill(68, 120, 24, 4, 0xFFC0504D);
    return p;
}

// The save and load screens' background: a dark gradient with the heading.
GxDemoPicture SlotScreen(const char* heading) {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 720, 0xFF1E2A4A, 0xFF2E3E5E);
    p.Text(52, 40, 48, heading, 0xFFFFFF);
    return p;
}

// ---- the UI's image sets ----

// A button's four states under "<name>_off.png", "_on", "_over" and "_na",
// its label centred.
void Button(GxDemoImageSet& set, const std::string& name, int32_t w, int32_t h, const std::string& label) {
    struct State {
        const char* suffix;
        uint32_t fill, text;
    };
    const State states[] = {{"_off", 0xE0304060, 0xFFFFFF},
                            {"_on", 0xF0506C9C, 0xFFFFFF},
                            {"_over", 0xF0405880, 0xFFF0C0},
                            {"_na", 0x80303030, 0x909090}};
    const int32_t textHeight = h * 11 / 20;
    for (const State& state : states) {
        GxDemoPicture p(static_cast<uint32_t>(w), static_cast<uint32_t>(h), state.fill);
        p.Frame(0, 0, w, h, 2, 0xFFD0D8E8);
        p.Text((w - GxDemoPicture::TextWidth(static_cast<uint32_t>(textHeight), label)) / 2,
               (h - textHeight) / 2, static_cast<uint32_t>(textHeight), label, state.text);
        set.Add(name + state.suffix + ".png", std::move(p));
    }
}

GxDemoImageSet TitleSet() {
    GxDemoImageSet set;
    const char* const buttons[][2] = {{"btn_title_start", "Start"},
                                      {"btn_title_load", "Load"},
                                      {"btn_title_visual", "Gallery"},
                                      {"btn_title_config", "Settings"},
                                      {"btn_title_exit", "Quit"}};
    for (const auto& [name, label] : buttons) Button(set, name, 240, 48, label);
    return set;
}

// A window's plate: the fill inside a light border.
GxDemoPicture Plate(int32_t w, int32_t h, uint32_t fill, int32_t border) {
    GxDemoPicture plate(static_cast<uint32_t>(w), static_cast<uint32_t>(h), fill);
    plate.Frame(0, 0, w, h, border, 0xFFB8C4DC);
    return plate;
}

// What a missing picture shows in its place: a magenta and black check that
// no scene would use on purpose.
GxDemoPicture ErrorPicture() {
    GxDemoPicture p(64, 64, 0xFF000000);
    for (int32_t y = 0; y < 64; y += 16) {
        for (int32_t x = (y / 16 % 2) * 16; x < 64; x += 32) p.Fill(x, y, 16, 16, 0xFFFF00FF);
    }
    return p;
}

// The system overlay's dialogs: a plate for the question and its answer
// buttons; the help balloon.
GxDemoImageSet CommonSet() {
    GxDemoImageSet set;
    set.Add("dlg_base.png", Plate(480, 200, 0xE8182038, 3));
    // The help balloon: 16x16 tiles of its corners, edges and middle.
    set.Add("tip_help.png", Plate(64, 64, 0xF0182038, 2));
    const char* const buttons[][2] = {
        {"btn_yes", "Yes"}, {"btn_no", "No"}, {"btn_ok", "OK"}, {"btn_cancel", "Cancel"}};
    for (const auto& [name, label] : buttons) Button(set, name, 120, 40, label);
    return set;
}

// The save and load screens: a slot plate (its thumbnail and caption are
// drawn over it), the back button and the newest page's marker (a stripe
// over the top of that page's button, which keeps its number readable).
GxDemoImageSet SaveLoadSet() {
    GxDemoImageSet set;
    Button(set, "btn_fileplate", 576, 120, "");
    Button(set, "btn_back", 160, 48, "Back");
    set.Add("tip_pagenew.png", GxDemoPicture(32, 6, 0xFFE0A040));
    GxDemoAddSlotPageCells(set);
    return set;
}

GxDemoImageSet NovelSet() {
    GxDemoImageSet set;
    set.Add("tip_facewindow.png", Plate(176, 176, 0xC0101828, 3));
    Button(set, "btn_select", 800, 48, "");
    GxDemoAddNovelCells(set);
    return set;
}

}  // namespace

void GxDemoButton(GxDemoImageSet& set, const std::string& name, int32_t w, int32_t h,
                  const std::string& label) {
    Button(set, name, w, h, label);
}

GxDemoPicture GxDemoPlate(int32_t w, int32_t h, uint32_t fill, int32_t border) {
    return Plate(w, h, fill, border);
}

GxDemoPicture GxDemoScreenBackground(const char* heading) {
    return SlotScreen(heading);
}

GxDemoPicture GxDemoAkiFace() {
    return Face();
}

GxDemoPicture GxDemoErrorPicture() {
    return ErrorPicture();
}

GxDemoImageSet GxDemoTitleSet() {
    return TitleSet();
}

GxDemoImageSet GxDemoNovelSet() {
    return NovelSet();
}

GxDemoImageSet GxDemoCommonSet() {
    return CommonSet();
}

GxDemoImageSet GxDemoSaveLoadSet() {
    return SaveLoadSet();
}

bool GxDemoWriteScreenAssets(const std::string& gameFolder, const GxDemoScreenAssets& assets,
                             std::vector<GxWString>* errors) {
    const size_t errorsBefore = errors->size();
    Maker make(gameFolder, errors);
    for (const auto& [folder, name, picture] : assets.m_Pictures) make.Picture(folder, name, picture);
    for (const auto& [name, set] : assets.m_ImageSets) make.ImageSet(name, set);
    for (const auto& [folder, name, notes] : assets.m_Tones)
        make.Check(GxDemoWriteTone(make.Folder(folder) + "/" + name, 22050, notes, 180), folder + "/" + name);
    for (const auto& [folder, name, bytes] : assets.m_Files)
        make.Check(!bytes.empty() && GxDemoWriteBytes(make.Folder(folder) + "/" + name, bytes),
                   folder + "/" + name);
    return errors->size() == errorsBefore;
}

bool GxDemoWriteFonts(const std::string& gameFolder) {
    GxSysCreateDirectories(GxUtf8ToWide(gameFolder + "/fonts"));
    bool ok = true;
    for (const Grid& g : kGrids) ok = DrawFont(g, gameFolder) && ok;
    return ok;
}

bool GxDemoWriteAssets(const std::string& scriptsFolder, const std::string& gameFolder,
                       std::vector<GxWString>* errors) {
    const size_t errorsBefore = errors->size();
    Maker make(gameFolder, errors);
    make.Check(GxDemoWriteFonts(gameFolder), "fonts");
    const GxDemoPicture lake = Lake();
    make.Picture("cg", "error.png", ErrorPicture());
    make.Picture("cg/ui", "bg_title.png", TitleBackground());
    // The message window and the name plate are free-texture panels: their
    // pictures are files of their own.
    make.Picture("cg/ui", "tip_msgwindow.png", Plate(1200, 180, 0xC0101828, 3));
    make.Picture("cg/ui", "tip_namewindow.png", Plate(240, 44, 0xE0283C64, 2));
    make.Picture("cg/ui", "bg_save.png", SlotScreen("Save"));
    make.Picture("cg/ui", "bg_load.png", SlotScreen("Load"));
    make.Picture("cg/bg", "black.png", GxDemoPicture(1280, 720, 0xFF000000));
    make.Picture("cg/bg", "bg_room.png", Room());
    make.Picture("cg/bg", "bg_street.png", Street());
    make.Picture("cg/ev", "ev_lake.png", lake);
    make.Picture("cg/stand", "aki_stand.png", Stand());
    make.Picture("cg/face", "aki_face.png", Face());
    make.ImageSet("ui_title", TitleSet());
    make.ImageSet("ui_vynmain", NovelSet());
    make.ImageSet("ui_common", CommonSet());
    // The engine loads the icon set at start; the demo keeps the duels' icons
    // in it as before.
    make.ImageSet("ui_iconpool", GxDemoDuelIcons(GxDemoAkiFace(), "Aki"));
    make.ImageSet("ui_saveload", SaveLoadSet());
    // The settings, the save and load pages, the message window's buttons, the
    // backlog; the gallery. (The card duels and the demo floor are the card
    // game's: demo_cards_assets.h.)
    for (const GxDemoScreenAssets& screens : {GxDemoMakeScreenAssets(), GxDemoMakeGalleryAssets(lake)})
        GxDemoWriteScreenAssets(gameFolder, screens, errors);
    GxDemoWriteSystemSounds(gameFolder, errors);
    // Aki's greeting: three rising notes.
    make.Check(GxDemoWriteTone(make.Folder("voices/aki") + "/aki_hello.wav", 22050, {523, 659, 784}, 180),
               "voices/aki/aki_hello.wav");
    std::vector<GxWString> scriptErrors;
    make.Check(
        GxKivCompileScriptFolder(scriptsFolder, make.Folder("bincode") + "/kivcode.qvb", &scriptErrors),
        "bincode/kivcode.qvb");
    errors->insert(errors->end(), scriptErrors.begin(), scriptErrors.end());
    return errors->size() == errorsBefore;
}
