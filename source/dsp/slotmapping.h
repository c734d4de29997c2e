#pragma once

#include <cmath>

namespace Steinberg {
namespace Vst {

// How the engine's slots turn a normalised value into plain units. The parameter texts use the
// same figures and functions, so that what a text says cannot drift from what the engine does.

// Threshold spans -kDbRange..0 dB, make-up 0..kDbRange dB, both linear in x.
constexpr double kDbRange = 60.0;

// Ends of a logarithmic time slot, in seconds.
struct TimeScale
{
	double minTime;
	double maxTime;
};

constexpr TimeScale kAttackScale {0.0001, 0.2};
constexpr TimeScale kReleaseScale {0.005, 2.0};

// Time of x on the logarithmic scale from min (x = 0) to max (x = 1); x is not limited.
inline double logScale (double x, double min, double max)
{
	const double lnMin = std::log (min);
	return std::exp ((std::log (max) - lnMin) * x + lnMin);
}

// The x whose time is t.
inline double logScaleInverse (double t, double min, double max)
{
	const double lnMin = std::log (min);
	return (std::log (t) - lnMin) / (std::log (max) - lnMin);
}

} // namespace Vst
} // namespace Steinberg
