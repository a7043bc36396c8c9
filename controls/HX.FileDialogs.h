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

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

struct ThxFileDialogRequest {
  std::u16string Title;
  std::u16string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;  // without the dot; added to a typed name without one
  bool OverwritePrompt = true;
};

struct ThxFileDialogAnswer {
  std::string FileName;  // absolute
  int FilterIndex = 1;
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
// Every request is kept for the caller to look at.
class ThxScriptedFileDialogs : public IhxFileDialogs {
 public:
  void Push(ThxFileDialogAnswer Answer) { FAnswers.push_back(std::move(Answer)); }
  // The next request is cancelled.
  void PushCancel() { FAnswers.push_back(std::nullopt); }
  bool Open(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) override;
  bool Save(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer) override;
  const std::vector<ThxFileDialogRequest>& Requests() const { return FRequests; }

 private:
  bool Next(const ThxFileDialogRequest& Request, ThxFileDialogAnswer& Answer);
  std::deque<std::optional<ThxFileDialogAnswer>> FAnswers;
  std::vector<ThxFileDialogRequest> FRequests;
};

}  // namespace zv
