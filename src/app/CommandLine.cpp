/*
 * Turns the program's arguments into an Options value, or into no value and a message at the first
 * argument it cannot use. Two tables built on each call drive the parse: one maps a flag to a
 * setter and the wording for its message, the other maps a switch to the bool it turns on. Both
 * point into the Options being filled, so an accepted argument takes effect at once and a later
 * repeat of a flag overrides the earlier one. The number and size setters go through shared
 * range-checking helpers. The help text is kept by hand apart from the tables, so a new flag needs
 * an entry in both.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

namespace app {

namespace {

// The whole text must be the number: from_chars skips no leading space and takes no plus sign, and
// stopping before the end ("12a") is refused, as are empty and overflowing text. An unsigned N
// also refuses a minus sign. `out` changes only on success.
template <class N>
bool wholeNumber(const std::string& text, N lo, N hi, N& out) {
  N value{};
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, value);
  if (r.ec != std::errc() || r.ptr != end || value < lo || value > hi) return false;
  out = value;
  return true;
}

// "WxH" with each side in range.
bool viewSize(const std::string& text, int& width, int& height) {
  // Splits at the first x, so "1280x720x2" leaves "720x2" for the height, which wholeNumber
  // refuses. A capital X does not count.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  // Parsed into locals first, so a good width with a bad height changes neither output.
  int w = 0, h = 0;
  if (!wholeNumber<int>(text.substr(0, x), MIN_SIZE_WIDTH, MAX_SIZE_SIDE, w) ||
      !wholeNumber<int>(text.substr(x + 1), MIN_SIZE_HEIGHT, MAX_SIZE_SIDE, h))
    return false;
  width = w;
  height = h;
  return true;
}

}  // namespace

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  using Setter = std::function<bool(const std::string&)>;
  // The setter keeps a reference to the field of `o` it is given, so it must not outlive `o`.
  auto path = [](std::filesystem::path& p) {
    return Setter([&p](const std::string& v) {
      p = v;
      return !v.empty();
    });
  };
  // Flags with a value: the setter, and what the value must be (for the message).
  const std::map<std::string, std::pair<Setter, const char*>> valued = {
      {"--script", {path(o.script), "a file"}},
      {"--screenshots",
       {[&o](const std::string& v) {  // a developer's run: its tools come too
          o.screenshots = v;
          o.developer = true;
          return !v.empty();
        },
        "a folder"}},
      {"--data-dir", {path(o.dataDir), "a folder"}},
      {"--pictures-dir", {path(o.picturesDir), "a folder"}},
      {"--assets", {path(o.assets), "a folder"}},
      {"--font", {path(o.font), "a font file"}},
      {"--language",
       {[&o](const std::string& v) {
          o.language = v;
          // Only the form is checked: 1 to 16 ASCII letters, hyphens or underscores. A tag with
          // digits, such as es-419, is refused.
          return !v.empty() && v.size() <= 16 &&
                 v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") ==
                     std::string::npos;
        },
        "a language tag such as fr or pt-BR"}},
      {"--stats-json", {path(o.statsJson), "a file"}},
      {"--seed",
       {[&o](const std::string& v) { return wholeNumber<uint64_t>(v, 0, UINT64_MAX, o.seed); },
        "a whole number of 0 or more"}},
      {"--frames",
       {[&o](const std::string& v) { return wholeNumber<long long>(v, 1, 1LL << 40, o.frames); },
        "a whole number of 1 or more"}},
      {"--scene",
       {[&o](const std::string& v) { return wholeNumber<int>(v, 0, 999, o.scene); },
        "a build index of 0 or more"}},
      {"--monkey",
       {[&o](const std::string& v) { return wholeNumber<long long>(v, 1, 1LL << 40, o.monkey); },
        "a whole number of 1 or more"}},
      {"--fps",
       {[&o](const std::string& v) { return wholeNumber<int>(v, 1, 1000, o.fps); },
        "a whole number from 1 to 1000"}},
      {"--size",
       {[&o](const std::string& v) { return viewSize(v, o.width, o.height); },
        "WIDTHxHEIGHT in pixels, from 320x180 to 7680x7680"}},
  };
  const std::map<std::string, bool*> switches = {
      {"--headless", &o.headless},  {"--check", &o.check},  {"--stats", &o.stats},
      {"--no-ads", &o.noAds},       {"--ad-log", &o.adLog}, {"--developer", &o.developer},
      {"--sound-log", &o.soundLog}, {"--help", &o.help},    {"-h", &o.help}};

  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i], value;
    bool inlineValue = false;
    // Only the first = splits, so "--script=a=b" gives the value "a=b". A single-dash flag is not
    // split: "-h=1" is looked up whole and is unknown.
    if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      // Tells "--seed=" from "--seed": the first has an empty value, which its setter refuses, and
      // the second takes the next argument.
      inlineValue = true;
    }
    if (auto s = switches.find(flag); s != switches.end()) {
      if (inlineValue) {
        error = flag + " takes no value";
        return std::nullopt;
      }
      *s->second = true;
      continue;
    }
    auto v = valued.find(flag);
    if (v == valued.end()) {
      error = (flag.rfind("-", 0) == 0 ? "unknown flag " : "unexpected argument ") + flag + " (see --help)";
      return std::nullopt;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = flag + " needs " + v->second.second;
        return std::nullopt;
      }
      // The next argument is taken as it stands, even one starting with a dash, and the advanced
      // index keeps the loop from reading it as a flag.
      value = args[++i];
    }
    if (!v->second.first(value)) {
      error = flag + " needs " + v->second.second + ", not \"" + value + "\"";
      return std::nullopt;
    }
  }
  // Fields no flag touched keep their defaults. How flags combine is not checked here.
  return o;
}

std::string usage() {
  return "usage: sparkle-spa [flags]\n"
         "  --headless          no window and no sound device: draw off screen, virtual time\n"
         "  --script FILE       play time-stamped input from FILE (see docs/scripting.md)\n"
         "  --screenshots DIR   where script screenshots go (default ./screenshots); a developer run\n"
         "  --developer         the developer's screenshot tool: the S key and a spot at the top centre\n"
         "  --seed N            seed of the game's random numbers (default 1)\n"
         "  --data-dir DIR      where the settings file lives (default: the user's data folder)\n"
         "  --pictures-dir DIR  where a grown-up's saved photos go (default: the user's Pictures;\n"
         "                      a headless run saves none unless given)\n"
         "  --frames N          quit after N frames\n"
         "  --fps N             frames per second (default 60)\n"
         "  --size WxH          the window's size, or the view's when headless (default 1280x720)\n"
         "  --scene N           start in the scene of build index N (default 0; the demo is 2)\n"
         "  --assets DIR        the asset folder (default: the source tree's assets/)\n"
         "  --font FILE         the font for texts (default: the shipped assets/fonts/Andika-Bold.ttf)\n"
         "  --language TAG      the game's language (en, es, fr, de, pt-BR, it, nl, pl, tr, ru);\n"
         "                      default: the stored choice, else the device's (English headless)\n"
         "  --monkey N          play N random events headless, then report (see docs/reliability.md)\n"
         "  --check             check every layout, sprite and sound, then exit\n"
         "  --no-ads            no adverts this run (the stored ads-free setting is left alone)\n"
         "  --ad-log            write the advert layer's debug lines (off in the shipped scene)\n"
         "  --sound-log         write every sound's start and stop as it happens (\"sound: ...\")\n"
         "  --stats             time every frame; print p50/p95/p99/max and more at exit\n"
         "  --stats-json FILE   the same figures written to FILE as JSON\n"
         "  --help              this text\n"
         "Keys: Escape is the back key, F11 toggles full screen.\n";
}

}  // namespace app
