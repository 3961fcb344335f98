/*
 * Dresses the character from the stored outfit and keeps each item fitted to her head. On start
 * the images get their sprites, place() reads the character's seats from the JSON table, and
 * update() runs once; from then on each update switches items on or off by treatment step and fits
 * the shown ones. The seats link the two halves: place() fills them and fit() reads them, so
 * placeEverywhere() only rewrites seats and the items move at the next update.
 */
#include "game/dressup/WornOutfit.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/dressup/Outfit.h"
#include "game/treatments/TreatmentView.h"

namespace game {

namespace {

// assets/worn.json, read once per asset folder.
const nlohmann::json& seats(engine::World& world) {
  static std::map<std::string, nlohmann::json> cache;
  const std::string file = (world.resources().root() / "worn.json").string();
  auto it = cache.find(file);
  if (it == cache.end()) {
    // A missing file leaves the stream unopened and parses as discarded, just like bad JSON,
    // because exceptions are switched off. The empty object is cached as well, so the warning
    // comes once per path and the file is not tried again.
    std::ifstream in(file, std::ios::binary);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("characters")) {
      engine::Log::warning("worn items: " + file + " is missing or damaged; the layout's places are kept");
      j = nlohmann::json::object();
    }
    it = cache.emplace(file, std::move(j)).first;
  }
  return it->second;
}

// Expects an array of at least two numbers under the key; at() throws otherwise.
engine::Vec2 vec(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = j.at(key);
  return {v.at(0).get<float>(), v.at(1).get<float>()};
}

// The number at the end of a worn picture's path ("Character3/beardstyle_12" is 12), or 0.
int numberOf(const std::string& path) {
  const size_t digits = path.find_last_not_of("0123456789");
  if (digits == std::string::npos || digits + 1 >= path.size()) return 0;
  return std::stoi(path.substr(digits + 1));
}

// Strict comparisons: boxes that only share an edge do not overlap.
bool overlaps(engine::Vec2 amin, engine::Vec2 amax, engine::Vec2 bmin, engine::Vec2 bmax) {
  return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
}

}  // namespace

void WornOutfit::describe(engine::Describe<WornOutfit>& d) {
  d.field("hat", &WornOutfit::hat);
  d.field("glasses", &WornOutfit::glasses);
  d.field("beardStyle", &WornOutfit::beardStyle);
  d.field("hatOffFor", &WornOutfit::hatOffFor);
  d.field("glassesOffFor", &WornOutfit::glassesOffFor);
  d.field("beardOffFor", &WornOutfit::beardOffFor);
  d.field("keepClearOf", &WornOutfit::keepClearOf);
}

std::string WornOutfit::characterBeard(engine::World& world, int character, const std::string& picture) {
  const size_t slash = picture.find('/');
  if (slash == std::string::npos) return picture;
  const std::string own = "Character" + std::to_string(character) + "/" + picture.substr(slash + 1);
  return world.resources().hasSprite(own) ? own : picture;
}

void WornOutfit::placeEverywhere(engine::World& world, int character) {
  world.forEachInTreeOrder(
      [character](engine::GameObject& o) {
        for (WornOutfit* outfit : o.getComponents<WornOutfit>()) outfit->place(character);
      },
      false);
}

// Sends all four corners through the matrix, so a rotated picture gets the upright box around it:
// 100 by 40 turned by 90 degrees gives 40 by 100.
void WornOutfit::worldBox(const engine::GameObject& object, engine::Vec2& min, engine::Vec2& max) {
  const engine::Mat4 m = object.transform().localToWorld();
  const engine::Vec2 half = object.transform().size() * 0.5f;
  min = {1e30f, 1e30f};
  max = {-1e30f, -1e30f};
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const engine::Vec3 p = m.point({sx * half.x, sy * half.y, 0});
      min = {std::min(min.x, p.x), std::min(min.y, p.y)};
      max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}

void WornOutfit::place(int character) {
  const nlohmann::json& all = seats(world());
  const std::string key = "Character" + std::to_string(character);
  moustaches_.clear();
  auto read = [&](const char* item, Seat& seat) {
    // Cleared before the lookup, so an item the table lacks for this character does not keep the
    // previous character's seat; fit() then leaves it alone.
    seat.known = false;
    if (!all.contains("characters") || !all["characters"].contains(key) ||
        !all["characters"][key].contains(item))
      return;
    const nlohmann::json& j = all["characters"][key][item];
    seat.anchor = vec(j, "anchor");
    seat.size = vec(j, "size");
    const engine::Vec2 pivot = vec(j, "pivot");  // 0..1 from the left and from the top
    // From top-left fractions to an offset from the centre with y up: pivot (0.5, 1) on a 200 by
    // 100 picture gives (0, -50), the middle of its bottom edge.
    seat.pivotOffset = {(pivot.x - 0.5f) * seat.size.x, (0.5f - pivot.y) * seat.size.y};
    seat.known = true;
    if (j.contains("styles"))
      for (const auto& n : j["styles"]) moustaches_.push_back(n.get<int>());
  };
  read("hat", hatSeat_);
  read("glasses", glassesSeat_);
  read("beard", beardSeat_);
  read("moustache", moustacheSeat_);
}

