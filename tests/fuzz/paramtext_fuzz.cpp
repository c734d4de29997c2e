// Fuzz target: a controller's getParamValueByString with any text, for every parameter id and
// for ids that it does not know, as a host or the editor's text fields hand over what a user
// typed; and getParamStringByValue with any value. The first byte picks the id; the rest is the
// text in UTF-16 code units, and its first eight bytes are also the value. Built once per
// controller class, which ZK_FUZZ_CONTROLLER names.

#include "fuzzsupport.h"

#include "zkpcontr.h"
#include "zkscontr.h"

#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Fuzz;

namespace {

// Ids that neither controller registers, among them the gaps in the table.
constexpr ParamID kUnknownIds[] = {0, 99, 110, 112, 124, 128, 0xFFFFFFFF};

// The ids a first byte picks from: the controller's parameters in their order, then the
// unknown ids. The seed corpus is written in the same order.
std::vector<ParamID> pickableIds (IEditController& controller)
{
	std::vector<ParamID> ids;
	for (int32 index = 0; index < controller.getParameterCount (); ++index)
	{
		ParameterInfo info {};
		require (controller.getParameterInfo (index, info) == kResultOk, "getParameterInfo");
		ids.push_back (info.id);
	}
	ids.insert (ids.end (), std::begin (kUnknownIds), std::end (kUnknownIds));
	return ids;
}

bool findInfo (IEditController& controller, ParamID id, ParameterInfo& info)
{
	for (int32 index = 0; index < controller.getParameterCount (); ++index)
	{
		if (controller.getParameterInfo (index, info) == kResultOk && info.id == id)
			return true;
	}
	return false;
}

void requireTextFor (IEditController& controller, ParamID id, ParamValue value, bool known)
{
	String128 text {};
	const tresult result = controller.getParamStringByValue (id, value, text);
	require (result == (known ? kResultOk : kResultFalse),
	         "getParamStringByValue succeeds exactly for known ids");
	require (tstrlen (text) < 128, "the text fits its buffer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	IPtr<FUnknown> unknown = owned (ZK_FUZZ_CONTROLLER::createInstance (nullptr));
	FUnknownPtr<IEditController> controller (unknown);
	require (controller, "the class creates a controller");
	require (controller->initialize (hostContext ()) == kResultOk, "initialize");

	const auto ids = pickableIds (*controller);
	const ParamID id = ids[data[0] % ids.size ()];
	ParameterInfo info {};
	const bool known = findInfo (*controller, id, info);

	// Terminated and exactly as long as the input: a read past the terminator is a finding.
	const size_t numUnits = (size - 1) / 2;
	std::vector<TChar> text (numUnits + 1, 0);
	std::memcpy (text.data (), data + 1, numUnits * 2);

	constexpr ParamValue kUntouched = -12345.;
	ParamValue value = kUntouched;
	const tresult result = controller->getParamValueByString (id, text.data (), value);
	if (!known)
		require (result == kResultFalse, "an unknown id reads no text");
	if (result != kResultOk)
	{
		require (value == kUntouched, "a text that cannot be read leaves the value alone");
	}
	else
	{
		const bool valueParameter =
		    info.stepCount == 0 && (info.flags & ParameterInfo::kIsReadOnly) == 0;
		if (valueParameter)
			require (inUnitRange (value), "a value parameter reads any text into 0..1");
		requireTextFor (*controller, id, value, known);
	}

	if (size >= 9)
	{
		double raw = 0.;
		std::memcpy (&raw, data + 1, 8);
		requireTextFor (*controller, id, raw, known);
	}

	controller->terminate ();
	return 0;
}
