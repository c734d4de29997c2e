#pragma once

#include "classids.h"
#include "compressor.h"
#include "parameterids.h"
#include "peakmeter.h"
#include "testhost.h"
#include "valuehelpers.h"
#include "zkpproc.h"
#include "zkpscproc.h"
#include "zksproc.h"
#include "zksscproc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace Test {

struct ProcessorClass
{
	const char* name;
	CreateFunction create;
	FUID controller;
	bool sidechain;
	bool parallel;
};

static const ProcessorClass kProcessorClasses[] = {
	{"ZKSProc", ZKSProc::createInstance, ZKSContrUID, false, false},
	{"ZKSSCProc", ZKSSCProc::createInstance, ZKSContrUID, true, false},
	{"ZKPProc", ZKPProc::createInstance, ZKPContrUID, false, true},
	{"ZKPSCProc", ZKPSCProc::createInstance, ZKPContrUID, true, true},
};

// Sets up and activates a processor of the class, its auxiliary input active where it has one.
inline void startWithSidechain (ProcessorHost& host, const ProcessorClass& processorClass,
                                int32 symbolicSampleSize)
{
	host.initialize ();
	if (processorClass.sidechain)
		host.component ().activateBus (kAudio, kInput, 1, true);
	host.setup (44100., symbolicSampleSize);
	host.activate ();
}

// Sample i of a channel, in the block's sample size.
inline void setSample (AudioBlock& block, BusDirection dir, int32 bus, int32 channel, int32 i,
                       double value)
{
	if (block.data.symbolicSampleSize == kSample32)
		block.channel32 (dir, bus, channel)[i] = static_cast<float> (value);
	else
		block.channel64 (dir, bus, channel)[i] = value;
}

// Normalised defaults of a new processor.
inline const float kThresholdDefault = normalise (-20.f, -60.f, 0.f);
inline const float kRatioDefault = normalise (4.f, 1.f, 20.f);
inline const float kAttackDefault = normalise (66.666664f, 1.f, 200.f);
inline const float kReleaseDefault = normalise (1333.3334f, 50.f, 2000.f);
inline const float kLevelDefault = 0.9f;

inline double levelGain (float x)
{
	return normalisedDbToGain (x, -60.f, 0.f);
}

// An engine as a processor sets up its own at activation, holding the
// processor's initial values with threshold and make-up already in use.
inline std::unique_ptr<Compressor> referenceEngine (double sampleRate, bool parallel)
{
	auto engine = std::make_unique<Compressor> (sampleRate);
	engine->setParameter (7, 0.);
	engine->setParameter (5, 0.);
	engine->setParameter (1, kThresholdDefault);
	engine->setParameter (2, kRatioDefault);
	engine->setParameter (4, 0.f);
	engine->setParameter (3, 0.);
	engine->setParameter (6, kAttackDefault);
	engine->setParameter (8, kReleaseDefault);
	engine->setParameter (9, 0.);
	if (parallel)
	{
		engine->setMixEnabled (true);
		engine->setParameter (16, levelGain (kLevelDefault));
		engine->setParameter (17, levelGain (kLevelDefault));
		engine->setParameter (18, 1.);
		engine->setParameter (19, 1.);
	}
	engine->skipGlide ();
	return engine;
}

// The slot values that the processors set, compared field by field.
inline void expectSameSlots (const Compressor& actual, const Compressor& expected,
                             const char* context)
{
	SCOPED_TRACE (context);
	EXPECT_EQ (actual.sampleRate, expected.sampleRate);
	EXPECT_EQ (actual.thresholdTarget, expected.thresholdTarget);
	EXPECT_EQ (actual.slope, expected.slope);
	EXPECT_EQ (actual.kneeOn, expected.kneeOn);
	EXPECT_EQ (actual.makeupTarget, expected.makeupTarget);
	EXPECT_EQ (actual.autoMakeup, expected.autoMakeup);
	EXPECT_EQ (actual.attackTime, expected.attackTime);
	EXPECT_EQ (actual.autoAttack, expected.autoAttack);
	EXPECT_EQ (actual.releaseCoef, expected.releaseCoef);
	EXPECT_EQ (actual.autoRelease, expected.autoRelease);
	EXPECT_EQ (actual.mixEnabled, expected.mixEnabled);
	EXPECT_EQ (actual.dryGain, expected.dryGain);
	EXPECT_EQ (actual.wetGain, expected.wetGain);
	EXPECT_EQ (actual.dryOn, expected.dryOn);
	EXPECT_EQ (actual.wetOn, expected.wetOn);
}

inline const Compressor& engineOf (ProcessorHost& host)
{
	const Compressor* engine = host.as<ZKBase> ()->getEngine ();
	EXPECT_NE (engine, nullptr);
	return *engine;
}

// Moves the engine's threshold away from the stored value, as a stand-in for
// anything that sets the engine behind the stored values' back; a push of the
// stored values puts it back.
inline void disturbThreshold (ProcessorHost& host)
{
	const_cast<Compressor&> (engineOf (host)).setParameter (1, 0.);
}

// Little-endian 4-byte fields of a state record.
inline int32 intField (const std::vector<uint8_t>& record, size_t offset)
{
	int32 value = 0;
	std::memcpy (&value, record.data () + offset, 4);
	return value;
}

inline float floatField (const std::vector<uint8_t>& record, size_t offset)
{
	float value = 0.f;
	std::memcpy (&value, record.data () + offset, 4);
	return value;
}

inline void setIntField (std::vector<uint8_t>& record, size_t offset, int32 value)
{
	std::memcpy (record.data () + offset, &value, 4);
}

inline void setFloatField (std::vector<uint8_t>& record, size_t offset, float value)
{
	std::memcpy (record.data () + offset, &value, 4);
}

// Ids that the meters send, in their order.
inline const std::vector<ParamID> kCompressorMeterIds = {
	kIn1Id, kIn2Id, kInScreenId, kOut1Id, kOut2Id, kOutScreenId, kGrId};
inline const std::vector<ParamID> kParallelMeterIds = {
	kIn1Id,  kIn2Id,  kInScreenId, kOut1Id, kOut2Id, kOutScreenId,  kGrId,
	kDry1Id, kDry2Id, kDryScreenId, kWet1Id, kWet2Id, kWetScreenId};

inline std::vector<ParamID> idsOf (const std::vector<AudioBlock::Point>& points)
{
	std::vector<ParamID> ids;
	for (const auto& point : points)
		ids.push_back (point.id);
	return ids;
}

// Reading of a fresh meter after the given block peaks.
inline double meterAfter (std::initializer_list<float> peaks, int32 numSamples,
                          float sampleRate = 44100.f)
{
	PeakMeter meter (sampleRate, 60.f);
	float reading = 0.f;
	for (float peak : peaks)
		reading = meter.update (peak, numSamples);
	return reading;
}

} // namespace Test
} // namespace Vst
} // namespace Steinberg
