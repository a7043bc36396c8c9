/*
 * Keeps tokens by UID and turns them into the text that placeholders show. Texts register first,
 * which links each known token to the resources that use it; from then on a new value puts those
 * resources into a shared change list. Checking a resource recomputes the time-based values and
 * takes its mark, and merging writes the current names or values into the text and drops the mark
 * as well. Copies between stores go through a snapshot, so only one store's lock is held at a
 * time. Database saves take the transaction first and the store's lock second, and a load that
 * repaired rows saves only after it has left the lock.
 */
#include "ZV.TokenData.h"

#include <cmath>
#include <mutex>

#include "HX.AdvEditTextData.h"
#include "HX.DataSet.h"
#include "HX.DateFormat.h"
#include "HX.SQLBase.h"
#include "ZV.Clock.h"

namespace zv {

namespace {

// The flag bit under which a change is remembered while updates are held back; Changed raises it
// and DoUpdate reads it.
constexpr uint32_t kChangedFlag = 1;

// The search resumes behind the inserted text, so a replacement that contains From is not replaced
// again. From must not be empty, since an empty pattern matches at every position.
std::u16string ReplaceAll(std::u16string Text, std::u16string_view From, std::u16string_view To) {
  for (size_t at = Text.find(From); at != std::u16string::npos; at = Text.find(From, at + To.size()))
    Text.replace(at, From.size(), To);
  return Text;
}

// "m" after an hour means minutes; the hour is replaced by digits before
// the text is formatted, so such minutes are spelt "n" first (else a clock
// of "hh:mm" would show the month).
std::u16string MinutesAfterHours(std::u16string Format) {
  // Separators such as ":" leave the flag alone, while another letter ends it. "dd/mm hh:mm"
  // becomes "dd/mm hh:nn". In "h:mm am/pm" the "a" resets the flag, so the marker keeps its "m"
  // and ClockText can still find it.
  bool after_hour = false;
  for (char16_t& c : Format) {
    if (c == u'h' || c == u'H') {
      after_hour = true;
    } else if ((c == u'm' || c == u'M') && after_hour) {
      c = c == u'm' ? u'n' : u'N';
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      after_hour = false;
    }
  }
  return Format;
}

// The 12-hour hour at Time, two digits or without a leading zero.
std::u16string TwelveHour(TDateTime Time, bool TwoDigits) {
  int hour = 0, minute = 0, second = 0, ms = 0;
  DecodeTimeSafe(Time, hour, minute, second, ms);
  // Hours 0 and 12 both give 12, and 15 gives 3, spelt "03" or "3" depending on TwoDigits.
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return zv::Format(TwoDigits ? u"%.2d" : u"%d", twelve);
}

// A missing column and a null both read as 0, so tables with different sets of columns can be read
// by the same code.
int64_t IntField(ThxDataSet& Row, const char16_t* Name) {
  const ThxField* field = Row.FindField(Name);
  return field && !field->IsNull() ? field->AsInt64() : 0;
}

std::u16string TextField(ThxDataSet& Row, const char16_t* Name) {
  const ThxField* field = Row.FindField(Name);
  return field && !field->IsNull() ? field->AsString() : std::u16string();
}

// Looks at the columns of the result and needs no row, so it also works on an empty table.
bool HasColumn(ThxDataSet& Table, const char16_t* Name) { return Table.FindField(Name) != nullptr; }

// The optional columns of a token table: the alerts' table has alert_type,
// the presentation databases' has token_value.
struct TTokenTable {
  bool HasAlertType = false;
  bool HasValue = false;
};

TTokenTable ReadTokenTable(ThxSQLBase& DB) {
  // LIMIT 0 fetches the column list without reading a single token.
  std::unique_ptr<ThxDataSet> table = DB.ExecSQLResultTable(u"SELECT * FROM token LIMIT 0");
  return {HasColumn(*table, u"alert_type"), HasColumn(*table, u"token_value")};
}

using TColumnValues = std::vector<std::pair<std::u16string, std::u16string>>;

// A token's row as column names with their SQL literals; the row id, the
// alert type and the presentation are the caller's.
TColumnValues TokenRowValues(const ThxTokenItem& Item, const TTokenTable& Table) {
  // The values are finished SQL literals that the callers join into statements as they are, so
  // text has to pass through SingleQuoted here. Both time columns are written from the one
  // TimeValue.
  TColumnValues row = {
      {u"uid", SingleQuoted(Item.UID)},
      {u"token_name", SingleQuoted(Item.Name)},
      {u"token_type", FormatSQL(u"%d", static_cast<int>(Item.TokenType))},
      {u"token_format", SingleQuoted(Item.Format())},
      {u"token_allow_overrun", FormatSQL(u"%d", Item.AllowOverRun() ? 1 : 0)},
      {u"token_time_value", FormatSQL(u"%d", DateTimeToSQLTime(Item.TimeValue))},
      {u"token_time_value_fixed", FormatSQL(u"%d", DateTimeUTCToSQLTime(Item.TimeValue))},
  };
  if (Table.HasValue) row.emplace_back(u"token_value", SingleQuoted(Item.Value));
  return row;
}

// Inserts the row; the new row id.
int64_t InsertToken(ThxSQLBase& DB, const TColumnValues& Row) {
  std::u16string columns, values;
  // Names and values grow in the same pass, which keeps each value at the position of its column.
  for (const auto& [column, value] : Row) {
    columns += (columns.empty() ? u"" : u", ") + column;
    values += (values.empty() ? u"" : u", ") + value;
  }
  int64_t row_id = 0;
  DB.ExecSQLBlob(u"INSERT INTO token (" + columns + u") VALUES (" + values + u")", nullptr, &row_id);
  return row_id;
}

// Looks at the whole table and not at one presentation, because row ids are shared by all of its
// rows.
bool RowIDTaken(ThxSQLBase& DB, int64_t RowID) {
  return DB.ExecSQLResultInt(FormatSQL(u"SELECT count(*) FROM token WHERE rowid=%d", RowID)) != 0;
}

// Presentation id 0 selects by alert type, and any other id selects by presentation and ignores
// the alert type. Load and save both use this clause, so a save replaces the same set of rows that
// a load reads.
std::u16string WhereClause(int64_t PresentationID, ThxAlertType AlertType) {
  return PresentationID == 0 ? FormatSQL(u" WHERE alert_type=%d", static_cast<int>(AlertType))
                             : FormatSQL(u" WHERE presentation_id=%d", PresentationID);
}

// What the text engine shows for a placeholder of the token in the mode.
std::u16string ShownText(const ThxTokenItem& Item, ThxTokenEditMode Mode) {
  // Edit mode gives the wrapped name and display mode the value. Hybrid mode gives the value of a
  // text token, but the name when that value is empty or the token is time-based. For a text token
  // "Speaker" with value "Guest", display and hybrid give "Guest" and edit gives the wrapped
  // "Speaker". An empty result becomes a non-breaking space, so a placeholder is never compared
  // with empty text.
  std::u16string value = Item.Value;
  if (Mode == ThxTokenEditMode::temHybrid && Item.TimeBased()) value.clear();
  std::u16string text = Mode == ThxTokenEditMode::temEdit || (Mode == ThxTokenEditMode::temHybrid && value.empty())
                            ? WrapTagCaption(Item.Name)
                            : value;
  return text.empty() ? std::u16string(u"\u00A0") : text;
}

}  // namespace

// Its year lies after 1900, so a time repaired with this date is not taken for a legacy one at the
// next load.
TDateTime TokenBaseDate() { return EncodeDateSafe(2000, 2, 1); }

// ---- ThxTokenItem ---------------------------------------------------------------------

ThxTokenItem::ThxTokenItem() : TimeValue(TokenBaseDate()), StartTime(GlobalClock().Now()) {}

// The resource list stays behind because it describes the texts registered with the target's own
// store. A token overwritten in place thus keeps its links to the resources that show it.
void ThxTokenItem::Assign(const ThxTokenItem& Src, bool WantRowID) {
  AlertType = Src.AlertType;
  UID = Src.UID;
  Name = Src.Name;
  Value = Src.Value;
  TokenType = Src.TokenType;
  FFormat = Src.FFormat;
  TimeValue = Src.TimeValue;
  FAllowOverRun = Src.FAllowOverRun;
  StartTime = Src.StartTime;
  Expired = Src.Expired;
  FromTheme = Src.FromTheme;
  if (WantRowID) RowID = Src.RowID;
}

// ---- ThxTokenData ---------------------------------------------------------------------

ThxTokenData::ThxTokenData() : FFormatSettings(UserDefaultFormatSettings()) {}

ThxTokenData::~ThxTokenData() = default;

// Copying needs the other store's lock and map, which the interface does not offer, hence the
// cast. A different implementation of the interface raises an exception before anything is
// changed.
ThxTokenData& ThxTokenData::Of(IhxTokenData& Store) {
  auto* own = dynamic_cast<ThxTokenData*>(&Store);
  if (!own) throw Exception("A token store copies only the tokens of another token store");
  return *own;
}

// The lock is still held on return. Each call needs its UnLockData, also when the iteration ends
// early or throws.
ThxTokenData::ThxTokenMap& ThxTokenData::LockData() {
  Lock();
  return FData;
}

void ThxTokenData::Clear() {
  // The main thread clears while the prepare thread may be iterating.
  std::lock_guard guard(FLock);
  FData.clear();
}

int ThxTokenData::Count() {
  std::lock_guard guard(FLock);
  return static_cast<int>(FData.size());
}

// The copies have empty resource lists, since the item's Assign leaves those out.
ThxTokenData::ThxTokenMap ThxTokenData::Snapshot() {
  ThxTokenMap copies;
  std::lock_guard guard(FLock);
  for (const auto& [uid, item] : FData) {
    auto copy = std::make_unique<ThxTokenItem>();
    copy->Assign(*item, true);
    copies.emplace(uid, std::move(copy));
  }
  return copies;
}

void ThxTokenData::CopyFrom(IhxTokenData& Src, bool Overwrite) {
  ThxTokenData& src = Of(Src);
  // Merging or rolling up a store into itself would change nothing, so it ends before any lock is
  // taken.
  if (&src == this) return;
  ThxTokenMap copies = src.Snapshot();
  BeginUpdate();
  {
    std::lock_guard own(FLock);
    for (auto& [uid, item] : copies) {
      auto found = FData.find(uid);
      if (found != FData.end()) {
        // The target's token object stays and only its content is replaced, so pointers to it
        // remain valid and its row id is kept.
        if (Overwrite) found->second->Assign(*item, false);
        continue;
      }
      item->RowID = 0;  // a merged token has no row of this store yet
      FData.emplace(uid, std::move(item));
    }
  }
  EndUpdate();
}

void ThxTokenData::Assign(IhxTokenData& Src) {
  ThxTokenData& src = Of(Src);
  if (&src == this) return;
  ThxTokenMap copies = src.Snapshot();
  BeginUpdate();
  {
    std::lock_guard own(FLock);
    // After the swap the old tokens sit in copies and are freed when the method returns, so
    // pointers obtained earlier from FindToken end here. The new tokens bring the source's row ids
    // but no registered resources; the texts have to be loaded again to link them.
    FData.swap(copies);
  }
  EndUpdate();
}

void ThxTokenData::Merge(IhxTokenData& Src) { CopyFrom(Src, false); }

void ThxTokenData::RollUp(IhxTokenData& Src) { CopyFrom(Src, true); }

void ThxTokenData::AddUpdate(const ThxTokenItem& TokenItem) {
  std::lock_guard guard(FLock);
  auto found = FData.find(TokenItem.UID);
  // An existing token keeps its own row id, and a new one starts with 0, whatever id TokenItem
  // carries.
  if (found != FData.end()) return found->second->Assign(TokenItem, false);
  auto copy = std::make_unique<ThxTokenItem>();
  copy->Assign(TokenItem, false);
  FData.emplace(TokenItem.UID, std::move(copy));
}

void ThxTokenData::AddUpdate(const ThxTokenDef& Token) {
  ThxTokenItem item;
  item.UID = Token.UID;
  item.Name = Token.Name;
  item.TokenType = Token.TokenType;
  item.SetFormat(Token.Format);
  // Marks the token as coming from a definition rather than from a full token item.
  item.FromTheme = true;
  AddUpdate(item);
}

void ThxTokenData::DeleteItem(const std::u16string& UID) {
  std::lock_guard guard(FLock);
  FData.erase(UID);
}

bool ThxTokenData::ValueExists(const std::u16string& UID) {
  std::lock_guard guard(FLock);
  return FData.count(UID) != 0;
}

// The lock is left on return, so the pointer is only good while the token stays in the store.
// Callers that use it while other threads may change the store hold the lock around both the
// search and the use.
ThxTokenItem* ThxTokenData::FindToken(const std::u16string& UID) {
  std::lock_guard guard(FLock);
  auto found = FData.find(UID);
  return found == FData.end() ? nullptr : found->second.get();
}

ThxTokenItem* ThxTokenData::FindTokenItem(int64_t RowID) {
  // 0 stands for "not stored" and may be shared by several tokens, so it identifies none of them.
  if (RowID == 0) return nullptr;
  std::lock_guard guard(FLock);
  for (const auto& [uid, item] : FData)
    if (item->RowID == RowID) return item.get();
  return nullptr;
}

// An equal value marks nothing, which spares the resources a needless merge: a clock showing
// "hh:nn" that is recomputed many times a minute marks its resources once, when the minute turns.
bool ThxTokenData::SetValue(ThxTokenItem& Item, const std::u16string& Value) {
  std::lock_guard guard(FLock);
  if (Item.Value == Value) return false;
  Item.Value = Value;
  FChangeList.insert(Item.ResourceList.begin(), Item.ResourceList.end());
  return true;
}

bool ThxTokenData::UpdateTokenValue(const std::u16string& UID, const std::u16string& Value) {
  bool changed = false;
  BeginUpdate();
  {
    std::lock_guard guard(FLock);
    // FindToken and SetValue take the same lock again, which works because it is re-entrant.
    // Holding it across both keeps the token from being deleted in between.
    if (ThxTokenItem* item = FindToken(UID)) changed = SetValue(*item, Value);
  }
  // Called after the guard's block, so this method does not hold the store's lock itself while
  // OnChange runs.
  if (changed) Changed();
  EndUpdate();
  return changed;
}

void ThxTokenData::StartPresentationTime() {
  std::lock_guard guard(FLock);
  // The time is read once, so all tokens start at the same instant and timers of equal length stay
  // in step.
  const TDateTime now = GlobalClock().Now();
  for (const auto& [uid, item] : FData) item->StartTime = now;
}

void ThxTokenData::Changed() {
  // Inside a BeginUpdate and EndUpdate pair the flag is collected and DoUpdate calls back here
  // later, so several changes can end in one notification.
  if (DoUpdateAction(kChangedFlag) && OnChange) OnChange(*this);
}

void ThxTokenData::DoUpdate(uint32_t Flags) {
  if (IsUpdateFlagSet(Flags, kChangedFlag)) Changed();
}

// ---- Texts ----------------------------------------------------------------------------

int ThxTokenData::LoadFromTextData(const std::u16string& ResourceUID, TaeTextData* TextData) {
  if (!TextData) return 0;
  std::lock_guard guard(FLock);
  // Old registrations go first; otherwise a token whose placeholder was removed from the text
  // would go on marking this resource as changed.
  for (const auto& [uid, item] : FData) item->ResourceList.erase(ResourceUID);
  int differing = 0;
  TextData->PopulateTokenGUIDs(ResourceUID, [this, &differing](TaeTextData&, const std::u16string& Resource,
                                                                const std::u16string& UID,
                                                                const std::u16string& CurrentText) {
    ThxTokenItem* item = FindToken(UID);
    // A placeholder whose token is not in the store is neither registered nor counted.
    if (!item) return false;
    item->ResourceList.insert(Resource);
    const bool differs = CurrentText != ShownText(*item, FEditMode);
    if (differs) ++differing;
    return differs;
  });
  return differing;
}

bool ThxTokenData::LoadFromTextData(const std::u16string& ResourceUID, TaeTextData* TextData,
                                    ThxStringList& LocalList) {
  if (!TextData) return false;
  std::lock_guard guard(FLock);
  return TextData->PopulateTokenGUIDs(
      ResourceUID, [this, &LocalList](TaeTextData&, const std::u16string&, const std::u16string& UID,
                                      const std::u16string&) {
        ThxTokenItem* item = FindToken(UID);
        if (!item) return false;
        // A token used several times in the text is listed once. LocalList is not cleared, so
        // calls for several resources can gather their tokens in one list.
        if (item->TokenType == ttText && std::find(LocalList.begin(), LocalList.end(), UID) == LocalList.end())
          LocalList.push_back(UID);
        return true;
      });
}

bool ThxTokenData::LoadFromRTF(const std::u16string& ResourceUID, const std::u16string& RTF) {
  TaeTextData text;
  text.SetRTF(RTF);
  // Returns before the registration step, so earlier registrations of this resource stay as they
  // were. True means that the text had paragraphs, not that a token was found.
  if (text.ParagraphCount() == 0) return false;
  LoadFromTextData(ResourceUID, &text);
  return true;
}

bool ThxTokenData::LoadFromRTF(const std::u16string& ResourceUID, const std::u16string& RTF,
                               ThxStringList& LocalList) {
  TaeTextData text;
  text.SetRTF(RTF);
  if (text.ParagraphCount() == 0) return false;
  return LoadFromTextData(ResourceUID, &text, LocalList);
}

bool ThxTokenData::MergeTokenTextData(const std::u16string& ResourceUID, TaeTextData& TextData) {
  std::lock_guard guard(FLock);
  const bool changed = TextData.MergeTokens(
      ResourceUID, FEditMode,
      [this](TaeTextData&, const std::u16string&, const std::u16string& UID, ThxTokenEditMode Mode,
             std::u16string& TokenName, std::u16string& TokenValue) {
        ThxTokenItem* item = FindToken(UID);
        if (!item) return false;
        TokenName = item->Name;
        // Time-based tokens hand over an empty value in hybrid mode, in step with ShownText, which
        // then expects the token's name.
        TokenValue = Mode == ThxTokenEditMode::temHybrid && item->TimeBased() ? std::u16string() : item->Value;
        return true;
      });
  // The text now holds the current values, so a mark left from before would only cause a second,
  // needless merge.
  FChangeList.erase(ResourceUID);
  return changed;
}

std::u16string ThxTokenData::ClockText(const std::u16string& Format, TDateTime Time,
                                       const TFormatSettings& Settings) {
  // "hh" has to go before "h", or a two-digit hour would be replaced as two single ones. With
  // "h:mm am/pm" at 15:05 the pattern becomes "h:nn am/pm", then "3:nn am/pm", then the quoted PM
  // text takes the marker's place and the formatter fills in 05.
  std::u16string pattern = ReplaceAll(MinutesAfterHours(Format), u"hh", TwelveHour(Time, true));
  pattern = ReplaceAll(pattern, u"h", TwelveHour(Time, false));
  // The locale's own morning or afternoon text, as a literal: our formatter
  // knows only the English am/pm markers.
  int hour = 0, minute = 0, second = 0, ms = 0;
  DecodeTimeSafe(Time, hour, minute, second, ms);
  const std::u16string& marker = hour < 12 ? Settings.TimeAMString : Settings.TimePMString;
  // Comes after the hour replacements, so an "h" in the locale's marker is not turned into digits.
  // The quotes keep the formatter from reading its letters as format codes.
  pattern = ReplaceAll(pattern, u"am/pm", u"\"" + marker + u"\"");
  return FormatDateTimeText(pattern, Time, Settings);
}

std::u16string ThxTokenData::ComputeTimeValue(ThxTokenItem& Item, TDateTime Now) {
  TzvClock& clock = GlobalClock();
  const std::u16string format = Item.Format();
  switch (Item.TokenType) {
    case ttClock:
      return ClockText(format, Now, FFormatSettings);
    case ttServiceStart:
      return clock.GetCountDownStartTime(format, Item.StartTime, Item.AllowOverRun(), Item.Expired);
    case ttServiceEnd:
      return clock.GetCountDownEndTime(format, Item.StartTime, Item.AllowOverRun(), Item.Expired);
    case ttServiceAuto:
      return clock.GetCountDownAuto(format, Item.StartTime, Item.AllowOverRun(), Item.Expired);
    case ttSpecific:
      return TzvClock::FormatDateDiff(format, Now, Item.StartTime, Item.TimeValue, true, Item.AllowOverRun(),
                                      Item.Expired);
    case ttTimer: {
      // Only the time of day counts as the length and the date part is dropped: a TimeValue of
      // 2000-02-01 00:05 gives five minutes, and the timer ends five minutes after StartTime.
      const TDateTime length = std::fabs(Item.TimeValue - std::trunc(Item.TimeValue));
      return TzvClock::FormatDateDiff(format, Now, Item.StartTime, Item.StartTime + length, false,
                                      Item.AllowOverRun(), Item.Expired);
    }
    case ttText:
      break;
  }
  // Reached by text tokens, and by a type without a case above; the value stays as it is.
  return Item.Value;
}

void ThxTokenData::RecomputeTimeValues() {
  // One reading of the clock serves all tokens of the pass, so clocks in the same store agree. The
  // caller holds the store's lock, since the map is walked here without taking it.
  const TDateTime now = GlobalClock().Now();
  for (const auto& [uid, item] : FData)
    if (item->TimeBased()) SetValue(*item, ComputeTimeValue(*item, now));
}

bool ThxTokenData::CheckResourceChanged(const std::u16string& ResourceUID) {
  std::lock_guard guard(FLock);
  // Recomputing marks every resource whose token changed, not just the one asked for. If a clock
  // is shown by resources A and B, asking for A returns true and takes A's mark, while B's mark
  // waits until B is checked or merged.
  RecomputeTimeValues();
  return FChangeList.erase(ResourceUID) != 0;
}

bool ThxTokenData::WantAnimation(const std::u16string& ResourceUID) {
  // Edit and hybrid modes show names in place of time-based values, so nothing moves by itself
  // there.
  if (FEditMode != ThxTokenEditMode::temDisplay) return false;
  std::lock_guard guard(FLock);
  for (const auto& [uid, item] : FData)
    if (item->TimeBased() && item->ResourceList.count(ResourceUID)) return true;
  return false;
}

// ---- Database -------------------------------------------------------------------------

void ThxTokenData::LoadFromDB(ThxSQLBase& DB, int64_t PresentationID) {
  LoadFromDB(DB, PresentationID, ThxAlertType::atLive);
}

void ThxTokenData::SaveToDB(ThxSQLBase& DB, int64_t PresentationID) {
  SaveToDB(DB, PresentationID, ThxAlertType::atLive);
}

void ThxTokenData::LoadFromDB(ThxSQLBase& DB, int64_t PresentationID, ThxAlertType AlertType) {
  bool resave = false;
  BeginUpdate();
  try {
    std::lock_guard guard(FLock);
    // The store is emptied before the query runs; if reading fails, it holds just the rows read up
    // to then.
    Clear();
    std::unique_ptr<ThxDataSet> rows =
        DB.ExecSQLResultTable(u"SELECT * FROM token" + WhereClause(PresentationID, AlertType));
    const bool has_alert_type = HasColumn(*rows, u"alert_type");
    const bool has_value = HasColumn(*rows, u"token_value");
    for (bool more = rows->First(); more; more = rows->Next()) {
      const std::u16string uid = TextField(*rows, u"uid");
      // When a uid occurs in several rows, the first one read wins.
      if (FData.count(uid)) continue;
      auto item = std::make_unique<ThxTokenItem>();
      item->RowID = IntField(*rows, u"rowid");
      item->UID = uid;
      item->Name = TextField(*rows, u"token_name");
      // A type this system does not know shows its value as text.
      if (!TokenTypeFromOrdinal(IntField(*rows, u"token_type"), item->TokenType)) item->TokenType = ttText;
      item->SetFormat(TextField(*rows, u"token_format"));
      item->SetAllowOverRun(IntField(*rows, u"token_allow_overrun") != 0);
      ReadFixedTime(*rows, u"token_time_value", item->TimeValue, resave);
      int year = 0, month = 0, day = 0;
      DecodeDateSafe(item->TimeValue, year, month, day);
      if (year <= 1900) {
        // Keeps the time of day and replaces the date: a stored 0.25, which is 06:00 on day zero
        // in 1899, becomes 2000-02-01 06:00.
        item->TimeValue = TokenBaseDate() + std::fabs(item->TimeValue - std::trunc(item->TimeValue));
        resave = true;
      }
      if (has_alert_type) AlertTypeFromOrdinal(IntField(*rows, u"alert_type"), item->AlertType);
      if (has_value) item->Value = TextField(*rows, u"token_value");
      FData.emplace(uid, std::move(item));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Runs after the guard above has been left, because SaveToDB begins its transaction before it
  // takes the store's lock. Calling it under the lock would reverse that order.
  if (resave) SaveToDB(DB, PresentationID, AlertType);
}

void ThxTokenData::SaveToDB(ThxSQLBase& DB, int64_t PresentationID, ThxAlertType AlertType) {
  // The library's transaction before the store's lock: a presentation's save
  // calls this inside its own transaction, so taking them the other way round
  // here could deadlock with a thread that saves tokens on their own. One
  // transaction for the whole store: a failure part way leaves the deleted
  // rows in place.
  DB.BeginTransactionImmediate();
  BeginUpdate();
  try {
    std::lock_guard guard(FLock);
    const TTokenTable table = ReadTokenTable(DB);
    // Frees the row ids of the tokens being saved, so the check in insert finds an id taken only
    // if a row outside this selection holds it, or one inserted earlier in this save.
    DB.ExecSQL(u"DELETE FROM token" + WhereClause(PresentationID, AlertType));
    auto insert = [&](ThxTokenItem& item) {
      TColumnValues row = TokenRowValues(item, table);
      // A row id another row holds (of another presentation) gives way to
      // a new one.
      if (item.RowID != 0 && !RowIDTaken(DB, item.RowID))
        row.insert(row.begin(), {u"rowid", FormatSQL(u"%d", item.RowID)});
      if (table.HasAlertType) row.emplace_back(u"alert_type", FormatSQL(u"%d", static_cast<int>(AlertType)));
      if (PresentationID != 0) row.emplace_back(u"presentation_id", FormatSQL(u"%d", PresentationID));
      // The two passes below test RowID while this line changes it. Stored tokens go first and
      // stay non-zero, so the second pass skips them. In the reverse order a new token would get
      // its id in the first pass and be inserted again in the second.
      item.RowID = InsertToken(DB, row);
    };
    // Stored tokens keep their row ids; new rows come after them.
    for (bool stored : {true, false})
      for (const auto& [uid, item] : FData)
        if ((item->RowID != 0) == stored) insert(*item);
    DB.Commit();
  } catch (...) {
    EndUpdate();
    DB.Rollback();
    throw;
  }
  EndUpdate();
}

void ThxTokenData::AddUpdateTokenItemToDB(ThxSQLBase& DB, ThxTokenItem& TokenItem) {
  DB.BeginTransactionImmediate();
  try {
    const TTokenTable table = ReadTokenTable(DB);
    TColumnValues row = TokenRowValues(TokenItem, table);
    // Stays 0 for a token without a row id, which leads straight to the insert.
    int changed = 0;
    if (TokenItem.RowID != 0) {
      std::u16string assignments;
      for (const auto& [column, value] : row) assignments += (assignments.empty() ? u"" : u", ") + column + u"=" + value;
      changed = DB.ExecSQL(u"UPDATE token SET " + assignments + FormatSQL(u" WHERE rowid=%d", TokenItem.RowID));
    }
    // No row changed: the token was never stored or its row is gone; an
    // update that changes nothing raises nothing, so it is asked.
    if (changed <= 0) {
      if (table.HasAlertType)
        row.emplace_back(u"alert_type", FormatSQL(u"%d", static_cast<int>(TokenItem.AlertType)));
      // The token takes the new id, so the next call updates this row instead of adding another.
      TokenItem.RowID = InsertToken(DB, row);
    }
    DB.Commit();
  } catch (...) {
    DB.Rollback();
    throw;
  }
}

void ThxTokenData::DeleteFromDB(ThxSQLBase& DB, const ThxTokenItem& TokenItem) {
  // Removes the row only; the token itself stays in the store until DeleteItem is called.
  DB.ExecSQL(FormatSQL(u"DELETE FROM token WHERE rowid=%d", TokenItem.RowID));
}

}  // namespace zv
