/*
 * Defines the logging category that the platform code warns through.
 */
#include "platform/Log.h"

namespace platform {

Q_LOGGING_CATEGORY(lcVanelle, "vanelle")

}  // namespace platform
