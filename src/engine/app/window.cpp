/*
 * Keeps the process's single SDL window and its OpenGL ES context, and connects them to the
 * engine. The first Open creates both and starts the graphics device; later calls only resize.
 * Events are drained from SDL's queue, translated into the engine's keys, buttons, touches and
 * coordinates, and handed to Input, FrameLoop or Application. Present copies the back buffer to
 * the window and applies settings that may have changed since the last frame. A headless window
 * takes another path at several points: it has no clipboard, ignores window events and never
 * swaps.
 */
#include "engine/app/window.h"

#include <SDL.h>

#include "engine/base/application.h"
#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/input/input.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

SDL_Window* window = nullptr;
bool isHeadless = false;
// The value is neither 0 nor 1, so the first Present sets the interval.
int swapInterval = -1;

void ReadSize() { SDL_GL_GetDrawableSize(window, &Screen::width, &Screen::height); }

void Create(const Window::Options& options) {
  isHeadless = options.headless;
  // The override priority lets this win over a driver named in the environment.
  if (isHeadless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // An OpenGL ES context comes straight from EGL; through GLX the window takes twice as long to open.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // Input makes the first finger a mouse button itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Otherwise the click that gives the window its focus is lost.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error("cannot start the display: {0}", SDL_GetError());

  // SDL reads these attributes when it creates the window and context, so they must be set before.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, options.debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  for (const auto channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) SDL_GL_SetAttribute(channel, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* created = SDL_CreateWindow("Tavrine", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                         options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!created) throw Error("cannot open a window: {0}", SDL_GetError());
  if (!SDL_GL_CreateContext(created)) {
    // The message is built before the window is destroyed, as that call may replace SDL's last
    // error.
    const Error error("cannot start OpenGL ES 3.1: {0}", SDL_GetError());
    SDL_DestroyWindow(created);
    throw error;
  }
  // Set only once the context exists, so that after a failure above, a later Open starts afresh.
  window = created;
  GraphicsDevice::Start(options.debug);
  if (isHeadless) return;

  // When SDL does not know the density, Screen keeps the value it has.
  if (float dpi; SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0) Screen::dpi = dpi;
  Input::writeClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
  Input::readClipboard = [] {
    // SDL hands over ownership of the text, so it is copied and then freed.
    return std::string(std::unique_ptr<char, void (*)(void*)>(SDL_GetClipboardText(), &SDL_free).get());
  };
}

KeyCode ToKeyCode(SDL_Keycode key) {
  using enum KeyCode;
  // Keys that the two ranges below do not cover. The back key of a phone acts as Escape.
  static constexpr std::pair<SDL_Keycode, KeyCode> kKeys[] = {
      {SDLK_KP_ENTER, KeypadEnter}, {SDLK_UP, UpArrow},       {SDLK_DOWN, DownArrow},    {SDLK_LEFT, LeftArrow},
      {SDLK_RIGHT, RightArrow},     {SDLK_HOME, Home},        {SDLK_END, End},           {SDLK_PAGEUP, PageUp},
      {SDLK_PAGEDOWN, PageDown},    {SDLK_LSHIFT, LeftShift}, {SDLK_RSHIFT, RightShift}, {SDLK_LCTRL, LeftControl},
      {SDLK_RCTRL, RightControl},   {SDLK_LALT, LeftAlt},     {SDLK_RALT, RightAlt},     {SDLK_AC_BACK, Escape}};
  // Up to Delete, SDL's codes are ASCII, and KeyCode has to keep the same numbers for this cast.
  if (key >= 0 && key <= SDLK_DELETE) return static_cast<KeyCode>(key);
  // Relies on both lists having F1 to F12 in sequence: F5 becomes F1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(F1) + key - SDLK_F1);
  const auto found = std::ranges::find(kKeys, key, &std::pair<SDL_Keycode, KeyCode>::first);
  return found == std::end(kKeys) ? None : found->second;
}

// SDL counts rows from the top and Input from the bottom. At a height of 750, row 0 becomes 749
// and row 749 becomes 0.
void PushPointer(int x, int y) { Input::PushMouseMove({x, Screen::height - 1 - y}); }

void PushButton(const SDL_MouseButtonEvent& event) {
  static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right};
  // SDL numbers left, middle and right 1 to 3. Further buttons are ignored, as they would index
  // past the table.
  if (event.button < SDL_BUTTON_LEFT || event.button > SDL_BUTTON_RIGHT) return;
  // The position goes first, so that the press happens where the event says and not at the last
  // known place.
  PushPointer(event.x, event.y);
  Input::PushMouseButton(kButtons[event.button - SDL_BUTTON_LEFT], event.state == SDL_PRESSED);
}

