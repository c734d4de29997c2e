/*
 * Checks the compressor's block processing in float and double against expectations built outside
 * the engine. Most tests get a reference gain curve from gainsOf, which runs an identical twin
 * engine on a constant 1.0 input with the test's detector as its sidechain. They then require each
 * output sample to equal that gain times the input, exactly. Other tests pin the meters, the dry
 * and wet arithmetic, the threshold and make-up glides, empty blocks and unknown modes, non-finite
 * detector values and the end-of-block flush of tiny states. Engines being compared must start
 * from identical settings, which compressingEngine and test::setProcessorDefaults give them.
 */
#include "compressor.h"
#include "dsptestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace {

using test::matchesFigure;
using test::sameState;

// At this rate 2205 frames last 50 ms, which ThresholdGlide relies on.
constexpr double kRate = 44100.0;

void process (Compressor& e, int32_t mode, int32_t n, const float* const* in, float* const* out,
              bool useSidechain, const float* sidechain)
{
	e.process32 (mode, n, in, out, useSidechain, sidechain);
}

void process (Compressor& e, int32_t mode, int32_t n, const double* const* in,
              double* const* out, bool useSidechain, const double* sidechain)
{
	e.process64 (mode, n, in, out, useSidechain, sidechain);
}

// A test signal with peaks, sign changes and quiet stretches.
template <typename Sample>
std::vector<Sample> signal (int frames, double phase)
{
	// A fast sine under a slow sine envelope: the envelope crosses zero near i = 1047 (pi /
	// 0.003), giving quiet stretches, and phase shifts the carrier so that channels differ.
	std::vector<Sample> s (frames);
	for (int i = 0; i < frames; ++i)
		s[i] = static_cast<Sample> (0.9 * std::sin (0.05 * i + phase) * std::sin (0.003 * i));
	return s;
}

// Slots 16 and 17 are set to 0.3 and 0.7; MixArithmetic and DryAndWetSwitches use those values
// directly as the dry and wet factors.
Compressor compressingEngine ()
{
	Compressor engine (kRate);
	test::setProcessorDefaults (engine);
	engine.setParameter (1, 0.5); // -30 dB
	engine.setParameter (2, 0.75);
	engine.setParameter (4, 0.2); // 12 dB make-up, gliding
	engine.setParameter (6, 0.2);
	engine.setParameter (16, 0.3);
	engine.setParameter (17, 0.7);
	return engine;
}

// The gains an engine applies, frame by frame, to a detector signal: a twin
// engine fed with 1.0 on its main input writes exactly g into its output.
std::vector<double> gainsOf (Compressor twin, const std::vector<double>& detector)
{
	// With the mix on, dry and wet terms would be added to the output; with it off the output is
	// the compressed signal, which here is the gain alone.
	twin.setMixEnabled (false);
	const int frames = static_cast<int> (detector.size ());
	std::vector<double> ones (frames, 1.0), gains (frames);
	const double* in[] = {ones.data ()};
	double* out[] = {gains.data ()};
	// Mono with the sidechain switch on, so the given detector vector drives the gain. twin is a
	// by-value copy, and callers pass a fresh compressingEngine() so it starts where the engine
	// under test started.
	twin.process64 (1, frames, in, out, true, detector.data ());
	return gains;
}

template <typename Sample>
std::vector<double> widened (const std::vector<Sample>& s)
{
	return std::vector<double> (s.begin (), s.end ());
}

