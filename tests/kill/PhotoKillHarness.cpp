// Kills the game's photo writing with SIGKILL, again and again, and checks after every kill
// that the photo folder holds only whole photos and every photo that was finished, unchanged.
//
//   photo_kill_harness RUNS [--seed S] [--folder DIR] [--write-in-place] [--cache]
//
// --cache kills the picture cache's writer instead: after every kill the next run's cache
// must find only whole pictures, and no temporary file of a killed writer may outlive the
// opening of the folder.
//
// --write-in-place writes each PNG straight to its name, as a naive save would: the harness
// must then find torn photos (its own check that it can see one).
//
// Each run forks a child that takes photos as the camera does: the album names the next
// photo (numbers go on from the folder's highest), the screen capture reads the frame and its
// writer thread encodes and stores it. Every photo's pixels are a pattern of its number and
// run, so a photo that was cut short, mixed or overwritten by a later one shows. The child
// tells the parent through a pipe which photo it is about to take and which one is written;
// the parent kills it after a random few milliseconds and then reads the whole folder back as
// the album would. The folder is kept from run to run, so the next child numbers its photos
// after the ones the killed child left. Exit 0 when every run passed; the figures go to stdout.

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/photos/PhotoAlbum.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlServices.h"

namespace fs = std::filesystem;

namespace {

// Noise does not compress: a photo takes long enough to write to be caught in the middle.
constexpr int WIDTH = 320, HEIGHT = 240;
constexpr int MAX_KILL_US = 90000;
constexpr int FRESH_FOLDER_EVERY = 25;  // runs; the folder would otherwise grow without end

struct Message {
  char kind;  // 'a': about to take, 'd': written
  int number;
};

uint32_t mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352d;
  v ^= v >> 15;
  v *= 0x846ca68b;
  return v ^ (v >> 16);
}

// Opaque RGB of a photo's pixel; the seed is the photo's number and run.
uint32_t rgb(uint32_t seed, int x, int y) {
  return mix(seed * 0x9e3779b9u + uint32_t(y * WIDTH + x)) & 0xffffff;
}

uint32_t seedOf(int number, long run) { return uint32_t(number) * 4096u + uint32_t(run); }

// The number n of "Photo<n>.png", 0 for any other name.
int numberOf(const fs::path& file) {
  const std::string name = file.filename().string();
  if (name.rfind("Photo", 0) != 0 || name.size() <= 9 || name.substr(name.size() - 4) != ".png") return 0;
  return std::atoi(name.substr(5, name.size() - 9).c_str());
}

void paint(SDL_Surface* frame, uint32_t seed) {
  for (int y = 0; y < HEIGHT; ++y) {
    auto* row = static_cast<Uint8*>(frame->pixels) + y * frame->pitch;
    for (int x = 0; x < WIDTH; ++x) {
      const uint32_t c = rgb(seed, x, y);
      row[x * 4] = Uint8(c >> 16);
      row[x * 4 + 1] = Uint8(c >> 8);
      row[x * 4 + 2] = Uint8(c);
      row[x * 4 + 3] = 255;
    }
  }
}

[[noreturn]] void photographForever(const fs::path& folder, long run, int pipeOut, bool inPlace) {
  engine::Log::setEcho(false);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
  if (!renderer) std::_Exit(5);
  engine::platform::SdlScreenCapture capture(renderer);
  capture.setView({0, 0, WIDTH, HEIGHT});
  for (;;) {
    const game::PhotoAlbum::Photo& photo = game::PhotoAlbum::add(folder);
    const int number = numberOf(photo.file);
    paint(frame, seedOf(number, run));
    Message about{'a', number};
    if (::write(pipeOut, &about, sizeof about) != sizeof about) std::_Exit(3);
    if (inPlace) {
      if (IMG_SavePNG(frame, photo.file.c_str()) != 0) std::_Exit(4);
    } else {
      if (!capture.save(photo.file)) std::_Exit(4);
      capture.waitWritten();
      if (!fs::exists(photo.file)) std::_Exit(4);
    }
    Message done{'d', number};
    if (::write(pipeOut, &done, sizeof done) != sizeof done) std::_Exit(3);
  }
}

// The picture cache's side: pictures of the same noise kept under numbered SVGs, one after
// another, until killed.
std::string svgOf(int number) { return "<svg n='" + std::to_string(number) + "'/>"; }

[[noreturn]] void cacheForever(const fs::path& folder, long run, int pipeOut) {
  engine::Log::setEcho(false);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, engine::PictureCache::FORMAT);
  if (!frame) std::_Exit(5);
  const engine::PictureCache cache(folder);
  for (int number = 1;; ++number) {
    paint(frame, seedOf(number, run));
    Message about{'a', number};
    if (::write(pipeOut, &about, sizeof about) != sizeof about) std::_Exit(3);
    if (!cache.store(svgOf(number), frame)) std::_Exit(4);
    Message done{'d', number};
    if (::write(pipeOut, &done, sizeof done) != sizeof done) std::_Exit(3);
  }
}

