#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {
struct ProcessorState;

// Edit controller of the compressor "DO Zuda"; base of the parallel compressor's.
class ZKSContr : public EditControllerEx1
{
public:
	~ZKSContr () override;

	static FUnknown* createInstance (void* context);

	tresult PLUGIN_API initialize (FUnknown* context) override;
	tresult PLUGIN_API terminate () override;
	tresult PLUGIN_API setComponentState (IBStream* state) override;
	tresult PLUGIN_API getParamStringByValue (ParamID id, ParamValue valueNormalized,
	                                          String128 string) override;
	tresult PLUGIN_API getParamValueByString (ParamID id, TChar* string,
	                                          ParamValue& valueNormalized) override;
	tresult PLUGIN_API setParamNormalized (ParamID id, ParamValue value) override;
	IPlugView* PLUGIN_API createView (FIDString name) override;

protected:
	// Flags and step count of the parameters both controllers register.
	static constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
	static constexpr int32 kSwitchSteps = 1;

	// Allocations of the controllers' own objects do not throw: a failed one is reported as
	// kOutOfMemory, as the processors do.
	// A switch (off by default), or null when it cannot be allocated.
	static Parameter* newSwitch (const TChar* title, ParamID id, int32 flags);
	// Hands the parameter to the container; false, adding nothing, for null.
	bool add (Parameter* parameter);

	// Sets parameters 100 to 107 from the compressor's fields of a record.
	void setCompressorParameters (const ProcessorState& record);

	// True only for exactly "editor".
	static bool isEditorView (FIDString name);
	// The VSTGUI editor built from the named description file.
	IPlugView* createEditor (const char* descriptionFile);
};

} // namespace Vst
} // namespace Steinberg
