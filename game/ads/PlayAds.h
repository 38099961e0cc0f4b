#pragma once

#include "engine/core/Component.h"

namespace starward {

/// An advert button's target: a click shows a regular advert.
class PlayAds : public sw::Component {
 public:
  void PlayAd();
};

}  // namespace starward
