// Our Box2D's broad-phase: a moved static or kinematic shape is paired by testing the few dynamic
// bodies' shapes directly instead of walking the tree. The pairs must be the tree's: the same
// shapes, in the order the tree's query reaches them, and none missed after a body changes type
// or gains a shape.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

b2AABB Box(float x, float y, float w, float h) {
  b2AABB a;
  a.lowerBound.Set(x, y);
  a.upperBound.Set(x + w, y + h);
  return a;
}

struct Collect {
  std::vector<int32> leaves;
  bool QueryCallback(int32 id) {
    leaves.push_back(id);
    return true;
  }
};

TEST(Box2DBroadPhaseTest, TreeQueryReachesEveryOverlappingLeafInTheOrderQueriedBeforeGives) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 20), size(0.1f, 6);
  b2DynamicTree tree;
  std::vector<int32> ids;
  for (int i = 0; i < 120; ++i) ids.push_back(tree.CreateProxy(Box(pos(rng), pos(rng), size(rng), size(rng)), nullptr));
  for (int round = 0; round < 200; ++round) {
    // Moves and removals reshape the tree (reinserts, rotations) between the queries.
    const int32 moved = ids[rng() % ids.size()];
    tree.MoveProxy(moved, Box(pos(rng), pos(rng), size(rng), size(rng)), b2Vec2(pos(rng) / 10, 0));
    if (round % 20 == 19) {
      const size_t gone = rng() % ids.size();
      tree.DestroyProxy(ids[gone]);
      ids.erase(ids.begin() + gone);
    }
    const b2AABB q = Box(pos(rng), pos(rng), size(rng) * 2, size(rng) * 2);
    Collect got;
    tree.Query(&got, q);

    std::vector<int32> overlapping;
    for (int32 id : ids)
      if (b2TestOverlap(tree.GetFatAABB(id), q)) overlapping.push_back(id);
    std::vector<int32> sorted = got.leaves;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, overlapping) << "round " << round;
    for (size_t i = 0; i + 1 < got.leaves.size(); ++i) {
      EXPECT_TRUE(tree.QueriedBefore(got.leaves[i], got.leaves[i + 1])) << "round " << round;
      EXPECT_FALSE(tree.QueriedBefore(got.leaves[i + 1], got.leaves[i])) << "round " << round;
    }
  }
}

// A world of static sensors that move each step and `dynamic` balls; the contacts that exist
// after each step, as (sensor, ball) indices.
class SensorWorld {
 public:
  explicit SensorWorld(int dynamic) : world_(b2Vec2(0, 0)) {
    for (int i = 0; i < 12; ++i) {
      b2BodyDef def;
      def.position.Set(static_cast<float>(i) * 1.5f, 0);
      sensors_.push_back(world_.CreateBody(&def));
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.isSensor = true;
      sensors_.back()->CreateFixture(&fd);
    }
    for (int i = 0; i < dynamic; ++i) AddBall(static_cast<float>(i) * 2, 3, b2_dynamicBody);
  }

  b2Body* AddBall(float x, float y, b2BodyType type) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    balls_.push_back(world_.CreateBody(&def));
    b2CircleShape c;
    c.m_radius = 0.4f;
    balls_.back()->CreateFixture(&c, 1);
    return balls_.back();
  }

  // The sensors sweep up through the balls' row and back.
  void Step(int n) {
    for (size_t i = 0; i < sensors_.size(); ++i) {
      const float y = 3 * std::sin(0.05f * static_cast<float>(n) + static_cast<float>(i));
      sensors_[i]->SetTransform(b2Vec2(sensors_[i]->GetPosition().x, y), 0.01f * static_cast<float>(n));
    }
    world_.Step(1.0f / 60, 8, 3);
  }

  std::vector<std::pair<int, int>> Contacts() const {
    std::vector<std::pair<int, int>> out;
    for (const b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) out.push_back(Indices(*c));
    return out;
  }

  // The pairs whose shapes' boxes overlap (so their fat boxes do): each must have a contact.
  std::set<std::pair<int, int>> Overlapping() const {
    std::set<std::pair<int, int>> out;
    for (size_t s = 0; s < sensors_.size(); ++s)
      for (size_t b = 0; b < balls_.size(); ++b) {
        if (balls_[b]->GetType() != b2_dynamicBody) continue;
        if (b2TestOverlap(sensors_[s]->GetFixtureList()->GetAABB(0), balls_[b]->GetFixtureList()->GetAABB(0)))
          out.insert({static_cast<int>(s), static_cast<int>(b)});
      }
    return out;
  }

  std::vector<b2Body*>& balls() { return balls_; }

 private:
  std::pair<int, int> Indices(const b2Contact& c) const {
    const b2Body* a = c.GetFixtureA()->GetBody();
    const b2Body* b = c.GetFixtureB()->GetBody();
    auto sensor = std::find(sensors_.begin(), sensors_.end(), a);
    if (sensor == sensors_.end()) std::swap(a, b), sensor = std::find(sensors_.begin(), sensors_.end(), a);
    const auto ball = std::find(balls_.begin(), balls_.end(), b);
    return {static_cast<int>(sensor - sensors_.begin()), static_cast<int>(ball - balls_.begin())};
  }

  b2World world_;
  std::vector<b2Body*> sensors_;
  std::vector<b2Body*> balls_;
};

TEST(Box2DBroadPhaseTest, MovedStaticShapesPairWithEveryOverlappingDynamicBody) {
  // 3 dynamic balls are tested directly, 10 go through the tree; a static body turned dynamic
  // and a ball made after the first steps must be paired too.
  for (int dynamic : {3, 10}) {
    SCOPED_TRACE(dynamic);
    SensorWorld w(dynamic);
    b2Body* late = nullptr;
    int checkedFirst = 0, checkedLate = 0;  // pairs checked with the first balls and the late two
    for (int n = 0; n < 270; ++n) {
      if (n == 30) w.AddBall(6, 3, b2_staticBody);
      if (n == 140) w.balls().back()->SetType(b2_dynamicBody);
      if (n == 230) late = w.AddBall(12, 3, b2_dynamicBody);
      w.Step(n);
      const std::vector<std::pair<int, int>> contacts = w.Contacts();
      const std::set<std::pair<int, int>> have(contacts.begin(), contacts.end());
      for (const auto& pair : w.Overlapping()) {
        EXPECT_TRUE(have.count(pair)) << "step " << n << " sensor " << pair.first << " ball " << pair.second;
        ++(pair.second >= dynamic ? checkedLate : checkedFirst);
      }
    }
    EXPECT_NE(late, nullptr);
    EXPECT_GT(checkedFirst, 0);
    EXPECT_GT(checkedLate, 0);
  }
}

}  // namespace
