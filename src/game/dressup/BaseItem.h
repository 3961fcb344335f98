#pragma once
// One dress-up item of the catalogue: its place in its list, its category (which is also its
// picture folder) and its picture name. The two picture paths are virtual so that a kind of item
// can keep its pictures elsewhere.

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace game {

class BaseItem {
 public:
  BaseItem(std::string id, std::string name, std::string imageName)
      : id(std::move(id)), name(std::move(name)), imageName(std::move(imageName)) {}
  virtual ~BaseItem() = default;

  std::string id;         // "1" for the first of its list
  std::string name;       // "Hat", "Glasses", "BeardStyle", "Character", "Character1" ...
  std::string imageName;  // "hat_3"
  bool isLocked = false;
  int price = 0;

  // The grid cell's picture: "GridItems/Hat/hat_3".
  virtual std::string getGridImagePath() const;
  // The picture worn by the character: "Hat/hat_3".
  virtual std::string getInGameImageName() const;
};

using ItemList = std::vector<std::shared_ptr<BaseItem>>;

// What a grid can be given: items, and also the catalogue's plain lists (colour numbers, bead
// names), whose elements are no items.
using CatalogueElement = std::variant<std::shared_ptr<BaseItem>, int, std::string>;
using CatalogueList = std::vector<CatalogueElement>;

template <class T>
CatalogueList toCatalogueList(const std::vector<T>& list) {
  return CatalogueList(list.begin(), list.end());
}

}  // namespace game
