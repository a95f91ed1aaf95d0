// Colour pulses: a sprite, text or image throbbing between two colours.
#include "presentation/color_relays.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zz {
namespace {

constexpr Color kFrom{1, 0, 0, 1};
constexpr Color kTo{0, 0, 1, 1};

// Tweened colours are sums of float steps, so they are compared per channel, alpha included,
// within a small tolerance.
bool Near(Color a, Color b, float eps = 1e-4f) {
  return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
         std::fabs(a.a - b.a) < eps;
}

class ColorRelayTest : public ::testing::Test {
 protected:
  // Resetting before and after each test keeps nodes and tweens from leaking into the next one,
  // which matters where tweens are counted.
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }

  // A bullet's picture with its pulse, disabled until the test enables it.
  SpriteColorRelay* MakeSpritePulse(float speed) {
    Node* n = Node::Create("Bullet");
    sprite = n->AddComponent<SpriteRenderer>();
    SpriteColorRelay* relay = n->AddComponent<SpriteColorRelay>();
    // Enabling is what starts the pulse, so the relay stays off while its target, speed and
    // colours are filled in.
    relay->SetEnabled(false);
    relay->image = sprite;
    relay->speed = speed;
    relay->SetupColors(kFrom, kTo);
    return relay;
  }

  // Set by MakeSpritePulse and null until then; the node holds the component, not the fixture.
  SpriteRenderer* sprite = nullptr;
};

TEST_F(ColorRelayTest, Tutorial_ABulletThrobs) {
  SpriteColorRelay* pulse = MakeSpritePulse(0.5f);
  // White is neither end of the pulse, so the next check proves that enabling wrote the colour.
  sprite->color = Color::White();
  pulse->SetEnabled(true);
  EXPECT_EQ(sprite->color, kFrom);  // enabling starts from fromColor
  Engine::Get().RunFrames(30);      // half a second: all the way to toColor
  EXPECT_TRUE(Near(sprite->color, kTo));
  Engine::Get().RunFrames(30);      // and back
  EXPECT_TRUE(Near(sprite->color, kFrom));
  pulse->SetEnabled(false);
  // An exact comparison, where the one before allowed a tolerance: once disabled, the sprite holds
  // fromColor itself and no tween is left on it.
  EXPECT_EQ(sprite->color, kFrom);
  EXPECT_EQ(Tweens::CountOf(sprite), 0);
}

// Speed is the length of one leg in seconds, so 0.5 means 30 frames out and 30 back. Five rounds
// are run so that any timing drift would add up and show.
TEST_F(ColorRelayTest, HalfSpeedPulseIsBackEverySecond) {
  MakeSpritePulse(0.5f)->SetEnabled(true);
  for (int second = 1; second <= 5; ++second) {
    Engine::Get().RunFrames(30);
    EXPECT_TRUE(Near(sprite->color, kTo)) << "half way through second " << second;
    Engine::Get().RunFrames(30);
    EXPECT_TRUE(Near(sprite->color, kFrom)) << "at second " << second;
  }
}

// The colours are read when a round begins. Counted in frames: new colours are set at 15, the old
// toColor is reached at 30 and the old fromColor at 60, then white at 90 and green at 120.
TEST_F(ColorRelayTest, NewColoursTakeEffectAtTheNextPulse) {
  SpriteColorRelay* pulse = MakeSpritePulse(0.5f);
  pulse->SetEnabled(true);
  Engine::Get().RunFrames(15);
  const Color green{0, 1, 0, 1}, white = Color::White();
  pulse->SetupColors(green, white);
  Engine::Get().RunFrames(15);
  EXPECT_TRUE(Near(sprite->color, kTo));  // this round still runs to the old colours
  Engine::Get().RunFrames(30);
  EXPECT_TRUE(Near(sprite->color, kFrom));
  Engine::Get().RunFrames(30);
  EXPECT_TRUE(Near(sprite->color, white));  // the next round takes the new ones
  Engine::Get().RunFrames(30);
  EXPECT_TRUE(Near(sprite->color, green));
}

