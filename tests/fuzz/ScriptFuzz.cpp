// The script reader: any text is refused with a "file:line: message" or gives events in time
// order that play out.

#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzEntry.h"
#include "app/Script.h"

extern "C" int SPA_FUZZ_ENTRY(const uint8_t* data, size_t size) {
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto script = app::Script::parse(text, "fuzz.txt", error);
  if (!script) {
    if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
    return 0;
  }
  double last = -1e300;
  for (const app::ScriptEvent& e : script->events()) {
    if (e.time < last) std::abort();
    last = e.time;
  }
  // Played out, every event comes once.
  size_t taken = 0;
  for (double t : {0.0, 1.0, 10.0, 1e9, std::numeric_limits<double>::infinity()})
    taken += script->take(t).size();
  if (taken != script->events().size() || !script->finished()) std::abort();
  return 0;
}
