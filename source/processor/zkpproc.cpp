/*
 * Parallel compressor processor that adds dry and wet levels, a mute for each, and their meters on
 * top of ZKSProc. A parameter change is stored in an atomic and, if an engine exists, pushed to
 * its slot. applyParameters pushes every stored value again after activation. sendMeters follows
 * the base meters with the dry and wet pairs. The state is the compressor fields followed by the
 * parallel fields, read back in that order.
 */
#include "zkpproc.h"

#include "classids.h"
#include "parameterdefaults.h"
#include "parameterids.h"
#include "processorstate.h"
#include "valuehelpers.h"

#include <new>

namespace Steinberg {
namespace Vst {

namespace {

// Levels run from -60 to 0 dB, linear in the normalised value; for example, 0.5 denormalises to
// -30 dB.
constexpr float kLevelMinDb = -60.f;
constexpr float kLevelMaxDb = 0.f;

// Computed from the stored float, so a change and a later push give one gain.
double levelGain (float level)
{
	return normalisedDbToGain (level, kLevelMinDb, kLevelMaxDb);
}

// Unlike the compressor's switches, a mute is on at exactly the middle.
bool muteOn (ParamValue value)
{
	// 0.5 mutes here, while switchOn needs more than 0.5.
	return value >= 0.5;
}

double onFactor (bool muted)
{
	return muted ? 0.0 : 1.0;
}

} // namespace

//------------------------------------------------------------------------
ZKPProc::ZKPProc ()
: dry (kLevelDefault)
, wet (kLevelDefault)
{
	setControllerClass (ZKPContrUID);
}

ZKPProc::~ZKPProc () = default;

FUnknown* ZKPProc::createInstance (void* /*context*/)
{
	// Returns null if allocation fails.
	return static_cast<IAudioProcessor*> (new (std::nothrow) ZKPProc);
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKPProc::setActive (TBool state)
{
	const tresult result = ZKSProc::setActive (state);
	// False when the base failed to create the engine, so no meters are built then.
	const bool active = state && engine;
	if (!replaceMeters ({&dryL, &dryR, &wetL, &wetR}, active))
	{
		// Deactivating clears the engine and every meter, base and parallel. With false,
		// replaceMeters succeeds, so this does not recurse again.
		ZKPProc::setActive (false);
		return kOutOfMemory;
	}
	if (active)
	{
		// Mixing, levels and mutes are in force before the first block.
		engine->setMixEnabled (true);
		// Pushes the dry, wet and mute slots along with the compressor ones, so the first block
		// already mixes with the stored values.
		applyParameters ();
	}
	return result;
}

//------------------------------------------------------------------------
bool ZKPProc::handleParameterChange (IParamValueQueue& queue)
{
	// The base handles bypass through auto and claims those ids.
	if (ZKSProc::handleParameterChange (queue))
		return true;

	const ParamID id = queue.getParameterId ();
	if (id != kDryId && id != kWetId && id != kDryMuteId && id != kWetMuteId)
		return false;

	ParamValue value = 0.;
	// A queue with no usable last point is still claimed, but nothing changes.
	if (!lastPointValue (queue, value))
		return true;

	switch (id)
	{
		case kDryId:
		{
			// The gain comes from the stored float, so applyParameters later pushes exactly the
			// same gain.
			const auto level = static_cast<float> (value);
			dry.store (level, std::memory_order_relaxed);
			setSlot (kSlotDryGain, levelGain (level));
			break;
		}
		case kWetId:
		{
			const auto level = static_cast<float> (value);
			wet.store (level, std::memory_order_relaxed);
			setSlot (kSlotWetGain, levelGain (level));
			break;
		}
		case kDryMuteId:
			dryMute.store (muteOn (value), std::memory_order_relaxed);
			setSlot (kSlotDryOn, onFactor (muteOn (value)));
			break;
		case kWetMuteId:
			wetMute.store (muteOn (value), std::memory_order_relaxed);
			setSlot (kSlotWetOn, onFactor (muteOn (value)));
			break;
	}
	return true;
}

void ZKPProc::applyParameters ()
{
	ZKSProc::applyParameters ();
	setSlot (kSlotDryGain, levelGain (dry.load (std::memory_order_relaxed)));
	setSlot (kSlotWetGain, levelGain (wet.load (std::memory_order_relaxed)));
	setSlot (kSlotDryOn, onFactor (dryMute.load (std::memory_order_relaxed)));
	setSlot (kSlotWetOn, onFactor (wetMute.load (std::memory_order_relaxed)));
}

void ZKPProc::sendMeters (IParameterChanges& changes, int32 numSamples)
{
	// Uses the meters that exist only after setActive(true).
	ZKSProc::sendMeters (changes, numSamples);

	sendMeterPair (changes, numSamples, *dryL, *dryR, kMeterDryL, kDry1Id, kDry2Id, kDryScreenId);
	sendMeterPair (changes, numSamples, *wetL, *wetR, kMeterWetL, kWet1Id, kWet2Id, kWetScreenId);
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKPProc::process (ProcessData& data)
{
	// With nullopt the plain runEngine form is used and no auxiliary bus is read.
	return processBlock (*this, data, std::nullopt);
}

//------------------------------------------------------------------------
void ZKPProc::storeParallelFields (const ProcessorState& record)
{
	dry.store (record.dry, std::memory_order_relaxed);
	wet.store (record.wet, std::memory_order_relaxed);
	// The record holds on flags, so dryOn 0 means muted.
	dryMute.store (record.dryOn == 0, std::memory_order_relaxed);
	wetMute.store (record.wetOn == 0, std::memory_order_relaxed);
}

tresult PLUGIN_API ZKPProc::getState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	// Compressor fields are written first; setState expects the parallel fields after them.
	writeState (streamer);

	ProcessorState record;
	record.dry = dry.load (std::memory_order_relaxed);
	record.wet = wet.load (std::memory_order_relaxed);
	record.dryOn = dryMute.load (std::memory_order_relaxed) ? 0 : 1;
	record.wetOn = wetMute.load (std::memory_order_relaxed) ? 0 : 1;
	record.writeParallelFields (streamer);
	return kResultOk;
}

tresult PLUGIN_API ZKPProc::setState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);

	ProcessorState record;
	// The result distinguishes nothing, compressor fields only, or all fields.
	const ProcessorState::Loaded loaded = record.readParallelRecord (streamer);
	if (loaded == ProcessorState::Loaded::kNothing)
		return kResultFalse;

	// Compressor values load even when the parallel fields are missing; dry, wet and mutes then
	// keep their current values.
	storeCompressorFields (record);
	const bool parallelLoaded = loaded == ProcessorState::Loaded::kAll;
	if (parallelLoaded)
		storeParallelFields (record);
	// Published after every value that loads.
	stateLoaded.store (true, std::memory_order_release);
	// A partial load is published but reported as kResultFalse.
	return parallelLoaded ? kResultOk : kResultFalse;
}

} // namespace Vst
} // namespace Steinberg
