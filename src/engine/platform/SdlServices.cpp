/*
 * Hands addresses to SDL and turns rendered frames into PNG files. A capture request only joins a
 * queue; flush() empties that queue and runs save() on each entry, so it has to be called while
 * the drawn frame can still be read from the renderer. save() copies the view rectangle into a
 * surface it owns, makes it opaque, stretches it if a larger size was asked for, and writes it
 * out.
 */
#include "engine/platform/SdlServices.h"

#include <SDL_image.h>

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
  // SDL needs a terminated C string, which a string_view does not promise, hence the copy.
  const std::string text(url);
  if (SDL_OpenURL(text.c_str()) == 0) return true;
  Log::warning("cannot open " + text + ": " + SDL_GetError());
  return false;
}

bool SdlScreenCapture::capture(const std::filesystem::path& file, int superSize) {
  queued_.push_back({file, superSize});
  // True means queued; whether the file could be written shows in the result of flush().
  return true;
}

bool SdlScreenCapture::flush() {
  std::vector<Request> batch;
  // The queue is emptied before any saving, so a request that fails is not tried again by the next
  // flush.
  batch.swap(queued_);
  bool ok = true;
  // save() stands left of && so that it still runs after an earlier failure.
  for (const Request& r : batch) ok = save(r.file, r.superSize) && ok;
  return ok;
}

bool SdlScreenCapture::save(const std::filesystem::path& file, int superSize) {
  if (view_.w <= 0 || view_.h <= 0) return false;
  // RGBA32 names a byte order, the same on every machine; the alpha loop below counts on alpha
  // being byte 3.
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, view_.w, view_.h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!shot) {
    Log::error(std::string("screen capture: ") + SDL_GetError());
    return false;
  }
  // The read rectangle is taken relative to the viewport: read with none set.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderSetViewport(renderer_, nullptr);
  const int read = SDL_RenderReadPixels(renderer_, &view_, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
  // Put back before the result is checked, so a failed read leaves the caller's viewport intact
  // too.
  SDL_RenderSetViewport(renderer_, &viewport);
  if (read != 0) {
    Log::error(std::string("screen capture: cannot read the frame: ") + SDL_GetError());
    return false;
  }
  // A screen is opaque, whatever alpha the drawing left in an off-screen target.
  for (int y = 0; y < shot->h; ++y) {
    // Rows are pitch bytes apart, which can be more than width * 4.
    auto* row = static_cast<Uint8*>(shot->pixels) + y * shot->pitch;
    for (int x = 0; x < shot->w; ++x) row[x * 4 + 3] = 255;
  }

  const int factor = superSize > 1 ? superSize : 1;
  int width = view_.w * factor, height = view_.h * factor;
  capCaptureSize(width, height);
  // The final size is compared, not the factor: 1280 x 720 at factor 2 asks for 2560 x 1440, but
  // the cap may change that.
  if (width != view_.w || height != view_.h) {
    SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!scaled || SDL_SoftStretchLinear(shot.get(), nullptr, scaled.get(), nullptr) != 0) {
      Log::error(std::string("screen capture: cannot scale to ") + std::to_string(width) + "x" +
                 std::to_string(height) + ": " + SDL_GetError());
      return false;
    }
    shot = std::move(scaled);
  }

  // With an error code, a directory that cannot be made does not throw; the write below then fails
  // and is logged.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
    Log::error("screen capture: cannot write " + file.string() + ": " + IMG_GetError());
    return false;
  }
  Log::info("screenshot " + file.string() + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  return true;
}

}  // namespace engine::platform
