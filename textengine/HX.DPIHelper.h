// The DPI helper through which every pixel conversion of the text engine
// goes. The controls layer registers its own helper (one that knows the
// monitors); without one the plain helper below is used, which knows only
// the values it is given.
//
// Font values are always passed as (fontSize, fontPercent): the point size
// first, the fraction of the output height second.
//
// Setting an output size takes the pixels per inch of the monitor nearest to
// it through MonitorPPIFromRect, which the window layer registers at
// start-up (programs without windows register one 96-dpi monitor).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "HX.Geometry.h"

namespace zv {

enum class ThxHelperSizeMethod : uint8_t { hsmPoint, hsmPercent };

class IhxDPIHelper {
 public:
  virtual ~IhxDPIHelper() = default;
  virtual int32_t GetDPI() const = 0;
  virtual void SetDPI(int32_t dpi) = 0;
  virtual int32_t GetOutputWidth() const = 0;
  virtual int32_t GetOutputHeight() const = 0;
  virtual void SetOutputSize(int32_t width, int32_t height) = 0;
  virtual TRect GetOutputSize() const = 0;
  // Nothing happens for the current rectangle; another one also sets DPI
  // from the monitor nearest to it.
  virtual void SetOutputSize(const TRect& rect) = 0;
  virtual ThxHelperSizeMethod GetSizeMethod() const = 0;
  virtual void SetSizeMethod(ThxHelperSizeMethod method) = 0;
  virtual bool GetHinting() const = 0;
  virtual void SetHinting(bool hinting) = 0;
  virtual std::shared_ptr<IhxDPIHelper> Clone() const = 0;
  // Holds the helper's lock (re-entrant) so that several values read together.
  virtual void Lock() const = 0;
  virtual void Unlock() const = 0;
  // Pixel height of a font value; always a whole number.
  virtual double FontValueToHeight(double fontSize, double fontPercent) const = 0;
  virtual int32_t FontValueToHeightInt(double fontSize, double fontPercent) const = 0;
  // Point size of a font value; always a whole number.
  virtual double FontValueToSize(double fontSize, double fontPercent) const = 0;
  virtual int32_t FontValueToSizeInt(double fontSize, double fontPercent) const = 0;
  virtual double PercentToPoint(double percent) const = 0;
  virtual double PercentToPoint(const TRect& rect, double percent) const = 0;
  virtual double PointToPercent(double point) const = 0;
  virtual double PointToPercent(const TRect& rect, double point) const = 0;
  // 32-bit FNV-1a over DPI, the output rectangle and the size method (not hinting).
  virtual void UpdateFNVHash(uint32_t& hash) const = 0;
};

using IhxDPIHelperPtr = std::shared_ptr<IhxDPIHelper>;

// Pixels per inch of the monitor nearest to a rectangle; a value below 1 (a
// screen that reports no size) counts as 96. Raises when nothing is
// registered.
int32_t MonitorPPIFromRect(const TRect& rect);
using ThxMonitorPPIFromRectMethod = std::function<int32_t(const TRect& rect)>;
// An empty method removes the registration.
void RegisterMonitorPPIFromRect(ThxMonitorPPIFromRectMethod method);
// Programs without windows: one monitor of that many pixels per inch.
void RegisterSingleMonitorPPI(int32_t ppi = 96);

// The plain helper: 96 pixels per inch, an output of 640 x 480, point sizes.
class ThxDPIHelper : public IhxDPIHelper {
 public:
  ThxDPIHelper() = default;
  // A new helper of the registered kind (the plain one when none is registered).
  static IhxDPIHelperPtr Create();
  using CreateMethod = std::function<IhxDPIHelperPtr()>;
  // The controls layer calls this once at start-up; an empty method restores the plain helper.
  static void RegisterDefaultCreateMethod(CreateMethod method);

  int32_t GetDPI() const override;
  void SetDPI(int32_t dpi) override;
  int32_t GetOutputWidth() const override;
  int32_t GetOutputHeight() const override;
  void SetOutputSize(int32_t width, int32_t height) override;
  ThxHelperSizeMethod GetSizeMethod() const override;
  void SetSizeMethod(ThxHelperSizeMethod method) override;
  bool GetHinting() const override;
  void SetHinting(bool hinting) override;
  TRect GetOutputSize() const override;
  void SetOutputSize(const TRect& rect) override;
  IhxDPIHelperPtr Clone() const override;
  void Lock() const override { FLock.lock(); }
  void Unlock() const override { FLock.unlock(); }
  // DPI, output size (through SetOutputSize), size method and hinting, in that order.
  void Assign(const IhxDPIHelper& source);
  double FontValueToHeight(double fontSize, double fontPercent) const override;
  int32_t FontValueToHeightInt(double fontSize, double fontPercent) const override;
  double FontValueToSize(double fontSize, double fontPercent) const override;
  int32_t FontValueToSizeInt(double fontSize, double fontPercent) const override;
  double PercentToPoint(double percent) const override;
  double PercentToPoint(const TRect& rect, double percent) const override;
  double PointToPercent(double point) const override;
  double PointToPercent(const TRect& rect, double point) const override;
  void UpdateFNVHash(uint32_t& hash) const override;

 private:
  mutable std::recursive_mutex FLock;
  int32_t FDPI = 96;
  TRect FOutputSize{0, 0, 640, 480};
  ThxHelperSizeMethod FSizeMethod = ThxHelperSizeMethod::hsmPoint;
  bool FHinting = false;
};

}  // namespace zv
