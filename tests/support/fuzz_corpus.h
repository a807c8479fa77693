// The fuzz targets' seed corpora (tests/fuzz/corpus/<target>/) as the
// readers' own suites read them: every input a fuzz run found is kept there
// as regress-*, and the reader's suite reads each from a table of rows that
// must name exactly the regress-* files of the folder, so that a finding
// added to the corpus fails until its row says how it reads.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fuzzcorpus {

// tests/fuzz/corpus, which holds a folder per target (KALMO_TESTS_SOURCE is
// the tests folder, given to every test executable).
inline std::filesystem::path Corpora() { return std::filesystem::path(KALMO_TESTS_SOURCE) / "fuzz" / "corpus"; }

inline std::filesystem::path Folder(const std::string& target) { return Corpora() / target; }

inline std::string Input(const std::string& target, const std::string& name) {
  return (Folder(target) / name).string();
}

inline std::string Bytes(const std::string& target, const std::string& name) {
  std::ifstream in(Input(target, name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The names of the regression inputs in the target's folder.
inline std::set<std::string> RegressionNames(const std::string& target) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(target)))
    if (entry.path().filename().string().rfind("regress-", 0) == 0) names.insert(entry.path().filename().string());
  return names;
}

// The names of a table's rows.
template <class Row, std::size_t N>
std::set<std::string> NamesOf(const Row (&rows)[N]) {
  std::set<std::string> names;
  for (const Row& row : rows) names.insert(row.name);
  return names;
}

}  // namespace fuzzcorpus
