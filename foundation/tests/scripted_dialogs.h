// Dialog implementations for tests: a message dialog that answers from a
// queue and records what it was shown, and a please-wait dialog that records
// its ProgressChanged calls and runs on a tick the test moves.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "HX.MessageDlg.h"
#include "HX.PleaseWaitDlg.h"

namespace zv::test {

struct ShownMessage {
  std::u16string Title;
  std::u16string Msg;
  TMsgDlgType Type = mtCustom;
  ThxDlgButtons LeftButtons;
  ThxDlgButtons RightButtons;
  TModalResult DefaultResult = mrNone;
};

// Registered for its lifetime. Each message takes the next queued answer;
// with the queue empty it answers the message's default result.
class ScriptedMessageDlg : public IhxMessageDlg {
 public:
  static std::shared_ptr<ScriptedMessageDlg> Register() {
    auto dialog = std::make_shared<ScriptedMessageDlg>();
    std::weak_ptr<ScriptedMessageDlg> weak = dialog;
    ThxMessageDlg::RegisterDefaultCreateMethod([weak] { return std::shared_ptr<IhxMessageDlg>(weak.lock()); });
    return dialog;
  }
  ~ScriptedMessageDlg() override { ThxMessageDlg::RegisterDefaultCreateMethod(nullptr); }

  void Answer(TModalResult result) { Answers.push_back(result); }

  TModalResult hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg, TMsgDlgType AType,
                              const ThxDlgButtons& LeftButtons, const ThxDlgButtons& RightButtons, int32_t,
                              TModalResult DefaultResult) override {
    Shown.push_back({Title, Msg, AType, LeftButtons, RightButtons, DefaultResult});
    if (Answers.empty()) return DefaultResult;
    const TModalResult answer = Answers.front();
    Answers.pop_front();
    return answer;
  }

  std::deque<TModalResult> Answers;
  std::vector<ShownMessage> Shown;
};

class RecordingPleaseWaitDlg : public ThxPleaseWaitDlg {
 public:
  // The tick starts at Start; the test moves Now.
  explicit RecordingPleaseWaitDlg(std::shared_ptr<uint32_t> now)
      : ThxPleaseWaitDlg([now] { return *now; }), Now(std::move(now)) {}

  struct State {
    int64_t Progress, ProgressMax;
    std::u16string Status;
  };
  std::shared_ptr<uint32_t> Now;
  std::vector<State> Changes;
  std::vector<bool> CanClose;
  bool CancelAnswer = false;

 protected:
  bool ProgressChanged() override {
    Changes.push_back({GetProgress(), GetProgressMax(), GetProgressStatus()});
    return CancelAnswer;
  }
  void SetCanClose(bool Value) override { CanClose.push_back(Value); }
};

}  // namespace zv::test
