/*
 * Turns each call on the main window into a line of text and, for slide requests, plays the
 * program's part by answering through the delegate. Record is the common path: it stores the text,
 * wakes WaitForCall and then runs the handler. The answers are built from the row ids alone, so a
 * test can work out the expected title or picture with the same RSFixture functions. FLock guards
 * the calls, the delegate, the handler and the answer switch.
 */
#include "ZV.RecordingMainRemote.h"

#include <chrono>

#include "HX.Bitmap.h"
#include "HX.SysUtils.h"

namespace zv::test {

std::unique_ptr<ThxRSClientRowItems> RSFixtureSchedule(bool Bump) {
  auto table = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
  ThxRSClientRowItem* first = table->Add(100, 1);
  for (int64_t slide : {1001, 1002, 1003}) first->SlideList().Add(slide, Bump ? 2 : 1);
  ThxRSClientRowItem* second = table->Add(200, 1);
  for (int64_t slide : {2001, 2002}) second->SlideList().Add(slide, 1);
  // RefreshHash runs last, once every item and slide is in the table.
  table->RefreshHash();
  return table;
}

std::unique_ptr<ThxRSClientRowItems> RSFixtureLive() {
  auto table = std::make_unique<ThxRSClientRowItems>(rsrtLive);
  ThxRSClientRowItem* item = table->Add(100, 1);
  for (int64_t slide : {1001, 1002, 1003}) item->SlideList().Add(slide, 1);
  table->RefreshHash();
  return table;
}

std::unique_ptr<ThxBitmap> RSFixtureImage(int64_t PresRowID, int64_t SlideRowID) {
  auto bitmap = std::make_unique<ThxBitmap>(32, 18);
  // The same ids give the same colour, and the mask keeps the picture opaque: rows 0 and 1 give
  // 0xFF009E37.
  const uint32_t mix = uint32_t(PresRowID * 2654435761u) ^ uint32_t(SlideRowID * 40503u);
  bitmap->ClearColor(0xFF000000u | (mix & 0x00FFFFFFu));
  return bitmap;
}

std::u16string RSFixtureTitle(int64_t PresRowID, int64_t SlideRowID) {
  return Utf8ToUtf16("Item " + std::to_string(PresRowID) + " slide " + std::to_string(SlideRowID));
}

ThxRecordingMainRemote::ThxRecordingMainRemote(std::shared_ptr<IhxRemoteDelegate> Delegate)
    : FDelegate(std::move(Delegate)) {}

void ThxRecordingMainRemote::SetDelegate(std::shared_ptr<IhxRemoteDelegate> Delegate) {
  std::lock_guard<std::mutex> guard(FLock);
  FDelegate = std::move(Delegate);
}

void ThxRecordingMainRemote::SetAnswer(bool Value) {
  std::lock_guard<std::mutex> guard(FLock);
  FAnswer = Value;
}

void ThxRecordingMainRemote::SetOnCall(std::function<void(const std::string&)> Handler) {
  std::lock_guard<std::mutex> guard(FLock);
  FOnCall = std::move(Handler);
}

void ThxRecordingMainRemote::Record(std::string Call) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FCalls.push_back(Call);
    handler = FOnCall;
    FCalled.notify_all();
  }
  // Runs outside the lock, so the handler may call Calls or ClearCalls; the call is already in the
  // list by then.
  if (handler) handler(Call);
}

std::vector<std::string> ThxRecordingMainRemote::Calls() {
  std::lock_guard<std::mutex> guard(FLock);
  return FCalls;
}

size_t ThxRecordingMainRemote::CallCount(const std::string& Prefix) {
  std::lock_guard<std::mutex> guard(FLock);
  size_t n = 0;
  // Matches by prefix: "RemoteGotoSlide" counts RemoteGotoSlideNo as well as RemoteGotoSlideRowID.
  // Add the bracket to tell such names apart.
  for (const std::string& call : FCalls) n += call.starts_with(Prefix) ? 1 : 0;
  return n;
}

void ThxRecordingMainRemote::ClearCalls() {
  std::lock_guard<std::mutex> guard(FLock);
  FCalls.clear();
}

bool ThxRecordingMainRemote::WaitForCall(const std::string& Prefix, int TimeoutMs,
                                         const std::function<void()>& Pump) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    // Pump runs without the lock because it may itself lead to a Record. The list is searched
    // before the deadline is tested, so a timeout of 0 still gets one look. Calls made earlier
    // match too; use ClearCalls first to wait for a new one.
    if (Pump) Pump();
    std::unique_lock<std::mutex> lock(FLock);
    for (const std::string& call : FCalls)
      if (call.starts_with(Prefix)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The short wait brings Pump round again even when nobody signals.
    FCalled.wait_for(lock, std::chrono::milliseconds(2));
  }
}

void ThxRecordingMainRemote::RemoteGotoSlideRowID(ThxRSRecordType RecType, int64_t SlideRowID, int64_t PresRowID) {
  // Here the slide comes before the item, as in the parameters; the two slide requests below write
  // the item first, as in "RemoteGetSlideInfo(100,1002)".
  Record("RemoteGotoSlideRowID(" + std::to_string(int(RecType)) + "," + std::to_string(SlideRowID) + "," +
         std::to_string(PresRowID) + ")");
}

bool ThxRecordingMainRemote::RemoteGetSlideInfo(ThxRSSlideInfo& SlideInfo) {
  Record("RemoteGetSlideInfo(" + std::to_string(SlideInfo.PresRowID) + "," + std::to_string(SlideInfo.SlideRowID) + ")");
  std::shared_ptr<IhxRemoteDelegate> delegate;
  {
    std::lock_guard<std::mutex> guard(FLock);
    // True means the request was taken, though no answer will follow. False is returned only when
    // answers are on and there is no delegate.
    if (!FAnswer) return true;
    delegate = FDelegate;
  }
  if (!delegate) return false;
  // Starts from the request, so fields not set here go back unchanged. Row 1002 of item 100 gets
  // the title "Item 100 slide 1002".
  ThxRSSlideInfo answer = SlideInfo;
  answer.Title = RSFixtureTitle(SlideInfo.PresRowID, SlideInfo.SlideRowID);
  answer.Content = u"Text of " + answer.Title;
  answer.LabelBKColor = SlideInfo.SlideRowID == 0 ? 536870911 : 0x00FF0000;
  answer.LabelTXColor = 0;
  delegate->UpdateSlideInfo(answer);
  return true;
}

void ThxRecordingMainRemote::RemoteGetSlideImage(ThxRSSlideInfo& SlideInfo) {
  Record("RemoteGetSlideImage(" + std::to_string(SlideInfo.PresRowID) + "," + std::to_string(SlideInfo.SlideRowID) +
         ")");
  std::shared_ptr<IhxRemoteDelegate> delegate;
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FAnswer) return;
    delegate = FDelegate;
  }
  if (!delegate) return;
  const std::unique_ptr<ThxBitmap> image = RSFixtureImage(SlideInfo.PresRowID, SlideInfo.SlideRowID);
  // The bitmap lives only until this method returns, so a delegate that wants to keep it must copy
  // it.
  delegate->UpdateSlideImage(SlideInfo.RecType, SlideInfo.PresRowID, SlideInfo.SlideRowID, image->Width(),
                             image->Height(), *image);
}

}  // namespace zv::test
