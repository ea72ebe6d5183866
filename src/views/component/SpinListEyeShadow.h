#pragma once

#include "events/ListImageEvent.h"
#include "views/component/SpinListBase.h"

// The spinner list of the eye shadow styles; a choice sends ListImageEvent::EYESHADOW_CLICK with
// the row's thumbnail path.
class SpinListEyeShadow : public SpinListBase {
  public:
    explicit SpinListEyeShadow(QWidget* parent = nullptr)
        : SpinListBase(
              ListImageEvent::EYESHADOW_CLICK,
              [](const EyeData& data) { return sourcesOf(data.eyeShadow); }, parent) {}
};
