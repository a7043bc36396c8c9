// The embedded browser of the tests and the model probe: registered on a
// renderer view, it records every address taken live and every key and
// mouse press, and answers each snapshot with a 64 by 36 picture whose
// every pixel carries the snapshot's number (1, 2, ...) in its blue and
// green channels, opaque.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "HX.Bitmap.h"
#include "ZV.RendererView.h"

namespace zv {

class ThxTestBrowser {
 public:
  static constexpr int kWidth = 64, kHeight = 36;

  // The colour of snapshot Number.
  static TAlphaColor SnapshotColor(int Number) {
    return TAlphaColor(0xFF000000u | uint32_t(Number & 0xFFFF));
  }

  void Attach(IhxRendererView& View) {
    ThxRendererWebHandlers handlers;
    handlers.GoLive = [this](const std::u16string& URL, bool RemoveScrollBars) {
      std::lock_guard<std::mutex> guard(FLock);
      FURLs.emplace_back(URL, RemoveScrollBars);
    };
    handlers.Snapshot = [this]() {
      int number;
      {
        std::lock_guard<std::mutex> guard(FLock);
        number = ++FSnapshots;
      }
      auto bitmap = std::make_unique<ThxBitmap>(kWidth, kHeight);
      bitmap->ClearColor(SnapshotColor(number));
      return bitmap;
    };
    handlers.KeyDown = [this](uint16_t& Key, ThxShiftState) { return Record(u"key " + Number(Key)); };
    handlers.MouseDown = [this](ThxMouseButton Button, ThxShiftState, ThxCursor&, const TPointF&) {
      return Record(u"down " + Number(Button));
    };
    handlers.MouseMove = [this](ThxShiftState, const TPointF&, ThxCursor&) { return Record(u"move"); };
    handlers.MouseUp = [this](ThxMouseButton Button, ThxShiftState, ThxCursor&, const TPointF&) {
      return Record(u"up " + Number(Button));
    };
    View.SetWebHandlers(std::move(handlers));
  }

  std::vector<std::pair<std::u16string, bool>> URLs() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FURLs;
  }
  std::vector<std::u16string> Input() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FInput;
  }
  int Snapshots() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FSnapshots;
  }

 private:
  static std::u16string Number(int Value) {
    std::u16string out;
    for (char c : std::to_string(Value)) out += char16_t(c);
    return out;
  }
  bool Record(std::u16string What) {
    std::lock_guard<std::mutex> guard(FLock);
    FInput.push_back(std::move(What));
    return true;
  }

  mutable std::mutex FLock;
  std::vector<std::pair<std::u16string, bool>> FURLs;
  std::vector<std::u16string> FInput;
  int FSnapshots = 0;
};

}  // namespace zv
