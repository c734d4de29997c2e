/*
 * Pins Compressor::computeGain, called once per sample with one detector value, to printed figures
 * and to coefficients rebuilt from the sample rate. Most tests write the engine's smoothed
 * threshold, make-up, crest and coefficient fields directly, so a single call isolates one stage.
 * Those stages are the hard or soft knee, the attack and release on the held reduction, the
 * automatic times driven by the crest ratio, the detector floor and the make-up. The FourToOne
 * fixture shares one configuration, and its hold helper feeds a constant detector for a given
 * number of samples.
 */
#include "compressor.h"
#include "dsptestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Steinberg {
namespace Vst {
namespace {

using test::matchesFigure;

constexpr double kRate = 44100.0;
constexpr int kTwoSeconds = 88200;

TEST (GainComputer, FreshEngineKeepsFullScaleUnderTheCeiling)
{
	Compressor engine (kRate);
	// Figures of a fresh engine after one full-scale sample. crestPeak takes the sample at once
	// while crestAverage rises by a small step, so their ratio starts near 8743.
	EXPECT_TRUE (matchesFigure (engine.computeGain (1.0), "0.99884937"));
	EXPECT_TRUE (matchesFigure (engine.makeupAverage, "0.0011512925"));
	EXPECT_TRUE (matchesFigure (engine.crestAverage, "0.00011437214"));
	EXPECT_EQ (engine.crestPeak, 1.0);
	EXPECT_TRUE (matchesFigure (engine.crestPeak / engine.crestAverage, "8743.3877"));
	EXPECT_EQ (engine.reduction, 0.0);
	EXPECT_EQ (engine.heldReduction, 0.0);

	// The raised average decays with the 2.5 s averaging time.
	EXPECT_TRUE (matchesFigure (engine.computeGain (0.0), "0.99884938"));
}

TEST (GainComputer, CeilingOffLeavesTheAutomaticMakeupAtZero)
{
	Compressor engine (kRate);
	// Compared with the fresh engine above: after slot 15 is set to 0, the gain at full scale is
	// exactly 1 and the make-up average stays 0.
	engine.setParameter (15, 0.0);
	EXPECT_EQ (engine.computeGain (1.0), 1.0);
	EXPECT_EQ (engine.makeupAverage, 0.0);
}

//------------------------------------------------------------------------
// 4:1 above a -20 dB threshold, soft knee, manual times, no automatic make-up.
class FourToOne : public ::testing::Test
{
protected:
	// Slots 7, 5 and 9 go to 0, and slot 2 goes to 0.75, the fraction of the overshoot in log
	// units that becomes held reduction (HardKnee checks this). The smoothed threshold and make-up
	// are written directly, so no smoothing toward their targets runs first.
	void SetUp () override
	{
		engine.setParameter (7, 0.0);
		engine.setParameter (5, 0.0);
		engine.setParameter (9, 0.0);
		engine.setParameter (2, 0.75);
		// ln 0.1 is the -20 dB threshold in natural-log units, the scale on which computeGain
		// measures the overshoot.
		engine.thresholdSmoothed = std::log (0.1);
		engine.makeupSmoothed = 0.0;
	}

	// Returns the gain of the last of the given number of calls, or 0.0 when that number is 0.
	double hold (double detector, int samples)
	{
		double gain = 0.0;
		for (int i = 0; i < samples; ++i)
			gain = engine.computeGain (detector);
		return gain;
	}

