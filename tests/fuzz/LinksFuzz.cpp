// The link service: any text as a link, on a phone (market links go out as they are) and on a
// desktop (they become the store's web page), with and without a gate that lets everything
// through. Whatever comes in, nothing but an http, https or market address reaches the opener,
// and never one with a control character or any byte outside printable ASCII in it.

#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzEntry.h"
#include "engine/base/Links.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"

namespace {

// Worked out here on its own, not with the service's own scheme reader.
bool leavesSafely(const std::string& url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" || scheme == "market";
}

class PassingGate : public engine::LinkGate {
 public:
  void ask(const std::string&, std::function<void()> pass) override { pass(); }
};

}  // namespace

extern "C" int SPA_FUZZ_ENTRY(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::setEcho(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* pattern : {"", "https://play.google.com/store/apps/details?id={id}"}) {
    for (bool gated : {false, true}) {
      engine::RecordingUrlOpener opener;
      engine::Links links(&opener);
      links.setStoreWebPattern(pattern);
      if (gated) links.setGate(std::make_unique<PassingGate>());
      const bool left = links.open(text);
      if (opener.opened.size() > 1) std::abort();
      if (!left && !opener.opened.empty()) std::abort();  // refused, yet it went out
      for (const std::string& url : opener.opened) {
        if (!leavesSafely(url)) std::abort();
        // A desktop has no store app: a market link leaves as the store's web page only.
        if (*pattern && std::tolower(static_cast<unsigned char>(url[0])) == 'm') std::abort();
      }
    }
  }
  return 0;
}
