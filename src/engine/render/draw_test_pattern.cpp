/*
 * Builds one node tree under a single root: first the world half seen by a camera, then the UI
 * half under a canvas. The root also carries the component that owns the materials, and both
 * halves give renderers and images the addresses of its members. Pictures come by name from the
 * pattern's own library. Small helpers create a node with its drawing component and return that
 * component, so the builders set only what differs from the defaults.
 */
#include "engine/render/draw_test_pattern.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"

#include <cmath>

namespace zz {
namespace {

constexpr Color kAccent{1.0f, 0.30f, 0.36f, 1};
constexpr Color kPlain{0.86f, 0.88f, 0.93f, 1};
constexpr Color kNight{0.12f, 0.14f, 0.25f, 1};

// The pattern's materials, alive as long as its root.
class PatternMaterials : public Component {
 public:
  Material background{"Background", "tpBackground"};
  Material finish{"Sprite", "tpFinish"};
  Material beam{"Sprite", "tpBeam"};
  Material cannon{"TwoColor", "tpCannon"};
  Material glow{"Additive", "tpGlow"};
  Material uiDuo{"TwoColor", "tpUiDuo"};
  Material cover{"GlobalSplash", "tpCover"};
};

// Circles its node around where it started, so its trail has something to show.
class Circler : public Component {
 public:
  // The circle's middle is not read from the node, so whoever adds the component must set it; left
  // alone, the node circles the origin.
  Vec3 centre{};
  float radius = 1.5f;
  float degreesPerSecond = 240;

 protected:
  // Placing the node here as well puts it on the circle before its first Update instead of leaving
  // it at the middle.
  void Start() override { Place(); }
  void Update() override { Place(); }

