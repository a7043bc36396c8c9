/*
 * Connects the DVD and VOB decoders to the FFmpeg layer through one stateless factory object, and
 * registers the navigator beside it.
 */
#include "HX.DVD.Startup.h"

#include <memory>
#include <string>

#include "HX.DVDNavigator.h"
#include "HX.FFmpeg.Decoder.DVD.h"
#include "HX.FFmpeg.Decoder.VOB.h"
#include "HX.FFmpeg.Decoder.h"

namespace zv {

namespace {

class ThxDVDDecoderFactory : public IhxFFmpegDVDDecoderFactory {
 public:
  std::unique_ptr<ThxFFmpegDecoder> OpenDVDDecoder(const std::string& FileName) override {
    return ThxFFmpegDVDDecoder::Open(FileName);
  }
  std::unique_ptr<ThxFFmpegDecoder> OpenVOBDecoder(const std::string& FileName) override {
    return ThxFFmpegVOBDecoder::Open(FileName);
  }
};

}  // namespace

void RegisterDVDDecoders() {
  RegisterFFmpegDVDDecoderFactory(std::make_shared<ThxDVDDecoderFactory>());
  RegisterDVDNavigator();
}

void UnregisterDVDDecoders() {
  // Undone in reverse order of registration; nullptr then takes the place of the factory that was
  // handed over.
  UnregisterDVDNavigator();
  RegisterFFmpegDVDDecoderFactory(nullptr);
}

}  // namespace zv
