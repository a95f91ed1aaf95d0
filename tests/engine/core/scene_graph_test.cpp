// Nodes, components and scenes: the object model everything else stands on.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zz {
namespace {

// Records the lifecycle calls it receives, in order.
class Recorder : public Component {
 public:
  // The log is borrowed: it belongs to the fixture, whose TearDown resets the engine before its
  // members are destroyed, so a call made during that reset still finds a live vector.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void Awake() override { log_->push_back(nodeName() + ".Awake"); }
  void OnEnable() override { log_->push_back(nodeName() + ".OnEnable"); }
  void Start() override { log_->push_back(nodeName() + ".Start"); }
  // Updates are counted and not logged, so a test can run frames and still compare the log with
  // the lifecycle calls alone.
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnDisable() override { log_->push_back(nodeName() + ".OnDisable"); }
  void OnDestroy() override { log_->push_back(nodeName() + ".OnDestroy"); }
  void OnApplicationFocus(bool focus) override { log_->push_back(focus ? "focus" : "nofocus"); }
  int updates = 0;
  int lateUpdates = 0;

 private:
  std::vector<std::string>* log_;
};

class SceneGraphTest : public ::testing::Test {
 protected:
  // The engine is one object shared by the tests, so each starts from a fresh one. The counts of
  // roots and the build indices starting at 0 below rely on this.
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
  std::vector<std::string> log;
};

TEST_F(SceneGraphTest, Tutorial_ABallOnAFloorThatMoves) {
  // A node tree: the floor carries the ball; moving the floor moves the ball with it.
  Node* floor = Node::Create("Floor");
  Node* ball = Node::Create("Ball", floor);
  ball->SetLocalPosition({1, 2, 0});
  floor->SetPosition({0, 10, 0});
  EXPECT_EQ(ball->position(), Vec3(1, 12, 0));

  // Components get Awake and OnEnable at once, Start before their first Update.
  auto* rec = ball->AddComponent<Recorder>(&log);
  EXPECT_EQ(log, (std::vector<std::string>{"Ball.Awake", "Ball.OnEnable"}));
  Engine::Get().RunFrames(3);
  EXPECT_EQ(log.back(), "Ball.Start");
  EXPECT_EQ(rec->updates, 3);
  EXPECT_EQ(rec->lateUpdates, 3);
}

TEST_F(SceneGraphTest, WorldTransformComposesRotationAndScale) {
  struct Case {
    Vec3 parentPos;
    float parentRotZ;
    Vec3 parentScale;
    Vec3 childLocal;
    Vec3 expectedWorld;
  };
  // The local point is scaled, then turned, then moved. In the last row (1, 0) scales to (2, 0),
  // turns by 90 degrees to (0, 2), and the parent's (1, 0, -10) brings it to (1, 2, -10). In the
  // third, (1, 2) turned by 180 is (-1, -2), and adding (5, 5) gives (4, 3).
  const Case cases[] = {
      {{0, 0, 0}, 0, {1, 1, 1}, {1, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
      {{5, 5, 0}, 180, {1, 1, 1}, {1, 2, 0}, {4, 3, 0}},
      {{0, 0, 0}, 0, {2, 3, 1}, {1, 1, 0}, {2, 3, 0}},
      {{1, 0, -10}, 90, {2, 2, 1}, {1, 0, 0}, {1, 2, -10}},
  };
  for (const Case& c : cases) {
    Node* parent = Node::Create("P");
    parent->SetLocalPosition(c.parentPos);
    parent->SetLocalEulerAngles({0, 0, c.parentRotZ});
    parent->SetLocalScale(c.parentScale);
    Node* child = Node::Create("C", parent);
    child->SetLocalPosition(c.childLocal);
    const Vec3 w = child->position();
    EXPECT_NEAR(w.x, c.expectedWorld.x, 1e-5f);
    EXPECT_NEAR(w.y, c.expectedWorld.y, 1e-5f);
    EXPECT_NEAR(w.z, c.expectedWorld.z, 1e-5f);
    // Setting the world position back gives the same local position.
    child->SetPosition(w);
    EXPECT_NEAR(child->localPosition().x, c.childLocal.x, 1e-5f);
    EXPECT_NEAR(child->localPosition().y, c.childLocal.y, 1e-5f);
  }
}

TEST_F(SceneGraphTest, SetPositionBelowAParentFollowsEveryChangeOfTheParent) {
  Node* parent = Node::Create("P");
  Node* child = Node::Create("C", parent);
  // Compares x and y alone, within a tolerance, since undoing a turn leaves rounding errors.
  const auto expectLocal = [&](Vec3 want) {
    EXPECT_NEAR(child->localPosition().x, want.x, 1e-5f);
    EXPECT_NEAR(child->localPosition().y, want.y, 1e-5f);
  };
  child->SetPosition({3, 4, 0});
  expectLocal({3, 4, 0});
  // Each change of the parent counts at the next SetPosition, however many came before.
  parent->SetLocalPosition({1, 1, 0});
  child->SetPosition({3, 4, 0});
  // The parent's position is taken off: (3, 4) - (1, 1) = (2, 3).
  expectLocal({2, 3, 0});
  parent->SetLocalScale({2, 2, 1});
  child->SetPosition({3, 4, 0});
  // The same (2, 3), now divided by the parent's scale of 2.
  expectLocal({1, 1.5f, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  child->SetPosition({3, 4, 0});
  // The parent's turn is undone before its scale: (2, 3) turned back by 90 degrees is (3, -2), and
  // half of that is (1.5, -1).
  expectLocal({1.5f, -1, 0});
  // A flat parent has no inverse: the child goes to its origin; back to full size, it comes back.
  parent->SetLocalScale({0, 2, 1});
  child->SetPosition({3, 4, 0});
  expectLocal({0, 0, 0});
  parent->SetLocalScale({2, 2, 1});
  child->SetPosition({3, 4, 0});
  expectLocal({1.5f, -1, 0});
  // So does a change further up.
  Node* grand = Node::Create("G");
  parent->SetParent(grand, false);
  grand->SetLocalPosition({0, 10, 0});
  child->SetPosition({3, 4, 0});
  // SetParent with false kept the parent's local pose, so the parent now stands at (1, 11) in the
  // world. (3, 4) - (1, 11) = (2, -7), turned back by 90 degrees is (-7, -2), and halved is (-3.5,
  // -1).
  expectLocal({-3.5f, -1, 0});
}

// World positions and matrices are cached apart: a position read between changes must never
// keep a value that a change above it (a move, a turn, a scale, a new parent) made stale.
TEST_F(SceneGraphTest, CachedWorldPoseFollowsEveryChangeAbove) {
  enum class Op { Move, Turn, Scale, Reparent, Place };
  struct Step {
    int node;  // 0 grand, 1 parent, 2 child, 3 another root
    Op op;
    Vec3 value;
  };
  // The steps pile up on one tree, so each meets the caches the earlier ones left. After the
  // Reparent step the grand node is no longer above the child, and the later steps on it must
  // leave the child where it is. Moving the child to (0, 0, 0) puts it on its parent's origin, a
  // case with a test of its own below.
  const Step steps[] = {
      {2, Op::Move, {1, 2, 0}},    {1, Op::Turn, {0, 0, 30}},   {0, Op::Move, {5, -3, 1}},
      {0, Op::Turn, {0, 0, -45}},  {1, Op::Scale, {2, 0.5f, 1}}, {1, Op::Move, {-1, 4, 0}},
      {2, Op::Turn, {0, 0, 10}},   {0, Op::Scale, {3, 3, 1}},   {1, Op::Reparent, {}},
      {3, Op::Turn, {0, 0, 90}},   {3, Op::Move, {7, 7, 0}},    {2, Op::Move, {0, 0, 0}},
      {1, Op::Turn, {10, 20, 30}}, {0, Op::Move, {0, 1, 0}},    {2, Op::Place, {3, -1, 25}},
      {1, Op::Place, {0.5f, 2, -60}}, {0, Op::Place, {-2, 0, 15}},
  };
  Node* other = Node::Create("Other");
  Node* grand = Node::Create("Grand");
  Node* parent = Node::Create("Parent", grand);
  Node* child = Node::Create("Child", parent);
  Node* nodes[] = {grand, parent, child, other};
  for (const Step& s : steps) {
    Node* n = nodes[s.node];
    switch (s.op) {
      case Op::Move: n->SetLocalPosition(s.value); break;
      case Op::Turn: n->SetLocalEulerAngles(s.value); break;
      case Op::Scale: n->SetLocalScale(s.value); break;
      case Op::Reparent: n->SetParent(other, false); break;
      // Place packs two things into one Vec3: x and y are the position, and z is the angle in
      // degrees, not a depth.
      case Op::Place: n->SetPositionAndRotationZ({s.value.x, s.value.y, 0}, s.value.z); break;
    }
    // The same locals on a tree made afresh, with nothing cached.
    Node* freshTop = Node::Create("FreshTop");
    // Read through parent->parent() and not `grand`, because after the Reparent step the top of
    // the chain is `other`.
    freshTop->SetLocalPosition(parent->parent()->localPosition());
    freshTop->SetLocalEulerAngles(parent->parent()->localEulerAngles());
    freshTop->SetLocalScale(parent->parent()->localScale());
    Node* freshParent = Node::Create("FreshParent", freshTop);
    freshParent->SetLocalPosition(parent->localPosition());
    freshParent->SetLocalEulerAngles(parent->localEulerAngles());
    freshParent->SetLocalScale(parent->localScale());
    Node* freshChild = Node::Create("FreshChild", freshParent);
    freshChild->SetLocalPosition(child->localPosition());
    freshChild->SetLocalEulerAngles(child->localEulerAngles());
    freshChild->SetLocalScale(child->localScale());
    // Only the position first (no matrix asked for), then a point through the whole transform.
    EXPECT_EQ(child->position(), freshChild->position());
    EXPECT_EQ(parent->position(), freshParent->position());
    EXPECT_EQ(child->TransformPoint({1, 1, 1}), freshChild->TransformPoint({1, 1, 1}));
    EXPECT_EQ(parent->InverseTransformPoint({2, 3, 0}), freshParent->InverseTransformPoint({2, 3, 0}));
    // Destroy takes effect at the end of a frame, so a frame has to run for the fresh tree to go.
    // That frame also passes over the tested tree while its caches are filled.
    Node::Destroy(freshTop);
    Engine::Get().RunFrames(1);
  }
}

TEST_F(SceneGraphTest, PlacingANodeIsMovingItThenTurningIt) {
  // Under a turned, scaled parent, with a child of its own, as a root: the same bits either way.
  for (const bool underParent : {true, false}) {
    Node* nodes[2];
    Node* children[2];
    // Way 0 makes the two separate calls and way 1 the joined one, on trees built alike. The
    // parent is made in both passes of the outer loop, but carries the node just in the first.
    for (int way = 0; way < 2; ++way) {
      Node* parent = Node::Create("Parent");
      parent->SetLocalPosition({1, -2, 0});
      parent->SetLocalEulerAngles({0, 0, 33});
      parent->SetLocalScale({1.5f, 0.75f, 1});
      nodes[way] = Node::Create("Node", underParent ? parent : nullptr);
      nodes[way]->SetLocalPosition({0.3f, 0.7f, 0.5f});
      children[way] = Node::Create("Child", nodes[way]);
      children[way]->SetLocalPosition({1, 1, 0});
      (void)children[way]->position();  // cached before the change
      const Vec3 to{2.25f, -1.5f, 0.5f};
      if (way == 0) {
        // SetPosition depends on the parent's pose and not on the node's own turn, so the turn
        // that follows leaves the node in place. The child does swing round with it, which is why
        // the children's positions are compared too.
        nodes[way]->SetPosition(to);
        nodes[way]->SetRotationZ(-71.5f);
      } else {
        nodes[way]->SetPositionAndRotationZ(to, -71.5f);
      }
    }
    EXPECT_EQ(nodes[0]->localPosition(), nodes[1]->localPosition()) << underParent;
    EXPECT_EQ(nodes[0]->localEulerAngles(), nodes[1]->localEulerAngles()) << underParent;
    EXPECT_EQ(nodes[0]->rotationZ(), nodes[1]->rotationZ()) << underParent;
    EXPECT_EQ(children[0]->position(), children[1]->position()) << underParent;
  }
}

// A child at its parent's origin may take its parent's position without the parent's matrix
// being made: the result must be the very bits the full product gives, signed zeros, overflow
// and broken numbers included.
TEST_F(SceneGraphTest, AChildAtItsParentsOriginGetsTheBitsOfTheFullProduct) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vec3 grandScale, parentPos, parentEuler, parentScale, childLocal;  // grand scale 0: no grand
  };
  // Rows where copying the parent's position could differ from the product. Adding +0 to -0 gives
  // +0, so a copy may keep a sign that the product loses. With both scales at 1e20 the matrix
  // entries pass the largest float and become infinite, and infinity times the child's 0 is not a
  // number. A NaN angle or scale spreads through a multiplication by 0 in the same way.
  const Case cases[] = {
      {"turned parent", {1, 1, 1}, {2.5f, -1, 0}, {0, 0, 37}, {1, 1, 1}, {0, 0, 0}},
      {"parent at the origin", {1, 1, 1}, {0, 0, 0}, {0, 0, -90}, {1, 1, 1}, {0, 0, 0}},
      {"parent at -0", {1, 1, 1}, {-0.0f, 3, -0.0f}, {0, 0, 30}, {1, 1, 1}, {0, 0, 0}},
      {"parent at -0, a root", {}, {-0.0f, 3, -0.0f}, {0, 0, 30}, {1, 1, 1}, {0, 0, 0}},
      {"child at signed zeros", {1, 1, 1}, {1, 2, 3}, {0, 0, 200}, {1, 1, 1}, {-0.0f, 0, -0.0f}},
      {"tilted and scaled", {2, 3, 1}, {-4, 1, 0}, {10, 20, 30}, {0.5f, -2, 1}, {0, 0, 0}},
      {"flat scale", {1, 1, 1}, {1, 1, 0}, {0, 0, 45}, {0, 0, 0}, {0, 0, 0}},
      {"overflowing matrix", {1e20f, 1e20f, 1}, {1, 1, 0}, {0, 0, 45}, {1e20f, 1e20f, 1}, {0, 0, 0}},
      {"broken angle", {1, 1, 1}, {1, 1, 0}, {0, 0, nan}, {1, 1, 1}, {0, 0, 0}},
      {"broken scale", {1, 1, 1}, {1, 1, 0}, {0, 0, 10}, {1, nan, 1}, {0, 0, 0}},
      {"child off the origin", {1, 1, 1}, {1, 1, 0}, {0, 0, 10}, {1, 1, 1}, {0, 0.5f, 0}},
  };
  // Compares bit patterns because == on floats would hide a difference between 0 and -0, and would
  // fail for two equal NaN results.
  const auto bits = [](Vec3 v) {
    return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                   std::bit_cast<uint32_t>(v.z)};
  };
  for (const Case& c : cases) {
    for (bool grandMadeFirst : {false, true}) {
      Vec3 got[2];
      // Pass 0 asks for the child's position with the parent's matrix not yet asked for; pass 1
      // asks for that matrix first. Each pass builds its own tree, so nothing cached in one can
      // help the other.
      for (int parentMadeFirst = 0; parentMadeFirst < 2; ++parentMadeFirst) {
        Node* grand = c.grandScale == Vec3{} ? nullptr : Node::Create("G");
        if (grand) {
          grand->SetLocalScale(c.grandScale);
          grand->SetLocalEulerAngles({0, 0, 15});
        }
        Node* parent = Node::Create("P", grand);
        parent->SetLocalPosition(c.parentPos);
        parent->SetLocalEulerAngles(c.parentEuler);
        parent->SetLocalScale(c.parentScale);
        Node* child = Node::Create("C", parent);
        child->SetLocalPosition(c.childLocal);
        // Called for its effect on the cache; the result is dropped. A row without a grand node
        // runs the same way in both rounds.
        if (grand && grandMadeFirst) grand->TransformPoint({});
        if (parentMadeFirst) parent->TransformPoint({});  // the reference: the full product
        got[parentMadeFirst] = child->position();
        // Destroying the topmost node takes the tree below it along. The nodes last until the
        // frame after the loops, which clears the 44 trees of the 11 rows at once.
        Node::Destroy(grand ? grand : parent);
      }
      EXPECT_EQ(bits(got[0]), bits(got[1])) << c.what << (grandMadeFirst ? ", grand made first" : "");
    }
  }
  Engine::Get().RunFrames(1);
}

// One walk for a move and a turn (a spinning, drifting coin) leaves the tree as the two calls
// do, to the bit, with every cache asked for before each step.
TEST_F(SceneGraphTest, MovingAndTurningAtOnceMatchesTheTwoCalls) {
  struct Step {
    Vec3 world, euler;
  };
  // The steps run one after another on the same two trees. They include an angle beyond a full
  // turn, a negative zero, a turn about all three axes, and at the end a return to the first pose.
  const Step steps[] = {
      {{1, 2, 0}, {0, 0, 30}},     {{1.5f, 2, 0}, {0, 0, 29.5f}}, {{-3, 0.25f, 1}, {0, 0, -400}},
      {{-0.0f, 0, 0}, {10, 20, 30}}, {{1e-30f, 7, 0}, {0, 0, 0}},  {{1, 2, 0}, {0, 0, 30}},
  };
  const auto bits = [](Vec3 v) {
    return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                   std::bit_cast<uint32_t>(v.z)};
  };
  struct Tree {
    Node *grand, *node, *child, *atOrigin;
  };
  // `atOrigin` keeps its default local position of zero while `child` stands off the origin, so
  // the two cover both ways a child's position can depend on the node: on its place alone, and on
  // its turn as well.
  const auto makeTree = [] {
    Tree t;
    t.grand = Node::Create("Grand");
    t.grand->SetLocalPosition({0.3f, -2, 0});
    t.grand->SetLocalEulerAngles({0, 0, 17});
    t.grand->SetLocalScale({1.5f, 0.75f, 1});
    t.node = Node::Create("Node", t.grand);
    t.child = Node::Create("Child", t.node);
    t.child->SetLocalPosition({0.4f, 0.1f, 0});
    t.atOrigin = Node::Create("AtOrigin", t.node);
    return t;
  };
  const Tree one = makeTree(), two = makeTree();
  for (const Step& s : steps) {
    for (const Tree* t : {&one, &two}) {  // every cache made and clean
      t->child->TransformPoint({});
      t->atOrigin->position();
    }
    // Taken after the caches were filled, so a change seen below comes from the move itself.
    const uint32_t versionBefore = one.atOrigin->transformVersion();
    // The position is in world space but the angles are local, unlike SetPositionAndRotationZ,
    // whose angle matches SetRotationZ. Passing a world angle here would be wrong below the turned
    // grand node.
    one.node->SetPositionAndLocalEulerAngles(s.world, s.euler);
    two.node->SetLocalEulerAngles(s.euler);
    two.node->SetPosition(s.world);
    // The node under `one.node` was not touched itself, yet its version must change, or whoever
    // compares versions would go on using its old place.
    EXPECT_NE(one.atOrigin->transformVersion(), versionBefore);
    EXPECT_EQ(bits(one.node->localPosition()), bits(two.node->localPosition()));
    EXPECT_EQ(bits(one.node->position()), bits(two.node->position()));
    EXPECT_EQ(bits(one.atOrigin->position()), bits(two.atOrigin->position()));
    EXPECT_EQ(bits(one.child->position()), bits(two.child->position()));
    EXPECT_EQ(bits(one.child->TransformPoint({1, 1, 0})), bits(two.child->TransformPoint({1, 1, 0})));
    EXPECT_EQ(one.node->rotationZ(), two.node->rotationZ());
  }
}

TEST_F(SceneGraphTest, ReparentKeepsWorldPoseOrLocalPose) {
  Node* a = Node::Create("A");
  a->SetLocalPosition({10, 0, 0});
  a->SetLocalEulerAngles({0, 0, 30});
  Node* child = Node::Create("Child");
  child->SetLocalPosition({1, 1, 0});
  // With true the world pose is kept: under a parent turned by 30 degrees the child's local angle
  // has to become -30 for its world angle to stay 0.
  child->SetParent(a, true);
  EXPECT_NEAR(child->position().x, 1, 1e-5f);
  EXPECT_NEAR(child->position().y, 1, 1e-5f);
  EXPECT_NEAR(child->rotationZ(), 0, 1e-5f);
  child->SetParent(nullptr, false);
  EXPECT_EQ(child->parent(), nullptr);
  // With false the local pose is kept, so the -30 from the step before remains. Keeping the world
  // pose would have given 0 here.
  EXPECT_NEAR(child->localEulerAngles().z, -30, 1e-4f);
}

TEST_F(SceneGraphTest, DeactivatingAParentDisablesTheSubtreeAndBack) {
  Node* root = Node::Create("Root");
  Node* child = Node::Create("Child", root);
  child->AddComponent<Recorder>(&log);
  Engine::Get().RunFrames(1);
  // Drops the first Awake, OnEnable and Start, so that the count of Start at the end can show a
  // second one.
  log.clear();

  root->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own switch stays on; it is the parent's that holds it inactive. That is how
  // switching the root back on restores the child.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"Child.OnDisable"}));
  auto* rec = child->GetComponent<Recorder>();
  const int before = rec->updates;
  Engine::Get().RunFrames(2);
  EXPECT_EQ(rec->updates, before);

  root->SetActive(true);
  EXPECT_EQ(log.back(), "Child.OnEnable");
  Engine::Get().RunFrames(1);
  EXPECT_EQ(rec->updates, before + 1);
  // Start runs once in a component's life.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Child.Start"), 0);
}

TEST_F(SceneGraphTest, AComponentOnAnInactiveNodeAwakesWhenTheNodeDoes) {
  Node* n = Node::Create("Sleeper");
  // The node is switched off before the component is added, because on an active node AddComponent
  // calls Awake and OnEnable at once.
  n->SetActive(false);
  n->AddComponent<Recorder>(&log);
  EXPECT_TRUE(log.empty());
  n->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable"}));
}

TEST_F(SceneGraphTest, DestroyHappensAtTheEndOfTheFrameAndRefsForgetIt) {
  Node* n = Node::Create("Doomed");
  Node* kid = Node::Create("Kid", n);
  Ref<Recorder> rec = kid->AddComponent<Recorder>(&log);
  Ref<Node> ref = n;
  Node::Destroy(n);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Engine::Get().RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
  // Destroying the parent reaches the components of its children too.
  EXPECT_EQ(log.back(), "Kid.OnDestroy");
  EXPECT_EQ(World::ActiveScene().rootCount(), 0u);
}

TEST_F(SceneGraphTest, DestroyingAComponentLeavesItsNode) {
  Node* n = Node::Create("Host");
  auto* rec = n->AddComponent<Recorder>(&log);
  // `rec` is a plain pointer and dangles once the frame has run, so the checks below go through
  // the node and the log.
  Node::Destroy(rec);
  Engine::Get().RunFrames(1);
  EXPECT_EQ(n->componentCount(), 0u);
  EXPECT_EQ(log.back(), "Host.OnDestroy");
}

TEST_F(SceneGraphTest, FindByPath) {
  Node* a = Node::Create("A");
  Node* b = Node::Create("B", a);
  Node* c = Node::Create("C", b);
  EXPECT_EQ(a->Find("B/C"), c);
  EXPECT_EQ(a->Find("B"), b);
  // Each part of a path names a direct child, so a grandchild is not found by its bare name.
  EXPECT_EQ(a->Find("C"), nullptr);
  EXPECT_EQ(a->Find("B/X"), nullptr);
}

TEST_F(SceneGraphTest, FocusReachesEnabledComponents) {
  Node::Create("N")->AddComponent<Recorder>(&log);
  // This relies on a reset engine counting as focused; otherwise the first call would be no change
  // and nothing would be logged.
  Engine::Get().SetApplicationFocus(false);
  Engine::Get().SetApplicationFocus(false);  // no change, no call
  Engine::Get().SetApplicationFocus(true);
  EXPECT_EQ(std::count(log.begin(), log.end(), "nofocus"), 1);
  EXPECT_EQ(log.back(), "focus");
}

// Writes "name.U" and "name.L" as it is updated; the late-only kind has no Update at all.
class Ticker : public Component {
 public:
  explicit Ticker(std::vector<std::string>* log) : log_(log) {}
  void Update() override { log_->push_back(nodeName() + ".U"); }
  void LateUpdate() override { log_->push_back(nodeName() + ".L"); }
  void OnApplicationFocus(bool) override { log_->push_back(nodeName() + ".F"); }

