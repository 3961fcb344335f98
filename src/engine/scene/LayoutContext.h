#pragma once
// What a field parser sees while a layout is read (to report faults with their place) and what
// a field setter sees while a fresh tree is built from it (to resolve paths and resources).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Resources;
class Layouts;
class World;
struct TypeInfo;
struct LayoutFile;

struct ParseContext {
  std::string file;        // layout file, as named under the layout folder
  std::string objectPath;  // object being read
  std::string field;       // field being read, e.g. "Image.sprite" or "Button.onClick[0].op"
  std::vector<std::string>* errors = nullptr;
  Resources* resources = nullptr;  // when set, sprite and clip paths are checked
  Layouts* layouts = nullptr;      // when set, template paths are loaded and checked
  // Every object path of the file with the component types declared on it.
  const std::unordered_map<std::string, std::vector<const TypeInfo*>>* objects = nullptr;
  const std::unordered_map<std::string, int>* pathCounts = nullptr;
  std::vector<std::string>* spritePaths = nullptr;  // when set, every sprite path read is added

  // One line: "<file>: <object path>: <field>: <message>".
  void error(std::string_view message) const;
  // Checks that a path names exactly one object of the file; reports it otherwise.
  bool checkPath(std::string_view path) const;
  const std::vector<const TypeInfo*>* componentsAt(std::string_view path) const;
  std::shared_ptr<const LayoutFile> loadTemplate(std::string_view path) const;
};

struct BuildContext {
  World* world = nullptr;
  Resources* resources = nullptr;
  std::unordered_map<std::string, GameObject*> objects;  // path in the file -> fresh object
  GameObject* object(const std::string& path) const {
    auto it = objects.find(path);
    return it == objects.end() ? nullptr : it->second;
  }
};

}  // namespace engine
