/*
 * Asks ICU to load its data and, on failure, raises an error naming the ICU version and the error
 * code.
 */
#include "HX.ICULib.h"

#include <unicode/uclean.h>
#include <unicode/utypes.h>

#include <string>

#include "HX.LibLoader.h"

namespace zv {

bool ICUFailure(int code) { return code > 0; }

void ThxICUDependecies::CheckForErrors() {
  UErrorCode err = U_ZERO_ERROR;
  u_init(&err);
  if (U_FAILURE(err))
    ThxLibLoader::RaiseException(std::string("\r\nICU ") + U_ICU_VERSION + " data (" + u_errorName(err) + ")");
}

}  // namespace zv
