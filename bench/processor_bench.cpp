// Per-frame cost of a whole process call of each processor class, 32 and 64 bit, stereo blocks
// of 512 frames, the processors' default settings with automatic release on (and, for ZKSProc,
// also off): to set against the engine alone and the log+exp floor of engine_bench.cpp. And the cost of a long silence
// after a loud passage against that of the loud passage: followers that decayed into subnormal
// numbers would make the silence the dearer part.

#include "benchsupport.h"
#include "parameterids.h"
#include "zkpproc.h"
#include "zkpscproc.h"
#include "zksproc.h"
#include "zksscproc.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Bench;

constexpr int32 kFrames = 512;
constexpr int kLoudBlocks = 94; // one second at 48 kHz
constexpr int kSilentBlocks = 30 * kLoudBlocks;

struct ProcessorClass
{
	const char* name;
	FUnknown* (*create) (void*);
};

const ProcessorClass kClasses[] = {
    {"ZKSProc", ZKSProc::createInstance},
    {"ZKSSCProc", ZKSSCProc::createInstance},
    {"ZKPProc", ZKPProc::createInstance},
    {"ZKPSCProc", ZKPSCProc::createInstance},
};

template <typename Sample>
constexpr int32 kSampleSize = sizeof (Sample) == sizeof (Sample32) ? kSample32 : kSample64;

void setBuffer (HostProcessData& data, BusDirection dir, int32 bus, int32 channel, Sample32* buffer)
{
	data.setChannelBuffer (dir, bus, channel, buffer);
}

void setBuffer (HostProcessData& data, BusDirection dir, int32 bus, int32 channel, Sample64* buffer)
{
	data.setChannelBuffer64 (dir, bus, channel, buffer);
}

// A processor as a host runs it: set up at 48 kHz for the sample size, the sidechain bus
// active where the class has one (fed with the left input), active and processing, automatic
// release switched on or off by a parameter change in a first block. The host supplies output
// parameter changes, so every block also sends the meters.
template <typename Sample>
class RunningProcessor
{
public:
	RunningProcessor (const ProcessorClass& processorClass, bool autoRelease)
	: unknown (owned (processorClass.create (nullptr))), component (unknown), processor (unknown)
	{
		component->initialize (&host);
		ProcessSetup setup {kRealtime, kSampleSize<Sample>, kFrames, kRate};
		processor->setupProcessing (setup);
		sidechain = component->getBusCount (kAudio, kInput) > 1;
		if (sidechain)
			component->activateBus (kAudio, kInput, 1, true);
		component->setActive (true);
		processor->setProcessing (true);

		data.prepare (*component, 0, kSampleSize<Sample>);
		data.numSamples = kFrames;
		data.inputParameterChanges = &inputChanges;
		data.outputParameterChanges = &outputChanges;

		int32 index = 0;
		if (IParamValueQueue* queue = inputChanges.addParameterData (kAutoId, index))
			queue->addPoint (0, autoRelease ? 1. : 0., index);
		std::vector<Sample> silence (kFrames);
		process (silence.data (), silence.data (), silence.data (), silence.data ());
		inputChanges.clearQueue ();
	}

	~RunningProcessor ()
	{
		processor->setProcessing (false);
		component->setActive (false);
		component->terminate ();
	}

	void process (Sample* inL, Sample* inR, Sample* outL, Sample* outR)
	{
		setBuffer (data, kInput, 0, 0, inL);
		setBuffer (data, kInput, 0, 1, inR);
		setBuffer (data, kOutput, 0, 0, outL);
		setBuffer (data, kOutput, 0, 1, outR);
		if (sidechain)
			setBuffer (data, kInput, 1, 0, inL);
		outputChanges.clearQueue ();
		processor->process (data);
	}

private:
	HostApplication host;
	IPtr<FUnknown> unknown;
	FUnknownPtr<IComponent> component;
	FUnknownPtr<IAudioProcessor> processor;
	bool sidechain {false};
	HostProcessData data;
	ParameterChanges inputChanges {1};
	ParameterChanges outputChanges {16};
};

