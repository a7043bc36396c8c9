/*
 * Fills the library tree from the process-wide translation list and keeps its selection across
 * loads. The constructor builds the entries and registers a callback that rebuilds them, and the
 * destructor withdraws it. FLibraryInited decides where a choice goes: into FSelectTranslation
 * before the first load, straight to the tree afterwards. DeInit returns to the waiting state.
 */
#include "ZVctrl.ScriptureLibrary.VCL.h"

#include <algorithm>

#include "HX.Bibles.h"
#include "HX.HashedStringList.h"
#include "ZVctrl.PresentationLibrary.VCL.h"

namespace zv {

const char16_t* const sScripturesTitle = u"SCRIPTURES";

namespace {

int LastUsedTranslation() {
  ThxBibleTranslations* list = BibleTranslations();
  return list ? list->LastBibleTranslation() : 0;
}

}  // namespace

ThxScriptureLibrary::ThxScriptureLibrary(ThxComponent* AOwner) : ThxLibrarySelector(AOwner) {
  SetResourceType(lrtScriptures);
  RefreshBibles();
  SetLibraryTitle(sScripturesTitle);
  if (!InState(csDesigning))
    if (ThxBibleTranslations* list = BibleTranslations())
      FBibleCallBackHandle =
          list->CreateCallBackHandle([this](ThxBibleTranslations&, ThxBibleCallBackReasonType Reason) {
            if (Reason == bcrtReConnect || Reason == bcrtVisibleChanged) RefreshBibles();
          });
}

ThxScriptureLibrary::~ThxScriptureLibrary() {
  // The callback captures this, so it must be closed before the object goes.
  if (FBibleCallBackHandle)
    if (ThxBibleTranslations* list = BibleTranslations()) list->CloseCallBackHandle(FBibleCallBackHandle);
  FBibleCallBackHandle = 0;
}

void ThxScriptureLibrary::RefreshBibles() {
  std::vector<ThxLibraryItem> items;
  if (ThxBibleTranslations* list = BibleTranslations()) {
    struct TEntry {
      std::u16string Key, Caption;
      int Index;
    };
    std::vector<TEntry> sorted;
    for (int i = 0; i < list->Count(); ++i) {
      ThxBibleTranslationPtr bible = list->Items(i);
      if (!bible || !bible->Visible()) continue;
      sorted.push_back({LocaleUpperCase(bible->AbbrevName), bible->AbbrevName, i});
    }
    // Stable: of equal abbreviations the lower index stays first.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TEntry& A, const TEntry& B) { return A.Key < B.Key; });
    for (size_t i = 0; i < sorted.size(); ++i) {
      // Equal keys are neighbours after sorting, so comparing with the previous one is enough:
      // "ABC" at index 1 and "abc" at index 4 leave only the entry for 1.
      if (i > 0 && sorted[i].Key == sorted[i - 1].Key) continue;
      items.push_back({sorted[i].Caption, u"scripture", sorted[i].Index});
    }
    if (!FHideMoreAvailable) items.push_back({sMoreAvailable, u"", kMoreAvailableTag});
  }
  SetLibraryItems(items);
}

int ThxScriptureLibrary::Translation() {
  if (FLibraryInited) return SelectedType() == ltLibrary ? LibrarySelection() : -1;
  return FSelectTranslation >= 0 ? -1 : LastUsedTranslation();
}

void ThxScriptureLibrary::SetTranslation(int Value) {
  // Before the first load a negative value withdraws a waiting choice.
  if (FLibraryInited)
    SetLibrarySelection(Value);
  else
    FSelectTranslation = Value;
}

void ThxScriptureLibrary::DeInit() {
  ThxLibrarySelector::DeInit();
  FLibraryInited = false;
}

void ThxScriptureLibrary::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  if (!FLibraryInited) {
    // The pick is read before the waiting choice is cleared, and selected only after the base
    // class has applied the data.
    const int pick = FSelectTranslation >= 0 ? FSelectTranslation : LastUsedTranslation();
    FSelectTranslation = -1;
    FLibraryInited = true;
    ThxLibrarySelector::ApplyRefreshedData(std::move(Data));
    SetLibrarySelection(pick);
    return;
  }
  ThxLibrarySelector::ApplyRefreshedData(std::move(Data));
}

}  // namespace zv
