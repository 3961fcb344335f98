/*
 * Checks how sprites and clips are found below an asset root, measured from their file headers,
 * cached, and refused or replaced by a placeholder when something is wrong. The helpers at the top
 * build small PNG, WAV and Ogg files as strings, byte by byte, so a test can choose each size and
 * rate and cut the bytes where it likes. Most file tests write such strings into dir_ and read
 * them back, either through a single reader such as readWavInfo or through a Resources whose root
 * has sprites and sounds folders. Where warnings are counted, the LogCapture has to exist before
 * the lookup that causes them.
 */
#include "engine/TempFolderTest.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

const fs::path FIXTURE_ROOT = fs::path(SPA_TEST_FIXTURES) / "resources" / "assets";

// Low byte first, the order RIFF and Ogg use: 0x1234 is appended as 34 12. Bits above the lowest
// 16 are dropped without notice, so callers pass values that fit.
void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
// The low half goes first, so 0x12345678 comes out as 78 56 34 12.
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
void put64(std::string& out, uint64_t v) {
  put32(out, static_cast<uint32_t>(v));
  put32(out, static_cast<uint32_t>(v >> 32));
}
// PNG stores its numbers high byte first, unlike the two sound formats: 37 becomes 00 00 00 25.
void put32BigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Signature and IHDR are all a size lookup reads; no pixel data needed.
std::string pngBytes(uint32_t width, uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  // The length counts only the data of IHDR: 4 bytes of width, 4 of height and the 5 below. Name
  // and CRC are not part of it.
  put32BigEndian(png, 13);
  png += "IHDR";
  put32BigEndian(png, width);
  put32BigEndian(png, height);
  // The explicit length is needed because a string built from the bare literal would stop at its
  // first NUL, after two bytes.
  png += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  put32BigEndian(png, 0);                         // CRC, not checked
  return png;
}

// Builds one RIFF chunk: id, size, body. With declaredSize the header can claim another size than
// the body has, while the bytes and the padding still follow the real body.
std::string chunk(const std::string& id, const std::string& body, std::optional<uint32_t> declaredSize = {}) {
  std::string out = id;
  put32(out, declaredSize.value_or(static_cast<uint32_t>(body.size())));
  out += body;
  if (body.size() % 2 == 1) out += '\0';  // RIFF pads chunks to even sizes
  return out;
}

std::string fmtChunk(uint32_t channels, uint32_t rate, uint32_t bits) {
  std::string body;
  put16(body, 1);  // PCM
  put16(body, channels);
  put32(body, rate);
  // Bytes per second, then bytes per frame. For 22050 Hz, 2 channels and 16 bits that is 88200 and
  // 4.
  put32(body, rate * channels * bits / 8);
  put16(body, channels * bits / 8);
  put16(body, bits);
  return chunk("fmt ", body);
}

std::string riff(const std::string& chunks) {
  std::string out = "RIFF";
  // The RIFF size covers the four letters of WAVE and the chunks, but not the eight bytes of
  // "RIFF" and the size itself.
  put32(out, static_cast<uint32_t>(4 + chunks.size()));
  return out + "WAVE" + chunks;
}

// Builds one Ogg page holding one whole packet. In type, 2 marks the first page of a stream, 4 the
// last and 0 one in between; granule is the position in samples reached at the end of the page.
std::string oggPage(uint8_t type, uint64_t granule, uint32_t serial, uint32_t sequence,
                    const std::string& payload) {
  std::string page = "OggS";
  page += '\0';
  page += static_cast<char>(type);
  put64(page, granule);
  put32(page, serial);
  put32(page, sequence);
  put32(page, 0);  // CRC, not checked
  // Ogg gives a packet's length as a run of 255s closed by a smaller value: 300 bytes are 255 and
  // 45, and exactly 255 bytes are 255 and 0. The number of these values is itself one byte, so a
  // payload must stay below 65025 bytes.
  std::string lacing(payload.size() / 255, '\xff');
  lacing += static_cast<char>(payload.size() % 255);
  page += static_cast<char>(lacing.size());
  return page + lacing + payload;
}

