/*
 * Checks the LFO, arpeggiator and envelope modulators as pure functions of time. Each value call
 * takes the tempo, the current time, the note-off and the note-on, with the times in beats, and
 * returns the modulation at that moment. No state is carried between calls, so the cases can probe
 * times in any order.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "util/music/modulators/adsr.h"
#include "util/music/modulators/arp.h"
#include "util/music/modulators/lfo.h"

namespace {

// Two beats per second, so an envelope length in beats is half that number in seconds.
constexpr float kBpm = 120.0f;
// As a note-off this means the note is still held; as a note-on it means that it never started.
constexpr double kNone = -1.0;

// Periods are in beats, with four to the whole note: 4 * numerator / denominator, times 2 / 3 for
// a triplet. 1/8 as a triplet gives 0.5 * 2 / 3 = 1/3. A zero denominator yields 0 instead of
// infinity.
TEST(ModulatorPeriod, IsAFractionOfAWholeNote) {
    struct Case {
        int32_t numerator;
        int32_t denominator;
        bool triplet;
        double period;
    };
    for (const Case& c : {Case{1, 4, false, 1.0}, Case{1, 8, true, 1.0 / 3.0}, Case{3, 8, false, 1.5},
                          Case{1, 0, false, 0.0}, Case{1, 0, true, 0.0}, Case{2, 1, true, 8.0 * 0.6666666666666666}}) {
        EXPECT_NEAR(note_fraction_period(c.numerator, c.denominator, c.triplet), c.period, 1e-12)
            << c.numerator << "/" << c.denominator << (c.triplet ? "t" : "");
    }
    const LFO lfo(LFO::kWaveSine, 74, 1, 4, false);
    EXPECT_EQ(lfo.type, Modulator::kTypeLfo);
    EXPECT_EQ(lfo.controller, 74);
    EXPECT_EQ(lfo.period, 1.0);
    EXPECT_EQ(lfo.intensity, 1.0);
    const Arp arp(Arp::kPatternUpDown, 2, 1, 16, false);
    EXPECT_EQ(arp.type, Modulator::kTypeArp);
    EXPECT_EQ(arp.controller, -1);
    EXPECT_EQ(arp.period, 0.25);
}

// The phase counts from the note-on at beat 10, not from beat 0. Beat 13 is one and a half periods
// in, so the wave is back at its peak.
TEST(LfoValue, SineRisesFromZeroToOneOverHalfAPeriod) {
    const LFO lfo(LFO::kWaveSine, -1, 1, 2, false);  // period 2 beats
    ASSERT_EQ(lfo.period, 2.0);
    struct Case {
        double time;
        double value;
    };
    for (const Case& c : {Case{10.0, 0.0}, Case{10.5, 0.5}, Case{11.0, 1.0}, Case{11.5, 0.5}, Case{12.0, 0.0},
                          Case{13.0, 1.0}}) {
        EXPECT_NEAR(lfo.value(kBpm, c.time, kNone, 10.0), c.value, 1e-6) << c.time;
    }
    // Released at 11: silent from then on; never started: silent.
    EXPECT_EQ(lfo.value(kBpm, 11.5, 11.0, 10.0), 0.0);
    EXPECT_EQ(lfo.value(kBpm, 11.5, kNone, kNone), 0.0);
}

// The saw returns elapsed beats within the period and is not scaled to 0..1, hence 1.5 for a
// period of 2.
TEST(LfoValue, SawCountsBeatsOfThePeriod) {
    const LFO lfo(LFO::kWaveSaw, -1, 1, 2, false);
    EXPECT_DOUBLE_EQ(lfo.value(kBpm, 11.5, kNone, 10.0), 1.5);
    EXPECT_DOUBLE_EQ(lfo.value(kBpm, 12.0, kNone, 10.0), 0.0);
    // The note-off at 5 precedes the note-on at 10, so it belongs to an earlier note and does not
    // silence this one: 2.25 beats elapsed leave 0.25.
    EXPECT_DOUBLE_EQ(lfo.value(kBpm, 12.25, 5.0, 10.0), 0.25);
}

// Dividing the elapsed time by a zero period would produce NaN or infinity.
TEST(LfoValue, PeriodZeroIsSilentInsteadOfNotANumber) {
    for (const int32_t wave : {LFO::kWaveSine, LFO::kWaveSaw}) {
        const LFO lfo(wave, -1, 1, 0, false);
        EXPECT_EQ(lfo.value(kBpm, 11.0, kNone, 10.0), 0.0);
    }
}

// A note-off counts only when it is later than the note-on: 4.5 ends the note begun at 4, but not
// the one begun at 4.75.
TEST(ArpValue, GatesTheHeldNote) {
    const Arp arp(Arp::kPatternUpDown, 1, 1, 16, false);
    EXPECT_EQ(arp.value(kBpm, 5.0, kNone, 4.0), 1.0);
    EXPECT_EQ(arp.value(kBpm, 5.0, 4.5, 4.0), 0.0);
    EXPECT_EQ(arp.value(kBpm, 5.0, 4.5, 4.75), 1.0);
    EXPECT_EQ(arp.value(kBpm, 5.0, kNone, kNone), 0.0);
}

// Attack and decay of 1 beat, sustain 0.5 and a release of 2 beats: 0.5 s, 0.5 s, 50 % and 1 s at
// 120 BPM.
ADSR linear_envelope() { return ADSR(1.0f, ADSR::kSlopeLinear, 1.0f, ADSR::kSlopeLinear, 0.5f, 2.0f, ADSR::kSlopeLinear); }

TEST(AdsrValue, LinearEnvelopeOfANoteFromBeatZeroToFour) {
    const ADSR envelope = linear_envelope();
    struct Case {
        double time;
        double note_off;
        double value;
    };
    for (const Case& c : {Case{0.5, kNone, 0.5}, Case{1.0, kNone, 1.0}, Case{1.5, kNone, 0.75}, Case{2.0, kNone, 0.5},
                          Case{4.0, kNone, 0.5}, Case{5.0, 4.0, 0.25}, Case{6.0, 4.0, 0.0}, Case{7.0, 4.0, 0.0}}) {
        EXPECT_NEAR(envelope.value(kBpm, c.time, c.note_off, 0.0), c.value, 1e-6) << c.time;
    }
    EXPECT_EQ(envelope.value(kBpm, 1.0, kNone, kNone), 0.0);
}

// The note ends at 0.5, in the middle of the attack, yet the release waits until the decay ends at
// beat 2. Beat 3 is then half way through it, giving 0.25, and beat 4 is silent.
TEST(AdsrValue, ShortNoteRunsAttackAndDecayThenReleasesFromSustain) {
    const ADSR envelope = linear_envelope();
    struct Case {
        double time;
        double value;
    };
    for (const Case& c : {Case{0.25, 0.25}, Case{1.5, 0.75}, Case{2.0, 0.5}, Case{3.0, 0.25}, Case{4.0, 0.0}}) {
        EXPECT_NEAR(envelope.value(kBpm, c.time, 0.5, 0.0), c.value, 1e-6) << c.time;
    }
}

TEST(AdsrValue, ReleaseAfterTheDecayStartsAtTheNoteOff) {
    const ADSR envelope = linear_envelope();
    EXPECT_NEAR(envelope.value(kBpm, 11.0, 10.0, 0.0), 0.25, 1e-6);
    const ADSR no_release(1.0f, ADSR::kSlopeLinear, 1.0f, ADSR::kSlopeLinear, 0.5f, 0.0f, ADSR::kSlopeLinear);
    EXPECT_EQ(no_release.value(kBpm, 10.5, 10.0, 0.0), 0.0);
}

TEST(AdsrValue, ExponentialCurvesOfEachPhase) {
    // The curve is (250^x - 1) / 249, taken here at x = 0.5. The inverse slope mirrors it, giving
    // 1 - 0.0595 = 0.9405 at the same point.
    const double half_exp = (std::sqrt(250.0) - 1.0) / 249.0;  // about 0.0595
    const ADSR exp(1.0f, ADSR::kSlopeExp, 1.0f, ADSR::kSlopeExp, 0.5f, 2.0f, ADSR::kSlopeExp);
    const ADSR exp_inv(1.0f, ADSR::kSlopeExpInv, 1.0f, ADSR::kSlopeExpInv, 0.5f, 2.0f, ADSR::kSlopeExpInv);
    EXPECT_NEAR(exp.value(kBpm, 0.5, kNone, 0.0), half_exp, 1e-5);
    EXPECT_NEAR(exp_inv.value(kBpm, 0.5, kNone, 0.0), 1.0 - half_exp, 1e-5);
    // Decay half way: 1 - 0.5 of the way down from 1 to the sustain level.
    EXPECT_NEAR(exp.value(kBpm, 1.5, kNone, 0.0), half_exp * 0.5 + 0.5, 1e-5);
    EXPECT_NEAR(exp_inv.value(kBpm, 1.5, kNone, 0.0), (1.0 - half_exp) * 0.5 + 0.5, 1e-5);
    // Release half way, from the sustain level.
    EXPECT_NEAR(exp.value(kBpm, 5.0, 4.0, 0.0), half_exp * 0.5, 1e-5);
    EXPECT_NEAR(exp_inv.value(kBpm, 5.0, 4.0, 0.0), (1.0 - half_exp) * 0.5, 1e-5);
    // The ends of every phase meet.
    EXPECT_NEAR(exp.value(kBpm, 1.0, kNone, 0.0), 1.0, 1e-5);
    EXPECT_NEAR(exp_inv.value(kBpm, 2.0, kNone, 0.0), 0.5, 1e-5);
}

// A phase of length 0 must not divide by its length: the level is at the full sustain just after
// the note-on and at 0 after the note-off.
TEST(AdsrValue, ZeroLengthPhasesAreSkipped) {
    const ADSR gate(0.0f, ADSR::kSlopeLinear, 0.0f, ADSR::kSlopeLinear, 1.0f, 0.0f, ADSR::kSlopeLinear);
    EXPECT_EQ(gate.value(kBpm, 0.001, kNone, 0.0), 1.0);
    EXPECT_EQ(gate.value(kBpm, 2.0, 1.0, 0.0), 0.0);
}

// The constructors accept unknown numbers; the fatal exit comes from value, when the wave or slope
// is needed.
TEST(ModulatorDeathTest, UnknownWaveAndSlopeAreFatal) {
    const LFO lfo(7, -1, 1, 4, false);
    EXPECT_EXIT(lfo.value(kBpm, 1.0, kNone, 0.5), testing::ExitedWithCode(1), "Unsupported wave type: 7");
    const ADSR envelope(1.0f, 9, 1.0f, ADSR::kSlopeLinear, 0.5f, 1.0f, ADSR::kSlopeLinear);
    EXPECT_EXIT(envelope.value(kBpm, 0.5, kNone, 0.0), testing::ExitedWithCode(1), "Unrecognized slope type 9");
    // A slope that is not evaluated does not matter.
    EXPECT_NEAR(envelope.value(kBpm, 1.5, kNone, 0.0), 0.75, 1e-6);
}

}  // namespace
