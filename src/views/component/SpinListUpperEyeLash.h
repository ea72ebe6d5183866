#pragma once

#include "events/ListImageEvent.h"
#include "views/component/SpinListBase.h"

// The spinner list of the upper lash styles; a choice sends ListImageEvent::UPPEREYELASH_CLICK with
// the row's thumbnail path.
class SpinListUpperEyeLash : public SpinListBase {
  public:
    explicit SpinListUpperEyeLash(QWidget* parent = nullptr)
        : SpinListBase(
              ListImageEvent::UPPEREYELASH_CLICK,
              [](const EyeData& data) { return sourcesOf(data.mascara); }, parent) {}
};
