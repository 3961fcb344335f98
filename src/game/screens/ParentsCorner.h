#pragma once
// The parents' corner: a popup behind the grown-ups' gate, reached from the main menu and the
// settings panel by a small plain button. It holds what a parent may want to choose: the
// language (the ten by their own names, or the device's), the levels of music, sound effects
// and voices (a big slider each, with a speaker that plays a sample), calm motion (on, off, or
// as the device asks), the photos of the run (view, delete after a confirm, save to the device),
// "rate us" and the privacy policy with a short plain text of what the game keeps and sends.
// Every choice applies at once and is stored when made; the log says each one
// ("settings: language fr", "settings: music 40 %", "settings: calm motion on").
//
// ParentsChoices puts the stored choices in force: at start (applyStored) and whenever one
// changes, from the corner, the settings panel's sound switch or a test.

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerDispatch.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

namespace game {

// What the device asks for, as the platform said at start: its languages, best first, and
// whether it wants less motion.
struct DeviceWishes {
  std::vector<std::string> locales;
  bool calmMotion = false;
};

namespace ParentsChoices {
// The sound switch, the three levels and calm motion as stored; the language is chosen before
// the first screen is built (GameStart), where texts and voices take it as they load.
void applyStored(engine::World& world);
// 0: the device's; 1 + a place in languages.json: that language. Texts on show and the voices
// change at once.
void setLanguage(engine::World& world, int choice);
void setLevel(engine::World& world, engine::SoundGroup group, int percent);
int level(engine::World& world, engine::SoundGroup group);
// keys::CALM_FOLLOWS_DEVICE, CALM_ON or CALM_OFF.
void setCalmMotion(engine::World& world, int choice);
// The settings panel's switch: off silences everything at once, on fades in over SOUND_FADE_IN.
void setSound(engine::World& world, bool on);
inline constexpr float SOUND_FADE_IN = 0.5f;
// The language's own name ("Français"); the tag itself for one the table lacks.
std::string languageName(const std::string& tag);
}  // namespace ParentsChoices

class CornerSlider;

class ParentsCorner : public engine::Component {
 public:
  static constexpr const char* POPUP = "pieces/ParentsCorner.json";
  static constexpr int PHOTO_CELLS = 6;

  // Layout data. The pages: the choices, the photos, the privacy text.
  engine::GameObject* choicesPage = nullptr;
  engine::GameObject* photosPage = nullptr;
  engine::GameObject* privacyPage = nullptr;
  // Children in order: the device's, then one per language of languages.json; each with a
  // child "Label" (Text) and "Mark" (Image: RadioOn / RadioOff).
  engine::GameObject* languages = nullptr;
  // Children in order: the device's, on, off; each with a "Mark".
  engine::GameObject* calmChoices = nullptr;
  // The photos page: cells (each with a child "Image"), the one photo large, its delete
  // question, the words shown when there is no photo.
  engine::GameObject* photoGrid = nullptr;
  engine::GameObject* photoLarge = nullptr;
  engine::Image* photoImage = nullptr;
  engine::GameObject* deleteQuestion = nullptr;
  engine::GameObject* noPhotos = nullptr;

  // After the gate: the corner over whatever is on show. Null when it cannot be built.
  static ParentsCorner* open(engine::World& world);
  // The gate, then the corner: what the corner's buttons call.
  static void askThenOpen(engine::World& world);

  void chooseLanguage(int choice);
  void chooseCalmMotion(int choice);
  void playSample(const std::string& group);
  void showPhotos();
  void showPhoto(int cell);
  void photosBack();  // a page of older photos
  void photosOn();    // a page of newer ones
  void askDelete();
  void deleteShownPhoto();
  void keepShownPhoto();
  void saveShownPhoto();
  void showPrivacy();
  void openPrivacyPolicy();
  void rateUs();
  // The cross: from a page back to the choices; from the choices, closed.
  void back();
  void close();

  // What shows, for tests.
  int shownPhoto() const { return shown_; }
  size_t firstCellPhoto() const { return first_; }

  static void describe(engine::Describe<ParentsCorner>& d);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void showPage(engine::GameObject* page);
  void markChoices();
  void fillGrid();
  void click();
  int shown_ = -1;    // the album's index of the photo shown large; -1: none
  size_t first_ = 0;  // the album's index of the first cell's photo
};

// The big slider of one level: a track the finger presses or drags along, and its knob. The
// level follows the finger at once and is stored (and logged) when the finger lets go.
class CornerSlider : public engine::Component,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler {
 public:
  engine::GameObject* knob = nullptr;
  std::string group;  // "music", "effects" or "voices"

  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
  void onBeginDrag(const engine::PointerEvent& e) override;
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;

  int percent() const { return percent_; }
  // Puts the knob at the stored level.
  void showStored();

  static void describe(engine::Describe<CornerSlider>& d);

 protected:
  void start() override;

 private:
  void follow(const engine::PointerEvent& e);
  void placeKnob();
  float run() const;
  engine::SoundGroup soundGroup() const;
  int percent_ = 100;
  bool moved_ = false;
};

// The small plain button that leads to the corner: a child who taps it meets the gate only.
class ParentsButton : public engine::Component {
 public:
  void openParentsCorner();
  static void describe(engine::Describe<ParentsButton>& d);
};

}  // namespace game
