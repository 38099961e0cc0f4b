#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace sw {

/// Something a scripted click can press: `Click` invokes `onClick`. Stands in
/// for a widget button in example scenes.
class ClickTarget : public Component {
 public:
  void Click() { onClick.Invoke(); }

  EventList onClick;
};

}  // namespace sw
