// The web backend's window: the page's canvas with one WebGL context under the
// legacy OpenGL emulation, keys from the browser's keyboard events, message
// boxes as confirm() and alert(), full screen through the Fullscreen API, and
// a buffer swap that waits for the browser's next frame.
#include <GL/gl.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <bitset>
#include <deque>

#include "platform/platform.h"
#include "platform/web/web_keymap.h"

namespace {

constexpr int kOnlyPixelFormat = 1;
constexpr const char* kCanvas = "#canvas";

struct WebPlatform {
  bool keysHooked = false;
  bool classRegistered = false;
  bool window = false;
  bool deviceContext = false;
  int pixelFormat = 0;
  bool wantFullscreen = false;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;  // made once, kept for the page's life
  bool contextHeld = false;                     // the show holds it (between create and delete)
  std::deque<PlatformEvent> pending;
  std::bitset<256> downThisFrame;  // keys taken down since the last frame was shown
};

WebPlatform& Web() {
  static WebPlatform platform;
  return platform;
}

// Page side: the glue in qrb42m-page.js.
EM_JS(void, qrb_page_set_fullscreen, (bool on), { qrbPage.setFullscreen(on); });
EM_JS(void, qrb_page_show_cursor, (bool visible), { qrbPage.showCursor(visible); });
EM_JS(void, qrb_page_show_canvas, (bool visible), { qrbPage.showCanvas(visible); });
EM_JS(bool, qrb_page_is_fullscreen, (), { return qrbPage.isFullscreen(); });
EM_JS(int, qrb_page_confirm, (const char* caption, const char* text),
      { return qrbPage.confirm(UTF8ToString(caption), UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, qrb_page_alert, (const char* caption, const char* text),
      { qrbPage.alert(UTF8ToString(caption), UTF8ToString(text)); });
// The legacy emulation sets its immediate mode up on contexts it made itself;
// this one is made here, so it is set up by hand.
EM_JS(void, qrb_page_context_created, (), {
  Module.useWebGL = true;
  GLImmediate.init();
});
// Textures die with a real context; this one lives on, so they are dropped here.
EM_JS(void, qrb_page_drop_textures, (), {
  for (var i = 1; i < GL.textures.length; ++i) {
    if (GL.textures[i]) GLctx.deleteTexture(GL.textures[i]);
    GL.textures[i] = null;
  }
});
EM_ASYNC_JS(void, qrb_page_wait_for_frame, (), { await qrbPage.nextFrame(); });

void Push(EventType type, uint32_t key) {
  PlatformEvent event;
  event.type = type;
  event.key = key;
  Web().pending.push_back(event);
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* key, void*) {
  const uint32_t virtualKey = VirtualKeyFromDomCode(key->code);
  const bool ctrlOrMeta = key->ctrlKey || key->metaKey;
  if (virtualKey == 0 || IsSystemKeyOrAlt(virtualKey, key->altKey)) return EM_FALSE;
  const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
  Push(down ? EventType::KeyDown : EventType::KeyUp, virtualKey);
  if (down) {
    if (const uint32_t character = CharacterOfDomKey(key->key, virtualKey, ctrlOrMeta)) {
      Push(EventType::Char, character);
    }
    // The show leaves or enters full screen on F1; the browser allows that only
    // while it handles the key press, which is now.
    if (virtualKey == static_cast<uint32_t>(kKeyF1) && !ctrlOrMeta) {
      qrb_page_set_fullscreen(!qrb_page_is_fullscreen());
    }
  }
  return PageKeepsKey(virtualKey, ctrlOrMeta) ? EM_TRUE : EM_FALSE;
}

void HookKeys(WebPlatform& platform) {
  if (platform.keysHooked) return;
  // On the window, not the canvas: deleting a GL context unhooks its canvas's handlers.
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(target, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(target, nullptr, EM_TRUE, OnKey);
  platform.keysHooked = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Events and message boxes.

// A key released before the show drew a frame since it went down is held back
// until the next frame: the show acts on some keys (M, F1, Escape) by looking
// at its key table once a frame, and at a browser's slower frame rates a quick
// tap would otherwise go down and up unseen.
bool PollEvent(PlatformEvent& event) {
  WebPlatform& platform = Web();
  if (platform.pending.empty()) return false;
  const PlatformEvent& next = platform.pending.front();
  if (next.type == EventType::KeyUp && next.key < platform.downThisFrame.size() &&
      platform.downThisFrame[next.key]) {
    return false;
  }
  event = next;
  platform.pending.pop_front();
  if (event.type == EventType::KeyDown && event.key < platform.downThisFrame.size()) {
    platform.downThisFrame[event.key] = true;
  }
  return true;
}

void PostQuit(int exitCode) {
  PlatformEvent quit;
  quit.type = EventType::Quit;
  quit.exitCode = exitCode;
  Web().pending.push_back(quit);
}

// confirm() answers OK or Cancel, which stand for Yes and No.
MessageAnswer ShowMessageBox(const char* text, const char* caption, MessageButtons buttons, MessageIcon) {
  const char* safeText = text ? text : "";
  const char* safeCaption = caption ? caption : "";
  if (buttons == MessageButtons::YesNo) {
    return qrb_page_confirm(safeCaption, safeText) ? MessageAnswer::Yes : MessageAnswer::No;
  }
  qrb_page_alert(safeCaption, safeText);
  return MessageAnswer::Ok;
}

// ---------------------------------------------------------------------------
// Display mode, window and context.

bool RegisterWindowClass() {
  WebPlatform& platform = Web();
  HookKeys(platform);
  platform.classRegistered = true;
  return true;
}

bool UnregisterWindowClass() {
  WebPlatform& platform = Web();
  if (!platform.classRegistered || platform.window) return false;
  platform.classRegistered = false;
  return true;
}

// The browser keeps its display mode; full screen is the canvas filling it.
bool SwitchToFullscreenDisplay() {
  Web().wantFullscreen = true;
  return true;
}

void RestoreDisplayMode() {
  Web().wantFullscreen = false;
  if (qrb_page_is_fullscreen()) qrb_page_set_fullscreen(false);
}

void ShowMouseCursor(bool visible) { qrb_page_show_cursor(visible); }

bool CreateShowWindow(bool fullscreen) {
  WebPlatform& platform = Web();
  if (!platform.classRegistered || platform.window) return false;
  platform.window = true;
  // Outside a key press the browser may refuse; the page then stays as it is.
  if (fullscreen != qrb_page_is_fullscreen()) qrb_page_set_fullscreen(fullscreen);
  return true;
}

bool DestroyShowWindow() {
  WebPlatform& platform = Web();
  if (!platform.window) return false;
  platform.window = false;
  platform.deviceContext = false;
  platform.pixelFormat = 0;
  qrb_page_show_canvas(false);
  return true;
}

bool AcquireDeviceContext() {
  WebPlatform& platform = Web();
  if (!platform.window) return false;
  platform.deviceContext = true;
  return true;
}

bool ReleaseDeviceContext() {
  WebPlatform& platform = Web();
  if (!platform.deviceContext) return false;
  platform.deviceContext = false;
  return true;
}

int ChoosePixelFormat() { return Web().deviceContext ? kOnlyPixelFormat : 0; }

bool SetPixelFormat(int format) {
  WebPlatform& platform = Web();
  if (!platform.deviceContext || format != kOnlyPixelFormat) return false;
  platform.pixelFormat = format;
  return true;
}

bool CreateRenderingContext() {
  WebPlatform& platform = Web();
  if (platform.pixelFormat == 0 || platform.contextHeld) return false;
  if (platform.context == 0) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.enableExtensionsByDefault = EM_TRUE;
    platform.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (platform.context <= 0) {
      platform.context = 0;
      return false;
    }
    emscripten_webgl_make_context_current(platform.context);
    qrb_page_context_created();
  }
  platform.contextHeld = true;
  return true;
}

bool DeleteRenderingContext() {
  WebPlatform& platform = Web();
  if (!platform.contextHeld) return false;
  emscripten_webgl_make_context_current(platform.context);
  qrb_page_drop_textures();
  // What a new context would start without.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  platform.contextHeld = false;
  return true;
}

bool MakeRenderingContextCurrent() {
  WebPlatform& platform = Web();
  if (!platform.contextHeld) return false;
  return emscripten_webgl_make_context_current(platform.context) == EMSCRIPTEN_RESULT_SUCCESS;
}

// One context on one thread: it stays current; the show only stops using it.
bool ReleaseRenderingContext() { return true; }

void ShowAndFocusWindow() {
  if (Web().window) qrb_page_show_canvas(true);
}

// The browser shows the canvas when the page gives control back; waiting for
// its next frame does that and paces the show at the display's rate.
void SwapShowBuffers() {
  WebPlatform& platform = Web();
  platform.downThisFrame.reset();
  if (platform.window) qrb_page_wait_for_frame();
}

void GetDrawableSize(int& width, int& height) {
  width = 0;
  height = 0;
  if (!Web().window) return;
  emscripten_get_canvas_element_size(kCanvas, &width, &height);
}
