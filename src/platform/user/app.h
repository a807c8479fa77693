// The application object and the program's entry: modules, the main
// window, the message loop with its idle step, modal loops.
#pragma once

#include <string>
#include <vector>

#include "platform/user/wndproc.h"

class TWindow;

class TModule {
 public:
  explicit TModule(const char* name = nullptr, HINSTANCE instance = nullptr);
  virtual ~TModule() = default;
  const char* GetName() const { return name_.c_str(); }
  HINSTANCE GetHandle() const { return instance_; }
  operator HINSTANCE() const { return instance_; }

 private:
  std::string name_;
  HINSTANCE instance_;
};

class TApplication : public TModule {
 public:
  explicit TApplication(const char* name = nullptr);
  ~TApplication() override;

  virtual void InitMainWindow() {}
  virtual void InitInstance();
  // Creates and shows the main window, then runs the message loop until the
  // main window is destroyed. Returns the quit code.
  virtual int Run();
  virtual bool CanClose();
  // The idle step when the queue runs empty (command enablers of bars).
  virtual bool IdleAction(long idleCount);

  void SetMainWindow(TWindow* window);
  TWindow* GetMainWindow() const { return MainWindow; }
  void ForgetMainWindow() { MainWindow = nullptr; }

  // Runs a modal loop with the owner's top-level window (the main window
  // when none) disabled, until EndModal; returns EndModal's result.
  int BeginModal(TWindow* window, int flags = 0);
  void EndModal(int result);

  int nCmdShow = SW_SHOWNORMAL;
  static TApplication* Current();

 protected:
  TWindow* MainWindow = nullptr;

 private:
  struct Modal {
    bool done = false;
    int result = 0;
  };
  std::vector<Modal*> modals_;
  long idleCount_ = 0;
};

namespace plat {
// The program's entry: the Qt application (Fusion style, system colours),
// numbers back in the C locale, then owlMain; an escaping exception is shown
// as "Unhandled Exception" and gives -1.
int RunProgram(int argc, char** argv, int (*owlMain)(int, char**));

namespace test {
// Makes the widget application for tests that need windows on screen.
void EnsureGui();
}  // namespace test
}  // namespace plat
