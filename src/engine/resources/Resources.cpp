/*
 * Finds sprites and sounds by a short path below the asset root, reads just enough of each file to
 * learn its size or length, and keeps the result for the next request. A lookup goes from the
 * cache to a path check, then to the file with the first matching extension, and on to a header
 * reader for SVG, PNG, WAV or Ogg; pixels and samples are not decoded here. The cache entry is
 * made before the checks, so a path that fails is remembered as null and warned about once. The
 * readers report trouble as an empty result, and the lookups turn that into a log line.
 * xmlWellFormed and oggIntact check a file from start to end and say what is wrong and where; the
 * lookups use the cheaper checks instead.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <set>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr size_t SVG_ROOT_WINDOW = 4096;      // <svg must start within this many bytes
constexpr size_t SVG_READ_LIMIT = 64 * 1024;  // room for a long root tag after that
// 70 KiB is 71680 bytes, so a window of this size at the end of a file holds the whole last page
// wherever that page starts.
constexpr uint64_t OGG_TAIL = 70 * 1024;      // an Ogg page is at most 65307 bytes
// All bits set is Ogg's mark for a page on which no packet ends; it is not a position and must not
// be used as a length.
constexpr uint64_t OGG_NO_GRANULE = ~uint64_t{0};

// Resource paths come from layout files: nothing in one may reach outside the
// asset root. ".." is refused anywhere, even inside a name, to keep the rule
// simple to check.
bool safeResourcePath(std::string_view path) {
  // An empty path would name a file called just ".svg", and joining a path with a leading slash to
  // a folder drops the folder.
  if (path.empty() || path.front() == '/') return false;
  // File system calls take C strings and would end the name at a NUL. A backslash separates
  // folders only on Windows, so refusing it gives a path one meaning everywhere.
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos ||
      path.find("..") != std::string_view::npos) {
    return false;
  }
  // Catches what the tests on single characters let through, such as "C:name" on Windows, which
  // has a root name without being absolute.
  fs::path p{std::string(path)};
  return !p.is_absolute() && !p.has_root_name() && !p.has_root_directory();
}

// For log lines: a path from a layout may hold control bytes.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count as
    // below 0x20 and be replaced.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

bool isRegularFile(const fs::path& file) {
  // With an error code a missing file or a refused access gives false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

fs::path withExtension(const fs::path& folder, std::string_view path, const char* extension) {
  fs::path file = folder / fs::path(std::string(path));
  // Appends and does not replace, so "icon.v2" becomes "icon.v2.svg" and not "icon.svg".
  file += extension;
  return file;
}

std::string readPrefix(const fs::path& file, size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  // A file shorter than the limit sets the stream's fail bits, but gcount still tells how much
  // arrived; the text is cut to that.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

bool readAt(std::ifstream& in, uint64_t offset, void* out, size_t size) {
  // An earlier read that hit the end leaves fail bits set, and with those every later seek and
  // read would do nothing.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
  // A short read counts as failure, though `out` may already be partly overwritten.
  return static_cast<size_t>(in.gcount()) == size;
}

// These readers put numbers together byte by byte, so neither the machine's byte order nor
// alignment matters. The bytes 0x80 0xBB give 0xBB80, which is 48000.
uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8U)); }
uint32_t le32(const unsigned char* p) {
  // Each byte is widened before the shift; a plain unsigned char becomes a signed int, and
  // shifting that by 24 could reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8U) |
         (static_cast<uint32_t>(p[2]) << 16U) | (static_cast<uint32_t>(p[3]) << 24U);
}
uint64_t le64(const unsigned char* p) { return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32U); }
uint32_t be32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24U) | (static_cast<uint32_t>(p[1]) << 16U) |
         (static_cast<uint32_t>(p[2]) << 8U) | static_cast<uint32_t>(p[3]);
}

// The four space characters of XML. Unlike std::isspace this ignores the locale and takes negative
// char values.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A plain decimal number ("12", "-3.5", ".5", "1e2"). Our own parser because
// strtof follows the locale and float from_chars is not on every toolchain.
std::optional<double> parseNumber(std::string_view text, size_t& pos) {
  // Works on a copy of the position, so `pos` moves only when a number was read. Leading space is
  // not skipped; that is left to the callers.
  size_t i = pos;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t mantissa = 0;
  int exponent = 0;
  int digits = 0;
  auto takeDigit = [&](char c, bool afterPoint) {
    // Below this limit one more digit keeps the mantissa under 1e18, which fits in 64 bits. "1.25"
    // becomes mantissa 125 with exponent -2. Past the limit, digits after the point are dropped
    // without changing the value.
    if (mantissa < 100000000000000000ULL) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (afterPoint) --exponent;
    } else if (!afterPoint) {
      ++exponent;  // beyond 17 significant digits only the magnitude matters
    }
    // Zeros count too, so "0" is a number while "-" and "." are not.
    ++digits;
  };
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') takeDigit(text[i++], false);
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') takeDigit(text[i++], true);
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent gets its own index, and `i` follows only if a digit is found. In "2em" the
    // number is 2 and "em" stays in the text, for the caller to refuse.
    size_t e = i + 1;
    bool negativeExponent = false;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) negativeExponent = text[e++] == '-';
    if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
      int value = 0;
      while (e < text.size() && text[e] >= '0' && text[e] <= '9') {
        // The cap keeps a long row of digits from overflowing the int; 10^1000 is already far
        // outside a double.
        value = std::min(value * 10 + (text[e++] - '0'), 1000);
      }
      exponent += negativeExponent ? -value : value;
      i = e;
    }
  }
  // Powers of ten up to 1e22 are exact in a double, so one multiply or divide
  // rounds once; past that the size is absurd anyway.
  static constexpr std::array<double, 23> POWERS = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // "1.5e3" arrives here as mantissa 15 and exponent -1 + 3 = 2, giving 1500. "-3.5" is 35 with
  // exponent -1, divided by 10, and gets its sign at the end. Dividing is more exact than
  // multiplying by 0.1, which a double can't hold exactly. A huge exponent can give infinity or
  // NaN, and positiveFloat turns both away.
  double value = static_cast<double>(mantissa);
  if (exponent >= 0) {
    value = exponent < 23 ? value * POWERS[static_cast<size_t>(exponent)] : value * std::pow(10.0, exponent);
  } else {
    value =
        -exponent < 23 ? value / POWERS[static_cast<size_t>(-exponent)] : value / std::pow(10.0, -exponent);
  }
  pos = i;
  return negative ? -value : value;
}

std::optional<float> positiveFloat(double value) {
  // Written as !(value > 0) so that NaN is refused along with zero and negatives. The upper limit
  // comes before the cast because converting a double outside float's range is undefined.
  if (!(value > 0) || value > std::numeric_limits<float>::max()) return std::nullopt;
  auto f = static_cast<float>(value);
  // A tiny double such as 1e-60 is above zero but becomes 0 as a float.
  if (!(f > 0)) return std::nullopt;
  return f;
}

// "0 0 120 80" or "0,0,120,80": the last two are the size.
std::optional<std::pair<float, float>> viewBoxSize(std::string_view text) {
  std::array<double, 4> numbers{};
  size_t pos = 0;
  for (size_t n = 0; n < numbers.size(); ++n) {
    while (pos < text.size() && (isSpace(text[pos]) || (n > 0 && text[pos] == ','))) ++pos;
    // No separator is demanded: "0-5 10 20" reads as 0, -5, 10, 20, because the sign ends the
    // number before it. A comma ahead of the first number fails here.
    auto number = parseNumber(text, pos);
    if (!number) return std::nullopt;
    numbers[n] = *number;
  }
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  // A fifth number or a trailing unit makes the whole box invalid.
  if (pos != text.size()) return std::nullopt;
  auto w = positiveFloat(numbers[2]);
  auto h = positiveFloat(numbers[3]);
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

// "200" or "200px"; percentages and other units have no natural size.
std::optional<float> plainLength(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  auto number = parseNumber(text, pos);
  if (!number) return std::nullopt;
  // The unit must follow the number directly. "200px" moves from 3 to 5 and ends there; "50%"
  // stops at the percent sign and is refused below.
  if (text.substr(pos, 2) == "px") pos += 2;
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  if (pos != text.size()) return std::nullopt;
  return positiveFloat(*number);
}

// The values are views into the text given to readAttributes and are good only while that text
// lives. An attribute that is absent stays nullopt, which differs from one with an empty value.
struct SvgRootAttributes {
  std::optional<std::string_view> viewBox, width, height;
};

// Attributes of the tag whose name ends at `pos`; nullopt if it is cut off.
std::optional<SvgRootAttributes> readAttributes(std::string_view text, size_t pos) {
  SvgRootAttributes found;
  while (true) {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    if (pos >= text.size()) return std::nullopt;
    // Tested only where a name may start, so a '>' or '/' inside a quoted value does not end the
    // tag.
    if (text[pos] == '>' || text[pos] == '/') return found;
    size_t nameStart = pos;
    while (pos < text.size() && !isSpace(text[pos]) && text[pos] != '=' && text[pos] != '>' &&
           text[pos] != '/') {
      ++pos;
    }
    std::string_view name = text.substr(nameStart, pos - nameStart);
    if (name.empty()) return std::nullopt;
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    if (pos >= text.size()) return std::nullopt;
    if (text[pos] != '=') continue;  // a bare name is not XML; step over it
    ++pos;
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) return std::nullopt;
    // Looks for the same quote that opened the value, so the other kind may appear inside it.
    size_t valueEnd = text.find(text[pos], pos + 1);
    if (valueEnd == std::string_view::npos) return std::nullopt;
    std::string_view value = text.substr(pos + 1, valueEnd - pos - 1);
    pos = valueEnd + 1;
    // Names are compared whole and with case, so "stroke-width" is not taken for the width. If an
    // attribute is repeated, the last value counts.
    if (name == "viewBox") found.viewBox = value;
    if (name == "width") found.width = value;
    if (name == "height") found.height = value;
  }
}

// A bit of the flags byte at offset 5 of a page header.
constexpr unsigned char OGG_END_OF_STREAM = 0x04;

// Where the page at `at` ends, if its header is all there.
std::optional<size_t> oggPageEnd(std::string_view data, size_t at) {
  // A page is a fixed header of 27 bytes, a table of segment lengths and the body. Byte 26 counts
  // the segments and the table gives their sizes, so two segments of 255 and 10 bytes end the page
  // at 27 + 2 + 265 = 294 bytes after `at`. The end may lie beyond the data; the caller has to
  // compare.
  if (at + 27 > data.size() || data.substr(at, 4) != "OggS" || data[at + 4] != 0) return std::nullopt;
  const auto* page = reinterpret_cast<const unsigned char*>(data.data() + at);
  const size_t segments = page[26];
  if (at + 27 + segments > data.size()) return std::nullopt;
  size_t body = 0;
  for (size_t s = 0; s < segments; ++s) body += page[27 + s];
  return at + 27 + segments + body;
}

// Whether the bytes end with a whole page marked as the stream's end.
bool oggEndsWhole(std::string_view tail) {
  // Goes backwards through every "OggS". At 0 the search must stop by hand, since at - 1 would
  // wrap to npos and start again from the back without end.
  for (size_t at = tail.rfind("OggS"); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : tail.rfind("OggS", at - 1)) {
    const auto end = oggPageEnd(tail, at);
    // The letters "OggS" can turn up by chance inside a body, so a candidate that does not end
    // exactly at the last byte is passed over. The first one that does decides by its flag.
    if (end && *end == tail.size())
      return (static_cast<unsigned char>(tail[at + 5]) & OGG_END_OF_STREAM) != 0;
  }
  return false;
}

// Takes the format from the first page and the length from the end of the file, without walking
// the pages between, so the cost hardly depends on the length of the sound. The caller fills in
// the file.
std::optional<AudioClip> readOggPages(std::ifstream& in, uint64_t fileSize) {
  // The first page holds the codec's identification packet.
  std::array<unsigned char, 27 + 255> header{};
  if (fileSize < 27 || !readAt(in, 0, header.data(), 27)) return std::nullopt;
  if (std::string_view(reinterpret_cast<const char*>(header.data()), 4) != "OggS" || header[4] != 0) {
    return std::nullopt;
  }
  // Identifies the stream, so that pages of another stream in the same file are not used for the
  // length below.
  uint32_t serial = le32(&header[14]);
  size_t segments = header[26];
  if (!readAt(in, 27, &header[27], segments)) return std::nullopt;
  size_t firstPacket = 0;
  // A packet runs on through segments of 255 bytes and ends with the first shorter one: lengths
  // 255 and 3 make a packet of 258 bytes.
  for (size_t s = 0; s < segments; ++s) {
    firstPacket += header[27 + s];
    if (header[27 + s] < 255) break;
  }
  // 19 bytes are a whole OpusHead in its shortest form and also reach the last Vorbis field read
  // here, the rate in bytes 12 to 15.
  std::array<unsigned char, 19> packet{};
  if (firstPacket < packet.size() || !readAt(in, 27 + segments, packet.data(), packet.size()))
    return std::nullopt;

  AudioClip clip;
  uint64_t preSkip = 0;
  double granuleRate = 0;
  std::string_view packetText(reinterpret_cast<const char*>(packet.data()), packet.size());
  if (packet[0] == 1 && packetText.substr(1, 6) == "vorbis") {
    clip.channels = packet[11];
    // The rate is unsigned in the file; capping it keeps the int from turning negative.
    clip.sampleRate =
        static_cast<int>(std::min<uint32_t>(le32(&packet[12]), std::numeric_limits<int>::max()));
    granuleRate = clip.sampleRate;
  } else if (packetText.substr(0, 8) == "OpusHead") {
    // Opus always decodes at 48 kHz and counts granules at that rate.
    clip.channels = packet[9];
    clip.sampleRate = 48000;
    // The number of samples an Opus player drops at the start. Granules include them, so they are
    // taken off the length.
    preSkip = le16(&packet[10]);
    granuleRate = 48000;
  } else {
    return std::nullopt;
  }
  // Also ensures that the division by granuleRate below is never by zero.
  if (clip.channels <= 0 || clip.sampleRate <= 0) return std::nullopt;

  // The last page of our stream that ends a packet carries the total length.
  uint64_t tailStart = fileSize > OGG_TAIL ? fileSize - OGG_TAIL : 0;
  std::string tail(static_cast<size_t>(fileSize - tailStart), '\0');
  if (!readAt(in, tailStart, tail.data(), tail.size())) return std::nullopt;
  // A whole stream ends with a whole page that says it is the end; a file cut short ends in
  // the middle of a page, or after a page that is not the last.
  if (!oggEndsWhole(tail)) return std::nullopt;
  // Backwards again, but now for the last page of this stream that carries a position, which need
  // not be the last page of the file.
  for (size_t at = tail.rfind("OggS"); at != std::string::npos;
       at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
    if (at + 27 > tail.size()) continue;
    const auto* page = reinterpret_cast<const unsigned char*>(tail.data() + at);
    uint64_t granule = le64(page + 6);
    if (page[4] != 0 || le32(page + 14) != serial || granule == OGG_NO_GRANULE) continue;
    // With granule 96312 and a pre-skip of 312 the length is 96000 / 48000 = 2 seconds. Without
    // the comparison a smaller granule would wrap around to a huge length; as it is, the length
    // keeps its default.
    if (granule > preSkip) clip.length = static_cast<double>(granule - preSkip) / granuleRate;
    break;
  }
  return clip;
}

// svgComplete looks for the closing tag only in this many bytes at the end, so large drawings cost
// no more to check than small ones.
constexpr size_t SVG_TAIL = 4096;

// The checksum of Ogg pages: polynomial 0x04c11db7, highest bit first, starting at 0 and with no
// final inversion. The CRC-32 of zip and PNG uses the same polynomial with other conventions, so a
// library routine for those gives different results.
uint32_t oggCrc(const unsigned char* data, size_t size) {
  static const std::array<uint32_t, 256> TABLE = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24U;
      // Runs one byte through the polynomial bit by bit. For i = 1 the bit reaches the top after
      // seven shifts, and the eighth gives 0x04c11db7.
      for (int b = 0; b < 8; ++b) r = (r & 0x80000000U) ? (r << 1U) ^ 0x04c11db7U : r << 1U;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  // The top byte of the running value and the next data byte choose the entry, which does eight
  // bit steps at once.
  for (size_t i = 0; i < size; ++i) crc = (crc << 8U) ^ TABLE[((crc >> 24U) ^ data[i]) & 0xffU];
  return crc;
}

bool nameChar(char c) {
  // Bytes from 0x80 up are accepted as they are, so names in UTF-8 pass without being decoded.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

// A quick test for a file that was cut short, not a check of its markup; xmlWellFormed does that.
// An empty file or one that can't be read gives false.
bool svgComplete(const fs::path& file) {
  std::error_code ec;
  const uint64_t size = fs::file_size(file, ec);
  if (ec) return false;
  std::ifstream in(file, std::ios::binary);
  const uint64_t start = size > SVG_TAIL ? size - SVG_TAIL : 0;
  std::string tail(static_cast<size_t>(size - start), '\0');
  if (!in || !readAt(in, start, tail.data(), tail.size())) return false;
  if (tail.find("</svg") != std::string::npos) return true;
  // Or the root is all there is, closed in itself: <svg viewBox="..."/>.
  while (!tail.empty() && isSpace(tail.back())) tail.pop_back();
  // The last tag must be the root itself: <svg viewBox="0 0 1 1"/> passes, while <svg><path/> also
  // ends in "/>" but its last tag is the path.
  const size_t lastTag = tail.rfind('<');
  return tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "/>") == 0 && lastTag != std::string::npos &&
         tail.compare(lastTag, 4, "<svg") == 0;
}

// One pass that jumps from one '<' to the next and keeps the open elements on a stack. Text
// between the tags is not examined. `why` may be null and is written only on failure.
bool xmlWellFormed(std::string_view text, std::string* why) {
  auto fail = [&](size_t at, const std::string& what) {
    if (why) *why = what + " at byte " + std::to_string(at);
    return false;
  };
  std::vector<std::string_view> open;  // the elements not yet closed, innermost last
  bool rootSeen = false;
  size_t pos = 0;
  while (true) {
    // `pos` stands just after the last construct handled, so a '<' inside a comment, CDATA section
    // or quoted value is not seen here.
    const size_t lt = text.find('<', pos);
    if (lt == std::string_view::npos) break;
    if (open.empty() && rootSeen) {
      // After the root only comments, processing instructions and space.
      if (text.substr(lt, 4) != "<!--" && text.substr(lt, 2) != "<?")
        return fail(lt, "markup after the root element");
    }
    const std::string_view rest = text.substr(lt);
    // Moves `pos` past the end mark. On false the message is already set, so the caller only has
    // to return.
    auto skipTo = [&](std::string_view end, const char* what) {
      const size_t close = text.find(end, lt + 2);
      if (close == std::string_view::npos) return fail(lt, std::string(what) + " is not closed");
      pos = close + end.size();
      return true;
    };
    // The order of these tests matters: comments and CDATA also begin with "<!" and would be taken
    // for declarations if that test came first.
    if (rest.substr(0, 4) == "<!--") {
      if (!skipTo("-->", "a comment")) return false;
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      if (open.empty()) return fail(lt, "CDATA outside the root element");
      if (!skipTo("]]>", "a CDATA section")) return false;
    } else if (rest.substr(0, 2) == "<?") {
      if (!skipTo("?>", "a processing instruction")) return false;
    } else if (rest.substr(0, 2) == "<!") {
      if (rootSeen) return fail(lt, "a declaration inside the document");
      // <!DOCTYPE ...> with an optional [internal subset]
      size_t i = lt + 2;
      int brackets = 0;
      // Inside the brackets a '>' does not end the declaration. In <!DOCTYPE svg [<!ENTITY a
      // "b">]> the first '>' is met at depth 1 and the last at depth 0.
      while (i < text.size() && (text[i] != '>' || brackets > 0)) {
        if (text[i] == '[') ++brackets;
        if (text[i] == ']') --brackets;
        ++i;
      }
      if (i >= text.size()) return fail(lt, "a declaration is not closed");
      pos = i + 1;
    } else if (rest.substr(0, 2) == "</") {
      size_t i = lt + 2;
      while (i < text.size() && nameChar(text[i])) ++i;
      const std::string_view name = text.substr(lt + 2, i - lt - 2);
      while (i < text.size() && isSpace(text[i])) ++i;
      if (i >= text.size() || text[i] != '>') return fail(lt, "a closing tag is cut off");
      // Elements must close in reverse order: in <a><b></a> the innermost open element is b, so
      // </a> is refused.
      if (open.empty() || open.back() != name)
        return fail(lt, "</" + std::string(name) + "> closes " +
                            (open.empty() ? std::string("nothing") : "<" + std::string(open.back()) + ">"));
      open.pop_back();
      pos = i + 1;
    } else {
      size_t i = lt + 1;
      while (i < text.size() && nameChar(text[i])) ++i;
      const std::string_view name = text.substr(lt + 1, i - lt - 1);
      // For instance a bare "a < b" in the text, which XML requires to be written with &lt;.
      if (name.empty()) return fail(lt, "a '<' that starts no tag");
      if (open.empty() && rootSeen) return fail(lt, "a second root element");
      // Attributes: name = "value" or 'value', to the end of the tag.
      bool selfClosing = false;
      while (true) {
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size()) return fail(lt, "the tag <" + std::string(name) + "> is cut off");
        if (text[i] == '>') break;
        if (text[i] == '/') {
          if (i + 1 >= text.size() || text[i + 1] != '>') return fail(i, "a stray '/' in a tag");
          selfClosing = true;
          // Leaves `i` on the '>' just as the plain ending does, so pos = i + 1 below fits both.
          ++i;
          break;
        }
        const size_t nameStart = i;
        while (i < text.size() && nameChar(text[i])) ++i;
        if (i == nameStart) return fail(i, "a bad character in the tag <" + std::string(name) + ">");
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') return fail(i, "an attribute without a value");
        ++i;
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
          return fail(i, "an attribute value without quotes");
        const size_t end = text.find(text[i], i + 1);
        if (end == std::string_view::npos) return fail(i, "an attribute value is not closed");
        // XML forbids this, and it also exposes a forgotten quote: in <a x="1><b y="2"> the value
        // of x would run on to the quote after y= and take in the next tag.
        if (text.substr(i + 1, end - i - 1).find('<') != std::string_view::npos)
          return fail(i, "a '<' in an attribute value");
        i = end + 1;
      }
      // Set only once the tag has been read to its end. A root like <svg/> is never pushed, so
      // this flag is what shows that a second element is one too many.
      rootSeen = true;
      if (!selfClosing) open.push_back(name);
      pos = i + 1;
    }
  }
  // Names the innermost open element, usually the place where a shortened file breaks off.
  if (!open.empty())
    return fail(text.size(), "<" + std::string(open.back()) + "> is not closed (the file ends first)");
  if (!rootSeen) return fail(0, "no element");
  return true;
}

// Reads the file page by page with only one page in memory, and checks each page's checksum and
// place in its stream. readOggInfo looks at the two ends alone, so damage in the middle shows only
// here.
bool oggIntact(const fs::path& file, std::string* why) {
  auto fail = [&](uint64_t at, const std::string& what) {
    if (why) *why = what + " at byte " + std::to_string(at);
    return false;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(0, "cannot read the file");
  // Each stream numbers its own pages, and pages of several streams may alternate, so the expected
  // number is kept per serial.
  std::map<uint32_t, uint32_t> nextSequence;  // by stream serial
  std::set<uint32_t> ended;
  std::array<unsigned char, 27 + 255> header{};
  std::vector<unsigned char> page;
  uint64_t at = 0;
  bool last = false;
  while (true) {
    in.read(reinterpret_cast<char*>(header.data()), 27);
    const auto got = static_cast<size_t>(in.gcount());
    // The one regular way out: the file ends exactly where a page ended. One to 26 bytes more are
    // a header that was cut off.
    if (got == 0) break;
    if (got < 27) return fail(at, "a page header is cut off");
    if (std::string_view(reinterpret_cast<const char*>(header.data()), 4) != "OggS" || header[4] != 0)
      return fail(at, "no Ogg page");
    const size_t segments = header[26];
    in.read(reinterpret_cast<char*>(&header[27]), static_cast<std::streamsize>(segments));
    if (static_cast<size_t>(in.gcount()) != segments) return fail(at, "a page header is cut off");
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += header[27 + s];
    // The checksum covers header, table and body together, so all three are gathered in one block.
    page.assign(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(27 + segments));
    page.resize(27 + segments + body);
    in.read(reinterpret_cast<char*>(page.data() + 27 + segments), static_cast<std::streamsize>(body));
    if (static_cast<size_t>(in.gcount()) != body) return fail(at, "a page is cut off");
    const uint32_t stored = le32(&page[22]);
    // The checksum was computed with its own four bytes at zero. They are cleared only after the
    // stored value has been read from them.
    page[22] = page[23] = page[24] = page[25] = 0;
    if (oggCrc(page.data(), page.size()) != stored) return fail(at, "a page's checksum is wrong");
    const uint32_t serial = le32(&page[14]);
    const uint32_t sequence = le32(&page[18]);
    if (ended.count(serial)) return fail(at, "a page after the end of its stream");
    // The first page of a stream may have any number; from then on each must be one higher.
    if (auto it = nextSequence.find(serial); it != nextSequence.end() && it->second != sequence)
      return fail(at, "a page is missing before this one");
    nextSequence[serial] = sequence + 1;
    // Describes the page just read, so after the loop it tells whether the final page of the file
    // closed its stream.
    last = (page[5] & OGG_END_OF_STREAM) != 0;
    if (last) ended.insert(serial);
    // The offset of the next page, used in the messages. It is still 0 after the loop only if
    // there was no page at all.
    at += page.size();
  }
  if (at == 0) return fail(0, "the file is empty");
  if (!last) return fail(at, "the stream ends without its last page (the file is cut short)");
  return true;
}

// The viewBox is preferred; width and height serve only if it is absent or can't be read, and then
// both are needed.
std::optional<std::pair<float, float>> svgNaturalSize(std::string_view svgText) {
  size_t pos = 0;
  while (true) {
    size_t open = svgText.find('<', pos);
    // Keeps a file that is no SVG from being searched to its end.
    if (open == std::string_view::npos || open >= SVG_ROOT_WINDOW) return std::nullopt;
    std::string_view rest = svgText.substr(open);
    if (rest.substr(0, 4) == "<!--") {
      // A commented-out <svg is not the root.
      size_t close = svgText.find("-->", open + 4);
      if (close == std::string_view::npos) return std::nullopt;
      pos = close + 3;
      continue;
    }
    // The character after the name has to end it, so <svgfoo> is not taken for the root.
    if (rest.substr(0, 4) == "<svg" && rest.size() > 4 &&
        (isSpace(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
      auto attributes = readAttributes(svgText, open + 4);
      if (!attributes) return std::nullopt;
      if (attributes->viewBox) {
        if (auto size = viewBoxSize(*attributes->viewBox)) return size;
      }
      if (attributes->width && attributes->height) {
        auto w = plainLength(*attributes->width);
        auto h = plainLength(*attributes->height);
        if (w && h) return std::pair{*w, *h};
      }
      return std::nullopt;
    }
    // Any other tag, such as the XML declaration or a doctype, is stepped over by looking for the
    // next '<'.
    pos = open + 1;
  }
}

std::optional<std::pair<int, int>> pngSize(const fs::path& file) {
  static constexpr std::array<unsigned char, 8> SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::ifstream in(file, std::ios::binary);
  // 24 bytes hold the signature (8), the length and name of the first chunk (4 + 4), and the width
  // and height (4 + 4).
  std::array<unsigned char, 24> head{};
  if (!in || !readAt(in, 0, head.data(), head.size())) return std::nullopt;
  if (!std::equal(SIGNATURE.begin(), SIGNATURE.end(), head.begin())) return std::nullopt;
  // In a PNG the IHDR chunk comes first and is always 13 bytes long. Nothing after the size is
  // checked.
  if (be32(&head[8]) != 13 || std::string_view(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR") {
    return std::nullopt;
  }
  uint32_t width = be32(&head[16]);
  uint32_t height = be32(&head[20]);
  constexpr auto MAX = static_cast<uint32_t>(std::numeric_limits<int>::max());
  // PNG does not allow a size of zero, and one above the int maximum would turn negative in the
  // cast.
  if (width == 0 || height == 0 || width > MAX || height > MAX) return std::nullopt;
  return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<AudioClip> readWavInfo(const fs::path& file) {
  std::error_code ec;
  uint64_t fileSize = fs::file_size(file, ec);
  if (ec || fileSize < 12) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 16> buffer{};
  if (!in || !readAt(in, 0, buffer.data(), 12)) return std::nullopt;
  auto text = [&](size_t at) { return std::string_view(reinterpret_cast<const char*>(&buffer[at]), 4); };
  if (text(0) != "RIFF" || text(8) != "WAVE") return std::nullopt;

  bool haveFormat = false;
  std::optional<uint64_t> dataBytes;
  std::optional<uint64_t> factFrames;
  uint32_t format = 0, channels = 0, sampleRate = 0, blockAlign = 0;
  // Chunks in any order, each padded to an even size; skip the ones we don't use.
  uint64_t pos = 12;
  // Stops as soon as format and data are both known, so the chunks after them are never visited.
  while (pos + 8 <= fileSize && !(haveFormat && dataBytes)) {
    if (!readAt(in, pos, buffer.data(), 8)) return std::nullopt;
    // This is a view of the buffer, which the reads below overwrite. It is compared before they
    // happen, and the size is copied out first.
    std::string_view id = text(0);
    uint64_t size = le32(&buffer[4]);
    uint64_t body = pos + 8;
    if (id == "fmt ") {
      // All kinds of format chunk share these 16 bytes; the extra fields of longer ones are not
      // needed.
      if (size < 16 || !readAt(in, body, buffer.data(), 16)) return std::nullopt;
      format = le16(&buffer[0]);
      channels = le16(&buffer[2]);
      sampleRate = le32(&buffer[4]);
      // Bytes per frame, one sample for each channel: 4 for 16-bit stereo.
      blockAlign = le16(&buffer[12]);
      haveFormat = true;
    } else if (id == "data") {
      // Writers that stream set the size to the maximum; trust the file instead.
      dataBytes = std::min(size, fileSize - body);
    } else if (id == "fact" && size >= 4) {
      if (!readAt(in, body, buffer.data(), 4)) return std::nullopt;
      factFrames = le32(&buffer[0]);
    }
    // The padding byte is not part of the size: a chunk of 5 bytes takes up 6.
    pos = body + size + (size & 1U);
  }
  // Rate and block size are divisors below, so a zero must not get past this line.
  if (!haveFormat || !dataBytes || channels == 0 || sampleRate == 0 || blockAlign == 0) return std::nullopt;
  if (sampleRate > static_cast<uint32_t>(std::numeric_limits<int>::max())) return std::nullopt;

  constexpr uint32_t PCM = 1, IEEE_FLOAT = 3, EXTENSIBLE = 0xfffe;
  uint64_t frames = 0;
  if (format == PCM || format == IEEE_FLOAT || format == EXTENSIBLE) {
    // 176400 bytes at 4 bytes per frame are 44100 frames, which is one second at 44100 Hz. A
    // partial frame at the end is dropped.
    frames = *dataBytes / blockAlign;
  } else if (factFrames) {
    frames = *factFrames;  // compressed: only the fact chunk knows
  } else {
    return std::nullopt;
  }
  AudioClip clip;
  clip.file = file;
  clip.channels = static_cast<int>(channels);
  clip.sampleRate = static_cast<int>(sampleRate);
  clip.length = static_cast<double>(frames) / sampleRate;
  return clip;
}

std::optional<AudioClip> readOggInfo(const fs::path& file) {
  std::error_code ec;
  uint64_t fileSize = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  auto clip = readOggPages(in, fileSize);
  if (clip) clip->file = file;
  return clip;
}

// strings_ is built from root_ because assetRoot has already been moved from. Members are
// initialised in the order the class declares them, so root_ must stay declared before strings_.
Resources::Resources(fs::path assetRoot) : root_(std::move(assetRoot)), strings_(root_ / "strings") {}

const fs::path& Resources::root() const { return root_; }

namespace {

// A broken sprite is still returned to the caller, with a size to lay out and draw. Its path must
// be set before this call, as the message uses it.
void markBroken(Sprite& sprite, const std::string& why) {
  Log::warning("unreadable sprite \"" + printable(sprite.path) + "\": " + why +
               "; it draws as a placeholder");
  sprite.broken = true;
  sprite.width = sprite.height = Sprite::PLACEHOLDER_SIZE;
}

}  // namespace

const Sprite* Resources::sprite(std::string_view path) {
  // A null entry is a hit as well: a path that failed before gives null again with no disk access
  // and no second warning.
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second.get();
  std::unique_ptr<Sprite>& slot = sprites_[std::string(path)];
  if (!safeResourcePath(path)) {
    Log::warning("refused sprite path \"" + printable(path) + "\": it must stay inside the asset folder");
    return nullptr;
  }

  const fs::path folder = root_ / "sprites";
  auto sprite = std::make_unique<Sprite>();
  sprite->path = std::string(path);
  // If both files exist the SVG is used. The choice rests on existence alone, so an unreadable SVG
  // does not fall back to the PNG.
  if (fs::path svg = withExtension(folder, path, ".svg"); isRegularFile(svg)) {
    sprite->file = svg;
    sprite->svg = true;
    auto size = svgNaturalSize(readPrefix(svg, SVG_READ_LIMIT));
    if (!size) {
      markBroken(*sprite, "no size in " + svg.string());
    } else if (!svgComplete(svg)) {
      markBroken(*sprite, svg.string() + " is cut short (no closing </svg>)");
    } else {
      sprite->width = size->first;
      sprite->height = size->second;
    }
  } else if (fs::path png = withExtension(folder, path, ".png"); isRegularFile(png)) {
    sprite->file = png;
    if (auto size = pngSize(png)) {
      sprite->width = static_cast<float>(size->first);
      sprite->height = static_cast<float>(size->second);
    } else {
      markBroken(*sprite, "not a PNG " + png.string());
    }
  } else {
    Log::warning("missing sprite \"" + printable(path) + "\"");
    return nullptr;
  }
  // Filled only now, so every early return above leaves the entry null. The map keeps ownership;
  // callers get a plain pointer.
  slot = std::move(sprite);
  return slot.get();
}

// Puts a picture from any file under a sprite path, after which sprite() finds it in the cache.
// Files in the asset folder and entries already loaded take precedence.
const Sprite* Resources::registerPicture(std::string_view path, const std::filesystem::path& file) {
  // A null entry from an earlier failed sprite() call does not block the path; it is replaced
  // below.
  if (auto it = sprites_.find(path); it != sprites_.end() && it->second) {
    // Registering the same file again is harmless and gives the same sprite; a different file for
    // the path is refused.
    if (it->second->late && it->second->file == file) return it->second.get();
    Log::warning("sprite \"" + printable(path) + "\" is taken: " + file.string() + " is not registered");
    return nullptr;
  }
  // Looks on disk because an asset that nobody has asked for yet is not in the cache.
  if (safeResourcePath(path) && hasSprite(path)) {
    Log::warning("sprite \"" + printable(path) + "\" is an asset: " + file.string() + " is not registered");
    return nullptr;
  }
  if (!safeResourcePath(path)) {
    Log::warning("refused sprite path \"" + printable(path) + "\": it must stay inside the asset folder");
    return nullptr;
  }
  auto sprite = std::make_unique<Sprite>();
  sprite->path = std::string(path);
  sprite->file = file;
  sprite->late = true;
  // Unlike in sprite(), a size that can't be read is no failure here: the sprite is registered
  // with its default size.
  if (auto size = pngSize(file)) {
    sprite->width = static_cast<float>(size->first);
    sprite->height = static_cast<float>(size->second);
  }
  std::unique_ptr<Sprite>& slot = sprites_[std::string(path)];
  slot = std::move(sprite);
  return slot.get();
}

// With the language "de", "{language}/hello" becomes "de/hello" if that clip exists, and otherwise
// the English path, whether or not that one exists. Only the first placeholder is replaced.
std::string Resources::clipFor(std::string_view asked) const {
  static constexpr std::string_view LANGUAGE = "{language}";
  std::string path(asked);
  if (size_t at = path.find(LANGUAGE); at != std::string::npos) {
    path.replace(at, LANGUAGE.size(), strings_.language());
    // The language name now stands where the placeholder was, so its own length is what has to be
    // replaced.
    if (!hasClip(path)) path.replace(at, strings_.language().size(), Strings::ENGLISH);
  }
  return path;
}

const AudioClip* Resources::clip(std::string_view asked) {
  // Resolved on each call and cached under the resolved path, so after a change of language the
  // old entry is not returned by mistake.
  const std::string localised = clipFor(asked);
  const std::string_view path = localised;
  if (auto it = clips_.find(path); it != clips_.end()) return it->second.get();
  std::unique_ptr<AudioClip>& slot = clips_[std::string(path)];
  if (!safeResourcePath(path)) {
    Log::warning("refused clip path \"" + printable(path) + "\": it must stay inside the asset folder");
    return nullptr;
  }

  const fs::path folder = root_ / "sounds";
  std::optional<AudioClip> info;
  fs::path file;
  // A WAV wins over an Ogg of the same name, even if the WAV then proves unreadable.
  if (fs::path wav = withExtension(folder, path, ".wav"); isRegularFile(wav)) {
    file = wav;
    info = readWavInfo(wav);
  } else if (fs::path ogg = withExtension(folder, path, ".ogg"); isRegularFile(ogg)) {
    file = ogg;
    info = readOggInfo(ogg);
  } else {
    Log::warning("missing clip \"" + printable(path) + "\"");
    return nullptr;
  }
  if (!info) {
    Log::warning("unreadable clip \"" + printable(path) + "\": " + file.string() +
                 " (empty, cut short or not a sound); it is silent");
    return nullptr;
  }
  info->path = std::string(path);
  slot = std::make_unique<AudioClip>(std::move(*info));
  return slot.get();
}

void Resources::deferFolders(std::vector<std::string> folders) { deferredFolders_ = std::move(folders); }

// Tells whether the path lies inside a deferred folder. For "a/b" that holds for "a/b/c" but not
// for "a/bc" or "a/b" itself, so folders must be given without a trailing slash. The length test
// comes first because path[folder.size()] needs it.
bool Resources::deferred(std::string_view path) const {
  for (const std::string& folder : deferredFolders_)
    if (path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/')
      return true;
  return false;
}

// Asks the disk and not the cache: registered pictures don't count, nothing is logged, and true
// does not mean the file can be read as a picture.
bool Resources::hasSprite(std::string_view path) const {
  if (!safeResourcePath(path)) return false;
  const fs::path folder = root_ / "sprites";
  return isRegularFile(withExtension(folder, path, ".svg")) ||
         isRegularFile(withExtension(folder, path, ".png"));
}

bool Resources::hasClip(std::string_view asked) const {
  // clipFor calls back into this method, so a path without a brace must not go through it again;
  // that ends the recursion.
  const std::string localised = asked.find('{') == std::string_view::npos ? std::string() : clipFor(asked);
  const std::string_view path = localised.empty() ? asked : std::string_view(localised);
  if (!safeResourcePath(path)) return false;
  const fs::path folder = root_ / "sounds";
  return isRegularFile(withExtension(folder, path, ".wav")) ||
         isRegularFile(withExtension(folder, path, ".ogg"));
}

std::vector<const Sprite*> Resources::loadedSprites() const {
  std::vector<const Sprite*> out;
  for (const auto& [path, sprite] : sprites_) {
    // Null entries stand for paths that failed. Broken sprites are included, as they draw a
    // placeholder.
    if (sprite && !sprite->late) out.push_back(sprite.get());  // photos are loaded as drawn
  }
  return out;
}

namespace {

// Only names that sprite()/clip() would accept, so every listed path loads.
std::vector<std::string> listResources(const fs::path& folder,
                                       std::initializer_list<std::string_view> extensions) {
  // The set sorts the paths and merges duplicates, so "a.svg" next to "a.png" is listed once.
  std::set<std::string> paths;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return {};
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // A failing increment sets `ec` and ends the walk; the paths found so far are still returned,
  // after a warning.
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // A separate error code, so that one unreadable entry is skipped without ending the walk.
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    std::string extension = it->path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
    fs::path relative = it->path().lexically_relative(folder);
    // Removes only the last extension, the reverse of withExtension: "ui/icon.v2.png" is listed as
    // "ui/icon.v2".
    relative.replace_extension();
    // The generic form has forward slashes on every platform; with backslashes safeResourcePath
    // would refuse each path in a subfolder.
    std::string path = relative.generic_string();
    if (safeResourcePath(path)) paths.insert(std::move(path));
  }
  if (ec) Log::warning("could not list all of " + folder.string() + " (" + ec.message() + ")");
  return {paths.begin(), paths.end()};
}

}  // namespace

std::vector<std::string> Resources::allSpritePaths() const {
  return listResources(root_ / "sprites", {".svg", ".png"});
}

std::vector<std::string> Resources::allClipPaths() const {
  return listResources(root_ / "sounds", {".wav", ".ogg"});
}

}  // namespace engine
