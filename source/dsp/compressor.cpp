#include "compressor.h"

#include "slotmapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Steinberg {
namespace Vst {

namespace {

constexpr double kEpsilon = 1e-6; // -120 dB on the detector, squared or not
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

// Frames per chunk of the block loop: few enough that the processor's reordering window holds
// one stage's loop together with the next, so that they overlap (4, 16 and 32 measured slower).
constexpr int32_t kChunkFrames = 8;

double belsToLn (double bels)
{
	return std::log (std::pow (10.0, bels));
}

bool isOn (double x)
{
	return x >= kSwitchOn; // NaN reads as off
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

// The gain computer's stages, one frame each. computeGain runs them in turn for one frame; the
// block loop runs each over a chunk of frames, so that the log and exp calls of many frames are
// independent of each other and of the followers' chains. A floor is written "the value if it is
// greater, else the floor", so that NaN takes the floor.

// A detector value whose square is not finite (infinite, NaN, or in double above about 1e154)
// reads as the floor, for the crest followers and the level alike: an infinite square would
// leave the followers infinite or NaN for good.
inline double usableDetector (double detector, double floor)
{
	return detector * detector <= std::numeric_limits<double>::max () ? detector : floor;
}

inline double squaredDetector (double detector, double floor)
{
	const double squared = detector * detector;
	return squared > floor ? squared : floor;
}

// The linear value whose logarithm is the level: at least the floor (-120 dB).
inline double levelArgument (double detector, double floor)
{
	return detector > floor ? detector : floor;
}

// Peak and average followers of the squared detector.
inline void followCrest (double squared, double coef, double& peak, double& average)
{
	average = follow (average, squared, coef);
	const double peakFollowed = follow (peak, squared, coef);
	peak = peakFollowed > squared ? peakFollowed : squared;
}

// The squared crest factor, which sets the automatic times.
inline double crestRatio (double peak, double average)
{
	return peak / average;
}

// One-pole coefficient of a time; zero, negative and NaN times follow at once.
inline double coefOfTime (double seconds, double sampleRate)
{
	if (seconds > 0.0)
		return 1.0 - std::exp (-1.0 / (seconds * sampleRate));
	return 1.0;
}

inline double autoAttackSeconds (double maxSeconds, double crest)
{
	return maxSeconds * 2.0 / crest;
}

inline double autoReleaseSeconds (double maxSeconds, double crest, double attackSeconds)
{
	return maxSeconds * 2.0 / crest - attackSeconds;
}

// Half the slope times the threshold: what the automatic make-up gives back from the start.
inline double makeupOffsetOf (double threshold, double slope)
{
	return threshold * (-slope) * (-0.5);
}

// The knee's width K (0 for a hard knee) with what the curve needs of it, worked out once.
struct Knee
{
	explicit Knee (double width)
	: half (width * 0.5), curve (width > 0.0 ? 1.0 / (width + width) : 0.0)
	{
	}
	double half;
	// 1 / 2K. A hard knee never reaches its curve; 0 there spares a division by zero, which
	// a host that traps floating-point exceptions would not survive.
	double curve;
};

// Reduction that the knee and the slope ask for at a level.
inline double staticReduction (double level, double threshold, const Knee& knee, double slope)
{
	const double overshoot = level - threshold;
	double kneeOvershoot = 0.0;
	if (overshoot >= knee.half)
		kneeOvershoot = overshoot;
	else if (overshoot > -knee.half && overshoot < knee.half)
		kneeOvershoot = knee.curve * (knee.half + overshoot) * (knee.half + overshoot);
	return -(kneeOvershoot * -slope);
}

// Smooth decoupled peak detector: the release stage rises at once, the attack stage follows it.
inline void followReduction (double target, double releaseCoef, double attackCoef, double& held,
                             double& reduction)
{
	const double released = follow (held, target, releaseCoef);
	held = target > released ? target : released;
	reduction = follow (reduction, held, attackCoef);
}

// The average behind the automatic make-up runs whether or not that make-up is on.
inline void followMakeupAverage (double reduction, double makeupOffset, double coef,
                                 double& average)
{
	average = follow (average, -reduction - makeupOffset, coef);
}

// Exponent of the gain with the automatic make-up; the ceiling raises the average so that the
// level after the gain is the ceiling.
inline double autoMakeupExponent (double level, double reduction, double makeupOffset,
                                  bool ceilingOn, double ceiling, double& average)
{
	const double compressedLevel = level - reduction;
	if (ceilingOn && compressedLevel - (average + makeupOffset) > ceiling)
		average = compressedLevel - makeupOffset - ceiling;
	return -reduction - (average + makeupOffset);
}

inline double manualMakeupExponent (double reduction, double makeup)
{
	return -reduction + makeup;
}

// A dry sample (input times the dry factor) or a wet one (compressed sample times the wet
// factor): formed in double, narrowed to the sample type.
template <typename Sample>
inline Sample scaled (Sample value, double factor)
{
	return static_cast<Sample> (static_cast<double> (value) * factor);
}

// A meter's peak takes a magnitude that is greater; a NaN never is.
template <typename Sample>
inline void takePeak (Sample& peak, Sample value)
{
	const Sample magnitude = std::abs (value);
	peak = magnitude > peak ? magnitude : peak;
}

// The peak of the dry (or wet) samples of a block, from the peak of the samples they are made
// from: |scaled (x, factor)| = scaled (|x|, |factor|) grows with |x|, since rounding keeps the
// order, so the largest comes from the largest |x|; NaN samples are left out on both sides. The
// product is NaN only for a NaN factor, an infinite factor and a peak of 0, or a factor of 0 and
// an infinite peak: then every sample's product is NaN or 0, and the block's peak is 0.
template <typename Sample>
inline Sample scaledPeak (Sample peak, double factor)
{
	const Sample value = scaled (peak, std::abs (factor));
	return std::isnan (value) ? Sample (0) : value;
}

} // namespace

//------------------------------------------------------------------------
Compressor::Compressor (double sampleRate)
: epsilon (kEpsilon)
, attackMinTime (kAttackScale.minTime)
, attackMaxTime (kAttackScale.maxTime)
, releaseMinTime (kReleaseScale.minTime)
, releaseMaxTime (kReleaseScale.maxTime)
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
	return coefOfTime (seconds, sampleRate);
}

//------------------------------------------------------------------------
double Compressor::computeGain (double detector)
{
	detector = usableDetector (detector, epsilon);
	followCrest (squaredDetector (detector, epsilon), crestCoef, crestPeak, crestAverage);
	const double crest = crestRatio (crestPeak, crestAverage);

	double attackSeconds = attackTime;
	double attackCoefNow = attackCoef;
	if (autoAttack)
	{
		attackSeconds = autoAttackSeconds (autoAttackMaxTime, crest);
		attackCoefNow = coefOfTime (attackSeconds, sampleRate);
	}
	double releaseCoefNow = releaseCoef;
	if (autoRelease)
		releaseCoefNow =
		    coefOfTime (autoReleaseSeconds (autoReleaseMaxTime, crest, attackSeconds), sampleRate);

	const double level = std::log (levelArgument (detector, epsilon));
	const double makeupOffset = makeupOffsetOf (thresholdSmoothed, slope);
	const double target =
	    staticReduction (level, thresholdSmoothed, Knee (kneeOn ? kneeWidth : 0.0), slope);

	followReduction (target, releaseCoefNow, attackCoefNow, heldReduction, reduction);
	followMakeupAverage (reduction, makeupOffset, makeupAverageCoef, makeupAverage);

	if (!autoMakeup)
		return std::exp (manualMakeupExponent (reduction, makeupSmoothed));
	return std::exp (
	    autoMakeupExponent (level, reduction, makeupOffset, ceilingOn, ceiling, makeupAverage));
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
// One body for both sample types. The gain and the compressed samples are of the sample type;
// dry and wet are formed in double and then narrowed to it. For double samples every narrowing
// is the identity.
//
// One frame goes: detector, crest followers, level (log), automatic times, static reduction,
// reduction followers and make-up, gain (exp), outputs, peaks. The block runs in chunks of
// frames, each stage over the whole chunk before the next: the followers' chains run in loops
// without calls, and the log and exp calls of a chunk's frames depend on no other frame, so that
// they overlap instead of waiting for each other. The arrays of a chunk live on the stack.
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

		// Settings are fixed for the block; the states live in locals across the calls.
		const double dryFactor = dryOn * dryGain;
		const double wetFactor = wetOn * wetGain;
		const Knee knee (kneeOn ? kneeWidth : 0.0);
		const bool crestSetsTimes = autoAttack || autoRelease;
		double threshold = thresholdSmoothed;
		double makeup = makeupSmoothed;
		double peak = crestPeak;
		double average = crestAverage;
		double held = heldReduction;
		double reductionNow = reduction;
		double makeupAverageNow = makeupAverage;
		// Peaks in the sample type: widening is exact and keeps the order.
		Sample inputPeaks[2] = {};
		Sample outputPeaks[2] = {};
		Sample compressedPeaks[2] = {};

		for (int32_t chunkStart = 0; chunkStart < numSamples; chunkStart += kChunkFrames)
		{
			const int n =
			    static_cast<int> (std::min<int32_t> (kChunkFrames, numSamples - chunkStart));
			const Sample* xL = inL + chunkStart;
			const Sample* xR = inR + chunkStart;
			const Sample* key = useSidechain ? sidechain + chunkStart : nullptr;

			double levelArg[kChunkFrames];
			double squared[kChunkFrames];
			double crest[kChunkFrames];
			double level[kChunkFrames];
			// Filled only while the crest factor sets the times.
			double attackSeconds[kChunkFrames];
			double attackCoefs[kChunkFrames];
			double releaseCoefs[kChunkFrames];
			double exponent[kChunkFrames];
			double gains[kChunkFrames];

			// Detector. When the crest factor sets a time, the crest followers run here, ahead
			// of the times that need them.
			for (int i = 0; i < n; ++i)
			{
				const double detector = usableDetector (
				    key ? static_cast<double> (std::abs (key[i]))
				        : static_cast<double> (std::max (std::abs (xL[i]), std::abs (xR[i]))),
				    epsilon);
				levelArg[i] = levelArgument (detector, epsilon);
				squared[i] = squaredDetector (detector, epsilon);
				if (crestSetsTimes)
				{
					followCrest (squared[i], crestCoef, peak, average);
					crest[i] = crestRatio (peak, average);
				}
			}

			// Levels and automatic times: calls that depend on no other frame.
			if (autoAttack)
			{
				for (int i = 0; i < n; ++i)
				{
					attackSeconds[i] = autoAttackSeconds (autoAttackMaxTime, crest[i]);
					attackCoefs[i] = coefOfTime (attackSeconds[i], sampleRate);
				}
			}
			if (autoRelease)
			{
				for (int i = 0; i < n; ++i)
				{
					level[i] = std::log (levelArg[i]);
					const double attackSecondsNow = autoAttack ? attackSeconds[i] : attackTime;
					releaseCoefs[i] = coefOfTime (
					    autoReleaseSeconds (autoReleaseMaxTime, crest[i], attackSecondsNow),
					    sampleRate);
				}
			}
			else
			{
				for (int i = 0; i < n; ++i)
					level[i] = std::log (levelArg[i]);
			}

			// The recursions, without a call between their steps: the crest followers (unless
			// they ran above), the threshold and make-up in use (the gain of frame i uses the
			// values after frame i - 1), the reduction and the make-up average.
			for (int i = 0; i < n; ++i)
			{
				if (!crestSetsTimes)
					followCrest (squared[i], crestCoef, peak, average);
				const double thresholdInUse = threshold;
				const double makeupInUse = makeup;
				threshold = follow (threshold, thresholdTarget, smoothCoef);
				makeup = follow (makeup, makeupTarget, smoothCoef);

				const double target = staticReduction (level[i], thresholdInUse, knee, slope);
				followReduction (target, autoRelease ? releaseCoefs[i] : releaseCoef,
				                 autoAttack ? attackCoefs[i] : attackCoef, held, reductionNow);
				const double makeupOffset = makeupOffsetOf (thresholdInUse, slope);
				followMakeupAverage (reductionNow, makeupOffset, makeupAverageCoef,
				                     makeupAverageNow);
				exponent[i] = autoMakeup ? autoMakeupExponent (level[i], reductionNow, makeupOffset,
				                                               ceilingOn, ceiling, makeupAverageNow)
				                         : manualMakeupExponent (reductionNow, makeupInUse);
			}

			for (int i = 0; i < n; ++i)
				gains[i] = std::exp (exponent[i]);

			// Outputs and peaks, without a call: the peaks stay in registers.
			Sample* oLeft = outL + chunkStart;
			Sample* oRight = outR + chunkStart;
			for (int i = 0; i < n; ++i)
			{
				const Sample gain = static_cast<Sample> (gains[i]);
				const Sample left = xL[i];
				const Sample right = xR[i];
				const Sample cL = gain * left;
				const Sample cR = gain * right;

				Sample oL = cL;
				Sample oR = cR;
				if (mixEnabled)
				{
					oL = scaled (cL, wetFactor) + scaled (left, dryFactor);
					oR = scaled (cR, wetFactor) + scaled (right, dryFactor);
					takePeak (compressedPeaks[0], cL);
					takePeak (compressedPeaks[1], cR);
				}
				oLeft[i] = oL;
				oRight[i] = oR;

				takePeak (inputPeaks[0], left);
				takePeak (inputPeaks[1], right);
				takePeak (outputPeaks[0], oL);
				takePeak (outputPeaks[1], oR);
			}
		}

		thresholdSmoothed = threshold;
		makeupSmoothed = makeup;
		crestPeak = peak;
		crestAverage = average;
		heldReduction = held;
		reduction = reductionNow;
		makeupAverage = makeupAverageNow;

		// Without the mix the output is the compressed signal. The dry and wet peaks are the
		// scaled input and compressed peaks (see scaledPeak). meters[] holds meters 1 to 8.
		if (!mixEnabled)
			std::copy (outputPeaks, outputPeaks + 2, compressedPeaks);
		for (int ch = 0; ch < 2; ++ch)
		{
			meters[kMeterInL - 1 + ch] = static_cast<double> (inputPeaks[ch]);
			meters[kMeterOutL - 1 + ch] = static_cast<double> (outputPeaks[ch]);
			meters[kMeterDryL - 1 + ch] =
			    static_cast<double> (scaledPeak (inputPeaks[ch], dryFactor));
			meters[kMeterWetL - 1 + ch] =
			    static_cast<double> (scaledPeak (compressedPeaks[ch], wetFactor));
		}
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
