#pragma once

#include <QString>

namespace assetgen {

// Writes one PNG that shows every generated asset at a glance: a labelled grid
// of thumbnails of every image file found below `assetDir` (recursively), and
// under it each catalogue model photo at full size with its stored landmarks
// drawn over it (face, eye and mouth dots in their own colours, numbered).
// `assetDir` holds the contents of the "assets" tree. Returns false when the
// sheet cannot be written.
bool writeContactSheet(const QString& outPng, const QString& assetDir);

}  // namespace assetgen
