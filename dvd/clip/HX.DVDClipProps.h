// The settings of one DVD clip item: which disc (by its disc id), title,
// chapter, angle and streams, the segment it lies in, and the navigator's
// saved state at the segment's start and at the clip's start. Every video
// resource and its live data own one; the library loader reads and writes
// them through the row lists (media_dvd / dvd_disk / dvd_pc in the media
// library, resource_dvd / resource_dvd_disk / resource_dvd_pc in a
// presentation, same column names at the same indexes 1 to 3); the DVD
// player plays from them.
//
// A clip is a DVD clip exactly when its disc id is not empty. The two
// bookmarks are the navigator's bytes, copied whole and never looked into.
// DVDLoopSegment is kept in memory only and never reaches a row.
// Not thread-safe: the owner's lock guards it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

class ThxDataSet;

class ThxDVDClipProps {
 public:
  ThxDVDClipProps() = default;

  void Assign(const ThxDVDClipProps& Src) { *this = Src; }
  // Index 1: the eight clip columns; 2: disk_uid, disk_name; 3:
  // bookmark_os_ver and the two blobs. A missing entry raises the list's
  // index error; what was read before it stays.
  void Assign(const std::vector<ThxDataSet*>& Rows);
  // The same columns; both blob fields are marked modified.
  void AssignTo(const std::vector<ThxDataSet*>& Rows) const;
  // Mixes the disc id (four fixed bytes when empty), title, chapter, angle,
  // audio, subpicture and segment start into a 32-bit FNV-1a state.
  void UpdateHash(uint32_t& Hash) const;
  bool IsDVDClip() const { return !FDVDClipDiskUID.empty(); }

  const std::u16string& DVDClipDiskUID() const { return FDVDClipDiskUID; }
  void SetDVDClipDiskUID(const std::u16string& Value) { FDVDClipDiskUID = Value; }
  const std::u16string& DVDClipDiskVolume() const { return FDVDClipDiskVolume; }
  void SetDVDClipDiskVolume(const std::u16string& Value) { FDVDClipDiskVolume = Value; }
  int32_t DVDClipBookMarkOSVer() const { return FDVDClipBookMarkOSVer; }
  void SetDVDClipBookMarkOSVer(int32_t Value) { FDVDClipBookMarkOSVer = Value; }
  bool DVDLoopSegment() const { return FDVDLoopSegment; }
  void SetDVDLoopSegment(bool Value) { FDVDLoopSegment = Value; }
  int32_t DVDClipTitle() const { return FDVDClipTitle; }
  void SetDVDClipTitle(int32_t Value) { FDVDClipTitle = Value; }
  int32_t DVDClipChapter() const { return FDVDClipChapter; }
  void SetDVDClipChapter(int32_t Value) { FDVDClipChapter = Value; }
  uint32_t DVDClipAngle() const { return FDVDClipAngle; }
  void SetDVDClipAngle(uint32_t Value) { FDVDClipAngle = Value; }
  uint32_t DVDClipAudio() const { return FDVDClipAudio; }
  void SetDVDClipAudio(uint32_t Value) { FDVDClipAudio = Value; }
  uint32_t DVDClipSubPicture() const { return FDVDClipSubPicture; }
  void SetDVDClipSubPicture(uint32_t Value) { FDVDClipSubPicture = Value; }
  int64_t DVDClipSegStartPos() const { return FDVDClipSegStartPos; }
  void SetDVDClipSegStartPos(int64_t Value) { FDVDClipSegStartPos = Value; }
  int64_t DVDClipSegDuration() const { return FDVDClipSegDuration; }
  void SetDVDClipSegDuration(int64_t Value) { FDVDClipSegDuration = Value; }
  uint32_t DVDClipFPSFlag() const { return FDVDClipFPSFlag; }
  void SetDVDClipFPSFlag(uint32_t Value) { FDVDClipFPSFlag = Value; }
  const std::vector<uint8_t>& DVDClipSegBookMark() const { return FDVDClipSegBookMark; }
  void SetDVDClipSegBookMark(const std::vector<uint8_t>& Value) { FDVDClipSegBookMark = Value; }
  const std::vector<uint8_t>& DVDClipBookMark() const { return FDVDClipBookMark; }
  void SetDVDClipBookMark(const std::vector<uint8_t>& Value) { FDVDClipBookMark = Value; }

 private:
  std::u16string FDVDClipDiskUID;
  std::u16string FDVDClipDiskVolume;
  int32_t FDVDClipBookMarkOSVer = 0;
  bool FDVDLoopSegment = false;
  int32_t FDVDClipTitle = 0;
  int32_t FDVDClipChapter = 0;
  uint32_t FDVDClipAngle = 0;
  uint32_t FDVDClipAudio = 0;
  uint32_t FDVDClipSubPicture = 0;
  int64_t FDVDClipSegStartPos = 0;
  int64_t FDVDClipSegDuration = 0;
  uint32_t FDVDClipFPSFlag = 0;
  std::vector<uint8_t> FDVDClipSegBookMark;
  std::vector<uint8_t> FDVDClipBookMark;
};

}  // namespace zv
