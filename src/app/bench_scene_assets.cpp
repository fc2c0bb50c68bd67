// The benchmark scene's game folder: its settings, tables, story, pictures,
// fonts and the settings file the measurement starts with.
#include "app/bench_scene_assets.h"

#include "app/demo_assets.h"
#include "core/core.h"
#include "core/system_config.h"
#include "core/user_config_base.h"
#include "foundation/text_convert.h"
#include "platform/sys/folders.h"
#include "platform/sys/write_file.h"
#include "script/kiv_source.h"

namespace {

// Files under one game folder; what fails is named in the errors.
class SceneFolder {
public:
    SceneFolder(std::string folder, std::vector<GxWString>* errors)
        : m_Folder(std::move(folder)), m_Errors(errors) {}

    // The path of a folder of the game folder, made.
    std::string FolderOf(const std::string& relative) const {
        const std::string path = m_Folder + "/" + relative;
        GxSysCreateDirectories(GxUtf8ToWide(path));
        return path;
    }
    // The path of a file of the game folder, its own folder made.
    std::string PathOf(const std::string& relative) const {
        const size_t slash = relative.rfind('/');
        if (slash == std::string::npos) return m_Folder + "/" + relative;
        return FolderOf(relative.substr(0, slash)) + relative.substr(slash);
    }
    void Expect(bool ok, const std::string& relative) {
        if (!ok) m_Errors->push_back(GxUtf8ToWide(relative) + u" not written");
    }
    void Text(const std::string& relative, const std::string& text) {
        GxSysWriteFile file;
        Expect(file.Open(PathOf(relative)) && file.Write(text.data(), text.size()) && file.Commit(),
               relative);
    }
    void Picture(const std::string& relative, const GxDemoPicture& picture) {
        Expect(picture.WritePng(PathOf(relative)), relative);
    }

