#pragma once

// A small in-process host for tests: it drives a component through its VST 3
// interfaces with the SDK's hosting helpers, as a host application would.

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace Test {

using CreateFunction = FUnknown* (*) (void* context);

// One processor, created by its creation function and held through its interfaces.
class ProcessorHost
{
public:
	explicit ProcessorHost (CreateFunction create);
	// Deactivates and terminates as a host does when it lets go of a plug-in.
	~ProcessorHost ();

	IComponent& component () { return *componentPtr; }
	IAudioProcessor& processor () { return *processorPtr; }
	// The implementation behind the interfaces, for reading internals in tests.
	template <typename T>
	T* as ()
	{
		return dynamic_cast<T*> (processorPtr.get ());
	}

	tresult initialize ();
	tresult terminate ();
	tresult setup (double sampleRate, int32 symbolicSampleSize = kSample32,
	               int32 maxSamplesPerBlock = 4096);
	tresult activate (bool state = true);
	// initialize, setup and activate in a row.
	void start (double sampleRate = 44100., int32 symbolicSampleSize = kSample32);

	tresult arrange (std::vector<SpeakerArrangement> inputs,
	                 std::vector<SpeakerArrangement> outputs);
	SpeakerArrangement arrangement (BusDirection dir, int32 index);
	BusInfo busInfo (BusDirection dir, int32 index);

	// Not reference counted (the SDK's release does nothing), so the host owns it outright.
	std::unique_ptr<HostApplication> hostApplication {std::make_unique<HostApplication> ()};

private:
	IPtr<IComponent> componentPtr;
	IPtr<IAudioProcessor> processorPtr;
	bool initialized {false};
	bool active {false};
};

// One audio block with buffers for every bus that the component reports,
// input parameter changes and room for the output parameter changes.
class AudioBlock
{
public:
	AudioBlock (IComponent& component, int32 numSamples, int32 symbolicSampleSize = kSample32);
	// The block's channel pointers point into its own storage.
	AudioBlock (const AudioBlock&) = delete;
	AudioBlock& operator= (const AudioBlock&) = delete;

	// The channel buffers as the block carries them (after processInPlace: the
	// output channels are the input's).
	Sample32* channel32 (BusDirection dir, int32 bus, int32 index);
	Sample64* channel64 (BusDirection dir, int32 bus, int32 index);
	Sample32* in (int32 channel, int32 bus = 0) { return channel32 (kInput, bus, channel); }
	Sample32* out (int32 channel, int32 bus = 0) { return channel32 (kOutput, bus, channel); }
	Sample64* in64 (int32 channel, int32 bus = 0) { return channel64 (kInput, bus, channel); }
	Sample64* out64 (int32 channel, int32 bus = 0) { return channel64 (kOutput, bus, channel); }

	// Sets every sample of an input channel (either sample size).
	void fill (int32 channel, double value, int32 bus = 0);
	// Sets every sample of every output channel: a host's stale buffer content.
	void fillOutputs (double value);
	// The main output's channels become the main input's buffers.
	void processInPlace ();

	void addChange (ParamID id, ParamValue value, int32 sampleOffset = 0);

	// Clears the output parameter changes, then calls process.
	tresult process (IAudioProcessor& processor);

	struct Point
	{
		ParamID id;
		int32 sampleOffset;
		ParamValue value;
	};
	// Every point of the output parameter changes, queue by queue.
	std::vector<Point> outputPoints ();
	// The value of the first point for id; NaN when there is none.
	double outputValue (ParamID id);

	HostProcessData data;
	ParameterChanges inputChanges {32};
	ParameterChanges outputChanges {32};

private:
	std::vector<std::vector<Sample32>> storage32;
	std::vector<std::vector<Sample64>> storage64;
};

// The component's state as bytes, through a MemoryStream.
std::vector<uint8_t> saveState (IComponent& component);
// Loads bytes as the component's state.
tresult loadState (IComponent& component, const std::vector<uint8_t>& bytes);

} // namespace Test
} // namespace Vst
} // namespace Steinberg