template <typename Sample>
void BM_Process (benchmark::State& state, const ProcessorClass& processorClass, bool autoRelease)
{
	Programme<Sample> programme (kFrames);
	RunningProcessor<Sample> running (processorClass, autoRelease);
	for (auto _ : state)
	{
		for (int block = 0; block < kBlocks; ++block)
			running.process (programme.left.data () + block * kFrames,
			                 programme.right.data () + block * kFrames, programme.outLeft.data (),
			                 programme.outRight.data ());
		benchmark::DoNotOptimize (programme.outLeft.data ());
		benchmark::ClobberMemory ();
	}
	reportPerFrame (state, kFrames);
}

// Each iteration: one second of the programme, then thirty seconds of digital silence (zeros,
// not flagged silent, so the engine runs). Reports both parts per frame and their ratio.
template <typename Sample>
void BM_SilenceAfterLoud (benchmark::State& state, const ProcessorClass& processorClass)
{
	using Clock = std::chrono::steady_clock;
	Programme<Sample> programme (kFrames);
	std::vector<Sample> silence (kFrames);
	RunningProcessor<Sample> running (processorClass, true);
	double loudSeconds = 0.;
	double silentSeconds = 0.;
	for (auto _ : state)
	{
		const auto start = Clock::now ();
		for (int block = 0; block < kLoudBlocks; ++block)
		{
			const int slice = (block % kBlocks) * kFrames;
			running.process (programme.left.data () + slice, programme.right.data () + slice,
			                 programme.outLeft.data (), programme.outRight.data ());
		}
		const auto loudEnd = Clock::now ();
		for (int block = 0; block < kSilentBlocks; ++block)
			running.process (silence.data (), silence.data (), programme.outLeft.data (),
			                 programme.outRight.data ());
		const auto end = Clock::now ();
		benchmark::DoNotOptimize (programme.outLeft.data ());
		benchmark::ClobberMemory ();

		const double loud = std::chrono::duration<double> (loudEnd - start).count ();
		const double silent = std::chrono::duration<double> (end - loudEnd).count ();
		loudSeconds += loud;
		silentSeconds += silent;
		state.SetIterationTime (loud + silent);
	}
	const double iterations = static_cast<double> (state.iterations ());
	const double loudPerFrame = loudSeconds / (iterations * kLoudBlocks * kFrames);
	const double silentPerFrame = silentSeconds / (iterations * kSilentBlocks * kFrames);
	state.counters["loud_ns_per_frame"] = loudPerFrame * 1e9;
	state.counters["silent_ns_per_frame"] = silentPerFrame * 1e9;
	state.counters["silent_vs_loud"] = silentPerFrame / loudPerFrame;
}

const bool registered = [] {
	for (const auto& processorClass : kClasses)
	{
		const std::string name = processorClass.name;
		benchmark::RegisterBenchmark (("processor32/" + name).c_str (), BM_Process<Sample32>,
		                              processorClass, true);
		benchmark::RegisterBenchmark (("processor64/" + name).c_str (), BM_Process<Sample64>,
		                              processorClass, true);
		if (processorClass.create == ZKSProc::createInstance)
		{
			benchmark::RegisterBenchmark (("processor32/" + name + "/auto_release_off").c_str (),
			                              BM_Process<Sample32>, processorClass, false);
			benchmark::RegisterBenchmark (("processor64/" + name + "/auto_release_off").c_str (),
			                              BM_Process<Sample64>, processorClass, false);
		}
		benchmark::RegisterBenchmark (("silence_after_loud32/" + name).c_str (),
		                              BM_SilenceAfterLoud<Sample32>, processorClass)
		    ->UseManualTime ()
		    ->Unit (benchmark::kMillisecond);
		benchmark::RegisterBenchmark (("silence_after_loud64/" + name).c_str (),
		                              BM_SilenceAfterLoud<Sample64>, processorClass)
		    ->UseManualTime ()
		    ->Unit (benchmark::kMillisecond);
	}
	return true;
}();

} // namespace
