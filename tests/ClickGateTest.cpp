// When clicks run and when a running handler's work is superseded, as both window backends
// decide it: here with no window system, the gate fed clicks and closes by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Application.h"
#include "ClickGate.h"

namespace platform {
namespace {

struct TMainForm : TForm {
  TMainForm() : TForm("Main") {}
};

// An application of its own for each test, with a main form, put back as it was afterwards.
class ClickGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Application;
    application_ = std::make_unique<TApplication>(std::make_unique<THeadlessBackend>());
    Application = application_.get();
    Application->CreateForm(main_);
  }
  void TearDown() override { Application = previous_; }

 public:  // for the cases' lambdas, which reach the fixture through a reference
  TMainForm* main_ = nullptr;
  TClickGate gate_{{}, [this] { ++closes_; }};
  TButton start_{nullptr, "Start"};
  TButton exit_{nullptr, "Exit"};
  int closes_ = 0;

 private:
  TApplication* previous_ = nullptr;
  std::unique_ptr<TApplication> application_;
};

// Inside a handler, a click that arrives while the program lets events through as busy waits,
// and supersedes the handler's work; so does a close of the main window. Exit, clickable while
// busy, runs at once and supersedes nothing.
TEST_F(ClickGateTest, AWaitingClickOrAPendingCloseSupersedesTheRunningHandler) {
  const struct {
    const char* what;
    std::function<void(ClickGateTest&)> arrive;
    bool superseded;
    int starts, closes, exits;  // handlers run and closes made, all told
  } cases[] = {
      {"Start", [](ClickGateTest& t) { t.gate_.Clicked(t.start_); }, true, 2, 0, 0},
      {"a close", [](ClickGateTest& t) { EXPECT_FALSE(t.gate_.MayClose(*t.main_)); }, true, 1, 1,
       0},
      {"Exit", [](ClickGateTest& t) { t.gate_.Clicked(t.exit_); }, false, 1, 0, 1},
  };
  exit_.ClickableWhileBusy = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool superseded_inside = false;
    int starts = 0, exits = 0;
    start_.OnClick = [&](TObject*) {
      if (starts++ > 0) return;  // the waiting Start, run after the first
      EXPECT_FALSE(gate_.HandlerSuperseded());
      ASSERT_TRUE(gate_.EnterBusy());
      c.arrive(*this);
      gate_.LeaveBusy();
      superseded_inside = gate_.HandlerSuperseded();
    };
    exit_.OnClick = [&exits](TObject*) { ++exits; };
    closes_ = 0;
    gate_.Clicked(start_);
    EXPECT_EQ(superseded_inside, c.superseded);
    EXPECT_FALSE(gate_.HandlerSuperseded()) << "nothing runs any more";
    EXPECT_FALSE(gate_.HasWaitingClicks());
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(closes_, c.closes);
    EXPECT_EQ(exits, c.exits);
  }
}

// Clicks that waited for a handler that gave up run as soon as it has returned, one after the
// other at the level it ran at, not nested in one another.
TEST_F(ClickGateTest, ClicksThatWaitedRunAtTheLevelOfTheHandlerTheySuperseded) {
  std::vector<int> depths;
  int clicks = 0;
  start_.OnClick = [&](TObject*) {
    depths.push_back(gate_.HandlersRunning());
    if (clicks++ > 0) return;
    ASSERT_TRUE(gate_.EnterBusy());
    gate_.Clicked(start_);
    gate_.Clicked(start_);
    gate_.LeaveBusy();
    EXPECT_TRUE(gate_.HandlerSuperseded());
  };
  gate_.Clicked(start_);
  EXPECT_EQ(depths, (std::vector<int>{1, 1, 1}));
  EXPECT_FALSE(gate_.HasWaitingClicks());
}

}  // namespace
}  // namespace platform
