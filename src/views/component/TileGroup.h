#pragma once

#include <QWidget>

#include "platform/WidgetDispatcher.h"

// The content of a tile list: holds the tiles and is the dispatcher on which
// they tell each other which one was tapped last.
class TileGroup : public QWidget, public platform::WidgetDispatcher {
  public:
    explicit TileGroup(QWidget* parent = nullptr) : QWidget(parent), WidgetDispatcher(this) {}
};
