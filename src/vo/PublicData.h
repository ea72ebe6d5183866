#pragma once

#include "vo/FillItem.h"

// Process-wide state, set once by init() at start-up and kept for the whole
// process: the on-screen length of one centimetre used for touch targets, and
// the one make-up selection record, which is never replaced or reset.
class PublicData {
  public:
    // dotsPerInch: the screen's; a value that is not a positive finite number
    // (a headless or misreporting screen) falls back to 96.
    static void init(double dotsPerInch);

    // Screen pixels treated as one centimetre: dots per inch × 0.4.
    static double one_cm();
    static FillItem& fillData();

  private:
    static double oneCm_;
};