template <typename Sample>
class BlockProcessing : public ::testing::Test
{
protected:
	Compressor engine {kRate};
	void SetUp () override { test::setProcessorDefaults (engine); }
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (BlockProcessing, SampleTypes);

TYPED_TEST (BlockProcessing, DefaultsPassTheSignalUnchanged)
{
	using Sample = TypeParam;
	const int frames = 300;
	const auto left = signal<Sample> (frames, 0.0);
	const auto right = signal<Sample> (frames, 1.0);
	// Exact equality, with and without the mix, shows that at defaults neither gain nor mixing
	// changes any sample.
	for (bool mix : {false, true})
	{
		Compressor engine (kRate);
		test::setProcessorDefaults (engine);
		engine.setMixEnabled (mix);
		std::vector<Sample> outL (frames), outR (frames), outM (frames);
		const Sample* in[] = {left.data (), right.data ()};
		Sample* out[] = {outL.data (), outR.data ()};
		process (engine, 2, frames, in, out, false, nullptr);
		EXPECT_EQ (outL, left) << "mix " << mix;
		EXPECT_EQ (outR, right) << "mix " << mix;

		Sample* mono[] = {outM.data ()};
		// The same engine runs a mono block after the stereo one; its meters then reflect only
		// this second block.
		process (engine, 1, frames, in, mono, false, nullptr);
		EXPECT_EQ (outM, left) << "mix " << mix;

		// Dry and wet factors are 0.5 each: their meters read half the input.
		EXPECT_EQ (engine.getMeter (5), engine.getMeter (1) * 0.5) << "mix " << mix;
		EXPECT_EQ (engine.getMeter (7), engine.getMeter (1) * 0.5) << "mix " << mix;
		EXPECT_EQ (engine.getMeter (3), engine.getMeter (1)) << "mix " << mix;
		// This shows the meters saw real signal, so the equalities above do not hold merely as 0
		// == 0.
		EXPECT_GT (engine.getMeter (1), 0.5) << "mix " << mix;
	}
}

TYPED_TEST (BlockProcessing, MonoWritesChannelZeroOnly)
{
	using Sample = TypeParam;
	Compressor engine = compressingEngine ();
	const int frames = 200;
	const auto input = signal<Sample> (frames, 0.3);
	auto inputCopy = input;
	// Both outputs start at the sentinel 7. The right one must come back untouched, and in holds
	// one pointer, so channel 1 is neither read nor written.
	std::vector<Sample> outL (frames, Sample (7)), outR (frames, Sample (7));
	const Sample* in[] = {inputCopy.data ()};
	Sample* out[] = {outL.data (), outR.data ()};
	process (engine, 1, frames, in, out, false, nullptr);

	EXPECT_EQ (inputCopy, input);
	EXPECT_EQ (outR, std::vector<Sample> (frames, Sample (7)));
	const auto gains = gainsOf (compressingEngine (), widened (input));
	for (int i = 0; i < frames; ++i)
		ASSERT_EQ (outL[i], static_cast<Sample> (gains[i]) * input[i]) << "frame " << i;
	// In mono the right-channel meters mirror the left ones pair by pair.
	EXPECT_EQ (engine.getMeter (1), engine.getMeter (2));
	EXPECT_EQ (engine.getMeter (3), engine.getMeter (4));
	EXPECT_EQ (engine.getMeter (5), engine.getMeter (6));
	EXPECT_EQ (engine.getMeter (7), engine.getMeter (8));
}

TYPED_TEST (BlockProcessing, StereoSeparateAndInPlace)
{
	using Sample = TypeParam;
	const int frames = 256;
	const auto left = signal<Sample> (frames, 0.0);
	const auto right = signal<Sample> (frames, 2.0);

	Compressor separate = compressingEngine ();
	auto inL = left, inR = right;
	std::vector<Sample> outL (frames), outR (frames);
	const Sample* in[] = {inL.data (), inR.data ()};
	Sample* out[] = {outL.data (), outR.data ()};
	process (separate, 2, frames, in, out, false, nullptr);
	EXPECT_EQ (inL, left);
	EXPECT_EQ (inR, right);

	Compressor inPlace = compressingEngine ();
	Sample* io[] = {inL.data (), inR.data ()};
	// One array serves as both inputs and outputs; the run must match the separate run sample for
	// sample and leave the same state.
	process (inPlace, 2, frames, io, io, false, nullptr);
	EXPECT_EQ (inL, outL);
	EXPECT_EQ (inR, outR);
	EXPECT_TRUE (sameState (separate, inPlace));
}

// Linked stereo: the louder channel drives one gain for both.
TYPED_TEST (BlockProcessing, LinkedStereoDetector)
{
	using Sample = TypeParam;
	const int frames = 500;
	const std::vector<Sample> left (frames, Sample (0.5)), right (frames, Sample (-0.8));
	std::vector<Sample> outL (frames), outR (frames);
	Compressor engine = compressingEngine ();
	const Sample* in[] = {left.data (), right.data ()};
	Sample* out[] = {outL.data (), outR.data ()};
	process (engine, 2, frames, in, out, false, nullptr);

	// The detector is |Sample(-0.8)| widened to double, so in float it carries the same rounding
	// of -0.8 that the engine sees.
	const auto gains = gainsOf (compressingEngine (),
	                            std::vector<double> (frames, std::fabs (double (Sample (-0.8)))));
	for (int i = 0; i < frames; ++i)
	{
		const Sample g = static_cast<Sample> (gains[i]);
		ASSERT_EQ (outL[i], g * Sample (0.5)) << "frame " << i;
		ASSERT_EQ (outR[i], g * Sample (-0.8)) << "frame " << i;
	}
	EXPECT_LT (gains.back (), 0.5); // it does compress
}

TYPED_TEST (BlockProcessing, SidechainDrivesTheDetector)
{
	using Sample = TypeParam;
	const int frames = 400;
	const auto left = signal<Sample> (frames, 0.0);
	const auto right = signal<Sample> (frames, 1.0);
	auto key = signal<Sample> (frames, 2.5);
	for (auto& k : key)
		k = Sample (-2) * k; // louder than the main input, negative half the time
	std::vector<Sample> outL (frames), outR (frames);
	Compressor engine = compressingEngine ();
	const Sample* in[] = {left.data (), right.data ()};
	Sample* out[] = {outL.data (), outR.data ()};
	process (engine, 2, frames, in, out, true, key.data ());

	std::vector<double> detector (frames);
	double inputPeak = 0.0;
	for (int i = 0; i < frames; ++i)
	{
		detector[i] = std::fabs (double (key[i]));
		// Only the left input's peak is tracked, because meter 1 is the left input meter.
		inputPeak = std::fmax (inputPeak, std::fabs (double (left[i])));
	}
	const auto gains = gainsOf (compressingEngine (), detector);
	for (int i = 0; i < frames; ++i)
	{
		const Sample g = static_cast<Sample> (gains[i]);
		ASSERT_EQ (outL[i], g * left[i]) << "frame " << i;
		ASSERT_EQ (outR[i], g * right[i]) << "frame " << i;
	}
	EXPECT_EQ (engine.getMeter (1), inputPeak); // the input meters show the main input

	// Without the switch the sidechain pointer is not read.
	Compressor plain = compressingEngine ();
	process (plain, 2, frames, in, out, false, nullptr);
	// nullptr is passed as the key, so the result also shows that meters follow the main input
	// with or without a key.
	EXPECT_EQ (plain.getMeter (1), inputPeak);
}

// The arithmetic of each sample type: for 32 bits the gain is narrowed to
// float and multiplied in float, dry and wet are formed in double from the
// float values and narrowed, and their sum is a float sum.
TYPED_TEST (BlockProcessing, MixArithmetic)
{
	using Sample = TypeParam;
	const int frames = 512;
	const auto left = signal<Sample> (frames, 0.0);
	const auto right = signal<Sample> (frames, 0.7);
	std::vector<double> detector (frames);
	// The linked detector is formed in double from the louder channel, as the engine forms it.
	for (int i = 0; i < frames; ++i)
		detector[i] = std::fmax (std::fabs (double (left[i])), std::fabs (double (right[i])));

	Compressor engine = compressingEngine ();
	engine.setMixEnabled (true);
	std::vector<Sample> outL (frames), outR (frames);
	const Sample* in[] = {left.data (), right.data ()};
	Sample* out[] = {outL.data (), outR.data ()};
	process (engine, 2, frames, in, out, false, nullptr);

	const auto gains = gainsOf (compressingEngine (), detector);
	// These equal slots 16 and 17 as compressingEngine sets them.
	const double dryFactor = 0.3, wetFactor = 0.7;
	double meters[8] = {};
	for (int i = 0; i < frames; ++i)
	{
		const Sample g = static_cast<Sample> (gains[i]);
		const Sample x[2] = {left[i], right[i]};
		const Sample o[2] = {outL[i], outR[i]};
		for (int ch = 0; ch < 2; ++ch)
		{
			const Sample compressed = g * x[ch];
			const Sample dry = static_cast<Sample> (double (x[ch]) * dryFactor);
			const Sample wet = static_cast<Sample> (double (compressed) * wetFactor);
			const Sample sum = wet + dry;
			ASSERT_EQ (o[ch], sum) << "frame " << i << " channel " << ch;
			// meters[2 * m + ch] follows the engine's order (input, output, dry, wet, each left
			// then right), and getMeter (m + 1) reads them back.
			const Sample values[4] = {x[ch], sum, dry, wet};
			for (int m = 0; m < 4; ++m)
				meters[2 * m + ch] = std::fmax (meters[2 * m + ch], std::fabs (double (values[m])));
		}
	}
	for (int m = 0; m < 8; ++m)
		EXPECT_EQ (engine.getMeter (m + 1), meters[m]) << "meter " << m + 1;
}

TYPED_TEST (BlockProcessing, DryAndWetSwitches)
{
	using Sample = TypeParam;
	const int frames = 128;
	const auto input = signal<Sample> (frames, 0.4);
	const Sample* in[] = {input.data ()};

	std::vector<Sample> reference (frames);
	Sample* refOut[] = {reference.data ()};
	Compressor plain = compressingEngine ();
	process (plain, 1, frames, in, refOut, false, nullptr);

	struct
	{
		const char* name;
		double dryOn, wetOn;
	} const cases[] = {{"dry off", 0.0, 1.0}, {"wet off", 1.0, 0.0}, {"both off", 0.0, 0.0}};
	for (const auto& c : cases)
	{
		// Without the mix the switches change only the dry and wet meters.
		Compressor engine = compressingEngine ();
		// Slot 18 switches dry and slot 19 switches wet; each takes 0 or 1 here.
		engine.setParameter (18, c.dryOn);
		engine.setParameter (19, c.wetOn);
		std::vector<Sample> output (frames);
		Sample* out[] = {output.data ()};
		process (engine, 1, frames, in, out, false, nullptr);
		EXPECT_EQ (output, reference) << c.name;
		// Each meter reads zero exactly when its own switch is off.
		EXPECT_EQ (engine.getMeter (5) == 0.0, c.dryOn == 0.0) << c.name;
		EXPECT_EQ (engine.getMeter (7) == 0.0, c.wetOn == 0.0) << c.name;

		// With the mix they silence their part.
		Compressor mixed = compressingEngine ();
		mixed.setMixEnabled (true);
		mixed.setParameter (18, c.dryOn);
		mixed.setParameter (19, c.wetOn);
		// output is reused, and out still points into it.
		process (mixed, 1, frames, in, out, false, nullptr);
		for (int i = 0; i < frames; ++i)
		{
			// The switch value multiplies in double, so "both off" makes both terms 0 and every
			// output sample 0.
			const Sample dry = static_cast<Sample> (double (input[i]) * 0.3 * c.dryOn);
			const Sample wet = static_cast<Sample> (double (reference[i]) * 0.7 * c.wetOn);
			ASSERT_EQ (output[i], wet + dry) << c.name << ", frame " << i;
		}
	}
}

TYPED_TEST (BlockProcessing, EmptyBlockAndUnknownModes)
{
	using Sample = TypeParam;
	const int frames = 64;
	const auto input = signal<Sample> (frames, 0.1);
	std::vector<Sample> output (frames);
	const Sample* in[] = {input.data ()};
	Sample* out[] = {output.data ()};
	Compressor engine = compressingEngine ();
	process (engine, 1, frames, in, out, false, nullptr);
	ASSERT_GT (engine.getMeter (1), 0.0);

	// expected differs from before only in its zeroed meters.
	const Compressor before = engine;
	Compressor expected = before;
	for (double& meter : expected.meters)
		meter = 0.0;

	// No frame, or a mode that reads and writes nothing: the meters are
	// cleared, and the end-of-block step leaves these ordinary values alone.
	for (int32_t n : {0, -5})
	{
		// Stereo mode with 0 or -5 frames while in holds a single pointer: no frame may be read.
		engine = before;
		process (engine, 2, n, in, out, false, nullptr);
		EXPECT_TRUE (sameState (engine, expected)) << n << " frames";
	}
	for (int32_t mode : {0, 3, -1})
	{
		engine = before;
		// Null buffers with useSidechain true: an unknown mode must dereference nothing.
		process (engine, mode, frames, static_cast<const Sample* const*> (nullptr),
		         static_cast<Sample* const*> (nullptr), true, static_cast<const Sample*> (nullptr));
		EXPECT_TRUE (sameState (engine, expected)) << "mode " << mode;
	}
}

TYPED_TEST (BlockProcessing, MetersTakeAbsolutePeaksOfTheBlockAlone)
{
	using Sample = TypeParam;
	const std::vector<Sample> loud = {Sample (0.9), Sample (-0.95)};
	const std::vector<Sample> quiet = {Sample (0.3), Sample (-0.6), Sample (0.6), Sample (-0.2)};
	std::vector<Sample> output (4);
	Sample* out[] = {output.data ()};
	Compressor engine (kRate);
	test::setProcessorDefaults (engine);

	const Sample* first[] = {loud.data ()};
	process (engine, 1, 2, first, out, false, nullptr);
	// The expected peak is the magnitude of -0.95 as stored in the sample type, so it holds in
	// float too.
	EXPECT_EQ (engine.getMeter (1), double (Sample (0.95)));

	const Sample* second[] = {quiet.data ()};
	process (engine, 1, 4, second, out, false, nullptr);
	// Every meter reads 0.6, not 0.95, so the peak from the first block is gone. Meters 1 to 4 are
	// input and output for both channels: at defaults output equals input, and mono mirrors left
	// into right.
	for (int32_t index : {1, 2, 3, 4})
		EXPECT_EQ (engine.getMeter (index), double (Sample (0.6))) << index;
}

TYPED_TEST (BlockProcessing, ThresholdGlide)
{
	using Sample = TypeParam;
	const int frames = 2205; // 50 ms
	const std::vector<Sample> silence (frames);
	std::vector<Sample> output (frames);
	const Sample* in[] = {silence.data ()};
	Sample* out[] = {output.data ()};

	Compressor engine (kRate);
	// No processor defaults here: the engine keeps its own defaults and only slot 1 changes.
	engine.setParameter (1, 2.0 / 3.0);
	process (engine, 1, frames, in, out, false, nullptr);
	// After 50 ms the smoothed threshold is still short of its target, so the glide lasts longer
	// than this block.
	EXPECT_TRUE (matchesFigure (engine.thresholdSmoothed, "-3.9967325"));
	EXPECT_TRUE (matchesFigure (engine.thresholdTarget, "-2.3025851"));
}

// Frame i uses the make-up in use after frame i - 1: the first frame of a
// block still has the old value.
TYPED_TEST (BlockProcessing, MakeupGlideStartsAfterTheFirstFrame)
{
	using Sample = TypeParam;
	Compressor engine (kRate);
	test::setProcessorDefaults (engine);
	engine.setParameter (4, 1.0);
	const std::vector<Sample> ones (3, Sample (1));
	std::vector<Sample> output (3);
	const Sample* in[] = {ones.data ()};
	Sample* out[] = {output.data ()};
	process (engine, 1, 3, in, out, false, nullptr);

	const double target = engine.makeupTarget;
	const double afterOne = target * engine.smoothCoef;
	const double afterTwo = (target - afterOne) * engine.smoothCoef + afterOne;
	// The first frame uses the make-up from before any glide step; afterOne assumes the glide
	// starts from 0, where exp (0) = 1.
	EXPECT_EQ (output[0], Sample (1));
	EXPECT_EQ (output[1], static_cast<Sample> (std::exp (afterOne)));
	EXPECT_EQ (output[2], static_cast<Sample> (std::exp (afterTwo)));
	// One glide step follows each frame, including the last, so three steps ran in this block.
	EXPECT_EQ (engine.makeupSmoothed, (target - afterTwo) * engine.smoothCoef + afterTwo);
}

// An infinite sample, or in double one whose square overflows, reads as the
// floor, as a silent frame does: only its own frame differs from a twin that
// saw silence there, and the engine stays finite.
TYPED_TEST (BlockProcessing, NonFiniteDetectorReadsAsTheFloor)
{
	using Sample = TypeParam;
	std::vector<Sample> values = {std::numeric_limits<Sample>::infinity (),
	                              -std::numeric_limits<Sample>::infinity ()};
	// 1e200 is finite in double, but its square, 1e400, is beyond the double range.
	if (sizeof (Sample) == sizeof (double))
		values.push_back (static_cast<Sample> (1e200));
	// The value sits at frame 100 of a 200-frame first block; the second, 100-frame block shows
	// whether anything carried over.
	const int frames = 300, first = 200, at = 100;
	for (const Sample value : values)
	{
		for (const bool useSidechain : {false, true})
		{
			for (const bool autoRelease : {false, true})
			{
				auto left = signal<Sample> (frames, 0.0), right = signal<Sample> (frames, 1.0);
				auto key = signal<Sample> (frames, 2.0);
				auto quietLeft = left, quietRight = right, quietKey = key;
				if (useSidechain)
				{
					key[at] = value;
					quietKey[at] = 0;
				}
				else
				{
					left[at] = value;
					// The twin gets zero on both channels at that frame, so its linked detector
					// reads 0, the silent case.
					quietLeft[at] = quietRight[at] = 0;
				}
				Compressor engine = compressingEngine (), twin = compressingEngine ();
				engine.setParameter (9, autoRelease ? 1.0 : 0.0);
				twin.setParameter (9, autoRelease ? 1.0 : 0.0);
				std::vector<Sample> outL (frames), outR (frames), twinL (frames), twinR (frames);
				// Two blocks: the value in the first, the second block after it.
				for (const int start : {0, first})
				{
					const int n = start == 0 ? first : frames - first;
					const Sample* in[] = {left.data () + start, right.data () + start};
					const Sample* quiet[] = {quietLeft.data () + start, quietRight.data () + start};
					Sample* out[] = {outL.data () + start, outR.data () + start};
					Sample* twinOut[] = {twinL.data () + start, twinR.data () + start};
					process (engine, 2, n, in, out, useSidechain, key.data () + start);
					process (twin, 2, n, quiet, twinOut, useSidechain, quietKey.data () + start);
				}
				const std::string name = std::to_string (double (value)) +
				                         (useSidechain ? " in the sidechain" : " in the input") +
				                         (autoRelease ? ", auto release" : "");
				for (int i = 0; i < frames; ++i)
				{
					// In the input case the engine's frame holds the non-finite sample itself, so
					// that one output cannot match. In the sidechain case the main inputs are
					// identical and every frame must match.
					if (i == at && !useSidechain)
						continue;
					ASSERT_EQ (outL[i], twinL[i]) << name << ", frame " << i;
					ASSERT_EQ (outR[i], twinR[i]) << name << ", frame " << i;
					ASSERT_TRUE (std::isfinite (outL[i]) && std::isfinite (outR[i])) << name;
				}
				// Equal states after both blocks mean the value left no trace in any follower.
				EXPECT_TRUE (sameState (engine, twin)) << name;
				for (double state : {engine.heldReduction, engine.reduction, engine.crestPeak,
				                     engine.crestAverage, engine.makeupAverage})
					EXPECT_TRUE (std::isfinite (state)) << name;
				EXPECT_GT (engine.reduction, 0.0) << name; // it still compresses
			}
		}
	}
}

//------------------------------------------------------------------------
TEST (BlockProcessing32, DryIsFormedInDoubleThenNarrowed)
{
	Compressor engine (kRate);
	test::setProcessorDefaults (engine);
	engine.setMixEnabled (true);
	engine.setParameter (16, 0.3);
	engine.setParameter (18, 1.0);
	engine.setParameter (19, 0.0);
	const float input = 0.7f;
	float output = 0.0f;
	const float* in[] = {&input};
	float* out[] = {&output};
	engine.process32 (1, 1, in, out, false, nullptr);

	// 0.7f widened to double, times 0.3, then narrowed gives 0.20999999f, one float step below the
	// float product.
	EXPECT_EQ (output, 0.20999999f);
	EXPECT_TRUE (matchesFigure (output, "0.209999993"));
	EXPECT_NE (output, 0.21000001f); // the float product
	EXPECT_EQ (0.7f * 0.3f, 0.21000001f);
}

TEST (BlockProcessing32, GainIsNarrowedToFloat)
{
	// A gain with more bits than a float holds: float(g) * x differs from
	// float(g * x) for some frames.
	Compressor engine = compressingEngine ();
	const int frames = 2048;
	const auto input = signal<float> (frames, 0.2);
	std::vector<float> output (frames);
	const float* in[] = {input.data ()};
	float* out[] = {output.data ()};
	engine.process32 (1, frames, in, out, false, nullptr);

	std::vector<double> detector (frames);
	for (int i = 0; i < frames; ++i)
		detector[i] = std::fabs (double (input[i]));
	const auto gains = gainsOf (compressingEngine (), detector);
	int differing = 0;
	for (int i = 0; i < frames; ++i)
	{
		ASSERT_EQ (output[i], static_cast<float> (gains[i]) * input[i]) << "frame " << i;
		// Counts frames where rounding the double product g * x gives a different float. At least
		// one must differ, or the exact check above could not tell the two orders apart.
		differing += static_cast<float> (gains[i] * input[i]) != output[i];
	}
	EXPECT_GT (differing, 0);
}

//------------------------------------------------------------------------
// The end-of-block step adds and takes away 1e-18 from every detector state.
TEST (EndOfBlock, FlushesVanishingStates)
{
	// The ulp of 1e-18 is 2^-112, because 1e-18 lies in [2^-60, 2^-59). 1e-35 is under half an ulp
	// and vanishes. 1e-34, about 2^-112.9, rounds up to one ulp. 1e-30, about 5192.3 ulps, rounds
	// to 5192 ulps. 0.5 and -2 pass unchanged.
	struct
	{
		double value;
		const char* figure;
		double exact;
	} const cases[] = {
	    {1e-35, "0", 0.0},
	    {-1e-35, "0", 0.0},
	    {1e-34, "1.9259299e-34", std::ldexp (1.0, -112)},
	    {1e-30, "9.9994283e-31", std::ldexp (5192.0, -112)},
	    {0.5, "0.5", 0.5},
	    {-2.0, "-2", -2.0},
	};
	for (const auto& c : cases)
	{
		Compressor engine (kRate);
		double* states[] = {&engine.heldReduction,     &engine.reduction,      &engine.makeupAverage,
		                    &engine.thresholdSmoothed, &engine.makeupSmoothed, &engine.crestPeak,
		                    &engine.crestAverage};
		for (double* s : states)
			*s = c.value;
		engine.thresholdTarget = c.value;
		engine.makeupTarget = c.value;
		// Mode 2 with 0 frames and null buffers runs only the meter reset and the end-of-block
		// step.
		engine.process64 (2, 0, nullptr, nullptr, false, nullptr);

		for (double* s : states)
		{
			EXPECT_EQ (*s, c.exact) << c.value;
			EXPECT_TRUE (matchesFigure (*s, c.figure)) << c.value;
		}
		EXPECT_EQ (engine.thresholdTarget, c.value); // targets are not touched
		EXPECT_EQ (engine.makeupTarget, c.value);
	}
}

// Through long silence the decaying followers end at 0 or at a few units of
// 2^-112, where one block's decay rounds back to the same value: never in the
// subnormal range.
TEST (EndOfBlock, SilenceKeepsTheFollowersOutOfSubnormals)
{
	for (bool autoRelease : {false, true})
	{
		Compressor engine = compressingEngine ();
		engine.setParameter (9, autoRelease ? 1.0 : 0.0);
		const int frames = 512;
		const auto loud = signal<float> (frames, 0.0);
		const std::vector<float> silence (frames);
		std::vector<float> output (frames);
		float* out[] = {output.data ()};
		const float* in[] = {loud.data ()};
		engine.process32 (1, frames, in, out, false, nullptr);
		ASSERT_GT (engine.heldReduction, 0.0);

		const float* quiet[] = {silence.data ()};
		// 4000 blocks of 512 frames, about 46 s at 44100 Hz.
		for (int block = 0; block < 4000; ++block)
		{
			engine.process32 (1, frames, quiet, out, false, nullptr);
			for (double state : {engine.heldReduction, engine.reduction, engine.makeupAverage,
			                     engine.crestPeak, engine.crestAverage})
				ASSERT_NE (std::fpclassify (state), FP_SUBNORMAL) << "block " << block;
		}
		// 2^-112 is about 1.9e-34, so a few units of it stay well below 1e-31.
		EXPECT_LT (engine.heldReduction, 1e-31) << "auto release " << autoRelease;
		EXPECT_LT (engine.reduction, 1e-31) << "auto release " << autoRelease;
		EXPECT_EQ (engine.getMeter (0), 1.0) << "auto release " << autoRelease;
	}
}

} // namespace
} // namespace Vst
} // namespace Steinberg
