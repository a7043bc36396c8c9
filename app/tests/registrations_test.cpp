// The program's registration map against the tree: the probe starts the
// program's own start-up object and prints the map; every Register...
// function and every static slot a header of the tree declares has its row, every pending row's
// subsystem is still unbuilt, and every point that can be asked is filled.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

struct TRow {
  std::string Kind, Point, Header, Filled, By, Subject;
};

std::vector<std::string> Fields(const std::string& Line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t bar = Line.find(" | ", start);
    fields.push_back(Line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 3;
  }
}

std::vector<TRow> ReadMap(const std::string& Out) {
  std::vector<TRow> rows;
  std::istringstream in(Out);
  std::string line;
  std::getline(in, line);  // the header line
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 6) rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  return rows;
}

std::string FunctionName(const std::string& Point) {
  const size_t colons = Point.rfind("::");
  return colons == std::string::npos ? Point : Point.substr(colons + 2);
}

// (function name, header) of every Register... function the product's
// headers declare, and of every static slot a class offers for a higher
// layer to fill ("static inline std::function<...> Name;"); the tests',
// tools' and benchmarks' own are not points.
std::multiset<std::pair<std::string, std::string>> DeclaredPoints(const std::string& Root) {
  static const std::regex declaration(R"(^\s*(static\s+)?void\s+(Register\w*)\s*\()");
  static const std::regex slot(R"(^\s*static\s+(inline\s+)?std::function<.*>\s+(\w+)\s*;)");
  std::multiset<std::pair<std::string, std::string>> points;
  for (auto it = fs::recursive_directory_iterator(Root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      if (name.rfind("build", 0) == 0 || name[0] == '.' || name == "tests" || name == "tools" || name == "bench")
        it.disable_recursion_pending();
      continue;
    }
    if (it->path().extension() != ".h") continue;
    std::ifstream in(it->path());
    const std::string header = fs::relative(it->path(), Root).string();
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, declaration) || std::regex_search(line, m, slot))
        points.insert({m[2].str(), header});
  }
  return points;
}

class RegistrationMap : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::ProcessResult r = test::RunProbe("zvprobe-app", {"registrations"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    FRows = ReadMap(r.out);
    ASSERT_FALSE(FRows.empty()) << r.out;
  }
  test::IsolatedHome FHome;
  std::vector<TRow> FRows;
};

TEST_F(RegistrationMap, ListsEveryRegistrationPointOfTheTree) {
  std::multiset<std::pair<std::string, std::string>> listed;
  for (const TRow& row : FRows) listed.insert({FunctionName(row.Point), row.Header});
  const auto declared = DeclaredPoints(test::SourceRoot());
  for (const auto& point : declared)
    EXPECT_EQ(listed.count(point), declared.count(point))
        << point.first << " (" << point.second << ") needs its row in app/ZV.ProgramStartup.Map.cpp";
  for (const auto& point : listed)
    EXPECT_EQ(declared.count(point), listed.count(point))
        << point.first << " (" << point.second << ") is listed but no header of the tree declares it";
}

TEST_F(RegistrationMap, EveryPointThatCanBeAskedIsFilled) {
  for (const TRow& row : FRows) {
    if (row.Kind == "program" || row.Kind == "startup") EXPECT_NE(row.Filled, "no") << row.Point << ": " << row.By;
    if (row.Kind == "program") EXPECT_FALSE(row.By.empty()) << row.Point;
  }
}

// A pending point waits for its subsystem; once that folder is built its
// issue registers the service (its row becomes a program row).
TEST_F(RegistrationMap, PendingPointsNameTheirIssueAndWaitForAnUnbuiltFolder) {
  int pending = 0;
  for (const TRow& row : FRows) {
    if (row.Kind != "pending") continue;
    ++pending;
    EXPECT_FALSE(row.Subject.empty()) << row.Point;
    const size_t colon = row.By.find(':');
    if (colon == std::string::npos) {
      EXPECT_FALSE(fs::exists(test::SourceRoot() + "/" + row.By + "/CMakeLists.txt"))
          << row.Point << ": " << row.By << "/ is built now, so the program must register its service";
    } else {
      // The folder is built; the unit that implements the service is not, yet.
      const std::string folder = test::SourceRoot() + "/" + row.By.substr(0, colon);
      const std::string header = row.By.substr(colon + 1) + ".h";
      bool found = false;
      if (fs::exists(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
          found = found || entry.path().filename() == header;
      EXPECT_FALSE(found) << row.Point << ": " << header << " is built now, so the program must register its service";
    }
    std::cout << "pending: " << row.Point << " (" << row.Header << "): \"" << row.Subject << "\"\n";
  }
  // Every point may be filled: then none waits.
  std::cout << "pending points: " << pending << "\n";
}

}  // namespace
}  // namespace zv
