#pragma once

#include "events/ListImageEvent.h"
#include "views/component/SpinListBase.h"

// The spinner list of the lower lash styles; a choice sends ListImageEvent::LOWEREYELASH_CLICK with
// the row's thumbnail path.
class SpinListLowerEyeLash : public SpinListBase {
  public:
    explicit SpinListLowerEyeLash(QWidget* parent = nullptr)
        : SpinListBase(
              ListImageEvent::LOWEREYELASH_CLICK,
              [](const EyeData& data) { return sourcesOf(data.lowerMascara); }, parent) {}
};