/// The system's ids are arbitrary; the game's count from 0 and are used again.
void PushFinger(const SDL_TouchFingerEvent& event, TouchPhase phase) {
  static std::array<std::optional<SDL_FingerID>, 10> fingers;
  auto finger = std::ranges::find(fingers, std::optional(event.fingerId));
  // Only a new touch may take a free slot, and it takes the lowest. If fingers 0 and 1 are down
  // and 0 lifts, the next touch is 0 again.
  if (finger == fingers.end() && phase == TouchPhase::Began)
    finger = std::ranges::find(fingers, std::optional<SDL_FingerID>());
  // With all ten slots taken, a further finger is dropped, and so are its later moves and its
  // release, which find no slot.
  if (finger == fingers.end()) return;
  *finger = phase == TouchPhase::Ended ? std::nullopt : std::optional(event.fingerId);
  Input::PushTouch(finger - fingers.begin(), phase, {event.x * Screen::width, (1 - event.y) * Screen::height});
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  static bool isPaused = false;
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) ReadSize();
  if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) FrameLoop::SetFocus(true);
  if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) FrameLoop::SetFocus(false);
  // Compares with the window's state instead of relying on a particular event, so SetPaused is
  // called only when the state has changed.
  if (isPaused != Window::IsMinimized()) FrameLoop::SetPaused(isPaused = !isPaused);
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return Application::Quit();
    case SDL_WINDOWEVENT:
      // A headless window keeps the size it was given, and is neither paused nor told of focus.
      return isHeadless ? void() : HandleWindowEvent(event.window);
    case SDL_MOUSEMOTION:
      return PushPointer(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return PushButton(event.button);
    case SDL_MOUSEWHEEL:
      return Input::PushScroll({event.wheel.x, event.wheel.y});
    case SDL_FINGERDOWN:
      return PushFinger(event.tfinger, TouchPhase::Began);
    case SDL_FINGERMOTION:
      return PushFinger(event.tfinger, TouchPhase::Moved);
    case SDL_FINGERUP:
      return PushFinger(event.tfinger, TouchPhase::Ended);
    case SDL_TEXTINPUT:
      return Input::PushText(event.text.text);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (const KeyCode key = ToKeyCode(event.key.keysym.sym); key != KeyCode::None) {
        Input::PushKey(key, event.type == SDL_KEYDOWN);
      }
  }
}

}  // namespace

void Window::Open(const Options& options) {
  if (std::min(options.width, options.height) < 1 || std::max(options.width, options.height) > Texture::kMaxSize) {
    throw Error("a window cannot be {0}x{1}", options.width, options.height);
  }
  // The headless and debug options count only here, at the first call.
  if (!window) Create(options);
  Screen::width = options.width;
  Screen::height = options.height;
  if (isHeadless) return;
  SDL_SetWindowSize(window, options.width, options.height);
  // The system may grant another size than the one asked for, so the real one replaces it.
  ReadSize();
}

void Window::PumpEvents() {
  // Empties the queue; before Open it does nothing.
  for (SDL_Event event; window && SDL_PollEvent(&event);) HandleEvent(event);
}

void engine_steps::PollWindow() { Window::PumpEvents(); }
void engine_steps::Present() { Window::Present(); }

void Window::Present() {
  // With nothing to show, waiting still keeps frames from piling up in the driver.
  if (!window || isHeadless) return GraphicsDevice::Finish();

  // Counts above 1 also wait for just one refresh.
  const int interval = QualitySettings::vSyncCount > 0;
  if (std::exchange(swapInterval, interval) != interval) SDL_GL_SetSwapInterval(interval);
  // The two should be opposites. When they are equal, the screen saver is switched to match the
  // setting; otherwise SDL is left alone.
  if (Application::neverSleep == bool(SDL_IsScreenSaverEnabled())) {
    Application::neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
  }
  GraphicsDevice::Present(*Graphics::GetBackBuffer(), Screen::width, Screen::height);
  SDL_GL_SwapWindow(window);
}

// Without a window this is false, so the main loop goes on running frames.
bool Window::IsMinimized() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED); }

}  // namespace tavrine
