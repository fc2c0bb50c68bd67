// The demo game played as a player would, headless, for the play tests: the
// program's core with every service of gxplayer on a copy of demo/, a
// temporary save folder and a fake clock, input posted to the window's
// message queue from the frames (a failed step asks the core to quit). Each
// step waits until the screen is still (no frame presented for a few passes
// with no picture loading) and its condition holds, then acts.
//   DemoPlay       - the steps, run from the frames, with clicks, keys,
//                    widget lookups, read-backs and waits on the picture
//   RunDemo        - one start of the program with the steps
//   PlaysThrough   - one start played to its end with exit code 0
//   SeededStartAt  - a developer start at a script label with the seed 1
//   HeldArrow      - the up arrow held down in the program's place of input
//   ReadBytes      - a file's bytes
//   ReadLog        - a log of the save folder, as UTF-8
//   TimesNamed     - how often a log names a file
//   LogLinesNaming - the lines of a log naming any of some names
// Included by test sources only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/player_services.h"
#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/input.h"
#include "core/shared_asset.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "foundation/byte_order.h"
#include "foundation/text_convert.h"
#include "game/battlescene/widgets/vos_widget_registry.h"
#include "game/core/vos_ui_widgets.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "graphics/d3d_resource.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_device.h"
#include "platform/input/scan_code.h"
#include "platform/window/virtual_key.h"
#include "support/core/core_test_fixture.h"
#include "support/platform/fake_clock.h"
#include "support/platform/fake_input_source.h"
#include "support/platform/gpu_test_device.h"
#include "ui/ui_widget_registry.h"

namespace demo_play {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
// Passes without a presented frame before the screen counts as still.
constexpr int32_t kStillPasses = 4;
// A step that is not ready after this many passes fails the play.
constexpr int32_t kStepBudget = 600;

struct Frame {
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t x, int32_t y) const { return pixels.at(static_cast<size_t>(y * kWidth + x)); }
};

// The shown widget of the local name and index in the chain of tasks from
// `first` and below them.
inline GxTaskUIBase* FindShownWidget(GxTaskBase* first, const GxWString& name, int32_t index) {
    for (GxTaskBase* task = first; task; task = task->GetNextSibling()) {
        if (auto* widget = dynamic_cast<GxTaskUIBase*>(task); widget && widget->GetTaskLocalName() == name &&
                                                              widget->GetTaskLocalIndex() == index &&
                                                              widget->IsVisible() && widget->IsRunning())
            return widget;
        if (GxTaskUIBase* found = FindShownWidget(task->GetFirstChild(), name, index)) return found;
    }
    return nullptr;
}

// The cursor the widgets read in their update stands where the last mouse
// message was posted, as a real mouse moves the system cursor while it sends
// its messages; it starts off the screen.
inline GxVector2& PostedCursor() {
    static GxVector2 pos(-1.0f, -1.0f);
    return pos;
}
inline bool ReadPostedCursor(GxVector2* out) {
    *out = PostedCursor();
    return true;
}

class DemoPlay final : public GxFrameObserverBase {
public:
    struct Step {
        std::string what;
        std::function<bool()> ready;  // null: ready when still
        std::function<void()> act;
        bool still = true;  // false: ready while frames are still presented
        int32_t budget = kStepBudget;
        // While waiting on it, each frame runs the frame timer's most logic
        // steps (see FastForwardWith) and is not drawn: a long play whose
        // picture nothing reads costs only its logic.
        bool fast = false;
        // While waiting on it the steps need not see every frame: the loop
        // sleeps while nothing changes, as the player's does.
        bool sleeps = false;
    };

    explicit DemoPlay(std::vector<Step> steps)
        : m_Steps(std::move(steps)), m_PreviousCursor(GxUISetCursorSource(&ReadPostedCursor)) {
        PostedCursor() = GxVector2(-1.0f, -1.0f);
    }
    ~DemoPlay() override { GxUISetCursorSource(m_PreviousCursor); }

