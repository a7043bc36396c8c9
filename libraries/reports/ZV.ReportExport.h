// The export file choice of the reports: a save dialog (asking before it
// replaces a file) that starts in the folder last used for that report,
// offering the CSV and/or text kinds, and the export filter of the chosen
// file's kind (".csv" the CSV writer, anything else the text writer, both
// UTF-8). The chosen file's folder is stored under the report's settings
// key so that its next export starts there.
//
// A name typed without an extension gets the extension of the kind chosen
// in the dialog. The dialog is the registered file dialog seam (Qt's in
// the program). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZV.ReportEngine.h"

namespace zv {

class ThxComponent;
class TzvOptionsBase;

// Filter flags.
inline constexpr int kReportExportText = 1;
inline constexpr int kReportExportCSV = 2;

// Null when cancelled.
std::unique_ptr<IhxReportExportFilter> CreateReportExportFilter(const std::u16string& DialogTitle,
                                                                const std::u16string& SettingsKey,
                                                                int FilterFlags, ThxComponent* Owner,
                                                                TzvOptionsBase& Options);
// The same with the program's settings store.
std::unique_ptr<IhxReportExportFilter> CreateReportExportFilter(const std::u16string& DialogTitle,
                                                                const std::u16string& SettingsKey,
                                                                int FilterFlags, ThxComponent* Owner);

}  // namespace zv
