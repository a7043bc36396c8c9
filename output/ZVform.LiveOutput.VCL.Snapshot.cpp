// The web page as a picture for the renderer: the screen under the output
// window, or the browser's own snapshot.
#include <QGuiApplication>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "HX.Bitmap.h"
#include "HX.Streams.h"
#include "Platform.MainThread.h"
#include "Platform.Monitors.h"
#include "ZV.OutputX11.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {

// Shared between the form and a thread waiting in CreateBitmapFromBrowser, which holds its own
// reference so that the lock and condition outlive the form. Lock guards all the other fields.
struct TForm_LiveOutput::TSnapshotState {
  std::mutex Lock;
  std::condition_variable Ready;
  // A request waits: only then is an arriving snapshot kept.
  bool Wanted = false;
  bool Arrived = false;
  bool FormGone = false;
  std::vector<uint8_t> Image;
};

void TForm_LiveOutput::SetUpSnapshots() {
  FSnapshot = std::make_shared<TSnapshotState>();
  // The screen copy goes through X, so on another Qt platform only the browser's snapshot is used.
  FScreenCopyAllowed = QGuiApplication::platformName() == QLatin1String("xcb");
  if (IhxWebBrowser* web = Frame_LiveOutput->WebBrowser_Web())
    web->OnSnapshotCompleted = [this](std::vector<uint8_t> Image) { SnapshotCompleted(std::move(Image)); };
}

void TForm_LiveOutput::EndSnapshots() {
  // Queued calls hold the form's pointer, so they are dropped first. Setting FormGone then wakes a
  // waiting thread at once instead of leaving it to its time-out.
  platform::RemoveQueuedProcs(this);
  std::lock_guard<std::mutex> guard(FSnapshot->Lock);
  FSnapshot->FormGone = true;
  FSnapshot->Ready.notify_all();
}

void TForm_LiveOutput::SnapshotCompleted(std::vector<uint8_t> Image) {
  std::lock_guard<std::mutex> guard(FSnapshot->Lock);
  if (!FSnapshot->Wanted) return;
  FSnapshot->Image = std::move(Image);
  FSnapshot->Arrived = true;
  FSnapshot->Ready.notify_all();
}

std::unique_ptr<ThxBitmap> TForm_LiveOutput::CopyScreenUnderWindow() {
  if (!FScreenCopyAllowed) return nullptr;
  const TPoint origin = ClientOrigin();
  const TRect client = TRect::Create(origin, ClientWidth(), ClientHeight());
  bool onMonitor = false;
  // Edges that merely touch do not overlap: on a monitor from 0 to 1920, a window starting at 1919
  // counts and one starting at 1920 does not.
  for (const platform::ThxMonitorInfo& m : platform::GetMonitors())
    onMonitor |= client.Left < m.Left + m.Width && m.Left < client.Right && client.Top < m.Top + m.Height &&
                 m.Top < client.Bottom;
  if (!onMonitor) return nullptr;
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels;
  if (!GrabScreenArea(client.Left, client.Top, client.Width(), client.Height(), w, h, pixels)) return nullptr;
  auto bitmap = std::make_unique<ThxBitmap>(w, h);
  TBitmapData data;
  if (!bitmap->Map(TMapAccess::Write, data)) return nullptr;
  // The grabbed rows are packed at 4 bytes a pixel, while the bitmap's rows lie Pitch bytes apart.
  // A width of 100 copies 400 bytes a row even where the pitch is larger.
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(data.Data) + ptrdiff_t(y) * data.Pitch, pixels.data() + size_t(y) * size_t(w) * 4,
                size_t(w) * 4);
  bitmap->Unmap(data);
  return bitmap;
}

std::unique_ptr<ThxBitmap> TForm_LiveOutput::CreateBitmapFromBrowser() {
  if (std::unique_ptr<ThxBitmap> copy = CopyScreenUnderWindow()) return copy;
  // The main thread never waits for the browser.
  if (platform::IsMainThread()) return nullptr;
  std::shared_ptr<TSnapshotState> state = FSnapshot;
  {
    std::lock_guard<std::mutex> guard(state->Lock);
    if (state->FormGone) return nullptr;
    // Set before the snapshot is asked for, since SnapshotCompleted drops whatever arrives while
    // nothing is wanted. Clearing Arrived keeps an earlier result from ending the wait.
    state->Wanted = true;
    state->Arrived = false;
    state->Image.clear();
  }
  // Tied to the form: dropped when the form goes before it runs.
  platform::QueueProc(
      [this] {
        if (IhxWebBrowser* web = Frame_LiveOutput->WebBrowser_Web()) web->TakeSnapshot();
      },
      this);
  std::vector<uint8_t> image;
  {
    std::unique_lock<std::mutex> guard(state->Lock);
    // The predicate covers a snapshot that arrives before the wait begins, as well as spurious
    // wake-ups. After a time-out the image stays empty and the answer is null.
    state->Ready.wait_for(guard, std::chrono::milliseconds(SnapshotTimeOut),
                          [&] { return state->Arrived || state->FormGone; });
    if (state->Arrived) image = std::move(state->Image);
    state->Wanted = false;
    state->Arrived = false;
  }
  if (image.empty()) return nullptr;
  ThxMemoryStream stream;
  stream.SetPointer(image.data(), int64_t(image.size()));
  auto bitmap = std::make_unique<ThxBitmap>();
  try {
    if (!bitmap->LoadFromStream(stream) || bitmap->IsEmpty()) return nullptr;
  } catch (const std::exception&) {
    return nullptr;  // a snapshot that cannot be read
  }
  return bitmap;
}

}  // namespace zv
