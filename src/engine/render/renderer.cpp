/*
 * Turns the node tree into flat lists and replays them into SDL, cameras first and canvases over
 * them. Draw refreshes the letterbox and the caches, has Collect fill and sort the lists, then
 * runs DrawCamera and DrawCanvas over them; the drawing helpers share one DrawContext and one
 * DrawBatch. The batch holds geometry back, so it is flushed or ended before the clip rectangle
 * changes. The lists hold raw component pointers, so each Draw with a target rebuilds them and
 * OnReset empties them.
 */
#include "engine/render/renderer.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/draw_ui.h"
#include "engine/render/draw_world.h"
#include "engine/render/image_library.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/renderer_software.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zz {
namespace {

// Tags a WorldItem with the class its component pointer really has. DrawCamera picks its
// static_cast by this tag, so CollectFrom must push the matching one.
enum Kind : uint8_t { kSprite, kWorldText, kParticles, kTrail };

// Storage taken up front for world items. A larger scene makes the vector grow, and it keeps that
// room because clear() frees nothing.
constexpr size_t kItemReserve = 4096;

// Reads the matrix off the node by mapping the two unit axes and subtracting the origin; z is
// dropped. A node at (5, 2) that maps (1, 0) to (5, 4) and (0, 1) to (3, 2) gives {0, 2, -2, 0, 5,
// 2}.
Affine2 NodeTransform(const Node& node) {
  const Vec3 o = node.position();
  const Vec3 x = node.TransformPoint({1, 0, 0}) - o;
  const Vec3 y = node.TransformPoint({0, 1, 0}) - o;
  return {x.x, x.y, y.x, y.y, o.x, o.y};
}

// The body's drawn pose minus its pose after the last step, when its node still sits where the
// step left it (code that moved the node since wins: it is drawn where it is).
bool InterpolationShift(const Rigidbody2D& rb, float alpha, Pose2D& drawn, Pose2D& current) {
  // At alpha 1 the drawn pose is the last step's own, so there is nothing to shift. Callers may
  // read `drawn` and `current` only when the result is true.
  if (!rb.inSimulation() || alpha >= 1) return false;
  current = rb.currentPose();
  const Node* n = rb.node();
  if (!n) return false;
  const Vec2 at = n->position().xy();
  // A squared distance: the node may be off by 0.0001 units before it counts as moved.
  if ((at - current.position).SqrLength() > 1e-8f) return false;
  // The remainder compares angles around the circle: 359 and -1 differ by 360, which leaves 0, so
  // they count as equal.
  if (std::fabs(std::remainder(n->rotationZ() - current.rotation, 360.0f)) > 1e-3f) return false;
  drawn = rb.InterpolatedPose(alpha);
  return drawn.position != current.position || drawn.rotation != current.rotation;
}

}  // namespace

// Sizes are raised to at least 1 because UpdateViewport divides by them. ctx_ receives pointers to
// this object's own members, so the renderer must stay where it was built.
Renderer::Renderer(SDL_Renderer* target, int logicalWidth, int logicalHeight, bool registerWithEngine)
    : target_(target),
      logicalWidth_(std::max(logicalWidth, 1)),
      logicalHeight_(std::max(logicalHeight, 1)),
      textures_(target),
      texts_(target, fonts_),
      gradients_(target),
      backdrops_(target),
      copies_(target) {
  textures_.SetLibrary(&ImageLibrary::Main());
  items_.reserve(kItemReserve);
  ctx_.batch = &batch_;
  ctx_.textures = &textures_;
  ctx_.texts = &texts_;
  ctx_.fonts = &fonts_;
  ctx_.gradients = &gradients_;
  // Composing a background saves the software renderer its gradient and a few hundred blended
  // tiles a frame; a graphics driver draws those for little, and the composed copy would keep a
  // texture of the screen's size (2 MiB at 540 x 960) resident.
  ctx_.backdrops = IsSoftwareRenderer(target) ? &backdrops_ : nullptr;
  batch_.SetCopies(&copies_, &textures_);
  batch_.SetDirect(&direct_);
  copies_.SetMaker(&direct_);
  UpdateViewport();
  if (registerWithEngine) {
    Engine::Get().AddSystem(this, kOrder);
    registered_ = true;
  }
}

// Only a renderer that added itself is removed; otherwise the engine would go on calling a
// destroyed object.
Renderer::~Renderer() {
  if (registered_) Engine::Get().RemoveSystem(this);
}

void Renderer::SetLibrary(ImageLibrary* library) { textures_.SetLibrary(library); }

void Renderer::SetLogicalSize(int width, int height) {
  logicalWidth_ = std::max(width, 1);
  logicalHeight_ = std::max(height, 1);
  UpdateViewport();
}

