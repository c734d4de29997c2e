// The block operations against a frame-by-frame loop over computeGain: every output sample, every
// meter and every field of the engine, bit for bit, over a long varied programme, for each
// combination of sample size, channels, buffer layout, detector source, mix, settings and block
// size. The block loop may arrange its work as it likes; its results may not move.
#include "compressor.h"
#include "dsptestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace {

using test::sameState;

// Each of the programme's eight segments lasts kRate / 8 = 6000 frames, and both engines run at
// this rate.
constexpr double kRate = 48000.0;
// Adding then subtracting this value rounds to zero any state smaller than half its ulp (2^-113);
// referenceBlock does this once per block, as EndOfBlock expects the engine to.
constexpr double kFlushOffset = 1e-18;
constexpr double kPi = 3.14159265358979323846;

// One block as the frame-by-frame definition gives it.
template <typename Sample>
void referenceBlock (Compressor& e, int32_t mode, int32_t numSamples, const Sample* const* inputs,
                     Sample* const* outputs, bool useSidechain, const Sample* sidechain)
{
	// Meters hold the peaks of the current block only. For a mode other than 1 or 2, this reset
	// and the flush below are all that happens.
	for (double& meter : e.meters)
		meter = 0.0;
	// mode is the channel count: 1 reads and writes channel 0 only, and 2 is linked stereo.
	if (mode == 1 || mode == 2)
	{
		const bool stereo = mode == 2;
		for (int32_t i = 0; i < numSamples; ++i)
		{
			const Sample xL = inputs[0][i];
			// In mono xR repeats channel 0, so the detector is |xL| and the right meters mirror
			// the left ones.
			const Sample xR = inputs[stereo ? 1 : 0][i];
			const double detector = useSidechain
			                            ? double (std::abs (sidechain[i]))
			                            : double (std::max (std::abs (xL), std::abs (xR)));
			// The gain is computed in double and narrowed before any multiply, so float engines
			// multiply in float.
			const Sample g = static_cast<Sample> (e.computeGain (detector));
			const double dryFactor = e.dryOn * e.dryGain;
			const double wetFactor = e.wetOn * e.wetGain;
			const Sample cL = g * xL, cR = g * xR;
			// Dry and wet are formed in double from sample-type values and then narrowed, while
			// the output sum stays in the sample type; changing either precision shifts results by
			// a rounding step.
			const Sample dL = static_cast<Sample> (double (xL) * dryFactor);
			const Sample dR = static_cast<Sample> (double (xR) * dryFactor);
			const Sample wL = static_cast<Sample> (double (cL) * wetFactor);
			const Sample wR = static_cast<Sample> (double (cR) * wetFactor);
			// Without the mix the output is the compressed signal alone, but dry and wet are still
			// computed for their meters.
			const Sample oL = e.mixEnabled ? Sample (wL + dL) : cL;
			const Sample oR = e.mixEnabled ? Sample (wR + dR) : cR;
			outputs[0][i] = oL;
			// In mono this writes the same slot again with the same value. In place, both inputs
			// were read above, so the overwrite cannot affect this frame.
			outputs[stereo ? 1 : 0][i] = oR;
			// The glides advance after the frame's gain is taken, so frame i uses the values
			// reached after frame i - 1. Each step covers smoothCoef of the remaining distance.
			e.thresholdSmoothed =
			    (e.thresholdTarget - e.thresholdSmoothed) * e.smoothCoef + e.thresholdSmoothed;
			e.makeupSmoothed =
			    (e.makeupTarget - e.makeupSmoothed) * e.smoothCoef + e.makeupSmoothed;
			// Meter order is input, output, dry and wet, each left then right. A NaN magnitude
			// fails the comparison below and never becomes a peak.
			const Sample values[8] = {xL, xR, oL, oR, dL, dR, wL, wR};
			for (int m = 0; m < 8; ++m)
			{
				const double magnitude = double (std::abs (values[m]));
				if (magnitude > e.meters[m])
					e.meters[m] = magnitude;
			}
		}
	}
	// Seven detector states are flushed once per block, not per frame; the targets are left alone.
	for (double* state : {&e.heldReduction, &e.reduction, &e.makeupAverage, &e.thresholdSmoothed,
	                      &e.makeupSmoothed, &e.crestPeak, &e.crestAverage})
		*state = (*state + kFlushOffset) - kFlushOffset;
}

