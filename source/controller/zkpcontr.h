#pragma once

#include "zkscontr.h"

namespace Steinberg {
namespace Vst {

// Edit controller of the parallel compressor "VE RUzor".
class ZKPContr : public ZKSContr
{
public:
	~ZKPContr () override;

	static FUnknown* createInstance (void* context);

	tresult PLUGIN_API initialize (FUnknown* context) override;
	tresult PLUGIN_API setComponentState (IBStream* state) override;
	IPlugView* PLUGIN_API createView (FIDString name) override;
};

} // namespace Vst
} // namespace Steinberg
