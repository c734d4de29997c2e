#include "zksproc.h"

#include "classids.h"
#include "parameterdefaults.h"
#include "parameterids.h"
#include "processorstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {

namespace {

// A switch parameter is on strictly above the middle.
bool switchOn (ParamValue value)
{
	return value > 0.5;
}

double slotValue (bool on)
{
	return on ? 1.0 : 0.0;
}

template <typename Sample>
Sample** channelBuffers (AudioBusBuffers& bus);

template <>
Sample32** channelBuffers<Sample32> (AudioBusBuffers& bus)
{
	return bus.channelBuffers32;
}

template <>
Sample64** channelBuffers<Sample64> (AudioBusBuffers& bus)
{
	return bus.channelBuffers64;
}

// Channels whose buffers the block carries: none without a pointer array.
int32 usableChannels (const AudioBusBuffers& bus, const void* buffers)
{
	return buffers && bus.numChannels > 0 ? bus.numChannels : 0;
}

template <typename Sample>
void zeroChannel (Sample* channel, int32 numSamples)
{
	if (channel)
		std::memset (channel, 0, sizeof (Sample) * static_cast<size_t> (numSamples));
}

// In place (output buffer = input buffer) the channel is left as it is.
template <typename Sample>
void copyChannel (const Sample* from, Sample* to, int32 numSamples)
{
	if (from && to && from != to)
		std::memcpy (to, from, sizeof (Sample) * static_cast<size_t> (numSamples));
}

} // namespace

//------------------------------------------------------------------------
ZKSProc::ZKSProc ()
: threshold (kThresholdDefault)
, ratio (kRatioDefault)
, gain (kGainDefault)
, attack (kAttackDefault)
, release (kReleaseDefault)
{
	setControllerClass (ZKSContrUID);
}

ZKSProc::~ZKSProc () = default;

