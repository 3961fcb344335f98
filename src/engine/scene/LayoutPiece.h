#pragma once
// A reusable piece of layout: a layout file built as this object's child when the object wakes,
// so a part that many screens share (a panel, a popup) is written once and each screen carries
// it with one small entry:
//
//   {"name": "Settings", "position": [-560, 280],
//    "components": [{"type": "LayoutPiece", "piece": "pieces/SettingsPanel.json"}]}
//
// The piece's references stay inside its own file; a copy is built fresh for every owner.

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace engine {

template <class T>
class Describe;

class LayoutPiece : public Component {
 public:
  Template piece;

  // The piece's root as built; null before awake or when it could not be built.
  GameObject* built() const { return built_; }

  static void describe(Describe<LayoutPiece>& d);

 protected:
  void awake() override;

 private:
  GameObject* built_ = nullptr;
};

}  // namespace engine
