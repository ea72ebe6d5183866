#pragma once

#include "views/TemporaryView.h"

// The own-photo road's first screen (photo choice and adjustment). Until the
// photo intake wizard lands it is a stand-in with a back button.
class CutoutView : public TemporaryView {
    Q_OBJECT
  public:
    explicit CutoutView(QWidget* parent = nullptr)
        : TemporaryView(QStringLiteral("选择照片"), parent) {
        setTitle(QStringLiteral("选择照片"));
        setTitleBarVisible(true);
    }
};
