/*
 * Shared checks for the DSP tests. matchesFigure turns a printed decimal figure into a tolerance
 * of half a unit in its last digit. sameState compares two Compressor engines field by field
 * through their raw bits and names the first field that differs. setProcessorDefaults zeroes two
 * parameter slots of an engine through setParameter.
 */
#pragma once

#include "compressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Steinberg {
namespace Vst {
namespace test {

// Compares a value with a figure as printed (e.g. "-3.9967325", "1.9259299e-34"):
// it must lie within half a unit of the figure's last printed digit.
inline ::testing::AssertionResult matchesFigure (double actual, const char* figure)
{
	// Worked: "-3.9967325" has no exponent and 7 decimals, so the tolerance is 0.5e-7.
	// "1.9259299e-34" gives exponent -34 and 7 decimals, so 0.5e-41. "1" allows ±0.5. The exponent
	// is cut off before the decimals are counted.
	const std::string text (figure);
	const auto exponentAt = text.find_first_of ("eE");
	const std::string mantissa = text.substr (0, exponentAt);
	const int exponent = exponentAt == std::string::npos ? 0 : std::atoi (text.c_str () + exponentAt + 1);
	const auto pointAt = mantissa.find ('.');
	const int decimals =
	    pointAt == std::string::npos ? 0 : static_cast<int> (mantissa.size () - pointAt - 1);
	const double expected = std::strtod (figure, nullptr);
	// The factor 1 + 1e-9 widens the bound slightly, so a value exactly half a unit away is not
	// rejected by rounding in pow.
	const double tolerance = 0.5 * std::pow (10.0, exponent - decimals) * (1.0 + 1e-9);
	if (std::fabs (actual - expected) <= tolerance)
		return ::testing::AssertionSuccess ();
	char buffer[128];
	std::snprintf (buffer, sizeof buffer, "%.17g is not %s (tolerance %.3g)", actual, figure,
	               tolerance);
	return ::testing::AssertionFailure () << buffer;
}

template <typename T>
bool sameBits (const T& a, const T& b)
{
	// Compares object representations, so two NaNs with the same bits match while 0.0 and -0.0 do
	// not; an array field is compared whole.
	return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// Every field, bit for bit (padding excluded).
inline ::testing::AssertionResult sameState (const Compressor& a, const Compressor& b)
{
// Each use expands to an early return naming the field, stringised by #f, so only the first
// difference is reported.
#define ZK_FIELD(f)                                                                  \
	if (!sameBits (a.f, b.f))                                                        \
		return ::testing::AssertionFailure () << "field " #f " differs";
	ZK_FIELD (epsilon) ZK_FIELD (attackMinTime) ZK_FIELD (attackMaxTime)
	ZK_FIELD (releaseMinTime) ZK_FIELD (releaseMaxTime) ZK_FIELD (dbRange)
	ZK_FIELD (makeupAverageMinTime) ZK_FIELD (makeupAverageMaxTime) ZK_FIELD (crestMinTime)
	ZK_FIELD (crestMaxTime) ZK_FIELD (reductionFloor) ZK_FIELD (ceiling) ZK_FIELD (sampleRate)
	ZK_FIELD (mixEnabled) ZK_FIELD (smoothCoef) ZK_FIELD (reductionMeterOn) ZK_FIELD (kneeOn)
	ZK_FIELD (autoMakeup) ZK_FIELD (autoAttack) ZK_FIELD (autoRelease) ZK_FIELD (dryOn)
	ZK_FIELD (wetOn) ZK_FIELD (dryGain) ZK_FIELD (wetGain) ZK_FIELD (heldReduction)
	ZK_FIELD (reduction) ZK_FIELD (makeupAverage) ZK_FIELD (thresholdSmoothed)
	ZK_FIELD (thresholdTarget) ZK_FIELD (makeupSmoothed) ZK_FIELD (makeupTarget)
	ZK_FIELD (kneeWidth) ZK_FIELD (slope) ZK_FIELD (crestPeak) ZK_FIELD (crestAverage)
	ZK_FIELD (attackTime) ZK_FIELD (attackCoef) ZK_FIELD (releaseCoef)
	ZK_FIELD (autoAttackMaxTime) ZK_FIELD (autoReleaseMaxTime) ZK_FIELD (crestCoef)
	ZK_FIELD (makeupAverageCoef) ZK_FIELD (ceilingOn) ZK_FIELD (meters)
#undef ZK_FIELD
	return ::testing::AssertionSuccess ();
}

// As the processors run it: automatic attack and make-up off.
inline void setProcessorDefaults (Compressor& engine)
{
	engine.setParameter (7, 0.0);
	engine.setParameter (5, 0.0);
}

} // namespace test
} // namespace Vst
} // namespace Steinberg
