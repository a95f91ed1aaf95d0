#include "game/templates/play_templates.h"

#include "engine/physics/box_collider2d.h"
#include "engine/render/image_library.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "game/layers.h"
#include "game/lava_script.h"
#include "game/templates/owned_material.h"
#include "game/theme_colors.h"
#include "game/tutor_controller.h"
#include "presentation/art/art_names.h"

namespace zz {
namespace {

// Draw order of the lava, in front of the level (8 ... 17) and behind the effects.
constexpr int kLavaOrder = 20;

const Sprite* Picture(std::string_view name) { return ImageLibrary::Main().FindSprite(name); }

// The local height that puts the lava picture's surface line (its pivot, a fixed distance below
// its top) on the node when the picture is drawn `drawnHeight` tall: sliced drawing keeps the top
// border, waves and all, at its own size and stretches only the depths below it.
float SurfaceOnNode(const Sprite* picture, float drawnHeight) {
  if (!picture) return -drawnHeight / 2;
  const float aboveSurface = (1 - picture->pivot.y) * picture->worldSize().y;
  return aboveSurface - (1 - picture->pivot.y) * drawnHeight;
}

RectTransform* StretchRect(const char* name, Node* parent) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return rt;
}

}  // namespace

LavaScript* MakeLava(Node* parent) {
  Node* n = Node::Create("Lava", parent);
  n->SetLayer(Layers::Spikes);
  LavaScript* lava = n->AddComponent<LavaScript>();

  Node* body = Node::Create("LavaBody", n);
  const Sprite* bodyPicture = Picture(art::kLava);
  body->SetLocalPosition({0, SurfaceOnNode(bodyPicture, LavaSizes::kDepth), 0});
  lava->image = body->AddComponent<SpriteRenderer>();
  lava->image->SetSprite(bodyPicture);
  lava->image->drawMode = SpriteDrawMode::Sliced;
  lava->image->size = {LavaSizes::kWidth, LavaSizes::kDepth};
  lava->image->sortingOrder = kLavaOrder;

  // The glow's picture is brightest at its pivot and fades upwards from there: on the surface
  // it rises from the very line that kills.
  Node* glowNode = Node::Create("LavaGlow", n);
  lava->glow = glowNode->AddComponent<SpriteRenderer>();
  lava->glow->SetSprite(Picture(art::kLavaGlow));
  lava->glow->drawMode = SpriteDrawMode::Sliced;
  lava->glow->size = {LavaSizes::kWidth, LavaSizes::kGlowHeight};
  lava->glow->sortingOrder = kLavaOrder - 1;

  // Embers rising off the surface, tinted through their material.
  Node* embers = Node::Create("LavaParts", n);
  OwnedMaterial* mat = embers->AddComponent<OwnedMaterial>();
  mat->material.name = "LavaParts";
  ParticleEmitter* e = embers->AddComponent<ParticleEmitter>();
  e->settings.shape = EmitterShape::Edge;
  e->settings.shapeRadius = LavaSizes::kWidth / 2;
  e->settings.rate = 12;
  e->settings.lifetime = 1.2f;
  e->settings.speed = 1.5f;
  e->settings.speedMin = 0.5f;
  e->settings.size = 0.18f;
  e->settings.sizeOverLifeEnd = 0;
  e->settings.playOnAwake = true;
  e->material = &mat->material;
  e->sortingOrder = kLavaOrder + 1;
  lava->parts = &mat->material;

  BoxCollider2D* area = n->AddComponent<BoxCollider2D>();
  area->SetIsTrigger(true);
  area->SetSize({LavaSizes::kWidth, LavaSizes::kDepth});
  area->SetOffset({0, -LavaSizes::kDepth / 2 - LavaSizes::kAreaInset});

  lava->ApplyColors();
  n->SetPosition({0, LavaScript::kStartY, 0});
  return lava;
}

TutorController* MakeTutor(Node* canvas) {
  Node* root = StretchRect("Tutor", canvas)->node();
  // Added while its node is off, so it is not enabled (and reads no progress) before its time.
  root->SetActive(false);
  TutorController* tutor = root->AddComponent<TutorController>();
  tutor->SetEnabled(false);

  Node* splash = StretchRect("TutorSplash", root)->node();
  Image* dim = splash->AddComponent<Image>();
  dim->color = {0, 0, 0, 0.35f};
  dim->raycastTarget = false;
  splash->SetActive(false);

  // The whole screen is the target, so a tap anywhere answers the hint.
  Node* tap = StretchRect("TutorTap", root)->node();
  Image* hit = tap->AddComponent<Image>();
  hit->color = {1, 1, 1, 0};
  hit->raycastTarget = true;
  tap->AddComponent<Button>();
  RectTransform* hand = RectTransform::Create("TutorHand", tap);
  hand->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  hand->SetSizeDelta({220, 220});
  hand->SetAnchoredPosition({0, -420});
  Image* handImg = hand->node()->AddComponent<Image>();
  handImg->sprite = Picture(art::kIconTapHand);
  handImg->preserveAspect = true;
  handImg->raycastTarget = false;
  RectTransform* label = RectTransform::Create("TutorLabel", tap);
  label->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  label->SetSizeDelta({900, 120});
  label->SetAnchoredPosition({0, -600});
  Text* text = label->node()->AddComponent<Text>();
  text->SetText("TAP TO JUMP");
  text->fontSize = 64;
  text->alignment = TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  tap->SetActive(false);

  tutor->tutorSplash = splash;
  tutor->tutorTap = tap;
  root->SetActive(true);
  return tutor;
}

}  // namespace zz
