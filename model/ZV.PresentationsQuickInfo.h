// Summaries of presentations and their slides for the schedule list and the
// schedule package files, which show and check items without loading whole
// presentations.
//
// ThxPresentationsQuickInfo is one summary: of a presentation (IsPres) or of
// one of its slides, keyed by the library row id. ThxPresentationsQuickInfoList
// is a list of them that any thread may use: every operation takes the
// list's re-entrant lock, and what it hands out are copies, so no caller
// ever holds a pointer into the list.
//
// Lock order: a presentation is read under its own lock into fresh items
// first; only then are they merged under the list lock, so the list lock
// is never held while waiting for a model lock. Assigning a list from
// itself keeps it as it is.
//
// The presentation's PowerPoint resource is found by the library loader,
// which registers its lookup (RegisterPowerPointResourceLookup); filling a
// presentation item with none registered raises.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.DateTime.h"
#include "HX.Sync.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxPresentation;
class ThxShowResource;
class ThxSlide;

// The presentation's PowerPoint resource, or null.
using ThxPowerPointResourceLookup = std::function<ThxShowResource*(ThxPresentation* Presentation)>;
// Registers (or, with an empty function, removes) the lookup.
void RegisterPowerPointResourceLookup(ThxPowerPointResourceLookup Lookup);

class ThxPresentationsQuickInfo {
 public:
  ThxPresentationsQuickInfo() = default;
  explicit ThxPresentationsQuickInfo(const ThxPresentationsQuickInfo* Src);
  explicit ThxPresentationsQuickInfo(ThxPresentation* Presentation);
  explicit ThxPresentationsQuickInfo(ThxSlide* Slide);

  // Under the presentation's (the slide's) lock. Fields a presentation item
  // does not describe (the slide-only ones, a missing resource's date) keep
  // their values.
  void FillFromPresentation(ThxPresentation* Presentation);
  void FillFromSlide(ThxSlide* Slide);
  // Takes the fields a fresh fill of the same kind described.
  void Refresh(const ThxPresentationsQuickInfo& Fresh);

  bool IsPres = false;
  int64_t RowID = 0;
  int64_t Revision = 0;
  std::u16string SlideTitle;
  std::u16string Title;
  std::u16string Content;
  bool Interactive = false;
  std::u16string PowerPointUID;
  std::u16string PowerPointFileName;
  int64_t PowerPointSize = 0;
  TDateTime PowerPointModifiedDate = 0;
  int64_t ScriptureRangeID = 0;
  int TextStyle = 0;
  bool Ready = false;
  int ErrorNo = 0;
  ThxSlideAdvanceType AdvanceAction = saClick;
  bool Looping = false;
  bool HasAudio = false;
  int64_t Duration = 0;

 private:
  // Whether the last presentation fill found a PowerPoint resource with a
  // date to give.
  bool FHasPowerPointDate = false;
};

class ThxPresentationsQuickInfoList {
 public:
  ThxPresentationsQuickInfoList() = default;
  ThxPresentationsQuickInfoList(const ThxPresentationsQuickInfoList&) = delete;
  ThxPresentationsQuickInfoList& operator=(const ThxPresentationsQuickInfoList&) = delete;

  void Lock() { FLock.Enter(); }
  void UnLock() { FLock.Leave(); }
  bool TryLock() { return FLock.TryEnter(); }

  int Count();
  // A copy of the item at Index; raises EArgumentOutOfRangeException outside
  // the list.
  ThxPresentationsQuickInfo Items(int Index);
  // The first item of the kind and row id (and, unless Revision is 0, the
  // revision); -1 when none.
  int IndexOf(bool WantPres, int64_t Revision, int64_t RowID);
  // Refreshes or appends the presentation's item and one per slide in order;
  // items of slides that are gone stay.
  void AddPresentation(ThxPresentation* Presentation);
  // Every item of the kind and row id.
  void RemoveRowID(bool WantPres, int64_t RowID);
  void Clear();
  // Becomes a copy of Src, in order; nothing for itself.
  void Assign(ThxPresentationsQuickInfoList* Src);
  std::unique_ptr<ThxPresentationsQuickInfoList> Clone();
  // A copy of the item IndexOf finds, null when none; the caller owns it.
  std::unique_ptr<ThxPresentationsQuickInfo> CreateInfo(bool WantPres, int64_t Revision, int64_t RowID);
  // Items naming OldFileName (exact comparison) name FileName.
  void UpdatePowerPointInfo(const std::u16string& OldFileName, const std::u16string& FileName);
  void UpdateTitle(const std::u16string& Title, bool WantPres, int64_t RowID);

 private:
  void Merge(const ThxPresentationsQuickInfo& Fresh);

  ThxCriticalSection FLock;
  std::vector<std::unique_ptr<ThxPresentationsQuickInfo>> FList;
};

}  // namespace zv
