#include "app/DemoComponents.h"

#include "app/DemoBalm.h"
#include "app/DemoStage.h"
#include "app/DemoTween.h"
#include "engine/Registry.h"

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
