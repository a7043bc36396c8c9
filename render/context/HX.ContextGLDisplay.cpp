/*
 * Opens one EGL display for the process and gives each device on it a group of sharing OpenGL
 * contexts, one per thread that uses the device. A device holds a reference to the display and
 * hands out contexts through MakeCurrent, which builds a thread's context on first use and later
 * only switches to it when needed. Ending the display just drops the global reference, so a device
 * that outlives it keeps EGL running, and Get can take the same display back. Fences put one
 * context's writes before another's later commands.
 */
#include "HX.ContextGLDisplay.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// EGL_EXT_platform_xcb, which libepoxy's tables of this version predate.
#ifndef EGL_PLATFORM_XCB_EXT
#define EGL_PLATFORM_XCB_EXT 0x31DC
#define EGL_PLATFORM_XCB_SCREEN_EXT 0x31DE
#endif

namespace zv {

namespace {

// Guards the display, the ended list, the reason and the tried flag. gDisplayAlive is atomic
// instead, because ending threads read it without this lock.
std::mutex gDisplayLock;
std::shared_ptr<ThxGLDisplay> gDisplay;
// Displays ended while devices still held them, by the X display they were
// made for: EGL hands out one display per platform and native display, so
// a new one for the same would share (and, ending, end) the old one's.
std::vector<std::pair<std::string, std::weak_ptr<ThxGLDisplay>>> gEnded;
// Kept together with gDisplayTried, so that after a failed Open later calls of Get repeat the
// reason without trying EGL again, until TerminateGLDisplay resets both.
std::string gDisplayReason;
bool gDisplayTried = false;
// A thread's contexts are released when it ends, while a display exists.
std::atomic<bool> gDisplayAlive{false};
// Ids count up from 1, so 0 in tCurrentDevice can mean no device, and a new device at a freed
// one's address is not mistaken for it.
std::atomic<uint64_t> gNextDevice{1};

// Matches whole words, since one extension's name can begin another's: searching for EGL_KHR_image
// in a list with EGL_KHR_image_base finds the text, sees '_' after it and goes on. A null list has
// nothing.
bool HasExtension(const char* List, const char* Name) {
  if (!List) return false;
  const size_t n = std::strlen(Name);
  for (const char* at = List; (at = std::strstr(at, Name)) != nullptr; at += n)
    if ((at == List || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
  return false;
}

// Releases the thread's current context when the thread ends, so that the
// context can be destroyed (a context current on a dead thread never is).
struct ThreadRelease {
  bool Armed = false;
  ~ThreadRelease() {
    if (Armed && gDisplayAlive) eglReleaseThread();
  }
};
thread_local ThreadRelease tRelease;
// The device this thread last made current through MakeCurrent. Other EGL calls can change the
// context without updating it, so MakeCurrent also asks EGL.
thread_local uint64_t tCurrentDevice = 0;

}  // namespace

// ---- Display ------------------------------------------------------------------

std::shared_ptr<ThxGLDisplay> ThxGLDisplay::Get(std::string* Reason) {
  std::lock_guard<std::mutex> guard(gDisplayLock);
  if (!gDisplayTried) {
    gDisplayTried = true;
    const char* x = std::getenv("DISPLAY");
    const std::string key = x ? x : "";
    // Takes back an ended display of the same X display while a device still holds it. Dead
    // entries are dropped as the loop meets them; it stops at a match, so those behind it wait for
    // a later search.
    for (auto it = gEnded.begin(); it != gEnded.end();) {
      std::shared_ptr<ThxGLDisplay> alive = it->second.lock();
      if (!alive) {
        it = gEnded.erase(it);
      } else if (it->first == key) {
        gDisplay = std::move(alive);
        gEnded.erase(it);
        break;
      } else {
        ++it;
      }
    }
    if (!gDisplay) {
      std::shared_ptr<ThxGLDisplay> display(new ThxGLDisplay());
      display->FKey = key;
      // When Open fails, the local pointer is the only owner, so the destructor undoes whatever
      // was opened and only the reason stays.
      if (display->Open(gDisplayReason)) gDisplay = std::move(display);
    }
    if (gDisplay) gDisplayAlive = true;
  }
  if (!gDisplay && Reason) *Reason = gDisplayReason;
  return gDisplay;
}

void TerminateGLDisplay() {
  // Declared outside the locked block, so that if this is the last reference the destructor's EGL
  // and X calls run after the lock is released.
  std::shared_ptr<ThxGLDisplay> display;
  {
    std::lock_guard<std::mutex> guard(gDisplayLock);
    display = std::move(gDisplay);
    gDisplayTried = false;
    gDisplayReason.clear();
    if (display) gEnded.emplace_back(display->FKey, display);
  }
  if (display) {
    eglMakeCurrent(display->Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    tCurrentDevice = 0;
  }
  gDisplayAlive = false;
  // The last reference ends the display (a device still alive keeps it).
}

ThxGLDisplay::~ThxGLDisplay() {
  // Also runs after an Open that failed half-way, so either member may be unset. EGL works over
  // the xcb connection and must be terminated before that is closed.
  if (FDisplay != EGL_NO_DISPLAY) {
    eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(FDisplay);
    eglReleaseThread();
  }
  if (FConnection) xcb_disconnect(FConnection);
}

bool ThxGLDisplay::Open(std::string& Reason) {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!client) {
    Reason = "EGL offers no client extensions";
    return false;
  }
  // An X server: a display there, so that windows get surfaces.
  const char* x = std::getenv("DISPLAY");
  if (x && *x && HasExtension(client, "EGL_EXT_platform_xcb")) {
    // xcb_connect reports failure as an error state on the connection it returns, and such a
    // connection still has to be freed, hence the second branch below.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (c && !xcb_connection_has_error(c)) {
      int screen = 0;
      const EGLint attribs[] = {EGL_PLATFORM_XCB_SCREEN_EXT, screen, EGL_NONE};
      FDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_XCB_EXT, c, attribs);
      if (FDisplay != EGL_NO_DISPLAY && eglInitialize(FDisplay, nullptr, nullptr)) {
        // Stored only once EGL runs on it, so HasWindows stays false after a fall back to the
        // surfaceless display.
        FConnection = c;
      } else {
        FDisplay = EGL_NO_DISPLAY;
        xcb_disconnect(c);
      }
    } else if (c) {
      xcb_disconnect(c);
    }
  }
  if (FDisplay == EGL_NO_DISPLAY && HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    FDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (FDisplay != EGL_NO_DISPLAY && !eglInitialize(FDisplay, nullptr, nullptr)) FDisplay = EGL_NO_DISPLAY;
  }
  if (FDisplay == EGL_NO_DISPLAY) {
    Reason = "no EGL display (neither on X nor surfaceless)";
    return false;
  }
  const char* ext = eglQueryString(FDisplay, EGL_EXTENSIONS);
  // MakeCurrent binds its contexts without a surface, which depends on this extension.
  if (!HasExtension(ext, "EGL_KHR_surfaceless_context")) {
    Reason = "the EGL display has no surfaceless contexts";
    return false;
  }
  FNoConfig = HasExtension(ext, "EGL_KHR_no_config_context");
  FRobust = HasExtension(ext, "EGL_EXT_create_context_robustness");
  if (!eglBindAPI(EGL_OPENGL_API)) {
    Reason = "EGL has no desktop OpenGL";
    return false;
  }
  // Without no-config contexts a single config is chosen here and passed for each context
  // CreateContext makes.
  if (!FNoConfig) {
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                              EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(FDisplay, attribs, &FContextConfig, 1, &count) || count == 0) {
      Reason = "no EGL config for OpenGL";
      return false;
    }
  }
  // The display counts as opened only if a context can really be made. The probe must be current
  // for glGetString to answer, and is released before it is destroyed because EGL defers
  // destroying a current context.
  EGLContext probe = CreateContext(EGL_NO_CONTEXT);
  if (probe == EGL_NO_CONTEXT) {
    Reason = "EGL gives no OpenGL 3.3 core context";
    return false;
  }
  eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, probe);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  FRenderer = renderer ? renderer : "";
  FVersion = version ? version : "";
  FHardware = FRenderer.find("llvmpipe") == std::string::npos && FRenderer.find("softpipe") == std::string::npos &&
              FRenderer.find("swrast") == std::string::npos;
  eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(FDisplay, probe);
  return true;
}

