#pragma once

#include "events/ListImageEvent.h"
#include "views/component/SpinListBase.h"

// The spinner list of the eye liner styles; a choice sends ListImageEvent::EYELINER_CLICK with the
// row's thumbnail path.
class SpinListEyeLiner : public SpinListBase {
  public:
    explicit SpinListEyeLiner(QWidget* parent = nullptr)
        : SpinListBase(
              ListImageEvent::EYELINER_CLICK,
              [](const EyeData& data) { return sourcesOf(data.eyeLiner); }, parent) {}
};
