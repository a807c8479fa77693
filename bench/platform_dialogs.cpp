// Dialogs, list boxes, menus and the resource compiler: a 60-control dialog
// built from its template, 10,000 and 40,000 strings added to sorted list
// and combo boxes (against one sorted array), a 60-item pop-up menu opened
// with its enablers, and the program's resource script compiled. Runs with a widget application, offscreen
// unless QT_QPA_PLATFORM says otherwise, so every window has its widget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"  // defines Allocations
#include "gui_bench.h"
#include "platform/controls/combobox.h"
#include "platform/controls/control.h"
#include "platform/controls/dialog.h"
#include "platform/controls/listbox.h"
#include "platform/gdi/textcase.h"
#include "platform/user/app.h"
#include "platform/user/menu.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "platform/user/window.h"
#include "rescomp.h"

extern const plat::res::Table benchResources;

namespace {

using bench::Drain;
using bench::Owner;

// Target: under 30 ms. Built hidden, as dialogs are before their set-up
// ends; the second figure shows it and paints every control once.
void DialogFromTemplate60(benchmark::State& state, bool shown) {
  for (auto _ : state) {
    TDialog dialog(&Owner(), "BENCH_SIXTY");
    if (!dialog.Create()) {
      state.SkipWithError("the template did not build");
      return;
    }
    int controls = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++controls;
    if (controls != 60) {
      state.SkipWithError("the dialog does not hold 60 controls");
      return;
    }
    if (shown) {
      dialog.ShowWindow(SW_SHOW);
      dialog.UpdateWindow();
      for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
    }
    dialog.Destroy();
    Drain();
  }
}
BENCHMARK_CAPTURE(DialogFromTemplate60, Built, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DialogFromTemplate60, ShownAndPainted, true)->Unit(benchmark::kMillisecond);

// Glass-catalogue-like names in a fixed pseudo-random order ("N-BK7",
// "SF57"), a third of them Cyrillic and mixed in case.
std::vector<std::string> Names(int n) {
  std::vector<std::string> out;
  unsigned state = 12345;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < n; ++i) {
    std::string s = next() % 2 ? "N-" : "";
    int letters = 2 + int(next() % 3);
    bool cyrillic = next() % 3 == 0;
    for (int k = 0; k < letters; ++k) {
      unsigned c = next();
      s += cyrillic ? char(0xC0 + c % 64) : char((c % 2 ? 'A' : 'a') + (c >> 1) % 26);
    }
    s += std::to_string(next() % 100);
    out.push_back(std::move(s));
  }
  return out;
}

enum Order { kShuffled, kDescending };

// Descending order makes every sorted insertion land at the top, the worst
// case for an array of items.
std::vector<std::string> Strings(Order order, int n) {
  if (order == kShuffled) return Names(n);
  std::vector<std::string> out;
  for (int i = n; i > 0; --i) out.push_back("item " + std::to_string(100000 + i));
  return out;
}

// Target: under 0.3 s for 10,000 strings, in any order; 40,000 show how
// the time grows.
void AddSorted(benchmark::State& state, const char* cls, DWORD style, UINT addMsg, Order order) {
  const int n = int(state.range(0));
  const std::vector<std::string> names = Strings(order, n);
  long allocations = 0;
  for (auto _ : state) {
    HWND box = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 0, 0, 200, 200,
                            Owner().GetHandle(), nullptr, nullptr, nullptr);
    if (!box) {
      state.SkipWithError("no box");
      return;
    }
    const long before = Allocations;
    for (const std::string& s : names) SendMessage(box, addMsg, 0, LPARAM(s.c_str()));
    allocations += Allocations - before;
    state.PauseTiming();
    DestroyWindow(box);
    Drain();
    state.ResumeTiming();
  }
  state.counters["allocs_per_add"] = double(allocations) / (double(state.iterations()) * n);
}
BENCHMARK_CAPTURE(AddSorted, ListBoxShuffled, "LISTBOX", LBS_SORT, LB_ADDSTRING, kShuffled)
    ->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AddSorted, ListBoxDescending, "LISTBOX", LBS_SORT, LB_ADDSTRING, kDescending)
    ->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AddSorted, ComboBoxShuffled, "COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT,
                  CB_ADDSTRING, kShuffled)
    ->Arg(10000)->Unit(benchmark::kMillisecond);

