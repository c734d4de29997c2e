/*
 * Pins down the Compressor's public behaviour with Google Test: what a new engine holds at a given
 * sample rate, how setParameter maps a normalised x onto each numbered slot, how getMeter reads
 * its meters, and what setMixEnabled and timeToCoef return. Most checks are table-driven, and each
 * row pairs a captureless lambda that reads one public field with the figure that matchesFigure
 * must accept. Every case builds a fresh engine, so no state carries over from one row to the
 * next. Where a call must leave everything else alone, sameState compares the engine with an
 * untouched one.
 */
#include "compressor.h"
#include "dsptestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace Steinberg {
namespace Vst {
namespace {

using test::matchesFigure;
using test::sameState;

using Field = double (*) (const Compressor&);

// One row of the construction table. The name is streamed into the failure message, so a mismatch
// says which field broke.
struct FigureCase
{
	const char* name;
	// A captureless lambda converts to this plain function pointer, which lets the whole table be
	// a constant aggregate.
	Field field;
	const char* figure;
};

// The coefficients here are one-pole values 1 - exp(-1 / (seconds * 44100)). For example,
// releaseCoef and smoothCoef both come to 0.00045341192, which is what 0.05 s gives. attackCoef
// 0.0045248791 comes from 0.005 s, or 220.5 samples. Both threshold values start at
// reductionFloor.
const FigureCase kConstructionFigures[] = {
    {"epsilon", [] (const Compressor& e) { return e.epsilon; }, "1e-6"},
    {"attackMinTime", [] (const Compressor& e) { return e.attackMinTime; }, "0.0001"},
    {"attackMaxTime", [] (const Compressor& e) { return e.attackMaxTime; }, "0.2"},
    {"releaseMinTime", [] (const Compressor& e) { return e.releaseMinTime; }, "0.005"},
    {"releaseMaxTime", [] (const Compressor& e) { return e.releaseMaxTime; }, "2"},
    {"dbRange", [] (const Compressor& e) { return e.dbRange; }, "60"},
    {"makeupAverageMinTime", [] (const Compressor& e) { return e.makeupAverageMinTime; }, "1"},
    {"makeupAverageMaxTime", [] (const Compressor& e) { return e.makeupAverageMaxTime; }, "4"},
    {"crestMinTime", [] (const Compressor& e) { return e.crestMinTime; }, "0.005"},
    {"crestMaxTime", [] (const Compressor& e) { return e.crestMaxTime; }, "2"},
    {"reductionFloor", [] (const Compressor& e) { return e.reductionFloor; }, "-6.9077553"},
    {"ceiling", [] (const Compressor& e) { return e.ceiling; }, "-0.0011512925"},
    {"sampleRate", [] (const Compressor& e) { return e.sampleRate; }, "44100"},
    {"smoothCoef", [] (const Compressor& e) { return e.smoothCoef; }, "0.00045341192"},
    {"dryOn", [] (const Compressor& e) { return e.dryOn; }, "1"},
    {"wetOn", [] (const Compressor& e) { return e.wetOn; }, "1"},
    {"dryGain", [] (const Compressor& e) { return e.dryGain; }, "0.5"},
    {"wetGain", [] (const Compressor& e) { return e.wetGain; }, "0.5"},
    {"heldReduction", [] (const Compressor& e) { return e.heldReduction; }, "0"},
    {"reduction", [] (const Compressor& e) { return e.reduction; }, "0"},
    {"makeupAverage", [] (const Compressor& e) { return e.makeupAverage; }, "0"},
    {"thresholdSmoothed", [] (const Compressor& e) { return e.thresholdSmoothed; }, "-6.9077553"},
    {"thresholdTarget", [] (const Compressor& e) { return e.thresholdTarget; }, "-6.9077553"},
    {"makeupSmoothed", [] (const Compressor& e) { return e.makeupSmoothed; }, "0"},
    {"makeupTarget", [] (const Compressor& e) { return e.makeupTarget; }, "0"},
    {"kneeWidth", [] (const Compressor& e) { return e.kneeWidth; }, "3.4538776"},
    {"slope", [] (const Compressor& e) { return e.slope; }, "0"},
    {"crestPeak", [] (const Compressor& e) { return e.crestPeak; }, "1e-6"},
    {"crestAverage", [] (const Compressor& e) { return e.crestAverage; }, "1e-6"},
    {"attackCoef", [] (const Compressor& e) { return e.attackCoef; }, "0.0045248791"},
    {"releaseCoef", [] (const Compressor& e) { return e.releaseCoef; }, "0.00045341192"},
    {"crestCoef", [] (const Compressor& e) { return e.crestCoef; }, "0.00011337226"},
    {"makeupAverageCoef", [] (const Compressor& e) { return e.makeupAverageCoef; },
     "0.0000090702536"},
};

// Reads every field in the table from one engine, then checks the relations between fields that
// must hold exactly rather than to a figure.
TEST (CompressorConstruction, FieldsAt44100)
{
	const Compressor engine (44100.0);
	for (const auto& c : kConstructionFigures)
		EXPECT_TRUE (matchesFigure (c.field (engine), c.figure)) << c.name;

	// The exact constants and the targets that the values in use start from.
	EXPECT_EQ (engine.epsilon, 1e-6);
	EXPECT_EQ (engine.crestPeak, engine.epsilon);
	EXPECT_EQ (engine.crestAverage, engine.epsilon);
	// The smoothed values begin equal to their targets, so nothing glides until a target is
	// changed.
	EXPECT_EQ (engine.thresholdSmoothed, engine.thresholdTarget);
	EXPECT_EQ (engine.makeupSmoothed, engine.makeupTarget);
	// Gains are held as natural logs of amplitude. ln(10^-3) is -6.9077553, or -60 dB, and the
	// knee, ln(10^1.5), is 30 dB wide.
	EXPECT_EQ (engine.reductionFloor, std::log (std::pow (10.0, -3.0)));
	EXPECT_EQ (engine.kneeWidth, std::log (std::pow (10.0, 1.5)));

	// The default times go through log and exp and keep their last bits' error.
	EXPECT_NEAR (engine.attackTime, 0.005, 0.005 * 1e-14);
	EXPECT_NEAR (engine.autoAttackMaxTime, 0.08, 0.08 * 1e-14);
	EXPECT_NEAR (engine.autoReleaseMaxTime, 1.0, 1e-14);

	// The mix starts off, while the six switches that have slots start on.
	EXPECT_FALSE (engine.mixEnabled);
	EXPECT_TRUE (engine.reductionMeterOn);
	EXPECT_TRUE (engine.kneeOn);
	EXPECT_TRUE (engine.autoMakeup);
	EXPECT_TRUE (engine.autoAttack);
	EXPECT_TRUE (engine.autoRelease);
	EXPECT_TRUE (engine.ceilingOn);
	for (double meter : engine.meters)
		EXPECT_EQ (meter, 0.0);
}

// Repeats the coefficient check at 48 kHz against the formula itself, so the rate must reach each
// coefficient and not just sampleRate. At 48000 Hz, 0.05 s is 2400 samples, and 1 - exp(-1/2400)
// is 0.00041657987.
TEST (CompressorConstruction, CoefficientsFollowTheSampleRate)
{
	const Compressor engine (48000.0);
	EXPECT_TRUE (matchesFigure (engine.smoothCoef, "0.00041657987"));
	EXPECT_EQ (engine.sampleRate, 48000.0);
	// One-pole coefficients of the default times at 48 kHz.
	struct
	{
		const char* name;
		double coef, seconds;
	} const cases[] = {
	    {"attack", engine.attackCoef, 0.005},
	    {"release", engine.releaseCoef, 0.05},
	    {"crest", engine.crestCoef, 0.2},
	    {"make-up average", engine.makeupAverageCoef, 2.5},
	};
	// The allowed error is an absolute 1e-15, tight next to the smallest coefficient, about 8.3e-6
	// for 2.5 s.
	for (const auto& c : cases)
		EXPECT_NEAR (c.coef, 1.0 - std::exp (-1.0 / (c.seconds * 48000.0)), 1e-15) << c.name;
}

//------------------------------------------------------------------------
struct SlotCase
{
	const char* name;
	int32_t slot;
	double x;
	Field field;
	const char* figure;
};

// Threshold maps linearly in the log domain, from -60 dB at x 0 to 0 dB at x 1. So x 2/3 gives
// -6.9077553 / 3 = -2.3025851, which is -20 dB. Nothing clamps x, so 1.5 reaches +30 dB. Make-up
// is x times 60 dB, so 0.4 gives 2.7631021. Slope is x unchanged, and dry on and wet on store x as
// given.
const SlotCase kSlotFigures[] = {
    {"threshold -20 dB", 1, 2.0 / 3.0, [] (const Compressor& e) { return e.thresholdTarget; },
     "-2.3025851"},
    {"threshold 0 dB", 1, 1.0, [] (const Compressor& e) { return e.thresholdTarget; }, "0"},
    {"threshold -60 dB", 1, 0.0, [] (const Compressor& e) { return e.thresholdTarget; },
     "-6.9077553"},
    {"threshold +30 dB, unlimited", 1, 1.5,
     [] (const Compressor& e) { return e.thresholdTarget; }, "3.4538776"},
    {"make-up 24 dB", 4, 0.4, [] (const Compressor& e) { return e.makeupTarget; }, "2.7631021"},
    {"slope 4:1", 2, 0.75, [] (const Compressor& e) { return e.slope; }, "0.75"},
    {"slope unlimited", 2, 1.5, [] (const Compressor& e) { return e.slope; }, "1.5"},
    {"attack 0.1 ms", 6, 0.0, [] (const Compressor& e) { return e.attackTime; }, "0.0001"},
    {"attack 0.1 ms coefficient", 6, 0.0, [] (const Compressor& e) { return e.attackCoef; },
     "0.20288584"},
    {"attack 200 ms", 6, 1.0, [] (const Compressor& e) { return e.attackTime; }, "0.2"},
    {"auto attack max 200 ms", 11, 1.0,
     [] (const Compressor& e) { return e.autoAttackMaxTime; }, "0.2"},
    {"auto release max 5 ms", 12, 0.0,
     [] (const Compressor& e) { return e.autoReleaseMaxTime; }, "0.005"},
    {"dry gain", 16, 0.3, [] (const Compressor& e) { return e.dryGain; }, "0.3"},
    {"wet gain", 17, 0.7, [] (const Compressor& e) { return e.wetGain; }, "0.7"},
    {"dry on, x itself", 18, 0.25, [] (const Compressor& e) { return e.dryOn; }, "0.25"},
    {"wet on, x itself", 19, 0.0, [] (const Compressor& e) { return e.wetOn; }, "0"},
};

TEST (CompressorSlots, MapNormalisedValues)
{
	for (const auto& c : kSlotFigures)
	{
		// A new engine per row keeps a slot set by one row out of the next.
		Compressor engine (44100.0);
		const double thresholdInUse = engine.thresholdSmoothed;
		const double makeupInUse = engine.makeupSmoothed;
		// The values read before this call are compared after it for every row, not only the
		// threshold and make-up rows.
		engine.setParameter (c.slot, c.x);
		EXPECT_TRUE (matchesFigure (c.field (engine), c.figure)) << c.name;
		// Only the targets move; the values in use glide during processing.
		EXPECT_EQ (engine.thresholdSmoothed, thresholdInUse) << c.name;
		EXPECT_EQ (engine.makeupSmoothed, makeupInUse) << c.name;
	}
}

// Time slots interpolate geometrically between their bounds, so x 0.5 gives the geometric mean.
// Release gives sqrt(0.005 * 2) = 0.1 s, and averaging gives sqrt(1 * 4) = 2 s. Each coefficient
// is then checked against the one-pole formula to a relative 1e-12.
TEST (CompressorSlots, TimeSlotsSetTheirCoefficients)
{
	struct
	{
		const char* name;
		int32_t slot;
		double x;
		Field coef;
		double seconds;
	} const cases[] = {
	    {"release 100 ms", 8, 0.5, [] (const Compressor& e) { return e.releaseCoef; }, 0.1},
	    {"release 5 ms", 8, 0.0, [] (const Compressor& e) { return e.releaseCoef; }, 0.005},
	    {"release 2 s", 8, 1.0, [] (const Compressor& e) { return e.releaseCoef; }, 2.0},
	    {"averaging 2 s", 14, 0.5, [] (const Compressor& e) { return e.makeupAverageCoef; }, 2.0},
	    {"averaging 1 s", 14, 0.0, [] (const Compressor& e) { return e.makeupAverageCoef; }, 1.0},
	    {"crest 5 ms", 13, 0.0, [] (const Compressor& e) { return e.crestCoef; }, 0.005},
	    {"crest 2 s", 13, 1.0, [] (const Compressor& e) { return e.crestCoef; }, 2.0},
	    {"attack 200 ms", 6, 1.0, [] (const Compressor& e) { return e.attackCoef; }, 0.2},
	};
	for (const auto& c : cases)
	{
		Compressor engine (44100.0);
		engine.setParameter (c.slot, c.x);
		const double expected = 1.0 - std::exp (-1.0 / (c.seconds * 44100.0));
		EXPECT_NEAR (c.coef (engine), expected, expected * 1e-12) << c.name;
	}
}

// Each of six switch slots is read back after being set to each value in the list below.
TEST (CompressorSlots, SwitchesAreOnAtOneHalfAndAbove)
{
	using Switch = bool (*) (const Compressor&);
	struct
	{
		int32_t slot;
		Switch read;
	} const switches[] = {
	    {0, [] (const Compressor& e) { return e.reductionMeterOn; }},
	    {3, [] (const Compressor& e) { return e.kneeOn; }},
	    {5, [] (const Compressor& e) { return e.autoMakeup; }},
	    {7, [] (const Compressor& e) { return e.autoAttack; }},
	    {9, [] (const Compressor& e) { return e.autoRelease; }},
	    {15, [] (const Compressor& e) { return e.ceilingOn; }},
	};
	// The boundary is inclusive at 0.5. Values outside 0 to 1 fall on the side their size puts
	// them, and NaN reads as off.
	struct
	{
		double x;
		bool on;
	} const values[] = {
	    {0.5, true},   {0.4999, false}, {1.0, true},  {0.0, false},
	    {2.0, true},   {-1.0, false},   {std::numeric_limits<double>::quiet_NaN (), false},
	};
	for (const auto& s : switches)
	{
		for (const auto& v : values)
		{
			Compressor engine (44100.0);
			// A bool converts to 0 or 1, so this sets 0.0 when the row expects on and 1.0 when it
			// expects off. A switch that ignored the call would then fail.
			engine.setParameter (s.slot, 1.0 - v.on); // start from the opposite state
			engine.setParameter (s.slot, v.x);
			EXPECT_EQ (s.read (engine), v.on) << "slot " << s.slot << " x " << v.x;
		}
	}
}

// Slot 10 sits inside the used range yet changes nothing, like the negative and far-out slots,
// including both int32 limits.
TEST (CompressorSlots, IgnoredSlotsChangeNothing)
{
	const Compressor fresh (44100.0);
	for (int32_t slot : {-1, 10, 20, 100, std::numeric_limits<int32_t>::min (),
	                     std::numeric_limits<int32_t>::max ()})
	{
		Compressor engine (44100.0);
		// Setting both extremes checks that neither 0 nor 1 leaves a trace.
		engine.setParameter (slot, 1.0);
		engine.setParameter (slot, 0.0);
		EXPECT_TRUE (sameState (engine, fresh)) << "slot " << slot;
	}
}

// Each x is the inverse of the log interpolation, (ln t - ln min) / (ln max - ln min), for that
// slot's construction time t. Attack, for example, gives ln 50 / ln 2000 = 0.514679.
TEST (CompressorSlots, DefaultsReproduceTheConstruction)
{
	// The default x of each time slot maps back onto the construction values.
	const Compressor fresh (44100.0);
	Compressor engine (44100.0);
	engine.setParameter (6, (std::log (0.005) - std::log (0.0001)) / (std::log (0.2) - std::log (0.0001)));
	engine.setParameter (8, (std::log (0.05) - std::log (0.005)) / (std::log (2.0) - std::log (0.005)));
	engine.setParameter (11, (std::log (0.08) - std::log (0.0001)) / (std::log (0.2) - std::log (0.0001)));
	engine.setParameter (12, (std::log (1.0) - std::log (0.005)) / (std::log (2.0) - std::log (0.005)));
	engine.setParameter (13, (std::log (0.2) - std::log (0.005)) / (std::log (2.0) - std::log (0.005)));
	engine.setParameter (14, (std::log (2.5) - std::log (1.0)) / (std::log (4.0) - std::log (1.0)));
	// Setting the defaults must leave the engine equal to a fresh one, coefficients included, so
	// construction and setParameter must agree on the mapping.
	EXPECT_TRUE (sameState (engine, fresh));
	EXPECT_TRUE (matchesFigure ((std::log (0.005) - std::log (0.0001)) / (std::log (0.2) - std::log (0.0001)), "0.514679"));
}

//------------------------------------------------------------------------
TEST (CompressorMeters, NewEngine)
{
	// Index 0 is the gain-reduction meter, which reads 1 with no reduction. Indices 1 to 8 read
	// the peak meters, and any other index gives 0.
	const Compressor engine (44100.0);
	EXPECT_EQ (engine.getMeter (0), 1.0);
	for (int32_t index = 1; index <= 8; ++index)
		EXPECT_EQ (engine.getMeter (index), 0.0) << index;
	for (int32_t index : {-1, 9, 116, std::numeric_limits<int32_t>::min ()})
		EXPECT_EQ (engine.getMeter (index), 0.0) << index;
}

TEST (CompressorMeters, PeaksInOrder)
{
	Compressor engine (44100.0);
	// meters[m] is read back at index m + 1.
	for (int m = 0; m < 8; ++m)
		engine.meters[m] = 0.1 * (m + 1);
	for (int32_t index = 1; index <= 8; ++index)
		EXPECT_EQ (engine.getMeter (index), 0.1 * index) << index;
	EXPECT_EQ (engine.getMeter (9), 0.0);
}

TEST (CompressorMeters, GainReductionScale)
{
	// The reduction meter is 1 - reduction / 6.9077553, limited to [0, 1]. So 30 dB gives 0.5, 60
	// dB or more gives 0, and a negative reduction gives 1. ln 2 (6 dB) gives 1 - 0.10034 =
	// 0.89965667.
	struct
	{
		const char* name;
		double reduction;
		const char* figure;
	} const cases[] = {
	    {"none", 0.0, "1"},
	    {"30 dB", 3.4538776, "0.5"},
	    {"60 dB", 6.9077553, "0"},
	    {"beyond 60 dB", 20.0, "0"},
	    {"negative, limited", -1.0, "1"},
	    {"6 dB", std::log (2.0), "0.89965667"},
	};
	for (const auto& c : cases)
	{
		Compressor engine (44100.0);
		engine.reduction = c.reduction;
		EXPECT_TRUE (matchesFigure (engine.getMeter (0), c.figure)) << c.name;
		// Turning the meter off through slot 0 makes index 0 read 1, whatever the reduction.
		engine.setParameter (0, 0.0);
		EXPECT_EQ (engine.getMeter (0), 1.0) << c.name << ", meter off";
	}
}

TEST (CompressorMeters, ReadingDoesNotChangeTheEngine)
{
	Compressor engine (44100.0);
	engine.reduction = 1.0;
	// A copy is taken before reading, then compared after every index from -1 to 9 has been read,
	// out-of-range ends included.
	const Compressor before = engine;
	for (int32_t index = -1; index <= 9; ++index)
		engine.getMeter (index);
	EXPECT_TRUE (sameState (engine, before));
}

//------------------------------------------------------------------------
TEST (Compressor, MixSwitch)
{
	// Enabling and then disabling the mix must return to a state equal to a fresh engine, so the
	// switch touches nothing but mixEnabled.
	const Compressor fresh (44100.0);
	Compressor engine (44100.0);
	engine.setMixEnabled (true);
	EXPECT_TRUE (engine.mixEnabled);
	engine.setMixEnabled (false);
	EXPECT_TRUE (sameState (engine, fresh));
}

TEST (Compressor, TimeToCoef)
{
	const Compressor engine (44100.0);
	// Any time that is not positive, NaN included, gives a coefficient of 1. One sample, 1/44100
	// s, gives 1 - e^-1 = 0.63212056.
	struct
	{
		double seconds;
		const char* figure;
	} const cases[] = {
	    {0.0, "1"},
	    {-0.01, "1"},
	    {-std::numeric_limits<double>::infinity (), "1"},
	    {std::numeric_limits<double>::quiet_NaN (), "1"},
	    {1.0 / 44100.0, "0.63212056"},
	    {0.05, "0.00045341192"},
	    {2.5, "0.0000090702536"},
	};
	for (const auto& c : cases)
		EXPECT_TRUE (matchesFigure (engine.timeToCoef (c.seconds), c.figure)) << c.seconds;
	// Zero must give exactly 1, not just a close figure.
	EXPECT_EQ (engine.timeToCoef (0.0), 1.0);
}

} // namespace
} // namespace Vst
} // namespace Steinberg
