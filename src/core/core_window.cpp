// GxCore: the main window, its messages as listener events, the mouse on the
// logical screen, the cursor, screen-mode requests and the version text.
#include <algorithm>
#include <cstdint>

#include "core/core.h"
#include "core/input.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "graphics/graphics_device.h"
#include "platform/gpu/gpu_window.h"
#include "platform/window/cursor.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"
#include "platform/window/virtual_key.h"

bool GxCore::CreateMainWindow() {
    const GxGraphicsSettings& settings = GxGraphics::Settings();
    GxSysWindowDesc desc;
    desc.caption = m_AppTitle;
    desc.clientWidth = settings.logicalWidth;
    desc.clientHeight = settings.logicalHeight;
    // A window has a caption, a close and a minimise button and no sizing
    // border; the full-screen modes start with a popup.
    desc.framed = settings.screenMode == SCRMODE_WINDOW;
    m_MainWindow = GxSysWindow::Create(desc);
    if (!m_MainWindow) return false;
    if (!m_Services.m_Icon.empty()) {
        m_MainWindow->SetIcon(m_Services.m_Icon.data(), m_Services.m_IconSize, m_Services.m_IconSize);
    }
    GxSetMouseCursor(1);
    m_WindowCreated = true;
    return true;
}

int64_t GxCore::WndProc(const GxSysWindowMessage& message) {
    GxTaskManage* manager = m_TaskManage.get();
    const uint64_t wParam = message.m_WParam;
    const int64_t lParam = message.m_LParam;
    const auto keys = static_cast<uint32_t>(wParam);
    GxVector2 pos;
    switch (message.m_Message) {
        case GX_WM_DESTROY:
            GxSysGetMessagePump().PostQuitMessage(0);
            return 0;
        case GX_WM_ACTIVATE:
            m_WindowActive = wParam != 0;
            GxInputSetActive(m_WindowActive);
            if (manager) m_WindowActive ? manager->OnWindowActivate() : manager->OnWindowDeactivate();
            return 0;
        case GX_WM_PAINT:
            return 0;
        case GX_WM_CLOSE:
            // A listener may refuse the close.
            if (!manager || manager->OnWindowClose() == 0) RequestQuit();
            return 0;
        case GX_WM_SETCURSOR:
            GxSysSetCursorShape(GxSysCursorShape::Arrow);
            return 1;
        case GX_WM_WINDOWPOSCHANGED:
            // Time spent moving the window is not caught up with extra steps.
            m_FrameTimer.Reset();
            return 0;
        case GX_WM_KEYDOWN:
            // BackSpace is the keyboard's way back: a first press no listener
            // took acts as the right button does (back, or hiding the windows).
            if (manager &&
                manager->OnKeyDown(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)) == 0 &&
                wParam == GX_VK_BACK && (lParam & GX_KF_REPEAT) == 0)
                manager->DispatchMouseRightDown(GxVector2(-1.0f, -1.0f), 0);
            return 0;
        case GX_WM_KEYUP:
            if (manager) manager->OnKeyUp(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
            return 0;
        case GX_WM_SYSKEYDOWN:
        case GX_WM_SYSKEYUP:
            // F10 (also with Alt) reaches the tasks instead of opening the window menu.
            if (wParam == GX_VK_F10 && manager) {
                if (message.m_Message == GX_WM_SYSKEYDOWN) {
                    manager->OnKeyDown(GX_VK_F10, static_cast<uint32_t>(lParam));
                } else {
                    manager->OnKeyUp(GX_VK_F10, static_cast<uint32_t>(lParam));
                }
            }
            return 0;
        case GX_WM_SYSCOMMAND:
            // The screen saver and the monitor's power-off are swallowed while
            // the game runs; any other request keeps the window's default
            // handling, of which a close (the window menu, Alt+F4) is the one
            // this window acts on: it asks the listeners as the close box does.
            if (wParam == GX_SC_SCREENSAVE || wParam == GX_SC_MONITORPOWER) return 0;
            if ((wParam & 0xFFF0) == GX_SC_CLOSE) GxSysGetMessagePump().PostMessage({GX_WM_CLOSE, 0, 0});
            return 0;
        case GX_WM_MOUSEMOVE:
            if (manager && ClientToLogicalPos(GxSysSignedLoWord(static_cast<uint64_t>(lParam)),
                                              GxSysSignedHiWord(static_cast<uint64_t>(lParam)), &pos))
                manager->OnMouseMove(pos, keys);
            return 0;
        case GX_WM_LBUTTONDOWN:
        case GX_WM_RBUTTONDOWN:
        case GX_WM_MBUTTONDOWN:
            GxSysSetCapture(GetMainWindowHandle());
            if (manager && ClientToLogicalPos(GxSysSignedLoWord(static_cast<uint64_t>(lParam)),
                                              GxSysSignedHiWord(static_cast<uint64_t>(lParam)), &pos)) {
                if (message.m_Message == GX_WM_LBUTTONDOWN) manager->DispatchMouseLeftDown(pos, keys);
                if (message.m_Message == GX_WM_RBUTTONDOWN) manager->DispatchMouseRightDown(pos, keys);
                if (message.m_Message == GX_WM_MBUTTONDOWN) manager->DispatchMouseMiddleDown(pos, keys);
            }
            return 0;
        case GX_WM_LBUTTONUP:
        case GX_WM_RBUTTONUP:
        case GX_WM_MBUTTONUP:
            // Only a release whose press went down in this window.
            if (!m_MainWindow || GxSysGetCapture() != GetMainWindowHandle()) return 0;
            if (manager && ClientToLogicalPos(GxSysSignedLoWord(static_cast<uint64_t>(lParam)),
                                              GxSysSignedHiWord(static_cast<uint64_t>(lParam)), &pos)) {
                if (message.m_Message == GX_WM_LBUTTONUP) manager->OnMouseLeftUp(pos, keys);
                if (message.m_Message == GX_WM_RBUTTONUP) manager->OnMouseRightUp(pos, keys);
                if (message.m_Message == GX_WM_MBUTTONUP) manager->OnMouseMiddleUp(pos, keys);
            }
            GxSysReleaseCapture();
            return 0;
        case GX_WM_MOUSEWHEEL:
            // The message carries a screen position: the cursor's is taken.
            if (manager && GetCursorLogicalPos(&pos))
                manager->OnMouseWheel(pos, GxSysSignedHiWord(wParam), GxSysLoWord(wParam));
            return 0;
        default:
            return 0;
    }
}