EGLContext ThxGLDisplay::CreateContext(EGLContext ShareWith) const {
  // The bound API is per-thread state that starts as OpenGL ES, so it is set again for whichever
  // thread calls.
  eglBindAPI(EGL_OPENGL_API);
  std::vector<EGLint> attribs = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT};
  if (FRobust) {
    attribs.push_back(EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY);
    attribs.push_back(EGL_LOSE_CONTEXT_ON_RESET);
  }
  attribs.push_back(EGL_NONE);
  EGLContext context =
      eglCreateContext(FDisplay, FNoConfig ? EGL_NO_CONFIG_KHR : FContextConfig, ShareWith, attribs.data());
  // A refusal may come from the reset strategy alone, so a second try goes without it. The list
  // shrinks from 9 entries to 6, losing the pair and the terminator, and the new EGL_NONE makes 7.
  if (context == EGL_NO_CONTEXT && FRobust) {
    attribs.resize(attribs.size() - 3);
    attribs.push_back(EGL_NONE);
    context = eglCreateContext(FDisplay, FNoConfig ? EGL_NO_CONFIG_KHR : FContextConfig, ShareWith, attribs.data());
  }
  return context;
}

EGLConfig ThxGLDisplay::WindowConfig(uint32_t VisualId) const {
  const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                            EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                            EGL_BLUE_SIZE,    8,              EGL_NONE};
  EGLint count = 0;
  // The first call only counts the matching configs; the second fills the list.
  eglChooseConfig(FDisplay, attribs, nullptr, 0, &count);
  if (count <= 0) return nullptr;
  std::vector<EGLConfig> configs(size_t(count), nullptr);
  eglChooseConfig(FDisplay, attribs, configs.data(), count, &count);
  EGLConfig fallback = nullptr;
  for (EGLConfig c : configs) {
    EGLint visual = 0, depth = 0;
    eglGetConfigAttrib(FDisplay, c, EGL_NATIVE_VISUAL_ID, &visual);
    eglGetConfigAttrib(FDisplay, c, EGL_BUFFER_SIZE, &depth);
    if (VisualId != 0 && uint32_t(visual) == VisualId) return c;
    // 24 bits are 8 each for red, green and blue with no alpha; 8 alpha bits would make 32. The
    // first such config is used if no visual matches.
    if (!fallback && depth == 24) fallback = c;
  }
  return fallback ? fallback : configs.front();
}