// Four pages of one stream, with serial 77 and sequence 0 to 3. The third page carries only half
// of totalFrames, so a reader that takes the length from any page but the last gets it wrong.
std::string vorbisOgg(uint32_t channels, uint32_t rate, uint64_t totalFrames) {
  std::string id = "\x01vorbis";
  put32(id, 0);
  id += static_cast<char>(channels);
  put32(id, rate);
  id += std::string(12, '\0') + "\xb8\x01";  // bitrates, block sizes, framing
  return oggPage(2, 0, 77, 0, id) + oggPage(0, 0, 77, 1, "\x03vorbis comments") +
         oggPage(0, totalFrames / 2, 77, 2, std::string(300, 'a')) + oggPage(4, totalFrames, 77, 3, "end");
}

// The last granule of an Opus stream includes the pre-skip, the samples a player drops at the
// start. It is added here, and a reader has to take it off again to get the playing time.
std::string opusOgg(uint32_t preSkip, uint64_t totalFrames48k) {
  std::string head = "OpusHead";
  head += '\x01';
  head += '\x02';
  put16(head, preSkip);
  put32(head, 44100);  // the original rate; playback is at 48 kHz regardless
  put16(head, 0);
  head += '\0';
  return oggPage(2, 0, 5, 0, head) + oggPage(0, 0, 5, 1, "OpusTags") +
         oggPage(4, preSkip + totalFrames48k, 5, 2, std::string(40, 'o'));
}

class ResourcesTest : public testsupport::TempFolderTest {};

TEST(ResourcesSvgTest, NaturalSizeFromRootElement) {
  struct Case {
    const char* name;
    std::string svg;
    std::optional<std::pair<float, float>> size;
  };
  using Size = std::pair<float, float>;
  // Only the first 4096 bytes are searched for the start of the root. After 4095 spaces the "<" is
  // the last byte inside that range and the size is found, though the rest of the tag lies beyond
  // it; one more space puts it outside. A comment in front counts toward the limit too, which is
  // why the 5007 bytes of the long one hide the root.
  const Case cases[] = {
      {"viewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 80">)", Size{120, 80}},
      {"viewBox with commas", R"(<svg viewBox="-10,-10, 64.5,32">)", Size{64.5f, 32}},
      {"viewBox beats width/height", R"(<svg width="10" height="10" viewBox="0 0 200 100">)", Size{200, 100}},
      {"width/height plain and px", R"(<svg width="48px" height="220">)", Size{48, 220}},
      {"single quotes over lines", "<svg\n  width='30'\n  height='40.25'\n>", Size{30, 40.25f}},
      {"stroke-width is not width", R"(<svg width="20" height="10" stroke-width="3">)", Size{20, 10}},
      {"empty viewBox falls back", R"(<svg viewBox="0 0 0 50" width="5" height="6">)", Size{5, 6}},
      {"percent has no size", R"(<svg width="100%" height="100%">)", std::nullopt},
      {"em has no size", R"(<svg width="3em" height="2em">)", std::nullopt},
      {"width without height", R"(<svg width="3">)", std::nullopt},
      {"no svg element", "<html><body></body></html>", std::nullopt},
      {"longer tag name is not svg", R"(<svgfont width="1" height="1"/><svg viewBox="0 0 8 9">)", Size{8, 9}},
      {"commented-out svg", R"(<!-- <svg viewBox="0 0 1 1"> --><svg viewBox="0 0 7 5">)", Size{7, 5}},
      {"prolog and doctype", "<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg viewBox=\"0 0 3 4\">",
       Size{3, 4}},
      {"unterminated tag", R"(<svg viewBox="0 0 5 5)", std::nullopt},
      {"root starts inside 4 KB", std::string(4095, ' ') + "<svg viewBox='0 0 2 2'>", Size{2, 2}},
      {"root starts past 4 KB", std::string(4096, ' ') + "<svg viewBox='0 0 2 2'>", std::nullopt},
      {"long comment pushes root past 4 KB", "<!--" + std::string(5000, '-') + "--><svg viewBox='0 0 2 2'>",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto size = svgNaturalSize(c.svg);
    // An ASSERT, because the lines below read c.size whenever size is set, and that is only valid
    // when both agree.
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      EXPECT_EQ(*size, *c.size);
    }
  }
}

