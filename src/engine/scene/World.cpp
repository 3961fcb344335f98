/*
 * Runs one world: it owns the game objects and subsystems, fills in services that were not
 * supplied, and steps everything in frame(). Destruction comes in two parts: destroy() flags an
 * object and stops its activity, and freeDestroyed() frees it at the end of the frame, so plain
 * pointers stay good while updates, delayed calls and sequences run. The loops over those
 * therefore skip flagged entries. A scene change asked for inside a frame waits until that frame
 * is over.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Services.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/Layout.h"
#include "engine/scene/LayoutPiece.h"
#include "engine/scene/Registry.h"
#include "engine/time/Tween.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/Ui.h"

namespace engine {

// The engine's own component types. They live above the scene model, so the world, which wires
// every subsystem together, registers them rather than the registry itself.
void registerEngineComponents() {
  static const bool done = [] {
    Registry& r = Registry::global();
    r.add<Camera>("Camera");
    r.add<Canvas>("Canvas");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<BoxCollider>("BoxCollider");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<AudioSource>("AudioSource");
    r.add<LayoutPiece>("LayoutPiece");
    return true;
  }();
  (void)done;
}

namespace {
// Time comparisons allow for the rounding of summed frame times.
constexpr double TIME_EPSILON = 1e-6;

// Makes a service owned by the world. shared_ptr<void> remembers how to delete the real type, so
// one vector can hold services of different types.
template <class T, class... Args>
T* own(std::vector<std::shared_ptr<void>>& owned, Args&&... args) {
  auto p = std::make_shared<T>(std::forward<Args>(args)...);
  owned.push_back(p);
  return p.get();
}
}  // namespace

World::World(WorldConfig config, Services services)
    : config_(std::move(config)),
      services_(services),
      screenWidth_(config_.screenWidth),
      screenHeight_(config_.screenHeight) {
  live_.push_back(this);
  registerEngineComponents();
  // The order matters from here on: Layouts is given the resources pointer and Links the url
  // pointer, so those two must be filled in first.
  if (!services_.resources) services_.resources = own<Resources>(ownedServices_, config_.assetRoot / "");
  if (!services_.settings) services_.settings = own<StoredSettings>(ownedServices_, config_.settingsFile);
  if (!services_.audio) services_.audio = own<HeadlessAudio>(ownedServices_);
  if (!services_.random) services_.random = own<Random>(ownedServices_, config_.seed);
  if (!services_.layouts)
    services_.layouts = own<Layouts>(ownedServices_, config_.assetRoot / "layouts", services_.resources);
  // Headless, the clock follows the world's own time, so that runs repeat themselves exactly.
  if (!services_.timeOfDay)
    services_.timeOfDay =
        own<VirtualTimeOfDay>(ownedServices_, VirtualTimeOfDay::DEFAULT_START, [this] { return time_; });
  if (!services_.url) services_.url = own<RecordingUrlOpener>(ownedServices_);
  if (!services_.app) services_.app = own<RecordingAppControl>(ownedServices_);
  if (!services_.capture) services_.capture = own<RecordingScreenCapture>(ownedServices_);
  if (!services_.photoExport) services_.photoExport = own<RecordingPhotoExport>(ownedServices_);
  if (!services_.links) services_.links = own<Links>(ownedServices_, services_.url);
  if (!config_.settingsFile.empty()) services_.settings->load();
  input_ = std::make_unique<Input>();
  physics_ = std::make_unique<PhysicsWorld>(
      [this](const std::function<void(GameObject&)>& visit) { forEachInTreeOrder(visit); });
  tweens_ = std::make_unique<TweenSystem>(*this);
  pointer_ = std::make_unique<PointerDispatch>(*this);
}

World::~World() {
  std::erase(live_, this);
  // Tear down without running game code: the world is going away as a whole. The audio
  // backend stays (the app starts the next world on it): this world's voices go back first.
  for (Component* c : components_)
    if (auto* source = dynamic_cast<AudioSource*>(c)) source->releaseVoice();
  routines_.clear();
  invokes_.clear();
  pendingStarts_.clear();
  // Flags the components first, so that a destroy() call on one of them during the teardown
  // returns at once.
  for (GameObject* root : std::vector<GameObject*>(roots_)) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (GameObject* c : o->children_) stack.push_back(c);
      for (auto& c : o->components_) c->destroyed_ = true;
    }
  }
  pointer_.reset();
  tweens_.reset();
  physics_.reset();
  components_.clear();
  roots_.clear();
  onTop_.clear();
  objects_.clear();
}

// ---- Objects ----------------------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
  // objects_ owns the object, while roots_ and children_ hold plain pointers. An object has to
  // leave those lists before it is erased from objects_.
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* o = owned.get();
  objects_.emplace(o, std::move(owned));
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    roots_.push_back(o);
  }
  return *o;
}

// Clears the on-top entry as well, which would otherwise point to a freed root.
void World::removeRoot(GameObject* o) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  std::erase(onTop_, o);
}

void World::registerComponent(Component& c) {
  // The slot lets the entry be cleared without a search. Compacting in freeDestroyed() has to
  // renew it.
  c.slot_ = components_.size();
  components_.push_back(&c);
}

// Marks the whole subtree at once, so that searches, updates, delayed calls and sequences pass it
// over from now on. No onDisable() or onDestroy() runs yet; freeObject() calls them.
void World::endObjectActivity(GameObject& o) {
  o.destroyRequested_ = true;
  for (auto& c : o.components_) {
    cancelInvokes(*c);
    stopRoutines(*c);
  }
  tweens_->stopAll(o);
  for (GameObject* child : o.children_) endObjectActivity(*child);
}

void World::destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  endObjectActivity(object);
  // Only the top of the destroyed part is queued, as freeObject() takes the subtree along.
  pendingDestroy_.push_back(&object);
}

// Unlike an object, a component gets its onDisable() and onDestroy() right here, and only its
// memory waits. enableCalled_ is cleared before the call, so a handler that comes back here does
// not run onDisable() twice.
void World::destroy(Component& component) {
  if (component.destroyed_) return;
  cancelInvokes(component);
  stopRoutines(component);
  if (component.enableCalled_) {
    component.enableCalled_ = false;
    component.onDisable();
  }
  if (component.awoken_) component.onDestroy();
  component.destroyed_ = true;
  // Freed with its object, or at the end of the frame.
  looseComponentsDestroyed_ = true;
}

void World::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  // buildScene() looks at roots alone, so the flag goes there and the whole tree survives, not
  // just the given object.
  root->surviveSceneLoads_ = true;
}

GameObject* World::findByName(std::string_view name) const {
  GameObject* found = nullptr;
  forEachInTreeOrder([&](GameObject& o) {
    // The walk cannot be stopped early; the guard keeps the first match in tree order.
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  forEachInTreeOrder([&](GameObject& o) {
    if (!found && o.tag() == tag) found = &o;
  });
  return found;
}

void World::setKeptOnTop(GameObject& root, bool onTop) {
  // Erased first, so a root that is put on top again moves to the end, above the others.
  std::erase(onTop_, &root);
  if (!onTop) return;
  if (root.parent()) {
    Log::error("only a root can be kept on top, not \"" + root.path() + "\"");
    return;
  }
  onTop_.push_back(&root);
}

bool World::keptOnTop(const GameObject& object) const {
  const GameObject* root = &object;
  while (root->parent()) root = root->parent();
  return std::find(onTop_.begin(), onTop_.end(), root) != onTop_.end();
}

void World::setModal(GameObject& popup, bool up, Component* owner) {
  // Drops dead popups and an older entry for this one, so a popup is listed at most once and
  // showing it again brings it to the top.
  std::erase_if(modals_, [&](const Modal& m) { return !m.popup || m.popup.get() == &popup; });
  if (up) modals_.push_back({popup.ref(), owner ? owner->ref() : Ref<Component>()});
}

// Goes from the newest back, past popups that are hidden or being destroyed, so an older one still
// up takes over. The result points into modals_ and is good only until the next setModal().
const World::Modal* World::topModalEntry() const {
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
    const GameObject* o = it->popup.get();
    if (o && !o->destroyRequested() && o->activeInHierarchy()) return &*it;
  }
  return nullptr;
}

GameObject* World::topModal() const {
  const Modal* m = topModalEntry();
  return m ? m->popup.get() : nullptr;
}

bool World::modalReaches(const GameObject& object) const {
  const GameObject* popup = topModal();
  return !popup || &object == popup || object.isDescendantOf(*popup);
}

// Visits parents before children and siblings in order, since each list is pushed backwards. A
// skipped object takes its subtree with it. fn must not free objects, as the stack holds plain
// pointers.
void World::forEachInTreeOrder(const std::function<void(GameObject&)>& fn, bool activeOnly) const {
  std::vector<GameObject*> stack;
  // Pushed in reverse: the kept-on-top roots (last drawn) first, then the others.
  for (auto it = onTop_.rbegin(); it != onTop_.rend(); ++it)
    if (std::find(roots_.begin(), roots_.end(), *it) != roots_.end())
      stack.push_back(const_cast<GameObject*>(*it));
  // With roots A, B and C and A kept on top, the visit order is B, C, A.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
    if (onTop_.empty() || std::find(onTop_.begin(), onTop_.end(), *it) == onTop_.end()) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyRequested_ || (activeOnly && !o->activeSelf_)) continue;
    fn(*o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

void World::freeDestroyed() {
  // Components destroyed on their own.
  for (GameObject* root :
       looseComponentsDestroyed_ ? std::vector<GameObject*>(roots_) : std::vector<GameObject*>{}) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (GameObject* c : o->children_) stack.push_back(c);
      auto& list = o->components_;
      // Components of an object that is going as a whole are left to freeObject().
      for (auto& c : list)
        if (c->destroyed_ && !o->destroyRequested_) components_[c->slot_] = nullptr;
      if (!o->destroyRequested_)
        list.erase(std::remove_if(list.begin(), list.end(), [](auto& c) { return c->destroyed_; }),
                   list.end());
    }
  }
  // Cleared before objects are freed: an onDestroy() below that destroys a single component sets
  // it again for the next call.
  looseComponentsDestroyed_ = false;
  // Objects: each pass may request more (onDestroy handlers can destroy others).
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    // An object queued on its own may already have been freed with its parent, so objects_ is
    // asked before the pointer is followed.
    for (GameObject* o : batch)
      if (o && objects_.count(o)) freeObject(*o);
  }
  // Compact the component list once it is mostly holes.
  const size_t live = std::count_if(components_.begin(), components_.end(), [](Component* c) { return c; });
  // 100 slots with 40 in use are compacted (80 < 100), with 50 they are not. Lists of up to 64
  // slots keep their holes.
  if (components_.size() > 64 && live * 2 < components_.size()) {
    std::vector<Component*> compact;
    compact.reserve(live);
    for (Component* c : components_)
      if (c) {
        c->slot_ = compact.size();
        compact.push_back(c);
      }
    components_.swap(compact);
  }
}

void World::freeObject(GameObject& root) {
  // Every object of the subtree, parents before children.
  std::vector<GameObject*> all{&root};
  for (size_t i = 0; i < all.size(); ++i)
    for (GameObject* c : all[i]->children_) all.push_back(c);
  // The whole subtree is disabled before the first onDestroy(), and nothing is freed until both
  // rounds are over, so the handlers can still reach one another's objects.
  for (GameObject* o : all)
    for (auto& c : o->components_)
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->onDisable();
      }
  for (GameObject* o : all)
    for (auto& c : o->components_)
      if (!c->destroyed_) {
        if (c->awoken_) c->onDestroy();
        c->destroyed_ = true;
      }
  if (root.parent_)
    root.parent_->removeChild(&root);
  else
    removeRoot(&root);
  // Children go before parents. Activity is stopped once more because the handlers ran after
  // endObjectActivity().
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* o = *it;
    tweens_->stopAll(*o);
    for (auto& c : o->components_) {
      cancelInvokes(*c);
      stopRoutines(*c);
      components_[c->slot_] = nullptr;
    }
    o->children_.clear();
    // anchored_ holds plain pointers, and one left behind would be followed by the next
    // applyAnchors().
    if (o->transform().anchor() != Anchor::SafeArea)
      anchored_.erase(std::remove(anchored_.begin(), anchored_.end(), o), anchored_.end());
    objects_.erase(o);
  }
}

// ---- Scenes -------------------------------------------------------------------------------

GameObject* World::instantiate(const LayoutFile& layout, GameObject* parent) {
  auto roots = buildLayout(*this, layout, parent);
  applyAnchors();  // the canvas has its scale now: the offsets come out in its units
  return roots.empty() ? nullptr : roots.front();
}

// Loads the layout right away to find faults early; on false from these checks the present scene
// stays. Outside a frame the scene is built at once. Inside one the build waits for the end of
// frame(), and the last of several requests wins.
bool World::loadScene(int buildIndex) {
  std::string error;
  const auto file = layouts().sceneFile(buildIndex, &error);
  if (file.empty()) {
    Log::error(error);
    return false;
  }
  std::vector<std::string> errors;
  if (!layouts().load(file, errors)) {
    for (auto& e : errors) Log::error(e);
    return false;
  }
  pendingScene_ = buildIndex;
  if (!inFrame_) {
    pendingScene_ = -1;
    return buildScene(buildIndex);
  }
  return true;
}

void World::preloadScene(int buildIndex) {
  const auto file = layouts().sceneFile(buildIndex, nullptr);
  if (!file.empty()) layouts().preload({file});
}

bool World::buildScene(int buildIndex) {
  std::string error;
  const auto file = layouts().sceneFile(buildIndex, &error);
  std::vector<std::string> errors;
  auto layout = layouts().load(file, errors);
  if (!layout) {
    for (auto& e : errors) Log::error(e);
    return false;
  }
  for (GameObject* root : std::vector<GameObject*>(roots_))
    if (!root->surviveSceneLoads_) destroy(*root);
  // The old objects are freed, and their onDestroy() handlers run, before any new object exists.
  freeDestroyed();
  buildLayout(*this, *layout, nullptr);
  applyAnchors();
  sceneIndex_ = buildIndex;
  return true;
}

// ---- Frame --------------------------------------------------------------------------------

void World::frame(float dt) {
  // While paused, no time passes and work queued for the main thread waits too.
  if (paused_) return;
  inFrame_ = true;
  ++frameCount_;
  deltaTime_ = dt;
  time_ += dt;

  input_->beginFrame();
  timings_ = FrameTimings{};
  using Clock = std::chrono::steady_clock;
  Clock::time_point mark = timing_ ? Clock::now() : Clock::time_point{};
  // Adds the time since the last mark to `part` and moves the mark on.
  auto lap = [&](double& part) {
    if (!timing_) return;
    const Clock::time_point now = Clock::now();
    part += std::chrono::duration<double>(now - mark).count();
    mark = now;
  };
  mainThread_.drain();
  applyAnchors();  // before the pointer looks for what it hits
  runStarts();
  lap(timings_.components);
  physicsAccumulator_ += dt;
  // Physics runs in fixed steps and carries the rest over: with a step of 0.02, a frame of 0.05
  // runs two steps and leaves 0.01. A short frame may run none.
  while (physicsAccumulator_ + TIME_EPSILON >= config_.fixedStep) {
    physicsAccumulator_ -= config_.fixedStep;
    physics_->step();
  }
  lap(timings_.physics);
  pointer_->dispatch(input_->frameEvents());
  runUpdates();
  lap(timings_.components);
  timings_.components = std::max(0.0, timings_.components - timings_.particles);
  runInvokes();
  runRoutines();
  lap(timings_.sequences);
  tweens_->advance(dt);
  lap(timings_.tweens);
  services_.audio->advance(dt);
  freeDestroyed();
  inFrame_ = false;
  if (pendingScene_ >= 0) {
    const int scene = pendingScene_;
    // Cleared before the build, so that the request is carried out once.
    pendingScene_ = -1;
    buildScene(scene);
  }
}

void World::runStarts() {
  std::vector<Ref<Component>> batch;
  // Swapped out, so components queued by a start() wait for the next frame.
  batch.swap(pendingStarts_);
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c || c->started_ || !c->enableCalled_ || c->destroyed_ || c->gameObject().destroyRequested_)
      continue;
    c->started_ = true;
    c->start();
  }
}

// Starts what is queued under root without waiting for the next frame. Matching entries leave the
// queue before the first start() runs, because a start() may queue more, and so that runStarts()
// does not meet them again.
void World::startNow(GameObject& root) {
  std::vector<Ref<Component>> now;
  std::erase_if(pendingStarts_, [&](const Ref<Component>& ref) {
    const Component* c = ref.get();
    if (!c || (&c->gameObject() != &root && !c->gameObject().isDescendantOf(root))) return false;
    now.push_back(ref);
    return true;
  });
  for (auto& ref : now) {
    Component* c = ref.get();
    if (!c || c->started_ || !c->enableCalled_ || c->destroyed_ || c->gameObject().destroyRequested_)
      continue;
    c->started_ = true;
    c->start();
  }
}

void World::runUpdates() {
  // The popup up as the updates begin owns this frame's keys, even if it closes on one of them:
  // the key that closed it is not seen again by the screen below.
  const Modal* top = topModalEntry();
  // Copied out of the entry, since an update may call setModal() and move or erase it. The objects
  // themselves are not freed until the updates are over.
  const GameObject* popup = top ? top->popup.get() : nullptr;
  const Component* owner = top ? top->owner.get() : nullptr;
  // Fixed before the loop, so components added by an update are not reached in this frame. An
  // index stays valid when the vector grows, where an iterator would not.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || !c->started_ || !c->enableCalled_ || c->destroyed_ || c->gameObject().destroyRequested_)
      continue;
    if (popup) {
      const GameObject& o = c->gameObject();
      // Decided anew for each component: the back key is hidden from those outside the popup,
      // except its owner.
      input_->setBackHidden(c != owner && &o != popup && !o.isDescendantOf(*popup));
    }
    c->update();
  }
  input_->setBackHidden(false);
}

void World::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // Pausing and holding both silence the sounds, so ending one brings them back only if the other
  // is over too.
  services_.audio->pauseAll(paused_ || soundsHeld_);
}

void World::setSoundsHeld(bool held) {
  if (held == soundsHeld_) return;
  soundsHeld_ = held;
  services_.audio->pauseAll(paused_ || soundsHeld_);
}

void World::setScreenSize(int width, int height) {
  screenWidth_ = width > 0 ? width : 1;
  screenHeight_ = height > 0 ? height : 1;
  applyAnchors();
}

// Keeps an object listed once while it has an anchor and drops it when it returns to the safe
// area. A change from one edge to another is picked up by the next applyAnchors().
void World::trackAnchor(GameObject& o) {
  const auto at = std::find(anchored_.begin(), anchored_.end(), &o);
  if (o.transform().anchor() == Anchor::SafeArea) {
    if (at != anchored_.end()) anchored_.erase(at);
  } else if (at == anchored_.end()) {
    anchored_.push_back(&o);
    if (!building()) applyAnchors();  // a layout being built gets its offsets once it is whole
  }
}

void World::applyAnchors() {
  if (anchored_.empty()) return;
  const Vec2 bleed = mainCameraView().bleed();
  auto shiftOf = [bleed](const GameObject& o) {
    // With a bleed of (2, 1), bottomLeft has sides (-1, -1) and shifts by (-2, -1).
    const Vec2 sides = anchorSides(o.transform().anchor());
    return Vec3{bleed.x * sides.x, bleed.y * sides.y, 0};
  };
  for (GameObject* o : anchored_) {
    // The world shift this object needs, less what anchored ancestors already give it.
    Vec3 shift = shiftOf(*o);
    // Under a left parent, which already shifts by (-2, 0), that bottomLeft object needs only (0,
    // -1) more.
    for (const GameObject* a = o->parent(); a; a = a->parent())
      if (a->transform().anchor() != Anchor::SafeArea) shift = shift - shiftOf(*a);
    const Transform* parent = o->transform().parent();
    if (!parent) {
      o->transform().setAnchorOffset(shift);
      continue;
    }
    // The shift in the parent's units, solved in the xy plane only: a parent flattened in z (a
    // scale tween to (1.3, 1.3, 0)) still places its children in x and y. A parent collapsed in
    // x or y shows nothing; its child keeps the offset it had.
    const Mat4 m = parent->localToWorld();
    // Solves a*x + b*y = shift.x and c*x + d*y = shift.y. Under an unrotated parent of scale 2, a
    // shift of (6, 0) gives x = 2 * 6 / 4 = 3. The parent's position is not used, so the order of
    // anchored_ does not matter.
    const float a = m.m[0][0], b = m.m[1][0], c = m.m[0][1], d = m.m[1][1];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) continue;
    o->transform().setAnchorOffset(
        {(d * shift.x - b * shift.y) / det, (-c * shift.x + a * shift.y) / det, 0});
  }
}

// A camera tagged MainCamera wins wherever it stands in the list, otherwise the first active one
// is taken. Holes in the list need no test, as dynamic_cast passes null on.
Camera* World::mainCamera() const {
  Camera* any = nullptr;
  for (Component* c : components_)
    if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->isActiveAndEnabled()) {
      if (cam->gameObject().compareTag("MainCamera")) return cam;
      if (!any) any = cam;
    }
  return any;
}

CameraView World::mainCameraView() const {
  if (Camera* cam = mainCamera()) return cam->view();
  CameraView view;
  view.width = screenWidth_;
  view.height = screenHeight_;
  return view;
}

// ---- Delayed calls --------------------------------------------------------------------------

void World::invoke(Component& target, std::string_view operation, float seconds) {
  const TypeInfo* type = target.typeInfo();
  const OperationInfo* op = type ? type->operation(operation) : nullptr;
  // Checked now rather than when the call falls due, so a wrong name is reported while its caller
  // is still running.
  if (!op || op->arg != ArgKind::None) {
    Log::error("cannot schedule \"" + std::string(operation) + "\": " + std::string(target.typeName()) +
               (op ? " takes an argument there" : " has no such operation"));
    return;
  }
  if (target.destroyed_ || target.gameObject().destroyRequested_) return;
  invokes_.push_back({target.ref(), std::string(operation), time_ + seconds, ++invokeOrder_});
}

// Without an operation name, all calls waiting for the target are dropped.
void World::cancelInvokes(const Component& target, std::string_view operation) {
  std::erase_if(invokes_, [&](const Invoke& i) {
    return i.target.get() == &target && (operation.empty() || i.operation == operation);
  });
}

bool World::isInvoking(const Component& target, std::string_view operation) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invoke& i) {
    return i.target.get() == &target && (operation.empty() || i.operation == operation);
  });
}

// Due calls are moved out before the first one runs, because an operation may schedule others and
// so change invokes_. One that schedules itself again with no delay runs in the next frame, not in
// this loop.
void World::runInvokes() {
  std::vector<Invoke> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    // A call due at 2.0 already runs when the summed time is 1.9999995.
    if (it->due <= time_ + TIME_EPSILON) {
      due.push_back(std::move(*it));
      it = invokes_.erase(it);
    } else {
      ++it;
    }
  }
  // Calls that fall due in the same long frame still run in time order, and equal times run in the
  // order of scheduling.
  std::sort(due.begin(), due.end(), [](const Invoke& a, const Invoke& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Invoke& i : due) {
    Component* c = i.target.get();
    if (!c || c->destroyed_ || c->gameObject().destroyRequested_) continue;
    c->call(i.operation);
  }
}

// ---- Timed sequences ------------------------------------------------------------------------

bool World::startRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return false;
  if (owner.destroyed_ || owner.gameObject().destroyRequested_) return false;
  if (!owner.gameObject().activeInHierarchy()) {
    Log::error("cannot start a timed sequence on hidden object \"" + owner.gameObject().path() + "\"");
    return false;
  }
  // lastFrame is set to this frame, so runRoutines() does not resume the sequence again before the
  // next one. The entry is held by pointer, so r stays good if the sequence starts others and
  // routines_ grows.
  auto entry =
      std::make_unique<RunningRoutine>(RunningRoutine{owner.ref(), std::move(routine), 0, frameCount_});
  RunningRoutine* r = entry.get();
  routines_.push_back(std::move(entry));
  const float wait = r->routine.resume();  // runs up to its first wait
  // A negative wait means that the sequence has ended. The call still returns true, since it did
  // run.
  if (wait < 0)
    r->stopped = true;
  else
    r->resumeAt = time_ + wait;
  return true;
}

void World::stopRoutines(const Component& owner) {
  // Only flagged here, as a sequence may stop itself or others while runRoutines() walks the list.
  // The entries are removed at the end of that walk.
  for (auto& r : routines_)
    if (r->owner.get() == &owner) r->stopped = true;
}

void World::runRoutines() {
  // Sequences started during the loop land beyond n; they have already run up to their first wait.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RunningRoutine* r = routines_[i].get();
    if (r->stopped) continue;
    Component* c = r->owner.get();
    if (!c || c->destroyed_ || c->gameObject().destroyRequested_) {
      r->stopped = true;
      continue;
    }
    // One step a frame at most, so a wait of 0 means the next frame.
    if (r->lastFrame == frameCount_ || r->resumeAt > time_ + TIME_EPSILON) continue;
    r->lastFrame = frameCount_;
    // The next wait counts from this frame, not from the planned moment: a step due at 11.0 but
    // reached at 11.01 that waits 1 second resumes at 12.01.
    const float wait = r->routine.resume();
    if (wait < 0)
      r->stopped = true;
    else
      r->resumeAt = time_ + wait;
  }
  std::erase_if(routines_, [](const std::unique_ptr<RunningRoutine>& r) { return r->stopped; });
}

}  // namespace engine
