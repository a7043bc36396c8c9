// The open and save dialogs of the program behind one small interface, so
// that the windows asking for a file (the text import, the report export,
// the main window's save) do not care who answers: Qt's QFileDialog in the
// program, a scripted answerer in tests and probes.
//
// Filters use the VCL's form: pairs "Description|pattern;pattern" joined by
// "|" ("Text Files|*.rtf;*.txt|All Files|*.*"); FilterIndex counts the pairs
// from 1, as the VCL's does, both in the request (the entry shown first)
// and in the answer (the entry the user chose). The save dialog asks before
// it replaces an existing file when OverwritePrompt is set. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

// The extra controls a dialog may carry, offered to the request's
// OnExecute once the dialog exists and before it shows. Advise registers
// a sink told of every toggle of a check button (ID, checked) and answers
// its cookie (0: refused); Unadvise with that cookie unregisters it. The
// object may outlive its dialog: then it only forgets.
class IhxFileDialogCustomize {
 public:
  virtual ~IhxFileDialogCustomize() = default;
  virtual void AddCheckButton(int ID, const std::u16string& Label, bool Checked) = 0;
  virtual uint32_t Advise(std::function<void(int ID, bool Checked)> Toggled) = 0;
  virtual void Unadvise(uint32_t Cookie) = 0;
};

struct ThxFileDialogRequest {
  std::u16string Title;
  std::u16string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;  // without the dot; added to a typed name without one
  bool OverwritePrompt = true;
  // Run by a dialog that can be customised; a dialog that cannot never
  // runs it.
  std::function<void(std::shared_ptr<IhxFileDialogCustomize>)> OnExecute;
};

struct ThxFileDialogAnswer {
  std::string FileName;  // absolute
  int FilterIndex = 1;
  // Scripted answers only: the check buttons the user leaves in these
  // states (ID, checked). Without any the scripted dialog offers no
  // customisation.
  std::map<int, bool> Checks;
};

class IhxFileDialogs {
 public:
  virtual ~IhxFileDialogs() = default;
  // False when the user cancels.
  virtual bool Open(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) = 0;
  virtual bool Save(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) = 0;
};

// The registered dialogs; Qt's until something else is registered.
IhxFileDialogs& FileDialogs();
// Replaces the dialogs (none: back to Qt's); returns the previous ones.
std::shared_ptr<IhxFileDialogs> RegisterFileDialogs(std::shared_ptr<IhxFileDialogs> Dialogs);

// The pairs of a VCL filter: (description, patterns). A trailing
// description without patterns is dropped.
std::vector<std::pair<std::u16string, std::u16string>> SplitFileFilter(const std::u16string& Filter);

// Qt's dialogs: the filter pairs become "Description (*.a *.b)".
class ThxQtFileDialogs : public IhxFileDialogs {
 public:
  bool Open(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) override;
  bool Save(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) override;
};

// Answers from a script, first in first out; an empty script cancels.
// Every request is kept for the caller to look at. An answer with check
// states is customisable: the request's check buttons are added, and each
// one whose state the answer changes is toggled before it returns.
class ThxScriptedFileDialogs : public IhxFileDialogs {
 public:
  void Push(ThxFileDialogAnswer Answer) { FAnswers.push_back(std::move(Answer)); }
  // The next request is cancelled.
  void PushCancel() { FAnswers.push_back(std::nullopt); }
  bool Open(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) override;
  bool Save(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) override;
  const std::vector<ThxFileDialogRequest>& Requests() const { return FRequests; }
  struct TCheckButton {
    int ID;
    std::u16string Label;
    bool Checked;
  };
  // The check buttons the requests added, in order.
  const std::vector<TCheckButton>& CheckButtons() const { return FCheckButtons; }

 private:
  bool Next(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer);
  std::deque<std::optional<ThxFileDialogAnswer>> FAnswers;
  std::vector<ThxFileDialogRequest> FRequests;
  std::vector<TCheckButton> FCheckButtons;
};

}  // namespace zv
