#include "HX.FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "HX.SysUtils.h"

namespace zv {

namespace {

std::shared_ptr<IhxFileDialogs>& Registered() {
  static std::shared_ptr<IhxFileDialogs> dialogs;
  return dialogs;
}

QString QtFilter(const std::u16string& Filter, int Index, QString& Selected) {
  QStringList entries;
  const auto pairs = SplitFileFilter(Filter);
  for (size_t i = 0; i < pairs.size(); ++i) {
    QString patterns = QString::fromStdU16String(pairs[i].second);
    patterns.replace(';', ' ');
    QString entry = QString::fromStdU16String(pairs[i].first) + " (" + patterns + ")";
    if (static_cast<int>(i) + 1 == Index) Selected = entry;
    entries << entry;
  }
  return entries.join(";;");
}

int QtFilterIndex(const std::u16string& Filter, const QString& Chosen) {
  QString ignored;
  const QStringList entries = QtFilter(Filter, 0, ignored).split(";;");
  const int i = static_cast<int>(entries.indexOf(Chosen));
  return i < 0 ? 1 : i + 1;
}

bool RunQtDialog(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer, bool Save) {
  QFileDialog dialog(nullptr, QString::fromStdU16String(Request.Title), QString::fromStdString(Request.InitialDir));
  QString selected;
  const QString filter = QtFilter(Request.Filter, Request.FilterIndex, selected);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  if (!selected.isEmpty()) dialog.selectNameFilter(selected);
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!Request.DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(Request.DefaultExt));
  if (Save && !Request.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  Answer.FileName = dialog.selectedFiles().front().toStdString();
  Answer.FilterIndex = QtFilterIndex(Request.Filter, dialog.selectedNameFilter());
  return true;
}

}  // namespace

std::vector<std::pair<std::u16string, std::u16string>> SplitFileFilter(const std::u16string& Filter) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  while (start <= Filter.size() && !Filter.empty()) {
    size_t bar = Filter.find(u'|', start);
    parts.push_back(Filter.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start));
    if (bar == std::u16string::npos) break;
    start = bar + 1;
  }
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

IhxFileDialogs& FileDialogs() {
  auto& dialogs = Registered();
  if (!dialogs) dialogs = std::make_shared<ThxQtFileDialogs>();
  return *dialogs;
}

std::shared_ptr<IhxFileDialogs> RegisterFileDialogs(std::shared_ptr<IhxFileDialogs> Dialogs) {
  auto previous = std::move(Registered());
  Registered() = std::move(Dialogs);
  return previous;
}

bool ThxQtFileDialogs::Open(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) {
  return RunQtDialog(Request, Answer, false);
}

bool ThxQtFileDialogs::Save(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) {
  return RunQtDialog(Request, Answer, true);
}

bool ThxScriptedFileDialogs::Next(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) {
  FRequests.push_back(Request);
  if (FAnswers.empty()) return false;
  std::optional<ThxFileDialogAnswer> next = std::move(FAnswers.front());
  FAnswers.pop_front();
  if (!next) return false;
  Answer = *next;
  return true;
}

bool ThxScriptedFileDialogs::Open(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) {
  return Next(Request, Answer);
}

bool ThxScriptedFileDialogs::Save(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) {
  return Next(Request, Answer);
}

}  // namespace zv
