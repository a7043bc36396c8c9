// The holder of the presentation last copied in this program. Copying
// slides or elements hands a free-standing presentation to the holder,
// which keeps it in memory and puts only a fresh copy id (a GUID in its
// 38-character braced form, UTF-16 with a terminating zero) on the system
// clipboard under "Zevarinthal Presentation Data". A paste is valid only
// while the clipboard still carries that id: any later copy, here or in
// another program, ends it, but the held presentation stays until the next
// copy or the holder's end.
//
// While another program owns the clipboard no paste is valid, and the
// answer comes without reading: an X clipboard read waits on its owner,
// and a hung owner would freeze every action update; that owner cannot
// hold this process's copy anyway.
//
// The main window makes the one holder at its creation, registers it
// (RegisterPresentationClipboard) and registers null before freeing it.
// Without a usable clipboard nothing is held and no paste is valid.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZV.Presentations.h"

namespace zv {

class ThxPresentationClipboardAccess : public IhxPresentationClipboardAccess {
 public:
  ThxPresentationClipboardAccess() = default;
  ~ThxPresentationClipboardAccess() override;
  ThxPresentationClipboardAccess(const ThxPresentationClipboardAccess&) = delete;
  ThxPresentationClipboardAccess& operator=(const ThxPresentationClipboardAccess&) = delete;

  void TakeAndCopy(std::unique_ptr<ThxPresentation>& Presentation, ThxPresentationPasteItem PasteItem) override;
  bool GetValidPaste() override;
  ThxPresentation* GetPresentationRef() override { return FPresentation.get(); }
  ThxPresentationPasteItem PasteItem() const override { return FPasteItem; }

  bool ValidPaste() { return GetValidPaste(); }
  ThxPresentation* PresentationRef() { return FPresentation.get(); }
  const std::u16string& PresentationCopyID() const { return FPresentationCopyID; }

 private:
  void Clear();
  // The copy id the clipboard carries now; empty when it carries none.
  static std::u16string ClipboardCopyID();

  std::u16string FPresentationCopyID;
  std::unique_ptr<ThxPresentation> FPresentation;
  ThxPresentationPasteItem FPasteItem = piSelectedElements;
};

}  // namespace zv
