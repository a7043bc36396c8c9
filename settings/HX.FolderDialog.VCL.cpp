/*
 * Lets the user pick a folder through a replaceable browser and holds the choice to an optional
 * root. Execute packs the dialog's fields into a request and sends it to whatever FolderBrowser
 * returns, until an answer passes InsideRoot or the browser reports a cancel. The browser sits in
 * one function-local shared pointer, which is filled with the Qt one on first use and swapped by
 * RegisterFolderBrowser.
 */
#include "HX.FolderDialog.VCL.h"

#include "HXform.Base.VCL.h"

#include <QFileDialog>
#include <QWidget>
#include <filesystem>

#include "HX.Controls.h"
#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {
namespace {

std::shared_ptr<IhxFolderBrowser>& Registered() {
  static std::shared_ptr<IhxFolderBrowser> browser;
  return browser;
}

QString ToQ(const std::string& Text) { return QString::fromStdString(Text); }

// The folder is Root or lies below it, links and "." / ".." resolved.
bool InsideRoot(const std::string& Folder, const std::string& Root) {
  if (Root.empty()) return true;
  std::error_code ec;
  // The closing delimiter makes the prefix test stop at a whole folder name: root "/data/a"
  // becomes "/data/a/", which "/data/ab/" does not start with, while the root itself still passes.
  const std::string folder = AddPathDelimiter(std::filesystem::weakly_canonical(Folder, ec).string());
  const std::string root = AddPathDelimiter(std::filesystem::weakly_canonical(Root, ec).string());
  return folder.compare(0, root.size(), root) == 0;
}

}  // namespace

IhxFolderBrowser& FolderBrowser() {
  auto& browser = Registered();
  if (!browser) browser = std::make_shared<ThxQtFolderBrowser>();
  return *browser;
}

// The caller takes over the slot's reference to the old browser, and references from FolderBrowser
// last only as long as somebody keeps it. The result is null when no browser was registered or
// used before.
std::shared_ptr<IhxFolderBrowser> RegisterFolderBrowser(std::shared_ptr<IhxFolderBrowser> Browser) {
  auto previous = std::move(Registered());
  Registered() = std::move(Browser);
  return previous;
}

bool ThxQtFolderBrowser::Browse(const ThxFolderBrowseRequest& Request, std::string& Folder) {
  QWidget* owner = Request.Owner ? Request.Owner->Widget() : nullptr;
  QFileDialog dialog(owner ? owner->window() : nullptr, QString::fromStdU16String(Request.Caption));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // The same dialog on every desktop, with its path edit.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const std::string start = !Request.StartFolder.empty() ? Request.StartFolder : Request.RootFolder;
  if (!start.empty()) dialog.setDirectory(ToQ(start));
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // The window it was opened from takes the activation back.
  ThxForm::HandBackActivation(owner);
  if (!chosen) return false;
  Folder = dialog.selectedFiles().front().toStdString();
  return !Folder.empty();
}

bool ThxScriptedFolderBrowser::Browse(const ThxFolderBrowseRequest& Request, std::string& Folder) {
  // Recorded before the script is consulted, so cancelled requests are kept too.
  FRequests.push_back(Request);
  if (FAnswers.empty()) return false;
  std::optional<std::string> answer = std::move(FAnswers.front());
  FAnswers.pop_front();
  if (!answer) return false;
  Folder = *answer;
  return true;
}

std::string ThxFolderDialog::SelectedFolder() const {
  return FSelectedFolder.empty() ? FSelectedFolder : AddPathDelimiter(FSelectedFolder);
}

bool ThxFolderDialog::Execute() {
  ThxFolderBrowseRequest request;
  request.Caption = FCaption;
  request.StartFolder = !FSelectedFolder.empty() && DirectoryExists(FSelectedFolder) ? FSelectedFolder : "";
  request.RootFolder = FRootFolder;
  request.Flags = FFlags;
  request.Owner = FOwner;
  // Qt's dialog cannot be rooted: a folder outside the root is refused
  // and the browser asked again, from the root.
  std::string chosen;
  // Each refused answer leads to a new Browse call, so a scripted browser uses up one entry per
  // round and ends the loop by cancelling once it is empty.
  for (;;) {
    if (!FolderBrowser().Browse(request, chosen)) return false;
    if (InsideRoot(chosen, FRootFolder)) break;
    request.StartFolder = FRootFolder;
  }
  FSelectedFolder = chosen;
  return true;
}

}  // namespace zv
