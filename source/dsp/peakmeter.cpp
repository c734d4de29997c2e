#include "peakmeter.h"

#include "decibels.h"

#include <cmath>

namespace Steinberg {
namespace Vst {

namespace {

// Quietest peak the meter resolves (-140 dB); silence reads as this level.
constexpr float kFloorPeak = 1e-7f;
constexpr float kFullScalePeak = 1.0f;
constexpr float kFallDbPerSecond = 20.0f;

float peakToDb (float peak)
{
	const float decades = std::log10 (peak);
	return kDbPerDecade * decades;
}

} // namespace

PeakMeter::PeakMeter (float sampleRate, float rangeDb)
: sampleRate (sampleRate), rangeDb (rangeDb), levelDb (peakToDb (kFloorPeak))
{
}

float PeakMeter::update (float peak, int32_t numSamples)
{
	if (peak > kFullScalePeak)
		peak = kFullScalePeak;
	// Written as "not at or above the floor" so that a NaN peak reads as silence.
	if (!(peak >= kFloorPeak))
		peak = kFloorPeak;
	const float peakDb = peakToDb (peak);

	if (levelDb > peakDb)
	{
		// The fall is not stopped at the block's peak: the next block that
		// reaches the held level sets it.
		const float seconds = static_cast<float> (numSamples) / sampleRate;
		const float fallDb = seconds * kFallDbPerSecond;
		levelDb = levelDb - fallDb;
	}
	else
	{
		levelDb = peakDb;
	}

	const float shifted = rangeDb + levelDb;
	return shifted / rangeDb;
}

} // namespace Vst
} // namespace Steinberg
