/*
 * Gives a grown-up the game's lasting choices and the saved photos, in a popup reached through the
 * gate. The ParentsChoices functions carry out a choice: they store it, apply it to the running
 * world and log it, while applyStored puts stored levels, sound and motion into effect. The popup
 * shows one of three pages at a time; first_ and shown_ hold the place in the album, and fillGrid
 * brings both back into range after a change. CornerSlider changes the audio level while a finger
 * moves and stores it through setLevel at the end.
 */
#include "game/screens/ParentsCorner.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/resources/Strings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/core/BuildSettings.h"
#include "game/core/SettingKeys.h"
#include "game/photos/PhotoAlbum.h"
#include "game/photos/PhotoAlbumView.h"
#include "game/screens/GrownUpGate.h"

namespace game {

using engine::SoundGroup;

namespace {

constexpr const char* RADIO_ON = "Shell/RadioOn";
constexpr const char* RADIO_OFF = "Shell/RadioOff";
constexpr const char* SAMPLE_TUNE = "Game/SliderSample";

// Ties a sound group to the setting that holds its level in percent and to its name in the log.
struct GroupKey {
  SoundGroup group;
  const engine::StoredKey& key;
  const char* logName;
};
const GroupKey GROUPS[] = {{SoundGroup::Music, keys::MUSIC_VOLUME, "music"},
                           {SoundGroup::Effects, keys::EFFECTS_VOLUME, "effects"},
                           {SoundGroup::Voices, keys::VOICES_VOLUME, "voices"}};

const GroupKey& groupKey(SoundGroup group) {
  for (const GroupKey& g : GROUPS)
    if (g.group == group) return g;
  // Entry 1 is Effects, the same fallback CornerSlider::soundGroup takes for an unknown name;
  // reordering GROUPS would change it.
  return GROUPS[1];
}

// An explicit choice wins over the device. Any other value follows DeviceWishes, and without that
// service motion is not calm.
bool calmFor(engine::World& world, int choice) {
  if (choice == keys::CALM_ON) return true;
  if (choice == keys::CALM_OFF) return false;
  const DeviceWishes* device = world.service<DeviceWishes>();
  return device && device->calmMotion;
}

const char* calmName(int choice) {
  return choice == keys::CALM_ON ? "on" : choice == keys::CALM_OFF ? "off" : "as the device";
}

// Every text with a key takes the language's words again; texts that code fills in (the gate's
// question) are left as they are.
void relabel(engine::World& world) {
  const engine::Strings& strings = world.resources().strings();
  world.forEachInTreeOrder(
      [&](engine::GameObject& o) {
        if (auto* text = o.getComponent<engine::Text>(); text && !text->key.empty())
          text->text = strings.get(text->key);
      },
      false);
}

// A missing row, Mark or Image is passed over, so callers need not check what the layout holds.
void setMark(engine::World& world, engine::GameObject* choice, bool on) {
  engine::GameObject* mark = choice ? choice->findChild("Mark") : nullptr;
  if (auto* image = mark ? mark->getComponent<engine::Image>() : nullptr)
    image->overrideSprite = world.resources().sprite(on ? RADIO_ON : RADIO_OFF);
}

}  // namespace

// ---- The choices ------------------------------------------------------------------------------

namespace ParentsChoices {

// A language without an entry in the table shows as its bare tag: "ja" gives "ja".
std::string languageName(const std::string& tag) {
  static const std::pair<std::string_view, std::string_view> NAMES[] = {
      {"en", "English"},  {"es", "Español"},    {"fr", "Français"}, {"de", "Deutsch"}, {"pt-BR", "Português"},
      {"it", "Italiano"}, {"nl", "Nederlands"}, {"pl", "Polski"},   {"tr", "Türkçe"},  {"ru", "Русский"}};
  for (const auto& [t, name] : NAMES)
    if (t == tag) return std::string(name);
  return tag;
}

// Reads the settings and writes none back. Sound that is on starts at full volume here, whereas
// setSound fades it in. A stored level of 70 reaches the audio as 0.7.
void applyStored(engine::World& world) {
  engine::StoredSettings& settings = world.settings();
  for (const GroupKey& g : GROUPS) world.audio().setGroupLevel(g.group, float(settings.get(g.key)) / 100.0f);
  engine::AudioListener::setVolume(world, settings.get(keys::SOUND) != 0 ? 1.0f : 0.0f);
  const int calm = settings.get(keys::CALM_MOTION);
  world.setCalmMotion(calmFor(world, calm));
  if (world.calmMotion())
    engine::Log::info(calm == keys::CALM_ON ? "motion: calm, as chosen" : "motion: calm, as the device asks");
}

void setLanguage(engine::World& world, int choice) {
  engine::Resources& resources = world.resources();
  const std::vector<std::string>& available = resources.strings().languages();
  // 0 means as the device and the languages count from 1, so a choice equal to size() is valid:
  // with 10 languages, 0 to 10 pass and 11 is turned away before anything is stored.
  if (choice < 0 || choice > int(available.size())) return;
  world.settings().set(keys::LANGUAGE, choice);
  const DeviceWishes* device = world.service<DeviceWishes>();
  // The setting holds a number, not a tag, so the order of languages() gives stored choices their
  // meaning. Without DeviceWishes the list of locales is simply empty.
  const std::string tag =
      engine::chooseLanguage("", choice, device ? device->locales : std::vector<std::string>{}, available);
  resources.setLanguage(tag);
  // Must follow setLanguage, because relabel takes its words from resources.strings().
  relabel(world);
  if (SoundManager* sound = world.service<SoundManager>()) sound->relocaliseVoices();
  engine::Log::info("settings: language " + (choice == 0 ? "as the device (" + tag + ")" : tag));
}

int level(engine::World& world, SoundGroup group) { return world.settings().get(groupKey(group).key); }

void setLevel(engine::World& world, SoundGroup group, int percent) {
  // Clamped before it is stored: 130 is kept as 100 and -5 as 0, so the audio level stays within 0
  // to 1.
  percent = std::clamp(percent, 0, 100);
  const GroupKey& g = groupKey(group);
  world.settings().set(g.key, percent);
  world.audio().setGroupLevel(group, float(percent) / 100.0f);
  engine::Log::info(std::string("settings: ") + g.logName + " " + std::to_string(percent) + " %");
}

void setCalmMotion(engine::World& world, int choice) {
  // Any unknown value becomes "follows the device" before it is stored, so that markChoices finds
  // a row for it.
  if (choice != keys::CALM_ON && choice != keys::CALM_OFF) choice = keys::CALM_FOLLOWS_DEVICE;
  world.settings().set(keys::CALM_MOTION, choice);
  world.setCalmMotion(calmFor(world, choice));
  engine::Log::info(std::string("settings: calm motion ") + calmName(choice));
}

// Off takes effect at once, while on fades up over SOUND_FADE_IN. The setting is written in both
// cases, so applyStored can restore the state later.
void setSound(engine::World& world, bool on) {
  world.settings().set(keys::SOUND, on ? 1 : 0);
  if (on)
    engine::AudioListener::fadeTo(world, 1, SOUND_FADE_IN);
  else
    engine::AudioListener::setVolume(world, 0);
  engine::Log::info(std::string("settings: sound ") + (on ? "on" : "off"));
}

}  // namespace ParentsChoices

// ---- The popup --------------------------------------------------------------------------------

void ParentsCorner::describe(engine::Describe<ParentsCorner>& d) {
  d.field("choicesPage", &ParentsCorner::choicesPage);
  d.field("photosPage", &ParentsCorner::photosPage);
  d.field("privacyPage", &ParentsCorner::privacyPage);
  d.field("languages", &ParentsCorner::languages);
  d.field("calmChoices", &ParentsCorner::calmChoices);
  d.field("photoGrid", &ParentsCorner::photoGrid);
  d.field("photoLarge", &ParentsCorner::photoLarge);
  d.field("photoImage", &ParentsCorner::photoImage);
  d.field("deleteQuestion", &ParentsCorner::deleteQuestion);
  d.field("noPhotos", &ParentsCorner::noPhotos);
  d.operation("ChooseLanguage", &ParentsCorner::chooseLanguage);
  d.operation("ChooseCalmMotion", &ParentsCorner::chooseCalmMotion);
  d.operation("PlaySample", &ParentsCorner::playSample);
  d.operation("ShowPhotos", &ParentsCorner::showPhotos);
  d.operation("ShowPhoto", &ParentsCorner::showPhoto);
  d.operation("PhotosBack", &ParentsCorner::photosBack);
  d.operation("PhotosOn", &ParentsCorner::photosOn);
  d.operation("AskDelete", &ParentsCorner::askDelete);
  // The registered name may differ from the method's: "DeletePhoto" runs deleteShownPhoto, so
  // renaming a method does not change what bindings by name must say.
  d.operation("DeletePhoto", &ParentsCorner::deleteShownPhoto);
  d.operation("KeepPhoto", &ParentsCorner::keepShownPhoto);
  d.operation("SavePhoto", &ParentsCorner::saveShownPhoto);
  d.operation("ShowPrivacy", &ParentsCorner::showPrivacy);
  d.operation("OpenPrivacyPolicy", &ParentsCorner::openPrivacyPolicy);
  d.operation("RateUs", &ParentsCorner::rateUs);
  d.operation("Back", &ParentsCorner::back);
}

ParentsCorner* ParentsCorner::open(engine::World& world) {
  // Keeps a single corner: a second request gets the one that is already up, on whatever page it
  // shows.
  if (ParentsCorner* up = world.findFirst<ParentsCorner>()) return up;
  std::vector<std::string> errors;
  const auto layout = world.layouts().load(POPUP, errors);
  for (const std::string& e : errors) engine::Log::error(e);
  engine::GameObject* popup = layout ? world.instantiate(*layout) : nullptr;
  ParentsCorner* corner = popup ? popup->getComponent<ParentsCorner>() : nullptr;
  // Covers a layout that did not load as well as one whose top object has no ParentsCorner. In the
  // second case the popup already exists and must be destroyed, or it would stay on screen.
  if (!corner) {
    engine::Log::error("corner: the parents' corner cannot be shown");
    if (popup) world.destroy(*popup);
    return nullptr;
  }
  return corner;
}

// Opens nothing but the gate itself; the corner follows when the gate calls the function it was
// given. That function holds the world by reference, so the world must outlive the gate.
void ParentsCorner::askThenOpen(engine::World& world) {
  if (SoundManager* sound = world.service<SoundManager>()) sound->play("buttonClick");
  GrownUpGate::open(
      world, [&world] { open(world); }, GrownUpGate::installedDigits());
}

void ParentsCorner::awake() {
  engine::Log::info("corner: shown");
  // From here on the popup takes every press and the back key (World::setModal); update passes
  // that key to back().
  world().setModal(gameObject(), true, this);
}

void ParentsCorner::start() {
  // The languages' own names, whatever the game speaks now.
  const std::vector<std::string>& tags = world().resources().strings().languages();
  // Row 0 stands for "as the device" and keeps the layout's words, so tags[0] goes to child 1.
  // Spare rows or spare tags are left alone.
  if (languages)
    for (size_t i = 0; i + 1 < languages->childCount() && i < tags.size(); ++i) {
      engine::GameObject* label = languages->child(i + 1)->findChild("Label");
      if (auto* text = label ? label->getComponent<engine::Text>() : nullptr)
        text->text = ParentsChoices::languageName(tags[i]);
    }
  showPage(choicesPage);
}

void ParentsCorner::update() {
  if (world().input().keyDown(engine::Key::Back)) back();
}

void ParentsCorner::click() {
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
}

// Hides the other pages and shows this one. The marks are set anew whenever the choices page comes
// up, so they match the settings of that moment.
void ParentsCorner::showPage(engine::GameObject* page) {
  for (engine::GameObject* p : {choicesPage, photosPage, privacyPage})
    if (p) p->setActive(p == page);
  if (page == choicesPage) markChoices();
}

void ParentsCorner::markChoices() {
  engine::StoredSettings& settings = world().settings();
  const int language = settings.get(keys::LANGUAGE);
  const int languageCount = int(world().resources().strings().languages().size());
  // Row i stands for stored choice i. A choice past the list, such as 11 when there are 10
  // languages, marks row 0.
  if (languages)
    for (size_t i = 0; i < languages->childCount(); ++i)
      setMark(world(), languages->child(i), int(i) == (language > languageCount ? 0 : language));
  const int calm = settings.get(keys::CALM_MOTION);
  // The rows in the layout must stand in this order; the array links a row to its stored value, so
  // the two numbers need not be equal.
  const int calmOrder[] = {keys::CALM_FOLLOWS_DEVICE, keys::CALM_ON, keys::CALM_OFF};
  if (calmChoices)
    for (size_t i = 0; i < calmChoices->childCount() && i < 3; ++i)
      setMark(world(), calmChoices->child(i), calmOrder[i] == calm);
}

void ParentsCorner::chooseLanguage(int choice) {
  click();
  ParentsChoices::setLanguage(world(), choice);
  markChoices();
}

void ParentsCorner::chooseCalmMotion(int choice) {
  click();
  ParentsChoices::setCalmMotion(world(), choice);
  markChoices();
}

// Lets a level be heard in its own group: the tune goes out as Music on the sound manager's own
// AudioSource, voices play the cheer, and any other name plays the button click. Without a sound
// manager nothing plays.
void ParentsCorner::playSample(const std::string& group) {
  SoundManager* sound = world().service<SoundManager>();
  if (group == "music") {
    engine::AudioSource* own = sound ? sound->gameObject().getComponent<engine::AudioSource>() : nullptr;
    if (own) own->playOneShot(world().resources().clip(SAMPLE_TUNE), SoundGroup::Music);
  } else if (group == "voices") {
    if (sound) sound->play(SoundManager::CHEER);
  } else if (sound) {
    sound->play("buttonClick");
  }
}

// ---- Photos -----------------------------------------------------------------------------------

void ParentsCorner::showPhotos() {
  click();
  if (engine::ScreenCapture* capture = world().services().capture) PhotoAlbum::forgetFailed(*capture);
  // Whole-number division finds the start of the last page. If PHOTO_CELLS were 6, 13 photos would
  // give 12 / 6 * 6 = 12, and 12 photos 11 / 6 * 6 = 6, so a full last page is not followed by an
  // empty one.
  const size_t photos = PhotoAlbum::photos().size();
  // The newest page first.
  first_ = photos > size_t(PHOTO_CELLS) ? (photos - 1) / PHOTO_CELLS * PHOTO_CELLS : 0;
  showPage(photosPage);
  fillGrid();
}

// Rebuilds the grid from first_ and the album, and puts away the large photo and the delete
// question on the way. Opening the photos, turning a page, deleting and stepping back all come
// through here, which is what sets shown_ back to -1.
void ParentsCorner::fillGrid() {
  shown_ = -1;
  const auto& photos = PhotoAlbum::photos();
  // Deleting the only photo of the last page leaves first_ too far on: with 6 cells and first_ at
  // 12, going from 13 photos to 12 moves it to 11 / 6 * 6 = 6. An empty album is handled apart
  // because size() - 1 would wrap.
  if (first_ >= photos.size()) first_ = photos.empty() ? 0 : (photos.size() - 1) / PHOTO_CELLS * PHOTO_CELLS;
  if (photoLarge) photoLarge->setActive(false);
  if (deleteQuestion) deleteQuestion->setActive(false);
  if (noPhotos) noPhotos->setActive(photos.empty());
  // The arrows only where there is a page to turn to.
  if (engine::GameObject* older = photosPage ? photosPage->findChild("Older") : nullptr)
    older->setActive(first_ >= size_t(PHOTO_CELLS));
  if (engine::GameObject* newer = photosPage ? photosPage->findChild("Newer") : nullptr)
    newer->setActive(first_ + PHOTO_CELLS < photos.size());
  if (!photoGrid) return;
  photoGrid->setActive(true);
  engine::Resources& resources = world().resources();
  for (size_t i = 0; i < photoGrid->childCount(); ++i) {
    engine::GameObject& cell = *photoGrid->child(i);
    const size_t n = first_ + i;
    // A part-filled page hides its spare cells, and the test below keeps photos[n] in range.
    cell.setActive(n < photos.size());
    if (n >= photos.size()) continue;
    engine::GameObject* pictureObject = cell.findChild("Image");
    if (auto* picture = pictureObject ? pictureObject->getComponent<engine::Image>() : nullptr)
      picture->sprite = resources.registerPicture(photos[n].spritePath, photos[n].file);
  }
}

void ParentsCorner::photosBack() {
  // Besides stopping at the first page, this keeps the unsigned subtraction below from wrapping.
  if (first_ < size_t(PHOTO_CELLS)) return;
  click();
  first_ -= PHOTO_CELLS;
  fillGrid();
}

void ParentsCorner::photosOn() {
  if (first_ + PHOTO_CELLS >= PhotoAlbum::photos().size()) return;
  click();
  first_ += PHOTO_CELLS;
  fillGrid();
}

void ParentsCorner::showPhoto(int cell) {
  const auto& photos = PhotoAlbum::photos();
  // A negative cell is ruled out before the cast, since -1 as a size_t would be a huge number.
  if (cell < 0 || first_ + size_t(cell) >= photos.size() || !photoLarge) return;
  click();
  // Turns a place on the page into a place in the album: first_ 12 and cell 2 give photo 14,
  // counting from 0.
  shown_ = int(first_) + cell;
  const PhotoAlbum::Photo& photo = photos[size_t(shown_)];
  if (photoImage) photoImage->sprite = world().resources().registerPicture(photo.spritePath, photo.file);
  if (photoGrid) photoGrid->setActive(false);
  if (deleteQuestion) deleteQuestion->setActive(false);
  // Turning pages belongs to the grid; fillGrid brings back the arrows that apply.
  for (const char* arrow : {"Older", "Newer"})
    if (engine::GameObject* o = photosPage ? photosPage->findChild(arrow) : nullptr) o->setActive(false);
  photoLarge->setActive(true);
}

void ParentsCorner::askDelete() {
  if (shown_ < 0 || !deleteQuestion) return;
  click();
  deleteQuestion->setActive(true);
}

void ParentsCorner::keepShownPhoto() {
  click();
  if (deleteQuestion) deleteQuestion->setActive(false);
}

void ParentsCorner::deleteShownPhoto() {
  // Deletes only while the question is on show, so a call that did not come through askDelete does
  // nothing.
  if (shown_ < 0 || !deleteQuestion || !deleteQuestion->activeSelf()) return;
  click();
  // After the removal shown_ no longer names this photo, so fillGrid follows at once and clears
  // it.
  PhotoAlbum::remove(size_t(shown_));
  fillGrid();
}

void ParentsCorner::saveShownPhoto() {
  const auto& photos = PhotoAlbum::photos();
  if (shown_ < 0 || size_t(shown_) >= photos.size()) return;
  click();
  // The grown-up is past the gate already: the photo goes out at once.
  const std::filesystem::path file = photos[size_t(shown_)].file;
  std::string number = file.stem().string();  // "Photo12"
  // Cuts the five letters of "Photo", so that "Photo12" leaves "12"; a stem of five characters or
  // fewer leaves no number.
  number.erase(0, std::min<size_t>(number.size(), 5));
  const std::string name = PhotoAlbumView::PHOTO_NAME + number + ".png";
  if (world().photoExport().exportPhoto(file, name))
    engine::Log::info("album: photo handed out as " + name);
  else
    engine::Log::warning("album: the photo could not be handed out");
}

// ---- Links and leaving ------------------------------------------------------------------------

void ParentsCorner::showPrivacy() {
  click();
  showPage(privacyPage);
}

void ParentsCorner::openPrivacyPolicy() {
  click();
  world().links().open(BuildSettings::of(world()).privacyPolicyUrl);
}

void ParentsCorner::rateUs() {
  click();
  world().links().open(BuildSettings::of(world()).storeUrl());
}

// Goes one step back at a time: large photo to grid, photos or privacy page to the choices,
// choices to closing. Leaving the large photo also puts away an open delete question. Without a
// choicesPage the popup closes straight away.
void ParentsCorner::back() {
  if (choicesPage && !choicesPage->activeSelf()) {
    if (shown_ >= 0 && photosPage && photosPage->activeSelf()) {
      click();
      fillGrid();  // from the one photo back to the grid
      return;
    }
    click();
    showPage(choicesPage);
    return;
  }
  close();
}

void ParentsCorner::close() {
  click();
  engine::Log::info("corner: closed");
  world().destroy(gameObject());
}

// ---- The sliders ------------------------------------------------------------------------------

void CornerSlider::describe(engine::Describe<CornerSlider>& d) {
  d.field("knob", &CornerSlider::knob);
  d.field("group", &CornerSlider::group);
}

// The group is given as text, and a name that soundGroupNamed does not know counts as Effects.
SoundGroup CornerSlider::soundGroup() const {
  return engine::soundGroupNamed(group).value_or(SoundGroup::Effects);
}

void CornerSlider::start() { showStored(); }

void CornerSlider::showStored() {
  // Taken from the stored setting, not from the level now heard; placing the knob does not touch
  // the audio.
  percent_ = ParentsChoices::level(world(), soundGroup());
  placeKnob();
}

// The knob's middle runs the track less its own width, so that a finger reaches both ends.
float CornerSlider::run() const {
  const float knobWidth = knob ? knob->transform().size().x : 0;
  // Kept at 1 or more because follow divides by it. A track of 200 with a knob of 40 gives 160;
  // without a knob the whole track counts.
  return std::max(1.0f, transform().size().x - knobWidth);
}

void CornerSlider::placeKnob() {
  if (!knob) return;
  const float width = run();
  engine::Vec3 p = knob->transform().localPosition();
  // The middle of the track is 50 %: with a run of 160, 75 % gives (0.75 - 0.5) * 160 = 40 and 0 %
  // gives -80.
  p.x = (float(percent_) / 100.0f - 0.5f) * width;
  knob->transform().setLocalPosition(p);
}

void CornerSlider::follow(const engine::PointerEvent& e) {
  const engine::Vec3 at = world().mainCameraView().screenToWorld({e.position.x, e.position.y, 0});
  // The reverse of placeKnob: on a run of 160, x = 40 gives 0.25 + 0.5, so 75 %, while x = 100
  // gives 1.125, which is held at 1.
  const float x = transform().inverseTransformPoint(at).x;
  const int percent = int(std::lround(std::clamp(x / run() + 0.5f, 0.0f, 1.0f) * 100));
  // Moves within the same percent end here and leave moved_ as it was, so a press that changes
  // nothing stores nothing.
  if (percent == percent_) return;
  percent_ = percent;
  moved_ = true;
  placeKnob();
  // Heard at once; stored and logged when the finger lets go.
  world().audio().setGroupLevel(soundGroup(), float(percent_) / 100.0f);
}

void CornerSlider::onPointerDown(const engine::PointerEvent& e) {
  moved_ = false;
  follow(e);
}

void CornerSlider::onBeginDrag(const engine::PointerEvent& e) { follow(e); }
void CornerSlider::onDrag(const engine::PointerEvent& e) { follow(e); }

// If a pointer up also arrives for the same press, the first of the two stores the level and
// clears moved_; the second stores again only if the value has changed since.
void CornerSlider::onEndDrag(const engine::PointerEvent& e) { onPointerUp(e); }

void CornerSlider::onPointerUp(const engine::PointerEvent& e) {
  follow(e);
  if (!moved_) return;
  moved_ = false;
  // Sets the same level on the audio once more, but its purpose here is one write and one log line
  // per gesture instead of one per move.
  ParentsChoices::setLevel(world(), soundGroup(), percent_);
}

// ---- The button -------------------------------------------------------------------------------

void ParentsButton::describe(engine::Describe<ParentsButton>& d) {
  d.operation("OpenParentsCorner", &ParentsButton::openParentsCorner);
}

void ParentsButton::openParentsCorner() { ParentsCorner::askThenOpen(world()); }

}  // namespace game
