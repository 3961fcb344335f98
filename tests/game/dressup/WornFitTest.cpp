// Worn items on every character's head at a tablet's, the reference and a wide phone's shape:
// every hat, pair of glasses and beard lies inside the view and clear of the progress bar and
// the tray, where the screen has them; a moustache sits above the lips.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/dressup/Outfit.h"
#include "game/dressup/WornOutfit.h"
#include "game/treatments/TreatmentView.h"

using namespace engine;
using game::Outfit;
using game::WornOutfit;
using game::testing::FRAME;

namespace {

struct Box {
  Vec2 min, max;
  bool overlaps(const Box& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  bool inside(const Box& o) const {
    const float e = 1e-3f;
    return min.x >= o.min.x - e && min.y >= o.min.y - e && max.x <= o.max.x + e && max.y <= o.max.y + e;
  }
};

Box boxOf(const GameObject& o) {
  Box b;
  WornOutfit::worldBox(o, b.min, b.max);
  return b;
}

Box viewOf(World& world) {
  const CameraView view = world.mainCameraView();
  const Vec2 half = view.worldSize() * 0.5f;
  return {{view.position.x - half.x, view.position.y - half.y},
          {view.position.x + half.x, view.position.y + half.y}};
}

TEST(WornFitTest, EveryWornItemFitsOnEveryCharacterAtEveryShape) {
  struct Shape {
    const char* name;
    int width, height;
  };
  const Shape shapes[] = {{"4:3", 1024, 768}, {"16:9", 1280, 720}, {"21:9", 2520, 1080}};
  struct Screen {
    const char* layout;
    const char* root;
    const char* worn;  // the worn pictures' parent, from the root
    std::vector<const char*> clearOf;
  };
  const std::vector<Screen> screens{
      {"screens/FaceTreatment.json", "FaceTreatment", "Character/Outfit", {"Progress Bar", "Tray"}},
      {"screens/FaceSpa.json", "FaceSpa", "Character/Outfit", {"Progress Bar", "Tray"}},
      {"screens/Character.json", "Character", "Girl/Worn", {}},
  };
  for (const Screen& screen : screens) {
    for (const Shape& shape : shapes) {
      for (int character = 1; character <= Outfit::CHARACTER_COUNT; ++character) {
        // item k of every kind at once: hats and glasses up to 9, beards up to 14
        for (int k = 1; k <= 14; ++k) {
          SCOPED_TRACE(std::string(screen.root) + " at " + shape.name + ", Character" +
                       std::to_string(character) + ", items " + std::to_string(k));
          LogCapture log;
          auto world = game::testing::makeGameWorld();
          world->setScreenSize(shape.width, shape.height);
          world->settings().setInt(Outfit::CHARACTER_KEY, character);
          world->settings().setInt(Outfit::HAT_KEY, k <= 9 ? k : 0);
          world->settings().setInt(Outfit::GLASSES_KEY, k <= 9 ? k : 0);
          world->settings().setInt(Outfit::BEARD_KEY, k);
          std::vector<std::string> errors;
          auto file = world->layouts().load(screen.layout, errors);
          ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front());
          GameObject* root = world->instantiate(*file);
          ASSERT_TRUE(root);
          world->frame(FRAME);
          // Every item worn at once: no treatment step under way takes one off.
          if (auto* treatment = root->getComponent<game::TreatmentView>()) treatment->setStep(std::nullopt);
          world->frame(FRAME);
          GameObject* worn = root->find(screen.worn);
          ASSERT_TRUE(worn) << screen.worn;
          const Box view = viewOf(*world);
          int shown = 0;
          for (const char* item : {"Hat", "Glasses", "Beard"}) {
            GameObject* o = worn->findChild(item);
            ASSERT_TRUE(o) << item;
            if (!o->activeInHierarchy()) continue;
            ++shown;
            const Box b = boxOf(*o);
            EXPECT_TRUE(b.inside(view)) << item << " is cut by the screen's edge";
            for (const char* other : screen.clearOf) {
              GameObject* obstacle = root->find(other);
              ASSERT_TRUE(obstacle) << other;
              EXPECT_FALSE(b.overlaps(boxOf(*obstacle))) << item << " is under the " << other;
            }
            // A hat shrinks about its brim to fit under the bar; never to its floor of a third,
            // where it would give up fitting.
            EXPECT_GT(o->transform().localScale().x, 0.34f) << item << " found no size that fits";
          }
          EXPECT_GT(shown, 0) << "nothing worn";
          EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.texts().empty() ? "" : log.texts().front());
        }
      }
    }
  }
}

TEST(WornFitTest, AMoustacheSitsAboveTheLips) {
  for (int character = 1; character <= Outfit::CHARACTER_COUNT; ++character) {
    for (int style : {2, 6, 12}) {
      SCOPED_TRACE("Character" + std::to_string(character) + ", beard style " + std::to_string(style));
      auto world = game::testing::makeGameWorld();
      world->settings().setInt(Outfit::CHARACTER_KEY, character);
      world->settings().setInt(Outfit::BEARD_KEY, style);
      std::vector<std::string> errors;
      auto file = world->layouts().load("screens/FaceSpa.json", errors);
      ASSERT_TRUE(file);
      GameObject* root = world->instantiate(*file);
      ASSERT_TRUE(root);
      world->frame(FRAME);
      GameObject* beard = root->find("Character/Outfit/Beard");
      GameObject* lips = root->find("Character/Lips");
      ASSERT_TRUE(beard && lips);
      ASSERT_TRUE(beard->activeInHierarchy());
      // The moustache's strokes lie in the top quarter of its picture; their middle (an eighth
      // down) is above the lips' top edge.
      const Box b = boxOf(*beard), mouth = boxOf(*lips);
      const float strokes = b.max.y - (b.max.y - b.min.y) / 8;
      EXPECT_GT(strokes, mouth.max.y) << "across the mouth";
    }
  }
}

}  // namespace
