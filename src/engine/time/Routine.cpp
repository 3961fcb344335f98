/*
 * Runs a timed sequence one wait at a time and logs an exception that ends it.
 */
#include "engine/time/Routine.h"

#include <exception>
#include <string>

#include "engine/base/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::error(std::string("timed sequence failed: ") + e.what());
  } catch (...) {
    Log::error("timed sequence failed");
  }
}

float Routine::resume() {
  if (done()) return -1;
  handle_.resume();
  // Tested before reading the promise, which still holds the previous wait after the end.
  if (handle_.done()) return -1;
  return handle_.promise().waitSeconds;
}

}  // namespace engine
