// The settings tables: every declared key, stored or built, keeps its spelling, comes back as it
// was written, and a bad value of each falls back to its default with its warning.

#include "game/core/SettingKeys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/StoredSettings.h"
#include "game/ads/AdsManager.h"
#include "game/core/BuildSettings.h"
#include "game/dressup/Outfit.h"
#include "game/screens/Loading.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Checks the two settings tables, keys::STORED for players' saved integers and
// BuildSettings::keys() for the build's JSON file, by walking each table, so a newly declared key
// is covered without a new test. For each key a good value must survive the trip through a file,
// and a bad one must give the default with the exact warning text. Each test writes its files in a
// temporary folder that is removed afterwards.
class SettingKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("spa-keys-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Players' files hold these spellings: none may change.
TEST_F(SettingKeysTest, StoredKeysKeepTheirSpellingsAndTheReadersUseThem) {
  std::vector<std::string> spelt;
  for (const engine::StoredKey& key : keys::STORED) spelt.emplace_back(key.key);
  // Compared as a list, so the order counts as well: a key added to keys::STORED must be added
  // here at the same position.
  EXPECT_EQ(spelt, (std::vector<std::string>{"language", "Character", "Hat", "Glasses", "BeardStyle",
                                             "isGDPRInit", "AdsManager_IsAdsFree", "sound", "musicVolume",
                                             "effectsVolume", "voicesVolume", "calmMotion"}));
  // These compare the characters, not the pointers, so the readers may hold their own copy of the
  // spelling as long as it matches.
  EXPECT_STREQ(Outfit::CHARACTER_KEY, keys::CHARACTER.key);
  EXPECT_STREQ(Outfit::BEARD_KEY, keys::BEARD_STYLE.key);
  EXPECT_STREQ(Loading::CONSENT_KEY, keys::CONSENT.key);
  EXPECT_STREQ(AdsManager::ADS_FREE_KEY, keys::ADS_FREE.key);
}

TEST_F(SettingKeysTest, EveryStoredKeyRoundTripsAndABadValueFallsBackWithItsWarning) {
  for (const engine::StoredKey& key : keys::STORED) {
    SCOPED_TRACE(key.key);
    // One file per key, so it does not exist yet when the first block asks for the default.
    const fs::path file = dir / (std::string(key.key) + ".json");
    ASSERT_TRUE(key.allows(key.defaultValue));
    {
      engine::StoredSettings fresh(file);
      EXPECT_EQ(fresh.get(key), key.defaultValue) << "absent: the default";
    }
    // An allowed value other than the default, saved and read back from the file.
    const int good = key.defaultValue == key.max ? key.defaultValue - 1 : key.defaultValue + 1;
    ASSERT_TRUE(key.allows(good));
    {
      // This object is gone before the next block, so the value read there can only come from the
      // saved file.
      engine::StoredSettings s(file);
      s.set(key, good);
      ASSERT_TRUE(s.save());
    }
    {
      engine::LogCapture log;
      engine::StoredSettings s(file);
      ASSERT_TRUE(s.load());
      EXPECT_TRUE(s.has(key));
      EXPECT_EQ(s.get(key), good);
      EXPECT_EQ(s.getInt(key.key), good) << "the same key, by hand";
      EXPECT_TRUE(log.lines().empty());
    }
    // Just outside the range, as a damaged or foreign file would hold it.
    const int bad = key.min > std::numeric_limits<int>::min() ? key.min - 1 : key.max + 1;
    ASSERT_FALSE(key.allows(bad));
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // load reads it.
    std::ofstream(file, std::ios::trunc) << "{\"" << key.key << "\": " << bad << "}\n";
    engine::LogCapture log;
    engine::StoredSettings s(file);
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.get(key), key.defaultValue);
    // The second read is deliberate: it must not add a second warning to the count below.
    EXPECT_EQ(s.get(key), key.defaultValue);
    if (*key.outOfRange) {
      ASSERT_EQ(log.lines().size(), 1u) << "one warning, then the setting is mended";
      EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
      EXPECT_EQ(log.lines()[0].text, std::string(key.reader) + ": the stored " + key.key + " " +
                                         std::to_string(bad) + " " + key.outOfRange +
                                         "; the default is used");
      // The bad value is passed as the fallback. Had the setting merely been removed, the fallback
      // would come back, so getting the default proves that the default was stored in its place.
      EXPECT_EQ(s.getInt(key.key, bad), key.defaultValue);
    } else {
      EXPECT_TRUE(log.lines().empty()) << "its readers never warned: it reads as the default";
      EXPECT_EQ(s.getInt(key.key), bad) << "and stays as it is";
    }
  }
}

// A build key's value as JSON, whatever its field's type.
nlohmann::json valueOf(const engine::BuildField& field) {
  // The field holds a pointer into a BuildSettings, which must still be alive here. The JSON
  // result is a copy and may outlive it.
  return std::visit([](auto* v) { return nlohmann::json(*v); }, field);
}

