#pragma once
// engine/scene: the scene model. Objects, components and their life cycle, transforms, the
// registry of component types, layouts and templates, event lists, and the world that owns them.
//
// The world owns every object, runs the frame and holds the engine's systems.
//
// One frame, in this order:
//   1. input of the frame becomes visible to polling
//   1b. tasks posted to the main-thread queue (platform callbacks) run, in order
//   2. components enabled since the last frame get start()
//   3. fixed physics steps of 0.02 s for the time that has accumulated (contact notifications)
//   4. pointer events go to the UI (press, drag, release, click) and to pressed colliders
//   5. update() of every enabled component on an active object
//   6. delayed calls that are due, then timed sequences whose wait has passed
//   7. tweens advance
//   8. destroyed objects are freed, then a requested scene load happens

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"

namespace engine {

class Camera;
struct CameraView;
class Input;
class PhysicsWorld;
class TweenSystem;
class PointerDispatch;
class Resources;
class StoredSettings;
class AudioBackend;
class Random;
class Layouts;
class TimeOfDaySource;
class UrlOpener;
class Links;
class AppControl;
class ScreenCapture;
class PhotoExport;
class PictureLoader;
struct LayoutFile;

// Seconds the last frame spent in each part of the update, kept only while timing is on.
// Components are start(), pointer dispatch and update(), less the particle systems' share.
struct FrameTimings {
  double components = 0, sequences = 0, tweens = 0, physics = 0, particles = 0;
  double total() const { return components + sequences + tweens + physics + particles; }
};

// The platform pieces a world talks to. Anything left null gets a headless stand-in
// that the world owns.
struct Services {
  Resources* resources = nullptr;
  StoredSettings* settings = nullptr;
  AudioBackend* audio = nullptr;
  Random* random = nullptr;
  Layouts* layouts = nullptr;
  TimeOfDaySource* timeOfDay = nullptr;  // stand-in: the game's virtual clock, 10:10:00 at the start
  UrlOpener* url = nullptr;
  AppControl* app = nullptr;
  ScreenCapture* capture = nullptr;
  PictureLoader* pictures = nullptr;   // null: every picture is ready
  Links* links = nullptr;              // links out; the stand-in sends them to `url`
  PhotoExport* photoExport = nullptr;  // a grown-up's copy of a photo; the stand-in records
};

struct WorldConfig {
  std::filesystem::path assetRoot;     // default: none (resources find nothing)
  std::filesystem::path settingsFile;  // default: none (settings kept in memory)
  uint64_t seed = 1;
  float fixedStep = 0.02f;
  int screenWidth = 1280;
  int screenHeight = 720;
};

class World {
 public:
  explicit World(WorldConfig config = {}, Services services = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // The world the game runs in: the one made last that is still alive. The game's old static
  // accessors (the few left) look their world up here; new code asks its own world.
  static World* active() { return live_.empty() ? nullptr : live_.back(); }

  // ---- Objects -------------------------------------------------------------------------
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Deferred: the object, its children and components go at the end of the frame; its
  // delayed calls, sequences and tweens end at once.
  void destroy(GameObject& object);
  void destroy(Component& component);
  void dontDestroyOnLoad(GameObject& object);
  bool survivesSceneLoads(const GameObject& object) const { return object.surviveSceneLoads_; }

  const std::vector<GameObject*>& roots() const { return roots_; }
  // First live component of the type on an active object, in creation order.
  template <class T>
  T* findFirst() const {
    for (Component* c : components_)
      if (c && !c->destroyed_ && c->gameObject().activeInHierarchy() && !c->gameObject().destroyRequested())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  GameObject* findByName(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  // Calls fn for every object in tree order (the drawing order), roots in order, except that
  // roots kept on top come after all the others (in their own order).
  void forEachInTreeOrder(const std::function<void(GameObject&)>& fn, bool activeOnly = true) const;
  size_t objectCount() const { return objects_.size(); }
  // A root kept on top is drawn over, and takes pointer presses before, every other root, the
  // screens made after it included (overlays: adverts, system dialogs). A press on its UI does
  // not reach the colliders below either.
  void setKeptOnTop(GameObject& root, bool onTop);
  bool keptOnTop(const GameObject& object) const;

  // A popup over a dimmed background (a grown-ups' gate, a quit question, a full-screen advert)
  // takes every press and the back key while it is up: presses reach only its own UI and
  // colliders, and the back key only the components on it and its owner (the component that
  // answers for it, as a screen whose back key closes its popup). It is up while its object is
  // alive, active and not being destroyed; of several, the one set up last is on top.
  void setModal(GameObject& popup, bool up, Component* owner = nullptr);
  // The popup on top now, or null.
  GameObject* topModal() const;
  // Whether input may reach the object (it is the top popup's, or no popup is up).
  bool modalReaches(const GameObject& object) const;

  // Runs start() now for the components of `root` and its children that wait for it (in the
  // order they were enabled), instead of at the next frame's start: a screen built during a
  // frame then shows its started state in the frame that draws it first.
  void startNow(GameObject& root);

  // ---- Layouts and scenes -------------------------------------------------------------
  // A fresh copy of a parsed layout's root; null (with the log line) if it cannot be built.
  GameObject* instantiate(const LayoutFile& layout, GameObject* parent = nullptr);
  // Scenes by build index from the manifest "build.json" under the layout folder.
  // Validates at once (every fault logged, nothing built on a fault). Asked for during a frame,
  // the switch happens at the end of that frame; outside a frame, at once.
  bool loadScene(int buildIndex);
  // Starts reading a scene's layouts on a worker thread (for a loading screen to call while it
  // shows), so that loadScene later builds from parsed templates. Its faults are left for
  // loadScene to log.
  void preloadScene(int buildIndex);
  int activeSceneIndex() const { return sceneIndex_; }

  // ---- Time ---------------------------------------------------------------------------
  void frame(float dt);
  double time() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  float fixedStep() const { return config_.fixedStep; }
  uint64_t frameCount() const { return frameCount_; }
  // While paused (app in the background) frames advance nothing and sound is held.
  void setPaused(bool paused);
  // Sound held while the game goes on (an overlay over the game): stays held across a pause
  // and the resume after it.
  void setSoundsHeld(bool held);
  bool soundsHeld() const { return soundsHeld_; }
  bool paused() const { return paused_; }
  // Frame timings cost two clock reads a part; off unless asked for.
  void setTimingFrames(bool on) { timing_ = on; }
  bool timingFrames() const { return timing_; }
  const FrameTimings& lastTimings() const { return timings_; }
  // A particle system's update reports its own time here (subtracted from the components').
  void addParticleTime(double seconds) { timings_.particles += seconds; }

  // ---- Systems and services -----------------------------------------------------------
  Input& input() { return *input_; }
  // Thread-safe: other threads post work here; the frame runs it on the main thread.
  MainThreadQueue& mainThread() { return mainThread_; }
  PhysicsWorld& physics() { return *physics_; }
  TweenSystem& tweens() { return *tweens_; }
  PointerDispatch& pointer() { return *pointer_; }
  Camera* mainCamera() const;
  // The main camera's view, or the standard one when the scene has no camera.
  CameraView mainCameraView() const;
  const Services& services() const { return services_; }
  Resources& resources() { return *services_.resources; }
  StoredSettings& settings() { return *services_.settings; }
  AudioBackend& audio() { return *services_.audio; }
  Random& random() { return *services_.random; }
  Layouts& layouts() { return *services_.layouts; }
  Links& links() { return *services_.links; }
  PhotoExport& photoExport() { return *services_.photoExport; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // A new view size (a resized window, a turned device): anchored objects move to their edges
  // at once; nothing is rebuilt.
  void setScreenSize(int width, int height);
  // Puts every anchored object at its edge of the main camera's view. The world does it when
  // the size changes, after building a layout and at the start of each frame; call it after
  // changing a camera or a parent's scale outside a frame.
  void applyAnchors();

  // ---- The game's services: one per type, found by type ------------------------------
  // The world knows no game type; the game registers its managers and settings here.
  // The service of type T: the one registered, else (for a component type) the first live one
  // on an active object (a manager whose awake has not run yet). Null when there is none.
  template <class T>
  T* service() const {
    if (auto it = registry_.find(std::type_index(typeid(T))); it != registry_.end())
      if (void* found = it->second()) return static_cast<T*>(found);
    if constexpr (std::is_base_of_v<Component, T>) return findFirst<T>();
    return nullptr;
  }
  // Whether a live service of type T has been registered (no search of the objects).
  template <class T>
  bool hasService() const {
    auto it = registry_.find(std::type_index(typeid(T)));
    return it != registry_.end() && it->second() != nullptr;
  }
  // A service the world owns (kept until the world goes or another takes its place).
  template <class T>
  T& provide(std::shared_ptr<T> owned) {
    T* raw = owned.get();
    registry_[std::type_index(typeid(T))] = [owned = std::move(owned)]() -> void* { return owned.get(); };
    return *raw;
  }
  // A service held by weak reference (a component): not registered once it is gone.
  template <class T>
  void provide(Ref<T> weak) {
    registry_[std::type_index(typeid(T))] = [weak = std::move(weak)]() -> void* { return weak.get(); };
  }
  template <class T>
  void withdraw() {
    registry_.erase(std::type_index(typeid(T)));
  }

  // ---- Scheduling (used by Component) -------------------------------------------------
  void invoke(Component& target, std::string_view operation, float seconds);
  void cancelInvokes(const Component& target, std::string_view operation = {});
  bool isInvoking(const Component& target, std::string_view operation) const;
  bool startRoutine(Component& owner, Routine routine);
  void stopRoutines(const Component& owner);
  size_t pendingInvokeCount() const { return invokes_.size(); }
  size_t runningRoutineCount() const { return routines_.size(); }

 private:
  friend class GameObject;
  friend class Component;

  struct Invoke {
    Ref<Component> target;
    std::string operation;
    double due;
    uint64_t order;
  };
  struct RunningRoutine {
    Ref<Component> owner;
    Routine routine;
    double resumeAt;
    uint64_t lastFrame;  // frame it last ran in: a sequence runs at most once a frame
    bool stopped = false;
  };

  uint64_t nextObjectId() { return ++lastId_; }
  void removeRoot(GameObject* o);
  // While a layout is being built, components are created without awake or enable; the
  // builder activates the finished tree once every field is set.
  bool building() const { return buildDepth_ > 0; }
  friend struct LayoutBuilder;
  void registerComponent(Component& c);
  void requestStart(Component& c) { pendingStarts_.push_back(c.ref()); }
  void runStarts();
  void runUpdates();
  struct Modal {
    Ref<GameObject> popup;
    Ref<Component> owner;
  };
  const Modal* topModalEntry() const;
  void runInvokes();
  void runRoutines();
  void freeDestroyed();
  void freeObject(GameObject& o);
  void trackAnchor(GameObject& o);
  void endObjectActivity(GameObject& o);
  bool buildScene(int buildIndex);

  static inline std::vector<World*> live_;
  WorldConfig config_;
  Services services_;
  std::vector<std::shared_ptr<void>> ownedServices_;
  std::unordered_map<std::type_index, std::function<void*()>> registry_;
  MainThreadQueue mainThread_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<PointerDispatch> pointer_;

  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<const GameObject*> onTop_;
  std::vector<Modal> modals_;           // in the order they came up
  std::vector<Component*> components_;  // creation order; null where one was freed
  std::vector<GameObject*> anchored_;   // objects with an anchor, creation order
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Invoke> invokes_;
  std::vector<std::unique_ptr<RunningRoutine>> routines_;
  int buildDepth_ = 0;
  bool looseComponentsDestroyed_ = false;
  uint64_t lastId_ = 0;
  uint64_t invokeOrder_ = 0;

  double time_ = 0;
  float deltaTime_ = 0;
  double physicsAccumulator_ = 0;
  uint64_t frameCount_ = 0;
  bool paused_ = false;
  bool timing_ = false;
  FrameTimings timings_;
  bool soundsHeld_ = false;
  bool inFrame_ = false;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
};

}  // namespace engine