    const std::string m_Folder;

private:
    std::vector<GxWString>* m_Errors;
};

// The system overlay's modules as plain containers (the engine builds its
// dialogs from them at start), the message window and name plate on their
// pictures, and the click-wait icon from the novel scene's image set: one
// cell, or a flip-book turning every fourth update (15 pictures a second).
std::string ModuleTable(GxBenchSceneIcon icon) {
    const std::string iconRow =
        icon == GxBenchSceneIcon::Still
            ? "10\t15\ticon_wait\tui_vynmain\ticon_wait\t32\t32\t0\t0\t0\t0\t0\t0\t0\n"
            : "10\t16\ticon_wait\tui_vynmain\ticon_wait\t32\t32\t0\t0\t0\t0\t0\t0\t4\n";
    return "# bench: the system overlay's modules, the message window, the name plate and the click-wait "
           "icon\n"
           "#ID\tUIType\tName\tImageSetName\tImageName\tWidth\tHeight\tClientLeft\tClientTop\tClientWidth\t"
           "ClientHeight\tShapeType\tFontIndex\tAnimeSpeed\n"
           "1\t1\tdlg_shutdown\t\t\t480\t200\t0\t0\t0\t0\t0\t0\t2\n"
           "2\t1\tdlg_user\t\t\t480\t200\t0\t0\t0\t0\t0\t0\t2\n"
           "3\t1\tbtn_yes\t\t\t120\t40\t0\t0\t0\t0\t0\t0\t2\n"
           "4\t1\tbtn_no\t\t\t120\t40\t0\t0\t0\t0\t0\t0\t2\n"
           "5\t1\tbtn_ok\t\t\t120\t40\t0\t0\t0\t0\t0\t0\t2\n"
           "6\t1\tbtn_cancel\t\t\t120\t40\t0\t0\t0\t0\t0\t0\t2\n"
           "7\t1\ttip_help\t\t\t240\t32\t0\t0\t0\t0\t0\t0\t2\n"
           "8\t9\tmeswin\tcg/ui/\tmeswin\t1200\t180\t40\t40\t1120\t120\t0\t2\t2\n"
           "9\t11\tnamewin\tcg/ui/\tnamewin\t240\t40\t8\t4\t224\t32\t0\t3\t2\n" +
           iconRow +
           // The choice button the scene builds at start; the scene has no choice.
           "11\t1\tbtn_select0\t\t\t800\t48\t0\t0\t0\t0\t0\t0\t2\n";
}

constexpr char kLayoutTable[] =
    "# bench: the message window with the click-wait icon at its lower right, the name plate above it\n"
    "#ID\tParentName\tParentIndex\tModuleName\tTaskName\tTaskIndex\tCreate\tVisible\tEnabled\tLeft\tTop\t"
    "OrderZ\tGroupID\tText\tLabel\tSystemSoundID\tValue\tMin\tMax\tAutoHelpTime\tDescript\n"
    "1\t$UI:SeqVynMain\t0\tmeswin\t$MESWIN:SeqVynMain\t-1\t1\t1\t1\t40\t520\t15000\t0\t\t\t0\t0\t0\t0\t-1\t\n"
    "2\t$UI:SeqVynMain\t0\tnamewin\t$NAMEWIN:SeqVynMain\t-1\t1\t1\t1\t60\t478\t15100\t0\t\t\t0\t0\t0\t0\t-"
    "1\t\n"
    "3\t$MESWIN:SeqVynMain\t0\ticon_wait\ticon_wait\t0\t1\t0\t1\t1148\t134\t15200\t0\t\t\t0\t0\t0\t0\t-1\t\n";

constexpr char kCharacterTable[] =
    "# bench: the one character who speaks\n"
    "#ID\tCharName\tSubLayerNum\tStandPath\tFacePath\tVoicePath\tVoiceVolumeID\tNCProjPath\tComment\n"
    "1\tMio\t0\tcg/stand/\tcg/face/\tvoices/mio/\t0\t\tMio, who speaks the line\n";

// One line of 39 characters, then the wait for a click. The story ends there.
constexpr char kScript[] =
    "// The benchmark scene: the background, then Mio's one line, typed at the\n"
    "// settings' text speed, waits for a click.\n"
    "*BENCH\n"
    "NAME.MODE(1)\n"
    "BG(\"bg_bench\", 0)\n"
    "'Mio「The tea is ready, so come and sit down.」\n";

// The evening sky through the window, with the setting sun.
GxDemoPicture Sky() {
    GxDemoPicture sky(428, 298);
    sky.VerticalGradient(0, 298, 0xFF2D3F7A, 0xFFF0A868);
    sky.Ellipse(300, 250, 40, 40, 0xFFFFE2A0);
    return sky;
}

// An evening room: a table with a teapot, a window onto the sky.
GxDemoPicture Background() {
    GxDemoPicture p(1280, 720);
    p.VerticalGradient(0, 560, 0xFF4A3F5C, 0xFF6B5A78);
    p.VerticalGradient(560, 160, 0xFF3A2A20, 0xFF22160F);
    p.Ellipse(960, 450, 40, 22, 0xFFE8E0D0);
    p.Fill(760, 470, 420, 24, 0xFF6A4630);
    for (int32_t leg : {790, 1130}) p.Fill(leg, 494, 20, 120, 0xFF553724);
    p.Frame(180, 80, 460, 330, 16, 0xFF2C2236);
    p.Paste(Sky(), 196, 96);
    p.Fill(404, 96, 12, 298, 0xFF2C2236);  // the window's middle bar
    return p;
}

// A dark translucent panel with a light rim.
GxDemoPicture Panel(uint32_t width, uint32_t height) {
    GxDemoPicture p(width, height, 0xC0141824);
    p.Frame(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height), 2, 0xFFB8C4DC);
    return p;
}

// A downward arrow, `drop` pixels below the top of its 32x32 picture.
GxDemoPicture Arrow(int32_t drop) {
    GxDemoPicture p(32, 32);
    for (int32_t row = 0; row < 14; ++row) {
        const int32_t half = 13 - row;
        p.Fill(16 - half - 1, 8 + drop + row, 2 * half + 2, 1, 0xFF101010);
        p.Fill(16 - half, 8 + drop + row, 2 * half, 1, 0xFFF4E8C8);
    }
    return p;
}

