// Fuzz target: a controller's setComponentState with any bytes, as a host hands it the
// processor's record when it loads a project. The parameters follow the record by the
// controllers' rules, every value stays a normalised value in 0..1, and every parameter's text
// can be made from it. Built once per controller class, which ZK_FUZZ_CONTROLLER names.

#include "fuzzsupport.h"

#include "parameterids.h"
#include "processorstate.h"
#include "zkpcontr.h"
#include "zkscontr.h"

#include <map>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Fuzz;

namespace {

// A controller keeps a value limited to 0..1; a value that is no number reads as the minimum.
double limited (double value)
{
	if (!(value >= 0.))
		return 0.;
	return value > 1. ? 1. : value;
}

std::map<ParamID, double> valuesOf (IEditController& controller)
{
	std::map<ParamID, double> values;
	for (int32 index = 0; index < controller.getParameterCount (); ++index)
	{
		ParameterInfo info {};
		require (controller.getParameterInfo (index, info) == kResultOk, "getParameterInfo");
		values[info.id] = controller.getParamNormalized (info.id);
	}
	return values;
}

// The parameter values that a load leaves: the fields that arrived, read by the controllers'
// rules, over the values from before; nothing of a record with a float that is no number.
std::map<ParamID, double> expectedAfterLoad (std::map<ParamID, double> values, const uint8_t* data,
                                             size_t size, size_t recordBytes)
{
	const bool parallel = recordBytes == static_cast<size_t> (ProcessorState::kParallelBytes);
	if (size < static_cast<size_t> (ProcessorState::kCompressorBytes) ||
	    holdsNonFinite (data, size, recordBytes))
		return values;
	values[kBypassId] = intAt (data, size, 0) != 0 ? 1. : 0.;
	values[kThresholdId] = limited (floatAt (data, size, 4));
	values[kRatioId] = limited (floatAt (data, size, 8));
	values[kGainId] = limited (floatAt (data, size, 12));
	values[kKneeId] = limited (intAt (data, size, 16));
	values[kAttackId] = limited (floatAt (data, size, 20));
	values[kReleaseId] = limited (floatAt (data, size, 24));
	values[kAutoId] = limited (intAt (data, size, 28));
	if (parallel && size >= static_cast<size_t> (ProcessorState::kParallelBytes))
	{
		values[kDryId] = limited (floatAt (data, size, 32));
		values[kWetId] = limited (floatAt (data, size, 36));
		values[kDryMuteId] = intAt (data, size, 40) == 0 ? 1. : 0.;
		values[kWetMuteId] = intAt (data, size, 44) == 0 ? 1. : 0.;
	}
	return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	IPtr<FUnknown> unknown = owned (ZK_FUZZ_CONTROLLER::createInstance (nullptr));
	FUnknownPtr<IEditController> controller (unknown);
	require (controller, "the class creates a controller");
	const bool parallel = dynamic_cast<ZKPContr*> (controller.get ()) != nullptr;
	const size_t recordBytes = static_cast<size_t> (parallel ? ProcessorState::kParallelBytes
	                                                         : ProcessorState::kCompressorBytes);
	require (controller->initialize (hostContext ()) == kResultOk, "initialize");

	const auto before = valuesOf (*controller);
	const tresult loaded = controller->setComponentState (streamOver (data, size));
	require (loaded == (size >= recordBytes && !holdsNonFinite (data, size, recordBytes)
	                        ? kResultOk
	                        : kResultFalse),
	         "setComponentState succeeds exactly when the whole record arrives, every float a "
	         "number");

	const auto after = valuesOf (*controller);
	const auto expected = expectedAfterLoad (before, data, size, recordBytes);
	for (const auto& [id, value] : after)
	{
		require (inUnitRange (value), "every parameter holds a value in 0..1");
		require (value == expected.at (id), "the parameters follow the record");

		String128 text {};
		require (controller->getParamStringByValue (id, value, text) == kResultOk,
		         "every parameter has a text for its value");
		require (tstrlen (text) < 128, "the text fits its buffer");
	}

	controller->terminate ();
	return 0;
}
