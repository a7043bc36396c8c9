// A presentation clipboard for the tests and the model probe: it holds the
// presentation last copied with a copy id of its own, and stands in for the
// system clipboard by a second id that another program's copy would
// replace (TakenElsewhere). It registers itself while it lives.
#pragma once

#include <memory>

#include "ZV.Presentations.h"

namespace zv {

class ThxTestPresentationClipboard : public IhxPresentationClipboardAccess {
 public:
  ThxTestPresentationClipboard() { RegisterPresentationClipboard(this); }
  ~ThxTestPresentationClipboard() override { RegisterPresentationClipboard(nullptr); }
  ThxTestPresentationClipboard(const ThxTestPresentationClipboard&) = delete;
  ThxTestPresentationClipboard& operator=(const ThxTestPresentationClipboard&) = delete;

  void TakeAndCopy(std::unique_ptr<ThxPresentation>& Presentation, ThxPresentationPasteItem PasteItem) override {
    FPresentation = std::move(Presentation);
    FPasteItem = PasteItem;
    FCopyID = ++FLastID;
    FSystemID = FCopyID;
    ++FCopies;
  }
  bool GetValidPaste() override { return FPresentation && FCopyID != 0 && FSystemID == FCopyID; }
  ThxPresentation* GetPresentationRef() override { return FPresentation.get(); }
  ThxPresentationPasteItem PasteItem() const override { return FPasteItem; }

  // Something else was copied: the held copy stays, but no paste is valid.
  void TakenElsewhere() { FSystemID = 0; }
  int Copies() const { return FCopies; }

 private:
  std::unique_ptr<ThxPresentation> FPresentation;
  ThxPresentationPasteItem FPasteItem = piSelectedElements;
  int FLastID = 0;
  int FCopyID = 0;
  int FSystemID = 0;
  int FCopies = 0;
};

}  // namespace zv
