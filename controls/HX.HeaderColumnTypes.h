// The options of a header column and the steps of a column resize, shared
// by the header control and the library lists' layouts that drive one.
#pragma once

#include <cstdint>

namespace zv {

enum ThxHeaderColumnOption : uint8_t {
  hcoMovable = 1,
  hcoResizable = 2,
  hcoClickable = 4,
  hcoSortable = 8,
  hcoHidden = 16,
  hcoHidable = 32,
  hcoNotMenuable = 64,
};
using ThxHeaderColumnOptions = uint8_t;
enum ThxColumnTrackState : uint8_t { ctsTrackBegin, ctsTrackResize, ctsTrackEnd };

}  // namespace zv
