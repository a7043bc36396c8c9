/*
 * Turns one run of the save dialog into a ready export filter. The flags decide which kinds the
 * dialog offers, its answer becomes a path, and the extension of that path picks the writer. The
 * settings store is read for the starting folder before the dialog and written after it. No report
 * is laid out or written here; that happens when the caller runs the filter's Export.
 */
#include "ZV.ReportExport.h"

#include <algorithm>
#include <filesystem>

#include "HX.FileDialogs.h"
#include "HX.Strings.h"
#include "ZV.Options.h"
#include "ZV.OptionsBase.h"

namespace zv {

std::unique_ptr<IhxReportExportFilter> CreateReportExportFilter(const std::u16string& DialogTitle,
                                                                const std::u16string& SettingsKey,
                                                                int FilterFlags, ThxComponent*,
                                                                TzvOptionsBase& Options) {
  struct TKind {
    std::u16string Filter;
    std::string Extension;
  };
  // The order matters: the dialog's FilterIndex counts these entries from 1, and the extension is
  // looked up by the same position.
  std::vector<TKind> kinds;
  if (FilterFlags & kReportExportCSV) kinds.push_back({u"Comma Separated Values|*.csv", "csv"});
  if (FilterFlags & kReportExportText) kinds.push_back({u"Text File|*.txt", "txt"});
  if (kinds.empty()) return nullptr;
  ThxFileDialogRequest request;
  request.Title = DialogTitle;
  // Captions and patterns alternate, parted by bars: both flags give "Comma Separated
  // Values|*.csv|Text File|*.txt".
  for (const TKind& kind : kinds) request.Filter += (request.Filter.empty() ? u"" : u"|") + kind.Filter;
  // The text kind is the default when both are offered.
  request.FilterIndex = int(kinds.size());
  request.InitialDir = Options.LoadPath(SettingsKey);
  request.OverwritePrompt = true;
  ThxFileDialogAnswer answer;
  // Leaving here keeps the stored folder as it was.
  if (!FileDialogs().Save(request, answer) || answer.FileName.empty()) return nullptr;
  std::filesystem::path file(answer.FileName);
  if (!file.has_extension()) {
    // The clamp keeps the lookup inside the list whatever index comes back. With both kinds
    // offered, "may" and index 2 become "may.txt"; with CSV alone, index 2 is taken as 1 and gives
    // "may.csv".
    const int chosen = std::clamp(answer.FilterIndex, 1, int(kinds.size()));
    file += "." + kinds[size_t(chosen - 1)].Extension;
  }
  Options.SavePath(SettingsKey, file.parent_path().string());
  // The extension outranks the kind chosen in the dialog: "may.csv" typed under the text kind
  // still gets the CSV writer.
  if (FoldCase(Utf8ToUtf16(file.extension().string())) == u".csv")
    return std::make_unique<ThxReportCSVFilter>(file.string());
  return std::make_unique<ThxReportTextFilter>(file.string());
}

std::unique_ptr<IhxReportExportFilter> CreateReportExportFilter(const std::u16string& DialogTitle,
                                                                const std::u16string& SettingsKey,
                                                                int FilterFlags, ThxComponent* Owner) {
  return CreateReportExportFilter(DialogTitle, SettingsKey, FilterFlags, Owner, GlobalOptions());
}

}  // namespace zv
