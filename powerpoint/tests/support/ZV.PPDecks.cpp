#include "ZV.PPDecks.h"

#include <stdexcept>

#include "zv_test_support.h"

namespace zv::test {

void WriteDeck(const std::string& Kind, const std::string& FileName, const std::vector<std::string>& Args) {
  std::vector<std::string> argv = {"/usr/bin/python3", SourceRoot() + "/powerpoint/tests/data/make_deck.py", Kind,
                                   FileName};
  argv.insert(argv.end(), Args.begin(), Args.end());
  const ProcessResult run = RunProcess(argv);
  if (run.exit_code != 0) throw std::runtime_error("make_deck.py " + Kind + " failed: " + run.err);
}

}  // namespace zv::test
