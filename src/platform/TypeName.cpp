/*
 * Turns a type_info into readable text by demangling where the C++ ABI header exists, falling back
 * to the raw name.
 */
#include "platform/TypeName.h"

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define VANELLE_HAS_CXXABI 1
#endif

namespace platform {

QString typeName(const std::type_info& type) {
#ifdef VANELLE_HAS_CXXABI
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && readable) return QString::fromUtf8(readable.get());
#endif
    return QString::fromUtf8(type.name());
}

}  // namespace platform
