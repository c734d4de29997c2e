#pragma once

#include "zkpproc.h"
#include "zksscproc.h"

namespace Steinberg {
namespace Vst {

// "VE RUzor sidechain": the parallel compressor with the sidechain input of
// ZKSSCProc, over one shared ZKSProc part (one engine, one set of values).
class ZKPSCProc : public ZKSSCProc, public ZKPProc
{
public:
	ZKPSCProc ();
	~ZKPSCProc () override;

	static FUnknown* createInstance (void* context);

	tresult PLUGIN_API process (ProcessData& data) override;
};

} // namespace Vst
} // namespace Steinberg
