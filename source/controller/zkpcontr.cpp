/*
 * Extends the single compressor's controller with the parallel compressor's dry and wet levels,
 * their mute switches and their meters. initialize lets the base register the root unit and the
 * compressor's parameters first and then adds these. setComponentState reads the longer record and
 * pushes whichever part of it loaded into the parameters.
 */
#include "zkpcontr.h"

#include "parameterdefaults.h"
#include "parameterids.h"
#include "parameters.h"
#include "processorstate.h"

#include "base/source/fstreamer.h"

#include <new>

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------
ZKPContr::~ZKPContr () = default;

//------------------------------------------------------------------------
FUnknown* ZKPContr::createInstance (void* /*context*/)
{
	return static_cast<IEditController*> (new (std::nothrow) ZKPContr);
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKPContr::initialize (FUnknown* context)
{
	// The base refuses a second initialize once parameters exist, so its failure is passed on
	// before anything is added here.
	tresult result = ZKSContr::initialize (context);
	if (result != kResultOk)
		return result;

	// The && chain stops at the first allocation that fails; parameters already added stay in the
	// list, and kOutOfMemory is returned.
	const bool added =
	    add (new (std::nothrow) MixParameter (kAutomate, kDryId, kLevelDefault, "Dry")) &&
	    add (new (std::nothrow) MixParameter (kAutomate, kWetId, kLevelDefault, "Wet")) &&
	    add (newSwitch (STR16 ("Dry Mute"), kDryMuteId, kAutomate)) &&
	    add (newSwitch (STR16 ("Wet Mute"), kWetMuteId, kAutomate)) &&
	    add (new (std::nothrow) OnScreen (kDryScreenId, 0.f, "Dry", false)) &&
	    add (new (std::nothrow) OnScreen (kDry1Id, 0.f, "Dry 1", false)) &&
	    add (new (std::nothrow) OnScreen (kDry2Id, 0.f, "Dry 2", false)) &&
	    add (new (std::nothrow) OnScreen (kWetScreenId, 0.f, "Wet", false)) &&
	    add (new (std::nothrow) OnScreen (kWet1Id, 0.f, "Wet 1", false)) &&
	    add (new (std::nothrow) OnScreen (kWet2Id, 0.f, "Wet 2", false));
	return added ? kResultOk : kOutOfMemory;
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKPContr::setComponentState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	// The processor's rules: the compressor's fields stay applied when the parallel
	// ones are missing.
	ProcessorState record;
	const ProcessorState::Loaded loaded = record.readParallelRecord (streamer);
	if (loaded == ProcessorState::Loaded::kNothing)
		return kResultFalse;
	setCompressorParameters (record);
	// A 32-byte record from the single compressor updates the compressor's parameters but still
	// reports kResultFalse, because dry, wet and the mutes keep their old values.
	if (loaded != ProcessorState::Loaded::kAll)
		return kResultFalse;

	// The record says whether a signal is heard; the parameters whether it is muted.
	setParamNormalized (kDryId, record.dry);
	setParamNormalized (kWetId, record.wet);
	// Mute is the inverse of the on flag: any nonzero dryOn, such as 1 or 7, gives mute 0, and
	// only 0 gives mute 1.
	setParamNormalized (kDryMuteId, record.dryOn == 0 ? 1. : 0.);
	setParamNormalized (kWetMuteId, record.wetOn == 0 ? 1. : 0.);
	return kResultOk;
}

//------------------------------------------------------------------------
IPlugView* PLUGIN_API ZKPContr::createView (FIDString name)
{
	// Same "view" template as the single compressor, taken from the parallel compressor's
	// description file.
	return isEditorView (name) ? createEditor ("ZKPEditor.uidesc") : nullptr;
}

} // namespace Vst
} // namespace Steinberg