TEST_F(ResourcesTest, PngSizeFromHeader) {
  writeFile(dir_ / "tile.png", pngBytes(37, 21));
  EXPECT_EQ(pngSize(dir_ / "tile.png"), (std::pair{37, 21}));

  // 20 bytes end right after the width: 8 of signature, 4 of length, 4 of name and 4 of width. The
  // height is missing, so there is no size to give.
  writeFile(dir_ / "short.png", pngBytes(37, 21).substr(0, 20));
  // Longer than a whole pngBytes file, so it is the signature that rules it out and not the
  // length.
  writeFile(dir_ / "jpeg.png", "\xff\xd8\xff\xe0 not a png at all, just long enough");
  EXPECT_FALSE(pngSize(dir_ / "short.png"));
  EXPECT_FALSE(pngSize(dir_ / "jpeg.png"));
  EXPECT_FALSE(pngSize(dir_ / "missing.png"));
}

TEST_F(ResourcesTest, WavInfoWalksChunks) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<double> length;
    int sampleRate = 0, channels = 0;
  };
  // 11025 frames of 4 bytes are 44100 bytes, which at 88200 bytes per second last 0.5 seconds.
  const std::string stereoHalfSecond(11025 * 4, '\0');  // 22050 Hz, 2 channels, 16-bit
  // "INFO!" has an odd length, so a reader that forgets the padding byte lands one byte short of
  // the data chunk. The streamed case declares 0xffffffff bytes but holds 8820, and the expected
  // 0.1 seconds come from those 8820 at 88200 per second. The truncated file ends after the 12
  // bytes of RIFF header and the 8 of the fmt chunk's own header, before any format value.
  const Case cases[] = {
      {"chunk between fmt and data",
       riff(fmtChunk(2, 22050, 16) + chunk("LIST", "INFO!") + chunk("data", stereoHalfSecond)), 0.5, 22050,
       2},
      {"data before fmt", riff(chunk("data", std::string(4000, '\x80')) + fmtChunk(1, 8000, 8)), 0.5, 8000,
       1},
      {"streamed data size",
       riff(fmtChunk(1, 44100, 16) + chunk("data", std::string(8820, '\0'), 0xffffffffU)), 0.1, 44100, 1},
      {"no data", riff(fmtChunk(1, 44100, 16) + chunk("LIST", "x")), std::nullopt},
      {"no fmt", riff(chunk("data", std::string(100, '\0'))), std::nullopt},
      {"not RIFF", "RIFX" + riff(fmtChunk(1, 44100, 16)).substr(4), std::nullopt},
      {"truncated", riff(fmtChunk(1, 44100, 16)).substr(0, 20), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir_ / "clip.wav", c.bytes);
    auto info = readWavInfo(dir_ / "clip.wav");
    ASSERT_EQ(info.has_value(), c.length.has_value());
    // For an unreadable file the missing result is the whole check; there is nothing further to
    // compare.
    if (!info) continue;
    EXPECT_DOUBLE_EQ(info->length, *c.length);
    EXPECT_EQ(info->sampleRate, c.sampleRate);
    EXPECT_EQ(info->channels, c.channels);
    EXPECT_EQ(info->file, dir_ / "clip.wav");
  }
}

TEST_F(ResourcesTest, OggInfoFromFirstAndLastPage) {
  // 66150 frames at 44100 Hz are 1.5 seconds.
  writeFile(dir_ / "vorbis.ogg", vorbisOgg(2, 44100, 66150));
  auto vorbis = readOggInfo(dir_ / "vorbis.ogg");
  ASSERT_TRUE(vorbis);
  EXPECT_DOUBLE_EQ(vorbis->length, 1.5);
  EXPECT_EQ(vorbis->sampleRate, 44100);
  EXPECT_EQ(vorbis->channels, 2);

  // The last granule is 312 + 96000 = 96312. Less the pre-skip, that is 96000 samples at 48000 Hz,
  // or 2 seconds; the 44100 in the header must affect neither length nor rate.
  writeFile(dir_ / "opus.ogg", opusOgg(312, 96000));
  auto opus = readOggInfo(dir_ / "opus.ogg");
  ASSERT_TRUE(opus);
  EXPECT_DOUBLE_EQ(opus->length, 2.0);
  EXPECT_EQ(opus->sampleRate, 48000);
  EXPECT_EQ(opus->channels, 2);

  // A sound WAV under an .ogg name: the reader goes by the content and not by the extension.
  writeFile(dir_ / "wav.ogg", riff(fmtChunk(1, 8000, 8) + chunk("data", "ab")));
  EXPECT_FALSE(readOggInfo(dir_ / "wav.ogg"));
}

