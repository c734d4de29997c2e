#include "zkscontr.h"

#include "editor.h"
#include "parameterids.h"
#include "parameters.h"
#include "processorstate.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------
ZKSContr::~ZKSContr () = default;

//------------------------------------------------------------------------
FUnknown* ZKSContr::createInstance (void* /*context*/)
{
	return static_cast<IEditController*> (new ZKSContr);
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::initialize (FUnknown* context)
{
	// The base refuses a second call only when it holds a host context; a list
	// that is already built must not be registered twice either.
	if (parameters.getParameterCount () > 0)
		return kResultFalse;
	tresult result = EditControllerEx1::initialize (context);
	if (result != kResultOk)
		return result;

	UnitInfo unitInfo {};
	unitInfo.id = kRootUnitId;
	unitInfo.parentUnitId = kNoParentUnitId;
	UString (unitInfo.name, str16BufferSize (String128)).assign (STR16 ("Root"));
	unitInfo.programListId = kNoProgramListId;
	addUnit (new Unit (unitInfo));

	parameters.addParameter (STR16 ("Bypass"), nullptr, kSwitchSteps, 0.,
	                         kAutomate | ParameterInfo::kIsBypass, kBypassId);
	parameters.addParameter (
	    new DbParameter (kAutomate, kThresholdId, -20.f, -60.f, 0.f, "Threshold"));
	parameters.addParameter (new DbParameter (kAutomate, kGainId, 0.f, 0.f, 24.f, "Gain"));
	parameters.addParameter (new RatioParameter (kAutomate, kRatioId, 4.f, 1.f, 20.f));
	parameters.addParameter (STR16 ("Knee"), nullptr, kSwitchSteps, 0., kAutomate, kKneeId);
	// The float nearest to 200/3 ms and 4000/3 ms.
	parameters.addParameter (
	    new MsParameter (kAutomate, kAttackId, 66.666664f, 1.f, 200.f, "Attack"));
	parameters.addParameter (
	    new MsParameter (kAutomate, kReleaseId, 1333.3334f, 50.f, 2000.f, "Release"));
	parameters.addParameter (STR16 ("Auto Release"), nullptr, kSwitchSteps, 0., kAutomate,
	                         kAutoId);

	parameters.addParameter (new OnScreen (kInScreenId, 0.f, "Input", false));
	parameters.addParameter (new OnScreen (kIn1Id, 0.f, "In 1", false));
	parameters.addParameter (new OnScreen (kIn2Id, 0.f, "In 2", false));
	parameters.addParameter (new OnScreen (kOutScreenId, 0.f, "Output", false));
	parameters.addParameter (new OnScreen (kOut1Id, 0.f, "Out 1", false));
	parameters.addParameter (new OnScreen (kOut2Id, 0.f, "Out 2", false));
	parameters.addParameter (new OnScreen (kGrId, 1.f, "Gain Reduction", true));
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::terminate ()
{
	return EditControllerEx1::terminate ();
}

//------------------------------------------------------------------------
tresult ZKSContr::readComponentState (IBStreamer& streamer)
{
	ProcessorState record;
	if (!record.readCompressorFields (streamer))
		return kResultFalse;

	setParamNormalized (kBypassId, record.bypass != 0 ? 1. : 0.);
	setParamNormalized (kThresholdId, record.threshold);
	setParamNormalized (kRatioId, record.ratio);
	setParamNormalized (kGainId, record.gain);
	setParamNormalized (kKneeId, static_cast<ParamValue> (record.knee));
	setParamNormalized (kAttackId, record.attack);
	setParamNormalized (kReleaseId, record.release);
	setParamNormalized (kAutoId, static_cast<ParamValue> (record.autoRelease));
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::setComponentState (IBStream* state)
{
	if (!state)
		return kResultFalse;
	IBStreamer streamer (state, kLittleEndian);
	return readComponentState (streamer);
}

//------------------------------------------------------------------------
tresult PLUGIN_API ZKSContr::getParamStringByValue (ParamID id, ParamValue valueNormalized,
                                                    String128 string)
{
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
	// The base limits a value to 0..1 but keeps one that is no number, which a record or a host
	// can hand over; it takes the minimum, as such a text does.
	if (std::isnan (value))
		value = 0.;
	return EditControllerEx1::setParamNormalized (id, value);
}

//------------------------------------------------------------------------
bool ZKSContr::isEditorView (FIDString name)
{
	return name && std::strcmp (name, ViewType::kEditor) == 0;
}

//------------------------------------------------------------------------
IPlugView* ZKSContr::createEditor (const char* descriptionFile)
{
	return createEditorView (this, "view", descriptionFile);
}

//------------------------------------------------------------------------
IPlugView* PLUGIN_API ZKSContr::createView (FIDString name)
{
	return isEditorView (name) ? createEditor ("ZKSEditor.uidesc") : nullptr;
}

} // namespace Vst
} // namespace Steinberg
