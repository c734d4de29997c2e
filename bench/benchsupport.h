#pragma once

// Shared by the benchmarks: the programme they process and the per-frame report, so that the
// engine, the processors and the floor are measured on the same audio in the same units.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace Bench {

constexpr double kRate = 48000.0;
constexpr int kBlocks = 64; // a few blocks of varied programme per iteration

// kBlocks blocks of a stereo signal whose level moves between -26 dB and full scale, and
// room for one block of output.
template <typename Sample>
struct Programme
{
	explicit Programme (int frames)
	{
		const int total = frames * kBlocks;
		for (auto* channel : {&left, &right})
			channel->resize (total);
		for (int i = 0; i < total; ++i)
		{
			const double envelope = 0.05 + 0.9 * std::fabs (std::sin (0.0007 * i));
			left[i] = static_cast<Sample> (envelope * std::sin (0.031 * i));
			right[i] = static_cast<Sample> (envelope * std::sin (0.017 * i + 1.0));
		}
		outLeft.resize (frames);
		outRight.resize (frames);
	}
	std::vector<Sample> left, right, outLeft, outRight;
};

// Reports the time per frame ("per_frame") of an iteration that processes kBlocks blocks.
inline void reportPerFrame (benchmark::State& state, int frames)
{
	state.counters["per_frame"] = benchmark::Counter (
	    static_cast<double> (frames) * kBlocks,
	    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	state.SetItemsProcessed (state.iterations () * frames * kBlocks);
}

} // namespace Bench
} // namespace Vst
} // namespace Steinberg
