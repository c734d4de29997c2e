#pragma once

namespace Steinberg {
namespace Vst {

// Conversions between plain and normalised values, each step rounded to float.
float normalise (float value, float min, float max);
float denormalise (float x, float min, float max);
// Linear amplitude gain of a normalised decibel value.
float normalisedDbToGain (float x, float min, float max);

} // namespace Vst
} // namespace Steinberg