TEST_F(SettingKeysTest, TheShippedBuildFileHoldsExactlyTheDeclaredKeys) {
  std::ifstream in(fs::path(SPA_SOURCE_DIR) / "assets/settings.json");
  const nlohmann::json shipped = nlohmann::json::parse(in);
  std::set<std::string> inFile, declared;
  for (const auto& [key, value] : shipped.items()) inFile.insert(key);
  BuildSettings defaults;
  for (const auto& key : BuildSettings::keys()) {
    // The insert reports false for a key already in the set; comparing the sets alone would hide a
    // duplicate.
    EXPECT_TRUE(declared.insert(key.key).second) << key.key << " declared twice";
    // The shipped file says what the defaults are.
    if (shipped.contains(key.key)) {
      // Guarded by contains, because indexing a const JSON object needs the key to exist. A
      // missing key is reported by the comparison of the sets instead.
      EXPECT_EQ(shipped[key.key], valueOf(key.field(defaults))) << key.key;
    }
  }
  EXPECT_EQ(inFile, declared);
}

TEST_F(SettingKeysTest, EveryBuildKeyRoundTripsAndABadValueFallsBackWithItsWarning) {
  const fs::path file = dir / "settings.json";
  for (const auto& key : BuildSettings::keys()) {
    SCOPED_TRACE(key.key);
    BuildSettings defaults;
    const nlohmann::json before = valueOf(key.field(defaults));
    nlohmann::json good;
    std::vector<nlohmann::json> bad;
    switch (key.type) {
      case engine::BuildType::Text:
        good = before.get<std::string>() + "-changed";
        bad = {3, true, nullptr, nlohmann::json::array()};
        break;
      case engine::BuildType::Flag:
        good = !before.get<bool>();
        // The number 1 must be refused, not read as true.
        bad = {"yes", 1, nullptr};
        break;
      case engine::BuildType::Number:
        // A number kept in an int steps by 1, since a fraction would be lost. Otherwise the step
        // is a thousandth of the range, so 0 to 1 moves by 0.001.
        good = std::holds_alternative<int*>(key.field(defaults))
                   ? before.get<double>() + 1
                   : before.get<double>() + (key.max - key.min) / 1000;
        bad = {"1", key.min - 1, key.max + 1};
        break;
      case engine::BuildType::Whole:
        good = before.get<int>() + 1;
        // The casts make the two range cases JSON integers, so they fail for their size and not
        // for being fractions. A range of 1 to 65536 gives 0 and 65537; 1.5 covers the fraction.
        bad = {"1", 1.5, static_cast<long long>(key.min) - 1, static_cast<long long>(key.max) + 1};
        break;
    }
    // If the two were equal, a loader that ignored the file would pass.
    ASSERT_NE(good, before);
    {
      // The file holds this key alone, so the empty log below also shows that absent keys load
      // without a warning.
      std::ofstream(file, std::ios::trunc) << nlohmann::json{{key.key, good}}.dump();
      engine::LogCapture log;
      BuildSettings read = BuildSettings::load(file);
      EXPECT_EQ(valueOf(key.field(read)), good);
      // The streamed text is evaluated only when the check fails, so front is not called on an
      // empty list.
      EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    }
    // Built once for all the bad values: the warning names the file, the key and what is allowed,
    // but not the value found.
    const std::string warning = file.string() + ": " + key.key + " " +
                                engine::buildKeyMustBe(key.type, key.min, key.max, key.mustBe) +
                                "; the default applies";
    for (const nlohmann::json& value : bad) {
      SCOPED_TRACE(value.dump());
      std::ofstream(file, std::ios::trunc) << nlohmann::json{{key.key, value}}.dump();
      engine::LogCapture log;
      BuildSettings read = BuildSettings::load(file);
      EXPECT_EQ(valueOf(key.field(read)), before);
      // Comparing the whole list means exactly one warning and nothing else.
      EXPECT_EQ(log.texts(), std::vector<std::string>{warning});
    }
  }
}

// The warnings' words as they have always been: a build's author reads them.
TEST_F(SettingKeysTest, BuildWarningsSayWhatAValueMustBe) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"packageIdentifier", "packageIdentifier must be text"},
      {"grownUpGate", "grownUpGate must be true or false"},
      {"simulatedFailureProbability",
       "simulatedFailureProbability must be a number from 0.000000 to 1.000000"},
      {"simulatedSeed", "simulatedSeed must be a number from 0.000000 to 2147483647.000000"},
      {"captureMaxSide", "captureMaxSide must be a whole number of pixels from 1 to 65536"},
      {"pictureCacheFreeMiB", "pictureCacheFreeMiB must be a whole number of MiB from 0 to 1048576"},
  };
  for (const auto& [name, words] : cases) {
    SCOPED_TRACE(name);
    // Without this flag, a name that no longer matches a declared key would pass with nothing
    // compared.
    bool found = false;
    for (const auto& key : BuildSettings::keys())
      if (key.key == name) {
        found = true;
        // The bounds come from the key itself, so changing a key's range also means changing the
        // words in the table above.
        EXPECT_EQ(std::string(key.key) + " " + engine::buildKeyMustBe(key.type, key.min, key.max, key.mustBe),
                  words);
      }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace game
