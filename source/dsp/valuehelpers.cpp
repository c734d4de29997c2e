#include "valuehelpers.h"

#include "decibels.h"

#include <cmath>

namespace Steinberg {
namespace Vst {

// Every step is its own float expression so that each result is rounded to
// float before the next one: the parameter texts and the state depend on it.

float normalise (float value, float min, float max)
{
	const float offset = value - min;
	const float span = max - min;
	return offset / span;
}

float denormalise (float x, float min, float max)
{
	const float span = max - min;
	const float scaled = span * x;
	return scaled + min;
}

float normalisedDbToGain (float x, float min, float max)
{
	const float db = denormalise (x, min, max);
	const float exponent = db / kDbPerDecade;
	return std::pow (10.0f, exponent);
}

} // namespace Vst
} // namespace Steinberg
