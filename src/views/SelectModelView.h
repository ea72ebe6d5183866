#pragma once

#include "views/TemporaryView.h"

// The model selection screen; a stand-in until the model road lands.
class SelectModelView : public TemporaryView {
    Q_OBJECT
public:
    explicit SelectModelView(QWidget* parent = nullptr)
        : TemporaryView(QStringLiteral("选择模特"), parent) {}
};
