/*
 * Shared processor base for both effects. initialize adds one stereo main input and output.
 * setActive drops any engine and, when activating, builds a new Compressor at the current sample
 * rate. setBusArrangements accepts only one matching main input and output. Each runEngine
 * overload sends a block to the engine's 32- or 64-bit path, and the plain forms pass no
 * sidechain. Callers must run blocks only while an engine exists.
 */
#include "zkbase.h"

#include <new>

namespace Steinberg {
namespace Vst {

namespace {

// Any count other than exactly one selects stereo. For example, 0 or 6 channels give 2, and the
// engine then touches only the first two.
int32 engineMode (int32 numChannels)
{
	return numChannels == 1 ? 1 : 2;
}

} // namespace

ZKBase::ZKBase () = default;

ZKBase::~ZKBase () = default;

tresult PLUGIN_API ZKBase::initialize (FUnknown* context)
{
	const tresult result = AudioEffect::initialize (context);
	// If the SDK's initialise fails, its code is returned before any bus is added.
	if (result != kResultOk)
		return result;

	addAudioInput (STR16 ("AudioInput"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
	addAudioOutput (STR16 ("AudioOutput"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
	return kResultOk;
}

tresult PLUGIN_API ZKBase::terminate ()
{
	return AudioEffect::terminate ();
}

tresult PLUGIN_API ZKBase::setActive (TBool state)
{
	// The old engine goes first on both paths, so deactivating leaves none and an activation never
	// reuses the previous engine's state.
	engine.reset ();
	if (state)
	{
		// A sample rate set while active takes effect at the next activation.
		engine.reset (new (std::nothrow) Compressor (processSetup.sampleRate));
		// The nothrow new yields null when allocation fails; the SDK's setActive is then not
		// called.
		if (!engine)
			return kOutOfMemory;
		// The processors offer neither automatic attack nor automatic make-up.
		engine->setParameter (kSlotAutoAttack, 0.0);
		engine->setParameter (kSlotAutoMakeup, 0.0);
	}
	return AudioEffect::setActive (state);
}

tresult PLUGIN_API ZKBase::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                               SpeakerArrangement* outputs, int32 numOuts)
{
	// Only the main buses are negotiated; an auxiliary input keeps its arrangement.
	if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
		return kResultFalse;
	// Input and output must match: stereo in with mono out is refused.
	if (inputs[0] != outputs[0])
		return kResultFalse;
	return AudioEffect::setBusArrangements (inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API ZKBase::canProcessSampleSize (int32 symbolicSampleSize)
{
	// Both widths are accepted; the sample size of each block picks the runEngine overload.
	return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue
	                                                                          : kResultFalse;
}

void ZKBase::runEngine (Sample32** in, Sample32** out, int32 numChannels, int32 numSamples)
{
	runEngine (in, out, numChannels, numSamples, false, nullptr);
}

void ZKBase::runEngine (Sample64** in, Sample64** out, int32 numChannels, int32 numSamples)
{
	runEngine (in, out, numChannels, numSamples, false, nullptr);
}

void ZKBase::runEngine (Sample32** in, Sample32** out, int32 numChannels, int32 numSamples,
                        bool useSidechain, const Sample32* sidechain)
{
	engine->process32 (engineMode (numChannels), numSamples, in, out, useSidechain, sidechain);
}

void ZKBase::runEngine (Sample64** in, Sample64** out, int32 numChannels, int32 numSamples,
                        bool useSidechain, const Sample64* sidechain)
{
	engine->process64 (engineMode (numChannels), numSamples, in, out, useSidechain, sidechain);
}

} // namespace Vst
} // namespace Steinberg
