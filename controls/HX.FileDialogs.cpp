/*
 * Turns file dialog requests into answers, either through a modal QFileDialog or from a queue of
 * prepared answers. FileDialogs hands out the registered implementation and makes the Qt one when
 * none is set. The Qt path translates the filter pairs into Qt's entries, lets the request's
 * OnExecute add check buttons, runs the dialog and maps the chosen entry back to its number. The
 * scripted path records the request, takes the next answer and replays its check states through
 * the same customisation interface.
 */
#include "HX.FileDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QPointer>
#include <QStringList>

#include <unordered_map>

#include "HX.SysUtils.h"
#include "HXform.Base.VCL.h"

namespace zv {

namespace {

// The slot is built on first use and is empty until FileDialogs fills it or something is
// registered.
std::shared_ptr<IhxFileDialogs>& Registered() {
  static std::shared_ptr<IhxFileDialogs> dialogs;
  return dialogs;
}

// Qt separates patterns by spaces and entries by ";;", so "Text Files|*.rtf;*.txt" becomes "Text
// Files (*.rtf *.txt)". Selected is written only when Index, counted from 1, matches a pair;
// otherwise it keeps what the caller had.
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

// Rebuilds the same entry texts and looks the chosen one up: with "Text Files|*.rtf;*.txt|All
// Files|*.*", "All Files (*.*)" is found at 1 and gives 2. Index 0 matches no pair, so nothing is
// selected here. An unknown text gives 1, and of two identical entries the first counts.
int QtFilterIndex(const std::u16string& Filter, const QString& Chosen) {
  QString ignored;
  const QStringList entries = QtFilter(Filter, 0, ignored).split(";;");
  const int i = static_cast<int>(entries.indexOf(Chosen));
  return i < 0 ? 1 : i + 1;
}

// Qt's own dialog (never the desktop's native one, which takes no extra
// controls): check buttons go in a row of their own below the file type.
class TQtDialogCustomize : public IhxFileDialogCustomize {
 public:
  explicit TQtDialogCustomize(QFileDialog& Dialog) : FDialog(&Dialog) {}
  ~TQtDialogCustomize() override {
    for (auto& [cookie, connections] : FSinks)
      for (QMetaObject::Connection& c : connections) QObject::disconnect(c);
  }

  void AddCheckButton(int ID, const std::u16string& Label, bool Checked) override {
    if (!FDialog) return;
    auto* box = new QCheckBox(QString::fromStdU16String(Label), FDialog);
    box->setObjectName(QStringLiteral("check_%1").arg(ID));
    box->setChecked(Checked);
    // rowCount is one past the last row, so the box gets a new row across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(FDialog->layout()))
      grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    else if (FDialog->layout())
      FDialog->layout()->addWidget(box);
    FButtons.emplace_back(ID, box);
  }

  // Connects the sink to the buttons that exist now; one added later is not reported to it.
  // Cookies start at 1, which keeps 0 free for a refusal.
  uint32_t Advise(std::function<void(int, bool)> Toggled) override {
    if (!FDialog || !Toggled) return 0;
    const uint32_t cookie = ++FLastCookie;
    std::vector<QMetaObject::Connection>& connections = FSinks[cookie];
    for (const auto& [id, box] : FButtons)
      if (box)
        connections.push_back(QObject::connect(box, &QCheckBox::toggled, box,
                                               [Toggled, id = id](bool on) { Toggled(id, on); }));
    return cookie;
  }

  void Unadvise(uint32_t Cookie) override {
    auto it = FSinks.find(Cookie);
    if (it == FSinks.end()) return;
    for (QMetaObject::Connection& c : it->second) QObject::disconnect(c);
    FSinks.erase(it);
  }