// The smaller of the two ratios makes the whole canvas fit. For 540 x 960 in an output of 1080 x
// 1200 the ratios are 2 and 1.25, so the viewport is 675 x 1200 at x = 202. Without a target the
// canvas maps one to one.
void Renderer::UpdateViewport() {
  int w = logicalWidth_, h = logicalHeight_;
  if (target_) SDL_GetRendererOutputSize(target_, &w, &h);
  const float s = std::min(static_cast<float>(w) / logicalWidth_, static_cast<float>(h) / logicalHeight_);
  const int vw = static_cast<int>(std::lround(logicalWidth_ * s));
  const int vh = static_cast<int>(std::lround(logicalHeight_ * s));
  viewport_ = SDL_Rect{(w - vw) / 2, (h - vh) / 2, vw, vh};
  // Taken from the rounded width, so the canvas spans the viewport's whole pixels exactly; a width
  // rounded to zero falls back to 1.
  scale_ = vw > 0 ? static_cast<float>(vw) / static_cast<float>(logicalWidth_) : 1.0f;
}

SDL_Rect Renderer::viewport() const { return viewport_; }
float Renderer::pixelScale() const { return scale_; }

// The trim countdown runs here only, so frames made by calling Draw directly do not bring the trim
// closer.
void Renderer::Render(float alpha) {
  Draw(alpha);
  if (presentOnRender) Present();
#if defined(__GLIBC__)
  // The new scene's first frames had the graphics driver compile what they draw; what that
  // freed goes back to the system once, rather than staying resident for the scene.
  if (framesUntilTrim_ > 0 && --framesUntilTrim_ == 0) malloc_trim(0);
#endif
}

void Renderer::Present() {
  if (target_) SDL_RenderPresent(target_);
}

void Renderer::OnReset() {
  items_.clear();
  cameraCount_ = 0;
  canvasCount_ = 0;
}

// Walks depth first, a node before its children, which is what gives `sequence` the tree's order.
// The canvas search is a pass of its own, so a sprite listed before the Canvas on the same node is
// not taken as a world item.
void Renderer::CollectFrom(Node* n) {
  if (!n->activeInHierarchy()) return;
  // The drawn kinds are final classes, so a component's exact type tells them apart: one type
  // look-up per component, where a dynamic_cast to each kind in turn walked its class tree.
  for (size_t i = 0; i < n->componentCount(); ++i) {
    Component* c = n->component(i);
    if (c && typeid(*c) == typeid(Canvas) && c->alive() && c->isActiveAndEnabled()) {
      // A canvas beyond the limit is not drawn, yet its subtree is still kept out of the world
      // lists.
      if (canvasCount_ < kMaxCanvases) canvases_[static_cast<size_t>(canvasCount_++)] = static_cast<Canvas*>(c);
      return;  // what lies under a canvas is UI
    }
  }
  for (size_t i = 0; i < n->componentCount(); ++i) {
    Component* c = n->component(i);
    if (!c || !c->alive() || !c->isActiveAndEnabled()) continue;
    const std::type_info& type = typeid(*c);
    if (type == typeid(SpriteRenderer)) {
      items_.push_back({static_cast<SpriteRenderer*>(c)->sortingOrder, sequence_++, c, kSprite});
    } else if (type == typeid(TextMesh)) {
      items_.push_back({static_cast<TextMesh*>(c)->sortingOrder, sequence_++, c, kWorldText});
    } else if (type == typeid(ParticleEmitter)) {
      auto* pe = static_cast<ParticleEmitter*>(c);
      if (pe->particleCount() > 0) items_.push_back({pe->sortingOrder, sequence_++, c, kParticles});
    } else if (type == typeid(TrailRenderer)) {
      auto* tr = static_cast<TrailRenderer*>(c);
      if (tr->pointCount() > 0) items_.push_back({tr->sortingOrder, sequence_++, c, kTrail});
    } else if (type == typeid(Camera)) {
      // The limit applies in tree order, before the sort by depth.
      if (cameraCount_ < kMaxCameras) cameras_[static_cast<size_t>(cameraCount_++)] = static_cast<Camera*>(c);
    }
  }
  for (size_t i = 0; i < n->childCount(); ++i) CollectFrom(n->child(i));
}

