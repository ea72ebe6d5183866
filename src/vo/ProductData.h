#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// One product that a palette's colour wheel offers. Only `color` (0xAARRGGBB,
// always opaque) and the record's place in its list are used by the wheels;
// `brand`, `type` and `source` (the asset path of the product's picture)
// travel with it.
struct ProductRecord {
    QString brand;
    QString type;
    uint32_t color;
    QString source;
};

// The catalogue of product colours: one read-only list per palette. Every
// reader makes its own instance.
class ProductData {
  public:
    ProductData();

    const std::vector<ProductRecord> eyeLiner;
    const std::vector<ProductRecord> eyeShadow;
    const std::vector<ProductRecord> mouth;
    const std::vector<ProductRecord> eyeLash;

    // The colour that a text "0x" followed by eight hexadecimal digits spells
    // ("0xff060606" is 0xFF060606). Any other text is not a colour: `ok` (when
    // given) is set to false and 0 is returned.
    static uint32_t colorFromText(const QString& text, bool* ok = nullptr);
};
