// Per-frame cost of the engine's block processing, against a floor loop of
// the same shape that does only the two transcendental calls per frame that
// the gain computer cannot avoid (one log, one exp).
#include "benchsupport.h"
#include "compressor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using Steinberg::Vst::Compressor;
using namespace Steinberg::Vst::Bench;

void configure (Compressor& engine, bool autoRelease)
{
	// As the processors set it up: -30 dB, 4:1, soft knee, 6 dB make-up.
	engine.setParameter (7, 0.0);
	engine.setParameter (5, 0.0);
	engine.setParameter (1, 0.5);
	engine.setParameter (2, 0.75);
	engine.setParameter (4, 0.1);
	engine.setParameter (9, autoRelease ? 1.0 : 0.0);
}

void run (Compressor& e, int32_t mode, int32_t n, const float* const* in, float* const* out)
{
	e.process32 (mode, n, in, out, false, nullptr);
}

void run (Compressor& e, int32_t mode, int32_t n, const double* const* in, double* const* out)
{
	e.process64 (mode, n, in, out, false, nullptr);
}

// Arguments: channels (1 or 2), automatic release (0 or 1), frames per block.
template <typename Sample>
void BM_Engine (benchmark::State& state)
{
	const int32_t mode = static_cast<int32_t> (state.range (0));
	const bool autoRelease = state.range (1) != 0;
	const int frames = static_cast<int> (state.range (2));
	Programme<Sample> programme (frames);
	Compressor engine (kRate);
	configure (engine, autoRelease);
	Sample* out[] = {programme.outLeft.data (), programme.outRight.data ()};

	for (auto _ : state)
	{
		for (int block = 0; block < kBlocks; ++block)
		{
			const Sample* in[] = {programme.left.data () + block * frames,
			                      programme.right.data () + block * frames};
			run (engine, mode, frames, in, out);
		}
		benchmark::DoNotOptimize (programme.outLeft.data ());
		benchmark::ClobberMemory ();
	}
	reportPerFrame (state, frames);
}

// The floor: one std::log and one std::exp per frame in the same loop shape
// (linked detector, one gain for both channels).
template <typename Sample>
void BM_Floor (benchmark::State& state)
{
	const bool stereo = state.range (0) == 2;
	const int frames = static_cast<int> (state.range (2));
	Programme<Sample> programme (frames);
	double level = 0.0;

	for (auto _ : state)
	{
		for (int block = 0; block < kBlocks; ++block)
		{
			const Sample* inL = programme.left.data () + block * frames;
			const Sample* inR = stereo ? programme.right.data () + block * frames : inL;
			Sample* outL = programme.outLeft.data ();
			Sample* outR = stereo ? programme.outRight.data () : outL;
			for (int i = 0; i < frames; ++i)
			{
				const Sample xL = inL[i];
				const Sample xR = inR[i];
				const double detector =
				    static_cast<double> (std::fmax (std::fabs (xL), std::fabs (xR))) + 1e-6;
				level = (std::log (detector) - level) * 0.001 + level;
				const Sample gain = static_cast<Sample> (std::exp (-0.75 * level));
				outL[i] = gain * xL;
				outR[i] = gain * xR;
			}
		}
		benchmark::DoNotOptimize (level);
		benchmark::DoNotOptimize (programme.outLeft.data ());
		benchmark::ClobberMemory ();
	}
	reportPerFrame (state, frames);
}

void engineArgs (benchmark::internal::Benchmark* b)
{
	b->ArgNames ({"channels", "auto", "frames"});
	for (int64_t channels : {1, 2})
		for (int64_t autoRelease : {0, 1})
			for (int64_t frames : {64, 512})
				b->Args ({channels, autoRelease, frames});
}

void floorArgs (benchmark::internal::Benchmark* b)
{
	b->ArgNames ({"channels", "auto", "frames"});
	for (int64_t channels : {1, 2})
		for (int64_t frames : {64, 512})
			b->Args ({channels, 0, frames});
}

BENCHMARK_TEMPLATE (BM_Engine, float)->Name ("process32")->Apply (engineArgs);
BENCHMARK_TEMPLATE (BM_Engine, double)->Name ("process64")->Apply (engineArgs);
BENCHMARK_TEMPLATE (BM_Floor, float)->Name ("floor32")->Apply (floorArgs);
BENCHMARK_TEMPLATE (BM_Floor, double)->Name ("floor64")->Apply (floorArgs);

} // namespace

BENCHMARK_MAIN ();