// ---- Device --------------------------------------------------------------------

std::shared_ptr<ThxGLDevice> ThxGLDevice::Create(std::string& Reason) {
  auto display = ThxGLDisplay::Get(&Reason);
  if (!display) return nullptr;
  std::shared_ptr<ThxGLDevice> device(new ThxGLDevice(display));
  // Made at once so that failure shows here, but it becomes current only when a thread calls
  // MakeCurrent.
  device->FRoot = display->CreateContext(EGL_NO_CONTEXT);
  if (device->FRoot == EGL_NO_CONTEXT) {
    Reason = "EGL gives no OpenGL 3.3 core context";
    return nullptr;
  }
  return device;
}

ThxGLDevice::ThxGLDevice(std::shared_ptr<ThxGLDisplay> Display)
    : FDisplay(std::move(Display)), FId(gNextDevice++) {}

ThxGLDevice::~ThxGLDevice() {
  const EGLDisplay dpy = FDisplay->Display();
  if (tCurrentDevice == FId) {
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    tCurrentDevice = 0;
  }
  // A context still current on another thread goes when that thread lets it
  // go; the shared objects go with the group's last context.
  for (auto& [id, rec] : FThreads)
    if (rec->Context != FRoot) eglDestroyContext(dpy, rec->Context);
  // The loop skips the root, so it is destroyed exactly once, whether or not a thread had taken
  // it.
  if (FRoot != EGL_NO_CONTEXT) eglDestroyContext(dpy, FRoot);
}

