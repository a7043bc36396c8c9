// Printing the words through the editor report, and importing a text file
// into the outline.
#include "HX.Files.h"
#include "HX.RichEditConverters.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"
#include "ZVreport.Editor.h"

namespace zv {

namespace {
constexpr char16_t kImportFolder[] = u"rtf_import";
}

void TForm_PresentationEditor::ActionPrintOutllineExecute() {
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return;
  TReport_Editor report;
  report.LoadAndPreview(*presentation, *OutlineEdit_Words, Widget());
  if (presentation->PresentationType() == ptSong) FPrinted = FPrinted || report.Printed();
}

void TForm_PresentationEditor::PrintOutlineToPdf(const std::string& FileName) {
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return;
  TReport_Editor report;
  report.Load(*presentation, *OutlineEdit_Words);
  if (ExportReportToPDF(report, FileName) < 0) throw Exception(u"Cannot write " + Utf8ToUtf16(FileName));
}

// The import replaces the outline's text: the undo history before it
// cannot be replayed over it, so the stack is cleared; the import itself
// stays unsaved until the next save (a cleared stack alone would let a
// never-saved editor close without asking).
bool TForm_PresentationEditor::RunImport(const std::function<bool(std::string& Folder)>& Import) {
  if (ThxShowController* controller = ShowController()) controller->KillFocus();
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  std::string folder = GlobalOptions().LoadPath(kImportFolder);
  bool imported = false;
  if (stack) stack->BeginBlockNewActions();
  try {
    imported = Import(folder);
  } catch (...) {
    if (stack) stack->EndBlockNewActions();
    throw;
  }
  if (stack) stack->EndBlockNewActions();
  if (!imported) return false;
  if (stack) stack->Clear();
  FImportUnsaved = true;
  GlobalOptions().SavePath(kImportFolder, folder);
  UpdateActions();
  return true;
}

void TForm_PresentationEditor::ToolButtonImportClick() {
  RunImport([this](std::string& Folder) { return ThxRichEditConverters::OpenDialogAndImport(*OutlineEdit_Words, Folder); });
}

bool TForm_PresentationEditor::ImportFile(const std::string& FileName) {
  return RunImport([&](std::string& Folder) {
    ThxRichEditConverters converters;
    ThxRichEditConverterItem* converter = nullptr;
    bool unknown = false;
    converters.ConverterForChoice(FileName, 1, converter, unknown);
    if (!converters.ImportFile(FileName, converter, *OutlineEdit_Words)) return false;
    Folder = ExtractFilePath(FileName);
    return true;
  });
}

}  // namespace zv
