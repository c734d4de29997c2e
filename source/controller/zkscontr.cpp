/*
 * Edit controller of the single compressor. It registers the root unit, the compressor's
 * parameters and the meters, maps the processor's state record onto them, and guards the
 * host-facing string and value calls. ZKPContr derives from it and reuses add, newSwitch,
 * setCompressorParameters, isEditorView and createEditor, so these behave the same for both
 * plugins. Because setParamNormalized is overridden here, every value set from a state record also
 * passes its finiteness check.
 */
#include "zkscontr.h"

#include "editor.h"
#include "numberlocale.h"
#include "parameterdefaults.h"
#include "parameterids.h"
#include "parameters.h"
#include "processorstate.h"
#include "slotmapping.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <new>

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------
ZKSContr::~ZKSContr () = default;

//------------------------------------------------------------------------
FUnknown* ZKSContr::createInstance (void* /*context*/)
{
	// A failed nothrow allocation yields null, which the cast leaves null for the factory to see.
	return static_cast<IEditController*> (new (std::nothrow) ZKSContr);
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::initialize (FUnknown* context)
{
	// The base refuses a second call only when it holds a host context; a list
	// that is already built must not be registered twice either.
	if (parameters.getParameterCount () > 0)
		return kResultFalse;
	// Reached only on a fresh object: the check above makes a repeated initialize fail before the
	// base or the unit list is touched.
	tresult result = EditControllerEx1::initialize (context);
	if (result != kResultOk)
		return result;

	UnitInfo unitInfo {};
	unitInfo.id = kRootUnitId;
	unitInfo.parentUnitId = kNoParentUnitId;
	UString (unitInfo.name, str16BufferSize (String128)).assign (STR16 ("Root"));
	unitInfo.programListId = kNoProgramListId;
	auto* unit = new (std::nothrow) Unit (unitInfo);
	// On allocation failure initialize returns before any parameter is added, so the parameter
	// count stays 0.
	if (!unit)
		return kOutOfMemory;
	addUnit (unit);

	constexpr auto kDbRangeF = static_cast<float> (kDbRange);
	// The chain stops at the first null, leaving the parameters before it registered. The gain
	// reduction meter defaults to 1 and always shows its number, so at rest it reads 1 * 60 - 60 =
	// 0 dB instead of "-oo".
	const bool added =
	    add (newSwitch (STR16 ("Bypass"), kBypassId, kAutomate | ParameterInfo::kIsBypass)) &&
	    add (new (std::nothrow) DbParameter (kAutomate, kThresholdId, kThresholdDefault,
	                                         -kDbRangeF, 0.f, "Threshold")) &&
	    add (new (std::nothrow)
	             DbParameter (kAutomate, kGainId, kGainDefault, 0.f, kDbRangeF, "Gain")) &&
	    add (new (std::nothrow) RatioParameter (kAutomate, kRatioId, kRatioDefault)) &&
	    add (newSwitch (STR16 ("Knee"), kKneeId, kAutomate)) &&
	    add (new (std::nothrow)
	             MsParameter (kAutomate, kAttackId, kAttackDefault, kAttackScale, "Attack")) &&
	    add (new (std::nothrow)
	             MsParameter (kAutomate, kReleaseId, kReleaseDefault, kReleaseScale, "Release")) &&
	    add (newSwitch (STR16 ("Auto Release"), kAutoId, kAutomate)) &&
	    add (new (std::nothrow) OnScreen (kInScreenId, 0.f, "Input", false)) &&
	    add (new (std::nothrow) OnScreen (kIn1Id, 0.f, "In 1", false)) &&
	    add (new (std::nothrow) OnScreen (kIn2Id, 0.f, "In 2", false)) &&
	    add (new (std::nothrow) OnScreen (kOutScreenId, 0.f, "Output", false)) &&
	    add (new (std::nothrow) OnScreen (kOut1Id, 0.f, "Out 1", false)) &&
	    add (new (std::nothrow) OnScreen (kOut2Id, 0.f, "Out 2", false)) &&
	    add (new (std::nothrow) OnScreen (kGrId, 1.f, "Gain Reduction", true));
	return added ? kResultOk : kOutOfMemory;
}

//------------------------------------------------------------------------
Parameter* ZKSContr::newSwitch (const TChar* title, ParamID id, int32 flags)
{
	// A stepped parameter with no units and a default of 0, so every switch starts off.
	return new (std::nothrow) Parameter (title, id, nullptr, 0., kSwitchSteps, flags);
}

//------------------------------------------------------------------------
bool ZKSContr::add (Parameter* parameter)
{
	// A null from a failed nothrow allocation returns false here, which ends the && chains in both
	// initialize methods.
	if (!parameter)
		return false;
	parameters.addParameter (parameter);
	return true;
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::terminate ()
{
	return EditControllerEx1::terminate ();
}

//------------------------------------------------------------------------
void ZKSContr::setCompressorParameters (const ProcessorState& record)
{
	// Any nonzero bypass reads as on. Knee and autoRelease are passed as raw integers: a stored 1
	// turns the switch on, and a value such as 5 ends at 1 through the base's 0..1 limit.
	setParamNormalized (kBypassId, record.bypass != 0 ? 1. : 0.);
	setParamNormalized (kThresholdId, record.threshold);
	setParamNormalized (kRatioId, record.ratio);
	setParamNormalized (kGainId, record.gain);
	setParamNormalized (kKneeId, static_cast<ParamValue> (record.knee));
	setParamNormalized (kAttackId, record.attack);
	setParamNormalized (kReleaseId, record.release);
	setParamNormalized (kAutoId, static_cast<ParamValue> (record.autoRelease));
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::setComponentState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	// Nothing changes unless all eight fields arrived, each float a finite number.
	ProcessorState record;
	if (record.readCompressorFields (streamer) != ProcessorState::Read::kComplete)
		return kResultFalse;
	// Only reached with all eight fields finite and clamped to 0..1, so each value lands unchanged
	// in its parameter.
	setCompressorParameters (record);
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::getParamStringByValue (ParamID id, ParamValue valueNormalized,
                                                    String128 string)
{
	if (!string)
		return kInvalidArgument;
	// A null buffer is refused before the base writes the parameter's text into it.
	return EditControllerEx1::getParamStringByValue (id, valueNormalized, string);
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::getParamValueByString (ParamID id, TChar* string,
                                                    ParamValue& valueNormalized)
{
	if (!string)
		return kResultFalse;
	// The SDK's scan of a switch's or a meter's text converts it to UTF-8 with
	// std::wstring_convert, which throws on a lone surrogate; no exception may reach the host.
	try
	{
		// That scan reads the number in the process's locale.
		PointAsDecimalSeparator point;
		// The guard object restores the thread's previous locale when it leaves scope, on return
		// and on a thrown exception alike.
		return EditControllerEx1::getParamValueByString (id, string, valueNormalized);
	}
	catch (const std::exception&)
	{
		return kResultFalse;
	}
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::setParamNormalized (ParamID id, ParamValue value)
{
	// A value that is no finite number is ignored, as the processors ignore it, so that the
	// editor and the host's lanes keep showing what the engine keeps; the base limits the rest
	// to 0..1.
	if (!std::isfinite (value))
		return kResultFalse;
	// Finite values pass on; for example, 1.3 ends at 1 in the base.
	return EditControllerEx1::setParamNormalized (id, value);
}

//------------------------------------------------------------------------
bool ZKSContr::isEditorView (FIDString name)
{
	// A null name is refused rather than handed to strcmp.
	return name && std::strcmp (name, ViewType::kEditor) == 0;
}

//------------------------------------------------------------------------
IPlugView* ZKSContr::createEditor (const char* descriptionFile)
{
	// Both controllers open the template named "view"; only the description file differs.
	return createEditorView (this, "view", descriptionFile);
}

//------------------------------------------------------------------------
IPlugView* PLUGIN_API ZKSContr::createView (FIDString name)
{
	return isEditorView (name) ? createEditor ("ZKSEditor.uidesc") : nullptr;
}

} // namespace Vst
} // namespace Steinberg
