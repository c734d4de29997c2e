#pragma once

#include "zkbase.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "peakmeter.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>

namespace Steinberg {
namespace Vst {

struct ProcessorState;

// Audio processor of the compressor "DO Zuda", and the common core of the
// other three processors, which reuse its stored values, meters, activation,
// state and block processing.
class ZKSProc : public ZKBase
{
public:
	ZKSProc ();
	~ZKSProc () override;

	static FUnknown* createInstance (void* context);

	tresult PLUGIN_API setActive (TBool state) override;
	tresult PLUGIN_API setState (IBStream* state) override;
	tresult PLUGIN_API getState (IBStream* state) override;
	tresult PLUGIN_API process (ProcessData& data) override;

	// The three steps in which the processor classes differ. They are not
	// virtual: a derived class hides them with namesakes that call these first.
	// sendMeters needs the engine and the meters (an active processor); the other
	// two only store the values while there is no engine.

	// Stores and forwards the queue's last point; true when the id is one of 100..107.
	bool handleParameterChange (IParamValueQueue& queue);
	// Pushes every stored value that has an engine slot into the engine.
	void applyParameters ();
	// Appends the seven meter readings of the last processed block.
	void sendMeters (IParameterChanges& changes, int32 numSamples);

	// Fields 1 to 8 of the state record.
	void writeState (IBStreamer& streamer) const;
	// kResultFalse, with nothing changed, unless all eight fields arrived.
	tresult readState (IBStreamer& streamer);

protected:
	// One body of block processing for all four classes. Hooks is the class whose
	// handleParameterChange, applyParameters and sendMeters the block uses;
	// auxInput is empty for a class without an auxiliary input, which runs the
	// engine's plain form, and tells a sidechain class whether the host has
	// activated its auxiliary input.
	template <typename Hooks>
	tresult processBlock (Hooks& hooks, ProcessData& data, std::optional<bool> auxInput);

	void storeCompressorFields (const ProcessorState& record);
	// Releases the meters and, when create is set, makes fresh ones at the set-up's sample
	// rate; false when one of them cannot be allocated.
	bool replaceMeters (std::initializer_list<std::unique_ptr<PeakMeter>*> meters,
	                    bool create) const;
	// The value of the queue's last point, limited to 0..1; false when there is
	// none to read or it is not a finite number.
	static bool lastPointValue (IParamValueQueue& queue, ParamValue& value);
	// Left, right and the larger of the two ballistic readings of an engine meter pair
	// (left at leftMeter, right at the next index), sent under three ids.
	void sendMeterPair (IParameterChanges& changes, int32 numSamples, PeakMeter& left,
	                    PeakMeter& right, int32 leftMeter, ParamID leftId, ParamID rightId,
	                    ParamID largerId) const;

	std::atomic<bool> bypass {false};
	std::atomic<float> threshold;
	std::atomic<float> ratio;
	std::atomic<float> gain;
	std::atomic<bool> knee {false};
	std::atomic<float> attack;
	std::atomic<float> release;
	std::atomic<bool> autoRelease {false};

	std::unique_ptr<PeakMeter> inL;
	std::unique_ptr<PeakMeter> inR;
	std::unique_ptr<PeakMeter> outL;
	std::unique_ptr<PeakMeter> outR;

private:
	// Bypass or engine over one block, a block flagged silent taken as zeros; true when
	// meter readings follow (while the processor is active).
	template <typename Sample>
	bool processAudio (ProcessData& data, int32 numSamples, std::optional<bool> auxInput);

	static_assert (std::atomic<float>::is_always_lock_free, "the audio thread must not block");
	static_assert (std::atomic<bool>::is_always_lock_free, "the audio thread must not block");
};

//------------------------------------------------------------------------
template <typename Hooks>
tresult ZKSProc::processBlock (Hooks& hooks, ProcessData& data, std::optional<bool> auxInput)
{
	// From the first state load on, every block starts from the stored values.
	if (stateLoaded.load (std::memory_order_acquire))
		hooks.applyParameters ();

	// A change takes effect for the whole block with the value of its last point.
	if (IParameterChanges* changes = data.inputParameterChanges)
	{
		const int32 count = changes->getParameterCount ();
		for (int32 index = 0; index < count; ++index)
		{
			if (IParamValueQueue* queue = changes->getParameterData (index))
				hooks.handleParameterChange (*queue);
		}
	}

	if (data.numInputs <= 0 || data.numOutputs <= 0 || !data.inputs || !data.outputs)
		return kResultOk;

	const int32 numSamples = data.numSamples > 0 ? data.numSamples : 0;
	const bool metered = data.symbolicSampleSize == kSample32
	                         ? processAudio<Sample32> (data, numSamples, auxInput)
	                         : processAudio<Sample64> (data, numSamples, auxInput);

	if (metered && data.outputParameterChanges)
		hooks.sendMeters (*data.outputParameterChanges, numSamples);
	return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
