// The DVD virtual machine's records that travel through the player
// interface to the media layer: the position the machine reports to its
// decoder, the resume point, the menu ids, the stream tracks a player lists,
// and the bookmark with its byte form.
//
// A bookmark's bytes are this system's own, versioned format: the magic
// "ZVDVDBM", a one-byte format version (1), then the record's fields in
// declaration order, little-endian, with the disc id as a 32-bit length and
// its UTF-8 bytes. Reading checks the magic, the version, the exact length
// and that the disc id is 32 hexadecimal digits; anything else answers false
// with the record cleared, so a stored blob from elsewhere never steers the
// machine. Nothing here raises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HX.DVD.BaseTypes.h"
#include "HX.DVD.StreamAttributes.h"
#include "HX.DVD.VMTypes.h"

namespace zv {

enum ThxDVD_VM_MenuID : uint8_t {
  mEscape = 0,
  m_Reserved = 1,
  mTitle = 2,
  mRoot = 3,
  mSubpicture = 4,
  mAudio = 5,
  mAngle = 6,
  mPart = 7,
};
// A set of menu ids: bit M for menu id M.
using ThxDVD_VM_MenuIDs = uint8_t;
constexpr ThxDVD_VM_MenuIDs DVDMenuBit(ThxDVD_VM_MenuID M) { return static_cast<ThxDVD_VM_MenuIDs>(1u << M); }

// Where an RSM link returns to.
struct ThxDVD_VM_ResumeState {
  int32_t VTSNum = 0;
  int32_t BlockNum = 0;
  ThxBigEndian16 SysRegisters[5];  // SPRM 4 to 8
  int32_t PGCNum = 0;
  int32_t CellNum = 0;
};

// The machine's position as its decoder is told about it.
struct ThxDVD_VM_Position {
  ThxDVD_Domain Domain = dNone;
  int32_t CellNum = 0;
  int32_t CellRestart = 0;
  int64_t CellSectorStart = 0;  // the cell's first VOBU sector; 0 without a cell
  int64_t CellBlockIdx = 0;
  int32_t Still = 0;            // seconds; 255 infinite
  int32_t ButtonHighlight = 0;  // SPRM 8 bits 15-10
  int32_t VTSNum = 0;
  uintptr_t ProgramChainTag = 0;  // identity of the current program chain
  int32_t SubpictureReg = 0;      // SPRM 2
  int32_t AudioReg = 0;           // SPRM 1
  int64_t HopTracking = 0;
  int64_t JumpTracking = 0;
  ThxDVD_VM_GPRM GPRM;
};

// The stream tracks of the current program chain.
struct ThxDVD_VM_AudioTrack {
  bool IsActive = false;
  int32_t PhysicialIndex = 0;
  ThxDVD_AudioAttributes Attributes;
};
using ThxDVD_VM_AudioTracks = std::vector<ThxDVD_VM_AudioTrack>;

struct ThxDVD_VM_SubpicTrack {
  bool IsActive = false;
  int32_t Channel = 0;
  ThxDVD_SubPictureAttributes Attributes;
};
struct ThxDVD_VM_SubpicTracksInfo {
  std::vector<ThxDVD_VM_SubpicTrack> Tracks;
  bool ForcedOnly = false;
  bool None = false;
};

struct ThxDVD_VM_Bookmark {
  std::string DiscID;  // upper-case hexadecimal MD5 of the video manager file
  ThxDVD_VM_SPRM SPRM;
  ThxDVD_VM_GPRM GPRM;
  int32_t VTSNum = 0;
  ThxDVD_Domain Domain = dNone;
  ThxDVD_VM_ResumeState Resume;
  int32_t SubpictureReg = 0;
  int32_t AudioReg = 0;
  int64_t PGCPositionPTS = 0;
  int64_t PGCDurationPTS = 0;
};

constexpr char DVDBookmarkMagic[] = "ZVDVDBM";
constexpr uint8_t DVDBookmarkVersion = 1;

std::vector<uint8_t> DVDBookmarkToBytes(const ThxDVD_VM_Bookmark& Bookmark);
bool DVDBookmarkFromBytes(const std::vector<uint8_t>& Bytes, ThxDVD_VM_Bookmark& Bookmark);
// 32 hexadecimal digits.
bool DVDIsDiscID(const std::string& Text);

}  // namespace zv
