/*
 * Drives one processor through its component and audio processor interfaces and feeds it audio
 * blocks. ProcessorHost records whether initialize succeeded and whether it was activated, so its
 * destructor can deactivate and then terminate only what is still open. AudioBlock reads the
 * component's bus layout when it is built, so it reflects any arrangement set before it. The block
 * also owns one zeroed vector per channel and the input and output parameter changes. saveState
 * and loadState move a component's state through a MemoryStream as plain bytes.
 */
#include "testhost.h"

#include "public.sdk/source/common/memorystream.h"

#include <limits>

namespace Steinberg {
namespace Vst {
namespace Test {

//------------------------------------------------------------------------
ProcessorHost::ProcessorHost (CreateFunction create)
{
	// owned takes over the reference that create returns; a null result leaves both interface
	// pointers empty.
	IPtr<FUnknown> unknown = owned (create (nullptr));
	if (unknown)
	{
		unknown->queryInterface (IComponent::iid, reinterpret_cast<void**> (&componentPtr));
		unknown->queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&processorPtr));
	}
}

ProcessorHost::~ProcessorHost ()
{
	// The reverse of start: deactivation comes before termination.
	if (active)
		activate (false);
	if (initialized)
		terminate ();
}

tresult ProcessorHost::initialize ()
{
	const tresult result = componentPtr->initialize (hostApplication.get ());
	// Once a call has succeeded the flag stays set, so a later failing initialize does not stop
	// the destructor from terminating.
	initialized = initialized || result == kResultOk;
	return result;
}

tresult ProcessorHost::terminate ()
{
	// Cleared before the call, so the destructor never terminates twice, even when terminate
	// fails.
	initialized = false;
	return componentPtr->terminate ();
}

tresult ProcessorHost::setup (double sampleRate, int32 symbolicSampleSize,
                              int32 maxSamplesPerBlock)
{
	// Fields in ProcessSetup order: process mode, sample size, block length, sample rate.
	ProcessSetup setup {kRealtime, symbolicSampleSize, maxSamplesPerBlock, sampleRate};
	return processorPtr->setupProcessing (setup);
}

tresult ProcessorHost::activate (bool state)
{
	active = state;
	return componentPtr->setActive (state);
}

void ProcessorHost::start (double sampleRate, int32 symbolicSampleSize)
{
	// The three results are ignored; tests that need them call the steps one by one.
	initialize ();
	setup (sampleRate, symbolicSampleSize);
	activate (true);
}

tresult ProcessorHost::arrange (std::vector<SpeakerArrangement> inputs,
                                std::vector<SpeakerArrangement> outputs)
{
	return processorPtr->setBusArrangements (inputs.data (), static_cast<int32> (inputs.size ()),
	                                         outputs.data (),
	                                         static_cast<int32> (outputs.size ()));
}

SpeakerArrangement ProcessorHost::arrangement (BusDirection dir, int32 index)
{
	// Stays 0 when getBusArrangement fails.
	SpeakerArrangement arr = 0;
	processorPtr->getBusArrangement (dir, index, arr);
	return arr;
}

BusInfo ProcessorHost::busInfo (BusDirection dir, int32 index)
{
	BusInfo info {};
	// Only audio buses; event buses are not reachable here.
	componentPtr->getBusInfo (kAudio, dir, index, info);
	return info;
}

//------------------------------------------------------------------------
AudioBlock::AudioBlock (IComponent& component, int32 numSamples, int32 symbolicSampleSize)
{
	// The block owns its buffers, so that tests can share them for in-place blocks.
	data.prepare (component, 0, symbolicSampleSize);
	data.numSamples = numSamples;
	data.inputParameterChanges = &inputChanges;
	data.outputParameterChanges = &outputChanges;

	auto attach = [&] (BusDirection dir, AudioBusBuffers* buses, int32 numBuses) {
		for (int32 bus = 0; bus < numBuses; ++bus)
		{
			for (int32 c = 0; c < buses[bus].numChannels; ++c)
			{
				if (symbolicSampleSize == kSample32)
				{
					// One vector per channel, numSamples long and zeroed, in bus and channel
					// order.
					storage32.emplace_back (static_cast<size_t> (numSamples), 0.f);
					data.setChannelBuffer (dir, bus, c, storage32.back ().data ());
				}
				else
				{
					storage64.emplace_back (static_cast<size_t> (numSamples), 0.);
					data.setChannelBuffer64 (dir, bus, c, storage64.back ().data ());
				}
			}
		}
	};
	// Reserved up front: the buffers must not move while the block points at them.
	storage32.reserve (64);
	storage64.reserve (64);
	attach (kInput, data.inputs, data.numInputs);
	attach (kOutput, data.outputs, data.numOutputs);
}

Sample32* AudioBlock::channel32 (BusDirection dir, int32 bus, int32 index)
{
	// No bounds check: bus and index must lie within the counts that prepare set.
	AudioBusBuffers& buffers = dir == kInput ? data.inputs[bus] : data.outputs[bus];
	return buffers.channelBuffers32[index];
}

Sample64* AudioBlock::channel64 (BusDirection dir, int32 bus, int32 index)
{
	AudioBusBuffers& buffers = dir == kInput ? data.inputs[bus] : data.outputs[bus];
	return buffers.channelBuffers64[index];
}

void AudioBlock::fill (int32 index, double value, int32 bus)
{
	for (int32 i = 0; i < data.numSamples; ++i)
	{
		if (data.symbolicSampleSize == kSample32)
			channel32 (kInput, bus, index)[i] = static_cast<Sample32> (value);
		else
			channel64 (kInput, bus, index)[i] = value;
	}
}

void AudioBlock::fillOutputs (double value)
{
	for (int32 bus = 0; bus < data.numOutputs; ++bus)
	{
		for (int32 c = 0; c < data.outputs[bus].numChannels; ++c)
		{
			for (int32 i = 0; i < data.numSamples; ++i)
			{
				if (data.symbolicSampleSize == kSample32)
					channel32 (kOutput, bus, c)[i] = static_cast<Sample32> (value);
				else
					channel64 (kOutput, bus, c)[i] = value;
			}
		}
	}
}

void AudioBlock::processInPlace ()
{
	// Only the main buses, up to the smaller channel count: with 2 inputs and 1 output only
	// channel 0 is shared. The replaced output storage stays allocated but unused.
	for (int32 c = 0; c < data.outputs[0].numChannels && c < data.inputs[0].numChannels; ++c)
	{
		if (data.symbolicSampleSize == kSample32)
			data.outputs[0].channelBuffers32[c] = data.inputs[0].channelBuffers32[c];
		else
			data.outputs[0].channelBuffers64[c] = data.inputs[0].channelBuffers64[c];
	}
}

void AudioBlock::addChange (ParamID id, ParamValue value, int32 sampleOffset)
{
	int32 index = 0;
	// The point is added only when a queue for id is returned; index names its slot.
	if (IParamValueQueue* queue = inputChanges.addParameterData (id, index))
		queue->addPoint (sampleOffset, value, index);
}

tresult AudioBlock::process (IAudioProcessor& processor)
{
	// Cleared first, so outputPoints shows only what this call produced.
	outputChanges.clearQueue ();
	return processor.process (data);
}

std::vector<AudioBlock::Point> AudioBlock::outputPoints ()
{
	std::vector<Point> points;
	for (int32 q = 0; q < outputChanges.getParameterCount (); ++q)
	{
		IParamValueQueue* queue = outputChanges.getParameterData (q);
		for (int32 p = 0; p < queue->getPointCount (); ++p)
		{
			Point point {queue->getParameterId (), 0, 0.};
			queue->getPoint (p, point.sampleOffset, point.value);
			points.push_back (point);
		}
	}
	return points;
}

double AudioBlock::outputValue (ParamID id)
{
	// Points come in queue order, so the first match wins.
	for (const Point& point : outputPoints ())
	{
		if (point.id == id)
			return point.value;
	}
	// Callers must test the result with isnan, since NaN compares unequal to everything.
	return std::numeric_limits<double>::quiet_NaN ();
}

//------------------------------------------------------------------------
std::vector<uint8_t> saveState (IComponent& component)
{
	MemoryStream stream;
	component.getState (&stream);
	// getState's result is ignored; an unwritten stream yields an empty vector.
	const auto* bytes = reinterpret_cast<const uint8_t*> (stream.getData ());
	return {bytes, bytes + stream.getSize ()};
}

tresult loadState (IComponent& component, const std::vector<uint8_t>& bytes)
{
	// The stream needs a non-const pointer, so it reads a local copy and the caller's bytes stay
	// untouched.
	std::vector<uint8_t> copy (bytes);
	MemoryStream stream (copy.data (), static_cast<TSize> (copy.size ()));
	return component.setState (&stream);
}

} // namespace Test
} // namespace Vst
} // namespace Steinberg