TEST_F(ColorRelayTest, EnablingAgainRestartsFromFromColor) {
  SpriteColorRelay* pulse = MakeSpritePulse(0.5f);
  pulse->SetEnabled(true);
  // 20 of the 30 frames leave the sprite two thirds of the way to toColor, so a pulse that merely
  // resumed would not show fromColor after enabling.
  Engine::Get().RunFrames(20);
  pulse->SetEnabled(false);
  pulse->SetEnabled(true);
  EXPECT_EQ(sprite->color, kFrom);
  Engine::Get().RunFrames(30);
  EXPECT_TRUE(Near(sprite->color, kTo));
}

TEST_F(ColorRelayTest, DestroyedRelayLeavesThePictureWhereItIs) {
  SpriteColorRelay* pulse = MakeSpritePulse(0.5f);
  pulse->SetEnabled(true);
  Engine::Get().RunFrames(10);
  // Only the relay component is destroyed, so the sprite lives on and can still be read.
  Node::Destroy(pulse);
  Engine::Get().RunFrames(1);
  // Read after a frame has run, so that the destruction has been carried out before the colour is
  // noted.
  const Color held = sprite->color;
  Engine::Get().RunFrames(120);
  EXPECT_EQ(sprite->color, held);
}

// These two relays are given no speed and take 0.2 seconds per leg, which is 12 frames.
TEST_F(ColorRelayTest, TextAndImagePulseEveryFifthOfASecond) {
  Node* label = Node::Create("Label");
  Text* text = label->AddComponent<Text>();
  TextColorRelay* textPulse = label->AddComponent<TextColorRelay>();
  textPulse->SetEnabled(false);
  textPulse->text = text;
  textPulse->fromColor = kFrom;
  textPulse->toColor = kTo;
  Node* icon = Node::Create("Icon");
  Image* image = icon->AddComponent<Image>();
  ImageColorRelay* imagePulse = icon->AddComponent<ImageColorRelay>();
  imagePulse->SetEnabled(false);
  imagePulse->image = image;
  imagePulse->fromColor = kFrom;
  imagePulse->toColor = kTo;

  textPulse->SetEnabled(true);
  imagePulse->SetEnabled(true);
  EXPECT_EQ(text->color, kFrom);
  EXPECT_EQ(image->color, kFrom);
  for (int round = 0; round < 3; ++round) {
    Engine::Get().RunFrames(12);  // 0.2 s
    EXPECT_TRUE(Near(text->color, kTo));
    EXPECT_TRUE(Near(image->color, kTo));
    Engine::Get().RunFrames(12);
    EXPECT_TRUE(Near(text->color, kFrom));
    EXPECT_TRUE(Near(image->color, kFrom));
  }
  // Disabling them lets the pulse go on.
  textPulse->SetEnabled(false);
  imagePulse->SetEnabled(false);
  // Unlike the sprite relay, these neither stop nor return to fromColor when disabled: the colour
  // was at fromColor, and 12 more frames still carry it to toColor.
  Engine::Get().RunFrames(12);
  EXPECT_TRUE(Near(text->color, kTo));
  EXPECT_TRUE(Near(image->color, kTo));
}

// No target is assigned to the three relays. Running half a second must neither fail nor leave a
// tween behind, and the count covers tweens on every object.
TEST_F(ColorRelayTest, RelayWithoutTargetDoesNothing) {
  Node* n = Node::Create("Empty");
  n->AddComponent<SpriteColorRelay>();
  n->AddComponent<TextColorRelay>();
  n->AddComponent<ImageColorRelay>();
  Engine::Get().RunFrames(30);
  EXPECT_EQ(Tweens::activeCount(), 0);
}

}  // namespace
}  // namespace zz