 protected:
  std::vector<std::string>* log_;
};
// Derives from Component and not from Ticker, since it would inherit Ticker's Update and no longer
// lack one.
class LateOnlyTicker : public Component {
 public:
  explicit LateOnlyTicker(std::vector<std::string>* log) : log_(log) {}
  void LateUpdate() override { log_->push_back(nodeName() + ".L"); }
  void OnApplicationFocus(bool) override { log_->push_back(nodeName() + ".F"); }

 private:
  std::vector<std::string>* log_;
};

TEST_F(SceneGraphTest, UpdatesComeInEnablingOrderAndSkipOnlyWhatAClassLacks) {
  auto* a = Node::Create("a")->AddComponent<Ticker>(&log);
  auto* b = Node::Create("b")->AddComponent<LateOnlyTicker>(&log);
  Node::Create("c")->AddComponent<Ticker>(&log);
  Engine::Get().RunFrames(2);  // the first frame learns who lacks what
  log.clear();
  Engine::Get().RunFrames(1);
  // All the Updates come before the first LateUpdate, and `b` is passed over in the first round
  // without losing its place in the second.
  EXPECT_EQ(log, (std::vector<std::string>{"a.U", "c.U", "a.L", "b.L", "c.L"}));

  // Switched off and on again, a component comes after those enabled before it.
  a->SetEnabled(false);
  a->SetEnabled(true);
  b->SetEnabled(false);
  b->SetEnabled(true);
  log.clear();
  Engine::Get().RunFrames(1);
  // From a, b, c, switching `a` off and on gives b, c, a, and then doing the same with `b` gives
  // c, a, b.
  EXPECT_EQ(log, (std::vector<std::string>{"c.U", "a.U", "c.L", "a.L", "b.L"}));

  // Focus still reaches every enabled component, those without an Update too.
  log.clear();
  Engine::Get().SetApplicationFocus(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c.F", "a.F", "b.F"}));
  Engine::Get().SetApplicationFocus(true);
}

// Updates twice, then says it has nothing more to do.
class TwoUpdates : public Ticker {
 public:
  using Ticker::Ticker;
  void Update() override {
    Ticker::Update();
    // Called from inside the update it ends, so the engine's round of updates changes while it is
    // under way. The component after this one must still get its turn in that frame.
    if (++count_ == 2) StopUpdates();
  }

 private:
  int count_ = 0;
};

TEST_F(SceneGraphTest, AComponentThatStopsItsUpdatesIsNotUpdatedAgainButKeepsItsLateUpdate) {
  auto* t = Node::Create("t")->AddComponent<TwoUpdates>(&log);
  Node::Create("c")->AddComponent<Ticker>(&log);
  Engine::Get().RunFrames(3);
  // Frames one and two are whole, since the second update still runs to its end. In the third
  // "t.U" is gone, but "t.L" keeps its place before "c.L".
  EXPECT_EQ(log, (std::vector<std::string>{"t.U", "c.U", "t.L", "c.L", "t.U", "c.U", "t.L", "c.L", "c.U", "t.L",
                                           "c.L"}));
  // Nor after being switched off and on.
  t->SetEnabled(false);
  t->SetEnabled(true);
  log.clear();
  Engine::Get().RunFrames(1);
  // Enabling again moves `t` behind `c` as usual, but does not undo StopUpdates.
  EXPECT_EQ(log, (std::vector<std::string>{"c.U", "c.L", "t.L"}));
}

// --- scenes ---

void BuildNamedRoot(Scene& scene, std::vector<std::string>* log) {
  // Create is not told the scene, so the node must land in the one being built; the FindRoot
  // checks below depend on that.
  Node* root = Node::Create(scene.name() + "Root");
  root->AddComponent<Recorder>(log);
}

TEST_F(SceneGraphTest, ScenesLoadByNameAndIndexAtTheEndOfTheFrame) {
  // Register hands out build indices from 0 in the order of the calls. The builders hold the test
  // by pointer, so they may run only while it is alive.
  EXPECT_EQ(SceneManager::Register("Splash", [this](Scene& s) { BuildNamedRoot(s, &log); }), 0);
  EXPECT_EQ(SceneManager::Register("Start", [this](Scene& s) { BuildNamedRoot(s, &log); }), 1);
  EXPECT_EQ(SceneManager::Register("Game", [this](Scene& s) { BuildNamedRoot(s, &log); }), 2);

  // True means the request was accepted, not that the scene is there: the old scene stays active
  // until the frame ends.
  EXPECT_TRUE(SceneManager::LoadScene("Game"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
  Engine::Get().RunFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 2);
  EXPECT_NE(SceneManager::GetActiveScene()->FindRoot("GameRoot"), nullptr);

  EXPECT_TRUE(SceneManager::LoadScene(1));
  Engine::Get().RunFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
  EXPECT_EQ(SceneManager::GetActiveScene()->FindRoot("GameRoot"), nullptr);
  // Loading a scene destroys the nodes of the one before it, and their components hear about it.
  EXPECT_NE(std::find(log.begin(), log.end(), "GameRoot.OnDestroy"), log.end());

  // An unknown name or an index past the last registered scene is refused with false.
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_FALSE(SceneManager::LoadScene(7));
}

TEST_F(SceneGraphTest, AnAsyncLoadHeldBackDoesNotStartUntilReleased) {
  SceneManager::Register("Splash", [](Scene&) {});
  SceneManager::Register("Start", [this](Scene& s) { BuildNamedRoot(s, &log); });
  auto op = SceneManager::LoadSceneAsync("Start");
  // Set before a frame has run, while the load cannot have finished yet.
  op->allowSceneActivation = false;
  Engine::Get().RunFrames(10);
  // A load held back waits at 0.9 however many frames pass. The empty log shows that the builder
  // has not run either, so holding back delays the building and not just the switch.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");

  op->allowSceneActivation = true;
  Engine::Get().RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
  // The scene came in at the end of the last frame; this one gives its component a first update,
  // and Start just before it.
  Engine::Get().RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"StartRoot.Awake", "StartRoot.OnEnable", "StartRoot.Start"}));
}