// The overloads map the sample type to the 32- or 64-bit entry point so the templated compare can
// call one name.
void blockOf (Compressor& e, int32_t mode, int32_t n, const float* const* in, float* const* out,
              bool useSidechain, const float* sidechain)
{
	e.process32 (mode, n, in, out, useSidechain, sidechain);
}

void blockOf (Compressor& e, int32_t mode, int32_t n, const double* const* in,
              double* const* out, bool useSidechain, const double* sidechain)
{
	e.process64 (mode, n, in, out, useSidechain, sidechain);
}

// One second in eight segments: silence, steady tones at -30 dB and -6 dB, clicks up to +6 dBFS in
// silence, a sweep of noisy tone from -80 dB to +6 dBFS, a steady +6 dBFS tone, bursts that
// change the crest factor, and a fade into tiny values. Channel 2 is the sidechain key.
struct Programme
{
	std::vector<double> channel[3];

	Programme ()
	{
		const int segment = static_cast<int> (kRate / 8);
		// A fixed seed makes the noise, and so the whole programme, identical on every run.
		uint32_t noiseState = 12345;
		auto noise = [&] {
			// A linear congruential step modulo 2^32 by unsigned wrap-around; the top 24 bits are
			// scaled by 2 / 2^24 into [-1, 1).
			noiseState = noiseState * 1664525u + 1013904223u;
			return (noiseState >> 8) * (2.0 / 16777216.0) - 1.0;
		};
		for (int i = 0; i < 8 * segment; ++i)
		{
			// j restarts at 0 in each segment, so each segment's tones start from phase zero.
			const int part = i / segment;
			const int j = i % segment;
			const double t = j / kRate;
			const double tone = std::sin (2.0 * kPi * 997.0 * t);
			const double other = std::sin (2.0 * kPi * 211.0 * t + 0.5);
			double left = 0.0, right = 0.0;
			switch (part)
			{
				case 0: break;
				case 1:
					left = 0.0316 * tone;
					right = 0.0316 * other;
					break;
				case 2:
					left = 0.5 * tone;
					right = 0.45 * other;
					break;
				case 3:
					// Left clicks come every 1500 frames: +1.0 at multiples of 3000 and -2.0
					// between them (j = 1500, 4500). The right channel gets 1.5 at j = 7, 2307 and
					// 4607.
					if (j % 1500 == 0)
						left = j % 3000 == 0 ? 1.0 : -2.0;
					if (j % 2300 == 7)
						right = 1.5;
					break;
				case 4:
				{
					// The level rises linearly in dB: -80 dB at j = 0, -37 dB at mid-segment,
					// nearing +6 dB at the end.
					const double level = std::pow (10.0, (-80.0 + 86.0 * j / segment) / 20.0);
					left = level * (0.8 * tone + 0.2 * noise ());
					right = level * (0.8 * other + 0.2 * noise ());
					break;
				}
				case 5:
					left = 2.0 * tone;
					right = -2.0 * other;
					break;
				case 6:
				{
					// The level switches between 0.9 and 0.01 every 300 frames, giving twenty runs
					// per segment.
					const double level = (j / 300) % 2 == 0 ? 0.9 : 0.01;
					left = level * noise ();
					right = level * tone;
					break;
				}
				case 7:
				{
					// The amplitude falls by 30 decades across the segment, on top of the 1e-3 and
					// 1e-6 scales, which drives the followers toward the flush range.
					const double level = std::pow (10.0, -30.0 * j / segment);
					left = level * 1e-3 * tone;
					right = level * 1e-6 * noise ();
					break;
				}
			}
			channel[0].push_back (left);
			channel[1].push_back (right);
			// The key leads the input and is louder in the quiet parts.
			const double key = 1.5 * right + 0.3 * std::sin (2.0 * kPi * 3.0 * i / kRate) * left;
			// In the click segment the key is the inverted left channel: the same magnitudes with
			// the opposite sign.
			channel[2].push_back (part == 3 ? -left : key);
		}
	}
	int frames () const { return static_cast<int> (channel[0].size ()); }
};

