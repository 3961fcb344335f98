#pragma once
// engine/resources: the words on screen, one table per language.
//
// <root>/strings/languages.json lists the languages in a fixed order ({"languages": ["en",
// ...]}); <root>/strings/<tag>.json holds one language's texts by key ({"key": "text", ...}).
// English is the reference: a key another language lacks shows in English, with one warning.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Strings {
 public:
  static constexpr const char* ENGLISH = "en";

  Strings() = default;
  explicit Strings(std::filesystem::path folder);

  // Loads the tables of `tag` and English; an unknown tag gives English with a warning.
  void setLanguage(std::string_view tag);
  const std::string& language() const { return language_; }
  // The languages listed in languages.json, in its order (English alone when there is none).
  const std::vector<std::string>& languages() const { return languages_; }

  // The text of `key` in the current language, else in English (one warning per key), else the
  // key itself (one warning).
  const std::string& get(std::string_view key) const;
  bool has(std::string_view key) const;

  // `text` with each "{name}" replaced by its value.
  static std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

  // One language's table as it stands on disk; empty (and `error` set) when it cannot be read.
  static std::map<std::string, std::string, std::less<>> readTable(const std::filesystem::path& file,
                                                                   std::string* error = nullptr);

 private:
  std::filesystem::path folder_;
  std::vector<std::string> languages_{ENGLISH};
  std::string language_ = ENGLISH;
  std::map<std::string, std::string, std::less<>> english_, current_;
  mutable std::set<std::string, std::less<>> warned_;
};

// The language for a list of the device's preferred locales, best first ("fr-CA", "pt_BR",
// "de"): the first locale that names an available language exactly (case and '-'/'_' aside)
// or by its language part (fr-CA: fr; pt-PT: pt-BR) picks it; none picks English.
std::string pickLanguage(const std::vector<std::string>& locales, const std::vector<std::string>& available);

// The game's language: `asked` (the command line's) when it names one, else the stored choice
// (1 + the language's place in languages.json; the game declares its key) when it is a valid
// place, else the device's locales by pickLanguage.
std::string chooseLanguage(std::string_view asked, int stored, const std::vector<std::string>& locales,
                           const std::vector<std::string>& available);
// The available tag that `asked` names (case and '-'/'_' aside); empty when none does.
std::string findLanguage(std::string_view asked, const std::vector<std::string>& available);

}  // namespace engine
