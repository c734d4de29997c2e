#pragma once

#include <cstdint>

namespace Steinberg {
namespace Vst {

// Meter ballistics of one channel: a rising level is followed at once, a
// falling one sinks by 20 dB per second of audio. Computes in float.
class PeakMeter
{
public:
	PeakMeter (float sampleRate, float rangeDb);

	// peak: the block's largest absolute sample; returns (range + level) / range,
	// 1 at 0 dB, 0 at -range dB, below 0 for quieter levels.
	float update (float peak, int32_t numSamples);

	float sampleRate;
	float rangeDb;
	float levelDb;
};

} // namespace Vst
} // namespace Steinberg