// Built once on first use and shared by every test and both sample types.
const Programme& programme ()
{
	static const Programme p;
	return p;
}

struct Settings
{
	const char* name;
	void (*apply) (Compressor&);
};

// Automatic attack and make-up are off so the fixed values apply; NonFiniteSamplesAndFactors
// reuses this and then overrides the dry and wet gains.
void processorSettings (Compressor& e, bool autoRelease)
{
	e.setParameter (kSlotAutoAttack, 0.0);
	e.setParameter (kSlotAutoMakeup, 0.0);
	e.setParameter (kSlotThreshold, 0.6);
	e.setParameter (kSlotRatio, 0.75);
	e.setParameter (kSlotMakeup, 0.1);
	e.setParameter (kSlotAttack, 0.4);
	e.setParameter (kSlotRelease, 0.3);
	e.setParameter (kSlotAutoRelease, autoRelease ? 1.0 : 0.0);
	e.setParameter (kSlotDryGain, 0.3);
	e.setParameter (kSlotWetGain, 0.8);
}

const Settings kSettings[] = {
    {"auto release off", [] (Compressor& e) { processorSettings (e, false); }},
    {"auto release on", [] (Compressor& e) { processorSettings (e, true); }},
    // The engine's own defaults keep automatic attack, make-up and ceiling on.
    {"everything automatic, hard knee",
     [] (Compressor& e) {
	     e.setParameter (kSlotThreshold, 0.5);
	     e.setParameter (kSlotRatio, 0.9);
	     e.setParameter (kSlotKnee, 0.0);
	     e.setParameter (kSlotWetOn, 0.0);
     }},
};

// Changes between blocks, at the first block that starts at or after the frame: the glides of
// threshold and make-up and a new ratio then run inside blocks.
void changeAt (Compressor& e, int frame, int blockStart, int blockSize)
{
	// True only for the first block starting at or after at. With blocks of 4096, frame / 5 = 9600
	// is reached at block start 12288, since 12288 - 4096 = 8192 < 9600.
	auto reached = [&] (int at) { return blockStart >= at && blockStart - blockSize < at; };
	if (reached (frame / 5))
	{
		e.setParameter (kSlotThreshold, 0.3);
		e.setParameter (kSlotMakeup, 0.25);
	}
	if (reached (frame / 2))
		e.setParameter (kSlotRatio, 0.5);
	if (reached (frame * 3 / 4))
	{
		e.setParameter (kSlotThreshold, 0.8);
		e.setParameter (kSlotDryOn, 0.0);
	}
}

// mode is also the channel count, inPlace makes outputs alias inputs, and sidechain feeds
// programme channel 2 as the key.
struct Layout
{
	int32_t mode;
	bool inPlace;
	bool sidechain;
	bool mix;
};

// The programme in the sample type, and the buffers of both engines, allocated once.
template <typename Sample>
struct Buffers
{
	Buffers ()
	{
		const Programme& p = programme ();
		for (int ch = 0; ch < 2; ++ch)
		{
			input[ch].assign (p.channel[ch].begin (), p.channel[ch].end ());
			for (auto* buffer : {&blockIo[ch], &frameIo[ch], &blockOut[ch], &frameOut[ch]})
				buffer->resize (p.frames ());
		}
		key.assign (p.channel[2].begin (), p.channel[2].end ());
	}
	std::vector<Sample> input[2], key;
	// Outputs that are the inputs (in place), and separate outputs.
	std::vector<Sample> blockIo[2], frameIo[2], blockOut[2], frameOut[2];
};

