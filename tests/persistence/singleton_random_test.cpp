// The singleton bases and the two random sources.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "persistence/my_debug.h"
#include "persistence/qk_singleton.h"
#include "persistence/random_helper.h"
#include "persistence/singleton.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace zz {
namespace demo {
// Exercises two bases for shared services and two random sources. Instance() on either base hands
// out a component already placed in a scene or makes one in the persistent scene, and returns null
// once its object has been destroyed. The two demo services differ in their base: QKSingleton
// works silently, Singleton logs its steps. They sit in a named namespace because the expected
// node names and messages contain the qualified type name. The random tests check that the engine
// source repeats for a seed and is left alone by the system source.
class Clock : public QKSingleton<Clock> {
 public:
  int ticks = 0;
};
class Chatty : public Singleton<Chatty> {};
}  // namespace demo

namespace {
using demo::Chatty;
using demo::Clock;

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Log::SetSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    // Also lets a later test obtain an instance again after one that destroyed it; otherwise
    // Instance() would go on returning null.
    Engine::Get().Reset();
  }
  std::vector<std::string> lines;
};

TEST_F(SingletonTest, Tutorial_OneServiceForTheWholeGame) {
  Clock* a = Clock::Instance();
  Clock* b = Clock::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->nodeName(), "(singleton) zz::demo::Clock");
  // It lives outside the scenes, so loads do not touch it.
  EXPECT_EQ(a->node()->scene(), SceneManager::persistentScene());
  SceneManager::Register("Any", [](Scene&) {});
  SceneManager::LoadScene("Any");
  Engine::Get().RunFrames(2);
  EXPECT_EQ(Clock::Instance(), a);
  EXPECT_TRUE(lines.empty());  // QKSingleton says nothing
}

TEST_F(SingletonTest, AnInstancePlacedInASceneIsUsed) {
  // Placed before the first Instance() call, which must find this one and not make a second.
  Clock* placed = Node::Create("Placed")->AddComponent<Clock>();
  EXPECT_EQ(Clock::Instance(), placed);
}

TEST_F(SingletonTest, AfterItsObjectIsDestroyedThereIsNoneAndNoneIsMade) {
  Clock* a = Clock::Instance();
  Node::Destroy(a->node());
  // The frame gives the engine its chance to carry out the destruction before Instance() is asked
  // again.
  Engine::Get().RunFrames(1);
  EXPECT_EQ(Clock::Instance(), nullptr);
  EXPECT_EQ(Clock::Instance(), nullptr);
  // Null alone would not prove that nothing was made; an empty persistent scene does.
  EXPECT_EQ(SceneManager::persistentScene()->rootCount(), 0u);
}

TEST_F(SingletonTest, SingletonSaysWhatItDoes) {
  Chatty* c = Chatty::Instance();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix check; the rest of the
  // message is left open.
  EXPECT_EQ(lines[0].rfind("[Singleton] An instance of zz::demo::Chatty is needed in the scene, so '", 0), 0u);
  EXPECT_EQ(Chatty::Instance(), c);
  EXPECT_EQ(lines.size(), 1u);  // a known instance is handed out quietly

  Node::Destroy(c->node());
  Engine::Get().RunFrames(1);
  EXPECT_EQ(Chatty::Instance(), nullptr);
  EXPECT_EQ(lines.back(),
            "[Singleton] Instance 'zz::demo::Chatty' already destroyed on application quit. Won't "
            "create again - returning null.");
}

TEST_F(SingletonTest, SingletonComplainsAboutTwoInTheScene) {
  Chatty* first = Node::Create("One")->AddComponent<Chatty>();
  Node::Create("Two")->AddComponent<Chatty>();
  EXPECT_EQ(Chatty::Instance(), first);
  // Compared in full, spelling and double space included, so a change of wording in Singleton has
  // to be made here too.
  EXPECT_EQ(lines.back(),
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopenning the scene might fix it.");
}

TEST_F(SingletonTest, SingletonFoundInTheSceneIsAnnounced) {
  Node::Create("Placed")->AddComponent<Chatty>();
  Chatty::Instance();
  EXPECT_EQ(lines.back(), "[Singleton] Using instance already created: Placed");
}

TEST(MyDebugTest, WritesNothingInTheGame) {
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  MyDebug::Green("hello");
  MyDebug::WithSize("big", 30);
  EXPECT_TRUE(lines.empty());
  MyDebug::SetEnabled(true);
  MyDebug::Red("seen");
  // The switch is not tied to the sink or to this test, so it is put back by hand.
  MyDebug::SetEnabled(false);
  Log::SetSink(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"[red] seen"});
}

