// The editor's clipboard access over the registered clipboard sessions.
#include "HX.AdvEditClipboard.h"

#include <mutex>

namespace zv {

namespace {

std::mutex gCreateLock;
TaeClipboardCreateMethod gCreateMethod;

IaeClipboardPtr OpenClipboard() {
  TaeClipboardCreateMethod create;
  {
    // Only the copy is made under the lock. The create method runs after it is released, so a slow
    // open does not hold up a registration, and a create method that registers another cannot
    // deadlock on this non-recursive mutex.
    std::lock_guard<std::mutex> lock(gCreateLock);
    create = gCreateMethod;
  }
  return create ? create() : nullptr;
}

bool IsSpaceOrControl(char16_t c) { return c <= u' '; }

}  // namespace

void TaeAdvEditClipboard::RegisterCreateMethod(TaeClipboardCreateMethod CreateMethod) {
  std::lock_guard<std::mutex> lock(gCreateLock);
  gCreateMethod = std::move(CreateMethod);
}

std::u16string TaeAdvEditClipboard::GetClipboardText(bool ForcePlainText, bool& IsRTF) {
  IsRTF = false;
  IaeClipboardPtr clipboard = OpenClipboard();
  if (!clipboard) return {};
  if (!ForcePlainText && clipboard->IsValidType(TaeClipboardDataType::cdtRTF)) {
    std::u16string rtf = clipboard->GetAsString(TaeClipboardDataType::cdtRTF);
    // The two indexes close in from both ends: two spaces, "{a}" and a trailing null give first 2
    // and last 5, so three characters are returned. Text made up only of such characters gives an
    // empty string with IsRTF still true.
    size_t first = 0, last = rtf.size();
    while (first < last && IsSpaceOrControl(rtf[first])) ++first;
    while (last > first && IsSpaceOrControl(rtf[last - 1])) --last;
    IsRTF = true;
    return rtf.substr(first, last - first);
  }
  if (clipboard->IsValidType(TaeClipboardDataType::cdtUnicodeText))
    return clipboard->GetAsString(TaeClipboardDataType::cdtUnicodeText);
  return clipboard->GetAsString(TaeClipboardDataType::cdtText);
}

void TaeAdvEditClipboard::SetClipboardText(const std::u16string& PlainText, const std::u16string& RTFText,
                                           const std::u16string& Unicode) {
  IaeClipboardPtr clipboard = OpenClipboard();
  if (!clipboard) return;
  // Written even when empty: as the first write of the session it empties the clipboard, so older
  // formats go even if both writes below are skipped.
  clipboard->SetAsString(TaeClipboardDataType::cdtText, PlainText);
  if (!RTFText.empty()) clipboard->SetAsString(TaeClipboardDataType::cdtRTF, RTFText);
  if (!Unicode.empty()) clipboard->SetAsString(TaeClipboardDataType::cdtUnicodeText, Unicode);
}

bool TaeAdvEditClipboard::ValidTextEditorClipboardData() {
  IaeClipboardPtr clipboard = OpenClipboard();
  return clipboard && (clipboard->IsValidType(TaeClipboardDataType::cdtText) ||
                       clipboard->IsValidType(TaeClipboardDataType::cdtRTF) ||
                       clipboard->IsValidType(TaeClipboardDataType::cdtUnicodeText));
}

}  // namespace zv
