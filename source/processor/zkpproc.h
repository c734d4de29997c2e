#pragma once

#include "zksproc.h"

namespace Steinberg {
namespace Vst {

// Audio processor of the parallel compressor "VE RUzor": the compressor with
// a dry and a wet level, a mute for each, and their meters.
class ZKPProc : public virtual ZKSProc
{
public:
	ZKPProc ();
	~ZKPProc () override;

	static FUnknown* createInstance (void* context);

	tresult PLUGIN_API setActive (TBool state) override;
	tresult PLUGIN_API setState (IBStream* state) override;
	tresult PLUGIN_API getState (IBStream* state) override;
	tresult PLUGIN_API process (ProcessData& data) override;

	// Namesakes of ZKSProc's steps: each calls ZKSProc's first, then adds the
	// dry and wet part. True when the id is one of 100..109, 111 or 113.
	bool handleParameterChange (IParamValueQueue& queue);
	void applyParameters ();
	void sendMeters (IParameterChanges& changes, int32 numSamples);

protected:
	void storeParallelFields (const ProcessorState& record);

	std::atomic<float> dry;
	std::atomic<float> wet;
	std::atomic<bool> dryMute {false};
	std::atomic<bool> wetMute {false};

	std::unique_ptr<PeakMeter> dryL;
	std::unique_ptr<PeakMeter> dryR;
	std::unique_ptr<PeakMeter> wetL;
	std::unique_ptr<PeakMeter> wetR;
};

} // namespace Vst
} // namespace Steinberg
