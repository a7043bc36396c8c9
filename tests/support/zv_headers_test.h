// What a folder's all-headers test checks beside including every header
// together: that its list of headers is the folder's, and that each header
// compiles alone (its own includes suffice). A header compiles alone in a
// one-line source made for it, with the compile command the build used for
// the folder's headers_test.cpp (from compile_commands.json), syntax only,
// four at a time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {

// The headers the test source includes in quotes, in order.
inline std::vector<std::string> IncludedHeaders(const std::filesystem::path& Source) {
  std::ifstream in(Source);
  std::vector<std::string> included;
  const std::string prefix = "#include \"";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + 1 && line.back() == '"')
      included.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
  return included;
}

// The headers of the folder (not of its tests or sub-folders).
inline std::set<std::string> FolderHeaders(const std::filesystem::path& Folder) {
  std::set<std::string> headers;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    if (entry.is_regular_file() && entry.path().extension() == ".h") headers.insert(entry.path().filename().string());
  return headers;
}

// A JSON string value starting at Pos (just after its opening quote), unescaped.
inline std::string JsonString(const std::string& Text, size_t Pos) {
  std::string out;
  for (size_t i = Pos; i < Text.size() && Text[i] != '"'; ++i) {
    if (Text[i] == '\\' && i + 1 < Text.size()) ++i;
    out += Text[i];
  }
  return out;
}

// The compile command and folder of Source in the build's compile_commands.json.
inline bool CompileCommandOf(const std::string& Source, std::string& Command, std::string& Directory) {
  const std::filesystem::path build = std::filesystem::path(BinDir()).parent_path();
  std::ifstream in(build / "compile_commands.json");
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const size_t file = text.find("\"file\": \"" + Source + "\"");
  if (file == std::string::npos) return false;
  const size_t start = text.rfind('{', file);
  const size_t command = text.find("\"command\": \"", start);
  const size_t directory = text.find("\"directory\": \"", start);
  if (command == std::string::npos || directory == std::string::npos) return false;
  Command = JsonString(text, command + 12);
  Directory = JsonString(text, directory + 14);
  return true;
}

// The command with its output and source replaced: syntax only, of Source.
inline std::string SyntaxOnly(const std::string& Command, const std::string& Source) {
  std::istringstream in(Command);
  std::string out, word;
  bool skip = false;
  for (bool first = true; in >> word; first = false) {
    if (skip) {
      skip = false;
      continue;
    }
    if (word == "-o" || word == "-c" || word == "-MF" || word == "-MT" || word == "-MQ") {
      skip = true;
      continue;
    }
    if (word == "-MD" || word == "-MMD") continue;
    out += (first ? "" : " ") + word;
  }
  return out + " -fsyntax-only " + Source + " 2>&1";
}

inline std::string RunCommand(const std::string& Command, int& Status) {
  std::string text;
  FILE* out = popen(Command.c_str(), "r");
  if (!out) {
    Status = -1;
    return "cannot run the compiler";
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
  Status = pclose(out);
  return text;
}

// Runs the all-headers checks of Folder (relative to the source root, with
// the public headers of its SubFolders) whose test source is
// Folder/tests/headers_test.cpp. A folder whose build compiles each header
// alone already (a source per header) passes CompileAlone false.
inline void CheckFolderHeaders(const std::string& Folder, const std::vector<std::string>& SubFolders = {},
                               bool CompileAlone = true) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(SourceRoot()) / Folder;
  const fs::path source = folder / "tests" / "headers_test.cpp";
  const std::vector<std::string> included = IncludedHeaders(source);
  std::set<std::string> headers = FolderHeaders(folder);
  for (const auto& sub : SubFolders) headers.merge(FolderHeaders(folder / sub));
  ASSERT_FALSE(headers.empty()) << folder;
  const std::set<std::string> listed(included.begin(), included.end());
  for (const auto& h : headers) EXPECT_TRUE(listed.count(h)) << h << " is missing from " << source;
  if (!CompileAlone) return;

  std::string command, directory;
  if (!CompileCommandOf(fs::weakly_canonical(source).string(), command, directory))
    GTEST_SKIP() << "no compile command for " << source << " (compile_commands.json)";
  TempDir dir;
  std::vector<std::string> alone;
  for (const auto& h : included)
    if (headers.count(h)) alone.push_back(h);
  const size_t batch = 4;
  for (size_t first = 0; first < alone.size(); first += batch) {
    std::vector<std::future<std::pair<int, std::string>>> running;
    for (size_t i = first; i < std::min(first + batch, alone.size()); ++i) {
      const std::string unit = dir.file("alone_" + std::to_string(i) + ".cpp");
      std::ofstream(unit) << "#include \"" << alone[i] << "\"\n";
      const std::string run = "cd '" + directory + "' && " + SyntaxOnly(command, unit);
      running.push_back(std::async(std::launch::async, [run] {
        int status = 0;
        std::string text = RunCommand(run, status);
        return std::make_pair(status, std::move(text));
      }));
    }
    for (size_t i = 0; i < running.size(); ++i) {
      const auto [status, text] = running[i].get();
      EXPECT_EQ(status, 0) << alone[first + i] << " does not compile alone:\n" << text.substr(0, 2000);
    }
  }
}

}  // namespace zv::test