// Reference: the same names kept in one sorted array of strings (what the
// boxes did before), with the same comparison and no messages.
void ArrayInsertReference(benchmark::State& state, Order order) {
  const std::vector<std::string> names = Strings(order, int(state.range(0)));
  auto less = [](const std::string& a, const std::string& b) { return plat::CompareNoCase(a, b) < 0; };
  for (auto _ : state) {
    std::vector<std::string> items;
    for (const std::string& s : names) items.insert(std::upper_bound(items.begin(), items.end(), s, less), s);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK_CAPTURE(ArrayInsertReference, Shuffled, kShuffled)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ArrayInsertReference, Descending, kDescending)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// A menu owner with an enabler on every item: odd items greyed, every
// fifth checked.
class TMenuOwner : public TWindow {
 public:
  TMenuOwner() : TWindow(nullptr, "menu owner") { Attr.Style = WS_OVERLAPPEDWINDOW; }
  void CeItem(TCommandEnabler& ce) {
    UINT id = ce.GetId();
    ce.Enable(id % 2 == 0);
    if (id % 5 == 0) ce.SetCheck(TCommandEnabler::Checked);
  }
  LRESULT EvInitMenuPopup(WPARAM, LPARAM) {
    ++opened;
    return 0;
  }
  long opened = 0;
  DECLARE_RESPONSE_TABLE(TMenuOwner);
};

#define CE_TEN(base)                                                                           \
  EV_COMMAND_ENABLE(base + 0, CeItem), EV_COMMAND_ENABLE(base + 1, CeItem),                   \
      EV_COMMAND_ENABLE(base + 2, CeItem), EV_COMMAND_ENABLE(base + 3, CeItem),               \
      EV_COMMAND_ENABLE(base + 4, CeItem), EV_COMMAND_ENABLE(base + 5, CeItem),               \
      EV_COMMAND_ENABLE(base + 6, CeItem), EV_COMMAND_ENABLE(base + 7, CeItem),               \
      EV_COMMAND_ENABLE(base + 8, CeItem), EV_COMMAND_ENABLE(base + 9, CeItem)

DEFINE_RESPONSE_TABLE1(TMenuOwner, TWindow)
  EV_MESSAGE(WM_INITMENUPOPUP, EvInitMenuPopup),
  CE_TEN(2000), CE_TEN(2010), CE_TEN(2020), CE_TEN(2030), CE_TEN(2040), CE_TEN(2050),
END_RESPONSE_TABLE;

// A pop-up of 60 items, each with its shortcut text.
void FillMenu(TPopupMenu& menu) {
  for (UINT id = 2000; id < 2060; ++id)
    menu.AppendMenu(MF_STRING, id, ("Item " + std::to_string(id) + "\bCtrl+F1").c_str());
}

// Target: under 5 ms. The layer's open path up to the moment the menu would
// be shown: WM_INITMENUPOPUP, the 60 enablers through the command route,
// and the chooser that stands in for the person.
void PopupMenu60WithEnablers(benchmark::State& state) {
  TMenuOwner owner;
  owner.Create();
  TPopupMenu menu;
  FillMenu(menu);
  UINT greyed = 0;
  plat::test::SetMenuChooser([&greyed](HMENU m) -> UINT {
    greyed = GetMenuState(m, 2001, MF_BYCOMMAND) & MF_GRAYED;
    return 0;
  });
  for (auto _ : state) menu.TrackPopupMenu(TPM_RIGHTBUTTON, 100, 100, 0, owner);
  plat::test::SetMenuChooser(nullptr);
  if (!greyed || owner.opened != long(state.iterations())) state.SkipWithError("enablers not run");
  owner.Destroy();
  Drain();
}
BENCHMARK(PopupMenu60WithEnablers)->Unit(benchmark::kMicrosecond);

// The whole way to the screen: the same, then the Qt menu built, shown
// under the modal loop and closed by the watcher as soon as it shows.
void PopupMenu60Shown(benchmark::State& state) {
  TMenuOwner owner;
  owner.Create();
  TPopupMenu menu;
  FillMenu(menu);
  long shown = 0;
  plat::test::SetMenuWatcher([&shown](plat::test::TOpenMenu& open) {
    ++shown;
    open.Close();
  });
  for (auto _ : state) menu.TrackPopupMenu(TPM_RIGHTBUTTON, 100, 100, 0, owner);
  plat::test::SetMenuWatcher(nullptr);
  if (shown != long(state.iterations())) state.SkipWithError("the menu did not show");
  owner.Destroy();
  Drain();
}
BENCHMARK(PopupMenu60Shown)->Unit(benchmark::kMillisecond);

// Target: under 1 s. Reading, checking and writing out the program's script.
void CompileProgramScript(benchmark::State& state) {
  const std::string file = KALMO_SOURCE_DIR "/src/resources/kalmo.krc";
  std::size_t bytes = 0;
  for (auto _ : state) {
    rescomp::Script script;
    rescomp::Diagnostics diagnostics;
    if (!rescomp::ParseFile(file, script, diagnostics)) {
      state.SkipWithError("the script did not compile");
      return;
    }
    rescomp::Finish(script);
    bytes = rescomp::EmitTable(script, "resources::programTable", {file}).size();
  }
  state.counters["source_bytes"] = double(bytes);
}
BENCHMARK(CompileProgramScript)->Unit(benchmark::kMillisecond);

// The same work on a script of 100 dialogs of 60 controls, as the program's
// script will be once its dialogs are written.
void CompileHundredDialogs(benchmark::State& state) {
  std::string text;
  for (int d = 0; d < 100; ++d) {
    text.append("D").append(std::to_string(d));
    text.append(" DIALOG 0, 0, 300, 200\nSTYLE WS_POPUP | WS_CAPTION\n"
                "CAPTION \"Dialog\"\nFONT 8, \"MS Sans Serif\"\nBEGIN\n");
    for (int c = 0; c < 60; ++c) {
      const std::string id = std::to_string(100 + c), y = std::to_string(c * 3);
      if (c % 2)
        text.append("  EDITTEXT ").append(id).append(", 5, ").append(y).append(", 50, 12, ES_AUTOHSCROLL\n");
      else  // "Label номер <id>:" in UTF-8
        text.append("  LTEXT \"Label \xD0\xBD\xD0\xBE\xD0\xBC\xD0\xB5\xD1\x80 ")
            .append(id).append(":\", -1, 60, ").append(y).append(", 40, 8\n");
    }
    text += "END\n";
  }
  for (auto _ : state) {
    rescomp::Script script;
    rescomp::Diagnostics diagnostics;
    if (!rescomp::ParseScript(text, "hundred.krc", script, diagnostics)) {
      state.SkipWithError("the script did not compile");
      return;
    }
    rescomp::Finish(script);
    benchmark::DoNotOptimize(rescomp::EmitTable(script, "table", {}));
  }
  state.counters["script_bytes"] = double(text.size());
}
BENCHMARK(CompileHundredDialogs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithWidgets(argc, argv, benchResources); }
