// The token store: named values that rich text shows in place of its
// placeholders (a text the operator types, the time of day, a count-down to
// a service start or end or to a time of day, a timer from the moment the
// presentation started). The store owns its tokens, knows which text
// resources show each token, recomputes the time-based values from the
// global clock, and marks a resource changed when one of its tokens took a
// new value, so that the resource merges and renders again.
//
// Every presentation has one store; the store's rows live in the "token"
// table of the presentation databases (by presentation) and of the alert
// templates' database (by alert type).
//
// Guarantees:
// - Every token operation takes the store's re-entrant lock, so the prepare
//   thread (which reads and merges) and the main thread (which edits) never
//   see a token half written. Assign, Merge and RollUp copy the source's
//   tokens under its lock, then take the target's: never both, since two
//   stores are copied into each other in either direction; the recomputation takes the clock's lock
//   while holding the store's, never the other way round.
// - Unknown uids are ignored by every operation (false or null as result).
// - Saving (the whole store, or one token) runs in one immediate
//   transaction: on any error nothing of the table changed and the error
//   reaches the caller. A stored token keeps its row id unless another row
//   holds it.
// - Legacy rows (no zone-free time column, or a time dated 1900 or earlier)
//   are repaired on load and the table is written again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "HX.Base.h"
#include "HX.DateTime.h"
#include "HX.Strings.h"
#include "ZV.AlertTypes.h"
#include "ZV.SlideElementText.h"

namespace zv {

class ThxSQLBase;
class TaeTextData;

enum class ThxStartingPoint : uint8_t { spPresentation, spSlide, spElement };

class ThxTokenItem : public IhxTokenItem {
 public:
  ThxTokenItem();

  std::u16string Format() const override { return FFormat; }
  void SetFormat(const std::u16string& Value) override { FFormat = Value; }
  bool AllowOverRun() const override { return FAllowOverRun; }
  void SetAllowOverRun(bool Value) override { FAllowOverRun = Value; }

  // Everything but the resource list and the starting point; the row id
  // only when asked for.
  void Assign(const ThxTokenItem& Src, bool WantRowID);
  bool TimeBased() const { return TokenType != ttText; }

  ThxAlertType AlertType = ThxAlertType::atLive;
  int64_t RowID = 0;
  std::u16string UID;
  std::u16string Name;
  std::u16string Value;
  ThxTokenType TokenType = ttText;
  ThxStartingPoint StartingPoint = ThxStartingPoint::spPresentation;
  // The time of day of a specific-time token, the length of a timer.
  TDateTime TimeValue = 0;
  // The uids of the text resources that show the token.
  std::set<std::u16string> ResourceList;
  bool Expired = false;
  // When the token's clock started: the start of timers and of count-downs.
  TDateTime StartTime = 0;
  bool FromTheme = false;

 private:
  std::u16string FFormat;
  bool FAllowOverRun = false;
};

// The date that new and repaired tokens carry with their time of day.
TDateTime TokenBaseDate();

class ThxTokenData : public ThxBeginEndObject, public IhxTokenData {
 public:
  using ThxTokenMap = std::map<std::u16string, std::unique_ptr<ThxTokenItem>>;

  ThxTokenData();
  ~ThxTokenData() override;

  void Lock() override { ThxBeginEndObject::Lock(); }
  void UnLock() override { ThxBeginEndObject::UnLock(); }
  // The tokens for iteration, under the lock until UnLockData.
  ThxTokenMap& LockData();
  void UnLockData() { UnLock(); }

  ThxTokenEditMode EditMode() const { return FEditMode; }
  void SetEditModeValue(ThxTokenEditMode Value) { FEditMode = Value; }
  // Live, fold-back and transition-preview outputs show values.
  void SetEditMode(bool Value) override {
    FEditMode = Value ? ThxTokenEditMode::temDisplay : ThxTokenEditMode::temEdit;
  }
  std::function<void(ThxTokenData& Sender)> OnChange;

  void Clear();
  int Count();
  void Assign(IhxTokenData& Src) override;
  void Merge(IhxTokenData& Src) override;
  void RollUp(IhxTokenData& Src) override;
  void AddUpdate(const ThxTokenItem& TokenItem);
  void AddUpdate(const ThxTokenDef& Token) override;
  void DeleteItem(const std::u16string& UID);
  bool ValueExists(const std::u16string& UID);
  IhxTokenItem* FindTokenItem(const std::u16string& UID) override { return FindToken(UID); }
  ThxTokenItem* FindToken(const std::u16string& UID);
  ThxTokenItem* FindTokenItem(int64_t RowID);
  bool UpdateTokenValue(const std::u16string& UID, const std::u16string& Value);
  void StartPresentationTime();

  // Registers the resource's placeholders with their tokens; the number of
  // placeholders whose text differs from what the store would show.
  int LoadFromTextData(const std::u16string& ResourceUID, TaeTextData* TextData) override;
  // Without registering: the uids of the known text tokens the resource
  // uses go into LocalList (the alert dialogs ask for their values).
  bool LoadFromTextData(const std::u16string& ResourceUID, TaeTextData* TextData, ThxStringList& LocalList);
  // The same for a text in the RTF dialect, read into a text of its own;
  // false for a text without paragraphs.
  bool LoadFromRTF(const std::u16string& ResourceUID, const std::u16string& RTF);
  bool LoadFromRTF(const std::u16string& ResourceUID, const std::u16string& RTF, ThxStringList& LocalList);
  bool MergeTokenTextData(const std::u16string& ResourceUID, TaeTextData& TextData) override;
  bool CheckResourceChanged(const std::u16string& ResourceUID) override;
  bool WantAnimation(const std::u16string& ResourceUID) override;

  void LoadFromDB(ThxSQLBase& DB, int64_t PresentationID);
  void LoadFromDB(ThxSQLBase& DB, int64_t PresentationID, ThxAlertType AlertType);
  void SaveToDB(ThxSQLBase& DB, int64_t PresentationID);
  void SaveToDB(ThxSQLBase& DB, int64_t PresentationID, ThxAlertType AlertType);
  void DeleteFromDB(ThxSQLBase& DB, const ThxTokenItem& TokenItem);
  // One token's row: updated by its row id, or inserted (the token takes
  // the new row id) when it has none or no row has it any more. An insert
  // into the alerts' table writes the token's own alert type.
  static void AddUpdateTokenItemToDB(ThxSQLBase& DB, ThxTokenItem& TokenItem);

  // The text a clock token of Format shows at Time.
  static std::u16string ClockText(const std::u16string& Format, TDateTime Time, const TFormatSettings& Settings);

 protected:
  void DoUpdate(uint32_t Flags) override;

 private:
  void Changed();
  // Takes the value; the token's resources must merge again when it
  // differed.
  bool SetValue(ThxTokenItem& Item, const std::u16string& Value);
  void RecomputeTimeValues();
  std::u16string ComputeTimeValue(ThxTokenItem& Item, TDateTime Now);
  // Copies Src's tokens in; Overwrite decides for tokens both hold.
  void CopyFrom(IhxTokenData& Src, bool Overwrite);
  // Whole copies of the tokens (row ids too), under this store's lock alone.
  ThxTokenMap Snapshot();
  static ThxTokenData& Of(IhxTokenData& Store);

  ThxTokenMap FData;
  ThxTokenEditMode FEditMode = ThxTokenEditMode::temEdit;
  std::set<std::u16string> FChangeList;
  TFormatSettings FFormatSettings;
};

}  // namespace zv
