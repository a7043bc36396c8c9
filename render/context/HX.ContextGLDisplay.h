// The EGL side of the GL render device: the one EGL display of the process
// and the devices made on it.
//
// ThxGLDisplay is the process's EGL display, made on first use and ended by
// TerminateGLDisplay at shutdown (eglTerminate ends a display for every
// user at once, so it is never made or ended per context). With an X server
// reachable it is an EGL display on an xcb connection of its own, so that
// output windows can get window surfaces; without one it is Mesa's
// surfaceless display, for off-screen work only.
//
// ThxGLDevice is what a Direct3D 9 device was: one share group of GL
// contexts, whose textures, buffers, programs and samplers every context of
// the group sees. GL contexts are current on one thread at a time, and the
// device is used from the paint threads and the main thread, so each thread
// gets a context of its own in the group, made on the thread's first use
// and kept current there; the objects a context does not share (frame
// buffers, vertex arrays) are kept per thread. A ThxGLSection takes the
// device's lock (which serialises the device's calls, as a multithreaded
// Direct3D device does) and makes the thread's context current. A thread
// that ends releases its context; the contexts go with the device.
//
// What one context writes another sees once the writer fenced it: a writer
// marks a texture written (ThxGLWrites) and a reader in another context
// waits for that fence first.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct xcb_connection_t;

namespace zv {

class ThxGLDisplay {
 public:
  ~ThxGLDisplay();
  ThxGLDisplay(const ThxGLDisplay&) = delete;
  ThxGLDisplay& operator=(const ThxGLDisplay&) = delete;

  // The display, made at the first call; null when EGL gives no OpenGL 3.3
  // core context (Reason then says why).
  static std::shared_ptr<ThxGLDisplay> Get(std::string* Reason = nullptr);
  // The X display ("DISPLAY") it was made for; empty without one.
  const std::string& Key() const { return FKey; }

  EGLDisplay Display() const { return FDisplay; }
  // Window surfaces can be made on X windows.
  bool HasWindows() const { return FConnection != nullptr; }
  xcb_connection_t* Connection() const { return FConnection; }
  bool NoConfigContext() const { return FNoConfig; }
  bool Robustness() const { return FRobust; }
  EGLConfig ContextConfig() const { return FContextConfig; }
  // The config for a window of that X visual (0: any window config).
  EGLConfig WindowConfig(uint32_t VisualId) const;
  // GL_RENDERER and GL_VERSION of a first context; Hardware is false for
  // Mesa's software rasterisers.
  const std::string& Renderer() const { return FRenderer; }
  const std::string& Version() const { return FVersion; }
  bool Hardware() const { return FHardware; }
  // A new context of the display in ShareWith's group (EGL_NO_CONTEXT: a
  // new group); EGL_NO_CONTEXT when none can be made.
  EGLContext CreateContext(EGLContext ShareWith) const;

 private:
  ThxGLDisplay() = default;
  bool Open(std::string& Reason);
  friend void TerminateGLDisplay();

  std::string FKey;  // the X display it was made for ("" without)
  EGLDisplay FDisplay = EGL_NO_DISPLAY;
  xcb_connection_t* FConnection = nullptr;
  bool FNoConfig = false;
  bool FRobust = false;
  EGLConfig FContextConfig = nullptr;
  std::string FRenderer, FVersion;
  bool FHardware = false;
};

// Ends the display (at shutdown, after every device is gone); a later Get
// makes a new one (or takes this one back, for the same X display, while a
// device still holds it).
void TerminateGLDisplay();

// What one thread's context of a device keeps for itself.
struct ThxGLThreadContext {
  EGLContext Context = EGL_NO_CONTEXT;
  GLuint DrawFbo = 0, ReadFbo = 0;
  GLuint Vao = 0, Vbo = 0, Ibo = 0;
  GLsizei IboQuads = 0;  // quads the index buffer holds
  GLuint AttachedDraw = 0;  // the texture DrawFbo holds
};

class ThxGLDevice : public std::enable_shared_from_this<ThxGLDevice> {
 public:
  // Null (with Reason) when no context can be made.
  static std::shared_ptr<ThxGLDevice> Create(std::string& Reason);
  ~ThxGLDevice();
  ThxGLDevice(const ThxGLDevice&) = delete;
  ThxGLDevice& operator=(const ThxGLDevice&) = delete;

  const std::shared_ptr<ThxGLDisplay>& Display() const { return FDisplay; }
  std::recursive_mutex& Lock() { return FLock; }
  // The calling thread's context, current on return (the lock held).
  ThxGLThreadContext& MakeCurrent();
  uint64_t Id() const { return FId; }
  // The context reports a reset (robustness), or a loss was simulated.
  bool Lost();
  void SimulateLoss() { FSimulatedLoss = true; }

 private:
  explicit ThxGLDevice(std::shared_ptr<ThxGLDisplay> Display);
  void SetUpThreadContext(ThxGLThreadContext& Rec);

  std::shared_ptr<ThxGLDisplay> FDisplay;
  std::recursive_mutex FLock;
  EGLContext FRoot = EGL_NO_CONTEXT;
  std::map<std::thread::id, std::unique_ptr<ThxGLThreadContext>> FThreads;
  const uint64_t FId;
  std::atomic<bool> FSimulatedLoss{false};
  std::atomic<bool> FResetSeen{false};
};
using ThxGLDevicePtr = std::shared_ptr<ThxGLDevice>;

// The device's lock held and the thread's context current.
class ThxGLSection {
 public:
  explicit ThxGLSection(ThxGLDevice& Device) : FGuard(Device.Lock()), FThread(Device.MakeCurrent()) {}
  ThxGLThreadContext& Thread() { return FThread; }

 private:
  std::lock_guard<std::recursive_mutex> FGuard;
  ThxGLThreadContext& FThread;
};

// The last write of a GL object by one context, fenced so that another
// context can wait for it. Used under the device's lock.
class ThxGLWrites {
 public:
  ~ThxGLWrites();
  // The current context wrote: a new fence after its commands.
  void Written();
  // Before the current context reads or writes: waits for another
  // context's last write.
  void Wait();
  // The fence goes (the object is freed).
  void Clear();

 private:
  GLsync FSync = nullptr;
  EGLContext FWriter = EGL_NO_CONTEXT;
};

}  // namespace zv
