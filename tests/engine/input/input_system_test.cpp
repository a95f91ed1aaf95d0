// Touches, taps, the back key and focus, fed through InputSystem the way SDL delivers them.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "support/alloc_counter.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace zz {
namespace {

// Engine and InputSystem are reached through Get() and outlive a test, so state left by one test
// would show up in the next. Each test queues events with the Inject calls, runs a frame to have
// them handled, then reads the result through the static Input functions.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Screen::Reset();
    input = &InputSystem::Get();
    input->eventFilter = nullptr;
    input->windowToScreen = nullptr;
  }
  void TearDown() override {
    // A hook may capture a local of its test by reference, as the event counter further down does,
    // so it must be gone before any later frame could call it.
    input->eventFilter = nullptr;
    input->windowToScreen = nullptr;
    Engine::Get().Reset();
  }
  // Injected events wait in a queue until a frame runs, so an assertion placed before this call
  // still sees the old touches.
  static void Frame() { Engine::Get().RunFrames(1); }
  // The touches seen in this frame, as phases.
  static std::vector<TouchPhase> Phases() {
    // Comparing the whole list checks the number of touches and their order along with the phases.
    std::vector<TouchPhase> out;
    for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::GetTouch(i).phase);
    return out;
  }
  InputSystem* input = nullptr;
};

using P = TouchPhase;

TEST_F(InputTest, TutorialAClickIsOneTouchThatBeginsIsHeldAndEnds) {
  input->InjectPointerDown(300, 400);  // screen pixels, origin bottom-left
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(300, 400));
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

  // A frame without new events keeps the held touch and reports it as Stationary.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  // The delta is taken from the last position: 310 - 300 = 10 and 390 - 400 = -10, negative
  // because y grows upwards.
  input->InjectPointerMove(310, 390);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, -10));

  input->InjectPointerUp(310, 390);
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  // Ended lasts one frame; the touch is dropped in the next.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameBeginsThenEndsInTheNext) {
  // Both events reach the same frame, yet one touch can show only one phase per frame. The release
  // is therefore held over, giving Began, then Ended, then nothing, so code that looks for Began
  // does not miss a fast tap.
  input->InjectPointerDown(10, 10);
  input->InjectPointerUp(10, 10);
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  Frame();
  EXPECT_TRUE(Phases().empty());
}

// The coordinates are fractions of the window, not pixels. The device id matters too:
// SDL_MOUSE_TOUCHID marks a finger event that SDL made from the mouse.
SDL_Event FingerEvent(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Only the button member of the event union is filled, so this suits button events and not motion.
// SDL_TOUCH_MOUSEID as `which` marks a mouse event that SDL made from a finger.
SDL_Event MouseEvent(Uint32 type, Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// SDL reports a finger as a mouse too, and the mouse as a finger; each pair is one tap.
struct SyntheticCase {
  const char* name;
  SDL_Event real;
  SDL_Event synthetic;
  TouchSource expected;
};

TEST_F(InputTest, SyntheticTwinEventsDoNotMakeASecondTouch) {
  // On the 1080 x 1920 screen 0.5 is 540 across and 960 down, the same point as the mouse event,
  // and flipping y gives 1920 - 960 = 960 again. The positions cannot tell the twins apart, so the
  // source shows which one was kept.
  const SyntheticCase cases[] = {
      {"mouse from touch", FingerEvent(SDL_FINGERDOWN, 7, 1, 0.5f, 0.5f),
       MouseEvent(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 540, 960), TouchSource::Finger},
      {"touch from mouse", MouseEvent(SDL_MOUSEBUTTONDOWN, 0, 540, 960),
       FingerEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f), TouchSource::Mouse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The touch of the row before is still held; without the reset it would be counted here.
    Engine::Get().Reset();
    input->InjectEvent(c.real);
    input->InjectEvent(c.synthetic);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).source, c.expected);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(540, 960));
  }
}

TEST_F(InputTest, SyntheticMouseReleaseDoesNotEndTheFinger) {
  input->InjectEvent(FingerEvent(SDL_FINGERDOWN, 7, 1, 0.25f, 0.75f));
  Frame();
  // This release lies exactly on the finger, 0.25 * 1080 = 270 and 0.75 * 1920 = 1440, so only its
  // device id shows that it must be ignored.
  input->InjectEvent(MouseEvent(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 270, 1440));
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Stationary});
  // Finger coordinates are 0 ... 1 of the screen from the top.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(270, 480));
  input->InjectEvent(FingerEvent(SDL_FINGERUP, 7, 1, 0.25f, 0.75f));
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
}

struct TapKeyCase {
  const char* name;
  SDL_Keycode key;
};

class TapKeyTest : public InputTest, public ::testing::WithParamInterface<TapKeyCase> {};