template <typename Sample>
void compare (Buffers<Sample>& buffers, const Settings& settings, const Layout& layout,
              int blockSize)
{
	const int frames = programme ().frames ();
	// Only these channels are compared at the end; in mono, channel 1 is copied but never
	// processed.
	const int channels = layout.mode;
	auto& input = buffers.input;
	auto& key = buffers.key;
	auto& blockIo = buffers.blockIo;
	auto& frameIo = buffers.frameIo;
	auto& blockOut = buffers.blockOut;
	auto& frameOut = buffers.frameOut;
	for (int ch = 0; ch < 2; ++ch)
	{
		// Each call resets the in-place buffers to the programme and the separate outputs to zero,
		// so no earlier combination leaks in.
		blockIo[ch] = frameIo[ch] = input[ch];
		std::fill (blockOut[ch].begin (), blockOut[ch].end (), Sample (0));
		std::fill (frameOut[ch].begin (), frameOut[ch].end (), Sample (0));
	}

	Compressor blockEngine (kRate);
	settings.apply (blockEngine);
	blockEngine.setMixEnabled (layout.mix);
	// The twin is copied after the settings and the mix switch, so both engines start identical
	// field for field.
	Compressor frameEngine = blockEngine;

	const std::string name = std::string (settings.name) + (channels == 2 ? ", stereo" : ", mono") +
	                         (layout.inPlace ? ", in place" : ", separate") +
	                         (layout.sidechain ? ", sidechain" : "") + (layout.mix ? ", mix" : "") +
	                         ", blocks of " + std::to_string (blockSize);
	double deepestReduction = 0.0;
	for (int start = 0; start < frames; start += blockSize)
	{
		// The last block is short when blockSize does not divide 48000: 48000 - 11 * 4096 = 2944
		// frames.
		const int32_t n = std::min (blockSize, frames - start);
		// Both engines get the same changes at the same block start, before that block is
		// processed.
		changeAt (blockEngine, frames, start, blockSize);
		changeAt (frameEngine, frames, start, blockSize);

		auto pointers = [&] (std::vector<Sample>* io, std::vector<Sample>* out, const Sample** in,
		                     Sample** outs) {
			for (int ch = 0; ch < 2; ++ch)
			{
				// In place, each engine works on its own copy, so neither run disturbs the other's
				// input.
				in[ch] = (layout.inPlace ? io[ch].data () : input[ch].data ()) + start;
				outs[ch] = (layout.inPlace ? io[ch].data () : out[ch].data ()) + start;
			}
		};
		const Sample* blockIn[2];
		Sample* blockOuts[2];
		const Sample* frameIn[2];
		Sample* frameOuts[2];
		pointers (blockIo, blockOut, blockIn, blockOuts);
		pointers (frameIo, frameOut, frameIn, frameOuts);
		const Sample* sidechain = layout.sidechain ? key.data () + start : nullptr;

		blockOf (blockEngine, layout.mode, n, blockIn, blockOuts, layout.sidechain, sidechain);
		referenceBlock (frameEngine, layout.mode, n, frameIn, frameOuts, layout.sidechain,
		                sidechain);

		// State is compared after every block, so a divergence is reported at the block where it
		// first appears.
		ASSERT_TRUE (sameState (blockEngine, frameEngine)) << name << ", block at " << start;
		deepestReduction = std::max (deepestReduction, blockEngine.reduction);
		// Indexes 0 through 8 are checked, nine meters in all.
		for (int32_t meter = 0; meter <= 8; ++meter)
		{
			ASSERT_TRUE (
			    test::sameBits (blockEngine.getMeter (meter), frameEngine.getMeter (meter)))
			    << name << ", meter " << meter << ", block at " << start;
		}
	}
	for (int ch = 0; ch < channels; ++ch)
	{
		const auto& a = layout.inPlace ? blockIo[ch] : blockOut[ch];
		const auto& b = layout.inPlace ? frameIo[ch] : frameOut[ch];
		const auto same = [] (Sample x, Sample y) { return test::sameBits (x, y); };
		// The streamed message is built only when the assertion fails, so *mismatch.first is then
		// a real element.
		const auto mismatch = std::mismatch (a.begin (), a.end (), b.begin (), same);
		ASSERT_TRUE (mismatch.first == a.end ())
		    << name << ", channel " << ch << ", frame " << (mismatch.first - a.begin ()) << ": "
		    << *mismatch.first << " vs " << *mismatch.second;
	}
	EXPECT_GT (deepestReduction, 1.0) << name; // more than 8.7 dB: the programme does compress
}

template <typename Sample>
class BlockLoop : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (BlockLoop, SampleTypes);

