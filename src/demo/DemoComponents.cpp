#include "demo/DemoComponents.h"

#include "demo/DemoBalm.h"
#include "demo/DemoStage.h"
#include "demo/DemoTween.h"
#include "engine/scene/Registry.h"

namespace app {

void registerDemoComponents() {
  // The engine's own types first: the demo's fields refer to them.
  engine::registerEngineComponents();
  auto& r = engine::Registry::global();
  r.add<DemoTween>("DemoTween");
  r.add<DemoStage>("DemoStage");
  r.add<DemoBalm>("DemoBalm");
}

}  // namespace app
