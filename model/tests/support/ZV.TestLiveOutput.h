// A small live output for the model's tests and probe: token stores of
// named values, a message queue the caller fills, the presentations' stores
// by presentation, and the plain text of a rich text as the live output
// gives it. Register makes it the process's live output and token lookup;
// the destructor takes both registrations back.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HX.AdvEditTextUtils.h"
#include "HX.Strings.h"
#include "ZV.LiveOutputIntf.h"

namespace zv {

// Value is plain text filled from outside; setting Format neither reformats it nor signals a
// change.
class ThxTestTokenItem : public IhxTokenItem {
 public:
  std::u16string Format() const override { return FFormat; }
  void SetFormat(const std::u16string& Value) override { FFormat = Value; }
  bool AllowOverRun() const override { return FOverRun; }
  void SetAllowOverRun(bool Value) override { FOverRun = Value; }
  std::u16string Value;
  std::u16string Name;
  ThxTokenType TokenType = ttClock;

 private:
  std::u16string FFormat;
  bool FOverRun = false;
};

// Tokens by uid; copies between stores copy the values.
class ThxTestTokenStore : public IhxTokenData {
 public:
  explicit ThxTestTokenStore(ThxTokenEditMode Mode = ThxTokenEditMode::temEdit) : EditMode(Mode) {}
  int LoadFromTextData(const std::u16string&, TaeTextData*) override { return 0; }
  bool MergeTokenTextData(const std::u16string&, TaeTextData&) override { return false; }
  bool WantAnimation(const std::u16string&) override { return false; }
  // The other methods do not take this lock themselves, so a caller that shares the store between
  // threads must hold it around them. Being recursive, it may be taken again by the thread that
  // has it.
  void Lock() override { FLock.lock(); }
  void UnLock() override { FLock.unlock(); }
  // The pointer leads into the map. Adding other tokens leaves it valid, but Assign replaces the
  // contents and may end it.
  IhxTokenItem* FindTokenItem(const std::u16string& UID) override {
    auto found = Items.find(UID);
    return found == Items.end() ? nullptr : &found->second;
  }
  bool CheckResourceChanged(const std::u16string&) override { return false; }
  // Replaces everything: tokens that Src lacks are dropped.
  void Assign(IhxTokenData& Src) override { Items = Of(Src).Items; }
  // Insert skips uids already present, so this store's own values win. With A=1 here and A=2, B=3
  // in Src, the result is A=1, B=3.
  void Merge(IhxTokenData& Src) override { Items.insert(Of(Src).Items.begin(), Of(Src).Items.end()); }
  void RollUp(IhxTokenData& Src) override {
    // The opposite of Merge on a clash: Src wins, so the same example ends as A=2, B=3. Tokens
    // that only this store has are kept.
    for (const auto& [uid, item] : Of(Src).Items) Items[uid] = item;
  }

  // Recorded apart from EditMode, which keeps the mode the store was created with.
  void SetEditMode(bool Value) override { LiveEditMode = Value; }

  // Creates the token when the uid is new. An existing one gets the new format, name and type but
  // keeps its Value and its overrun setting.
  void AddUpdate(const ThxTokenDef& Token) override {
    ThxTestTokenItem& item = Items[Token.UID];
    item.SetFormat(Token.Format);
    item.Name = Token.Name;
    item.TokenType = Token.TokenType;
  }

  ThxTokenEditMode EditMode;
  // What the show controller set when a slide went live.
  bool LiveEditMode = false;
  std::map<std::u16string, ThxTestTokenItem> Items;

 private:
  // A reference cast, so a store of another class throws std::bad_cast instead of being copied in
  // part.
  static ThxTestTokenStore& Of(IhxTokenData& Store) { return dynamic_cast<ThxTestTokenStore&>(Store); }
  std::recursive_mutex FLock;
};

class ThxTestMessage : public IhxMessageAlertItem {
 public:
  std::u16string RTF() const override { return Text; }
  ThxAlertDisplayType DisplayType() const override { return Display; }
  TaeParagraphAlignment TextAlignment() const override { return Alignment; }
  TGUID InstanceID() const override { return ID; }
  void SetScrolling(bool Value) override { Scrolling = Value; }
  IhxTokenDataPtr TokenData() const override { return Tokens; }
  // This flag is what makes the queue move on to the next message.
  void FinishedScrolling() override { Finished = true; }