TEST_P(TapKeyTest, MakesOneTouchHoweverLongItAutorepeats) {
  const SDL_Keycode key = GetParam().key;
  int began = 0;
  input->InjectKey(key, true);
  // Frame 0 handles the real press and the five after it one autorepeat each. The sum of Began
  // phases must stay at 1, or a held key would tap again and again.
  for (int frame = 0; frame < 6; ++frame) {
    if (frame > 0) input->InjectKey(key, true, /*repeat=*/true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1) << "frame " << frame;
    began += Input::GetTouch(0).phase == TouchPhase::Began;
    EXPECT_EQ(Input::GetTouch(0).source, TouchSource::Key);
  }
  EXPECT_EQ(began, 1);
  input->InjectKey(key, false);
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
}

// The last argument turns each name into a test name suffix. GoogleTest accepts only letters,
// digits and underscores there, hence "KeypadEnter" without a space.
INSTANTIATE_TEST_SUITE_P(Keys, TapKeyTest,
                         ::testing::Values(TapKeyCase{"Space", SDLK_SPACE}, TapKeyCase{"Enter", SDLK_RETURN},
                                           TapKeyCase{"KeypadEnter", SDLK_KP_ENTER}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, GamepadAIsATapAndAKeyTapSitsAtThePointer) {
  // A move with no button held makes no touch; it only sets the place where the next key or
  // gamepad tap lands.
  input->InjectPointerMove(100, 200);
  input->InjectGamepadButton(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).source, TouchSource::Gamepad);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 200));
  input->InjectGamepadButton(SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
}