GxDemoImageSet NovelImageSet(GxBenchSceneIcon icon) {
    GxDemoImageSet set;
    if (icon == GxBenchSceneIcon::Still) {
        set.Add("icon_wait.png", Arrow(2));
    } else {
        std::vector<GxDemoPicture> turns;
        for (int32_t drop : {0, 1, 2, 3, 4, 3, 2, 1}) turns.push_back(Arrow(drop));
        set.AddPatterns("icon_wait.png", std::move(turns));
    }
    return set;
}

// The settings the measurement starts with: the defaults, with the text
// speed of the benchmark, as the player writes them.
bool WriteUserConfig(const std::string& gameFolder) {
    GxCore core;
    core.CreateSystemConfig()->m_SaveFolder = GxUtf8ToWide(gameFolder) + u"/";
    GxUserConfigBase config;
    config.m_TextWaitTime = kGxBenchSceneTextWaitMs;
    return config.Write(core);
}

}  // namespace

bool GxBenchWriteScene(const std::string& gameFolder, GxBenchSceneIcon icon, std::vector<GxWString>* errors) {
    const size_t errorsBefore = errors->size();
    SceneFolder scene(gameFolder, errors);
    // The name plate where its layout row puts it, above the message window's
    // left end (the settings' own default would lay it over the window's corner).
    scene.Text("system/sysconf.ini",
               "APP_TITLE=\"gxplayer bench\"\r\nAPP_SAVEDIR=\"gxplayer_bench_SAVE\"\r\n"
               "NAMEWIN_POS_NOFACE_X=60\r\nNAMEWIN_POS_NOFACE_Y=478\r\n"
               "NAMEWIN_POS_WITHFACE_X=60\r\nNAMEWIN_POS_WITHFACE_Y=478\r\n");
    scene.Text("data/db_uimodule.txt", ModuleTable(icon));
    scene.Text("data/db_uilayout.txt", kLayoutTable);
    scene.Text("data/db_vynchar.txt", kCharacterTable);
    scene.Text("data/version.txt", "bench 1\n");
    // The tables every game has, empty here.
    for (const char* table :
         {"db_bgmmode", "db_cgmode", "db_keymap", "db_rpmode", "db_systemvoice", "db_voicevolume"})
        scene.Text(std::string("data/") + table + ".txt", "# bench: no rows\n");
    for (const char* effect : {"pe_bicubic", "pe_monocolor"}) {
        scene.Text(
            std::string("models/shaders/") + effect + ".fx",
            "// A post effect the engine makes at start; the engine provides it, this file names it.\n");
    }
    scene.Expect(GxDemoWriteFonts(gameFolder), "fonts");
    scene.Picture("cg/bg/bg_bench.png", Background());
    // The novel scene's reset background, and the picture shown for one that is missing.
    scene.Picture("cg/bg/黒.png", GxDemoPicture(1280, 720, 0xFF000000));
    scene.Picture("cg/error.png", GxDemoPicture(64, 64, 0xFFFF00FF));
    scene.Picture("cg/ui/meswin.png", Panel(1200, 180));
    scene.Picture("cg/ui/namewin.png", Panel(240, 40));
    const std::string uigis = scene.FolderOf("uigis");
    scene.Expect(NovelImageSet(icon).Write(uigis, "ui_vynmain"), "uigis/ui_vynmain.gis");
    for (const char* empty : {"ui_common", "ui_iconpool"})
        scene.Expect(GxDemoImageSet().Write(uigis, empty), std::string("uigis/") + empty + ".gis");
    scene.Text("scripts/main.txt", kScript);
    scene.Expect(
        GxKivCompileScriptFolder(gameFolder + "/scripts", scene.PathOf("bincode/kivcode.qvb"), errors),
        "bincode/kivcode.qvb");
    scene.Expect(WriteUserConfig(gameFolder), "userconf.dat");
    return errors->size() == errorsBefore;
}