    // The fake clock the fast steps move on: after each of their frames it
    // moves by the steps a frame may catch up beyond its own, so the next
    // frame is that late and runs them all (the frame timer's catch-up, as
    // a slow machine gets it); the logic runs every step, the drawing is
    // left out until a step that is not fast.
    void FastForwardWith(GxFakeClock* clock) { m_Clock = clock; }
    bool SkipsDrawing(const GxCore& /*core*/) const override {
        return m_Clock != nullptr && m_Step < m_Steps.size() && m_Steps[m_Step].fast;
    }
    DemoPlay(const DemoPlay&) = delete;
    DemoPlay& operator=(const DemoPlay&) = delete;

    bool NeedsEveryFrame() const override { return m_Step >= m_Steps.size() || !m_Steps[m_Step].sleeps; }

    void OnFramePresented(GxCore& core) override {
        m_Core = &core;
        if (!m_Activated) {
            // An offscreen window is never given the focus, and the player
            // hovers only in the active window: the activation a shown window
            // gets comes through the pump, as the window system sends it.
            GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, GX_WA_ACTIVE, 0});
            m_Activated = true;
        }
        // A picture loading on a worker shows once it has arrived: until then
        // the frames hold still without it, so they count as still only once
        // no load is pending.
        const uint64_t presented = GxGraphics::Device()->GetFrameStats().framesPresented;
        m_StillPasses = presented == m_LastPresented && !AssetsLoading(core) ? m_StillPasses + 1 : 0;
        m_LastPresented = presented;
        NoteScenes();
        if (m_Step >= m_Steps.size()) return;
        Step& step = m_Steps[m_Step];
        if (step.fast && m_Clock != nullptr) {
            const GxFrameTimer& timer = core.GetFrameTimer();
            m_Clock->AdvanceUs(int64_t{timer.GetMaxSteps() - 1} * 1'000'000 / timer.GetReferenceRate());
        }
        // Assets load on worker threads in the machine's own time, which the
        // fake clock does not move: passes while they load do not count
        // against the step's budget, which catches a play that no longer
        // moves on, not a busy machine.
        if (!AssetsLoading(core) && ++m_StepPasses > step.budget) {
            m_Failure = "the step \"" + step.what + "\" never became ready";
            m_Step = m_Steps.size();
            core.RequestQuit();
            return;
        }
        if (step.still && m_StillPasses < kStillPasses) return;
        if (step.ready && !step.ready()) {
            m_StillPasses = 0;  // what the check posted shows first
            return;
        }
        m_StepPasses = 0;
        m_StillPasses = 0;
        ++m_Step;
        if (step.act) step.act();
    }

    static bool AssetsLoading(GxCore& core) {
        GxSharedAssetManage* assets = core.GetSharedAssetManage();
        return assets != nullptr && assets->GetJobManage().HasJobs();
    }

    // The current scenes of both workers, each change once ("SeqTitle", ...).
    void NoteScenes() {
        GxTaskManage* manager = m_Core->GetTaskManage();
        std::string names;
        for (int32_t i = 0; i < GxTaskManage::kSeqWorkerCount; ++i) {
            const GxSeqWorker* worker = manager->GetSeqWorker(i);
            if (i) names += "+";
            if (worker && worker->m_Current) names += GxWideToUtf8(worker->m_Current->GetTaskName());
        }
        if (m_Scenes.empty() || m_Scenes.back() != names) m_Scenes.push_back(names);
    }

    std::string Scene(int32_t worker = 0) const {
        const GxSeqWorker* w = m_Core->GetTaskManage()->GetSeqWorker(worker);
        return w && w->m_Current ? GxWideToUtf8(w->m_Current->GetTaskName()) : std::string();
    }

    static Frame Read() {
        GxGpuDevice* device = GxGraphics::Device();
        GxGpuRef<GxGpuSurface> back;
        device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
        return Frame{GxGpuReadPixels32(*device, back.Get())};
    }

    // A step's ready check on the picture itself: once `before` holds (a
    // scene, a widget; null: at once) the frame is read back into `frame`,
    // and the step is ready when `shows` holds of it. A scene is current, and
    // its widgets are there, before the pictures it loads on workers are
    // drawn, so a step whose frame is checked waits on what is checked. The
    // step's budget bounds the wait: a picture that never shows fails the
    // play, naming the step.
    static std::function<bool()> Shows(std::function<bool()> before, Frame& frame,
                                       std::function<bool(const Frame&)> shows) {
        return [before = std::move(before), &frame, shows = std::move(shows)] {
            if (before && !before()) return false;
            frame = Read();
            return shows(frame);
        };
    }

    static void Post(uint32_t message, uint32_t wParam, int32_t x, int32_t y) {
        if (message >= GX_WM_MOUSEMOVE && message <= GX_WM_MBUTTONDBLCLK)
            PostedCursor() = GxVector2(static_cast<float>(x), static_cast<float>(y));
        GxSysGetMessagePump().PostMessage({message, wParam, GxSysMakeLParam(x, y)});
    }
    static void Click(int32_t x, int32_t y) {
        Post(GX_WM_MOUSEMOVE, 0, x, y);
        Post(GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, x, y);
        Post(GX_WM_LBUTTONUP, 0, x, y);
    }
    // A press that is not let go (the start of a drag).
    static void Press(int32_t x, int32_t y) {
        Post(GX_WM_MOUSEMOVE, 0, x, y);
        Post(GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, x, y);
    }
    // The held button carried to (x, y) in a few moves, as a hand moves it.
    static void MoveHeld(int32_t fromX, int32_t fromY, int32_t x, int32_t y) {
        constexpr int32_t kMoves = 4;
        for (int32_t m = 1; m <= kMoves; ++m)
            Post(GX_WM_MOUSEMOVE, GX_MK_LBUTTON, fromX + (x - fromX) * m / kMoves,
                 fromY + (y - fromY) * m / kMoves);
    }
    static void Release(int32_t x, int32_t y) { Post(GX_WM_LBUTTONUP, 0, x, y); }
    // The middle of a widget on the screen.
    static std::pair<int32_t, int32_t> Middle(const GxTaskUIBase& widget) {
        const GxVector3 pos = widget.GetWorldPos();
        return {static_cast<int32_t>(pos.x) + widget.GetContentWidth() / 2,
                static_cast<int32_t>(pos.y) + widget.GetContentHeight() / 2};
    }
    static void Key(uint32_t key) {
        GxSysGetMessagePump().PostMessage({GX_WM_KEYDOWN, key, 0});
        GxSysGetMessagePump().PostMessage({GX_WM_KEYUP, key, 0});
    }
    // A click at the middle of a shown widget; false when there is none.
    bool ClickWidget(const GxWString& name, int32_t index = 0) { return ClickOn(Widget(name, index)); }
    // A click at the middle of the widget; false without one.
    static bool ClickOn(const GxTaskUIBase* widget) {
        if (!widget) return false;
        const auto [x, y] = Middle(*widget);
        Click(x, y);
        return true;
    }
    // The current scene's widget first: a scene left keeps its widgets shown,
    // and several scenes have one of the same name ("btn_back"). Then the
    // system overlay's and the rest.
    GxTaskUIBase* Widget(const GxWString& name, int32_t index = 0) const {
        const GxSeqWorker* worker = m_Core->GetTaskManage()->GetSeqWorker(0);
        if (worker && worker->m_Current) {
            if (GxTaskUIBase* own = FindShownWidget(worker->m_Current->GetFirstChild(), name, index))
                return own;
        }
        return FindShownWidget(m_Core->GetTaskManage()->GetRootTask(), name, index);
    }
    // The user settings in effect (read from "userconf.dat" at the start).
    const GxUserConfigBase* UserConfig() const { return m_Core->GetUserConfig(); }
    GxCore& Core() const { return *m_Core; }
    bool HasWidget(const GxWString& name, int32_t index = 0) const { return Widget(name, index) != nullptr; }

    const std::string& Failure() const { return m_Failure; }
    const std::vector<std::string>& Scenes() const { return m_Scenes; }
    bool Finished() const { return m_Step == m_Steps.size() && m_Failure.empty(); }
    // The step waited on: it moves on as each step acts.
    size_t StepIndex() const { return m_Step; }

