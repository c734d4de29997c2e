#pragma once

#include "public.sdk/source/vst/vstaudioeffect.h"

#include "compressor.h"

#include <atomic>
#include <memory>

namespace Steinberg {
namespace Vst {

// Span of every level meter, in dB.
constexpr float kMeterRangeDb = 60.f;

// Audio processor base of both effects: the two main buses, the accepted
// arrangements and sample sizes, and the engine, which exists exactly while
// the processor is active.
class ZKBase : public AudioEffect
{
public:
	ZKBase ();
	~ZKBase () override;

	tresult PLUGIN_API initialize (FUnknown* context) override;
	tresult PLUGIN_API terminate () override;
	tresult PLUGIN_API setActive (TBool state) override;
	tresult PLUGIN_API setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
	                                       SpeakerArrangement* outputs,
	                                       int32 numOuts) override;
	tresult PLUGIN_API canProcessSampleSize (int32 symbolicSampleSize) override;

	// Runs the engine over one block: mono for one channel, else stereo on the
	// first two channels. The plain form serves the plain processors, whose
	// detector listens to the main input; the sidechain form serves the sidechain
	// classes, whose detector listens to the sidechain channel when useSidechain
	// is set.
	void runEngine (Sample32** in, Sample32** out, int32 numChannels, int32 numSamples);
	void runEngine (Sample64** in, Sample64** out, int32 numChannels, int32 numSamples);
	void runEngine (Sample32** in, Sample32** out, int32 numChannels, int32 numSamples,
	                bool useSidechain, const Sample32* sidechain);
	void runEngine (Sample64** in, Sample64** out, int32 numChannels, int32 numSamples,
	                bool useSidechain, const Sample64* sidechain);

	// For tests: the engine, or null while inactive.
	const Compressor* getEngine () const { return engine.get (); }

protected:
	// Sets an engine slot; without an engine (inactive) the value only stays stored.
	void setSlot (int32 slot, double value)
	{
		if (engine)
			engine->setParameter (slot, value);
	}

	std::unique_ptr<Compressor> engine;
	// Written by setState on the UI thread after the values it publishes,
	// read by process on the audio thread.
	std::atomic<bool> stateLoaded {false};
};

} // namespace Vst
} // namespace Steinberg
