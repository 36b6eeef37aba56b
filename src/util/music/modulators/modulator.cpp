#include "util/music/modulators/modulator.h"

Modulator::Modulator(int32_t modulator_type, int32_t controller_number, double period_beats)
    : controller(controller_number), type(modulator_type), period(period_beats) {}

double note_fraction_period(int32_t numerator, int32_t denominator, bool triplet) {
    if (denominator == 0) {
        return 0.0;
    }
    // The product is taken in single precision, the quotient in double, as the stored periods
    // have always been computed.
    const float whole_notes = static_cast<float>(numerator) * 4.0f;
    double period = static_cast<double>(whole_notes) / static_cast<double>(denominator);
    if (triplet) {
        period *= 0.6666666666666666;
    }
    return period;
}