void Renderer::Collect() {
  items_.clear();
  cameraCount_ = 0;
  canvasCount_ = 0;
  sequence_ = 0;
  // The active scene is walked first, so at equal sortingOrder the persistent scene's items are
  // drawn over it.
  for (Scene* s : {&World::ActiveScene(), &World::PersistentScene()})
    for (size_t i = 0; i < s->rootCount(); ++i) CollectFrom(s->root(i));
  // std::sort is not stable; comparing `sequence` is what keeps equal orders in tree order.
  std::sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
  // Insertion sorts: stable, and nothing taken from the heap.
  for (int i = 1; i < cameraCount_; ++i)
    for (int j = i; j > 0 && cameras_[j - 1]->depth > cameras_[j]->depth; --j) std::swap(cameras_[j - 1], cameras_[j]);
  for (int i = 1; i < canvasCount_; ++i)
    for (int j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
}

Affine2 Renderer::DrawnTransform(const Node& node) const {
  const Affine2 m = NodeTransform(node);
  const Rigidbody2D* rb = PhysicsWorld::FindRigidbody(&node);
  Pose2D drawn, current;
  if (!rb || !InterpolationShift(*rb, alpha_, drawn, current)) return m;
  // Read from right to left: the last step's position goes to the origin, the turn is applied,
  // then the result moves to the drawn position. Multiplying on the left of `m` keeps the node's
  // own scale and its offset from the body.
  const Affine2 shift = Affine2::Translation(drawn.position.x, drawn.position.y) *
                        Affine2::Rotation(drawn.rotation - current.rotation) *
                        Affine2::Translation(-current.position.x, -current.position.y);
  return shift * m;
}

void Renderer::DrawCamera(const Camera& cam, bool clear) {
  const Viewport cv = cam.PixelViewport(logicalWidth_, logicalHeight_);
  if (cv.width <= 0 || cv.height <= 0) return;
  const float s = scale_;
  // Camera viewports count y from the bottom, SDL from the top. With a canvas 960 high at scale 1,
  // a view at y = 0 of height 480 starts at output row 480.
  const SDL_Rect out{static_cast<int>(std::lround(viewport_.x + cv.x * s)),
                     static_cast<int>(std::lround(viewport_.y + (logicalHeight_ - cv.y - cv.height) * s)),
                     static_cast<int>(std::lround(cv.width * s)), static_cast<int>(std::lround(cv.height * s))};
  SDL_Rect clip;
  if (!SDL_IntersectRect(&out, &viewport_, &clip)) return;
  // What is still queued belongs to the previous camera and must be drawn under that camera's
  // clip.
  batch_.Flush();
  SDL_RenderSetClipRect(target_, &clip);
  batch_.SetCullRect({static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                      static_cast<float>(clip.h)});
  const Vec2 view = cam.ViewSize(cv);
  // A zero view size would put infinities into the matrix below. Such a camera can still clear its
  // view, but draws no items.
  const bool drawable = view.x != 0 && view.y != 0 && std::isfinite(view.x) && std::isfinite(view.y);
  Vec2 c = cam.node()->position().xy();
  Pose2D drawn, current;
  // The camera takes the same positional shift as the body it follows; otherwise the body would
  // jitter against the view between steps. Rotation is ignored.
  if (const Rigidbody2D* follow = cam.followBody.get(); follow && InterpolationShift(*follow, alpha_, drawn, current))
    c += drawn.position - current.position;
  Affine2 world;
  // Maps the camera's position to the middle of its view, with y flipped. A full 540 x 960 view at
  // scale 1 showing 9 x 16 units gives 60 pixels per unit; with the camera at (0, 0), world (1, 1)
  // lands on (330, 420).
  world.a = s * cv.width / view.x;
  world.d = -s * cv.height / view.y;
  world.tx = viewport_.x + s * (cv.x + cv.width * 0.5f) - world.a * c.x;
  world.ty = viewport_.y + s * (logicalHeight_ - cv.y - cv.height * 0.5f) - world.d * c.y;

  // A background that hides the whole view makes the clear pointless (a full pass over it).
  if (clear && drawable && !items_.empty() && items_.front().kind == kSprite &&
      draw::HidesRect(*static_cast<const SpriteRenderer*>(items_.front().component),
                      world * DrawnTransform(*items_.front().component->node()), clip))
    clear = false;
  if (clear) {
    const SDL_Color bg = ToSdlColor(cam.backgroundColor);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, bg.r, bg.g, bg.b, 255);
    // A fill rather than SDL_RenderClear, which ignores the clip and would wipe the whole output.
    SDL_RenderFillRect(target_, &clip);
    ++stats_.clears;
  }
  if (!drawable) return;

  for (const WorldItem& item : items_) {
    const Node& n = *item.component->node();
    switch (item.kind) {
      case kSprite:
        draw::WorldSprite(ctx_, *static_cast<const SpriteRenderer*>(item.component), world * DrawnTransform(n));
        break;
      case kWorldText:
        draw::WorldText(ctx_, *static_cast<const TextMesh*>(item.component), world * DrawnTransform(n));
        break;
      case kParticles:
        draw::Particles(ctx_, *static_cast<const ParticleEmitter*>(item.component), world * DrawnTransform(n), world);
        break;
      case kTrail: {
        const Affine2 at = DrawnTransform(n);
        draw::Trail(ctx_, *static_cast<const TrailRenderer*>(item.component), world, {at.tx, at.ty});
        break;
      }
    }
  }
  // Counted per camera: ten items seen by two drawable cameras add twenty.
  stats_.worldItems += static_cast<int>(items_.size());
  ++stats_.cameras;
}

