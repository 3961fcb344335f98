#include "platform/sdl/SdlServices.h"

#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"

namespace engine::platform {

namespace {
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
}  // namespace

bool SdlUrlOpener::openUrl(std::string_view url) {
  const std::string text(url);
  if (SDL_OpenURL(text.c_str()) == 0) return true;
  Log::warning("cannot open " + text + ": " + SDL_GetError());
  return false;
}

std::vector<std::string> SdlPreferredLocales::preferredLocales() const {
  std::vector<std::string> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  for (const SDL_Locale* l = list; l && l->language; ++l)
    out.push_back(std::string(l->language) + (l->country ? std::string("-") + l->country : std::string()));
  SDL_free(list);
  return out;
}

struct SdlScreenCapture::Job {
  SurfacePtr frame;
  std::filesystem::path file;
  CaptureSize size;
};

SdlScreenCapture::SdlScreenCapture(SDL_Renderer* renderer) : renderer_(renderer) {
  writer_ = std::thread([this] { writerLoop(); });
}

SdlScreenCapture::~SdlScreenCapture() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();  // what was asked for is still written
}

bool SdlScreenCapture::capture(const std::filesystem::path& file, int superSize) {
  queued_.push_back({file, superSize});
  setState(file, State::Pending);
  return true;
}

void SdlScreenCapture::setState(const std::filesystem::path& file, State state) {
  std::lock_guard lock(mutex_);
  states_[file] = state;
}

ScreenCapture::State SdlScreenCapture::state(const std::filesystem::path& file) const {
  std::lock_guard lock(mutex_);
  auto found = states_.find(file);
  return found == states_.end() ? State::Unknown : found->second;
}

bool SdlScreenCapture::flush() {
  std::vector<Request> batch;
  batch.swap(queued_);
  bool ok = true;
  for (const Request& r : batch) ok = save(r.file, r.superSize) && ok;
  return ok;
}

bool SdlScreenCapture::save(const std::filesystem::path& file, int superSize) {
  setState(file, State::Failed);  // until the writer has it
  if (view_.w <= 0 || view_.h <= 0) return false;
  auto job = std::make_unique<Job>();
  job->frame.reset(SDL_CreateRGBSurfaceWithFormat(0, view_.w, view_.h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!job->frame) {
    Log::warning(std::string("screen capture: ") + SDL_GetError());
    return false;
  }
  // The read rectangle is taken relative to the viewport: read with none set.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_Surface* shot = job->frame.get();
  const int read = SDL_RenderReadPixels(renderer_, &view_, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
  SDL_RenderSetViewport(renderer_, &viewport);
  if (read != 0) {
    Log::warning(std::string("screen capture: cannot read the frame: ") + SDL_GetError());
    return false;
  }
  job->file = file;
  job->size = fitCaptureSize(view_.w, view_.h, superSize, maxSide());
  {
    std::lock_guard lock(mutex_);
    states_[file] = State::Pending;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void SdlScreenCapture::waitWritten() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

namespace {
// What a writer killed in the middle of a picture left under its temporary name: the album
// never shows it and nothing else would ever take it away. Only this process's writer thread
// writes such names, and it has not begun in this folder yet.
void removeLeftovers(const std::filesystem::path& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    std::error_code typeEc;
    if (p.extension() == ".part" && it->is_regular_file(typeEc)) {
      std::error_code removeEc;
      std::filesystem::remove(p, removeEc);
      if (!removeEc) Log::info("screen capture: removed the unfinished " + p.filename().string());
    }
  }
}

// An SDL stream into a string: the encoder's whole output in hand before a byte goes to disk.
struct MemoryOut {
  std::string bytes;
  bool failed = false;
};

size_t memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
  try {
    out->bytes.append(static_cast<const char*>(data), size * count);
  } catch (...) {
    out->failed = true;
    return 0;
  }
  return count;
}

Sint64 memorySize(SDL_RWops* rw) {
  return Sint64(static_cast<MemoryOut*>(rw->hidden.unknown.data1)->bytes.size());
}
Sint64 memorySeek(SDL_RWops*, Sint64, int) { return -1; }
size_t memoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int memoryClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// A PNG's first and last bytes: the signature, and the empty IEND chunk that ends every PNG.
bool wholePng(const std::string& png) {
  static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr unsigned char END[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  return png.size() > sizeof SIGNATURE + sizeof END &&
         std::memcmp(png.data(), SIGNATURE, sizeof SIGNATURE) == 0 &&
         std::memcmp(png.data() + png.size() - sizeof END, END, sizeof END) == 0;
}

// Scaling, encoding and writing one picture; off the main thread. A folder that cannot be
// written, or a disk that is full, is one warning: the game goes on. Whether it was written.
bool writePicture(SDL_Surface* frame, const std::filesystem::path& file, CaptureSize size,
                  const WriteFunction& writer) {
  // A screen is opaque, whatever alpha the drawing left in an off-screen target.
  for (int y = 0; y < frame->h; ++y) {
    auto* row = static_cast<Uint8*>(frame->pixels) + y * frame->pitch;
    for (int x = 0; x < frame->w; ++x) row[x * 4 + 3] = 255;
  }
  SurfacePtr scaled;
  SDL_Surface* out = frame;
  if (size.width != frame->w || size.height != frame->h) {
    scaled.reset(SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!scaled || SDL_SoftStretchLinear(frame, nullptr, scaled.get(), nullptr) != 0) {
      Log::warning("screen capture: cannot scale to " + std::to_string(size.width) + "x" +
                   std::to_string(size.height) + ": " + SDL_GetError());
      return false;
    }
    out = scaled.get();
  }
  const std::string png = SdlScreenCapture::encodePng(out);
  if (png.empty()) {
    Log::warning("screen capture: cannot encode " + file.string() + ": " + IMG_GetError());
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Written beside the file and renamed into place, so that a reader (the game showing a photo
  // it took) never finds half a picture.
  AtomicWrite how;
  how.temporary = file;
  how.temporary += ".part";
  how.writer = writer;
  const WriteOutcome written = atomic_file::write(file, png, how);
  if (!written) {
    Log::warning("screen capture: " + file.filename().string() + " not saved (" + written.fault + ")");
    return false;
  }
  Log::info("screenshot " + file.string() + " (" + std::to_string(size.width) + "x" +
            std::to_string(size.height) + ")");
  return true;
}
}  // namespace

std::string SdlScreenCapture::encodePng(SDL_Surface* surface) {
  if (!surface || surface->w < 1 || surface->h < 1) return {};
  MemoryOut out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return {};
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = memorySize;
  rw->seek = memorySeek;
  rw->read = memoryRead;
  rw->write = memoryWrite;
  rw->close = memoryClose;
  rw->hidden.unknown.data1 = &out;
  // The encoder does not report a stream that took less than it was given: `failed` does.
  const bool encoded = IMG_SavePNG_RW(surface, rw, 1) == 0;
  if (!encoded || out.failed || !wholePng(out.bytes)) return {};
  return std::move(out.bytes);
}

void SdlScreenCapture::writerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left
    std::unique_ptr<Job> job = std::move(jobs_.front());
    jobs_.pop_front();
    writing_ = true;
    lock.unlock();
    const std::filesystem::path folder = job->file.parent_path();
    if (cleanedFolders_.insert(folder).second) removeLeftovers(folder);
    const bool written = writePicture(job->frame.get(), job->file, job->size, writeBytes_);
    const std::filesystem::path file = job->file;
    job.reset();
    lock.lock();
    states_[file] = written ? State::Written : State::Failed;
    writing_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace engine::platform
