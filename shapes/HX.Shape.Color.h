// Colours of the shape framework: red, green, blue and alpha, with the
// packed ARGB form and the 0..240 HLS model of the Windows colour dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.Shape.Intf.h"

namespace zv {

class IhxShapeColor {
 public:
  virtual ~IhxShapeColor() = default;
  virtual bool GetIsClear() = 0;
  virtual uint32_t GetAlphaColor() = 0;
  virtual void SetAlphaColor(uint32_t Value) = 0;
  virtual void SetRGB(int32_t R, int32_t G, int32_t B) = 0;
  virtual void GetRGB(int32_t& R, int32_t& G, int32_t& B) = 0;
  virtual void SetRGBA(int32_t R, int32_t G, int32_t B, int32_t A) = 0;
  virtual void GetRGBA(int32_t& R, int32_t& G, int32_t& B, int32_t& A) = 0;
  virtual void SetHLSA(int32_t H, int32_t L, int32_t S, int32_t A) = 0;
  virtual void GetHLSA(int32_t& H, int32_t& L, int32_t& S, int32_t& A) = 0;
  virtual IhxShapeColorPtr Clone() = 0;
};

// The components are kept as given (normally 0..255); nothing clamps them.
class ThxShapeColor : public IhxShapeColor {
 public:
  ThxShapeColor() = default;  // black, alpha 255
  ThxShapeColor(int32_t R, int32_t G, int32_t B, int32_t A = 255) : FRed(R), FGreen(G), FBlue(B), FAlpha(A) {}
  static IhxShapeColorPtr Color(uint8_t R, uint8_t G, uint8_t B, uint8_t A);

  bool GetIsClear() override;
  uint32_t GetAlphaColor() override;
  void SetAlphaColor(uint32_t Value) override;
  void SetRGB(int32_t R, int32_t G, int32_t B) override;
  void GetRGB(int32_t& R, int32_t& G, int32_t& B) override;
  void SetRGBA(int32_t R, int32_t G, int32_t B, int32_t A) override;
  void GetRGBA(int32_t& R, int32_t& G, int32_t& B, int32_t& A) override;
  void SetHLSA(int32_t H, int32_t L, int32_t S, int32_t A) override;
  void GetHLSA(int32_t& H, int32_t& L, int32_t& S, int32_t& A) override;
  IhxShapeColorPtr Clone() override;

 private:
  int32_t FRed = 0;
  int32_t FGreen = 0;
  int32_t FBlue = 0;
  int32_t FAlpha = 255;
};

// The 0..240 HLS conversions on their own.
void RGBToHLS(int32_t R, int32_t G, int32_t B, int32_t& H, int32_t& L, int32_t& S);
void HLSToRGB(int32_t H, int32_t L, int32_t S, int32_t& R, int32_t& G, int32_t& B);

// Color is a TColor (0x00BBGGRR; system colours are resolved first).
IhxShapeColorPtr ShapeColorFromColor(uint32_t Color, uint8_t Alpha);
IhxShapeColorPtr ShapeColorFromAlphaColor(uint32_t AlphaColor);
IhxShapeColorPtr ShapeColorFromRGBA(int32_t R, int32_t G, int32_t B, int32_t A);
IhxShapeColorPtr CloneShapeColor(const IhxShapeColorPtr& Color);
IhxShapeColorPtr ShapeColorFromHLSA(int32_t H, int32_t L, int32_t S, int32_t A);

}  // namespace zv
