#pragma once
// Rasterised pictures kept on disk between runs, keyed by the SVG's bytes and the pixel size:
// a start after the first reads pixels instead of rasterising them. An edited SVG, another
// view height or a damaged file simply misses and the picture is rasterised (and stored) again.
//
// One file per picture, "<hash of the SVG>-<width>x<height>.pic": a small header and the rows
// of pixels in FORMAT, the format the renderer draws in, packed with zstd (where the build has
// it; else as they are, with a checksum): a picture's file is a tenth of its pixels or less, and
// it unpacks at memory speed. Any fault (another size, cut short, a flipped bit) is a miss.
// Files are written under a temporary name, read back and renamed, so a reader never sees half a
// file, even with two instances at once; what a killed writer left under its temporary name
// ("*.pic.tmp<pid>-<n>") is removed when the next run opens the folder.
//
// The cache gives way to what cannot be made again: below a floor of free space on its disk it
// stops writing (said once), so the photos and the settings still fit; a write that fails for a
// full disk stops it for the run too. Nothing but a regular file below the largest size a
// picture of its size can have is ever read (a directory, a named pipe or a huge sparse file
// under a picture's name is a miss, never a hang or an allocation of its size). Of such
// entries the cache removes only what is plainly its own and damaged: a regular file too large
// or too short, an empty folder; a pipe, a device or a folder with things in it is left where
// it is (and not written over), said once, and that picture is rasterised at every start.
//
// Safe to use from several threads (but for prune).

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "engine/base/AtomicFile.h"

namespace engine {

class PictureCache {
 public:
  static constexpr Uint32 FORMAT = SDL_PIXELFORMAT_ARGB8888;

  // Free space below which nothing is written, by default (a build setting may change it).
  static constexpr uint64_t FREE_SPACE_FLOOR = uint64_t(16) << 20;

  // Removes what a killed writer left in the folder (see removeLeftovers).
  explicit PictureCache(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }

  void setFreeSpaceFloor(uint64_t bytes) { floor_ = bytes; }
  uint64_t freeSpaceFloor() const { return floor_; }
  // How the bytes of a file reach the disk (tests: a disk that fills up); empty: ::write.
  void setWriter(WriteFunction writer) { writer_ = std::move(writer); }
  // Whether store() still writes: false once free space fell below the floor or the disk was full.
  bool writing() const;

  // The picture of `svgBytes` asked at width x height in FORMAT, or null on a miss (the caller
  // owns it). It may be a few pixels off the size asked, as the rasteriser made it.
  SDL_Surface* load(const std::string& svgBytes, int width, int height) const;
  // The same picture straight into memory of the caller's (rows `pitch` bytes apart, a texture's
  // own pixels): no second copy of it in hand. False on a miss.
  bool loadInto(const std::string& svgBytes, int width, int height, void* pixels, int pitch) const;
  // The file's bytes as they are (for decodeInto later, elsewhere), and its path; false when
  // there is none. Counts as used for prune().
  bool readFile(const std::string& svgBytes, int width, int height, std::string& bytes,
                std::filesystem::path& file) const;
  // Whether the picture is there, whole, without reading its pixels (a damaged one is still
  // caught by load). Counts as used for prune().
  bool has(const std::string& svgBytes, int width, int height) const;
  // Keeps a copy of the surface in FORMAT under the size it was asked at (0: its own size); the
  // rasteriser keeps a picture's shape and so may make it a pixel or a few off the size asked,
  // and the next start asks the same size again. False (and nothing on disk) if it could not.
  bool store(const std::string& svgBytes, SDL_Surface* surface, int askedWidth = 0,
             int askedHeight = 0) const;
  // Whether a picture made at madeW x madeH may stand for one asked at width x height.
  static bool closeTo(int madeW, int madeH, int width, int height);
  // The size of the picture in a file's bytes (as made, which closeTo the size asked); false
  // when the bytes are too short to say.
  static bool pictureSize(const void* data, size_t size, int& width, int& height);

  // Removes the files this object neither read nor wrote (pictures of an older version of the
  // game, or of another view height): the folder holds one set, not every set ever made.
  // Call once every picture is ready. The number of files removed.
  int prune() const;
  // Removes the temporary files of writers that are gone (killed in the middle of a picture):
  // those of a process no longer running, of this process's own id (an earlier run that had the
  // same one), or older than an hour. The number removed.
  int removeLeftovers() const;
  // The largest file a picture asked at width x height can have (packed or not, with its header).
  static uint64_t maxFileSize(int width, int height);

  // A file's bytes for width x height pixels in FORMAT (rows `pitch` bytes apart), and back:
  // the pixels, or null when the bytes are not a whole picture of exactly that size (width or
  // height 0: of any size). Pure functions, for tests and the fuzz target.
  static std::string encode(const void* pixels, int pitch, int width, int height);
  static SDL_Surface* decode(const void* data, size_t size, int width = 0, int height = 0);
  // Into the caller's rows `pitch` bytes apart; only a picture of exactly width x height.
  static bool decodeInto(const void* data, size_t size, int width, int height, void* pixels, int pitch);
  // Whether every pixel of the file's picture is opaque: as its header tells (the writer looks
  // as it packs), or for a file written before headers told it, unpacked a little at a time
  // (nothing of the picture's size in hand); false too for bytes that are not a whole picture.
  static bool opaque(const void* data, size_t size);
  // Whether encode packs the pixels (zstd), or writes them as they are.
  static bool packs();

  static uint64_t hash(const std::string& bytes);  // FNV-1a, 64 bits
  std::filesystem::path fileFor(const std::string& svgBytes, int width, int height) const;

 private:
  void touched(const std::filesystem::path& file) const;
  // A picture's entry that cannot be read as one: removed where that is safe, said once.
  void setAside(const std::filesystem::path& file, int fault, uint64_t size) const;
  void reportOnce(const std::string& key, const std::string& line) const;

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  mutable std::set<std::string> used_;      // file names, under mutex_
  mutable std::set<std::string> reported_;  // what was said once, under mutex_
  mutable bool stopped_ = false;            // no more writing this run, under mutex_
  uint64_t floor_ = FREE_SPACE_FLOOR;
  WriteFunction writer_;
};

}  // namespace engine
