// The media files of the tests, made by the ffmpeg tool from its lavfi
// sources the first time a test asks for them and shared by every test of
// the run; they live in one temporary folder removed at the end of the
// run. Nothing here is committed video.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.ContextSoft.h"

namespace zv::test {

struct TMediaFixtures {
  std::string Folder;
  std::string Mp4;          // H.264 320x240 25 fps with B-frames and AAC, 2 s
  std::string Mp3Cover;     // MP3 with a cover picture (attached picture)
  std::string SubtitleMkv;  // Matroska with one subtitle stream only
  std::string Vp9Alpha;     // VP9 yuva420p in WebM, 1 s ("" when ffmpeg cannot make it)
  std::string MatteTop;     // 1920x2160 FFV1 yuv420p: colour on top, its grey matte below
  std::string Apng;         // animated PNG that loops forever
  std::string Tone60;       // 60 s 44.1 kHz mono tone, PCM WAV
  // The counter clip: lavfi testsrc (a frame counter, so every frame
  // differs), 160x120 30 fps H.264 without B-frames, 10 s, a key frame
  // each second (-g 30).
  std::string Counter;
  std::string CounterRotated;  // the same stream copied with rotate=90
  std::string CounterTs;       // the same stream in MPEG-TS
  std::string CounterCut;      // CounterTs cut to its first half of bytes
  std::string Mpeg1;           // raw MPEG-1 video whose header states ~0.02 s
  // The counter with sound: lavfi testsrc2 160x120 30 fps H.264 without
  // B-frames, a key frame each second, and a 440 Hz sine in AAC, 10 s.
  std::string CounterSound;
  // CounterSound with its index in front (made for streaming), cut to its
  // first 35 % of bytes, and the same streams in Matroska (whose index is
  // at the end) cut alike: both state 10 s and hold about 3.5 s.
  std::string CutMp4;
  std::string CutMkv;
  // Sync: black 160x120 30 fps with one white frame at each k + 0.5 s, and
  // a 1 kHz beep of 50 ms at the same times (AAC, 48 kHz), 4 s.
  std::string FlashBeep;
};

// Raises std::runtime_error naming the command when ffmpeg fails.
const TMediaFixtures& MediaFixtures();

// A started software device (no window) that textures are made on; null
// when it does not start.
std::shared_ptr<ThxContextSoft> SoftDevice();

// Runs the ffmpeg tool with the arguments (after "-v error -y"); raises
// std::runtime_error with its messages when it fails.
void RunFFmpegTool(const std::vector<std::string>& Args);

}  // namespace zv::test
