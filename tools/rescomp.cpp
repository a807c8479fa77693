// rescomp: compiles resource scripts into a C++ source of constant tables.
//
//   rescomp -o <out.cpp> [-n <symbol>] [-d <depfile>] <script.krc>...
//
// All scripts go into one table `const plat::res::Table <symbol>` (default
// "resourceTable"; "ns::name" puts it in a namespace). Errors and warnings
// are printed as "file:line: ..."; on an error nothing is written and the exit
// status is 1. The depfile lists the scripts and the .bmp files they read.
#include "rescomp.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::cerr << "usage: rescomp -o <out.cpp> [-n <symbol>] [-d <depfile>] <script.krc>...\n";
  return 2;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::cerr << "rescomp: cannot write " << path << "\n";
  return bool(out);
}

// Make's rule syntax: blanks in file names escaped.
std::string DepName(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, depfile, symbol = "resourceTable";
  std::vector<std::string> scripts;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "-o") && hasValue)
      output = argv[++i];
    else if (!std::strcmp(argv[i], "-n") && hasValue)
      symbol = argv[++i];
    else if (!std::strcmp(argv[i], "-d") && hasValue)
      depfile = argv[++i];
    else if (argv[i][0] == '-')
      return Usage();
    else
      scripts.push_back(argv[i]);
  }
  if (output.empty() || scripts.empty()) return Usage();

  rescomp::Script script;
  rescomp::Diagnostics diagnostics;
  for (const std::string& file : scripts) rescomp::ParseFile(file, script, diagnostics);
  for (const rescomp::Diagnostic& d : diagnostics) std::cerr << d.Text() << "\n";
  if (rescomp::HasErrors(diagnostics)) return 1;
  rescomp::Finish(script);

  if (!WriteFile(output, rescomp::EmitTable(script, symbol, scripts))) return 1;
  if (!depfile.empty()) {
    std::string rule = DepName(output) + ":";
    for (const std::string& input : script.inputs) rule += " " + DepName(input);
    if (!WriteFile(depfile, rule + "\n")) return 1;
  }
  return 0;
}
