/*
 * Checks the helpers that map between plain ranges and the normalised scale, and PeakMeter.
 * PeakMeter's update folds a block's peak into a level in dB that falls at 20 dB per second of
 * audio, and returns (levelDb + rangeDb) / rangeDb. Results are 32-bit floats compared bit for
 * bit, so the order and width of each arithmetic step matter.
 */
#include "peakmeter.h"
#include "valuehelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Steinberg {
namespace Vst {
namespace {

// The figures are 32-bit results printed to enough digits to name one float,
// so they are compared bit for bit.
struct ConversionCase
{
	const char* name;
	float (*convert) (float, float, float);
	float argument, min, max;
	float expected;
};

// Worked: normalise(-20, -60, 0) = 40/60 = 0.6666667, and normalise(4, 1, 20) = 3/19 = 0.15789473.
// denormalise(0.5, 1, 200) = 1 + 199 × 0.5 = 100.5. normalisedDbToGain(0.9, -60, 0) is -6 dB, and
// 10^(-6/20) = 0.5011872. Arguments outside 0 to 1, or outside the plain range, are not clamped.
const ConversionCase kConversionCases[] = {
    {"normalise threshold default", normalise, -20.0f, -60.0f, 0.0f, 0.6666667f},
    {"normalise ratio default", normalise, 4.0f, 1.0f, 20.0f, 0.15789473f},
    {"normalise gain default", normalise, 0.0f, 0.0f, 24.0f, 0.0f},
    {"normalise attack default", normalise, 66.666664f, 1.0f, 200.0f, 0.32998323f},
    {"normalise release default", normalise, 1333.3334f, 50.0f, 2000.0f, 0.6581197f},
    {"normalise above the range", normalise, 10.0f, -60.0f, 0.0f, 1.1666666f},
    {"normalise below the range", normalise, -70.0f, -60.0f, 0.0f, -0.16666667f},
    {"denormalise threshold", denormalise, 0.6666667f, -60.0f, 0.0f, -20.0f},
    {"denormalise ratio", denormalise, 0.15789473f, 1.0f, 20.0f, 4.0f},
    {"denormalise attack midpoint", denormalise, 0.5f, 1.0f, 200.0f, 100.5f},
    {"denormalise release midpoint", denormalise, 0.5f, 50.0f, 2000.0f, 1025.0f},
    {"denormalise above the range", denormalise, 1.5f, -60.0f, 0.0f, 30.0f},
    {"gain of -6 dB", normalisedDbToGain, 0.9f, -60.0f, 0.0f, 0.5011872f},
    {"gain of -30 dB", normalisedDbToGain, 0.5f, -60.0f, 0.0f, 0.031622775f},
    {"gain of -60 dB", normalisedDbToGain, 0.0f, -60.0f, 0.0f, 0.001f},
    {"gain of 0 dB", normalisedDbToGain, 1.0f, -60.0f, 0.0f, 1.0f},
};

TEST (ValueHelpers, Figures)
{
	for (const auto& c : kConversionCases)
		EXPECT_EQ (c.convert (c.argument, c.min, c.max), c.expected) << c.name;
}

TEST (ValueHelpers, RoundTripOfTheDefaultsIsExact)
{
	const float min = -60.0f, max = 0.0f;
	// The exact round trip is claimed only for these three plain values.
	for (float plain : {-60.0f, -20.0f, 0.0f})
		EXPECT_EQ (denormalise (normalise (plain, min, max), min, max), plain) << plain;
}

// Each step rounded to float: a wider intermediate would give the double
// result narrowed once, which differs in the last bit for these inputs.
TEST (ValueHelpers, StepsAreRoundedToFloat)
{
	// The references are built from float variables, each rounded as it is stored, so they match
	// the helpers' own step-by-step rounding.
	const float x = 0.15789473f;
	const float min = 1.0f, max = 20.0f;
	const float span = max - min;
	const float product = span * x;
	EXPECT_EQ (denormalise (x, min, max), product + min);

	const float value = 66.666664f;
	const float offset = value - min;
	const float spanA = 200.0f - min;
	EXPECT_EQ (normalise (value, min, 200.0f), offset / spanA);
}

//------------------------------------------------------------------------
class PeakMeterTest : public ::testing::Test
{
protected:
	// 44100 Hz with a 60 dB range, so a reading of 0 is -60 dB and a reading of 1 is 0 dB.
	PeakMeter meter {44100.0f, 60.0f};
};

TEST_F (PeakMeterTest, StartsAtMinus140Db)
{
	EXPECT_EQ (meter.sampleRate, 44100.0f);
	EXPECT_EQ (meter.rangeDb, 60.0f);
	EXPECT_EQ (meter.levelDb, -140.0f);
}

TEST_F (PeakMeterTest, SilenceOnANewMeterHoldsTheFloor)
{
	// (-140 + 60) / 60 = -1.3333334; the reading is not clamped at 0 below the range.
	EXPECT_EQ (meter.update (0.0f, 441), -1.3333334f);
	EXPECT_EQ (meter.levelDb, -140.0f); // equal levels: no fall
	EXPECT_EQ (meter.update (0.0f, 441), -1.3333334f);
	EXPECT_EQ (meter.levelDb, -140.0f);
}

TEST_F (PeakMeterTest, FullScaleAndAboveReadOne)
{
	// An infinite peak, as an infinite input sample gives, reads 1 like any other.
	for (float peak : {1.0f, 1.5f, 1000.0f, std::numeric_limits<float>::infinity ()})
	{
		PeakMeter m (44100.0f, 60.0f);
		EXPECT_EQ (m.update (peak, 64), 1.0f) << peak;
		EXPECT_EQ (m.levelDb, 0.0f) << peak;
	}
}

TEST_F (PeakMeterTest, FallsTwentyDbPerSecondOfAudio)
{
	// 441 samples at 44100 Hz is 10 ms, a 0.2 dB fall: 59.8/60 = 0.99666667, then 59.6/60 =
	// 0.9933333. At 48 kHz, 48000 samples is one second and a 20 dB fall, giving 40/60.
	meter.update (1.0f, 441);
	EXPECT_EQ (meter.update (0.0f, 441), 0.99666667f);
	EXPECT_EQ (meter.update (0.0f, 441), 0.9933333f);

	PeakMeter at48k (48000.0f, 60.0f);
	at48k.update (1.0f, 64);
	EXPECT_EQ (at48k.update (0.0f, 48000), 0.6666667f);
	EXPECT_EQ (at48k.levelDb, -20.0f);
}

TEST_F (PeakMeterTest, FallPassesTheBlockPeakUntilTheNextBlockSetsIt)
{
	// A peak at -10.1 dB under a level of -10 dB: the block's 0.2 dB fall reaches -10.2, below the
	// peak, so the reading is 49.8/60 = 0.83. The next block lifts the level back up to the peak,
	// 49.9/60.
	const float peak = std::pow (10.0f, -10.1f / 20.0f);
	meter.levelDb = -10.0f;
	EXPECT_EQ (meter.update (peak, 441), 0.83f);
	EXPECT_FLOAT_EQ (meter.levelDb, -10.2f);
	EXPECT_EQ (meter.update (peak, 441), 0.8316667f);
	EXPECT_FLOAT_EQ (meter.levelDb, -10.1f);
}

TEST_F (PeakMeterTest, HalfScaleReading)
{
	// 20 log10 0.5 = -6.0206003, so the reading is 53.9794/60 = 0.89965665.
	EXPECT_EQ (meter.update (0.5f, 64), 0.89965665f);
	EXPECT_EQ (meter.levelDb, -6.0206003f);
}

TEST_F (PeakMeterTest, FallBelowTheFloorIsNotLimited)
{
	// Just above the floor, so that the 0.2 dB fall of the block lands on -140.1 dB.
	meter.levelDb = -139.900009f;
	// -140.1 dB reads -80.1/60 = -1.335; the starting level of -140 dB is not a lower bound.
	EXPECT_EQ (meter.update (0.0f, 441), -1.3350002f);
	EXPECT_EQ (meter.levelDb, -140.1f);
}

TEST_F (PeakMeterTest, EmptyBlockKeepsAHigherLevel)
{
	meter.update (1.0f, 64);
	// A block of 0 samples gives no fall, and its -20 dB peak is below the held 0 dB, so the level
	// stays.
	EXPECT_EQ (meter.update (0.1f, 0), 1.0f);
	EXPECT_EQ (meter.levelDb, 0.0f);
}

TEST_F (PeakMeterTest, NanPeakReadsAsSilence)
{
	// The level stays at -140 dB, as with a peak of 0.
	EXPECT_EQ (meter.update (std::numeric_limits<float>::quiet_NaN (), 64), -1.3333334f);
	EXPECT_EQ (meter.levelDb, -140.0f);
}

} // namespace
} // namespace Vst
} // namespace Steinberg
