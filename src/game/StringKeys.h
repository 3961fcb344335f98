#pragma once
// The string-table keys that code, not a layout, puts on screen (the gate's question, the
// test adverts' changing captions, the consent of a run without adverts). The asset check
// counts them as used.

#include <string>
#include <vector>

namespace game {

const std::vector<std::string>& codeStringKeys();

}  // namespace game
