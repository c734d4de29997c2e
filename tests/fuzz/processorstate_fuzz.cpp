// Fuzz target: a processor's setState with any bytes, as a host hands back a stored project.
// The record loads by its rules and comes back from getState; then the loaded values, and
// parameter changes made of the bytes after the record, drive a few blocks at both sample
// sizes, whose output samples and meter values must all be finite numbers. Built once per
// processor class, which ZK_FUZZ_PROCESSOR names.

#include "fuzzsupport.h"

#include "processorstate.h"
#include "zkpproc.h"
#include "zkpscproc.h"
#include "zksproc.h"
#include "zksscproc.h"

#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Fuzz;

namespace {

// Each of the three blocks holds this many samples, and a change's sample offset within its block
// is taken modulo this count.
constexpr int32 kBlock = 64;
constexpr size_t kChangeBytes = 5; // an id byte and a float32 value
// Caps the changes read from the input and sizes the input queue set; 200 bytes after the record
// would make 40 changes, cut to 32.
constexpr size_t kMaxChanges = 32;
constexpr ParamID kFirstId = 100;
// An id byte maps to 100 + byte % 28, so byte 27 gives 127 and byte 28 gives 100 again.
constexpr uint32_t kIdSpan = 28; // 100..127: every id of both effects, and the unused ones

// Writes the processor's state into a fresh memory stream and copies it out, so that records
// compare byte for byte.
std::vector<uint8_t> stateOf (IComponent& component)
{
	auto stream = owned (new MemoryStream);
	require (component.getState (stream) == kResultOk, "getState answers kResultOk");
	const auto* bytes = reinterpret_cast<const uint8_t*> (stream->getData ());
	return std::vector<uint8_t> (bytes, bytes + stream->getSize ());
}

// What getState writes after a load: floats limited to 0..1 (bit for bit inside), integers by
// the processors' rules; fields that did not load keep their values from before.
std::vector<uint8_t> expectedAfterLoad (std::vector<uint8_t> record, const uint8_t* data,
                                        size_t size, bool parallel)
{
	// Integers come back as 1 or 0 only; bypass counts as on just when positive, so -1 reads as 0,
	// while knee, auto and the mutes count any nonzero value, so 2 reads as 1.
	auto setInt = [&] (size_t offset, bool on) {
		const int32 value = on ? 1 : 0;
		std::memcpy (record.data () + offset, &value, 4);
	};
	// A value that is no number never gets here, because of the early return below; -0.5 becomes
	// 0, 1.5 becomes 1, and -0.f stays -0.f since it is not less than 0.f.
	auto copyFloat = [&] (size_t offset) {
		const float value = std::clamp (floatAt (data, size, offset), 0.f, 1.f);
		std::memcpy (record.data () + offset, &value, 4);
	};

	// record.size() is the class's record size, since the caller has already required that
	// getState writes the whole record.
	if (size < static_cast<size_t> (ProcessorState::kCompressorBytes) ||
	    holdsNonFinite (data, size, record.size ()))
		return record;
	setInt (0, intAt (data, size, 0) > 0);
	for (size_t offset : {4, 8, 12, 20, 24})
		copyFloat (offset);
	setInt (16, intAt (data, size, 16) != 0);
	setInt (28, intAt (data, size, 28) != 0);
	// A parallel input whose size falls between the two record sizes still updates its first eight
	// fields here, while the dry, wet and mute fields keep their earlier values.
	if (parallel && size >= static_cast<size_t> (ProcessorState::kParallelBytes))
	{
		copyFloat (32);
		copyFloat (36);
		setInt (40, intAt (data, size, 40) != 0);
		setInt (44, intAt (data, size, 44) != 0);
	}
	return record;
}

// A 0.9 sine whose phase runs on across blocks, so the three blocks form one signal; channel and
// bus shift the phase, giving block 1, sample 0, channel 1, bus 0 the phase 3.2 + 1 = 4.2.
template <typename Sample>
void fillInputs (HostProcessData& data, Sample** (*channels) (AudioBusBuffers&), int32 block)
{
	for (int32 bus = 0; bus < data.numInputs; ++bus)
	{
		for (int32 c = 0; c < data.inputs[bus].numChannels; ++c)
		{
			Sample* channel = channels (data.inputs[bus])[c];
			for (int32 i = 0; i < kBlock; ++i)
			{
				const double phase = 0.05 * (block * kBlock + i) + c + bus;
				channel[i] = static_cast<Sample> (0.9 * std::sin (phase));
			}
		}
	}
}

// Picks the buffer array that matches the sample size, so one template serves both sizes.
Sample32** channels32 (AudioBusBuffers& bus)
{
	return bus.channelBuffers32;
}

Sample64** channels64 (AudioBusBuffers& bus)
{
	return bus.channelBuffers64;
}

// Only the first output bus is checked, kBlock samples for each of its channels.
template <typename Sample>
void requireFiniteOutput (HostProcessData& data, Sample** (*channels) (AudioBusBuffers&))
{
	for (int32 c = 0; c < data.outputs[0].numChannels; ++c)
	{
		const Sample* channel = channels (data.outputs[0])[c];
		for (int32 i = 0; i < kBlock; ++i)
			require (std::isfinite (channel[i]), "every output sample is a finite number");
	}
}

// Every point of every queue that the processor wrote in this block is read back.
void requireFiniteMeters (ParameterChanges& changes)
{
	for (int32 q = 0; q < changes.getParameterCount (); ++q)
	{
		IParamValueQueue* queue = changes.getParameterData (q);
		for (int32 p = 0; queue && p < queue->getPointCount (); ++p)
		{
			int32 offset = 0;
			ParamValue value = 0.;
			require (queue->getPoint (p, offset, value) == kResultOk, "a meter point reads back");
			require (std::isfinite (value), "every meter value is a finite number");
		}
	}
}

// Three blocks: audio, audio with the changes, and a block that the host marks silent.
void runBlocks (IComponent& component, IAudioProcessor& processor, int32 sampleSize,
                bool sidechainOn, const uint8_t* changes, size_t numChanges)
{
	// Setup and bus activation happen while the processor is inactive; on the 64-bit pass this
	// undoes the activation left by the 32-bit pass.
	component.setActive (false);
	ProcessSetup setup {kRealtime, sampleSize, kBlock, 48000.};
	require (processor.setupProcessing (setup) == kResultOk, "setupProcessing answers kResultOk");
	// Only classes with a second input bus get it switched on or off.
	if (component.getBusCount (kAudio, kInput) > 1)
		component.activateBus (kAudio, kInput, 1, sidechainOn);
	require (component.setActive (true) == kResultOk, "setActive answers kResultOk");
	processor.setProcessing (true);

	HostProcessData data;
	data.prepare (component, kBlock, sampleSize);
	data.numSamples = kBlock;
	ParameterChanges inputChanges (kMaxChanges);
	ParameterChanges outputChanges (32);
	data.inputParameterChanges = &inputChanges;
	data.outputParameterChanges = &outputChanges;

	for (int32 block = 0; block < 3; ++block)
	{
		if (sampleSize == kSample32)
			fillInputs<Sample32> (data, channels32, block);
		else
			fillInputs<Sample64> (data, channels64, block);
		// Cleared every block, so changes reach only block 1 and each meter check sees just the
		// current block.
		inputChanges.clearQueue ();
		outputChanges.clearQueue ();
		if (block == 1)
		{
			for (size_t n = 0; n < numChanges; ++n)
			{
				const uint8_t* change = changes + n * kChangeBytes;
				const ParamID id = kFirstId + change[0] % kIdSpan;
				float value = 0.f;
				std::memcpy (&value, change + 1, 4);
				int32 index = 0;
				if (IParamValueQueue* queue = inputChanges.addParameterData (id, index))
					queue->addPoint (static_cast<int32> (n) % kBlock, value, index);
			}
		}
		// Bits 0 and 1 mark the first two main input channels silent, though their buffers still
		// hold the sine.
		data.inputs[0].silenceFlags = block == 2 ? 3 : 0;
		require (processor.process (data) == kResultOk, "process answers kResultOk");
		if (sampleSize == kSample32)
			requireFiniteOutput<Sample32> (data, channels32);
		else
			requireFiniteOutput<Sample64> (data, channels64);
		requireFiniteMeters (outputChanges);
	}
	processor.setProcessing (false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	IPtr<FUnknown> unknown = owned (ZK_FUZZ_PROCESSOR::createInstance (nullptr));
	FUnknownPtr<IComponent> component (unknown);
	FUnknownPtr<IAudioProcessor> processor (unknown);
	require (component && processor, "the class creates a processor");
	// Picks the record size and the fields that the expected record takes.
	const bool parallel = dynamic_cast<ZKPProc*> (component.getInterface ()) != nullptr;
	const size_t recordBytes = static_cast<size_t> (parallel ? ProcessorState::kParallelBytes
	                                                         : ProcessorState::kCompressorBytes);
	require (component->initialize (hostContext ()) == kResultOk, "initialize");

	// The record from before the load supplies the values that a refused or partial load keeps.
	const std::vector<uint8_t> before = stateOf (*component);
	require (before.size () == recordBytes, "getState writes the whole record");

	const tresult loaded = component->setState (streamOver (data, size));
	require (loaded == (size >= recordBytes && !holdsNonFinite (data, size, recordBytes)
	                        ? kResultOk
	                        : kResultFalse),
	         "setState succeeds exactly when the whole record arrives, every float a number");
	require (stateOf (*component) == expectedAfterLoad (before, data, size, parallel),
	         "getState gives back what setState loaded");

	// The bytes after the record, which setState leaves unread, become parameter changes.
	const uint8_t* changes = size > recordBytes ? data + recordBytes : data;
	const size_t changeBytes = size > recordBytes ? size - recordBytes : 0;
	// A parallel input of 48 + 17 bytes gives 3 changes; the last 2 bytes are ignored.
	const size_t numChanges = std::min (changeBytes / kChangeBytes, kMaxChanges);
	// The parity of the input's size decides the sidechain bus, so both states get exercised.
	const bool sidechainOn = (size & 1) != 0;
	// Both passes share one component, so the 64-bit pass starts from the parameters that the
	// 32-bit pass's changes left.
	for (int32 sampleSize : {kSample32, kSample64})
		runBlocks (*component, *processor, sampleSize, sidechainOn, changes, numChanges);
	require (stateOf (*component).size () == recordBytes, "the record keeps its size");

	// runBlocks leaves the component active, so it is deactivated before terminate.
	component->setActive (false);
	component->terminate ();
	return 0;
}
