#pragma once

#include "platform/View.h"

class LocateFaceView : public platform::View {
    Q_OBJECT
  public:
    explicit LocateFaceView(QWidget* parent = nullptr) : View(parent) {
        setTitle(QStringLiteral("定位脸庞"));
        setTitleBarVisible(true);
    }
};
