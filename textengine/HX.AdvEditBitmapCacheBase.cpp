// The map of cached masks is a template over its key; it lives in the header.
#include "HX.AdvEditBitmapCacheBase.h"
