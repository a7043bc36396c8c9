/*
 * Translates between the remote protocol's JSON messages and the server's records, in both
 * directions. The readers at the top turn missing or mistyped fields into harmless values, so the
 * Read methods reject only a message that is no object or, for a connect, one without a uid. The
 * Write methods build a JSON object that starts from its action name. CreateReplyStream turns such
 * an object into one text line, and WriteDataStream appends a binary row table whose byte count
 * that line announces. Nothing here keeps state between calls.
 */
#include "ZV.RemoteServerData.h"

#include <charconv>
#include <climits>

#include "HX.Digest.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// The pointer leads into JSON itself, so it holds only while that object lives unchanged. Null
// stands for both a missing key and a JSON value that is no object.
const ThxJSONObject* Value(const ThxJSONObject& JSON, std::u16string_view Key) {
  if (!JSON.is_object()) return nullptr;
  auto it = JSON.find(Utf16ToUtf8(Key));
  return it == JSON.end() ? nullptr : &*it;
}

std::string Decimal(int64_t Value) { return std::to_string(Value); }

void PutText(ThxJSONObject& JSON, const char* Key, const std::u16string& Text) { JSON[Key] = Utf16ToUtf8(Text); }

// These three map numbers from the wire to enum values, so that no value outside the enum gets in.
// Anything but rsrtLive counts as schedule, and an unknown permission falls back to view-only, the
// lesser right.
ThxRSRecordType RecTypeOf(int32_t Value) { return Value == rsrtLive ? rsrtLive : rsrtSchedule; }
ThxRSDevicePermissions PermissionsOf(int32_t Value) { return Value == rsdpRemote ? rsdpRemote : rsdpViewOnly; }
ThxRSDeviceType DeviceTypeOf(int32_t Value) {
  return Value >= 0 && Value < kRSDeviceTypeCount ? ThxRSDeviceType(Value) : rsdtUnknown;
}

// Writes the lowest byte first, whatever the host's byte order: 0x0102 in 4 bytes becomes 02 01 00
// 00. Signed values arrive cast to unsigned and so go out in two's complement.
void PutInt(std::string& Out, uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out += char(uint8_t(Value >> (8 * i)));
}