// An Ogg file cut short has a good first page, and its last page is either cut off or not
// the end of the stream: both are refused, as is a file that stops after a whole page.
TEST_F(ResourcesTest, OggCutShortIsRefused) {
  const std::string whole = vorbisOgg(2, 44100, 66150);
  // Each page starts with "OggS" and no payload contains it, so searching backwards finds the
  // start of the last page and then of the one before.
  const size_t lastPage = whole.rfind("OggS");
  const size_t thirdPage = whole.rfind("OggS", lastPage - 1);
  struct Case {
    const char* name;
    std::string bytes;
    bool readable;
  };
  // The cut 40 bytes into the third page falls after its header, which takes 27 bytes and 2 length
  // values, and leaves 11 of the 300 payload bytes. The search from offset 4 skips the first
  // page's own "OggS" and finds where the second begins.
  const Case cases[] = {
      {"whole", whole, true},
      {"cut inside the last page", whole.substr(0, whole.size() - 1), false},
      {"cut after a page that is not the last", whole.substr(0, lastPage), false},
      {"cut inside a middle page", whole.substr(0, thirdPage + 40), false},
      {"first page only", whole.substr(0, whole.find("OggS", 4)), false},
      {"empty", "", false},
      {"garbage", std::string(5000, '\x5a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir_ / "clip.ogg", c.bytes);
    EXPECT_EQ(readOggInfo(dir_ / "clip.ogg").has_value(), c.readable);
  }
}

// --check reads every page: a real clip of ours, whole, cut at many points and with one
// byte changed in its middle.
TEST_F(ResourcesTest, OggIntactReadsEveryPage) {
  // The pages built by oggPage carry a zero checksum, so the intact case needs a clip from a real
  // encoder.
  const fs::path real = fs::path(SPA_SOURCE_DIR) / "assets" / "sounds" / "Voices" / "en" / "GreatVoice.ogg";
  std::ifstream in(real, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also stops the test when the clip could not be opened, since whole would then be empty and the
  // cuts below would mean nothing.
  ASSERT_GT(whole.size(), 4000u);
  std::string why;
  EXPECT_TRUE(oggIntact(real, &why)) << why;
  EXPECT_TRUE(readOggInfo(real));
  for (const size_t cut :
       {size_t{0}, size_t{20}, size_t{100}, whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    writeFile(dir_ / "cut.ogg", whole.substr(0, cut));
    EXPECT_FALSE(oggIntact(dir_ / "cut.ogg", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(readOggInfo(dir_ / "cut.ogg"));
  }
  std::string changed = whole;
  // Flips a single bit and keeps the length, so the page structure gives no hint and the checksum
  // has to find it.
  changed[whole.size() / 2] ^= 0x10;
  writeFile(dir_ / "changed.ogg", changed);
  EXPECT_FALSE(oggIntact(dir_ / "changed.ogg", &why));
  EXPECT_NE(why.find("checksum"), std::string::npos) << why;
}

TEST(ResourcesSpriteTest, LoadsOnceAndCaches) {
  Resources resources(FIXTURE_ROOT);
  LogCapture log;
  const Sprite* lip = resources.sprite("FaceTreatment/Lip Bam");
  ASSERT_NE(lip, nullptr);
  // Comparing pointers shows that the second lookup returns the cached sprite and not an equal
  // copy.
  EXPECT_EQ(resources.sprite("FaceTreatment/Lip Bam"), lip);
  EXPECT_EQ(lip->path, "FaceTreatment/Lip Bam");
  EXPECT_EQ(lip->file, FIXTURE_ROOT / "sprites" / "FaceTreatment" / "Lip Bam.svg");
  EXPECT_TRUE(lip->svg);
  EXPECT_EQ(lip->width, 120.0f);  // the viewBox, not the width/height beside it
  EXPECT_EQ(lip->height, 300.0f);

  const Sprite* wax = resources.sprite("LegSpa/Wax Stick");
  ASSERT_NE(wax, nullptr);
  EXPECT_EQ(wax->width, 48.0f);
  EXPECT_EQ(wax->height, 220.0f);
  // Three lookups have loaded two sprites: the repeated one is not listed twice.
  EXPECT_EQ(resources.loadedSprites(), (std::vector<const Sprite*>{lip, wax}));
  EXPECT_TRUE(log.lines().empty());
}

TEST(ResourcesSpriteTest, MissingOrUnreadableWarnsOncePerPath) {
  Resources resources(FIXTURE_ROOT);
  LogCapture log;
  EXPECT_FALSE(resources.hasSprite("Nope"));
  EXPECT_TRUE(resources.hasSprite("NoSize"));
  EXPECT_TRUE(log.lines().empty());  // has* only looks
  // The first lookup gives the pointer that the loop compares with, and causes the one warning
  // this path may log.
  const Sprite* noSize = resources.sprite("NoSize");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(resources.sprite("Nope"), nullptr);
    // There but unreadable: a sprite all the same, which draws as the placeholder.
    EXPECT_EQ(resources.sprite("NoSize"), noSize);
    EXPECT_EQ(resources.clip("Nope"), nullptr);
  }
  ASSERT_NE(noSize, nullptr);
  EXPECT_TRUE(noSize->broken);
  EXPECT_EQ(noSize->width, Sprite::PLACEHOLDER_SIZE);
  // Ten lookups leave three lines: one for the sprite NoSize, one for the sprite Nope and one for
  // the clip Nope. Sprites and clips keep their own record of what was warned about, so the same
  // missing path is reported once for each kind.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.count(LogLevel::Warning), 3u);
  EXPECT_TRUE(log.contains("missing sprite \"Nope\""));
  EXPECT_TRUE(log.contains("NoSize"));
  EXPECT_TRUE(log.contains("placeholder"));
  EXPECT_TRUE(log.contains("missing clip \"Nope\""));
  // A broken sprite counts as loaded, a missing one leaves no entry.
  EXPECT_EQ(resources.loadedSprites(), (std::vector<const Sprite*>{noSize}));
}

TEST(ResourcesSpriteTest, RefusesPathsThatLeaveTheRoot) {
  const fs::path outside = FIXTURE_ROOT.parent_path() / "outside";
  // Each of these reaches a real file if opened naively.
  ASSERT_TRUE(fs::exists(FIXTURE_ROOT / "sprites" / "../../outside.svg"));
  // Climbing at the start, climbing from inside a real folder, a full path, and backslashes as
  // separators are each refused. The length 32 keeps the NUL and "hidden" in the string: 25
  // characters before it, the NUL, and 6 after.
  const std::string paths[] = {
      "../../outside",
      "FaceTreatment/../../../outside",
      outside.string(),
      "..\\..\\outside",
      std::string("FaceTreatment/Lip Bam.svg\0hidden", 32),  // C APIs stop at the NUL
      "",
  };
  Resources resources(FIXTURE_ROOT);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // A new capture for each path, as the warnings are counted per path while resources is shared
    // by all of them.
    LogCapture log;
    EXPECT_FALSE(resources.hasSprite(path));
    EXPECT_FALSE(resources.hasClip(path));
    EXPECT_EQ(resources.sprite(path), nullptr);
    // Repeated on purpose: the second refusal must not add a warning to the two counted below. The
    // has calls before it must add none either.
    EXPECT_EQ(resources.sprite(path), nullptr);
    EXPECT_EQ(resources.clip(path), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);  // once for the sprite, once for the clip
    EXPECT_TRUE(log.contains("refused sprite path"));
    EXPECT_TRUE(log.contains("refused clip path"));
  }
  EXPECT_TRUE(resources.loadedSprites().empty());
}

TEST_F(ResourcesTest, PngSpritesAndSvgPreference) {
  writeFile(dir_ / "sprites" / "Towel.png", pngBytes(64, 32));
  // The two pictures named Both differ in size, so the width of 90 checked below proves that the
  // SVG was read and not just preferred by name.
  writeFile(dir_ / "sprites" / "Both.png", pngBytes(5, 5));
  writeFile(dir_ / "sprites" / "Both.svg", "<svg viewBox='0 0 90 45'/>");
  writeFile(dir_ / "sprites" / "Fake.png", "not a png");
  Resources resources(dir_);
  LogCapture log;

  const Sprite* towel = resources.sprite("Towel");
  ASSERT_NE(towel, nullptr);
  EXPECT_FALSE(towel->svg);
  EXPECT_EQ(towel->width, 64.0f);
  EXPECT_EQ(towel->height, 32.0f);
  const Sprite* both = resources.sprite("Both");
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(both->svg);
  EXPECT_EQ(both->width, 90.0f);
  const Sprite* fake = resources.sprite("Fake");
  ASSERT_NE(fake, nullptr);
  EXPECT_TRUE(fake->broken);
  EXPECT_FALSE(towel->broken);
  EXPECT_FALSE(both->broken);
  // The one warning is for Fake. Passing over Both.png for the SVG is normal and logs nothing.
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

// Every way a picture file can be damaged on disk: each is a sprite marked broken (drawn as the
// placeholder, with one warning), never nullptr and never a size read from half a file.
TEST_F(ResourcesTest, DamagedPicturesAreBrokenSprites) {
  // The 40 spaces make the half cut land between the root tag and the rect: the text is 187 bytes
  // long, so half is 93, and the spaces run from 85 to 124. The root tag with its viewBox is then
  // complete, and only the missing end shows the damage.
  const std::string svg =
      "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\">\n" +
      std::string(40, ' ') + "<rect x=\"1\" y=\"2\" width=\"30\" height=\"40\" fill=\"#f0c\"/>\n</svg>\n";
  const std::string png = pngBytes(64, 32);
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    bool broken;
  };
  // Cutting at 60 ends inside the xmlns value, before the viewBox. The child case ends in "/>"
  // just as the whole Closed.svg does, so the last characters alone can't tell whether the root
  // was closed. The PNG cut at 20 bytes still has its signature and width but no height.
  const Case cases[] = {
      {"whole svg", "Whole.svg", svg, false},
      {"root closed in itself", "Closed.svg", "<svg viewBox='0 0 9 9'/>\n", false},
      {"empty svg", "Empty.svg", "", true},
      {"half an svg", "Half.svg", svg.substr(0, svg.size() / 2), true},
      {"svg cut inside its root tag", "Cut.svg", svg.substr(0, 60), true},
      {"svg cut after a child closed in itself", "Child.svg", svg.substr(0, svg.find("/>") + 2), true},
      {"garbage svg", "Garbage.svg", std::string("\x01\xff\x13 not xml at all \x80\x90"), true},
      {"empty png", "Empty.png", "", true},
      {"png cut inside its header", "Cut.png", png.substr(0, 20), true},
      {"garbage png", "Garbage.png", "GIF89a and more", true},
  };
  // One Resources per case, so that Empty.svg and Empty.png are each the file asked for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir_ / "one" / c.name;
    writeFile(root / "sprites" / c.file, c.bytes);
    Resources one(root);
    LogCapture log;
    // Sprites are asked for without an extension, so "Half.svg" is looked up as "Half".
    const Sprite* sprite = one.sprite(fs::path(c.file).stem().string());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->broken, c.broken);
    // A whole picture must load silently; a damaged one warns exactly once.
    EXPECT_EQ(log.count(LogLevel::Warning), c.broken ? 1u : 0u);
    if (c.broken) {
      EXPECT_EQ(sprite->width, Sprite::PLACEHOLDER_SIZE);
      EXPECT_TRUE(log.contains("it draws as a placeholder"));
    }
  }
}

TEST(ResourcesSvgTest, WellFormedXml) {
  struct Case {
    std::string text;
    bool ok;
    const char* why;  // part of the fault
  };
  // The second text hides a ">" in a comment, another inside the DOCTYPE's brackets and a "<" in
  // CDATA, each of which would mislead a scan that only looks for angle brackets. The faulty ones
  // give a fragment of the message, so that a text refused for the wrong reason fails too.
  const Case cases[] = {
      {"<svg viewBox='0 0 1 1'><g><path d=\"M0 0\"/></g></svg>", true, ""},
      {"<?xml version='1.0'?><!-- a > b --><!DOCTYPE svg [<!ENTITY x "
       "'y'>]><svg><style><![CDATA[a<b]]></style></svg>\n",
       true, ""},
      {"<svg><g></svg>", false, "</svg> closes <g>"},
      {"<svg><g>", false, "<g> is not closed"},
      {"<svg><path d=\"M0 0", false, "not closed"},
      {"<svg><path d=M0/></svg>", false, "without quotes"},
      {"<svg><path d></svg>", false, "without a value"},
      {"<svg></svg><svg></svg>", false, "after the root"},
      {"<svg><!-- cut", false, "comment is not closed"},
      {"<svg></sv", false, "cut off"},
      {"", false, "no element"},
      {"\x89PNG\r\n", false, "no element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    EXPECT_EQ(xmlWellFormed(c.text, &why), c.ok) << why;
    // The message is only checked for a refused text; the empty string beside the good ones is a
    // filler.
    if (!c.ok) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

TEST_F(ResourcesTest, ClipsLoadAndCache) {
  // 16000 frames of 2 bytes for 3 seconds. The three letters in the LIST chunk again force a
  // padding byte before the data.
  writeFile(dir_ / "sounds" / "Splash.wav", riff(fmtChunk(1, 16000, 16) + chunk("LIST", "abc") +
                                                 chunk("data", std::string(16000 * 2 * 3, '\0'))));
  // 88200 frames at 22050 Hz are 4 seconds.
  writeFile(dir_ / "sounds" / "Music" / "Spa Theme.ogg", vorbisOgg(1, 22050, 22050 * 4));
  writeFile(dir_ / "sounds" / "Broken.wav", "RIFF");
  Resources resources(dir_);
  LogCapture log;

  const AudioClip* splash = resources.clip("Splash");
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(resources.clip("Splash"), splash);
  EXPECT_EQ(splash->path, "Splash");
  EXPECT_DOUBLE_EQ(splash->length, 3.0);
  const AudioClip* theme = resources.clip("Music/Spa Theme");
  ASSERT_NE(theme, nullptr);
  EXPECT_DOUBLE_EQ(theme->length, 4.0);
  EXPECT_EQ(theme->file, dir_ / "sounds" / "Music" / "Spa Theme.ogg");
  // hasClip only finds the file, while clip has to read it. An unreadable clip gives nullptr,
  // unlike an unreadable picture, which still gives a sprite marked broken.
  EXPECT_TRUE(resources.hasClip("Broken"));
  EXPECT_EQ(resources.clip("Broken"), nullptr);
  EXPECT_EQ(resources.clip("Broken"), nullptr);
  // Both lookups of Broken share one warning, so a failed load is remembered as well.
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST_F(ResourcesTest, ListsEveryLoadablePath) {
  for (const char* file : {"sprites/Tub.svg", "sprites/Both.svg", "sprites/Both.png",
                           "sprites/LegSpa/Wax Stick.png", "sprites/notes.txt", "sprites/odd..name.svg",
                           "sounds/Splash.wav", "sounds/Music/Spa Theme.ogg", "sounds/readme.md"}) {
    // A single letter is no valid picture or sound, so the lists must come from the file names
    // without opening anything.
    writeFile(dir_ / file, "x");
  }
  Resources resources(dir_);
  // Paths come sorted, relative to their folder and without extension. Both appears once although
  // it has two files; the text file and the name containing ".." are left out.
  EXPECT_EQ(resources.allSpritePaths(), (std::vector<std::string>{"Both", "LegSpa/Wax Stick", "Tub"}));
  EXPECT_EQ(resources.allClipPaths(), (std::vector<std::string>{"Music/Spa Theme", "Splash"}));
  // A root that does not exist gives an empty list and not an exception.
  EXPECT_TRUE(Resources(dir_ / "nowhere").allSpritePaths().empty());
}

}  // namespace
}  // namespace engine
