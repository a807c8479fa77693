// Printing and the text editor: the line printer on a ruled table, opening
// a 1 MB text with the status after a click at its end, and a read and
// write of the editor's complete settings file. Runs with a widget
// application (gui_bench.h).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/editor_settings.h"
#include "gui_bench.h"
#include "platform/print/printer.h"
#include "resources/resources.h"
#include "ui/report_printing.h"
#include "ui/text_editor.h"

namespace {

namespace fs = std::filesystem;

using bench::Drain;

fs::path Scratch() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "ui_print.XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string());
  }();
  return folder;
}

std::string Write(const char* name, const std::string& text) {
  const std::string path = (Scratch() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Target: under 0.25 ms a line, a 200-line table of rules into the 600-dpi recorder.
void LinePrinterRuleTable(benchmark::State& state) {
  std::string table = "+======+==========+==========+\n";
  for (int i = 0; i < 199; ++i) table += "| " + std::to_string(1000 + i) + " | 12.34567 | -0.00123 |\n";
  const std::string file = Write("table.txt", table);
  plat::test::PrintRecorder recorder;
  plat::test::SetPrinterForTests(&recorder);
  TOFont font("Courier New", 9, 0, false);
  for (auto _ : state) {
    recorder.pages.clear();
    TDirectPrint report(nullptr, "Table");
    report.AddTextFile(file.c_str(), 0, 0);
    report.SetFont(&font, 0, 0, 400);
    report.SetFontHeight(1.2);  // small enough for all 200 lines on the page
    report.SetRuleChar('=');
    report.Print();
  }
  plat::test::SetPrinterForTests(nullptr);
  state.counters["per_line"] = benchmark::Counter(200, benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(LinePrinterRuleTable)->Unit(benchmark::kMillisecond);

// Target: under 200 ms per MB, from the window's making to the status line.
void EditorOpenOneMegabyte(benchmark::State& state) {
  std::string text;
  while (text.size() < (1u << 20)) text += "Surface  12  radius  -45.678  thickness  3.2  glass  N-BK7\n";
  const std::string file = Write("big.txt", text);
  for (auto _ : state) {
    auto* editor = new TOEditor(nullptr, "Editor", file.c_str());
    editor->Create();
    TOEditFile& edit = *editor->GetEditFile();
    const int end = edit.GetTextLen();
    edit.SetSelection(end, end);
    edit.SendMessage(WM_KEYDOWN, VK_END, 0);
    benchmark::DoNotOptimize(editor->GetStatusBar().GetText());
    delete editor;
    Drain();
  }
  state.counters["per_MB"] = benchmark::Counter(double(text.size()) / (1 << 20),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(EditorOpenOneMegabyte)->Unit(benchmark::kMillisecond);

// Target: under 10 ms a round.
void SettingsReadAndWrite(benchmark::State& state) {
  std::ifstream in(std::string(KALMO_SOURCE_DIR) + "/tests/editor/settings/complete.ini", std::ios::binary);
  std::ostringstream fixture;
  fixture << in.rdbuf();
  const std::string file = Write("RerAve2D.ini", fixture.str());
  TOptionsImage options;
  TSpotDiagramPar spot;
  STRING help, name;
  Mem<STRING> recent;
  int frame[4] = {0, 0, 0, 0}, width = 0, height = 0, background[3] = {0, 0, 0};
  EditorSettings settings{options, spot, help, recent, name, frame, width, height, background};
  for (auto _ : state) {
    ReadEditorSettings(file, settings);
    WriteEditorSettings(file, settings);
  }
}
BENCHMARK(SettingsReadAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  TApplication app("ui_print");
  const int result = bench::RunWithWidgets(argc, argv, resources::ProgramResources());
  fs::remove_all(Scratch());
  return result;
}
