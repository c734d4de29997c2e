// A value that is no finite number, handed by a host to both sides of an effect, is ignored by
// both: the controller keeps showing what the processor keeps using. A finite value beyond 0..1
// is limited by both.

#include "parameterids.h"
#include "testhost.h"
#include "zkpcontr.h"
#include "zkpproc.h"
#include "zkscontr.h"
#include "zksproc.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace {

using Test::AudioBlock;
using Test::ProcessorHost;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN ();
constexpr double kInfinity = std::numeric_limits<double>::infinity ();

// Where the processor keeps a parameter: its field in the state record.
struct Field
{
	size_t offset;
	bool isSwitch;
	bool inverted; // a mute, stored as "on"
};

bool fieldOf (ParamID id, Field& field)
{
	switch (id)
	{
		case kBypassId: field = {0, true, false}; return true;
		case kThresholdId: field = {4, false, false}; return true;
		case kRatioId: field = {8, false, false}; return true;
		case kGainId: field = {12, false, false}; return true;
		case kKneeId: field = {16, true, false}; return true;
		case kAttackId: field = {20, false, false}; return true;
		case kReleaseId: field = {24, false, false}; return true;
		case kAutoId: field = {28, true, false}; return true;
		case kDryId: field = {32, false, false}; return true;
		case kWetId: field = {36, false, false}; return true;
		case kDryMuteId: field = {40, true, true}; return true;
		case kWetMuteId: field = {44, true, true}; return true;
		default: return false; // a meter: the processor sends it and takes none
	}
}

// The processor's stored value of a parameter, as the normalised value it stands for.
double storedValue (IComponent& component, const Field& field)
{
	const auto record = Test::saveState (component);
	if (!field.isSwitch)
	{
		float value = 0.f;
		std::memcpy (&value, record.data () + field.offset, 4);
		return value;
	}
	int32 on = 0;
	std::memcpy (&on, record.data () + field.offset, 4);
	return (on != 0) != field.inverted ? 1. : 0.;
}

struct Effect
{
	const char* name;
	Test::CreateFunction processor;
	Test::CreateFunction controller;
};

const Effect kEffects[] = {
    {"compressor", ZKSProc::createInstance, ZKSContr::createInstance},
    {"parallel compressor", ZKPProc::createInstance, ZKPContr::createInstance},
};

TEST (ValuesThatAreNoNumber, BothSidesIgnoreThemAndLimitTheRest)
{
	// Every parameter starts at `start` (a switch at on), then takes `given`.
	struct Case
	{
		const char* name;
		double given;
		bool kept;
		double limitedTo;
	} cases[] = {
	    {"not a number", kNaN, true, 0.},      {"infinity", kInfinity, true, 0.},
	    {"minus infinity", -kInfinity, true, 0.}, {"above 1", 1.5, false, 1.},
	    {"below 0", -0.5, false, 0.},
	};
	for (const auto& effect : kEffects)
	{
		HostApplication hostContext;
		IPtr<FUnknown> unknown = owned (effect.controller (nullptr));
		FUnknownPtr<IEditController> controller (unknown);
		ASSERT_TRUE (controller);
		ASSERT_EQ (controller->initialize (static_cast<IHostApplication*> (&hostContext)),
		           kResultOk);
		ProcessorHost host (effect.processor);
		host.start ();

		for (int32 index = 0; index < controller->getParameterCount (); ++index)
		{
			ParameterInfo info {};
			controller->getParameterInfo (index, info);
			Field field {};
			const bool processorTakesIt = fieldOf (info.id, field);
			const double start = processorTakesIt && field.isSwitch ? 1. : 0.25;
			for (const auto& c : cases)
			{
				SCOPED_TRACE (::testing::Message () << effect.name << ", id " << info.id << ", "
				                                    << c.name);
				const double expected = c.kept ? start : c.limitedTo;
				controller->setParamNormalized (info.id, start);
				EXPECT_EQ (controller->setParamNormalized (info.id, c.given),
				           c.kept ? kResultFalse : kResultOk);
				EXPECT_EQ (controller->getParamNormalized (info.id), expected);
				if (!processorTakesIt)
					continue;

				for (double value : {start, c.given})
				{
					AudioBlock block (host.component (), 64);
					block.addChange (info.id, value);
					block.process (host.processor ());
				}
				EXPECT_EQ (storedValue (host.component (), field), expected);
			}
		}
		controller->terminate ();
	}
}

} // namespace
} // namespace Vst
} // namespace Steinberg
