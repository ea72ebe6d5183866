#pragma once

#include <QLoggingCategory>

namespace platform {

// The one logging category of the application. Every path that refuses or
// drops something (a picture that cannot be found or decoded, a node setter
// given NaN or a cycle, a catalogue row out of range, an event whose payload
// is not of the expected type) warns through it, so that no failure passes
// silently. Tests keep it quiet unless VANELLE_LOG is set in the environment.
Q_DECLARE_LOGGING_CATEGORY(lcVanelle)

}  // namespace platform
