// The shape interfaces are abstract; this unit holds no code of its own.
#include "HX.Shape.Intf.h"
