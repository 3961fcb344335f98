// Placeholder so that the SDL library always has a source; the backend files join it.
namespace engine::platform {
const char* backendName() { return "SDL2"; }
}  // namespace engine::platform
