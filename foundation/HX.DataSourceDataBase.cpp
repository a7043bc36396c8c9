#include "HX.DataSourceDataBase.h"

#include "HX.SysUtils.h"

namespace zv {

ThxDataSourceDataBase::ThxDataSourceDataBase(bool UseNodes, std::unique_ptr<ThxDataSourceRootNode> RootNode)
    : FUseNodes(UseNodes) {
  if (UseNodes) {
    if (!RootNode) throw EInvalidOperation("An outline data buffer needs its root node");
    FRootNode = std::move(RootNode);
  } else {
    FBaseIDs = std::make_unique<ThxInt64List>();
    FVisibleIDs = std::make_unique<ThxInt64List>();
    FCollectionIDs = std::make_unique<ThxInt64List>();
    FSearchIDs = std::make_unique<ThxInt64List>();
  }
}

ThxDataSourceDataBase::~ThxDataSourceDataBase() = default;

}  // namespace zv
