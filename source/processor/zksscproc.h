#pragma once

#include "zksproc.h"

namespace Steinberg {
namespace Vst {

// "DO Zuda sidechain": the compressor with a mono auxiliary input "MonoAuxIn".
// While the host keeps that bus active, the engine's detector listens to it
// instead of the main input.
class ZKSSCProc : public virtual ZKSProc
{
public:
	ZKSSCProc ();
	~ZKSSCProc () override;

	static FUnknown* createInstance (void* context);

	tresult PLUGIN_API initialize (FUnknown* context) override;
	tresult PLUGIN_API activateBus (MediaType type, BusDirection dir, int32 index,
	                                TBool state) override;
	tresult PLUGIN_API process (ProcessData& data) override;

protected:
	// The SDK keeps the bus's activation as a plain flag, written on the UI
	// thread; the audio thread reads this mirror of it instead.
	bool sidechainActive () const { return auxActive.load (std::memory_order_acquire); }

private:
	void mirrorAuxActive ();

	std::atomic<bool> auxActive {false};
};

} // namespace Vst
} // namespace Steinberg
