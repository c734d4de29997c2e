#include "zkpscproc.h"

#include "classids.h"

#include <new>

namespace Steinberg {
namespace Vst {

ZKPSCProc::ZKPSCProc ()
: ZKSProc ()
{
	setControllerClass (ZKPContrUID);
}

ZKPSCProc::~ZKPSCProc () = default;

FUnknown* ZKPSCProc::createInstance (void* /*context*/)
{
	return static_cast<IAudioProcessor*> (new (std::nothrow) ZKPSCProc);
}

// The parallel compressor's steps with the sidechain's choice of detector.
tresult PLUGIN_API ZKPSCProc::process (ProcessData& data)
{
	return processBlock (static_cast<ZKPProc&> (*this), data, sidechainActive ());
}

} // namespace Vst
} // namespace Steinberg
