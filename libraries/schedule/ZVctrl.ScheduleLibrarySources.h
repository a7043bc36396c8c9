// What the schedule takes of the library lists, over the lists themselves:
// the rows selected in the song, media, scripture, presentation or theme
// list, and the library they belong to. The main window hands one to the
// schedule for each drop, add and update from a library list. Main thread
// only; each holds its list by reference and lives no longer than it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZVctrl.ScheduleSelector.h"

namespace zv {

class ThxFileSelector;
class ThxPresentationSelector;
class ThxScriptureSelector;
class ThxSongSelector;

class ThxScheduleSongSource : public IhxScheduleSongSource {
 public:
  explicit ThxScheduleSongSource(ThxSongSelector& List) : FList(List) {}
  std::vector<int64_t> SelectedSongRowIDs() override;
  std::string SongDataPath() override;
  void AddSelectedToPresentationAtIndex(ThxPresentation& Presentation, int Index) override;

 private:
  ThxSongSelector& FList;
};

class ThxScheduleMediaSource : public IhxScheduleMediaSource {
 public:
  explicit ThxScheduleMediaSource(ThxFileSelector& List) : FList(List) {}
  std::vector<int64_t> SelectedMediaRowIDs() override;
  ThxSQLDB* MediaLibraryDB() override;

 private:
  ThxFileSelector& FList;
};

class ThxSchedulePresentationSource : public IhxSchedulePresentationSource {
 public:
  explicit ThxSchedulePresentationSource(ThxPresentationSelector& List) : FList(List) {}
  std::vector<int64_t> SelectedPresentationRowIDs() override;
  ThxSQLDB* PresentationLibraryDB() override;
  ThxPresentationType FolderType() override;

 private:
  ThxPresentationSelector& FList;
};

class ThxScheduleScriptureSource : public IhxScheduleScriptureSource {
 public:
  explicit ThxScheduleScriptureSource(ThxScriptureSelector& List) : FList(List) {}
  bool HasFocusedRow() override;
  IhxScriptureVerses& SelectedVerses() override;
  void AddSelectedToPresentationAtIndex(ThxPresentation& Presentation, int Index, const TRect& OutputSize,
                                        ThxPresentation* GlobalTheme) override;

 private:
  ThxScriptureSelector& FList;
};

}  // namespace zv
