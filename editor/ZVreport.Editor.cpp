/*
 * Sets up the bands and their empty items once in the constructor; Load then fills them from the
 * presentation and the outline editor, and LoadAndPreview shows the result. The words are fetched
 * as RTF while a temporary formatter handler forces the report's font, so the editor is only
 * borrowed and gets its own handler back.
 */
#include "ZVreport.Editor.h"

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFormat.h"
#include "ZV.Presentations.h"
#include "ZV.ReportLayout.h"
#include "ZV.ReportRichText.h"
#include "ZVctrl.OutlineEdit.VCL.h"

namespace zv {

TReport_Editor::TReport_Editor() : FWordsFont(QStringLiteral("Arial"), 11) {
  ThxReportBand* header = AddBand(rbPageHeader, 36);
  QRLabelTitle = AddReportTitle(*header, u"");
  ThxReportBand* detail = AddBand(rbDetail, 20);
  detail->Stretch = true;
  QRRichTextWords = detail->AddRichText(u"QRRichTextWords", {0, 0, 540, 20});
  ThxReportBand* footer = AddBand(rbPageFooter, 48);
  QRLabelLicense = footer->AddLabel(u"QRLabelLicense", u"", {0, 2, 540, 12});
  footer->AddSysData(u"QRSysDataPage", rsdPageNumber, u"Page ", {0, 16, 100, 12});
  QRLabelAuthor = footer->AddLabel(u"QRLabelAuthor", u"", {110, 16, 430, 12});
  QRLabelCopyright = footer->AddLabel(u"QRLabelCopyright", u"", {110, 30, 430, 12});
  // One detail band: the whole of the words.
  OnNeedData = [this](ThxReport&) {
    // The first request gets a band, the second ends the data. Clearing the flag in BeforePrint
    // lets a later run of the same report print its words again.
    if (FDetailPrinted) return false;
    FDetailPrinted = true;
    return true;
  };
  BeforePrint = [this](ThxReport&) { FDetailPrinted = false; };
  AfterPrint = [this](ThxReport&) { FPrinted = true; };
}

// The outline's printed RTF with every run in the report's font: the run
// attributes are forced while the RTF is written, so the words are laid out
// in the font they print in.
std::u16string TReport_Editor::PrintedWords(ThxOutlineEdit& OutlineEdit) const {
  TaeTextFormatterWin& formatter = OutlineEdit.TextFormatter();
  const TaeGetRunAttributesEvent saved = formatter.OnGetRenderRunAttribtues;
  const std::u16string family = FWordsFont.family().toStdU16String();
  const float size = float(FWordsFont.pointSizeF());
  formatter.OnGetRenderRunAttribtues = [&](auto& Formatter, auto& Paragraph, TaeTextAttributes& Attributes) {
    // The editor's own handler goes first, so the other attributes it sets survive and only font
    // and size are overridden.
    if (saved) saved(Formatter, Paragraph, Attributes);
    Attributes.SetFont(family);
    Attributes.SetSize(size);
  };
  // Restores the handler on return, after PrintedRTF has produced its text, and also if it throws.
  // The lambda refers to locals of this method, so it must not stay installed.
  struct TRestore {
    TaeTextFormatterWin& Formatter;
    const TaeGetRunAttributesEvent& Saved;
    ~TRestore() { Formatter.OnGetRenderRunAttribtues = Saved; }
  } restore{formatter, saved};
  return OutlineEdit.PrintedRTF();
}

void TReport_Editor::Load(ThxPresentation& Presentation, ThxOutlineEdit& OutlineEdit) {
  ReportTitle = Presentation.Title();
  QRLabelTitle->Caption = Presentation.Title();
  QRLabelAuthor->Caption = Presentation.Author();
  QRLabelCopyright->Caption = Presentation.Copyright();
  QRLabelLicense->Caption = Presentation.LicenseInfo();
  LoadReportRichTextRTF(*QRRichTextWords, PrintedWords(OutlineEdit));
}

void TReport_Editor::LoadAndPreview(ThxPresentation& Presentation, ThxOutlineEdit& OutlineEdit, QWidget* Parent) {
  Load(Presentation, OutlineEdit);
  PreviewReport(*this, Parent);
}

}  // namespace zv
