#include "compressor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Steinberg {
namespace Vst {

namespace {

constexpr double kEpsilon = 1e-6; // -120 dB on the detector, squared or not
constexpr double kAttackMinTime = 0.0001;
constexpr double kAttackMaxTime = 0.2;
constexpr double kReleaseMinTime = 0.005;
constexpr double kReleaseMaxTime = 2.0;
constexpr double kDbRange = 60.0;
constexpr double kMakeupAverageMinTime = 1.0;
constexpr double kMakeupAverageMaxTime = 4.0;
constexpr double kCrestMinTime = 0.005;
constexpr double kCrestMaxTime = 2.0;
constexpr double kReductionFloorBels = -3.0; // -60 dB
constexpr double kCeilingBels = -0.0005; // -0.01 dB
constexpr double kKneeWidthBels = 1.5; // 30 dB
constexpr double kSmoothTime = 0.05; // glide of threshold and make-up
constexpr double kDbPerDecade = 20.0;
constexpr double kSwitchOn = 0.5;

// Default plain values of the time slots.
constexpr double kDefaultAttackTime = 0.005;
constexpr double kDefaultReleaseTime = 0.05;
constexpr double kDefaultAutoAttackMaxTime = 0.08;
constexpr double kDefaultAutoReleaseMaxTime = 1.0;
constexpr double kDefaultCrestTime = 0.2;
constexpr double kDefaultMakeupAverageTime = 2.5;

// Added and taken away again at the end of every block: whatever is far below
// it vanishes, so that followers decaying through silence reach 0 instead of
// crawling through subnormal numbers.
constexpr double kFlushOffset = 1e-18;

double belsToLn (double bels)
{
	return std::log (std::pow (10.0, bels));
}

bool isOn (double x)
{
	return x >= kSwitchOn; // NaN reads as off
}

double logScale (double x, double min, double max)
{
	const double lnMin = std::log (min);
	return std::exp ((std::log (max) - lnMin) * x + lnMin);
}

double logScaleInverse (double t, double min, double max)
{
	const double lnMin = std::log (min);
	return (std::log (t) - lnMin) / (std::log (max) - lnMin);
}

// s moves the fraction c of the way towards t.
inline double follow (double s, double t, double c)
{
	return (t - s) * c + s;
}

inline void flush (double& value)
{
	value = (value + kFlushOffset) - kFlushOffset;
}

} // namespace

//------------------------------------------------------------------------
Compressor::Compressor (double sampleRate)
: epsilon (kEpsilon)
, attackMinTime (kAttackMinTime)
, attackMaxTime (kAttackMaxTime)
, releaseMinTime (kReleaseMinTime)
, releaseMaxTime (kReleaseMaxTime)
, dbRange (kDbRange)
, makeupAverageMinTime (kMakeupAverageMinTime)
, makeupAverageMaxTime (kMakeupAverageMaxTime)
, crestMinTime (kCrestMinTime)
, crestMaxTime (kCrestMaxTime)
, reductionFloor (belsToLn (kReductionFloorBels))
, ceiling (belsToLn (kCeilingBels))
, sampleRate (sampleRate)
, mixEnabled (false)
, meters {}
{
	// The slots set every switch, target, time and coefficient; the
	// coefficients need sampleRate, which is set above.
	for (int32_t slot = 0; slot < kNumSlots; ++slot)
	{
		double x = 0.0;
		switch (slot)
		{
			case kSlotReductionMeter:
			case kSlotKnee:
			case kSlotAutoMakeup:
			case kSlotAutoAttack:
			case kSlotAutoRelease:
			case kSlotCeiling:
			case kSlotDryOn:
			case kSlotWetOn: x = 1.0; break;
			case kSlotThreshold:
			case kSlotRatio:
			case kSlotMakeup: x = 0.0; break;
			case kSlotUnused:
			case kSlotDryGain:
			case kSlotWetGain: x = 0.5; break;
			case kSlotAttack:
				x = logScaleInverse (kDefaultAttackTime, attackMinTime, attackMaxTime);
				break;
			case kSlotRelease:
				x = logScaleInverse (kDefaultReleaseTime, releaseMinTime, releaseMaxTime);
				break;
			case kSlotAutoAttackMax:
				x = logScaleInverse (kDefaultAutoAttackMaxTime, attackMinTime, attackMaxTime);
				break;
			case kSlotAutoReleaseMax:
				x = logScaleInverse (kDefaultAutoReleaseMaxTime, releaseMinTime, releaseMaxTime);
				break;
			case kSlotCrest:
				x = logScaleInverse (kDefaultCrestTime, crestMinTime, crestMaxTime);
				break;
			case kSlotMakeupAverage:
				x = logScaleInverse (kDefaultMakeupAverageTime, makeupAverageMinTime,
				                     makeupAverageMaxTime);
				break;
			default: break;
		}
		setParameter (slot, x);
	}

	smoothCoef = 1.0 - std::exp (-1.0 / (sampleRate * kSmoothTime));

	skipGlide ();

	heldReduction = 0.0;
	reduction = 0.0;
	makeupAverage = 0.0;
	crestPeak = epsilon;
	crestAverage = epsilon;

	kneeWidth = belsToLn (kKneeWidthBels);
}

//------------------------------------------------------------------------
void Compressor::setParameter (int32_t slot, double x)
{
	switch (slot)
	{
		case kSlotReductionMeter: reductionMeterOn = isOn (x); break;
		case kSlotThreshold:
			thresholdTarget = belsToLn ((1.0 - x) * dbRange / -kDbPerDecade);
			break;
		case kSlotRatio: slope = x; break;
		case kSlotKnee: kneeOn = isOn (x); break;
		case kSlotMakeup: makeupTarget = belsToLn (x * dbRange / kDbPerDecade); break;
		case kSlotAutoMakeup: autoMakeup = isOn (x); break;
		case kSlotAttack:
			attackTime = logScale (x, attackMinTime, attackMaxTime);
			attackCoef = timeToCoef (attackTime);
			break;
		case kSlotAutoAttack: autoAttack = isOn (x); break;
		case kSlotRelease:
			releaseCoef = timeToCoef (logScale (x, releaseMinTime, releaseMaxTime));
			break;
		case kSlotAutoRelease: autoRelease = isOn (x); break;
		case kSlotUnused: break;
		case kSlotAutoAttackMax:
			autoAttackMaxTime = logScale (x, attackMinTime, attackMaxTime);
			break;
		case kSlotAutoReleaseMax:
			autoReleaseMaxTime = logScale (x, releaseMinTime, releaseMaxTime);
			break;
		case kSlotCrest: crestCoef = timeToCoef (logScale (x, crestMinTime, crestMaxTime)); break;
		case kSlotMakeupAverage:
			makeupAverageCoef =
			    timeToCoef (logScale (x, makeupAverageMinTime, makeupAverageMaxTime));
			break;
		case kSlotCeiling: ceilingOn = isOn (x); break;
		case kSlotDryGain: dryGain = x; break;
		case kSlotWetGain: wetGain = x; break;
		case kSlotDryOn: dryOn = x; break;
		case kSlotWetOn: wetOn = x; break;
		default: break;
	}
}

//------------------------------------------------------------------------
double Compressor::getMeter (int32_t index) const
{
	if (index == 0)
	{
		if (!reductionMeterOn)
			return 1.0;
		const double reading = (-reduction - reductionFloor) / (0.0 - reductionFloor);
		return std::min (std::max (reading, 0.0), 1.0);
	}
	if (index >= 1 && index <= 8)
		return meters[index - 1];
	return 0.0;
}

//------------------------------------------------------------------------
void Compressor::setMixEnabled (bool on)
{
	mixEnabled = on;
}

void Compressor::skipGlide ()
{
	thresholdSmoothed = thresholdTarget;
	makeupSmoothed = makeupTarget;
}

//------------------------------------------------------------------------
double Compressor::timeToCoef (double seconds) const
{
	// Zero, negative and NaN times follow at once.
	if (seconds > 0.0)
		return 1.0 - std::exp (-1.0 / (seconds * sampleRate));
	return 1.0;
}

//------------------------------------------------------------------------
double Compressor::computeGain (double detector)
{
	// A value whose square is not finite (infinite, NaN, or in double above about
	// 1e154) reads as the floor, for the crest followers and the level alike: an
	// infinite square would leave them at infinity and NaN for good.
	if (!(detector * detector <= std::numeric_limits<double>::max ()))
		detector = epsilon;

	// Comparisons are written "not greater than" so that NaN takes the floor.
	double squared = detector * detector;
	if (!(squared > epsilon))
		squared = epsilon;

	crestAverage = follow (crestAverage, squared, crestCoef);
	const double peakFollowed = follow (crestPeak, squared, crestCoef);
	crestPeak = peakFollowed > squared ? peakFollowed : squared;
	const double crest = crestPeak / crestAverage;

	double attackSeconds = attackTime;
	double attackCoefNow = attackCoef;
	if (autoAttack)
	{
		attackSeconds = autoAttackMaxTime * 2.0 / crest;
		attackCoefNow = timeToCoef (attackSeconds);
	}
	double releaseCoefNow = releaseCoef;
	if (autoRelease)
		releaseCoefNow = timeToCoef (autoReleaseMaxTime * 2.0 / crest - attackSeconds);

	double level = detector;
	if (!(level > epsilon))
		level = epsilon;
	level = std::log (level);

	const double overshoot = level - thresholdSmoothed;
	const double makeupOffset = thresholdSmoothed * (-slope) * (-0.5);

	const double knee = kneeOn ? kneeWidth : 0.0;
	const double halfKnee = knee * 0.5;
	double kneeOvershoot = 0.0;
	if (overshoot >= halfKnee)
		kneeOvershoot = overshoot;
	else if (overshoot > -halfKnee && overshoot < halfKnee)
		kneeOvershoot = (1.0 / (knee + knee)) * (halfKnee + overshoot) * (halfKnee + overshoot);

	const double staticReduction = -(kneeOvershoot * -slope);

	// Smooth decoupled peak detector: the release stage rises at once, the
	// attack stage follows it.
	const double released = follow (heldReduction, staticReduction, releaseCoefNow);
	heldReduction = staticReduction > released ? staticReduction : released;
	reduction = follow (reduction, heldReduction, attackCoefNow);

	makeupAverage = follow (makeupAverage, -reduction - makeupOffset, makeupAverageCoef);

	if (!autoMakeup)
		return std::exp (-reduction + makeupSmoothed);

	const double compressedLevel = level - reduction;
	if (ceilingOn && compressedLevel - (makeupAverage + makeupOffset) > ceiling)
		makeupAverage = compressedLevel - makeupOffset - ceiling;
	return std::exp (-reduction - (makeupAverage + makeupOffset));
}

//------------------------------------------------------------------------
void Compressor::process32 (int32_t mode, int32_t numSamples, const float* const* inputs,
                            float* const* outputs, bool useSidechain, const float* sidechain)
{
	processBlock (mode, numSamples, inputs, outputs, useSidechain, sidechain);
}

void Compressor::process64 (int32_t mode, int32_t numSamples, const double* const* inputs,
                            double* const* outputs, bool useSidechain, const double* sidechain)
{
	processBlock (mode, numSamples, inputs, outputs, useSidechain, sidechain);
}

//------------------------------------------------------------------------
// One body for both sample types. The gain and the compressed samples are of
// the sample type; dry and wet are formed in double and then narrowed to it.
// For double samples every narrowing is the identity.
template <typename Sample>
void Compressor::processBlock (int32_t mode, int32_t numSamples, const Sample* const* inputs,
                               Sample* const* outputs, bool useSidechain,
                               const Sample* sidechain)
{
	const bool stereo = mode == 2;
	const bool known = mode == 1 || stereo;

	for (double& meter : meters)
		meter = 0.0;

	if (known && numSamples > 0)
	{
		const Sample* inL = inputs[0];
		const Sample* inR = stereo ? inputs[1] : inputs[0];
		Sample* outL = outputs[0];
		Sample* outR = stereo ? outputs[1] : outputs[0];

		// The factors are fixed for the block and computeGain touches neither
		// them nor the peaks, so both live in locals across its calls.
		const double dryFactor = dryOn * dryGain;
		const double wetFactor = wetOn * wetGain;
		double peaks[8] = {};

		for (int32_t i = 0; i < numSamples; ++i)
		{
			const Sample xL = inL[i];
			const Sample xR = inR[i];

			const double detector =
			    useSidechain ? static_cast<double> (std::abs (sidechain[i]))
			                 : static_cast<double> (std::max (std::abs (xL), std::abs (xR)));
			const Sample gain = static_cast<Sample> (computeGain (detector));

			const Sample cL = gain * xL;
			const Sample cR = gain * xR;
			const Sample dL = static_cast<Sample> (static_cast<double> (xL) * dryFactor);
			const Sample dR = static_cast<Sample> (static_cast<double> (xR) * dryFactor);
			const Sample wL = static_cast<Sample> (static_cast<double> (cL) * wetFactor);
			const Sample wR = static_cast<Sample> (static_cast<double> (cR) * wetFactor);

			Sample oL = cL;
			Sample oR = cR;
			if (mixEnabled)
			{
				oL = wL + dL;
				oR = wR + dR;
			}
			outL[i] = oL;
			outR[i] = oR;

			// The gain of the next frame uses the values after this one.
			thresholdSmoothed = follow (thresholdSmoothed, thresholdTarget, smoothCoef);
			makeupSmoothed = follow (makeupSmoothed, makeupTarget, smoothCoef);

			const Sample values[8] = {xL, xR, oL, oR, dL, dR, wL, wR};
			for (int m = 0; m < 8; ++m)
			{
				const double magnitude = static_cast<double> (std::abs (values[m]));
				peaks[m] = magnitude > peaks[m] ? magnitude : peaks[m];
			}
		}
		for (int m = 0; m < 8; ++m)
			meters[m] = peaks[m];
	}

	flush (heldReduction);
	flush (reduction);
	flush (makeupAverage);
	flush (thresholdSmoothed);
	flush (makeupSmoothed);
	flush (crestPeak);
	flush (crestAverage);
}

} // namespace Vst
} // namespace Steinberg