 private:
  QPointer<QFileDialog> FDialog;
  std::vector<std::pair<int, QPointer<QCheckBox>>> FButtons;
  std::unordered_map<uint32_t, std::vector<QMetaObject::Connection>> FSinks;
  uint32_t FLastCookie = 0;
};

// The scripted dialog's controls: it keeps the buttons' states and tells
// the sinks of the toggles its answer makes.
class TScriptedCustomize : public IhxFileDialogCustomize {
 public:
  // Record is held by reference and must outlive this object.
  explicit TScriptedCustomize(std::vector<ThxScriptedFileDialogs::TCheckButton>& Record) : FRecord(Record) {}
  void AddCheckButton(int ID, const std::u16string& Label, bool Checked) override {
    FStates[ID] = Checked;
    FRecord.push_back({ID, Label, Checked});
  }
  uint32_t Advise(std::function<void(int, bool)> Toggled) override {
    if (!Toggled) return 0;
    FSinks[++FLastCookie] = std::move(Toggled);
    return FLastCookie;
  }
  void Unadvise(uint32_t Cookie) override { FSinks.erase(Cookie); }
  void Apply(const std::map<int, bool>& Checks) {
    for (const auto& [id, checked] : Checks) {
      auto state = FStates.find(id);
      // Like QCheckBox::toggled, a sink hears only of real changes: a button added unchecked and
      // answered with true is reported, one answered with false is not. IDs that were never added
      // are skipped.
      if (state == FStates.end() || state->second == checked) continue;
      state->second = checked;
      // Iterating over a copy lets a sink call Advise or Unadvise while it is being told.
      const auto sinks = FSinks;
      for (const auto& [cookie, sink] : sinks) sink(id, checked);
    }
  }

 private:
  std::vector<ThxScriptedFileDialogs::TCheckButton>& FRecord;
  std::map<int, bool> FStates;
  std::map<uint32_t, std::function<void(int, bool)>> FSinks;
  uint32_t FLastCookie = 0;
};

// The window a file dialog belongs to: the program's top window (a dialog
// over the main window, else the main window). The dialog is centred over
// it, and the activation goes back to it when the dialog closes.
QWidget* DialogOwner() {
  ThxForm* top = ThxForm::TopWindow();
  if (!top || !top->Widget() || !top->Widget()->isVisible()) top = ThxForm::MainForm();
  return top && top->Widget() && top->Widget()->isVisible() ? top->Widget() : nullptr;
}

bool RunQtDialog(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer, bool Save) {
  const QPointer<QWidget> owner = DialogOwner();
  // Declared before the dialog and therefore destroyed after it, so the activation is handed back
  // once the dialog is gone, on every way out.
  struct THandBack {
    const QPointer<QWidget>& Owner;
    ~THandBack() { ThxForm::HandBackActivation(Owner.data()); }
  } handBack{owner};
  QFileDialog dialog(owner.data(), QString::fromStdU16String(Request.Title), QString::fromStdString(Request.InitialDir));
  QString selected;
  const QString filter = QtFilter(Request.Filter, Request.FilterIndex, selected);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  if (!selected.isEmpty()) dialog.selectNameFilter(selected);
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!Request.DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(Request.DefaultExt));
  if (Save && !Request.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (Request.OnExecute) {
    // The check boxes need the layout of Qt's own widget dialog, so this has to come before
    // OnExecute runs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    Request.OnExecute(std::make_shared<TQtDialogCustomize>(dialog));
  }
  // On a cancel, Answer is left as the caller passed it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  Answer.FileName = dialog.selectedFiles().front().toStdString();
  Answer.FilterIndex = QtFilterIndex(Request.Filter, dialog.selectedNameFilter());
  return true;
}

}  // namespace

std::vector<std::pair<std::u16string, std::u16string>> SplitFileFilter(const std::u16string& Filter) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  // The test is <= so that a filter ending in a bar still yields its last, empty part: "A|" gives
  // "A" and "", hence one pair with empty patterns. An empty filter gives no parts.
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

// The reference is good only while the object stays registered or someone else holds it.
IhxFileDialogs& FileDialogs() {
  auto& dialogs = Registered();
  if (!dialogs) dialogs = std::make_shared<ThxQtFileDialogs>();
  return *dialogs;
}

// The move empties the slot before the new value goes in. The result is null if nothing had been
// registered or made yet; passing it back later restores the earlier state.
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

// The request is recorded even when it ends in a cancel. Both an empty queue and a queued nullopt
// answer false and leave Answer alone.
bool ThxScriptedFileDialogs::Next(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) {
  FRequests.push_back(Request);
  if (FAnswers.empty()) return false;
  std::optional<ThxFileDialogAnswer> next = std::move(FAnswers.front());
  FAnswers.pop_front();
  if (!next) return false;
  if (!next->Checks.empty() && Request.OnExecute) {
    auto customize = std::make_shared<TScriptedCustomize>(FCheckButtons);
    Request.OnExecute(customize);
    // The toggles are replayed before returning, while the sinks that OnExecute registered are
    // still in place.
    customize->Apply(next->Checks);
  }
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
