/*
 * Gives each window test a fresh message queue, registered resources and control classes, and a
 * visible 800 by 600 owner window. Message boxes are answered at once with a preset reply and kept
 * as "caption|text", so a test never waits for a user and can compare them afterwards. Derived
 * fixtures must call this SetUp before they use the owner.
 */
#pragma once
// The window tests of the analysis: the program's resources, an owner
// window, recorded message boxes and beeps, and pictures of the composed
// screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/gdi/gdi.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "platform/user/window.h"
#include "resources/resources.h"
#include "support/golden.h"
#include "support/pump.h"

class AnalysisWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    plat::test::ResetQueue();
    plat::RegisterResources(resources::ProgramResources());
    plat::ctl::RegisterClasses();
    plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
      boxes.push_back(call.caption + "|" + call.text);
      return answer;
    });
    // The beep log is not cleared here, so its present length serves as the zero point.
    beepsBefore = plat::BeepLog().size();
    owner = new TWindow(nullptr, "owner");
    owner->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    owner->Attr.W = 800;
    owner->Attr.H = 600;
    ASSERT_TRUE(owner->Create());
  }
  void TearDown() override {
    delete owner;
    // The answerer holds a pointer to this fixture and must be removed before the fixture goes.
    plat::test::SetMessageBoxAnswerer(nullptr);
    plat::test::ResetQueue();
  }
  std::size_t Beeps() const { return plat::BeepLog().size() - beepsBefore; }

  static golden::Image Picture(HWND window) {
    testpump::Drain();
    RECT r;
    GetWindowRect(window, &r);
    return golden::FromScreen(r);
  }

  TWindow* owner = nullptr;
  std::vector<std::string> boxes;
  int answer = IDOK;
  std::size_t beepsBefore = 0;
};
