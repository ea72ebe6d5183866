#pragma once

#include <QByteArray>
#include <cstdint>

namespace platform {

enum class JpegScanResult {
    Whole,        // every scan holds all of its data
    EndsEarly,    // a scan stops before its data does (a cut file closed by a marker)
    Undecodable,  // the decoder gave up on it, or it needs more memory than allowed
};

// Qt's JPEG reader paints a scan that stops early as grey and reports
// success; libjpeg warns about it ("premature end of data segment"), but the
// warning never reaches Qt's caller. This decodes the file's scans itself
// at an eighth of its size (the entropy decoding is all that matters here),
// watching for exactly those warnings. `maxMemoryBytes` bounds what libjpeg
// may take, which only a progressive file's coefficient buffer comes near.
JpegScanResult checkJpegScans(const QByteArray& jpeg, int64_t maxMemoryBytes);

}  // namespace platform