	Compressor engine {kRate};
};

TEST_F (FourToOne, StepAttackAndRelease)
{
	EXPECT_TRUE (matchesFigure (engine.computeGain (1.0), "0.99221626"));
	// The held reduction reaches its target on the first sample: 0.75 × ln(1/0.1) = 0.75 ×
	// 2.302585 = 1.726939. The applied reduction has moved only the attack fraction of that.
	EXPECT_TRUE (matchesFigure (engine.heldReduction, "1.7269388"));
	EXPECT_TRUE (matchesFigure (engine.reduction, "0.0078141894"));

	// After two seconds the applied reduction has caught up: exp(-1.726939) = 0.17782794, which is
	// 10^-0.75.
	EXPECT_TRUE (matchesFigure (hold (1.0, kTwoSeconds - 1), "0.17782794"));

	// One sample at 0 lowers the held reduction by a single release step, so the gain rises only
	// in its fifth significant digit.
	const double gain = engine.computeGain (0.0);
	EXPECT_TRUE (matchesFigure (engine.heldReduction, "1.7261558"));
	EXPECT_TRUE (matchesFigure (gain, "0.1778286"));
}

TEST_F (FourToOne, SettledKneeFigures)
{
	// The knee runs from 0.017782794 (-35 dB) to 0.56234133 (-5 dB), so its width K in log units
	// is ln 31.62 ≈ 3.4539. At the threshold, K/8 × 0.75 ≈ 0.3238 and exp(-0.3238) ≈ 0.7234. At
	// the top of the knee the held reduction equals the hard-knee value 0.75 × ln 5.6234 ≈ 1.2952.
	// At the bottom and below it there is no reduction.
	struct
	{
		const char* name;
		double detector;
		double (*read) (Compressor&, double gain);
		const char* figure;
	} const cases[] = {
	    {"at the threshold: K/8 * 0.75", 0.1, [] (Compressor&, double g) { return g; },
	     "0.72339416"},
	    {"top of the knee", 0.56234133,
	     [] (Compressor& e, double) { return e.heldReduction; }, "1.2952041"},
	    {"bottom of the knee", 0.017782794,
	     [] (Compressor& e, double) { return e.heldReduction; }, "0.0000000"},
	    {"below the knee", 0.001, [] (Compressor&, double g) { return g; }, "1"},
	};
	for (const auto& c : cases)
	{
		// SetUp runs again for each case and the engine is replaced by a fresh one afterwards, so
		// no case inherits the previous one's held reduction or averages.
		SetUp ();
		const double gain = hold (c.detector, kTwoSeconds);
		EXPECT_TRUE (matchesFigure (c.read (engine, gain), c.figure)) << c.name;
		engine = Compressor (kRate);
	}
}

TEST_F (FourToOne, HardKnee)
{
	// After slot 3 is zeroed, a detector at or below the threshold gives no reduction at all.
	engine.setParameter (3, 0.0);
	EXPECT_EQ (engine.computeGain (0.1), 1.0);
	EXPECT_EQ (engine.heldReduction, 0.0);
	EXPECT_EQ (engine.computeGain (0.09), 1.0);
	EXPECT_EQ (engine.heldReduction, 0.0);

	for (double detector : {0.2, 0.5, 1.0, 4.0})
	{
		// Reset before each detector so the check sees a single sample's target. For example, 0.2
		// gives 0.75 × ln 2 ≈ 0.5199. Detector 4.0, above full scale, follows the same line.
		engine.heldReduction = 0.0;
		engine.computeGain (detector);
		const double overshoot = std::log (detector) - std::log (0.1);
		EXPECT_NEAR (engine.heldReduction, 0.75 * overshoot, 1e-15) << detector;
	}
}

//------------------------------------------------------------------------
// The crest follower is frozen (coefficient 0) at a chosen crest ratio C, and
// one detector value below the threshold shows the release coefficient in
// the fall of the held reduction.
TEST (GainComputer, AutomaticReleaseTime)
{
	// The table fits release seconds = 2/C - 0.005. C = 2 gives 0.995 s and a coefficient of 1 -
	// exp(-1/43879.5) ≈ 2.279e-5. At C = 400 the time is 0 and at C = 500 it is negative; for
	// both, the expected coefficient is 1, so one sample clears the held reduction.
	struct
	{
		double crest;
		double releaseSeconds;
	} const cases[] = {
	    {1.0, 1.995}, {2.0, 0.995}, {4.0, 0.495}, {400.0, 0.0}, {500.0, -0.001},
	};
	for (const auto& c : cases)
	{
		Compressor engine (kRate);
		test::setProcessorDefaults (engine);
		ASSERT_TRUE (engine.autoRelease);
		// A coefficient of 0 freezes the crest follower, so crestPeak / crestAverage stays at C
		// through the call, as the next check confirms.
		engine.crestCoef = 0.0;
		engine.crestAverage = 1.0;
		engine.crestPeak = c.crest;
		engine.heldReduction = 1.0;

		engine.computeGain (0.0);
		EXPECT_EQ (engine.crestPeak / engine.crestAverage, c.crest);

		const double releaseCoef =
		    c.releaseSeconds > 0.0 ? 1.0 - std::exp (-1.0 / (c.releaseSeconds * kRate)) : 1.0;
		EXPECT_NEAR (engine.heldReduction, 1.0 - releaseCoef, 1e-12) << "C = " << c.crest;
		if (c.releaseSeconds <= 0.0)
		{
			EXPECT_EQ (engine.heldReduction, 0.0) << "C = " << c.crest;
		}
	}
}

TEST (GainComputer, AutomaticAttackTime)
{
	Compressor engine (kRate);
	engine.setParameter (5, 0.0);
	engine.setParameter (9, 0.0);
	engine.setParameter (3, 0.0);
	engine.setParameter (2, 1.0);
	engine.thresholdSmoothed = std::log (0.1);
	engine.crestCoef = 0.0;
	engine.crestAverage = 1.0;
	engine.crestPeak = 4.0;

	// C = 4: the attack time is 80 ms * 2 / 4 = 40 ms.
	engine.computeGain (1.0);
	const double attackCoef = 1.0 - std::exp (-1.0 / (0.04 * kRate));
	// The applied reduction started at 0, so after one sample its ratio to the held reduction is
	// the attack coefficient itself: 0.04 × 44100 = 1764 samples, and 1 - exp(-1/1764) ≈ 5.667e-4.
	EXPECT_NEAR (engine.reduction / engine.heldReduction, attackCoef, 1e-15);
}

TEST (GainComputer, ManualReleaseCoefficient)
{
	Compressor engine (kRate);
	test::setProcessorDefaults (engine);
	engine.setParameter (9, 0.0);
	engine.heldReduction = 1.0;
	// A detector of 0 lies below the threshold, so the held reduction only decays from 1 by one
	// release step.
	engine.computeGain (0.0);
	EXPECT_NEAR (engine.heldReduction, 1.0 - engine.releaseCoef, 1e-15);
}

// A detector of 0, NaN or anything at or below 1e-6 is read as -120 dB, and
// so is one whose square is not finite: infinities and values above about 1e154.
TEST (GainComputer, DetectorFloor)
{
	// ln 1e-6 is the floor expressed as a log level.
	const double floorLevel = std::log (1e-6);
	EXPECT_TRUE (matchesFigure (floorLevel, "-13.815511"));
	using Limits = std::numeric_limits<double>;
	// 1e155 squared is 1e310, past the largest double (about 1.8e308), so it overflows to infinity
	// and reads as the floor.
	for (double detector : {0.0, 1e-9, 1e-6, Limits::quiet_NaN (), Limits::infinity (),
	                        -Limits::infinity (), 1e155, 1e200, Limits::max ()})
	{
		Compressor engine (kRate);
		test::setProcessorDefaults (engine);
		engine.setParameter (9, 0.0);
		engine.setParameter (3, 0.0);
		engine.setParameter (2, 1.0);
		engine.attackCoef = 1.0;
		// The threshold sits one log unit below the floor, with an attack coefficient of 1 and
		// slot 2 at 1.0. Each input that reads as the floor then gives held and applied reductions
		// equal to the overshoot (about 1) and a gain of about exp(-1) ≈ 0.3679.
		engine.thresholdSmoothed = floorLevel - 1.0;

		const double gain = engine.computeGain (detector);
		const double overshoot = floorLevel - engine.thresholdSmoothed;
		EXPECT_EQ (engine.heldReduction, overshoot) << detector;
		EXPECT_EQ (engine.reduction, overshoot) << detector;
		EXPECT_EQ (gain, std::exp (-overshoot)) << detector;
		// The crest follower's average also ends at exactly 1e-6 for every one of these inputs.
		EXPECT_EQ (engine.crestAverage, 1e-6) << detector;
	}
}

TEST (GainComputer, ManualMakeupIsAdded)
{
	Compressor engine (kRate);
	test::setProcessorDefaults (engine);
	// A make-up of ln 2 with no reduction at 0.5 gives a gain of exp(ln 2) = 2.
	engine.makeupSmoothed = std::log (2.0);
	EXPECT_DOUBLE_EQ (engine.computeGain (0.5), 2.0);
}

} // namespace
} // namespace Vst
} // namespace Steinberg
