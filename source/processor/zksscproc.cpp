/*
 * Gives the compressor processor a mono auxiliary input and keeps an atomic copy of that bus's
 * activation. The copy is refreshed after initialize adds the bus and after every activateBus
 * call. process then passes it to the shared block body as the sidechain flag, while the base
 * class's parameter and meter hooks run.
 */
#include "zksscproc.h"

#include <new>

namespace Steinberg {
namespace Vst {

namespace {

constexpr int32 kAuxBusIndex = 1;

} // namespace

ZKSSCProc::ZKSSCProc () = default;

ZKSSCProc::~ZKSSCProc () = default;

FUnknown* ZKSSCProc::createInstance (void* /*context*/)
{
	// The nothrow form returns null instead of throwing when the allocation fails.
	return static_cast<IAudioProcessor*> (new (std::nothrow) ZKSSCProc);
}

tresult PLUGIN_API ZKSSCProc::initialize (FUnknown* context)
{
	const tresult result = ZKBase::initialize (context);
	if (result != kResultOk)
		return result;

	// Added after the main input: audio input 1, inactive until the host feeds it.
	addAudioInput (STR16 ("MonoAuxIn"), SpeakerArr::kMono, kAux, 0);
	mirrorAuxActive ();
	return kResultOk;
}

tresult PLUGIN_API ZKSSCProc::activateBus (MediaType type, BusDirection dir, int32 index,
                                           TBool state)
{
	const tresult result = ZKSProc::activateBus (type, dir, index, state);
	mirrorAuxActive ();
	return result;
}

void ZKSSCProc::mirrorAuxActive ()
{
	const AudioBus* aux = getAudioInput (kAuxBusIndex);
	auxActive.store (aux && aux->isActive (), std::memory_order_release);
}

tresult PLUGIN_API ZKSSCProc::process (ProcessData& data)
{
	return processBlock (static_cast<ZKSProc&> (*this), data, sidechainActive ());
}

} // namespace Vst
} // namespace Steinberg
