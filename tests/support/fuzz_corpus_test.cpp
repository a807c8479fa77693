// Every fuzz corpus holding findings (regress-*) is read by its reader's
// suite: the table of the readers that have one.
#include "support/fuzz_corpus.h"

#include <gtest/gtest.h>

namespace {

TEST(FuzzCorpus, EveryFolderWithFindingsHasItsReadersTable) {
  // target: the suite whose EveryFuzzFindingOfTheCorpus reads its findings
  const std::set<std::string> read = {
      "osfile",      // tests/model/osfile_test.cpp
      "rescomp",     // tests/rescomp/rescomp_test.cpp
      "dxf_import",  // tests/lightsource/dxf_import_test.cpp
  };
  int folders = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fuzzcorpus::Corpora())) {
    ++folders;
    const std::string target = entry.path().filename().string();
    if (!fuzzcorpus::RegressionNames(target).empty()) {
      EXPECT_TRUE(read.count(target)) << target << " holds findings that no reader's suite reads";
    }
  }
  EXPECT_GE(folders, 12);
}

}  // namespace