TEST_F(SceneGraphTest, APersistentObjectSurvivesASceneLoad) {
  SceneManager::Register("A", [](Scene&) { Node::Create("Local"); });
  SceneManager::Register("B", [](Scene&) {});
  SceneManager::LoadScene("A");
  Engine::Get().RunFrames(1);
  // Made while A is active, so it belongs to A and would go with it if it were not marked to stay.
  Node* keeper = Node::Create("Keeper");
  Node* kid = Node::Create("Kid", keeper);
  Ref<Recorder> rec = kid->AddComponent<Recorder>(&log);
  Node::DontDestroyOnLoad(kid);  // the whole tree from its root
  Ref<Node> local = SceneManager::GetActiveScene()->FindRoot("Local");
  // Makes sure the node was found at all; otherwise the later check that the Ref is empty would
  // prove nothing.
  ASSERT_TRUE(local);

  SceneManager::LoadScene("B");
  // B replaces A at the end of the first frame, and the second runs with B active. An update count
  // above 1 therefore means the component was still updated after the load.
  Engine::Get().RunFrames(2);
  EXPECT_FALSE(local);
  ASSERT_TRUE(rec);
  EXPECT_EQ(keeper->scene(), SceneManager::persistentScene());
  EXPECT_EQ(kid->scene(), SceneManager::persistentScene());
  EXPECT_GT(rec->updates, 1);
  // The search covers the persistent scene as well as the active one.
  EXPECT_EQ(World::FindObjectOfType<Recorder>(), rec.get());
}

}  // namespace
}  // namespace zz