// The table into one buffer: thousands of rows would otherwise be as many
// small stream writes.
void AppendRowIDTable(std::string& Out, const ThxRSClientRowItems& Items, bool Nested) {
  // A table is a 12-byte head (4 bytes of count, 8 of revision) and then 16 bytes per row.
  // RowIDTableSize repeats these widths, so a change here must be made there too.
  PutInt(Out, uint32_t(Items.Count()), 4);
  PutInt(Out, uint64_t(Items.Revision()), 8);
  for (int i = 0; i < Items.Count(); ++i) {
    const ThxRSClientRowItem& row = *Items.Items(i);
    PutInt(Out, uint64_t(row.RowID()), 8);
    PutInt(Out, uint64_t(row.RowItemData()->Revision()), 8);
    // A row's slides follow it at once as a table of their own, with a head even when there are
    // none. Passing false ends the recursion one level down.
    if (Nested) AppendRowIDTable(Out, row.SlideList(), false);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Lenient readers

std::u16string RSReadText(const ThxJSONObject& JSON, std::u16string_view Key) { return JSONGetString(JSON, Key); }

// Accepts only a JSON string that is wholly a decimal number, spaces around it aside: " +42 "
// gives 42, while "12x", a value beyond 64 bits and a bare JSON number all give 0. A caller can't
// tell such a failure from a real 0.
int64_t RSReadInt64Text(const ThxJSONObject& JSON, std::u16string_view Key) {
  const ThxJSONObject* value = Value(JSON, Key);
  if (!value || !value->is_string()) return 0;
  const std::string& text = value->get_ref<const std::string&>();
  size_t begin = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  // Text of spaces only leaves both positions at npos; this returns before they are used as
  // offsets.
  if (begin == std::string::npos) return 0;
  // std::from_chars takes a minus sign but no plus, so the plus is stepped over first.
  if (text[begin] == '+') ++begin;
  int64_t result = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  const auto parsed = std::from_chars(first, last, result);
  return parsed.ec == std::errc() && parsed.ptr == last ? result : 0;
}

int32_t RSReadNumber(const ThxJSONObject& JSON, std::u16string_view Key) { return JSONGetInteger(JSON, Key); }

// Numbers count as true when not zero. Strings are false, even "true".
bool RSReadBoolean(const ThxJSONObject& JSON, std::u16string_view Key) {
  const ThxJSONObject* value = Value(JSON, Key);
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) return value->get<int64_t>() != 0;
  if (value->is_number_unsigned()) return value->get<uint64_t>() != 0;
  if (value->is_number_float()) return value->get<double>() != 0.0;
  return false;
}

// Takes the first run of digits and ignores what follows: "a12b3" gives 12. No digits, or a number
// above INT32_MAX, gives nullopt rather than 0, which is a valid result.
std::optional<int32_t> RSActionNumber(std::u16string_view Action) {
  size_t begin = 0;
  while (begin < Action.size() && (Action[begin] < u'0' || Action[begin] > u'9')) ++begin;
  if (begin == Action.size()) return std::nullopt;
  int64_t value = 0;
  for (size_t i = begin; i < Action.size() && Action[i] >= u'0' && Action[i] <= u'9'; ++i) {
    value = value * 10 + (Action[i] - u'0');
    // Tested after each digit, so value never exceeds ten times INT32_MAX plus 9 and the 64-bit
    // sum can't overflow however long the run is.
    if (value > INT32_MAX) return std::nullopt;
  }
  return int32_t(value);
}

// The limit counts UTF-16 units that are kept, so dropped characters use up none of it.
std::u16string RSCleanDeviceName(std::u16string_view Name) {
  std::u16string out;
  for (size_t i = 0; i < Name.size() && out.size() < kRSDeviceNameMax; ++i) {
    const char16_t c = Name[i];
    // Drops control characters, line breaks among them, so that a name stays on one line where it
    // is shown or logged.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
    // These are the bidirectional embedding, override and isolate controls, which could reorder
    // the text displayed around the name.
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
    // A surrogate pair is kept whole or not at all.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= Name.size() || out.size() + 2 > kRSDeviceNameMax) break;
      out += c;
      out += Name[++i];
      continue;
    }
    out += c;
  }
  return out;
}

// Gathers the differences of all units instead of stopping at the first, so the time taken doesn't
// tell how much of a digest matched. Only a difference in length returns early.
bool RSSameDigest(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  unsigned difference = 0;
  for (size_t i = 0; i < A.size(); ++i) difference |= unsigned(A[i] ^ B[i]);
  return difference == 0;
}

