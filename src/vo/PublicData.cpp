#include "vo/PublicData.h"

#include <cmath>

double PublicData::oneCm_ = 96 * 0.4;

void PublicData::init(double dotsPerInch) {
    if (!std::isfinite(dotsPerInch) || dotsPerInch <= 0) dotsPerInch = 96;
    oneCm_ = dotsPerInch * 0.4;
    fillData();  // created empty here, then lives as long as the process
}

double PublicData::one_cm() {
    return oneCm_;
}

FillItem& PublicData::fillData() {
    static FillItem record;
    return record;
}