private:
    std::vector<Step> m_Steps;
    GxUICursorSource m_PreviousCursor;
    GxFakeClock* m_Clock = nullptr;
    size_t m_Step = 0;
    bool m_Activated = false;
    GxCore* m_Core = nullptr;
    int32_t m_StepPasses = 0;
    int32_t m_StillPasses = 0;
    uint64_t m_LastPresented = ~0ull;
    std::vector<std::string> m_Scenes;
    std::string m_Failure;
};

// A copy of a game folder in the working folder (the environment's game folder).
inline void CopyGame(const fs::path& game) {
    fs::copy(game, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

inline void CopyDemo() {
    CopyGame(GX_DEMO_DIR);
}

inline bool Near(uint32_t a, uint32_t b, int32_t tolerance) {
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const int32_t ca = static_cast<int32_t>((a >> shift) & 0xFF);
        const int32_t cb = static_cast<int32_t>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

// Pixels of the box near a colour (text on the demo's dark plates).
inline int32_t ColourPixels(const Frame& frame, uint32_t colour, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    int32_t count = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) count += Near(frame.At(x, y), colour, 40) ? 1 : 0;
    }
    return count;
}
inline int32_t WhitePixels(const Frame& frame, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return ColourPixels(frame, 0xFFFFFFFF, left, top, right, bottom);
}

// Pixels of the box that differ between two frames by more than the tolerance.
inline int32_t ChangedPixels(const Frame& a, const Frame& b, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int32_t tolerance = 4) {
    int32_t count = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) count += Near(a.At(x, y), b.At(x, y), tolerance) ? 0 : 1;
    }
    return count;
}

