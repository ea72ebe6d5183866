#pragma once

#include "views/TemporaryView.h"

// The landmark re-adjustment screen; a stand-in until the wizard lands.
class AdjustDotView : public TemporaryView {
    Q_OBJECT
  public:
    explicit AdjustDotView(QWidget* parent = nullptr)
        : TemporaryView(QStringLiteral("调整定位点"), parent) {}
};
