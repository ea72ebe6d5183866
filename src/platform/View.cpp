#include "platform/View.h"

namespace platform {

View::View(QWidget* parent) : QWidget(parent), WidgetDispatcher(this) {}

}  // namespace platform