// A row of the generator's vertical gradients, as it mixes them.
inline uint32_t Gradient(uint32_t top, uint32_t bottom, int32_t row, int32_t rows) {
    uint32_t out = 0xFF000000u;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const int32_t t = static_cast<int32_t>((top >> shift) & 0xFF);
        const int32_t b = static_cast<int32_t>((bottom >> shift) & 0xFF);
        out |= static_cast<uint32_t>(t + (b - t) * row / (rows - 1)) << shift;
    }
    return out;
}

// The width and height in a PNG file's header.
inline std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t bytes[24] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return {GxLoadBE<uint32_t>(bytes + 16), GxLoadBE<uint32_t>(bytes + 20)};
}

// A file's bytes; empty when there is none.
inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A log of the save folder (UTF-16), as UTF-8. Every start writes its logs
// there (a first start at least the box that told of the new folder), so a
// missing log is a misspelt name or folder, whose empty text would pass every
// check for lines that must not be there: it fails the test.
inline std::string ReadLog(const fs::path& path) {
    if (!fs::exists(path)) {
        ADD_FAILURE() << "no log at " << path.string();
        return {};
    }
    const std::string bytes = ReadBytes(path);
    std::u16string text(bytes.size() / 2, u' ');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return GxWideToUtf8(text);
}

// The error log's lines (no byte-order mark, line ends or blank lines) other
// than the box that told of a new save folder, which a first start writes
// there: an empty list when the run logged no error.
inline std::vector<std::string> ErrorLinesBesideTheFolderBox(const fs::path& path) {
    std::vector<std::string> lines;
    const std::string log = ReadLog(path);
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        start = end + 1;
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const bool folderBox = line.rfind("[", 0) == 0 && line.find("] 存档文件夹 [") != std::string::npos &&
                               line.size() >= 12 && line.compare(line.size() - 12, 12, "已创建。") == 0;
        if (!line.empty() && !folderBox) lines.push_back(line);
    }
    return lines;
}

