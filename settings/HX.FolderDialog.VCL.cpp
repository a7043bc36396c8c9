#include "HX.FolderDialog.VCL.h"

#include <QFileDialog>
#include <QWidget>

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

}  // namespace

IhxFolderBrowser& FolderBrowser() {
  auto& browser = Registered();
  if (!browser) browser = std::make_shared<ThxQtFolderBrowser>();
  return *browser;
}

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
  const std::string start = !Request.StartFolder.empty() ? Request.StartFolder : Request.RootFolder;
  if (!start.empty()) dialog.setDirectory(ToQ(start));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  Folder = dialog.selectedFiles().front().toStdString();
  return !Folder.empty();
}

bool ThxScriptedFolderBrowser::Browse(const ThxFolderBrowseRequest& Request, std::string& Folder) {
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
  std::string chosen;
  if (!FolderBrowser().Browse(request, chosen)) return false;
  FSelectedFolder = chosen;
  return true;
}

}  // namespace zv
