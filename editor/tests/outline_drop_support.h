// The library selectors a drop onto the outline takes its items from, over
// a data folder made by zvprobe-storage (songs, presentations, themes and
// media) or holding Bible translations (scripture): made on first use, the
// rows given selected, then the insertion the host runs at the drop.
#pragma once

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HXctrl.BaseSelector.h"
#include "ZV.ConvertSettingsBase.h"
#include "HX.SelectorTestControl.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"

namespace zv::outlinetest {

// Slide S0 active, the others selected beside it (selector mode selects
// several).
inline void SelectSlides(ThxOutlineEdit& Edit, const std::vector<int>& Slides) {
  if (Slides.empty()) return;
  Edit.SetMultiSelect(Edit.SelectorMode());
  Edit.SetActiveSlideIndex(Slides.front());
  for (size_t i = 1; i < Slides.size(); ++i) Edit.SetSelected(Slides[i], true);
}

class TDropSources {
 public:
  // The song and presentation loads read the settings through the file
  // manager, which needs the settings store's conversion.
  explicit TDropSources(std::string DataDir) : FData(std::move(DataDir)) { RegisterSettingsConversion(); }

  // Selects the rows (comma-separated row ids; for scripture a range id)
  // and runs the drop of Kind at the outline's drag index.
  std::string Drop(ThxOutlineEdit& Edit, const std::string& Kind, const std::string& Rows) {
    std::vector<int64_t> rows;
    std::stringstream in(Rows);
    for (std::string item; std::getline(in, item, ',');)
      if (!item.empty()) rows.push_back(std::stoll(item));
    const int index = Edit.DragIndex();
    if (Kind == "move") {
      Edit.MoveSelectedItems(index);
    } else if (Kind == "song") {
      if (!FSongs) {
        FSongs = std::make_unique<ThxSongSelector>(nullptr);
        Prepare(*FSongs, 1);
        FSongs->SetDataPath(FData);
        test::DrainSelector(*FSongs);
      }
      Select(*FSongs, rows);
      Edit.AddSongsFromSelector(FSongs.get(), index);
    } else if (Kind == "presentation" || Kind == "theme") {
      std::unique_ptr<ThxPresentationSelector>& list = Kind == "theme" ? FThemes : FPresentations;
      if (!list) {
        list = std::make_unique<ThxPresentationSelector>(nullptr);
        // The library id filters by presentation type; 8 lists them all.
        Prepare(*list, Kind == "theme" ? int(ptTheme) : 8);
        list->Init(Kind == "theme" ? lrtThemes : lrtPresentations, ptNone, FData);
        test::DrainSelector(*list);
      }
      Select(*list, rows);
      if (Kind == "theme")
        Edit.AddTheme(list.get(), Edit.DropOver() ? index : -1);
      else
        Edit.AddPresentationFromSelector(list.get(), index);
    } else if (Kind == "media") {
      if (!FMedia) {
        FMedia = std::make_unique<ThxFileSelector>(nullptr);
        Prepare(*FMedia, 0);
        FMedia->Init(FData, FData, {1, 2, 3, 4, 5}, FData + "/cache");
        test::DrainSelector(*FMedia);
      }
      // The library id is the media type: the one that lists the first row.
      for (int32_t library = 1; library <= 5 && !rows.empty(); ++library) {
        FMedia->SetLibraryID(library);
        FMedia->RefreshData();
        test::DrainSelector(*FMedia);
        if (FMedia->DataSource() && FMedia->DataSource()->GetIndex(rows.front()) >= 1) break;
      }
      Select(*FMedia, rows);
      Edit.AddMedia(FMedia.get(), index);
    } else if (Kind == "scripture") {
      if (!FScripture) {
        FScripture = std::make_unique<ThxScriptureSelector>(nullptr);
        Prepare(*FScripture, 1);
        FScripture->SetDataPath(FData);
        test::DrainSelector(*FScripture);
      }
      for (int64_t range : rows) FScripture->SetScriptureRangeID(static_cast<uint64_t>(range));
      test::DrainSelector(*FScripture);
      Edit.AddScripture(FScripture.get(), index, nullptr);
    } else {
      throw std::runtime_error("unknown drop " + Kind);
    }
    return "dropped: " + Kind + " at " + std::to_string(index) + (Edit.DropNew() ? " new" : " onto") + "\n";
  }

  ThxSongSelector* Songs() const { return FSongs.get(); }

 private:
  template <typename T>
  static void Prepare(T& Selector, int LibraryID) {
    Selector.SetBounds(0, 0, 400, 300);
    if (LibraryID) Selector.SetLibraryID(LibraryID);
    Selector.HandleNeeded();
  }
  static void Select(ThxBaseSelector& Selector, const std::vector<int64_t>& Rows) {
    Selector.ClearSelection();
    bool first = true;
    for (int64_t row : Rows) {
      const int at = Selector.DataSource() ? Selector.DataSource()->GetIndex(row) : -1;
      if (at < 1) throw std::runtime_error("no library row " + std::to_string(row));
      if (first) Selector.SetSelectedIndex(at);
      else Selector.SetSelected(at, true);
      first = false;
    }
  }

  std::string FData;
  std::unique_ptr<ThxSongSelector> FSongs;
  std::unique_ptr<ThxPresentationSelector> FPresentations, FThemes;
  std::unique_ptr<ThxFileSelector> FMedia;
  std::unique_ptr<ThxScriptureSelector> FScripture;
};

}  // namespace zv::outlinetest