FUnknown* ZKSProc::createInstance (void* /*context*/)
{
	return static_cast<IAudioProcessor*> (new (std::nothrow) ZKSProc);
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSProc::setActive (TBool state)
{
	const tresult result = ZKBase::setActive (state);
	const bool active = state && engine;
	if (!replaceMeters ({&inL, &inR, &outL, &outR}, active))
	{
		ZKSProc::setActive (false);
		return kOutOfMemory;
	}
	if (active)
	{
		applyParameters ();
		// Threshold and make-up start where the stored values put them, as in a new
		// engine: a glide from the engine's own start would duck every activation.
		engine->skipGlide ();
	}
	return result;
}

bool ZKSProc::replaceMeters (std::initializer_list<std::unique_ptr<PeakMeter>*> meters,
                             bool create) const
{
	const auto sampleRate = static_cast<float> (processSetup.sampleRate);
	bool created = true;
	for (auto* meter : meters)
	{
		meter->reset ();
		if (create)
		{
			meter->reset (new (std::nothrow) PeakMeter (sampleRate, kMeterRangeDb));
			created = created && *meter;
		}
	}
	return created;
}

//------------------------------------------------------------------------
bool ZKSProc::handleParameterChange (IParamValueQueue& queue)
{
	const ParamID id = queue.getParameterId ();
	if (id < kBypassId || id > kAutoId)
		return false;

	ParamValue value = 0.;
	if (!lastPointValue (queue, value))
		return true;

	// The engine takes the value as delivered, not the float that is stored.
	switch (id)
	{
		case kBypassId: bypass.store (switchOn (value), std::memory_order_relaxed); break;
		case kThresholdId:
			threshold.store (static_cast<float> (value), std::memory_order_relaxed);
			setSlot (kSlotThreshold, value);
			break;
		case kRatioId:
			ratio.store (static_cast<float> (value), std::memory_order_relaxed);
			setSlot (kSlotRatio, value);
			break;
		case kGainId:
			gain.store (static_cast<float> (value), std::memory_order_relaxed);
			setSlot (kSlotMakeup, value);
			break;
		case kKneeId:
			knee.store (switchOn (value), std::memory_order_relaxed);
			setSlot (kSlotKnee, slotValue (switchOn (value)));
			break;
		case kAttackId:
			attack.store (static_cast<float> (value), std::memory_order_relaxed);
			setSlot (kSlotAttack, value);
			break;
		case kReleaseId:
			release.store (static_cast<float> (value), std::memory_order_relaxed);
			setSlot (kSlotRelease, value);
			break;
		case kAutoId:
			autoRelease.store (switchOn (value), std::memory_order_relaxed);
			setSlot (kSlotAutoRelease, slotValue (switchOn (value)));
			break;
	}
	return true;
}

void ZKSProc::applyParameters ()
{
	setSlot (kSlotThreshold, threshold.load (std::memory_order_relaxed));
	setSlot (kSlotRatio, ratio.load (std::memory_order_relaxed));
	setSlot (kSlotMakeup, gain.load (std::memory_order_relaxed));
	setSlot (kSlotKnee, slotValue (knee.load (std::memory_order_relaxed)));
	setSlot (kSlotAttack, attack.load (std::memory_order_relaxed));
	setSlot (kSlotRelease, release.load (std::memory_order_relaxed));
	setSlot (kSlotAutoRelease, slotValue (autoRelease.load (std::memory_order_relaxed)));
}

bool ZKSProc::lastPointValue (IParamValueQueue& queue, ParamValue& value)
{
	const int32 numPoints = queue.getPointCount ();
	int32 sampleOffset = 0;
	if (numPoints <= 0 || queue.getPoint (numPoints - 1, sampleOffset, value) != kResultOk)
		return false;
	// A value that is no finite number would poison the engine's glides and
	// followers for good; one beyond 0..1 is limited as the controllers show it.
	if (!std::isfinite (value))
		return false;
	value = std::clamp (value, 0., 1.);
	return true;
}

namespace {
// One point at sample offset 0; an id for which the host gives no queue gets none.
void sendMeterValue (IParameterChanges& changes, ParamID id, double value)
{
	int32 index = 0;
	if (IParamValueQueue* queue = changes.addParameterData (id, index))
		queue->addPoint (0, value, index);
}
} // namespace

void ZKSProc::sendMeterPair (IParameterChanges& changes, int32 numSamples, PeakMeter& left,
                             PeakMeter& right, int32 leftMeter, ParamID leftId, ParamID rightId,
                             ParamID largerId) const
{
	// Both meters advance once per call, whether or not the host takes their values.
	const double leftReading =
	    left.update (static_cast<float> (engine->getMeter (leftMeter)), numSamples);
	const double rightReading =
	    right.update (static_cast<float> (engine->getMeter (leftMeter + 1)), numSamples);
	sendMeterValue (changes, leftId, leftReading);
	sendMeterValue (changes, rightId, rightReading);
	sendMeterValue (changes, largerId, rightReading > leftReading ? rightReading : leftReading);
}

void ZKSProc::sendMeters (IParameterChanges& changes, int32 numSamples)
{
	sendMeterPair (changes, numSamples, *inL, *inR, kMeterInL, kIn1Id, kIn2Id, kInScreenId);
	sendMeterPair (changes, numSamples, *outL, *outR, kMeterOutL, kOut1Id, kOut2Id,
	               kOutScreenId);
	sendMeterValue (changes, kGrId, engine->getMeter (kMeterReduction));
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSProc::process (ProcessData& data)
{
	return processBlock (*this, data, std::nullopt);
}

template <typename Sample>
bool ZKSProc::processAudio (ProcessData& data, int32 numSamples, std::optional<bool> auxInput)
{
	AudioBusBuffers& input = data.inputs[0];
	AudioBusBuffers& output = data.outputs[0];
	Sample** in = channelBuffers<Sample> (input);
	Sample** out = channelBuffers<Sample> (output);
	const int32 numIn = usableChannels (input, in);
	const int32 numOut = usableChannels (output, out);
	// Both sides have one arrangement; a host that breaks this gets no access
	// beyond the narrower bus.
	const int32 numChannels = std::min (numIn, numOut);

	const Sample* sidechain = nullptr;
	if (auxInput.value_or (false) && data.numInputs >= 2)
	{
		AudioBusBuffers& aux = data.inputs[1];
		Sample** auxChannels = channelBuffers<Sample> (aux);
		if (aux.numChannels >= 1 && auxChannels && auxChannels[0])
			sidechain = auxChannels[0];
	}

	// Silence flags are per channel: the block is silent only when every channel it
	// carries is flagged, else a flagged channel would take its neighbours' audio along.
	// A silent block runs as a block of zeros: the engine's states and the meters move on
	// through a pause just as where a host sends zeros without flags, and only the output
	// flags tell the two apart. The engine reads the zeroed outputs, so that it sees what
	// the flags say whatever the input buffers hold.
	const uint64 carried = numIn >= 64 ? ~uint64 (0) : (uint64 (1) << numIn) - 1;
	const bool silent = input.silenceFlags != 0 && (input.silenceFlags & carried) == carried;
	if (silent)
	{
		for (int32 c = 0; c < numOut; ++c)
			zeroChannel (out[c], numSamples);
		in = out;
	}
	output.silenceFlags = silent ? input.silenceFlags : 0;

	// The engine reads and writes the first channel (mono) or the first two.
	const int32 engineChannels = numChannels == 1 ? 1 : 2;
	bool runs = engine && !bypass.load (std::memory_order_relaxed) && numChannels > 0;
	for (int32 c = 0; runs && c < engineChannels; ++c)
		runs = in[c] && out[c];

	int32 passedFrom = 0;
	if (runs)
	{
		if (auxInput.has_value ())
			runEngine (in, out, numChannels, numSamples, sidechain != nullptr, sidechain);
		else
			runEngine (in, out, numChannels, numSamples);
		passedFrom = engineChannels;
	}
	// Bypass, an inactive processor and the channels beyond the engine's pass
	// through unprocessed; output channels without an input are silent.
	for (int32 c = passedFrom; c < numOut; ++c)
	{
		if (c < numIn)
			copyChannel (in[c], out[c], numSamples);
		else
			zeroChannel (out[c], numSamples);
	}
	return engine != nullptr;
}

template bool ZKSProc::processAudio<Sample32> (ProcessData&, int32, std::optional<bool>);
template bool ZKSProc::processAudio<Sample64> (ProcessData&, int32, std::optional<bool>);

//------------------------------------------------------------------------
void ZKSProc::writeState (IBStreamer& streamer) const
{
	ProcessorState record;
	record.bypass = bypass.load (std::memory_order_relaxed) ? 1 : 0;
	record.threshold = threshold.load (std::memory_order_relaxed);
	record.ratio = ratio.load (std::memory_order_relaxed);
	record.gain = gain.load (std::memory_order_relaxed);
	record.knee = knee.load (std::memory_order_relaxed) ? 1 : 0;
	record.attack = attack.load (std::memory_order_relaxed);
	record.release = release.load (std::memory_order_relaxed);
	record.autoRelease = autoRelease.load (std::memory_order_relaxed) ? 1 : 0;
	record.writeCompressorFields (streamer);
}

void ZKSProc::storeCompressorFields (const ProcessorState& record)
{
	bypass.store (record.bypass > 0, std::memory_order_relaxed);
	threshold.store (record.threshold, std::memory_order_relaxed);
	ratio.store (record.ratio, std::memory_order_relaxed);
	gain.store (record.gain, std::memory_order_relaxed);
	knee.store (record.knee != 0, std::memory_order_relaxed);
	attack.store (record.attack, std::memory_order_relaxed);
	release.store (record.release, std::memory_order_relaxed);
	autoRelease.store (record.autoRelease != 0, std::memory_order_relaxed);
}

tresult ZKSProc::readState (IBStreamer& streamer)
{
	ProcessorState record;
	if (record.readCompressorFields (streamer) != ProcessorState::Read::kComplete)
		return kResultFalse;
	storeCompressorFields (record);
	// Published after the values, so the audio thread pushes the loaded ones.
	stateLoaded.store (true, std::memory_order_release);
	return kResultOk;
}

tresult PLUGIN_API ZKSProc::getState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	writeState (streamer);
	return kResultOk;
}

tresult PLUGIN_API ZKSProc::setState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	return readState (streamer);
}

} // namespace Vst
} // namespace Steinberg
