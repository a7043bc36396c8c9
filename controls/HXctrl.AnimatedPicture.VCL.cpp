#include "HXctrl.AnimatedPicture.VCL.h"

#include <QBuffer>
#include <QMovie>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "HX.Canvas.h"

namespace zv {

ThxAnimatedPicture::ThxAnimatedPicture(ThxComponent* AOwner) : ThxControl(AOwner) {}

ThxAnimatedPicture::~ThxAnimatedPicture() {
  // The movie reads from the buffer: it goes first.
  FMovie.reset();
  FBuffer.reset();
}

void ThxAnimatedPicture::Clear() {
  // The movie reads from the buffer: it goes first.
  FMovie.reset();
  FBuffer.reset();
  FData.clear();
  Invalidate();
}

bool ThxAnimatedPicture::LoadFromData(const std::vector<uint8_t>& Data) {
  Clear();
  if (Data.empty() || Data.size() > kMaxAnimatedPictureSize) return false;
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size()));
  if (!buffer->open(QIODevice::ReadOnly)) return false;
  auto movie = std::make_unique<QMovie>(buffer.get());
  // Kept frames let a stopped picture go back to its first one (the GIF
  // reader cannot seek).
  movie->setCacheMode(QMovie::CacheAll);
  if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentImage().isNull()) {
    movie.reset();
    return false;
  }
  movie->setSpeed(FSpeed);
  QObject::connect(movie.get(), &QMovie::frameChanged, [this](int) { Invalidate(); });
  // A file that plays its frames a set number of times starts again while
  // the picture is to move (queued: not from inside the movie's own step).
  QObject::connect(movie.get(), &QMovie::finished, movie.get(), [this] { Restart(); }, Qt::QueuedConnection);
  FData = Data;
  FBuffer = std::move(buffer);
  FMovie = std::move(movie);
  if (FAnimate) FMovie->start();
  Invalidate();
  return true;
}

bool ThxAnimatedPicture::LoadFromFile(const std::string& FileName) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(FileName, ec);
  if (ec || size > kMaxAnimatedPictureSize) {
    Clear();
    return false;
  }
  std::ifstream in(FileName, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromData(data);
}

void ThxAnimatedPicture::Restart() {
  if (FMovie && FAnimate && FMovie->state() == QMovie::NotRunning) FMovie->start();
}

void ThxAnimatedPicture::SetAnimate(bool Value) {
  if (FAnimate == Value) return;
  FAnimate = Value;
  if (!FMovie) return;
  if (Value) {
    FMovie->start();
  } else {
    FMovie->stop();
    FMovie->jumpToFrame(0);
  }
  Invalidate();
}

void ThxAnimatedPicture::SetSpeed(int Value) {
  FSpeed = Value;
  if (FMovie) FMovie->setSpeed(Value);
}

bool ThxAnimatedPicture::Playing() const { return FMovie && FMovie->state() == QMovie::Running; }

int ThxAnimatedPicture::FrameCount() const { return FMovie ? FMovie->frameCount() : 0; }

int ThxAnimatedPicture::CurrentFrameNumber() const { return FMovie ? FMovie->currentFrameNumber() : -1; }

QImage ThxAnimatedPicture::CurrentImage() const { return FMovie ? FMovie->currentImage() : QImage(); }

void ThxAnimatedPicture::Paint(ThxCanvas& Canvas) {
  const QImage image = CurrentImage();
  if (image.isNull() || Width() <= 0 || Height() <= 0) return;
  const double scale = std::min({1.0, double(Width()) / image.width(), double(Height()) / image.height()});
  const double w = image.width() * scale, h = image.height() * scale;
  QPainter& p = Canvas.Painter();
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF((Width() - w) / 2, (Height() - h) / 2, w, h), image);
  p.restore();
}

}  // namespace zv