TYPED_TEST (BlockLoop, MatchesTheFrameByFrameDefinitionBitForBit)
{
	Buffers<TypeParam> buffers;
	// 3 settings × 2 modes × 2 layouts × 2 sidechain × 2 mix × 6 sizes gives 288 comparisons per
	// sample type. Size 1 puts every frame in its own block.
	for (const auto& settings : kSettings)
		for (const int32_t mode : {1, 2})
			for (const bool inPlace : {false, true})
				for (const bool sidechain : {false, true})
					for (const bool mix : {false, true})
						for (const int blockSize : {1, 63, 64, 65, 512, 4096})
						{
							compare (buffers, settings, {mode, inPlace, sidechain, mix}, blockSize);
							// An ASSERT inside compare returns only from compare, so the loop
							// checks here and stops at the first failing combination.
							if (::testing::Test::HasFatalFailure ())
								return;
						}
}

// Infinite, NaN and signed-zero samples with dry and wet factors of 0, below 0, infinite and NaN:
// the block loop's outputs and meters are still those of the frame-by-frame definition.
TYPED_TEST (BlockLoop, NonFiniteSamplesAndFactors)
{
	using Sample = TypeParam;
	using Limits = std::numeric_limits<Sample>;
	const Sample inf = Limits::infinity (), nan = Limits::quiet_NaN ();
	// The four blocks go through the same engines in turn, so non-finite values also reach states
	// carried into later blocks.
	const std::vector<std::vector<Sample>> blocks = {
	    {Sample (0.5), -inf, Sample (-0.25), nan, Sample (0), Sample (-0.0), inf, Sample (2)},
	    std::vector<Sample> (8, Sample (0)),
	    std::vector<Sample> (8, inf),
	    {nan, nan, Sample (0.1), nan},
	};
	// Used directly as dry and wet gains: 5 × 5 × 2 = 50 engine pairs.
	const double factors[] = {0.3, 0.0, -0.5, Limits::infinity (), Limits::quiet_NaN ()};
	for (const double dry : factors)
	{
		for (const double wet : factors)
		{
			for (const bool mix : {false, true})
			{
				Compressor blockEngine (kRate);
				processorSettings (blockEngine, true);
				blockEngine.setParameter (kSlotDryGain, dry);
				blockEngine.setParameter (kSlotWetGain, wet);
				blockEngine.setMixEnabled (mix);
				Compressor frameEngine = blockEngine;
				const std::string name = "dry " + std::to_string (dry) + ", wet " +
				                         std::to_string (wet) + (mix ? ", mix" : "");
				for (const auto& left : blocks)
				{
					// The right channel is the left block reversed, so which channel is louder
					// changes from frame to frame.
					const std::vector<Sample> right (left.rbegin (), left.rend ());
					const int32_t n = static_cast<int32_t> (left.size ());
					std::vector<Sample> blockL (n), blockR (n), frameL (n), frameR (n);
					const Sample* in[] = {left.data (), right.data ()};
					Sample* blockOut[] = {blockL.data (), blockR.data ()};
					Sample* frameOut[] = {frameL.data (), frameR.data ()};
					blockOf (blockEngine, 2, n, in, blockOut, false, nullptr);
					// The cast gives nullptr the sample type so the template argument can be
					// deduced.
					referenceBlock (frameEngine, 2, n, in, frameOut, false,
					                static_cast<const Sample*> (nullptr));
					// Which NaN a sum of two NaNs gives is the compiler's choice of operand order.
					auto same = [] (Sample a, Sample b) {
						return test::sameBits (a, b) || (std::isnan (a) && std::isnan (b));
					};
					for (int32_t i = 0; i < n; ++i)
					{
						ASSERT_TRUE (same (blockL[i], frameL[i])) << name << ", frame " << i;
						ASSERT_TRUE (same (blockR[i], frameR[i])) << name << ", frame " << i;
					}
					// Engine state must still match under sameState; only the output samples may
					// hold different NaNs.
					ASSERT_TRUE (sameState (blockEngine, frameEngine)) << name;
				}
			}
		}
	}
}

} // namespace
} // namespace Vst
} // namespace Steinberg
