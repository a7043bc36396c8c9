// The DPI helper through which every pixel conversion of the text engine
// goes. The controls layer registers its own helper (one that knows the
// monitors); without one the plain helper below is used, which knows only
// the values it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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
  virtual ThxHelperSizeMethod GetSizeMethod() const = 0;
  virtual void SetSizeMethod(ThxHelperSizeMethod method) = 0;
  virtual bool GetHinting() const = 0;
  virtual void SetHinting(bool hinting) = 0;
  virtual std::shared_ptr<IhxDPIHelper> Clone() const = 0;
  // Pixel height of a font value; always a whole number.
  virtual double FontValueToHeight(double fontSize, double fontPercent) const = 0;
  virtual int32_t FontValueToHeightInt(double fontSize, double fontPercent) const = 0;
};

using IhxDPIHelperPtr = std::shared_ptr<IhxDPIHelper>;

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
  IhxDPIHelperPtr Clone() const override;
  double FontValueToHeight(double fontSize, double fontPercent) const override;
  int32_t FontValueToHeightInt(double fontSize, double fontPercent) const override;

 private:
  mutable std::mutex FLock;
  int32_t FDPI = 96;
  int32_t FOutputWidth = 640;
  int32_t FOutputHeight = 480;
  ThxHelperSizeMethod FSizeMethod = ThxHelperSizeMethod::hsmPoint;
  bool FHinting = false;
};

}  // namespace zv
