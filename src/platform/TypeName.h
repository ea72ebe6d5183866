#pragma once

#include <QString>
#include <typeinfo>

namespace platform {

// A type's name as written in the source ("ThumbPhotoEvent",
// "std::shared_ptr<InitialItem>"), for warnings about a value of the wrong type.
QString typeName(const std::type_info& type);

}  // namespace platform
