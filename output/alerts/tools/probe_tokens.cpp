// zvprobe-alerts tokens SCRIPT: a token store on stepped time.
//   now YYYY-MM-DDTHH:MM:SS              the wall clock jumps there
//   add TYPE NAME FMT [TIME|VALUE]       a token (TYPE text|clock|start|end|auto|
//                                        specific|timer; NAME its uid and name;
//                                        FMT "-" for none; TIME HH:MM[:SS])
//   start                                the tokens' clocks start now
//   advance MS                           time moves on
//   check RES                            recompute; changed: and every value
//   merge RTF MODE                       the RTF (a file or the text) merged in
//                                        edit|display|hybrid: its plain text
//   save DB TYPE / load DB TYPE          the store's rows of an alert type
//   store DB TYPE UID                    one token's row, as that alert type
#include <cstdio>

#include "HX.AdvEditTextData.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.HotKeys.h"
#include "ZV.TokenData.h"
#include "probe_alerts.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

ThxTokenType ParseTokenType(const std::string& Text) {
  static const char* const names[] = {"text", "clock", "start", "end", "auto", "specific", "timer"};
  for (int i = 0; i < 7; ++i)
    if (Text == names[i]) return static_cast<ThxTokenType>(i);
  throw Error("bad token type (text|clock|start|end|auto|specific|timer): " + Text);
}

ThxTokenEditMode ParseMode(const std::string& Text) {
  if (Text == "edit") return ThxTokenEditMode::temEdit;
  if (Text == "display") return ThxTokenEditMode::temDisplay;
  if (Text == "hybrid") return ThxTokenEditMode::temHybrid;
  throw Error("bad mode (edit|display|hybrid): " + Text);
}

void PrintValues(ThxTokenData& Store) {
  ThxTokenData::ThxTokenMap& data = Store.LockData();
  for (const auto& [uid, item] : data)
    std::printf("value %s: %s\n", Utf16ToUtf8(uid).c_str(), Utf16ToUtf8(item->Value).c_str());
  Store.UnLockData();
}

std::unique_ptr<ThxSQLDB> Open(const std::string& File) { return std::make_unique<ThxSQLDB>(File, u""); }

int TokensCommand(const Args& args) {
  NeedArgs(args, 1, "tokens SCRIPT");
  AlertsProbe probe;
  ThxTokenData store;
  store.SetEditModeValue(ThxTokenEditMode::temDisplay);
  for (const std::vector<std::string>& line : ReadScript(args[0])) {
    const std::string& command = line[0];
    if (command == "now") {
      Need(line, 1, "now YYYY-MM-DDTHH:MM:SS");
      probe.Time().Set(ParseDateTime(line[1]));
    } else if (command == "add") {
      Need(line, 3, "add TYPE NAME FMT [TIME|VALUE]");
      ThxTokenItem item;
      item.TokenType = ParseTokenType(line[1]);
      item.UID = item.Name = Utf8ToUtf16(line[2]);
      item.SetFormat(line[3] == "-" ? std::u16string() : Utf8ToUtf16(line[3]));
      if (line.size() > 4) {
        if (item.TokenType == ttText)
          item.Value = Utf8ToUtf16(line[4]);
        else
          item.TimeValue = TokenBaseDate() + ParseTime(line[4]);
      }
      store.AddUpdate(item);
    } else if (command == "start") {
      store.StartPresentationTime();
    } else if (command == "advance") {
      Need(line, 1, "advance MS");
      probe.Time().Advance(ParseMs(line[1]));
    } else if (command == "check") {
      Need(line, 1, "check RES");
      std::printf("changed: %d\n", store.CheckResourceChanged(Utf8ToUtf16(line[1])) ? 1 : 0);
      PrintValues(store);
    } else if (command == "merge") {
      Need(line, 2, "merge RTF MODE");
      const ThxTokenEditMode mode = store.EditMode();
      store.SetEditModeValue(ParseMode(line[2]));
      TaeTextData text;
      text.SetRTF(Utf8ToUtf16(FileOrText(line[1])));
      store.LoadFromTextData(u"MERGE", &text);
      store.CheckResourceChanged(u"MERGE");
      store.MergeTokenTextData(u"MERGE", text);
      store.SetEditModeValue(mode);
      std::printf("text: %s\n", Utf16ToUtf8(TextDataToPlainText(text, -1, false)).c_str());
    } else if (command == "save" || command == "load") {
      Need(line, 2, "save|load DB TYPE");
      const std::unique_ptr<ThxSQLDB> db = Open(line[1]);
      if (command == "save")
        store.SaveToDB(*db, 0, ParseAlertType(line[2]));
      else
        store.LoadFromDB(*db, 0, ParseAlertType(line[2]));
      std::printf("tokens: %d\n", store.Count());
      ThxTokenData::ThxTokenMap& data = store.LockData();
      for (const auto& [uid, item] : data)
        std::printf("row %s: %lld\n", Utf16ToUtf8(uid).c_str(), static_cast<long long>(item->RowID));
      store.UnLockData();
    } else if (command == "store") {
      Need(line, 3, "store DB TYPE UID");
      ThxTokenItem* item = store.FindToken(Utf8ToUtf16(line[3]));
      if (!item) throw Error("no token " + line[3]);
      const std::unique_ptr<ThxSQLDB> db = Open(line[1]);
      item->AlertType = ParseAlertType(line[2]);
      ThxTokenData::AddUpdateTokenItemToDB(*db, *item);
      std::printf("rowid: %lld\n", static_cast<long long>(item->RowID));
      std::printf("rows: %lld\n", static_cast<long long>(db->ExecSQLResultInt(u"SELECT count(*) FROM token")));
      std::printf("alert_type: %lld\n",
                  static_cast<long long>(db->ExecSQLResultInt(
                      FormatSQL(u"SELECT alert_type FROM token WHERE rowid=%d", item->RowID))));
    } else {
      throw Error("unknown tokens command: " + command);
    }
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("tokens", "SCRIPT", TokensCommand);

}  // namespace zv::probe