// Without an indent the dump has no line breaks, and those inside strings are escaped, so the text
// can be sent as one line. Invalid UTF-8 is replaced; the library's default handler would throw.
std::string RSJSONText(const ThxJSONObject& JSON) {
  return JSON.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---------------------------------------------------------------------------
// Messages from clients

std::unique_ptr<ThxRSConnectInfo> ThxRemoteServerData::ReadConnectMsg(const ThxJSONObject& JSON) {
  if (!JSON.is_object()) return nullptr;
  const std::u16string uid = RSReadText(JSON, u"uid");
  if (uid.empty()) return nullptr;
  auto info = std::make_unique<ThxRSConnectInfo>();
  // From here on the digest serves as the device's key; the uid as sent isn't stored in the
  // record.
  info->UID = HashText(hkSHA1, uid);
  info->DeviceName = RSCleanDeviceName(RSReadText(JSON, u"device_name"));
  info->DeviceType = DeviceTypeOf(RSReadNumber(JSON, u"device_type"));
  return info;
}

std::unique_ptr<ThxRSStatus> ThxRemoteServerData::ReadStatus(const ThxJSONObject& JSON) {
  if (!JSON.is_object()) return nullptr;
  auto status = std::make_unique<ThxRSStatus>();
  status->LogoScreen = RSReadBoolean(JSON, u"logo");
  status->BlackScreen = RSReadBoolean(JSON, u"black");
  status->ClearScreen = RSReadBoolean(JSON, u"clear");
  status->RecType = RecTypeOf(RSReadNumber(JSON, u"rectype"));
  status->PresRowID = RSReadInt64Text(JSON, u"pres_rowid");
  status->SlideRowID = RSReadInt64Text(JSON, u"slide_rowid");
  status->PresNo = int32_t(RSReadInt64Text(JSON, u"pres_no"));
  status->SlideNo = int32_t(RSReadInt64Text(JSON, u"slide_no"));
  status->ScheduleRevision = RSReadInt64Text(JSON, u"schedulerev");
  status->LiveRevision = RSReadInt64Text(JSON, u"liverev");
  status->ImageHash = RSReadText(JSON, u"imagehash");
  status->Permissions = PermissionsOf(RSReadNumber(JSON, u"permissions"));
  return status;
}

// Reads the fields of both slideInfo and slideImage messages. Neither carries them all, and the
// numbers sent as text read as 0 where absent.
std::unique_ptr<ThxRSSlideInfo> ThxRemoteServerData::ReadSlideInfo(const ThxJSONObject& JSON) {
  if (!JSON.is_object()) return nullptr;
  auto info = std::make_unique<ThxRSSlideInfo>();
  info->RecType = RecTypeOf(RSReadNumber(JSON, u"rectype"));
  info->PresRowID = RSReadInt64Text(JSON, u"pres_rowid");
  info->SlideRowID = RSReadInt64Text(JSON, u"slide_rowid");
  info->Title = RSReadText(JSON, u"title");
  info->Content = RSReadText(JSON, u"content");
  info->Revision = RSReadInt64Text(JSON, u"revision");
  info->ImageHash = RSReadText(JSON, u"imagehash");
  info->Size = RSReadNumber(JSON, u"size");
  info->LabelBKColor = RSReadInt64Text(JSON, u"label_bkcolor");
  info->LabelTXColor = RSReadInt64Text(JSON, u"label_txcolor");
  info->ClientDataUID = RSReadText(JSON, u"clientdatauid");
  return info;
}

// ---------------------------------------------------------------------------
// Messages to clients

ThxJSONObject ThxRemoteServerData::CreateJSONAction(const std::u16string& Action) {
  ThxJSONObject json = ThxJSONObject::object();
  PutText(json, "action", Action);
  return json;
}

ThxJSONObject ThxRemoteServerData::WriteStatus(const ThxRSStatus& Status) {
  ThxJSONObject json = CreateJSONAction(u"status");
  json["logo"] = Status.LogoScreen;
  json["black"] = Status.BlackScreen;
  json["clear"] = Status.ClearScreen;
  json["rectype"] = int(Status.RecType);
  // 64-bit values travel as decimal text, as RSReadInt64Text expects. A peer that holds JSON
  // numbers as doubles would round them above 2^53: 9007199254740993 would become
  // 9007199254740992.
  json["pres_rowid"] = Decimal(Status.PresRowID);
  json["slide_rowid"] = Decimal(Status.SlideRowID);
  json["pres_no"] = Decimal(Status.PresNo);
  json["slide_no"] = Decimal(Status.SlideNo);
  json["schedulerev"] = Decimal(Status.ScheduleRevision);
  json["liverev"] = Decimal(Status.LiveRevision);
  PutText(json, "imagehash", Status.ImageHash);
  json["permissions"] = int(Status.Permissions);
  return json;
}

ThxJSONObject ThxRemoteServerData::WriteSlideInfo(const ThxRSSlideInfo& SlideInfo) {
  ThxJSONObject json = CreateJSONAction(u"slideInfo");
  json["rectype"] = int(SlideInfo.RecType);
  json["pres_rowid"] = Decimal(SlideInfo.PresRowID);
  json["slide_rowid"] = Decimal(SlideInfo.SlideRowID);
  PutText(json, "title", SlideInfo.Title);
  PutText(json, "content", SlideInfo.Content);
  json["revision"] = Decimal(SlideInfo.Revision);
  json["label_bkcolor"] = Decimal(SlideInfo.LabelBKColor);
  json["label_txcolor"] = Decimal(SlideInfo.LabelTXColor);
  return json;
}

ThxJSONObject ThxRemoteServerData::WriteSlideInfoImage(const ThxRSSlideInfo& SlideInfo) {
  ThxJSONObject json = CreateJSONAction(u"slideImage");
  json["rectype"] = int(SlideInfo.RecType);
  json["pres_rowid"] = Decimal(SlideInfo.PresRowID);
  json["slide_rowid"] = Decimal(SlideInfo.SlideRowID);
  json["revision"] = Decimal(SlideInfo.Revision);
  PutText(json, "imagehash", SlideInfo.ImageHash);
  json["size"] = SlideInfo.Size;
  return json;
}

ThxJSONObject ThxRemoteServerData::WriteSlideInfoImageOK(const ThxRSSlideInfo& SlideInfo) {
  // Works on a copy, so the caller's record keeps its Size. The reply has the fields of
  // slideImage, with size 0 and another action.
  ThxRSSlideInfo empty(SlideInfo);
  empty.Size = 0;
  ThxJSONObject json = WriteSlideInfoImage(empty);
  JSONSetString(json, u"action", u"slideImageOK");
  return json;
}

ThxJSONObject ThxRemoteServerData::WriteCurrentSlideInfoImage(const std::u16string& ImageHash, int64_t Size) {
  ThxJSONObject json = CreateJSONAction(u"currentImage");
  PutText(json, "imagehash", ImageHash);
  json["size"] = Size;
  return json;
}

ThxJSONObject ThxRemoteServerData::WriteCurrentSlideInfoImageOK(const std::u16string& ImageHash) {
  ThxJSONObject json = CreateJSONAction(u"currentImageOK");
  PutText(json, "imagehash", ImageHash);
  return json;
}

std::unique_ptr<ThxMemoryStream> ThxRemoteServerData::CreateReplyStream(const ThxJSONObject& JSON) {
  auto stream = std::make_unique<ThxMemoryStream>();
  const std::string line = RSJSONText(JSON) + "\r\n";
  stream->Write(line.data(), int64_t(line.size()));
  return stream;
}

// Counts the nested form: 12 for the outer head, then per row 16 for the row and 12 for its slide
// table's head, plus 16 per slide. Two rows with 3 and 0 slides give 12 + 76 + 28 = 116.
int64_t ThxRemoteServerData::RowIDTableSize(const ThxRSClientRowItems& Items) {
  int64_t size = 12;
  for (int i = 0; i < Items.Count(); ++i) size += 28 + 16 * int64_t(Items.Items(i)->SlideList().Count());
  return size;
}

std::unique_ptr<ThxMemoryStream> ThxRemoteServerData::WriteDataStream(const ThxRSClientRowItems& RowIDs) {
  ThxJSONObject json = CreateJSONAction(RowIDs.RecType() == rsrtLive ? u"LiveData" : u"ScheduleData");
  // The size goes out ahead of the table, so it must match the bytes written below exactly. RowIDs
  // must not change between the two steps.
  json["size"] = RowIDTableSize(RowIDs);
  std::unique_ptr<ThxMemoryStream> stream = CreateReplyStream(json);
  WriteRowIDTable(*stream, RowIDs, true);
  return stream;
}

void ThxRemoteServerData::WriteRowIDTable(TStream& Stream, const ThxRSClientRowItems& Items, bool Nested) {
  std::string bytes;
  // Reserves the exact length, so the buffer grows only once. The flat form has no inner tables: 3
  // rows take 12 + 48 = 60 bytes.
  bytes.reserve(size_t(Nested ? RowIDTableSize(Items) : 12 + 16 * int64_t(Items.Count())));
  AppendRowIDTable(bytes, Items, Nested);
  Stream.Write(bytes.data(), int64_t(bytes.size()));
}

}  // namespace zv
