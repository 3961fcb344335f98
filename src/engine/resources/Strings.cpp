/*
 * Loads text tables from a folder of JSON files and answers key lookups, going from the current
 * table to the English one and then to the key. The constructor reads the language list and
 * English; setLanguage swaps the current table, and get reads both while noting in warned_ which
 * keys it has reported. The free functions match language tags through one normalising helper and
 * hand back the spelling in the available list.
 */
#include "engine/resources/Strings.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// "pt_BR" becomes "pt-br". The cast to unsigned char is needed because tolower is undefined for
// negative char values.
std::string normalised(std::string_view tag) {
  std::string out;
  for (char c : tag) out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Without a '-', find gives npos and substr keeps the whole tag: "fr_CA" and "fr" both give "fr".
std::string languagePart(std::string_view tag) {
  const std::string n = normalised(tag);
  return n.substr(0, n.find('-'));
}

}  // namespace

Strings::Strings(fs::path folder) : folder_(std::move(folder)) {
  std::ifstream in(folder_ / "languages.json", std::ios::binary);
  if (in) {
    // With exceptions off, damaged JSON comes back as a discarded value, which fails is_object and
    // leaves the list empty.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> listed;
    if (doc.is_object() && doc.contains("languages") && doc["languages"].is_array())
      for (const auto& tag : doc["languages"])
        if (tag.is_string()) listed.push_back(tag.get<std::string>());
    // A list without "en" is dropped whole, so languages_ keeps its default of English alone.
    if (std::find(listed.begin(), listed.end(), ENGLISH) != listed.end())
      languages_ = std::move(listed);
    else
      Log::warning("strings: " + (folder_ / "languages.json").string() + " lists no \"en\"; English only");
  }
  std::string error;
  english_ = readTable(folder_ / "en.json", &error);
  if (!error.empty() && fs::exists(folder_)) Log::warning("strings: " + error);
}

std::map<std::string, std::string, std::less<>> Strings::readTable(const fs::path& file, std::string* error) {
  std::map<std::string, std::string, std::less<>> table;
  std::ifstream in(file, std::ios::binary);
  const nlohmann::json doc = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  if (!doc.is_object()) {
    if (error)
      *error = file.string() + (!in                  ? " cannot be read"
                                : doc.is_discarded() ? " is not JSON (empty, cut short or damaged)"
                                                     : " is not a JSON object");
    return table;
  }
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string())
      table.emplace(key, value.get<std::string>());
    else if (error)
      *error = file.string() + ": \"" + key + "\" is not a text";
  }
  return table;
}

void Strings::setLanguage(std::string_view tag) {
  language_ = findLanguage(tag, languages_);
  if (language_.empty()) {
    Log::warning("strings: no language \"" + std::string(tag) + "\"; English is shown");
    language_ = ENGLISH;
  }
  // Cleared so that missing keys are reported afresh for the new language. References that get
  // returned from these two containers end here.
  warned_.clear();
  current_.clear();
  if (language_ == ENGLISH) return;
  std::string error;
  current_ = readTable(folder_ / (language_ + ".json"), &error);
  if (!error.empty()) Log::warning("strings: " + error);
}

const std::string& Strings::get(std::string_view key) const {
  if (auto it = current_.find(key); it != current_.end()) return it->second;
  auto english = english_.find(key);
  if (!warned_.contains(key)) {
    warned_.emplace(key);
    if (english == english_.end())
      Log::warning("strings: no text \"" + std::string(key) + "\" in any language");
    else if (language_ != ENGLISH)
      Log::warning("strings: " + language_ + " has no \"" + std::string(key) + "\"; it is shown in English");
  }
  if (english != english_.end()) return english->second;
  return *warned_.find(key);  // the key itself, kept alive by the set
}

bool Strings::has(std::string_view key) const { return current_.contains(key) || english_.contains(key); }

std::string Strings::fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + name + "}";
    // The search resumes after the inserted value, so a value holding its own mark cannot loop:
    // "{n}" for n in "a{n}b" goes in at 1 and the search goes on at 4.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

std::string findLanguage(std::string_view asked, const std::vector<std::string>& available) {
  for (const std::string& tag : available)
    if (normalised(tag) == normalised(asked)) return tag;
  return {};
}

std::string chooseLanguage(std::string_view asked, int stored, const std::vector<std::string>& locales,
                           const std::vector<std::string>& available) {
  if (std::string tag = findLanguage(asked, available); !tag.empty()) return tag;
  // Places count from 1: with three languages 1 to 3 are valid, and 0 falls through to the
  // locales.
  if (stored >= 1 && stored <= static_cast<int>(available.size()))
    return available[static_cast<size_t>(stored - 1)];
  return pickLanguage(locales, available);
}

std::string pickLanguage(const std::vector<std::string>& locales, const std::vector<std::string>& available) {
  // Each locale tries both tests before the next has a turn: "fr-CA", "de" against en, de, fr
  // gives "fr".
  for (const std::string& locale : locales) {
    for (const std::string& tag : available)
      if (normalised(tag) == normalised(locale)) return tag;
    for (const std::string& tag : available)
      if (languagePart(tag) == languagePart(locale) && !languagePart(locale).empty()) return tag;
  }
  return Strings::ENGLISH;
}

}  // namespace engine
