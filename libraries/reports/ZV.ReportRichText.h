// Rich text in a report: a text engine document laid out by the text
// engine's formatter at the item's width (in points: the formatter works
// at 72 dots an inch) and stored in the item as its formatted runs, each
// with its font, size, style, colour and base-line position, so that a
// PDF or a printout holds the text as text. The item's plain text (for the
// text and CSV exports) is the document's plain text.
//
// Runs whose colour is the engine's default (white, for slides) print
// black, so a song's words show on paper. With a forced font the family
// and size of every run are the report's (the editor report's printout),
// the style of each run kept. Main thread only.
#pragma once

#include <QFont>
#include <optional>
#include <string>

#include "ZV.ReportEngine.h"

namespace zv {

class TaeTextData;

void LoadReportRichText(ThxReportItem& Item, TaeTextData& Text, const std::optional<QFont>& ForcedFont = {});
// The same from an RTF text.
void LoadReportRichTextRTF(ThxReportItem& Item, const std::u16string& RTF,
                           const std::optional<QFont>& ForcedFont = {});

}  // namespace zv
