#pragma once

#include <QByteArray>
#include <QSize>

namespace platform {

// What an encoded file's own structure says about it, found by walking its
// chunks, segments or blocks without decoding a pixel. Qt's readers accept
// some damaged files and make up the missing pixels (a JPEG or GIF cut
// short, a run-length coded BMP without its end), and some size their
// result by another field than the one their size() reports (a GIF's
// logical screen); this walk is how the decoder tells.
struct ImageStructure {
    enum class Verdict {
        Complete,
        Truncated,    // the data ends before the structure does
        Unsupported,  // a layout the readers would decode as nothing (an unknown BMP compression)
    };
    Verdict verdict = Verdict::Complete;
    // Refuse before the reader parses the header: a length field claims more
    // bytes than the file has, and a reader would allocate the claim first.
    bool overlongField = false;
    // The size, in pixels, of the image a decode will produce when the
    // format's reader reports another one; invalid when it reports the same.
    QSize decodedSize;
};

// `format` as QImageReader::format() names it ("png", "jpeg", "gif", "bmp",
// …); formats without a walk are Complete, their readers detecting a short
// file themselves.
ImageStructure inspectImageStructure(const QByteArray& format, const QByteArray& data);

}  // namespace platform