// How often a log names the file: by its own name, without its folders, in
// any case (as a missing file is reported). Another file of the same stem (a
// picture's image set) is another file.
inline size_t TimesNamed(const std::string& log, const fs::path& file) {
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    const std::string name = lower(file.filename().string()), text = lower(log);
    size_t count = 0;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) ++count;
    return count;
}

// The log's lines that name any of `names` (a screen, its widgets or image set).
inline std::vector<std::string> LogLinesNaming(const std::string& log,
                                               std::initializer_list<const char*> names) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        for (const char* name : names) {
            if (line.find(name) == std::string::npos) continue;
            lines.push_back(line);
            break;
        }
    }
    return lines;
}

// One start of the demo program as gxplayer runs it, the observer watching its frames.
// Each start reads the tables afresh, as a new process of the player would.
// `prepare` sets the services as the player's options would (a developer start).
inline int32_t RunDemo(GxFrameObserverBase& observer,
                       const std::function<void(GxPlayerServices&)>& prepare = {}) {
    auto tables = std::make_unique<GxEngineTables>();
    GxEngineTables* kept = GxSetEngineTables(tables.get());
    GxPlayerServices services(0, u"");
    services.AddFrameObserver(&observer);
    if (prepare) prepare(services);
    GxCore core;
    GxCore::SetInstance(&core);
    services.Lend(core);
    GxRegisterUIWidgets(core.GetUIWidgetFactory());
    VosRegisterGameWidgets(VosGetUIWidgetFactory());
    VosRegisterSceneWidgets(VosGetUIWidgetFactory());
    const int32_t code = GxRunProgram(u"");
    GxCore::SetInstance(nullptr);
    GxSetEngineTables(kept);
    return code;
}

// The services of a developer start at a script label (as the player's
// label option gives it) with the random seed 1, so the play meets the same
// cards and enemies every run.
inline std::function<void(GxPlayerServices&)> SeededStartAt(GxWString label) {
    return [label = std::move(label)](GxPlayerServices& services) {
        services.SetSeed(1);
        services.SetStartLabel(label);
    };
}

// One start played to its end: every step ran and the program ended with 0.
inline ::testing::AssertionResult PlaysThrough(DemoPlay& script,
                                               const std::function<void(GxPlayerServices&)>& prepare = {}) {
    const int32_t code = RunDemo(script, prepare);
    if (!script.Failure().empty()) return ::testing::AssertionFailure() << script.Failure();
    if (code != 0) return ::testing::AssertionFailure() << "the program ended with " << code;
    if (!script.Finished()) return ::testing::AssertionFailure() << "the program ended before the last step";
    return ::testing::AssertionSuccess();
}

// The up arrow held as a player holds it: while held, a keyboard source of
// our own with the key down takes the place of the program's input; the
// program's own input comes back on release, and at the latest when the
// holder goes.
class HeldArrow {
public:
    HeldArrow() {
        m_Keyboard.SetKey(GX_SCAN_UP, true);
        m_Input.Init(m_Keyboard);
        m_Input.SetActive(true);
    }
    ~HeldArrow() { Release(); }
    HeldArrow(const HeldArrow&) = delete;
    HeldArrow& operator=(const HeldArrow&) = delete;

    void Hold() {
        GxInputSetSystem(&m_Input);
        m_Held = true;
    }
    void Release() {
        if (!m_Held) return;
        GxInputSetSystem(nullptr);
        m_Held = false;
    }
    bool IsHeld() const { return m_Held; }

private:
    GxFakeInputSource m_Keyboard;
    GxInputSystem m_Input;
    bool m_Held = false;
};

}  // namespace demo_play
