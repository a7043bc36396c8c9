#include "ZV.PresentationsClipbrd.h"

#include "HX.Clipboard.h"
#include "HX.FeedFormats.h"

namespace zv {
namespace {

// The clipboard of the platform, or null when none can be made.
std::shared_ptr<IhxClipboard> MakeClipboard() {
  try {
    return ThxClipboard::Create();
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace

ThxPresentationClipboardAccess::~ThxPresentationClipboardAccess() { Clear(); }

void ThxPresentationClipboardAccess::Clear() {
  FPresentationCopyID.clear();
  FPresentation.reset();
}

void ThxPresentationClipboardAccess::TakeAndCopy(std::unique_ptr<ThxPresentation>& Presentation,
                                                 ThxPresentationPasteItem PasteItem) {
  const std::shared_ptr<IhxClipboard> clipboard = MakeClipboard();
  if (!clipboard) {
    Clear();
    return;
  }
  const std::u16string id = GUIDToText(NewGUID());
  // With its terminating zero, as other programs read a UTF-16 clipboard text.
  clipboard->SetAsString(DataTypePresentationData, id + u'\0');
  FPasteItem = PasteItem;
  FPresentationCopyID = id;
  FPresentation = std::move(Presentation);
}

std::u16string ThxPresentationClipboardAccess::ClipboardCopyID() {
  const std::shared_ptr<IhxClipboard> clipboard = MakeClipboard();
  if (!clipboard || !clipboard->OwnsClipboard() || !clipboard->IsValidType(DataTypePresentationData)) return {};
  return clipboard->GetAsString(DataTypePresentationData);
}

bool ThxPresentationClipboardAccess::GetValidPaste() {
  if (!FPresentation || FPresentationCopyID.empty()) return false;
  return ClipboardCopyID() == FPresentationCopyID;
}

}  // namespace zv
