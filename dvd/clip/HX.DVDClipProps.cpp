/*
 * Copies a clip's settings between the object and three database rows, and mixes the fields that
 * identify what is played into a running hash. Both directions go through the same helpers, which
 * turn a missing row or column into an exception, so the column names and row indexes in the two
 * functions must stay in step. Rows are handled in the order clip, disk, pc, and an exception part
 * way undoes nothing.
 */
#include "HX.DVDClipProps.h"

#include "HX.DataSet.h"
#include "HX.Hash.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// A null entry counts as missing, just like an index past the end. Callers here start at index 1,
// so entry 0 is never looked at.
ThxDataSet& Row(const std::vector<ThxDataSet*>& Rows, size_t Index) {
  if (Index >= Rows.size() || !Rows[Index]) throw EArgumentOutOfRangeException();
  return *Rows[Index];
}

ThxField& Field(ThxDataSet& Row, const std::u16string& Name) {
  ThxField* field = Row.FieldByName(Name);
  if (!field) throw Exception(u"Field '" + Name + u"' not found");
  return *field;
}

// Copies the bytes out, so the result does not depend on the field's stream afterwards. No stream
// and an empty stream both give an empty vector, unlike SetBlob, which raises when there is no
// stream.
std::vector<uint8_t> BlobOf(ThxField& Field) {
  ThxMemoryStream* stream = Field.GetBlobStream();
  if (!stream || stream->Size() <= 0) return {};
  return std::vector<uint8_t>(stream->Memory(), stream->Memory() + stream->Size());
}

void SetBlob(ThxField& Field, const std::vector<uint8_t>& Bytes) {
  ThxMemoryStream* stream = Field.GetBlobStream();
  if (!stream) throw Exception(u"Field '" + Field.FieldName() + u"' is no blob field");
  // Clearing first keeps the tail of a longer old blob from surviving behind a shorter new one;
  // empty input therefore leaves an empty blob.
  stream->Clear();
  if (!Bytes.empty()) stream->WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  // The bytes went straight into the stream and not through a setter of the field, so the change
  // is flagged here by hand.
  Field.SetModified(true);
}

template <typename T>
void HashLittleEndian(T Value, uint32_t& Hash) {
  uint8_t bytes[sizeof(T)];
  // Hashes the value byte by byte from the low end instead of its memory, so the same clip gives
  // the same hash on any host: a 32-bit 1 goes in as 01 00 00 00.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(Value) >> (8 * i));
  FNV1aUpdate(bytes, sizeof bytes, Hash);
}

}  // namespace

void ThxDVDClipProps::Assign(const std::vector<ThxDataSet*>& Rows) {
  ThxDataSet& clip = Row(Rows, 1);
  FDVDClipTitle = Field(clip, u"clip_title").AsInteger();
  FDVDClipChapter = Field(clip, u"clip_chapter").AsInteger();
  // The columns are signed and the members unsigned. The casts here and in AssignTo undo each
  // other, so 0xFFFFFFFF is stored as -1 and comes back unchanged.
  FDVDClipAngle = static_cast<uint32_t>(Field(clip, u"clip_angle").AsInteger());
  FDVDClipAudio = static_cast<uint32_t>(Field(clip, u"clip_audio").AsInteger());
  FDVDClipSubPicture = static_cast<uint32_t>(Field(clip, u"clip_subpicture").AsInteger());
  FDVDClipSegStartPos = Field(clip, u"clip_segment_start_pos").AsInt64();
  FDVDClipSegDuration = Field(clip, u"clip_segment_duration").AsInt64();
  FDVDClipFPSFlag = static_cast<uint32_t>(Field(clip, u"clip_fps_flag").AsInteger());
  ThxDataSet& disk = Row(Rows, 2);
  FDVDClipDiskUID = Field(disk, u"disk_uid").AsString();
  FDVDClipDiskVolume = Field(disk, u"disk_name").AsString();
  ThxDataSet& pc = Row(Rows, 3);
  FDVDClipBookMarkOSVer = Field(pc, u"bookmark_os_ver").AsInteger();
  FDVDClipSegBookMark = BlobOf(Field(pc, u"segment_bookmark"));
  FDVDClipBookMark = BlobOf(Field(pc, u"clip_bookmark"));
}

void ThxDVDClipProps::AssignTo(const std::vector<ThxDataSet*>& Rows) const {
  // There is no rollback: if the pc row is missing, the clip and disk rows have already been
  // changed when the exception leaves.
  ThxDataSet& clip = Row(Rows, 1);
  Field(clip, u"clip_title").SetAsInteger(FDVDClipTitle);
  Field(clip, u"clip_chapter").SetAsInteger(FDVDClipChapter);
  Field(clip, u"clip_angle").SetAsInteger(static_cast<int32_t>(FDVDClipAngle));
  Field(clip, u"clip_audio").SetAsInteger(static_cast<int32_t>(FDVDClipAudio));
  Field(clip, u"clip_subpicture").SetAsInteger(static_cast<int32_t>(FDVDClipSubPicture));
  Field(clip, u"clip_segment_start_pos").SetAsInt64(FDVDClipSegStartPos);
  Field(clip, u"clip_segment_duration").SetAsInt64(FDVDClipSegDuration);
  Field(clip, u"clip_fps_flag").SetAsInteger(static_cast<int32_t>(FDVDClipFPSFlag));
  ThxDataSet& disk = Row(Rows, 2);
  Field(disk, u"disk_uid").SetAsString(FDVDClipDiskUID);
  Field(disk, u"disk_name").SetAsString(FDVDClipDiskVolume);
  ThxDataSet& pc = Row(Rows, 3);
  Field(pc, u"bookmark_os_ver").SetAsInteger(FDVDClipBookMarkOSVer);
  SetBlob(Field(pc, u"segment_bookmark"), FDVDClipSegBookMark);
  SetBlob(Field(pc, u"clip_bookmark"), FDVDClipBookMark);
}

void ThxDVDClipProps::UpdateHash(uint32_t& Hash) const {
  // An empty id still feeds marker bytes, so the hash differs from one that skipped the id
  // altogether.
  if (FDVDClipDiskUID.empty())
    FNV1aUpdate(FNV1aNullMarker, sizeof FNV1aNullMarker, Hash);
  else
    FNV1aUpdateUTF16(FDVDClipDiskUID, Hash);
  // The order and widths are part of the hash, so changing either changes its value for existing
  // clips. Segment duration, frame rate flag, volume name and bookmarks are left out, and clips
  // that differ only in those hash alike.
  HashLittleEndian(static_cast<uint32_t>(FDVDClipTitle), Hash);
  HashLittleEndian(static_cast<uint32_t>(FDVDClipChapter), Hash);
  HashLittleEndian(FDVDClipAngle, Hash);
  HashLittleEndian(FDVDClipAudio, Hash);
  HashLittleEndian(FDVDClipSubPicture, Hash);
  HashLittleEndian(static_cast<uint64_t>(FDVDClipSegStartPos), Hash);
}

}  // namespace zv
