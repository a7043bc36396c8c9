// The common part of every library data buffer: the rows a selector shows,
// either as four lists of row ids (flat lists) or as an outline tree, with the
// library, collection and sort they were loaded for.
//
// The outline tree belongs to the libraries: this unit only holds it through
// the small root interface below, and a buffer that wants one is given it by
// its maker (the libraries' data buffer passes its selector root). A buffer is
// filled by one thread and then handed over whole; it has no lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.Base.h"
#include "HX.Colors.h"
#include "HX.IntLists.h"

namespace zv {

// The top of an outline tree as the data buffer sees it; the libraries'
// selector root node implements it.
class ThxDataSourceRootNode {
 public:
  virtual ~ThxDataSourceRootNode() = default;
};

class ThxDataSourceDataBase : public ThxObject {
 public:
  // With UseNodes the buffer holds RootNode (which must then be given) and no
  // id lists; without it the four id lists and no tree.
  ThxDataSourceDataBase(bool UseNodes, std::unique_ptr<ThxDataSourceRootNode> RootNode = nullptr);
  ~ThxDataSourceDataBase() override;
  ThxDataSourceDataBase(const ThxDataSourceDataBase&) = delete;
  ThxDataSourceDataBase& operator=(const ThxDataSourceDataBase&) = delete;

  bool UseNodes() const { return FUseNodes; }
  ThxDataSourceRootNode* RootNode() const { return FRootNode.get(); }
  // Null in outline buffers.
  ThxInt64List* BaseIDs() const { return FBaseIDs.get(); }
  ThxInt64List* VisibleIDs() const { return FVisibleIDs.get(); }
  ThxInt64List* CollectionIDs() const { return FCollectionIDs.get(); }
  ThxInt64List* SearchIDs() const { return FSearchIDs.get(); }

  // One array of word-wrap width codes per item.
  TMultiByteDynArray WordWrapList;
  // An object of the derived data source; the buffer's owner frees it.
  ThxObject* ExtraData = nullptr;
  int32_t LibraryID = -1;
  int64_t CollectionID = 0;
  // The collection load context (all, inclusions, exclusions) as its ordinal.
  uint8_t CollectionLoadCtx = 0;
  std::u16string SortField;
  ThxSortOrder SortOrder = soAscending;

 private:
  bool FUseNodes;
  std::unique_ptr<ThxDataSourceRootNode> FRootNode;
  std::unique_ptr<ThxInt64List> FBaseIDs, FVisibleIDs, FCollectionIDs, FSearchIDs;
};

}  // namespace zv
