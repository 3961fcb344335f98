// The string tables: which language a device's locales pick, the stored choice and the command
// line over them, and a missing text shown in English with one warning.

#include "engine/resources/Strings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
// SPA_SOURCE_DIR must be a string macro set by the build. Tests using this path read the real
// asset folder, so adding or dropping a language there can change their results.
const fs::path ASSETS = fs::path(SPA_SOURCE_DIR) / "assets";

TEST(StringsTest, TheDevicesLocalesPickTheirLanguageARegionVariantItsLanguageAndAnUnknownOneEnglish) {
  const std::vector<std::string> available = Strings(ASSETS / "strings").languages();
  struct Case {
    std::vector<std::string> locales;
    const char* picked;
  };
  // Case and "_" against "-" make no difference. A region with no table of its own falls back to
  // its language, and pt-PT even to the sibling pt-BR. Locales are tried in order before English
  // is used: with ja, de-CH, fr the first has no table, so de-CH gives de and fr is not reached.
  const Case cases[] = {
      {{"fr-FR"}, "fr"},    {{"fr"}, "fr"},    {{"pt-BR"}, "pt-BR"}, {{"pt_BR"}, "pt-BR"},
      {{"pt-PT"}, "pt-BR"}, {{"es-MX"}, "es"}, {{"de-AT"}, "de"},    {{"EN-gb"}, "en"},
      {{"ru-UA"}, "ru"},    {{"tr"}, "tr"},    {{"nl-BE"}, "nl"},    {{"pl-PL"}, "pl"},
      {{"it-CH"}, "it"},    {{"zh-CN"}, "en"}, {{}, "en"},           {{"ja", "de-CH", "fr"}, "de"},
      {{"C"}, "en"},        {{""}, "en"},
  };
  for (const Case& c : cases) {
    std::string list;
    for (const auto& l : c.locales) list += l + " ";
    EXPECT_EQ(pickLanguage(c.locales, available), c.picked) << list;
  }
}

TEST(StringsTest, TheCommandLineBeatsTheStoredChoiceWhichBeatsTheDevice) {
  const std::vector<std::string> available = {"en", "es", "fr"};
  struct Case {
    const char* asked;
    int stored;
    std::vector<std::string> device;
    const char* chosen;
  };
  // With en, es, fr available, a stored 2 is place 1, es, and a stored 3 is place 2, fr. In the
  // last row that fr also beats the device's es.
  const Case cases[] = {
      {"fr", 2, {"es"}, "fr"},  // the flag
      {"", 2, {"fr"}, "es"},    // 1 + the place in the list
      {"", 0, {"fr"}, "fr"},    // 0 follows the device
      {"", 4, {"fr"}, "fr"},    // a place past the list is no choice
      {"", -1, {}, "en"},
      {"xx", 3, {"es"}, "fr"},  // an unknown flag (the app refuses it first) falls through
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseLanguage(c.asked, c.stored, c.device, available), c.chosen) << c.asked << " " << c.stored;
}

TEST(StringsTest, AMissingTextShowsInEnglishWithOneWarningAndAnUnknownKeyShowsItself) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("spa-strings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "languages.json") << R"({"languages": ["en", "xx"]})";
  std::ofstream(dir / "en.json") << R"({"hello": "Hello", "bye": "Bye"})";
  std::ofstream(dir / "xx.json") << R"({"hello": "Ahoj"})";
  Strings strings(dir);
  // The name is matched without regard to case, and language() then gives the spelling from
  // languages.json.
  strings.setLanguage("XX");
  EXPECT_EQ(strings.language(), "xx");
  LogCapture log;
  EXPECT_EQ(strings.get("hello"), "Ahoj");
  EXPECT_EQ(strings.get("bye"), "Bye");
  EXPECT_EQ(strings.get("bye"), "Bye");
  EXPECT_EQ(strings.get("nothing"), "nothing");
  // Four lookups leave two lines: "hello" is found, and the second "bye" is shown again without a
  // second warning. The assertion stops the test before lines() is indexed out of range.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "strings: xx has no \"bye\"; it is shown in English");
  EXPECT_EQ(log.lines()[1].text, "strings: no text \"nothing\" in any language");
  strings.setLanguage("yy");
  EXPECT_EQ(strings.language(), "en");
  // Filling is a single pass: the "{n}" brought in as the value of m stays as it is, though n has
  // a value too.
  EXPECT_EQ(Strings::fill("{n} and {n}, {m}", {{"n", "1"}, {"m", "{n}"}}), "1 and 1, {n}");
  fs::remove_all(dir);
}

TEST(StringsTest, AVoiceIsTheLanguagesOwnAndEnglishWhereItHasNone) {
  Resources resources(ASSETS);
  resources.setLanguage("fr");
  // The {language} part is replaced by the language set above, so the clip's own path names fr.
  const AudioClip* french = resources.clip("Voices/{language}/NiceVoice");
  ASSERT_NE(french, nullptr);
  EXPECT_EQ(french->path, "Voices/fr/NiceVoice");
  EXPECT_FALSE(resources.hasClip("Voices/{language}/NoSuchVoice"));
  EXPECT_EQ(resources.clip("Voices/../{language}/NiceVoice"), nullptr) << "still kept inside the assets";
}

}  // namespace
}  // namespace engine