void GxCore::RequestQuit() {
    GxSysMessagePump& pump = GxSysGetMessagePump();
    if (m_MainWindow) {
        pump.PostMessage({GX_WM_DESTROY, 0, 0});
    } else {
        pump.PostQuitMessage(0);
    }
}

void GxCore::EndFailedStart() {
    m_ExitCode = 1;
    RequestQuit();
}

namespace {

// The device shows a full-screen mode now: its back buffer is fitted into the
// display at Present, whatever the display's size.
bool DeviceShowsFullScreen() {
    const int32_t mode = GxGraphics::Settings().screenMode;
    return mode >= 0 && mode < kGxPresentParamCount &&
           !GxGraphics::State().presentParams[static_cast<size_t>(mode)].windowed;
}

}  // namespace

bool GxCore::ClientToLogicalPos(int32_t x, int32_t y, GxVector2* out) const {
    const GxUserConfigBase* user = m_UserConfig.get();
    if (user && user->m_ScreenMode != 0 && DeviceShowsFullScreen()) {
        // Back through the fit of the back buffer into the display (bars on
        // its long side), then through the letterbox inside the back buffer.
        const GxGraphicsState& s = GxGraphics::State();
        int32_t width = 0;
        int32_t height = 0;
        if (m_MainWindow) m_MainWindow->GetClientSize(&width, &height);
        const auto bw = static_cast<int32_t>(s.backBufferWidth);
        const auto bh = static_cast<int32_t>(s.backBufferHeight);
        const GxGpuRect shown = GxGpuFitRect(bw, bh, width, height);
        if (shown.right <= shown.left || shown.bottom <= shown.top || s.viewScaleX == 0.0f ||
            s.viewScaleY == 0.0f)
            return false;
        const float bx = static_cast<float>(x - shown.left) * static_cast<float>(bw) /
                         static_cast<float>(shown.right - shown.left);
        const float by = static_cast<float>(y - shown.top) * static_cast<float>(bh) /
                         static_cast<float>(shown.bottom - shown.top);
        *out = GxVector2((bx - s.viewOffsetX) * (1.0f / s.viewScaleX),
                         (by - s.viewOffsetY) * (1.0f / s.viewScaleY));
        return true;
    }
    if (user && user->m_ScreenFix != 0 && user->m_ScreenMode != 0) {
        // Letterboxed full screen: the border maps outside 0-1280 and 0-720.
        const GxGraphicsState& s = GxGraphics::State();
        if (s.viewScaleX == 0.0f || s.viewScaleY == 0.0f) return false;
        *out = GxVector2((static_cast<float>(x) - s.viewOffsetX) * (1.0f / s.viewScaleX),
                         (static_cast<float>(y) - s.viewOffsetY) * (1.0f / s.viewScaleY));
        return true;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (m_MainWindow) m_MainWindow->GetClientSize(&width, &height);
    // A minimised window has no client area to map from.
    if (width <= 0 || height <= 0) return false;
    *out = GxVector2(static_cast<float>(kLogicalWidth) / static_cast<float>(width) * static_cast<float>(x),
                     static_cast<float>(kLogicalHeight) / static_cast<float>(height) * static_cast<float>(y));
    return true;
}

bool GxCore::GetCursorLogicalPos(GxVector2* out) const {
    int32_t x = 0;
    int32_t y = 0;
    // A pointer off the window (or never seen on it) is nowhere on the screen.
    if (!GxSysGetCursorScreenPos(&x, &y)) return false;
    if (m_MainWindow) m_MainWindow->ScreenToClient(&x, &y);
    return ClientToLogicalPos(x, y, out);
}

void GxCore::GetClientSize(int32_t* width, int32_t* height) const {
    int32_t w = 0;
    int32_t h = 0;
    if (m_MainWindow) m_MainWindow->GetClientSize(&w, &h);
    // The back buffer holds no more than its own size: a larger client area is
    // filled by the present's stretch instead of being cut off.
    const GxGraphicsState& s = GxGraphics::State();
    // In full screen the whole back buffer is shown, fitted into the display.
    if (DeviceShowsFullScreen() && w > 0 && h > 0) {
        w = static_cast<int32_t>(s.backBufferWidth);
        h = static_cast<int32_t>(s.backBufferHeight);
    }
    *width = std::min(w, static_cast<int32_t>(s.backBufferWidth));
    *height = std::min(h, static_cast<int32_t>(s.backBufferHeight));
}

GxWString GxCore::GetVersionString() {
#if defined(GX_VERSION_MAJOR) && defined(GX_VERSION_MINOR) && defined(GX_VERSION_PATCH)
    return GxFormatString(u"%u.%u%u", static_cast<uint32_t>(GX_VERSION_MAJOR),
                          static_cast<uint32_t>(GX_VERSION_MINOR), static_cast<uint32_t>(GX_VERSION_PATCH));
#else
    return {};
#endif
}

void GxSetMouseCursor(int32_t kind) {
    switch (kind) {
        case 1:
            GxSysSetCursorShape(GxSysCursorShape::Arrow);
            break;
        case 2:
            GxSysSetCursorShape(GxSysCursorShape::Cross);
            break;
        case 3:
            GxSysSetCursorShape(GxSysCursorShape::Move);
            break;
        case 4:
            GxSysSetCursorShape(GxSysCursorShape::SizeNS);
            break;
        case 5:
            GxSysSetCursorShape(GxSysCursorShape::SizeWE);
            break;
        case 6:
            GxSysSetCursorShape(GxSysCursorShape::No);
            break;
        default:
            GxSysSetCursorShape(GxSysCursorShape::Hidden);
            break;
    }
}

int32_t GxBuildScreenModeRequest(bool fullScreen, GxScreenModeRequest* request) {
    static const GxUserConfigBase kDefaults;
    const GxUserConfigBase* current = GxCore::GetInstance()->GetUserConfig();
    const GxUserConfigBase& user = current ? *current : kDefaults;
    const auto& params = GxGraphics::State().presentParams;
    int32_t mode = SCRMODE_WINDOW;
    if (fullScreen) {
        mode = user.m_ScreenFix == 0 ? SCRMODE_FULLSCREEN : SCRMODE_FULLSCREENFIXED;
        const GxGpuPresentParams& p = params[static_cast<size_t>(mode)];
        request->windowWidth = request->backBufferWidth = static_cast<int32_t>(p.backBufferWidth);
        request->windowHeight = request->backBufferHeight = static_cast<int32_t>(p.backBufferHeight);
        request->backBufferFormat = static_cast<int32_t>(p.backBufferFormat);
    } else {
        const GxGpuPresentParams& p = params[SCRMODE_WINDOW];
        const uint32_t percent =
            user.m_WindowModeSize == 0 ? 100u : static_cast<uint32_t>(user.m_WindowModeSize);
        request->windowWidth = static_cast<int32_t>(p.backBufferWidth * percent / 100u);
        request->windowHeight = static_cast<int32_t>(p.backBufferHeight * percent / 100u);
        request->backBufferWidth = static_cast<int32_t>(p.backBufferWidth);
        request->backBufferHeight = static_cast<int32_t>(p.backBufferHeight);
        request->backBufferFormat = static_cast<int32_t>(p.backBufferFormat);
    }
    request->presentInterval = user.m_WaitVSYNC ? 1 : 0;
    request->lockable = -1;
    request->multiSampleMode = -1;
    return mode;
}