// FThreads changes here, which is why the lock must be held. Each record has its own heap block,
// so the returned reference stays valid when other threads add theirs.
ThxGLThreadContext& ThxGLDevice::MakeCurrent() {
  const EGLDisplay dpy = FDisplay->Display();
  auto& slot = FThreads[std::this_thread::get_id()];
  if (!slot) {
    slot = std::make_unique<ThxGLThreadContext>();
    // The root context serves the first thread; the others share with it.
    bool rootTaken = false;
    for (auto& [id, rec] : FThreads)
      if (rec && rec->Context == FRoot) rootTaken = true;
    // If thread A came first it holds FRoot, and thread B then gets a new context sharing with
    // FRoot. The fresh slot itself holds no context yet, so it cannot count as the root's holder.
    slot->Context = rootTaken ? FDisplay->CreateContext(FRoot) : FRoot;
    if (slot->Context == EGL_NO_CONTEXT) throw std::runtime_error("EGL could not make a context for this thread");
    tRelease.Armed = true;
    eglBindAPI(EGL_OPENGL_API);
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, slot->Context);
    tCurrentDevice = FId;
    SetUpThreadContext(*slot);
    return *slot;
  }
  // Skips the costly switch when this thread already has the right context; another device used in
  // between changes tCurrentDevice and forces it.
  if (tCurrentDevice != FId || eglGetCurrentContext() != slot->Context) {
    eglBindAPI(EGL_OPENGL_API);
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, slot->Context))
      throw std::runtime_error("EGL could not make the device's context current");
    tCurrentDevice = FId;
  }
  return *slot;
}

void ThxGLDevice::SetUpThreadContext(ThxGLThreadContext& Rec) {
  glGenFramebuffers(1, &Rec.DrawFbo);
  glGenFramebuffers(1, &Rec.ReadFbo);
  glGenVertexArrays(1, &Rec.Vao);
  glGenBuffers(1, &Rec.Vbo);
  glGenBuffers(1, &Rec.Ibo);
  // The vertex array records the index buffer binding, and each attribute pointer records the
  // array buffer bound at that moment, so all three are bound before the layout is set.
  glBindVertexArray(Rec.Vao);
  glBindBuffer(GL_ARRAY_BUFFER, Rec.Vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Rec.Ibo);
  // The vertex layout of ThxVertex: position, colour bytes R G B A, two
  // texture coordinates.
  glEnableVertexAttribArray(0);
  // One vertex is 32 bytes: three floats at 0 to 11, four colour bytes at 12 to 15, and two float
  // pairs at 16 and 24. GL_TRUE below scales a colour byte of 255 to 1.0.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  // Rows are packed without padding. With GL's default of 4, a row of 3 bytes would take up 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

bool ThxGLDevice::Lost() {
  if (FSimulatedLoss) return true;
  // A reset once seen is remembered, so the answer stays true without asking GL again.
  if (!FDisplay->Robustness() || FResetSeen) return FResetSeen;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  if (tCurrentDevice != FId) return false;  // asked where the device was never current
  if (epoxy_has_gl_extension("GL_KHR_robustness") || epoxy_gl_version() >= 45)
    if (glGetGraphicsResetStatus() != GL_NO_ERROR) FResetSeen = true;
  return FResetSeen;
}

// ---- Fences --------------------------------------------------------------------

ThxGLWrites::~ThxGLWrites() = default;  // the group's end frees a fence left

void ThxGLWrites::Written() {
  if (FSync) glDeleteSync(FSync);
  FSync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  FWriter = eglGetCurrentContext();
  // Without the flush the fence might stay in this context's queue, and a context waiting on it
  // could wait forever.
  glFlush();
}

void ThxGLWrites::Wait() {
  // Commands of one context already run in order, so the writer need not wait for itself.
  if (!FSync || FWriter == eglGetCurrentContext()) return;
  // This makes the GPU wait, not the calling thread.
  glWaitSync(FSync, 0, GL_TIMEOUT_IGNORED);
  // Once waited for, later commands of this context follow the write; the
  // writer's fence stays for the others.
}

void ThxGLWrites::Clear() {
  // Deleting a fence needs a context of the group current, so call this inside a section.
  if (FSync) glDeleteSync(FSync);
  FSync = nullptr;
  FWriter = EGL_NO_CONTEXT;
}

}  // namespace zv
