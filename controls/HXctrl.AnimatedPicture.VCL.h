// A picture that can move: the frames of an animated picture file (GIF, or
// any format Qt's image readers animate) played while Animate is set, at
// Speed percent of the file's own frame timing (100: as the file says),
// starting over at the end for as long as Animate stays set; while not
// animated the first frame stands. The picture is fitted into the control
// keeping its aspect ratio, never enlarged, and centred.
//
// The file's bytes are kept (PictureData), so that another control can be
// given the same picture. Bytes that are no readable picture, or more than
// kMaxAnimatedPictureSize of them, leave the control empty; nothing raises.
// Main thread only.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.Controls.h"

class QBuffer;
class QMovie;

namespace zv {

// The largest picture file that is read (a progress picture is a few kB).
inline constexpr size_t kMaxAnimatedPictureSize = 4 * 1024 * 1024;

class ThxAnimatedPicture : public ThxControl {
 public:
  explicit ThxAnimatedPicture(ThxComponent* AOwner);
  ~ThxAnimatedPicture() override;

  // False, and the control empty, when the bytes hold no readable picture.
  bool LoadFromData(const std::vector<uint8_t>& Data);
  // False, and the control empty, for a missing, oversized or unreadable file.
  bool LoadFromFile(const std::string& FileName);
  void Clear();
  bool HasPicture() const { return static_cast<bool>(FMovie); }
  const std::vector<uint8_t>& PictureData() const { return FData; }

  bool Animate() const { return FAnimate; }
  void SetAnimate(bool Value);
  // Percent of the file's frame timing.
  int Speed() const { return FSpeed; }
  void SetSpeed(int Value);
  // Whether the frames are being played now.
  bool Playing() const;
  int FrameCount() const;
  int CurrentFrameNumber() const;
  // The frame shown now (null without a picture).
  QImage CurrentImage() const;

  void Paint(ThxCanvas& Canvas) override;

 private:
  void Restart();

  std::vector<uint8_t> FData;
  std::unique_ptr<QBuffer> FBuffer;
  std::unique_ptr<QMovie> FMovie;
  bool FAnimate = false;
  int FSpeed = 100;
};

}  // namespace zv