  std::u16string Text;
  ThxAlertDisplayType Display = ThxAlertDisplayType::dtScrolling;
  TaeParagraphAlignment Alignment = TaeParagraphAlignment::aepaLeft;
  TGUID ID = NewGUID();
  bool Scrolling = false;
  bool Finished = false;
  // Empty until a test sets it, and TokenData then returns a null pointer.
  std::shared_ptr<ThxTestTokenStore> Tokens;
};

// The first message that has not finished scrolling is the current one.
class ThxTestMessageQueue : public IhxMessageAlerts {
 public:
  // Finished messages are passed over, not removed, so Messages keeps the full history. Repeated
  // calls return the same message until its Finished is set; null means the queue is empty or all
  // are finished.
  IhxMessageAlertItemPtr GetNextMessage() override {
    for (const auto& message : Messages)
      if (!message->Finished) return message;
    return nullptr;
  }
  bool Showing() override { return ShowingFlag; }
  void ResetCurrent() override { ++Resets; }

  // The queue and the caller share one object, so a test can change the text or finish the message
  // after adding it.
  std::shared_ptr<ThxTestMessage> Add(const std::u16string& RTF) {
    auto message = std::make_shared<ThxTestMessage>();
    message->Text = RTF;
    Messages.push_back(message);
    return message;
  }

  std::deque<std::shared_ptr<ThxTestMessage>> Messages;
  bool ShowingFlag = true;
  int Resets = 0;
};

class ThxTestLiveOutput : public IhxLiveOutputServices {
 public:
  ~ThxTestLiveOutput() override = default;

  // Registers the services and a token lookup over Stores.
  static std::shared_ptr<ThxTestLiveOutput> Register() {
    auto output = std::make_shared<ThxTestLiveOutput>();
    RegisterLiveOutputServices(output);
    // The lookup holds only a weak pointer, so it does not keep the output alive; once the last
    // owner lets go, it answers null.
    std::weak_ptr<ThxTestLiveOutput> weak = output;
    RegisterTokenDataLookup([weak](ThxPresentation& Presentation) -> IhxTokenDataPtr {
      const auto output = weak.lock();
      return output ? output->StoreOf(Presentation) : nullptr;
    });
    return output;
  }
  // Clears only the registrations; an output from Register lives on while a caller holds it.
  static void Unregister() {
    RegisterTokenDataLookup(nullptr);
    RegisterLiveOutputServices(nullptr);
  }

  IhxTokenDataPtr CreateTokenData(ThxTokenEditMode Mode) override {
    return std::make_shared<ThxTestTokenStore>(Mode);
  }
  void SetPresentationTokenData(ThxPresentation& Presentation, IhxTokenDataPtr Store) override {
    std::lock_guard guard(FLock);
    Stores[&Presentation] = std::move(Store);
  }
  // Null for a presentation that was never given a store. The returned pointer shares ownership,
  // so it stays usable after the map entry is replaced.
  IhxTokenDataPtr StoreOf(ThxPresentation& Presentation) {
    std::lock_guard guard(FLock);
    auto found = Stores.find(&Presentation);
    return found == Stores.end() ? nullptr : found->second;
  }
  std::u16string TextDataToPlainText(const TaeTextData& TextData, int Style, bool Exclude) override {
    std::u16string text;
    for (int32_t i = 0; i < TextData.ParagraphCount(); ++i) {
      const TaeRawParagraph& paragraph = TextData.Paragraph(i);
      const int style = paragraph.ReadParagraphAttributes().TemplateStyle();
      // Style -1 takes every paragraph. With Style 2 and Exclude false, a paragraph of style 3
      // gives false == false and is skipped, while style 2 is kept; with Exclude true it is the
      // other way round.
      if (Style != -1 && (style == Style) == Exclude) continue;
      std::u16string line = paragraph.TextNoObjs();
      // The separator inside the paragraph goes first, since the line break added below takes its
      // place. An empty paragraph between two others remains as a blank line.
      std::erase(line, kParaSeparator);
      text += Trim(line) + u"\r\n";
    }
    return Trim(text);
  }
  bool GetPresentationMessageAlertsEnabled(ThxPresentation&) override { return AlertsEnabled; }

  // Keyed by address and not owning the presentations. The methods above take FLock around it;
  // direct access does not.
  std::map<ThxPresentation*, IhxTokenDataPtr> Stores;
  bool AlertsEnabled = true;

 private:
  std::mutex FLock;
};

}  // namespace zv
