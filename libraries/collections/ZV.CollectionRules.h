// The rule fields each library offers in its smart collection dialog: the
// song, scripture, media and presentation (also theme) tables of field
// name, display name and field kind. None has list values or defaults, so
// their default list index is -1.
//
// The field names are what the collection loader's SQL and the data
// sources expect in condition.field; the display names are what the rule
// rows show. Qt-free.
#pragma once

#include "HX.Collections.h"

namespace zv {

class ThxSongCollectionRules : public ThxCollectionRules {
 public:
  ThxSongCollectionRules();
};

class ThxScriptureCollectionRules : public ThxCollectionRules {
 public:
  ThxScriptureCollectionRules();
};

class ThxMediaCollectionRules : public ThxCollectionRules {
 public:
  ThxMediaCollectionRules();
};

// Presentations and themes share one table.
class ThxPresentationCollectionRules : public ThxCollectionRules {
 public:
  ThxPresentationCollectionRules();
};

}  // namespace zv