void Renderer::DrawUiTree(Node* n) {
  if (!n->activeInHierarchy()) return;
  // Canvas units to output pixels, origin at the viewport's bottom left. At scale 1.25 with the
  // viewport at (202, 0) and a height of 960, canvas (100, 200) lands on (327, 950).
  const Affine2 screen{scale_, 0, 0, -scale_, static_cast<float>(viewport_.x),
                       viewport_.y + logicalHeight_ * scale_};
  bool transformed = false;
  Affine2 m;
  for (size_t i = 0; i < n->componentCount(); ++i) {
    Component* c = n->component(i);
    if (!c->alive() || !c->isActiveAndEnabled()) continue;
    // Unlike the exact type test in CollectFrom, these casts also accept classes derived from
    // Image or Text.
    auto* image = dynamic_cast<Image*>(c);
    auto* text = image ? nullptr : dynamic_cast<Text*>(c);
    if (!image && !text) continue;
    if (!transformed) {
      // Worked out once per node, and only if it has something to draw. It uses NodeTransform, so
      // UI nodes are not interpolated between physics steps.
      m = screen * NodeTransform(*n);
      transformed = true;
    }
    if (image) draw::UiImage(ctx_, *image, m);
    if (text) draw::UiText(ctx_, *text, m);
    ++stats_.uiItems;
  }
  for (size_t i = 0; i < n->childCount(); ++i) DrawUiTree(n->child(i));
}

void Renderer::DrawCanvas(const Canvas& canvas) {
  // Runs before the tree is walked, so whatever it changes shows in this same frame.
  const_cast<Canvas&>(canvas).RefreshIfNeeded();
  DrawUiTree(canvas.node());
  ++stats_.canvases;
}

// When true, Draw skips the black clear and relies on DrawCamera, which fills the first view or
// finds a sprite hiding all of it.
bool Renderer::FirstCameraCoversOutput() const {
  if (cameraCount_ == 0) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target_, &w, &h);
  if (viewport_.x != 0 || viewport_.y != 0 || viewport_.w != w || viewport_.h != h) return false;
  const Rect& n = cameras_[0]->normalizedViewport;
  return n.x <= 0 && n.y <= 0 && n.x + n.width >= 1 && n.y + n.height >= 1;
}

void Renderer::Draw(float alpha) {
  if (!target_) return;
  // A NaN or infinite alpha draws the bodies at their last step.
  alpha_ = std::isfinite(alpha) ? mathf::Clamp01(alpha) : 1.0f;
  UpdateViewport();
  textures_.Sync();
  copies_.BeginFrame(textures_.generation());
  backdrops_.BeginFrame();
  ctx_.pixelScale = scale_;
  ctx_.time = Time::time();
  Collect();
  stats_ = {};

  SDL_RenderSetClipRect(target_, nullptr);
  if (!FirstCameraCoversOutput()) {
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);
  }

  direct_.Begin(target_, SoftwareRenderTarget::SurfaceOf(target_));
  batch_.Begin(target_);
  if (batch_.snapsToPixels()) copies_.Prepare();  // copies are made on the software renderer only
  const Scene* scene = &World::ActiveScene();
  if (scene != drawnScene_) {
    copies_.BeginScene();
    batch_.SetSceneStart(true);
    drawnScene_ = scene;
  }
  if (ctx_.backdrops) backdrops_.Prepare(viewport_.w, viewport_.h);
  // Only the first camera clears; later ones draw over what is already there.
  for (int i = 0; i < cameraCount_; ++i) DrawCamera(*cameras_[static_cast<size_t>(i)], i == 0);
  batch_.Flush();
  SDL_RenderSetClipRect(target_, &viewport_);
  batch_.SetCullRect({static_cast<float>(viewport_.x), static_cast<float>(viewport_.y),
                      static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)});
  for (int i = 0; i < canvasCount_; ++i) DrawCanvas(*canvases_[static_cast<size_t>(i)]);
  batch_.End();
  SDL_RenderSetClipRect(target_, nullptr);
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  // Read after End, so the batch's last work is included.
  stats_.draw = batch_.stats();
}

// Only texture bytes are returned; texts and fonts are not counted. Calling it again restarts the
// countdown to the later trim.
size_t Renderer::LetGoForScene(const std::vector<std::string>& pictures) {
  const size_t bytes = textures_.LetGo(pictures);
  texts_.Clear();
  fonts_.CloseAll();
#if defined(__GLIBC__)
  // What the textures, texts and fonts held goes back to the system, not only to malloc.
  malloc_trim(0);
#endif
  framesUntilTrim_ = kTrimAfterFrames;
  return bytes;
}

}  // namespace zz
