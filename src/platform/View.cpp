/*
 * Sets up the screen's two bases and logs the mismatch that dataAs() finds.
 */
#include "platform/View.h"

#include "platform/Log.h"
#include "platform/TypeName.h"

namespace platform {

View::View(QWidget* parent) : QWidget(parent), WidgetDispatcher(this) {}

void View::warnDataType(const std::type_info& expected) const {
    // An empty std::any reports type void, so it gets its own wording.
    const QString given = data_.has_value() ? typeName(data_.type()) : QStringLiteral("nothing");
    qCWarning(lcVanelle).noquote() << metaObject()->className() << "expects" << typeName(expected)
                                   << "as its data but was pushed with" << given;
}

}  // namespace platform