void WornOutfit::start() {
  const Outfit outfit = Outfit::load(world());
  auto wear = [this](engine::Image* image, const std::string& picture) {
    if (!image) return;
    image->sprite = picture.empty() ? nullptr : world().resources().sprite(picture);
    image->gameObject().setActive(image->sprite != nullptr);
  };
  wear(hat, Outfit::hatPicture(outfit.hat));
  wear(glasses, Outfit::glassesPicture(outfit.glasses));
  wear(beardStyle, characterBeard(world(), outfit.character, Outfit::beardPicture(outfit.beardStyle)));
  // Must come before update(), since fit() skips any seat that is not known.
  place(outfit.character);
  update();
}

void WornOutfit::fit(engine::Image* item, const Seat& seat) {
  if (!item || !seat.known) return;
  engine::GameObject& o = item->gameObject();
  engine::Transform& t = o.transform();
  t.setSize(seat.size);
  // Scales the picture while its hung point stays on the anchor. With anchor y 200 and offset y
  // -50, full size puts the centre at 250 and half size at 225; the hung point is at 200 both
  // times.
  auto hang = [&](float f) {
    t.setLocalScale({f, f, 1});
    const engine::Vec2 centre = seat.anchor - seat.pivotOffset * f;
    t.setLocalPosition({centre.x, centre.y, t.localPosition().z});
  };
  // Starts from full size each time, so an item grows back once whatever crowded it is gone.
  hang(1);
  if (!o.activeInHierarchy()) return;
  const engine::CameraView view = world().mainCameraView();
  const engine::Vec2 half = view.worldSize() * 0.5f;
  const engine::Vec2 viewMin{view.position.x - half.x, view.position.y - half.y};
  const engine::Vec2 viewMax{view.position.x + half.x, view.position.y + half.y};
  auto clear = [&] {
    engine::Vec2 min, max;
    worldBox(o, min, max);
    if (min.x < viewMin.x || min.y < viewMin.y || max.x > viewMax.x || max.y > viewMax.y) return false;
    for (engine::GameObject* other : keepClearOf) {
      if (!other || !other->activeInHierarchy()) continue;
      engine::Vec2 omin, omax;
      worldBox(*other, omin, omax);
      if (overlaps(min, max, omin, omax)) return false;
    }
    return true;
  };
  if (clear()) return;
  // Shrinks about the hung point to the largest size that is clear (at least a third).
  float lo = 1.0f / 3, hi = 1;
  // Bisects between a third and full size; twelve halvings leave a gap of about 0.00016. This
  // needs smaller sizes to be clear whenever a larger one is, which holds while the pivot lies
  // within the picture, as each smaller box is then inside the larger. The lower bound itself is
  // not tested: if nothing is clear, the item ends at a third anyway.
  for (int i = 0; i < 12; ++i) {
    const float mid = (lo + hi) / 2;
    hang(mid);
    (clear() ? lo : hi) = mid;
  }
  // The last size tried may have failed, so the best one is applied again.
  hang(lo);
}

void WornOutfit::update() {
  const std::string* mode = TreatmentView::stepAround(gameObject());
  auto follow = [mode](engine::Image* image, const std::vector<std::string>& offFor) {
    if (!image) return;
    // Without a step (null) nothing is taken off.
    const bool off = mode && std::find(offFor.begin(), offFor.end(), *mode) != offFor.end();
    image->gameObject().setActive(image->sprite != nullptr && !off);
  };
  // Visibility is settled before fitting, because fit() shrinks only items that are active.
  follow(hat, hatOffFor);
  follow(glasses, glassesOffFor);
  follow(beardStyle, beardOffFor);
  fit(hat, hatSeat_);
  fit(glasses, glassesSeat_);
  if (beardStyle) {
    // Read from the sprite on each update, so a style swapped on the screen changes seat with it.
    // A listed moustache falls back to the beard seat when the character has no moustache seat.
    const int style = beardStyle->sprite ? numberOf(beardStyle->sprite->path) : 0;
    const bool moustache = std::find(moustaches_.begin(), moustaches_.end(), style) != moustaches_.end();
    fit(beardStyle, moustache && moustacheSeat_.known ? moustacheSeat_ : beardSeat_);
  }
}

}  // namespace game
