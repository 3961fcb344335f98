// The gate's question in every language reads back to its digits with nothing but that
// language's own table: a parent who reads only that language can pass it.

#include <gtest/gtest.h>

#include <map>

#include "engine/resources/Resources.h"
#include "game/screens/GrownUpGate.h"

namespace game {
namespace {

namespace fs = std::filesystem;
// Turns the gate's question back into digits, using the strings of one language, and compares them
// with the digits it was made from. readBack cuts away the template's fixed words, splits the rest
// at the separator and looks each piece up among the ten number words. A question it cannot read
// gives an empty list, with the reason left in `why` for the test to print.
const fs::path ASSETS = fs::path(SPA_SOURCE_DIR) / "assets";

// The digits a question names, found by the table's template, separator and number words only.
std::vector<int> readBack(const std::string& question, const engine::Strings& strings, std::string& why) {
  const std::string& templ = strings.get("gate.question");
  const size_t mark = templ.find("{digits}");
  if (mark == std::string::npos) return why = "no {digits} in the question", std::vector<int>{};
  // The mark "{digits}" is eight characters long, so the text after it starts at mark + 8.
  const std::string before = templ.substr(0, mark), after = templ.substr(mark + 8);
  // The size is checked before the compare, whose start would wrap round below zero for a question
  // shorter than the closing text.
  if (question.rfind(before, 0) != 0 || question.size() < before.size() + after.size() ||
      question.compare(question.size() - after.size(), after.size(), after) != 0)
    return why = "the question does not follow its template", std::vector<int>{};
  std::string list = question.substr(before.size(), question.size() - before.size() - after.size());
  std::map<std::string, int> words;
  for (int d = 0; d < 10; ++d) words[strings.get(GrownUpGate::digitKey(d))] = d;
  // The map keeps one entry for each word, so two digits sharing a word leave fewer than ten.
  if (words.size() != 10) return why = "two digits share a word", std::vector<int>{};
  const std::string& sep = strings.get("gate.separator");
  std::vector<int> digits;
  for (size_t at = 0;;) {
    const size_t next = list.find(sep, at);
    const std::string word = list.substr(at, next == std::string::npos ? std::string::npos : next - at);
    auto found = words.find(word);
    if (found == words.end()) return why = "\"" + word + "\" is no digit's word", std::vector<int>{};
    digits.push_back(found->second);
    if (next == std::string::npos) break;
    at = next + sep.size();
  }
  return digits;
}

TEST(GateWordsTest, EveryLanguagesQuestionReadsBackToItsDigits) {
  engine::Resources resources(ASSETS);
  const std::vector<std::vector<int>> answers = {
      {0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 0, 8}, {7, 7, 7, 7}, {9, 3, 1, 6}};
  // Without this, an empty list of languages would pass with nothing checked.
  ASSERT_GE(resources.strings().languages().size(), 10u);
  for (const std::string& tag : resources.strings().languages()) {
    resources.setLanguage(tag);
    for (const auto& digits : answers) {
      const std::string question = GrownUpGate::questionText(digits, resources.strings());
      std::string why;
      EXPECT_EQ(readBack(question, resources.strings(), why), digits)
          << tag << ": " << question << ": " << why;
    }
  }
}

}  // namespace
}  // namespace game
