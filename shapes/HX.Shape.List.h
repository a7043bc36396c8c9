// The shape library the shape picker offers: ready-made shapes in named
// categories, read from shape-list XML files (the main list file and any
// further "*.xml" beside it) and mirrored into the SQLite database
// "shapes.1.db" in the same folder, kept in step with the files at every start.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.IntLists.h"
#include "HX.SQLiteDB.h"

namespace zv {

class ThxShapeList {
 public:
  // DBFileName empty: "shapes.1.db" beside the list file.
  explicit ThxShapeList(const std::string& ShapeListFile, const std::string& DBFileName = "");
  ~ThxShapeList();
  ThxShapeList(const ThxShapeList&) = delete;
  ThxShapeList& operator=(const ThxShapeList&) = delete;

  // Opens (creating when missing) and synchronises the database and loads the
  // categories; false when the database cannot be created.
  bool Init();
  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }

  int CategoryCount() const { return static_cast<int>(FCategories.size()); }
  int64_t GetCategoryID(int Index);
  std::u16string GetCategoryName(int Index);
  void SetCategories(std::vector<std::u16string>& List);
  // The item rowids of a category (0: of all), by file and then item order.
  void LoadCategoryArray(int64_t CategoryRowID, ThxInt64List& IDArray);
  // Whether the synchronisation of Init changed the database.
  bool SyncChanged() const { return FSyncChanged; }
  ThxSQLDB* Database() const { return FDB.get(); }

 private:
  struct Category {
    int64_t ID = 0;
    std::u16string Name;
  };
  struct FileRow {
    int64_t ID = 0;
    int64_t ModifiedDate = 0;
    bool Touched = false;
  };
  void CreateDatabase();
  void Synchronise();
  bool ImportFile(const std::string& FileName, bool Main,
                  std::vector<std::pair<std::u16string, FileRow>>& Files);
  int64_t CategoryRow(const std::u16string& Name);
  void AddTags(int64_t ItemID, const std::string& Tags);
  void LoadCategories();

  std::string FPath;
  std::string FShapeListFile;
  std::string FDBFileName;
  std::unique_ptr<ThxSQLDB> FDB;
  bool FInited = false;
  bool FChanged = false;
  bool FSyncChanged = false;
  std::vector<Category> FCategories;
  std::recursive_mutex FLock;
};

// The search words of a tag text: lower-cased runs of letters and digits,
// apostrophes inside words dropped, each word once, in first-seen order.
std::vector<std::u16string> ShapeTagWords(const std::u16string& Tags);

}  // namespace zv