// --- random sources ---

TEST(RandomTest, Tutorial_LevelBuildingRepeatsMenusDoNot) {
  RandomHelper::InitState(42);
  const int first = RandomHelper::EngineRandom(0, 1000);
  // The replay below leaves this call out. If it drew from the engine's state, `second` would not
  // come out the same.
  RandomHelper::SystemRandom(0, 1000);  // the system source does not disturb the engine's
  const float second = RandomHelper::EngineRandom(0.0f, 1.0f);
  RandomHelper::InitState(42);
  EXPECT_EQ(RandomHelper::EngineRandom(0, 1000), first);
  EXPECT_EQ(RandomHelper::EngineRandom(0.0f, 1.0f), second);
}

TEST(RandomTest, TheEngineGeneratorFollowsItsDocumentedAlgorithm) {
  // Computed by hand from the header's description (xorshift128, seeding by 1812433253) with a
  // separate script, so any machine or compiler must give the same numbers.
  EngineGenerator::InitState(7);
  const uint32_t words[] = {1547616050u, 240545680u, 1817771249u, 3299505964u, 1841596324u, 3495120739u};
  for (uint32_t w : words) EXPECT_EQ(EngineGenerator::NextUInt(), w);
  EngineGenerator::InitState(7);
  // Matches the first word above: its low 23 bits are 4112178, and 4112178 / 8388607 = 0.4902099.
  EXPECT_FLOAT_EQ(RandomHelper::EngineRandomValue(), 0.4902098763f);
  EngineGenerator::InitState(7);
  // The words modulo 10: 1547616050 gives 0, 240545680 gives 0, 1817771249 gives 9.
  const int ints[] = {0, 0, 9, 4, 4, 9, 8, 1};
  for (int v : ints) EXPECT_EQ(RandomHelper::EngineRandom(0, 10), v);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequenceInTwoProcesses) {
  auto draw = [] {
    RandomHelper::InitState(7);
    std::vector<float> v;
    // Integer and float draws alternate, so the sequence also depends on both kinds advancing the
    // same state.
    for (int i = 0; i < 64; ++i) v.push_back(i % 2 ? RandomHelper::EngineRandom(-5.0f, 5.0f)
                                                   : static_cast<float>(RandomHelper::EngineRandom(0, 100)));
    return v;
  };
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<float> v = draw();
    ssize_t n = write(fds[1], v.data(), v.size() * sizeof(float));
    // _exit ends the child at once; a normal return would let it run on through the remaining
    // tests.
    _exit(n == static_cast<ssize_t>(v.size() * sizeof(float)) ? 0 : 1);
  }
  // While the parent holds a write end, read never reports end of file, and a child that died
  // early would leave the loop below waiting.
  close(fds[1]);
  std::vector<float> theirs(64);
  size_t got = 0;
  // A pipe may deliver the 256 bytes in pieces, so reading goes on until all have arrived.
  while (got < theirs.size() * sizeof(float)) {
    ssize_t n = read(fds[0], reinterpret_cast<char*>(theirs.data()) + got, theirs.size() * sizeof(float) - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(got, theirs.size() * sizeof(float));
  EXPECT_EQ(draw(), theirs);
}

TEST(RandomTest, RangesAndTheirEnds) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(RandomHelper::SystemRandom(0, 2));
  // The upper end is excluded for integers.
  EXPECT_EQ(seen, (std::set<int>{0, 1}));

  EngineGenerator::InitState(3);
  std::set<int> engineSeen;
  for (int i = 0; i < 2000; ++i) engineSeen.insert(RandomHelper::EngineRandom(1, 4));
  EXPECT_EQ(engineSeen, (std::set<int>{1, 2, 3}));
  // An empty or reversed range gives its first argument.
  EXPECT_EQ(RandomHelper::EngineRandom(5, 5), 5);
  EXPECT_EQ(RandomHelper::SystemRandom(5, 3), 5);

  for (int i = 0; i < 5000; ++i) {
    const float s = RandomHelper::SystemRandom(-40.0f, 40.0f);
    EXPECT_GE(s, -40.0f);
    EXPECT_LT(s, 40.0f);
    const float v = RandomHelper::SystemRandomValue();
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
    const float e = RandomHelper::EngineRandom(1.0f, 2.0f);
    EXPECT_GE(e, 1.0f);
    // The engine's float may reach its upper end, unlike the system's: 23 set bits give 8388607 /
    // 8388607 = 1.
    EXPECT_LE(e, 2.0f);
  }
}

}  // namespace
}  // namespace zz
