/*
 * Passes the schedule's questions about a selection straight on to the library list that holds it.
 * Nothing is kept between calls, so each answer is the list's state at that moment.
 */
#include "ZVctrl.ScheduleLibrarySources.h"

#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"

namespace zv {

std::vector<int64_t> ThxScheduleSongSource::SelectedSongRowIDs() { return FList.SelectedRowIDs(); }

std::string ThxScheduleSongSource::SongDataPath() { return FList.DataPath(); }

void ThxScheduleSongSource::AddSelectedToPresentationAtIndex(ThxPresentation& Presentation, int Index) {
  FList.AddSelectedToPresentationAtIndex(&Presentation, Index);
}

std::vector<int64_t> ThxScheduleMediaSource::SelectedMediaRowIDs() { return FList.SelectedRowIDs(); }

ThxSQLDB* ThxScheduleMediaSource::MediaLibraryDB() {
  // Null while the list has no file source; the schedule then adds nothing.
  return FList.DataSourceFiles() ? FList.DataSourceFiles()->DB() : nullptr;
}

std::vector<int64_t> ThxSchedulePresentationSource::SelectedPresentationRowIDs() {
  return FList.SelectedRowIDs();
}

ThxSQLDB* ThxSchedulePresentationSource::PresentationLibraryDB() {
  return FList.DataSourcePresentation() ? FList.DataSourcePresentation()->DB() : nullptr;
}

ThxPresentationType ThxSchedulePresentationSource::FolderType() { return FList.FolderType(); }

bool ThxScheduleScriptureSource::HasFocusedRow() {
  // An index of 0 or below means no focused row. The source is tested too, because SelectedVerses
  // dereferences it without a check, so callers ask here first.
  return FList.SelectedIndex() > 0 && FList.DataSourceScripture();
}

IhxScriptureVerses& ThxScheduleScriptureSource::SelectedVerses() { return *FList.DataSourceScripture(); }

void ThxScheduleScriptureSource::AddSelectedToPresentationAtIndex(ThxPresentation& Presentation, int Index,
                                                                  const TRect& OutputSize,
                                                                  ThxPresentation* GlobalTheme) {
  // The list takes the theme before the output size, the reverse of this method's order.
  FList.AddSelectedToPresentationAtIndex(&Presentation, Index, GlobalTheme, OutputSize);
}

}  // namespace zv
