// The editor report: the words of the song or presentation being edited,
// printed from the outline editor. The page header holds the title; one
// detail band holds the words as rich text in the report's own font (each
// run keeps its style, and the words are laid out in that font); the page footer holds the licence text, "Page"
// with the page number, the author and the copyright.
//
// The words come from the outline editor's printed RTF, so what is printed
// is what the outline shows, labels and all. The owner makes one report per
// print, calls LoadAndPreview and asks Printed afterwards. Main thread only.
#pragma once

#include <QFont>

#include "ZV.ReportEngine.h"

class QWidget;

namespace zv {

class ThxOutlineEdit;
class ThxPresentation;

class TReport_Editor : public ThxReport {
 public:
  TReport_Editor();

  // Fills the report from Presentation and the outline editor showing it.
  void Load(ThxPresentation& Presentation, ThxOutlineEdit& OutlineEdit);
  // Load, then the modal preview (through the registered report printer);
  // Printed tells whether it was printed from there.
  void LoadAndPreview(ThxPresentation& Presentation, ThxOutlineEdit& OutlineEdit, QWidget* Parent);
  bool Printed() const { return FPrinted; }

  ThxReportItem* QRLabelTitle = nullptr;
  ThxReportItem* QRRichTextWords = nullptr;
  ThxReportItem* QRLabelLicense = nullptr;
  ThxReportItem* QRLabelAuthor = nullptr;
  ThxReportItem* QRLabelCopyright = nullptr;

 private:
  std::u16string PrintedWords(ThxOutlineEdit& OutlineEdit) const;
  bool FPrinted = false;
  bool FDetailPrinted = false;
  QFont FWordsFont;
};

}  // namespace zv
