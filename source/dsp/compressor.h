#pragma once

#include <cstdint>

namespace Steinberg {
namespace Vst {

// Parameter slots of Compressor::setParameter.
enum EngineSlot : int32_t
{
	kSlotReductionMeter = 0,
	kSlotThreshold = 1,
	kSlotRatio = 2,
	kSlotKnee = 3,
	kSlotMakeup = 4,
	kSlotAutoMakeup = 5,
	kSlotAttack = 6,
	kSlotAutoAttack = 7,
	kSlotRelease = 8,
	kSlotAutoRelease = 9,
	kSlotUnused = 10,
	kSlotAutoAttackMax = 11,
	kSlotAutoReleaseMax = 12,
	kSlotCrest = 13,
	kSlotMakeupAverage = 14,
	kSlotCeiling = 15,
	kSlotDryGain = 16,
	kSlotWetGain = 17,
	kSlotDryOn = 18,
	kSlotWetOn = 19,
	kNumSlots = 20,
};

// Indexes of Compressor::getMeter.
enum EngineMeter : int32_t
{
	kMeterReduction = 0,
	kMeterInL = 1,
	kMeterInR = 2,
	kMeterOutL = 3,
	kMeterOutR = 4,
	kMeterDryL = 5,
	kMeterDryR = 6,
	kMeterWetL = 7,
	kMeterWetR = 8,
};

// Feed-forward compressor engine. Levels and gains are natural logarithms of
// linear amplitude ("ln units"); times are in seconds. Plain C++: no SDK type,
// no allocation, no lock. The owner serialises every call.
class Compressor
{
public:
	explicit Compressor (double sampleRate);
	~Compressor () = default;

	// slot 0..19, x the normalised value; other slots are ignored.
	void setParameter (int32_t slot, double x);
	// 0: gain-reduction reading (0..1); 1..8: block peaks; any other index: 0.
	double getMeter (int32_t index) const;
	void setMixEnabled (bool on);
	// Threshold and make-up in use take their targets at once, without a glide,
	// as in a new engine.
	void skipGlide ();
	double timeToCoef (double seconds) const;
	// Linear gain of one sample for a detector value (absolute sample value).
	double computeGain (double detector);

	// mode 1: mono, 2: stereo. Outputs may alias inputs (in place).
	void process32 (int32_t mode, int32_t numSamples, const float* const* inputs,
	                float* const* outputs, bool useSidechain, const float* sidechain);
	void process64 (int32_t mode, int32_t numSamples, const double* const* inputs,
	                double* const* outputs, bool useSidechain, const double* sidechain);

	// Fields are public so that tests can read the engine's state.
	double epsilon;
	double attackMinTime, attackMaxTime;
	double releaseMinTime, releaseMaxTime;
	double dbRange;
	double makeupAverageMinTime, makeupAverageMaxTime;
	double crestMinTime, crestMaxTime;
	double reductionFloor;
	double ceiling;
	double sampleRate;
	bool mixEnabled;
	double smoothCoef;
	bool reductionMeterOn;
	bool kneeOn;
	bool autoMakeup;
	bool autoAttack;
	bool autoRelease;
	double dryOn;
	double wetOn;
	double dryGain;
	double wetGain;
	double heldReduction;
	double reduction;
	double makeupAverage;
	double thresholdSmoothed;
	double thresholdTarget;
	double makeupSmoothed;
	double makeupTarget;
	double kneeWidth;
	double slope;
	double crestPeak;
	double crestAverage;
	double attackTime;
	double attackCoef;
	double releaseCoef;
	double autoAttackMaxTime;
	double autoReleaseMaxTime;
	double crestCoef;
	double makeupAverageCoef;
	bool ceilingOn;
	double meters[8];

private:
	template <typename Sample>
	void processBlock (int32_t mode, int32_t numSamples, const Sample* const* inputs,
	                   Sample* const* outputs, bool useSidechain, const Sample* sidechain);
};

} // namespace Vst
} // namespace Steinberg
