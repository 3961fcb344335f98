// The six characters' pictures as tools/art/make_characters.py draws them: each one whole (no part of
// the drawn girl's own, no hair past the picture's edge) and every overlay a treatment takes away
// or puts on, and every beard, showing on her skin. Read from the committed SVG files: the colours
// of each shape, with the opacities of its groups, laid over her skin.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SPRITES = fs::path(SPA_SOURCE_DIR) / "assets" / "sprites";
constexpr int CHARACTERS = 6;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};

bool parseColour(const std::string& text, Rgb& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  auto channel = [&](int i) {
    return std::stoi(text.substr(static_cast<size_t>(i), 2), nullptr, 16) / 255.0;
  };
  out = {channel(1), channel(3), channel(5)};
  return true;
}

double luminance(const Rgb& c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const Rgb& a, const Rgb& b) {
  double la = luminance(a), lb = luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

Rgb over(const Rgb& skin, const Rgb& paint, double alpha) {
  return {skin.r + (paint.r - skin.r) * alpha, skin.g + (paint.g - skin.g) * alpha,
          skin.b + (paint.b - skin.b) * alpha};
}

// One painted colour of a picture: a shape's fill or stroke, with the opacity it is drawn at.
struct Paint {
  std::string colour;
  double alpha;
  bool stroke;
  double width;  // the stroke's width (0 for a fill)
};

std::string attribute(const std::string& attrs, const std::string& name) {
  const std::regex re("(?:^|\\s)" + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(attrs, m, re) ? m[1].str() : std::string();
}

// Every fill and stroke of the picture's shapes, through the groups' inherited paint and opacity.
std::vector<Paint> paints(const std::string& svg) {
  struct Style {
    std::string fill = "#000000", stroke = "none";
    double opacity = 1, fillOpacity = 1, strokeOpacity = 1, width = 1;
  };
  auto apply = [](Style s, const std::string& attrs) {
    if (auto v = attribute(attrs, "fill"); !v.empty()) s.fill = v;
    if (auto v = attribute(attrs, "stroke"); !v.empty()) s.stroke = v;
    if (auto v = attribute(attrs, "stroke-width"); !v.empty()) s.width = std::stod(v);
    if (auto v = attribute(attrs, "fill-opacity"); !v.empty()) s.fillOpacity = std::stod(v);
    if (auto v = attribute(attrs, "stroke-opacity"); !v.empty()) s.strokeOpacity = std::stod(v);
    if (auto v = attribute(attrs, "opacity"); !v.empty()) s.opacity *= std::stod(v);
    return s;
  };
  std::vector<Style> stack{Style{}};
  std::vector<Paint> out;
  const std::regex tag("<(/?)([a-zA-Z]+)([^>]*?)(/?)>");
  const std::vector<std::string> shapes{"path", "circle", "ellipse", "rect", "polygon", "polyline", "line"};
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const std::string name = m[2].str();
    if (m[1].length()) {
      if (name == "g" && stack.size() > 1) stack.pop_back();
      continue;
    }
    if (name == "g" && !m[4].length()) {
      stack.push_back(apply(stack.back(), m[3].str()));
    } else if (std::find(shapes.begin(), shapes.end(), name) != shapes.end()) {
      const Style s = apply(stack.back(), m[3].str());
      if (s.fill != "none") out.push_back({s.fill, s.opacity * s.fillOpacity, false, 0});
      if (s.stroke != "none") out.push_back({s.stroke, s.opacity * s.strokeOpacity, true, s.width});
    }
  }
  return out;
}

// Her skin: the fill of the head in her close-up face.
Rgb skinOf(int character) {
  const std::string face =
      read(SPRITES / (character == 1 ? "Character" : "Character" + std::to_string(character)) / "Face.svg");
  std::smatch m;
  const std::regex head("<!-- head -->\\s*<path[^>]*fill=\"(#[0-9A-Fa-f]{6})\"");
  EXPECT_TRUE(std::regex_search(face, m, head)) << "no head in Character" << character << "/Face.svg";
  Rgb skin;
  if (!m.empty()) parseColour(m[1].str(), skin);
  return skin;
}

// The picture a screen shows of `name` for the character: her copy, the drawn girl's own for 1.
fs::path pictureOf(int character, const std::string& folder, const std::string& name) {
  const fs::path own = SPRITES / ("Character" + std::to_string(character)) / (name + ".svg");
  return character == 1 && !fs::exists(own) ? SPRITES / folder / (name + ".svg") : own;
}

// The strongest contrast any of the picture's paints makes against the skin (the mark that must show).
double strongest(const std::vector<Paint>& list, const Rgb& skin, bool (*counts)(const Paint&),
                 std::string* which) {
  double best = 0;
  for (const Paint& p : list) {
    Rgb c;
    if (!counts(p) || !parseColour(p.colour, c)) continue;
    const double r = contrast(over(skin, c, p.alpha), skin);
    if (r > best) {
      best = r;
      *which = p.colour;
    }
  }
  return best;
}

TEST(CharacterArtTest, EveryOverlayStandsOutOnEverySkin) {
  struct Overlay {
    const char* folder;
    const char* name;
    double ratio;
  };
  // A mark against the skin under it 1.5:1; the closed lids' line draws a feature: 3:1.
  const std::vector<Overlay> overlays{
      {"FaceTreatment", "DarkCircles", 1.5},
      {"FaceTreatment", "Wrinkle", 1.5},
      {"FaceTreatment", "Rash", 1.5},
      {"FaceSpa", "Pimple", 1.5},
      {"FaceSpa", "BlackHeads", 1.5},
      {"FaceSpa", "Scar", 1.5},
      {"FaceSpa", "Hair", 1.5},
      {"LegSpa", "Wax", 1.5},
      {"LegSpa", "ShortHair", 1.5},
      {"LegSpa", "LongHair", 1.5},
      {"Character", "EyeLids", 3.0},
  };
  for (int character = 1; character <= CHARACTERS; ++character) {
    const Rgb skin = skinOf(character);
    for (const Overlay& o : overlays) {
      const fs::path file = pictureOf(character, o.folder, o.name);
      SCOPED_TRACE(file.string());
      ASSERT_TRUE(fs::exists(file));
      std::vector<Paint> list = paints(read(file));
      // The lids' own skin-coloured fill is no mark: only their lines count.
      auto counts = [](const Paint&) { return true; };
      auto lines = [](const Paint& p) { return p.stroke; };
      std::string which;
      const double ratio = strongest(list, skin, std::string(o.name) == "EyeLids" ? +lines : +counts, &which);
      EXPECT_GE(ratio, o.ratio) << "Character" << character << "'s " << o.name << ": " << which;
    }
    // Dark circles are darker than her skin.
    std::vector<Paint> circles = paints(read(pictureOf(character, "FaceTreatment", "DarkCircles")));
    for (const Paint& p : circles) {
      Rgb c;
      ASSERT_TRUE(parseColour(p.colour, c));
      EXPECT_LT(luminance(over(skin, c, p.alpha)), luminance(skin))
          << "Character" << character << "'s dark circles";
    }
  }
}

TEST(CharacterArtTest, EveryBeardShowsOnEverySkin) {
  // A beard's own colours (its fills and its broad strokes, not the thin outline) against her skin.
  auto own = [](const Paint& p) { return !p.stroke || p.width > 5.5; };
  for (int character = 1; character <= CHARACTERS; ++character) {
    const Rgb skin = skinOf(character);
    for (int k = 1; k <= 14; ++k) {
      const fs::path file =
          SPRITES / ("Character" + std::to_string(character)) / ("beardstyle_" + std::to_string(k) + ".svg");
      SCOPED_TRACE(file.string());
      ASSERT_TRUE(fs::exists(file)) << "the game wears the catalogue's beard in her colours";
      std::string which;
      EXPECT_GE(strongest(paints(read(file)), skin, +own, &which), 1.5) << which;
    }
  }
}

TEST(CharacterArtTest, NoOtherCharacterWearsTheDrawnGirlsBow) {
  // The bow's loops on her headband, as Character/Face.svg draws them.
  const std::string bow = "M396 92L350 60";
  ASSERT_NE(read(SPRITES / "Character" / "Face.svg").find(bow), std::string::npos)
      << "the drawn girl keeps hers";
  for (int character = 2; character <= CHARACTERS; ++character) {
    for (const fs::path& folder : {SPRITES / ("Character" + std::to_string(character)),
                                   SPRITES / "GridItems" / ("Character" + std::to_string(character))}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(read(entry.path()).find(bow), std::string::npos) << "the bow is hers alone";
      }
    }
  }
  EXPECT_EQ(read(SPRITES / "DressUp" / "ButtonCharacter.svg").find(bow), std::string::npos);
}

TEST(CharacterArtTest, EveryCharactersHairIsInsideHerPicture) {
  // A curl past the viewBox's edge is cut straight there: every circle of the face lies inside.
  const std::regex circle("<circle cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" r=\"([0-9.]+)\"");
  for (int character = 2; character <= CHARACTERS; ++character) {
    const std::string face = read(SPRITES / ("Character" + std::to_string(character)) / "Face.svg");
    int circles = 0;
    for (auto it = std::sregex_iterator(face.begin(), face.end(), circle); it != std::sregex_iterator();
         ++it) {
      const double x = std::stod((*it)[1].str()), y = std::stod((*it)[2].str()),
                   r = std::stod((*it)[3].str());
      ++circles;
      EXPECT_GE(x - r, 0) << "Character" << character << ": circle at " << x << "," << y;
      EXPECT_LE(x + r, 560) << "Character" << character << ": circle at " << x << "," << y;
      EXPECT_GE(y - r, 0) << "Character" << character << ": circle at " << x << "," << y;
    }
    EXPECT_GT(circles, 0);
  }
}

}  // namespace