// The cache's check after a kill: the folder opened as the next start opens it takes away
// every killed writer's file, and each picture there is whole. Counts what it found.
int checkCache(const fs::path& folder, long run, const std::set<int>& finished, long& torn, long& lost) {
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    leftovers += entry.path().filename().string().find(".pic.tmp") != std::string::npos;
  const engine::PictureCache cache(folder);
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".pic.tmp") != std::string::npos) {
      ++torn;
      std::printf("run %ld: %s outlived the opening of the folder\n", run, entry.path().filename().c_str());
    }
  for (int number : finished) {
    SDL_Surface* picture = cache.load(svgOf(number), WIDTH, HEIGHT);
    if (!picture) {
      ++lost;
      std::printf("run %ld: finished picture %d is not in the cache\n", run, number);
      continue;
    }
    SDL_FreeSurface(picture);
  }
  return leftovers;
}

// Empty when the file is the whole photo of `seed`, else why not.
std::string check(const fs::path& file, uint32_t seed) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return std::string("does not load (torn): ") + IMG_GetError();
  SDL_Surface* photo = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!photo) return "cannot be read";
  std::string why;
  if (photo->w != WIDTH || photo->h != HEIGHT)
    why = "is " + std::to_string(photo->w) + "x" + std::to_string(photo->h);
  for (int y = 0; why.empty() && y < HEIGHT; ++y) {
    const auto* row = static_cast<const Uint8*>(photo->pixels) + y * photo->pitch;
    for (int x = 0; x < WIDTH; ++x) {
      const uint32_t c = uint32_t(row[x * 4]) << 16 | uint32_t(row[x * 4 + 1]) << 8 | row[x * 4 + 2];
      if (c != rgb(seed, x, y) || row[x * 4 + 3] != 255) {
        why = "pixel " + std::to_string(x) + "," + std::to_string(y) +
              " is not this photo's (mixed or overwritten)";
        break;
      }
    }
  }
  SDL_FreeSurface(photo);
  return why;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 0;
  uint64_t seed = 1;
  fs::path folder;
  bool inPlace = false, pictureCache = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--cache")
      pictureCache = true;
    else if (a == "--seed" && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--write-in-place")
      inPlace = true;
    else if (a == "--folder" && i + 1 < argc)
      folder = argv[++i];
    else
      runs = std::strtol(argv[i], nullptr, 10);
  }
  if (runs <= 0 || runs >= 4096) {
    std::fprintf(stderr,
                 "usage: photo_kill_harness RUNS (1 to 4095) [--seed S] [--folder DIR] [--write-in-place] "
                 "[--cache]\n");
    return 2;
  }
  if (pictureCache) engine::Log::setEcho(false);  // the next start's lines, one a kill
  const bool ownFolder = folder.empty();
  if (ownFolder) folder = fs::temp_directory_path() / ("spa-photo-kill-" + std::to_string(::getpid()));

  engine::Random random(seed);
  std::map<int, uint32_t> expected;  // every photo that may be in the folder: its seed
  std::set<int> finished;            // the ones whose writing completed
  long torn = 0, lost = 0, midPhoto = 0, photosDone = 0, leftovers = 0;  // leftovers: checks that found one
  for (long run = 0; run < runs; ++run) {
    if (run % FRESH_FOLDER_EVERY == 0) {
      fs::remove_all(folder);
      fs::create_directories(folder);
      expected.clear();
      finished.clear();
    }
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
      ::close(fds[0]);
      if (pictureCache) cacheForever(folder, run, fds[1]);
      photographForever(folder, run, fds[1], inPlace);
    }
    ::close(fds[1]);
    ::usleep(useconds_t(random.range(0, MAX_KILL_US)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    int underWay = 0;
    Message m;
    while (::read(fds[0], &m, sizeof m) == sizeof m) {
      if (m.kind == 'a') {
        if (finished.count(m.number)) {
          ++lost;
          std::printf("run %ld: a new photo took the number of finished photo %d\n", run, m.number);
        }
        expected[m.number] = seedOf(m.number, run);
        underWay = m.number;
      }
      if (m.kind == 'd') {
        finished.insert(m.number);
        underWay = 0;
        ++photosDone;
      }
    }
    ::close(fds[0]);
    if (!WIFSIGNALED(status)) {
      std::printf("run %ld: the photographer stopped by itself (status %d)\n", run, status);
      return 1;
    }
    if (underWay) ++midPhoto;
    if (pictureCache) {
      // Each run's pictures are its own (the SVGs are numbered from 1 again): a fresh set.
      leftovers += checkCache(folder, run, finished, torn, lost) > 0;
      finished.clear();
      expected.clear();
      continue;
    }

    // The folder as the album reads it: every photo there whole, every finished one there.
    std::set<int> present;
    bool leftover = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const int number = numberOf(entry.path());
      if (number == 0) {
        leftover = true;  // a part-written file under its temporary name: never shown
        continue;
      }
      present.insert(number);
      const auto it = expected.find(number);
      const std::string why = it == expected.end() ? "was never taken" : check(entry.path(), it->second);
      if (!why.empty()) {
        ++torn;
        if (torn <= 5) std::printf("run %ld: %s %s\n", run, entry.path().filename().c_str(), why.c_str());
      }
    }
    if (leftover) ++leftovers;
    for (int number : finished)
      if (!present.count(number)) {
        ++lost;
        std::printf("run %ld: finished photo %d is gone\n", run, number);
      }
  }
  std::printf(
      "%s kill: %ld runs, %ld killed in the middle of a photo, %ld photos written, %ld torn, %ld lost, "
      "%ld checks found a part-written file under its temporary name\n",
      pictureCache ? "picture cache" : "photo", runs, midPhoto, photosDone, torn, lost, leftovers);
  if (ownFolder) fs::remove_all(folder);
  return torn == 0 && lost == 0 ? 0 : 1;
}
