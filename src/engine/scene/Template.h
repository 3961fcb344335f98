#pragma once
// A screen template: a parsed layout file with one root, copied anew each time it is built.

#include <memory>
#include <string>

namespace engine {

struct LayoutFile;

struct Template {
  std::string path;
  std::shared_ptr<const LayoutFile> layout;
  bool valid() const { return bool(layout); }
};

}  // namespace engine
