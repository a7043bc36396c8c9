#include "HX.MutexCP.h"

namespace zv {

ThxMutexCP::~ThxMutexCP() { DestroyLow(); }

}  // namespace zv