TEST_F(InputTest, AltEnterIsTheWindowsNotATap) {
  input->InjectKey(SDLK_RETURN, true, false, KMOD_LALT);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // The release is checked too: it must not produce an Ended touch for a press that never began
  // one.
  input->InjectKey(SDLK_RETURN, false, false, KMOD_LALT);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

struct BackCase {
  const char* name;
  void (*press)(InputSystem&);
  bool back;
};

TEST_F(InputTest, BackKeyIsDownForOneFrameFromEscapeAndTheGamepad) {
  const BackCase cases[] = {
      {"Escape", [](InputSystem& s) { s.InjectKey(SDLK_ESCAPE, true); }, true},
      {"Android back", [](InputSystem& s) { s.InjectKey(SDLK_AC_BACK, true); }, true},
      {"gamepad B", [](InputSystem& s) { s.InjectGamepadButton(SDL_CONTROLLER_BUTTON_B, true); }, true},
      {"gamepad Back", [](InputSystem& s) { s.InjectGamepadButton(SDL_CONTROLLER_BUTTON_BACK, true); }, true},
      {"Escape autorepeat", [](InputSystem& s) { s.InjectKey(SDLK_ESCAPE, true, true); }, false},
      {"Space", [](InputSystem& s) { s.InjectKey(SDLK_SPACE, true); }, false},
      {"Escape released", [](InputSystem& s) { s.InjectKey(SDLK_ESCAPE, false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    c.press(*input);
    Frame();
    EXPECT_EQ(Input::backKeyDown(), c.back);
    // No release was injected, so the key still counts as held. The flag must drop anyway, since
    // it reports the press and not the held state.
    Frame();
    EXPECT_FALSE(Input::backKeyDown());
  }
}

// Records each callback in order, so one comparison catches a missing, repeated or swapped call.
class FocusProbe : public Component {
 public:
  std::vector<bool> seen;

 protected:
  void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
};

TEST_F(InputTest, FocusLostAndRegainedReachComponentsAndCancelHeldTouches) {
  auto* probe = Node::Create("Probe")->AddComponent<FocusProbe>();
  input->InjectPointerDown(50, 50);
  Frame();
  input->InjectFocus(false);
  // Focus is lost and regained in separate frames, so that the Canceled phase can be seen in
  // between.
  Frame();
  EXPECT_FALSE(Engine::Get().hasFocus());
  EXPECT_EQ(Phases(), std::vector<P>{P::Canceled});
  input->InjectPointerUp(50, 50);  // the release comes late, to nothing
  input->InjectFocus(true);
  Frame();
  EXPECT_TRUE(Engine::Get().hasFocus());
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  Input::SetMultiTouchEnabled(false);
  input->InjectEvent(FingerEvent(SDL_FINGERDOWN, 1, 1, 0.1f, 0.1f));
  input->InjectEvent(FingerEvent(SDL_FINGERDOWN, 1, 2, 0.9f, 0.9f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // This is the first finger: 0.1 * 1080 = 108 and, measured from the bottom, 1920 - 0.1 * 1920 =
  // 1728.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(108, 1728));
  // The ignored finger's moves and release stay ignored.
  input->InjectEvent(FingerEvent(SDL_FINGERUP, 1, 2, 0.9f, 0.9f));
  input->InjectEvent(FingerEvent(SDL_FINGERUP, 1, 1, 0.1f, 0.1f));
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  Frame();
  // With no touch held any more, the finger ignored before may start one; being ignored does not
  // stick to its id.
  input->InjectEvent(FingerEvent(SDL_FINGERDOWN, 1, 2, 0.9f, 0.9f));
  Frame();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});

  Engine::Get().Reset();  // multi-touch is on again
  input->InjectEvent(FingerEvent(SDL_FINGERDOWN, 1, 1, 0.1f, 0.1f));
  input->InjectEvent(FingerEvent(SDL_FINGERDOWN, 1, 2, 0.9f, 0.9f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Touch ids are handed out from 0 and are not SDL's finger ids, which are 1 and 2 here.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
}

TEST_F(InputTest, SdlsOwnQueueIsDrainedThroughTheWindowMapping) {
  // SDL accepts pushed events only while its event subsystem runs; the matching quit call ends
  // this test.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // A window drawn at half the screen's pixels: window points double.
  input->windowToScreen = [](float x, float y) { return Vec2(x * 2, y * 2); };
  SDL_Event down = MouseEvent(SDL_MOUSEBUTTONDOWN, 0, 100, 300);
  SDL_PushEvent(&down);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // The mapping comes first and the flip second: (100, 300) doubles to (200, 600), then y becomes
  // 1920 - 600 = 1320.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(200, 1920 - 600));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frame();
  EXPECT_TRUE(Engine::Get().quitRequested());
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(InputTest, TheFilterSeesEventsFirstAndMayConsumeThem) {
  int seen = 0;
  // Returning true consumes the event. Injected events pass through the filter as well, so it
  // counts both keys, while only Space goes on to become a touch.
  input->eventFilter = [&seen](const SDL_Event& e) {
    ++seen;
    return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11;
  };
  input->InjectKey(SDLK_F11, true);
  input->InjectKey(SDLK_SPACE, true);
  Frame();
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, OverflowAndOutOfRangeReadsAreHarmless) {
  // Equal moves are not merged, so each takes a slot. The 10 beyond the capacity are dropped and
  // counted rather than overwriting memory or growing the queue.
  for (int i = 0; i < InputSystem::kQueueCapacity + 10; ++i) input->InjectPointerMove(1, 1);
  EXPECT_EQ(input->droppedInjected(), 10u);
  Frame();
  EXPECT_EQ(input->pendingInjected(), 0);
  // An index out of range, on either side, yields a touch whose fingerId is -1.
  EXPECT_EQ(Input::GetTouch(-1).fingerId, -1);
  EXPECT_EQ(Input::GetTouch(99).fingerId, -1);
  // More fingers than there is room for: the extra ones are ignored.
  for (int f = 0; f < Input::kMaxTouches + 3; ++f) input->InjectEvent(FingerEvent(SDL_FINGERDOWN, 1, f, 0.5f, 0.5f));
  Frame();
  EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
}

TEST_F(InputTest, PollingTapsAllocatesNothing) {
  // Whatever is allocated once on first use happens here, before counting starts. The test polls
  // directly instead of running frames, so that only the input code is measured.
  input->PollInput();  // warm
  test::CountAllocations allocations;
  for (int i = 0; i < 50; ++i) {
    input->InjectPointerDown(10, 20);
    input->InjectKey(SDLK_SPACE, true);
    input->PollInput();
    input->InjectPointerMove(30, 40);
    input->InjectKey(SDLK_SPACE, true, true);
    input->PollInput();
    input->InjectPointerUp(30, 40);
    input->InjectKey(SDLK_SPACE, false);
    input->PollInput();
    // The poll before reported the touches as Ended; this one clears them, so each round starts
    // with none.
    input->PollInput();
  }
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace zz

namespace zz {
namespace {

TEST(InputQuitKeyTest, CtrlQQuitsAndQAloneOrWithAltDoesNot) {
  struct Case {
    const char* name;
    uint16_t mod;
    bool quits;
  };
  const Case cases[] = {
      {"Ctrl+Q", KMOD_LCTRL, true},
      {"right Ctrl+Q", KMOD_RCTRL, true},
      {"Q", KMOD_NONE, false},
      {"Alt+Q", KMOD_LALT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the quit request of the row before, without which the plain Q row would fail after
    // the Ctrl rows.
    Engine::Get().Reset();
    InputSystem& input = InputSystem::Get();
    input.InjectKey(SDLK_q, true, false, c.mod);
    Engine::Get().RunFrames(1);
    EXPECT_EQ(Engine::Get().quitRequested(), c.quits);
    EXPECT_EQ(Input::touchCount(), 0);  // never a tap
  }
  Engine::Get().Reset();
}

}  // namespace
}  // namespace zz
