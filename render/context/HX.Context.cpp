#include "HX.Context.h"

// The unit is declarations only so far; its interfaces are implemented by
// the dimensions (HX.ContextDims) and, later, the context classes.
