// Buttons under the pointer: down, exit, enter, up and click, routed to the topmost widget.
#include "support/alloc_counter.h"
#include "engine/render/ui/text.h"
#include "engine/render/ui/ui_fixture.h"

#include <functional>
#include <string>

namespace zz {
namespace {

// Writes what a button hears as one line: "down exit up".
void Record(Button* b, std::string& log) {
  // Captures log by reference, and the listeners below keep copies of this lambda, so the string
  // must outlive any event the button can still raise. The space goes in front of each word but
  // the first.
  auto add = [&log](const char* word) {
    if (!log.empty()) log += ' ';
    log += word;
  };
  b->onPointerDown.Add([add](const PointerEventData&) { add("down"); });
  b->onPointerUp.Add([add](const PointerEventData&) { add("up"); });
  b->onPointerExit.Add([add](const PointerEventData&) { add("exit"); });
  b->onPointerEnter.Add([add](const PointerEventData&) { add("enter"); });
  b->onClick.Add([add] { add("click"); });
}

class ButtonTest : public test::UiFixture {
 protected:
  InputSystem& input() { return InputSystem::Get(); }
};

TEST_F(ButtonTest, TutorialATapClicksTheButton) {
  Button* play = MakeButton("Play", canvasNode, {0, 0}, {400, 200});  // pixels 340..740, 860..1060
  int clicks = 0;
  play->onClick.Add([&clicks] { ++clicks; });
  input().InjectPointerDown(540, 960);
  Frame();
  EXPECT_TRUE(play->isPressed());
  input().InjectPointerUp(540, 960);
  Frame();
  EXPECT_FALSE(play->isPressed());
  EXPECT_EQ(clicks, 1);
}

struct GestureCase {
  const char* name;
  std::vector<std::pair<char, Vec2>> steps;  // 'd' down, 'm' move, 'u' up; one frame each
  const char* heard;
};

// Checks the whole string, so a surplus or misplaced event fails as well as a missing one. A press
// that starts on the button owns the gesture: leaving gives exit, and letting go outside gives up
// with no click. A press that starts outside gives nothing, not even enter when it slides in.
TEST_F(ButtonTest, DownExitEnterUpAndClickFollowThePointer) {
  const Vec2 in{540, 960}, out{100, 100};
  const GestureCase cases[] = {
      {"tap", {{'d', in}, {'u', in}}, "down up click"},
      {"slide off and let go", {{'d', in}, {'m', out}, {'u', out}}, "down exit up"},
      {"slide off and back", {{'d', in}, {'m', out}, {'m', in}, {'u', in}}, "down exit enter up click"},
      {"move inside", {{'d', in}, {'m', {600, 1000}}, {'u', {600, 1000}}}, "down up click"},
      {"press outside, slide in", {{'d', out}, {'m', in}, {'u', in}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset engine, so canvasNode and canvas from the last round must be
    // replaced before MakeButton uses them.
    Engine::Get().Reset();
    canvas = (canvasNode = Node::Create("Canvas"))->AddComponent<Canvas>();
    std::string heard;
    Record(MakeButton("B", canvasNode, {0, 0}, {400, 200}), heard);
    for (const auto& [kind, at] : c.steps) {
      if (kind == 'd') input().InjectPointerDown(at.x, at.y);
      if (kind == 'm') input().InjectPointerMove(at.x, at.y);
      if (kind == 'u') input().InjectPointerUp(at.x, at.y);
      Frame();
    }
    Frame();
    EXPECT_EQ(heard, c.heard);
  }
}

// Down and up queued before the same frame are spread over two frames: the first hears only the
// press, the second the release and the click.
TEST_F(ButtonTest, ATapWithinOneFrameStillPressesThenClicks) {
  std::string heard;
  Record(MakeButton("B", canvasNode, {0, 0}, {400, 200}), heard);
  input().InjectPointerDown(540, 960);
  input().InjectPointerUp(540, 960);
  Frame();
  EXPECT_EQ(heard, "down");
  Frame();
  EXPECT_EQ(heard, "down up click");
}

// Which of the widgets takes a press at the screen centre.
struct TopmostCase {
  const char* name;
  // Builds the widgets on the given canvas and stores through expected the button that should be
  // hit, or nullptr when none should be. The lambdas below capture nothing, which lets them
  // convert to this plain function pointer.
  void (*build)(Node* canvas, Button*& expected);
};

TEST_F(ButtonTest, TheTopmostRaycastTargetTakesTheHit) {
  const TopmostCase cases[] = {
      {"later sibling",
       [](Node* c, Button*& want) {
         MakeButton("First", c, {0, 0}, {300, 300});
         want = MakeButton("Second", c, {0, 0}, {300, 300});
       }},
      {"deeper child over its parent",
       [](Node* c, Button*& want) {
         Button* parent = MakeButton("Parent", c, {0, 0}, {600, 600});
         want = MakeButton("Child", parent->node(), {0, 0}, {100, 100});
       }},
      {"earlier sibling's child is below the later sibling",
       [](Node* c, Button*& want) {
         // Topmost goes by the tree walked parent first: First, FirstChild, Second. FirstChild is
         // deeper, but the whole branch of First lies below Second.
         Button* first = MakeButton("First", c, {0, 0}, {300, 300});
         MakeButton("FirstChild", first->node(), {0, 0}, {100, 100});
         want = MakeButton("Second", c, {0, 0}, {300, 300});
       }},
      {"a label bubbles to its button",
       [](Node* c, Button*& want) {
         want = MakeButton("Button", c, {0, 0}, {300, 300});
         RectTransform* label = Box("Label", want->node(), {0, 0}, {200, 50});
         label->node()->AddComponent<Text>()->SetText("PLAY");
       }},
      {"a blocking picture swallows the press",
       [](Node* c, Button*& want) {
         // Cover has an Image and no Button on it or on the canvas above it. It fills the 1080 x
         // 1920 screen, so the press stops there and the answer is no button, rather than Under.
         MakeButton("Under", c, {0, 0}, {300, 300});
         Picture("Cover", c, {0, 0}, {1080, 1920});
         want = nullptr;
       }},
      {"a picture that is no raycast target lets it through",
       [](Node* c, Button*& want) {
         want = MakeButton("Under", c, {0, 0}, {300, 300});
         Picture("Glow", c, {0, 0}, {1080, 1920})->raycastTarget = false;
       }},
      {"a hidden cover lets it through",
       [](Node* c, Button*& want) {
         want = MakeButton("Under", c, {0, 0}, {300, 300});
         Picture("Cover", c, {0, 0}, {1080, 1920})->node()->SetActive(false);
       }},
      {"a higher canvas is on top though made first",
       [](Node* c, Button*& want) {
         Node* popup = Node::Create("Popup");
         popup->AddComponent<Canvas>()->sortingOrder = 5;
         want = MakeButton("Close", popup, {0, 0}, {100, 100});
         MakeButton("Below", c, {0, 0}, {300, 300});
       }},
      {"of equal canvases the later in the tree is on top, whenever each was switched on",
       [](Node* c, Button*& want) {
         Node* other = Node::Create("Other");
         other->AddComponent<Canvas>();
         want = MakeButton("OnOther", other, {0, 0}, {300, 300});
         MakeButton("OnFirst", c, {0, 0}, {300, 300});
         // Switching the first canvas off and on makes it the last one enabled. A list kept in
         // order of enabling would now put OnFirst on top, while the tree still has Other later.
         c->GetComponent<Canvas>()->SetEnabled(false);
         c->GetComponent<Canvas>()->SetEnabled(true);
       }},
      {"a canvas inside a canvas is part of it, its own order aside",
       [](Node* c, Button*& want) {
         // Inner's order of 5 does not lift it out of the outer canvas. Its button keeps its place
         // in the tree, below the later sibling.
         RectTransform* inner = Box("Inner", c, {0, 0}, {600, 600});
         inner->node()->AddComponent<Canvas>()->sortingOrder = 5;
         MakeButton("InInner", inner->node(), {0, 0}, {300, 300});
         want = MakeButton("Later", c, {0, 0}, {300, 300});
       }},
      {"a switched-off canvas takes no hit",
       [](Node* c, Button*& want) {
         Node* popup = Node::Create("Popup");
         popup->AddComponent<Canvas>()->sortingOrder = 5;
         MakeButton("Close", popup, {0, 0}, {100, 100});
         popup->GetComponent<Canvas>()->SetEnabled(false);
         want = MakeButton("Below", c, {0, 0}, {300, 300});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    canvasNode = Node::Create("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
    Button* want = nullptr;
    c.build(canvasNode, want);
    EXPECT_EQ(UISystem::Get().ButtonAt({540, 960}), want);
    input().InjectPointerDown(540, 960);
    Frame();
    if (want) {
      EXPECT_TRUE(want->isPressed());
    }
    input().InjectPointerUp(540, 960);
    Frame();
  }
}

// ButtonAt is asked before the first change and after every step, so an order kept from an earlier
// query must be renewed by each kind of change. The steps build on one another and must run as
// listed.
TEST_F(ButtonTest, TheTopmostFollowsTheTreeAsItChangesBetweenPresses) {
  Button* under = MakeButton("Under", canvasNode, {0, 0}, {300, 300});
  UISystem& ui = UISystem::Get();
  ASSERT_EQ(ui.ButtonAt({540, 960}), under);
  Button* over = MakeButton("Over", canvasNode, {0, 0}, {300, 300});
  RectTransform* top = Box("Top", canvasNode, {0, 0}, {1080, 1920});  // no graphic yet
  Node* holder = Box("Holder", canvasNode, {0, 0}, {1080, 1920})->node();
  struct Step {
    const char* change;
    std::function<void()> apply;
    Button* expected;
  };
  Image* cover = nullptr;
  // The lambdas capture by reference because the fourth step sets cover and the last one destroys
  // it. The pointer under is not dereferenced after the third step has destroyed its node.
  const Step steps[] = {
      {"a new button over it", [] {}, over},
      {"moved under a later node", [&] { under->node()->SetParent(holder); }, under},
      {"destroyed", [&] { Node::Destroy(under->node()); Frame(); }, over},
      {"a picture added to a node on top", [&] { cover = top->node()->AddComponent<Image>(); }, nullptr},
      {"that picture's node hidden", [&] { top->node()->SetActive(false); }, over},
      {"shown again", [&] { top->node()->SetActive(true); }, nullptr},
      {"that picture destroyed", [&] { Node::Destroy(cover); Frame(); }, over},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.change);
    s.apply();
    EXPECT_EQ(ui.ButtonAt({540, 960}), s.expected);
  }
}

// Sees the hooks that a subclass gets even while the button is not interactable.
class HookProbe : public Button {
 public:
  int downs = 0, ups = 0;
  // Counts before calling the base, so the count shows that the hook ran, whatever Button then
  // does with the event.
  void OnPointerDown(const PointerEventData& d) override {
    ++downs;
    Button::OnPointerDown(d);
  }
  void OnPointerUp(const PointerEventData& d) override {
    ++ups;
    Button::OnPointerUp(d);
  }
};

TEST_F(ButtonTest, ANonInteractableButtonRaisesNothing) {
  Image* img = Picture("Buy", canvasNode, {0, 0}, {400, 200});
  HookProbe* buy = img->node()->AddComponent<HookProbe>();
  buy->interactable = false;
  std::string heard;
  Record(buy, heard);
  input().InjectPointerDown(540, 960);
  Frame();
  input().InjectPointerMove(10, 10);
  Frame();
  input().InjectPointerMove(540, 960);
  Frame();
  input().InjectPointerUp(540, 960);
  Frame();
  EXPECT_EQ(heard, "");
  // A subclass still hears the press (to shake, say).
  EXPECT_EQ(buy->downs, 1);
  EXPECT_EQ(buy->ups, 1);
}

TEST_F(ButtonTest, AButtonHiddenWhileHeldHearsNoMore) {
  Button* b = MakeButton("B", canvasNode, {0, 0}, {400, 200});
  std::string heard;
  Record(b, heard);
  input().InjectPointerDown(540, 960);
  Frame();
  // The button is hidden for one whole frame and shown again before the release. The press is not
  // taken up again, so up and click both stay out.
  b->node()->SetActive(false);
  Frame();
  b->node()->SetActive(true);
  input().InjectPointerUp(540, 960);
  Frame();
  EXPECT_EQ(heard, "down");
  EXPECT_FALSE(b->isPressed());
}

TEST_F(ButtonTest, FocusLossLetsGoWithoutAClick) {
  std::string heard;
  Record(MakeButton("B", canvasNode, {0, 0}, {400, 200}), heard);
  input().InjectPointerDown(540, 960);
  Frame();
  // The pointer is still over the button here, so an ordinary release would click. Losing focus
  // gives up alone.
  input().InjectFocus(false);
  Frame();
  EXPECT_EQ(heard, "down up");
}

TEST_F(ButtonTest, TwoFingersPressTwoButtonsAndKeysTapAtThePointer) {
  std::string left, right;
  Record(MakeButton("L", canvasNode, {-300, 0}, {200, 200}), left);
  Record(MakeButton("R", canvasNode, {300, 0}, {200, 200}), right);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 3;
  f.tfinger.fingerId = 1;
  // SDL gives touch positions as fractions from 0 to 1, so 240 / 1080 is pixel 240, the centre of
  // the left button (540 - 300). Half the height is 960 whichever end y is counted from.
  f.tfinger.x = 240.0f / 1080;
  f.tfinger.y = 0.5f;
  input().InjectEvent(f);
  f.tfinger.fingerId = 2;
  f.tfinger.x = 840.0f / 1080;
  input().InjectEvent(f);
  Frame();
  f.type = SDL_FINGERUP;
  input().InjectEvent(f);  // the right finger lets go
  Frame();
  EXPECT_EQ(left, "down");
  EXPECT_EQ(right, "down up click");
  // Space taps where the pointer last was: on the right button.
  input().InjectKey(SDLK_SPACE, true);
  input().InjectKey(SDLK_SPACE, false);
  // Key down and up were queued together, so the tap needs two frames, as a pointer tap within one
  // frame does.
  Frame();
  Frame();
  EXPECT_EQ(right, "down up click down up click");
}

TEST_F(ButtonTest, RoutingTapsAllocatesNothing) {
  Button* b = MakeButton("B", canvasNode, {0, 0}, {400, 200});
  // Each one lies over B, being made later, and the odd ones are raycast targets. They start no
  // further left than pixel 540 - 25 = 515, clear of the taps at 340 to 394, so B still gets every
  // press.
  for (int i = 0; i < 20; ++i) Picture("Decor", canvasNode, {float(i * 10), 0}, {50, 50})->raycastTarget = i % 2;
  int clicks = 0;
  b->onClick.Add([&clicks] { ++clicks; });
  InputSystem& in = input();
  UISystem& ui = UISystem::Get();
  // Polls input first, then lets the UI act on it. A full Frame() would bring other engine work
  // into the count.
  auto poll = [&] {
    in.PollInput();
    ui.PollInput();
  };
  poll();
  test::CountAllocations allocations;
  for (int i = 0; i < 50; ++i) {
    // With i = 0 this is the very left edge of B, 540 - 200 = 340, which counts as inside: all 50
    // rounds must click.
    in.InjectPointerDown(340 + i, 960);
    poll();
    in.InjectPointerMove(10, 10);
    poll();
    in.InjectPointerMove(345 + i, 960);
    poll();
    in.InjectPointerUp(345 + i, 960);
    poll();
    poll();
  }
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_EQ(clicks, 50);
}

}  // namespace
}  // namespace zz
