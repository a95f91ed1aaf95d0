// Scenes: a named set of root nodes, built in code by a builder function. The scene manager
// knows the builders by name and by index (their order of registration), loads one at the end
// of the frame in which it was asked for, and can hold an asynchronous load back until released.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

class Node;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  size_t rootCount() const { return roots_.size(); }
  Node* root(size_t i) const { return roots_[i].get(); }
  // The root named `name`, or null.
  Node* FindRoot(std::string_view name) const;

 private:
  friend class Node;
  friend class World;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<Node>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

class AsyncOperation {
 public:
  // While false, the load stops at progress 0.9 and the scene does not start.
  bool allowSceneActivation = true;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  // Registers a scene; returns its build index (0 for the first).
  static int Register(std::string name, SceneBuilder builder);
  static int sceneCount();
  static int IndexOf(std::string_view name);  // -1 when unknown

  // Replaces the active scene with a fresh build of the named one at the end of this frame.
  // Persistent nodes stay. An unknown name or index changes nothing and returns false.
  static bool LoadScene(std::string_view name);
  static bool LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  static Scene* GetActiveScene();
  // The scene that holds the nodes kept with Node::DontDestroyOnLoad.
  static Scene* persistentScene();

  // Engine internals: runs a due load (end of frame), forgets everything (engine reset).
  static void ProcessPendingLoad();
  static void Reset(bool forgetRegistry);
};

}  // namespace zz
