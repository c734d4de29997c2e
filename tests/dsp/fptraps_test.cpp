// The engine raises no division by zero, invalid operation or overflow for finite input at
// any setting: a host that traps them (debugging builds do) must survive every block.

#include "compressor.h"
#include "fptraps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace {

using Test::FloatingPointTraps;

constexpr double kRate = 44100.0;
// Each run covers only whole blocks: of the 110250 samples that programme makes, 215 blocks
// (110080 samples) are processed and the last 170 are skipped.
constexpr int32_t kBlock = 512;

// One configuration. Each slot pair is handed to setParameter in list order, and mix goes to
// setMixEnabled. An empty list leaves the engine as its constructor made it.
struct Setting
{
	const char* name;
	std::vector<std::pair<int32_t, double>> slots;
	bool mix;
};

// The engine's own defaults are the soft knee with every automatic slot on.
const Setting kSettings[] = {
    {"engine defaults: soft knee, everything automatic", {}, false},
    {"hard knee, everything automatic", {{kSlotKnee, 0.}}, false},
    {"hard knee, manual times and make-up",
     {{kSlotKnee, 0.}, {kSlotAutoAttack, 0.}, {kSlotAutoRelease, 0.}, {kSlotAutoMakeup, 0.}},
     false},
    {"hard knee, automatic release only",
     {{kSlotKnee, 0.}, {kSlotAutoAttack, 0.}, {kSlotAutoMakeup, 0.}}, false},
    {"soft knee, manual", {{kSlotAutoAttack, 0.}, {kSlotAutoRelease, 0.}, {kSlotAutoMakeup, 0.}},
     false},
    {"hard knee, 4:1, 24 dB make-up, mixed",
     {{kSlotKnee, 0.}, {kSlotAutoAttack, 0.}, {kSlotAutoRelease, 0.}, {kSlotAutoMakeup, 0.},
      {kSlotRatio, 0.75}, {kSlotMakeup, 0.4}},
     true},
    {"hard knee, infinite ratio, shortest times, full make-up",
     {{kSlotKnee, 0.}, {kSlotAutoAttack, 0.}, {kSlotAutoRelease, 0.}, {kSlotAutoMakeup, 0.},
      {kSlotRatio, 1.}, {kSlotAttack, 0.}, {kSlotRelease, 0.}, {kSlotMakeup, 1.},
      {kSlotThreshold, 0.}},
     true},
    {"hard knee, infinite ratio, automatic make-up with ceiling",
     {{kSlotKnee, 0.}, {kSlotRatio, 1.}, {kSlotThreshold, 1.}}, false},
};

// A loud second at full scale, a silent second, then half a second 60 dB down.
template <typename Sample>
std::vector<Sample> programme ()
{
	std::vector<Sample> s (static_cast<size_t> (2.5 * kRate));
	for (size_t i = 0; i < s.size (); ++i)
	{
		// The amplitude switches at samples 44100 and 88200. The phase step of 0.0625 rad per
		// sample gives a period of about 100.5 samples.
		const double amplitude = i < kRate ? 1.0 : i < 2 * kRate ? 0.0 : 0.001;
		s[i] = static_cast<Sample> (amplitude * std::sin (0.0625 * double (i)));
	}
	return s;
}

Compressor engineFor (const Setting& setting)
{
	Compressor engine (kRate);
	for (const auto& [slot, x] : setting.slots)
		engine.setParameter (slot, x);
	engine.setMixEnabled (setting.mix);
	return engine;
}

template <typename Sample>
void runBlocks (Compressor& engine, const std::vector<Sample>& input, bool stereo,
                bool sidechain)
{
	std::vector<Sample> left (kBlock), right (kBlock);
	for (size_t start = 0; start + kBlock <= input.size (); start += kBlock)
	{
		// Both channels and the sidechain read the same input, so a stereo run sees two identical
		// channels.
		const Sample* in[] = {input.data () + start, input.data () + start};
		Sample* out[] = {left.data (), right.data ()};
		// Chosen at compile time: float buffers go to process32 and double buffers to process64.
		if constexpr (sizeof (Sample) == sizeof (float))
			engine.process32 (stereo ? 2 : 1, kBlock, in, out, sidechain, in[0]);
		else
			engine.process64 (stereo ? 2 : 1, kBlock, in, out, sidechain, in[0]);
	}
}

TEST (FloatingPointTraps, TheEngineRaisesNoneAtAnySetting)
{
	const auto input32 = programme<float> ();
	const auto input64 = programme<double> ();
	// Three ways to drive the engine: process32 in stereo blocks, process64 in mono blocks with
	// the sidechain on, and computeGain once per sample on the absolute value of the double input.
	struct Path
	{
		const char* name;
		void (*run) (Compressor&, const std::vector<float>&, const std::vector<double>&);
	} paths[] = {
	    {"32-bit stereo",
	     [] (Compressor& e, const std::vector<float>& in32, const std::vector<double>&) {
		     runBlocks (e, in32, true, false);
	     }},
	    {"64-bit mono with sidechain",
	     [] (Compressor& e, const std::vector<float>&, const std::vector<double>& in64) {
		     runBlocks (e, in64, false, true);
	     }},
	    {"computeGain",
	     [] (Compressor& e, const std::vector<float>&, const std::vector<double>& in64) {
		     for (double x : in64)
			     e.computeGain (std::abs (x));
	     }},
	};
	for (const auto& setting : kSettings)
	{
		for (const auto& path : paths)
		{
			const std::string context = std::string (setting.name) + ", " + path.name;
			SCOPED_TRACE (context);
			// A fresh engine for every setting and path, so no filter or meter state carries over
			// from one run to the next.
			Compressor engine = engineFor (setting);
			{
				// The traps cover only the engine's work and the meter reads; the finiteness check
				// and gtest's own bookkeeping run after they end. context is declared outside this
				// scope, so the c_str given to traps stays valid while they are set.
				FloatingPointTraps traps (context.c_str ());
				path.run (engine, input32, input64);
				// Reads meters 0 to 8 so that their computations also run with the traps set.
				for (int32_t meter = 0; meter <= 8; ++meter)
					engine.getMeter (meter);
			}
			// The reduction must also stay finite after every block of the run.
			EXPECT_TRUE (std::isfinite (engine.reduction));
		}
	}
}

// volatile stops the compiler from folding 1.0 / 0.0 at build time, so the division happens with
// the traps set. The child process must then exit with code 1 and print the context that was given
// to traps.
TEST (FloatingPointTraps, ADivisionByZeroEndsTheProcess)
{
	// The guard of the test above: with the traps set, the first such operation is fatal.
	EXPECT_EXIT (
	    {
		    FloatingPointTraps traps ("probe");
		    volatile double zero = 0.0;
		    volatile double quotient = 1.0 / zero;
		    (void)quotient;
	    },
	    ::testing::ExitedWithCode (1), "trapped in: probe");
}

} // namespace
} // namespace Vst
} // namespace Steinberg