 private:
  void Place() {
    // The angle comes from the clock rather than from adding up frame steps, so the same time
    // gives the same place at any frame rate. At 240 degrees a second a turn takes 1.5 s, and
    // after 0.375 s the node is straight above the centre.
    const float a = Time::time() * degreesPerSecond * kDeg2Rad;
    node()->SetPosition(centre + Vec3{std::cos(a) * radius, std::sin(a) * radius, 0});
  }
};

// The first lookup draws the whole set of pictures, because TestPatternArt fills its library on
// first use.
const Sprite* Art(std::string_view name) { return TestPatternArt().FindSprite(name); }
const Texture* ArtTexture(std::string_view name) { return TestPatternArt().FindTexture(name); }

SpriteRenderer* Picture(Node* parent, const char* name, Vec2 at, std::string_view art, Color color, int order) {
  Node* n = Node::Create(name, parent);
  n->SetPosition({at.x, at.y, 0});
  SpriteRenderer* sr = n->AddComponent<SpriteRenderer>();
  sr->SetSprite(Art(art));
  sr->color = color;
  sr->sortingOrder = order;
  return sr;
}

SpriteRenderer* Stretched(Node* parent, const char* name, Vec2 at, std::string_view art, SpriteDrawMode mode,
                          Vec2 size, Color color, int order) {
  SpriteRenderer* sr = Picture(parent, name, at, art, color, order);
  sr->drawMode = mode;
  sr->size = size;
  return sr;
}

// With both anchors on one point the size delta is the full size and the position an offset from
// that point: anchor {0.5, 1} with {0, -130} lies 130 units below the middle of the parent's top
// edge.
RectTransform* Box(Node* parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

Image* UiPicture(Node* parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, std::string_view art, Color color) {
  Image* img = Box(parent, name, anchor, at, size)->node()->AddComponent<Image>();
  // An empty name means no picture, which the UI drawing shows as plain colour; a sprite whose
  // texture can't be found would show nothing.
  img->sprite = art.empty() ? nullptr : Art(art);
  img->color = color;
  return img;
}

// The box does more than place the words: UiText wraps them at its width and aligns them inside
// it.
Text* Label(Node* parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, std::string_view text, int fontSize,
            TextAnchor alignment) {
  Text* t = Box(parent, name, anchor, at, size)->node()->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->alignment = alignment;
  return t;
}

void BuildWorld(Node* root, PatternMaterials& mats) {
  Node* camNode = Node::Create("Camera", root);
  camNode->SetPosition({0, 0, -10});
  Camera* cam = camNode->AddComponent<Camera>();
  // Half the height of the view: 8 shows 16 units from top to bottom, and 9 across in a 1080 x
  // 1920 picture. The 9.4 x 16.4 background therefore reaches 0.2 units past each edge.
  cam->orthographicSize = 8;
  cam->backgroundColor = {0.02f, 0.02f, 0.05f, 1};

  // Background: gradient, ring pattern, a light flash.
  mats.background.SetMainColor({0.05f, 0.055f, 0.094f, 1});
  mats.background.SetColor("_BottomColor", kNight);
  mats.background.SetTexture("_TileTex", ArtTexture("tp_tile"));
  // A full flash of 1 goes 35 % of the way to white, so this is a faint one.
  mats.background.SetFloat("_Flash", 0.08f);
  SpriteRenderer* bg = Stretched(root, "Background", {0, 0}, {}, SpriteDrawMode::Sliced, {9.4f, 16.4f},
                                 Color::White(), -100);
  // Stretched always looks up a sprite, even for the empty name given here, so it is cleared
  // outright; the background look draws from its material and takes no picture.
  bg->sprite = nullptr;
  bg->material = &mats.background;

  // Walls: spiked (the teeth repeat whole) and plain (nine-sliced).
  Stretched(root, "WallL", {-4.25f, 0.5f}, "tp_spike", SpriteDrawMode::Sliced, {0.5f, 9.0f}, kAccent, 10);
  // The panel's 16-pixel borders are 0.25 units each, so a wall 0.5 wide is all border across and
  // only its height has a centre to stretch.
  Stretched(root, "WallR", {4.25f, 0.5f}, "tp_panel", SpriteDrawMode::Sliced, {0.5f, 9.0f}, kPlain, 10)->flipX =
      true;

  // Finish line: chequers of 0.5 units repeating along the line.
  mats.finish.SetMainTexture(ArtTexture("tp_finish"));
  // One copy is 32 pixels at 64 per unit, or 0.5 units, and 7.6 / 0.5 = 15.2. The scale must
  // follow the width given below, or the chequers are no longer square.
  mats.finish.SetMainTextureScale({15.2f, 1});
  Stretched(root, "FinishLine", {0, 4.9f}, "tp_finish", SpriteDrawMode::Tiled, {7.6f, 0.5f}, Color::White(), 8)
      ->material = &mats.finish;

  // Laser: the beam's texture once per unit, squeezed to 0.6 of its height.
  mats.beam.SetMainTexture(ArtTexture("tp_beam"));
  // 14 copies along 7 units make one every 0.5 units, the picture's own width.
  mats.beam.SetMainTextureScale({14, 1});
  SpriteRenderer* beam =
      Stretched(root, "Beam", {0, 3.9f}, "tp_beam", SpriteDrawMode::Tiled, {7.0f, 0.45f}, kAccent, 14);
  beam->material = &mats.beam;
  // The node's scale acts on top of the renderer's size: 0.45 * 0.6 leaves the beam 0.27 units
  // thick, with its length unchanged.
  beam->node()->SetLocalScale({1, 0.6f, 1});

  // Two-colour cannon, turned.
  mats.cannon.SetColor("_BlackColor", kAccent);
  mats.cannon.SetColor("_WhiteColor", Color::White());
  SpriteRenderer* cannon =
      Stretched(root, "Cannon", {-2.2f, 2.6f}, "tp_cannon", SpriteDrawMode::Sliced, {1.2f, 1.2f}, Color::White(), 14);
  cannon->material = &mats.cannon;
  cannon->node()->SetLocalEulerAngles({0, 0, 30});

  // Sorting: the red ball is made first but ordered above the blue one.
  Picture(root, "Red", {1.2f, 2.3f}, "tp_ball", {1, 0.25f, 0.3f, 1}, 6);
  Picture(root, "Blue", {0.7f, 2.6f}, "tp_ball", {0.3f, 0.55f, 1, 1}, 5);
  SpriteRenderer* flipped = Picture(root, "Flipped", {2.7f, 2.5f}, "tp_ball", {0.4f, 1, 0.6f, 1}, 5);
  // The ball's grey band runs along a diagonal, which is what makes the mirroring and the turn
  // visible; a plain disc would look the same either way.
  flipped->flipX = true;
  flipped->node()->SetLocalEulerAngles({0, 0, 20});
  SpriteRenderer* big = Picture(root, "Big", {2.6f, 0.6f}, "tp_ball", {1, 0.85f, 0.2f, 0.7f}, 4);
  big->node()->SetLocalScale({1.5f, 1.5f, 1});

  // A particle burst, simulated in the world.
  Node* sparks = Node::Create("Sparks", root);
  sparks->SetPosition({-0.6f, 0.4f, 0});
  ParticleEmitter* pe = sparks->AddComponent<ParticleEmitter>();
  // A fixed seed gives the same burst on each run, which comparing against golden images depends
  // on.
  pe->randomSeed = 7;
  pe->settings.looping = false;
  // No steady stream and no loop: the 40 particles of the burst are all there is.
  pe->settings.rate = 0;
  pe->settings.burstCount = 40;
  pe->settings.lifetime = 2.5f;
  pe->settings.speed = 2.2f;
  pe->settings.speedMin = 0.6f;
  pe->settings.size = 0.3f;
  pe->settings.sizeOverLifeEnd = 0.3f;
  pe->settings.startColor = {1, 0.7f, 0.2f, 1};
  pe->settings.simulationSpace = SimulationSpace::World;
  pe->sortingOrder = 15;
  pe->Play();

  // A trail behind a circling node.
  Node* comet = Picture(root, "Comet", {-1.5f, -1.6f}, "tp_ball", {0.5f, 1, 1, 1}, 13)->node();
  comet->SetLocalScale({0.4f, 0.4f, 1});
  Circler* circler = comet->AddComponent<Circler>();
  // Repeats the position given to Picture above; the two should change together.
  circler->centre = {-1.5f, -1.6f, 0};
  TrailRenderer* tr = comet->AddComponent<TrailRenderer>();
  // At 240 degrees a second, 0.5 s of trail covers 120 degrees, a third of the circle.
  tr->time = 0.5f;
  tr->startWidth = 0.35f;
  tr->endWidth = 0;
  tr->minVertexDistance = 0.05f;
  tr->SetStartColor({0.5f, 1, 1, 1});
  // The same colour with zero alpha, so the tail fades out without shifting its hue.
  tr->SetEndColor({0.5f, 1, 1, 0});
  tr->sortingOrder = 12;

  // A ball under gravity, drawn between its physics steps.
  SpriteRenderer* faller = Picture(root, "Faller", {2.0f, -0.8f}, "tp_ball", Color::White(), 13);
  Rigidbody2D* rb = faller->node()->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0.5f);
  rb->SetAngularVelocity(90);

  // World text.
  Node* title = Node::Create("Title", root);
  title->SetPosition({0, -3.6f, 0});
  TextMesh* tm = title->AddComponent<TextMesh>();
  tm->SetText("ZIGZAG +1");
  tm->fontSize = 12;
  tm->color = {1, 0.95f, 0.7f, 1};
  tm->sortingOrder = 16;

  // Lava and its additive glow.
  Stretched(root, "Lava", {0, -7.2f}, "tp_lava", SpriteDrawMode::Tiled, {9.4f, 2.0f}, kAccent, 20);
  mats.glow.SetMainColor({1, 1, 1, 1});
  Stretched(root, "Glow", {0, -5.2f}, "tp_glow", SpriteDrawMode::Sliced, {9.4f, 1.4f}, {kAccent.r, kAccent.g, kAccent.b, 0.5f},
            19)->material = &mats.glow;
}

void BuildUi(Node* root, PatternMaterials& mats) {
  Node* canvasNode = Node::Create("Canvas", root);
  canvasNode->AddComponent<Canvas>();
  const Vec2 top{0.5f, 1}, bottom{0.5f, 0}, centre{0.5f, 0.5f};

  UiPicture(canvasNode, "Panel", top, {0, -130}, {1000, 200}, "tp_panel", {0.16f, 0.18f, 0.32f, 0.9f})->type =
      ImageType::Sliced;
  Label(canvasNode, "Level", top, {-200, -130}, {520, 120}, "LEVEL 12", 72, TextAnchor::MiddleLeft);
  Text* coins = Label(canvasNode, "Coins", top, {250, -130}, {400, 120}, "1234", 72, TextAnchor::MiddleRight);
  coins->color = {1, 0.85f, 0.2f, 1};

  // A horizontal bar over its track, and a vertical one.
  UiPicture(canvasNode, "Track", top, {0, -262}, {640, 48}, "tp_bar", {1, 1, 1, 0.25f})->type = ImageType::Sliced;
  Image* fill = UiPicture(canvasNode, "Fill", top, {0, -262}, {640, 48}, "tp_bar", kAccent);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  // 0.65 of 640 is a bar 416 units long. The picture is cut there, so its right end is straight
  // while the track's stays round.
  fill->SetFillAmount(0.65f);
  Image* vertical = UiPicture(canvasNode, "Vertical", {1, 0.5f}, {-70, 0}, {40, 400}, {}, {0.4f, 1, 0.6f, 1});
  vertical->type = ImageType::Filled;
  vertical->fillMethod = FillMethod::Vertical;
  vertical->SetFillAmount(0.4f);

  // Pie fills: the countdown ring from the top, and half and quarter pies.
  UiPicture(canvasNode, "RingBack", bottom, {-330, 330}, {280, 280}, "tp_ring", {1, 1, 1, 0.2f});
  Image* ring = UiPicture(canvasNode, "Ring", bottom, {-330, 330}, {280, 280}, "tp_ring", Color::White());
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = 2;
  // 0.7 of the circle sweeps 252 degrees; the faint RingBack shows through the remaining 108.
  ring->SetFillAmount(0.7f);
  Label(canvasNode, "RingText", bottom, {-330, 330}, {200, 120}, "7", 96, TextAnchor::MiddleCenter);
  Image* half = UiPicture(canvasNode, "Half", bottom, {-80, 260}, {160, 160}, {}, {0.3f, 0.55f, 1, 1});
  half->type = ImageType::Filled;
  half->fillMethod = FillMethod::Radial180;
  // The amount is a share of the method's own sweep: half of 180 degrees here is a 90 degree
  // slice, and 0.33 of 90 below is about 30.
  half->SetFillAmount(0.5f);
  Image* quarter = UiPicture(canvasNode, "Quarter", bottom, {120, 260}, {160, 160}, {}, {1, 0.85f, 0.2f, 1});
  quarter->type = ImageType::Filled;
  quarter->fillMethod = FillMethod::Radial90;
  quarter->fillClockwise = false;
  quarter->SetFillAmount(0.33f);

  // Two colours in the UI.
  mats.uiDuo.SetColor("_BlackColor", kAccent);
  mats.uiDuo.SetColor("_WhiteColor", Color::White());
  UiPicture(canvasNode, "Duo", centre, {-380, -120}, {140, 140}, "tp_cannon", Color::White())->material = &mats.uiDuo;

  // Words that wrap in their box.
  Text* hint = Label(canvasNode, "Hint", centre, {0, 180}, {560, 300}, "Tap to jump from wall to wall", 64,
                     TextAnchor::MiddleCenter);
  hint->color = {1, 1, 1, 0.85f};

  // Never drawn: an inactive node and a disabled image.
  UiPicture(canvasNode, "Hidden", centre, {0, 0}, {1080, 1920}, {}, {1, 0, 1, 1})->node()->SetActive(false);
  UiPicture(canvasNode, "Disabled", centre, {0, 0}, {1080, 1920}, {}, {1, 0, 1, 1})->SetEnabled(false);

  // The cover wipe, half closed, in a box.
  mats.cover.SetFloat("_Close", 0.5f);
  UiPicture(canvasNode, "Cover", bottom, {330, 330}, {300, 300}, {}, {0.05f, 0.05f, 0.1f, 1})->material =
      &mats.cover;
}

}  // namespace

void BuildTestPattern(Scene& /*scene*/) {
  Node* root = Node::Create("TestPattern");
  // Must come before the two builders, which keep pointers to this component's materials.
  PatternMaterials* mats = root->AddComponent<PatternMaterials>();
  BuildWorld(root, *mats);
  BuildUi(root, *mats);
}

}  // namespace zz
