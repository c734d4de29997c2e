// What a parameter's text says is what the audio does: a text typed into the controller is
// handed to a processor as a parameter change, and the processor's output is measured.

#include "parameterids.h"
#include "testhost.h"
#include "zkscontr.h"
#include "zksproc.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace {

using Test::AudioBlock;
using Test::ProcessorHost;

constexpr double kSampleRate = 44100.;
constexpr int32 kBlock = 4096;
constexpr double kInfinity = std::numeric_limits<double>::infinity ();

// Input levels: below the threshold of -40 dB that the measurements set, and above it.
constexpr double kQuiet = 0.001; // -60 dB
constexpr double kLoud = 0.5;

double decibels (double amplitude)
{
	return 20. * std::log10 (amplitude);
}

// One row: the text typed (null: the parameter stays at its default), the text the controller
// then shows, and what that text says in plain units with half of its last digit's step.
struct Row
{
	const char* typed;
	const char* shown;
	double says;
	double halfStep;
};

std::ostream& operator<< (std::ostream& os, const Row& row)
{
	return os << (row.typed ? row.typed : "default") << " -> " << row.shown;
}

// A compressor's controller and processor, as a host pairs them.
class Rig
{
public:
	Rig ()
	{
		unknown = owned (ZKSContr::createInstance (nullptr));
		controller = FUnknownPtr<IEditController> (unknown);
		if (!controller || controller->initialize (static_cast<IHostApplication*> (&hostContext)) != kResultOk)
			ADD_FAILURE () << "no controller";
		host.start (kSampleRate, kSample64);
	}

	~Rig ()
	{
		if (controller)
			controller->terminate ();
	}

	// The row's value through the controller's text, checked against the text it then shows.
	ParamValue valueOf (ParamID id, const Row& row)
	{
		ParamValue value = defaultOf (id);
		if (row.typed)
		{
			String128 text {};
			UString (text, 128).fromAscii (row.typed);
			EXPECT_EQ (controller->getParamValueByString (id, text, value), kResultOk);
		}
		String128 shown {};
		EXPECT_EQ (controller->getParamStringByValue (id, value, shown), kResultOk);
		char ascii[128] {};
		UString (shown, 128).toAscii (ascii, 128);
		if (row.shown)
			EXPECT_STREQ (ascii, row.shown);
		return value;
	}

	ParamValue defaultOf (ParamID id)
	{
		for (int32 index = 0; index < controller->getParameterCount (); ++index)
		{
			ParameterInfo info {};
			controller->getParameterInfo (index, info);
			if (info.id == id)
				return info.defaultNormalizedValue;
		}
		ADD_FAILURE () << "no parameter " << id;
		return 0.;
	}

	// Changes given to the next block, by text or by value.
	void type (ParamID id, const char* text)
	{
		pending.emplace_back (id, valueOf (id, {text, nullptr, 0., 0.}));
	}

	void set (ParamID id, ParamValue value) { pending.emplace_back (id, value); }

	// The processor's gain on each sample of `seconds` of a constant input level, both channels.
	std::vector<double> run (double level, double seconds)
	{
		std::vector<double> gains;
		const auto total = static_cast<int32> (seconds * kSampleRate);
		for (int32 done = 0; done < total; done += kBlock)
		{
			AudioBlock block (host.component (), kBlock, kSample64);
			block.fill (0, level);
			block.fill (1, level);
			for (const auto& [id, value] : pending)
				block.addChange (id, value);
			pending.clear ();
			EXPECT_EQ (block.process (host.processor ()), kResultOk);
			for (int32 i = 0; i < kBlock; ++i)
				gains.push_back (block.out64 (0)[i] / level);
		}
		return gains;
	}

	// Time constant in ms of the exponential approach of the reduction (-ln gain) to its end:
	// the decay rate between the points where the distance left is 1/e and 1/e^3 of the step.
	static double timeConstantMs (const std::vector<double>& gains)
	{
		const double end = -std::log (gains.back ());
		const double start = -std::log (gains.front ());
		const double step = start - end;
		auto firstBelow = [&] (double fraction) {
			for (size_t n = 0; n < gains.size (); ++n)
			{
				if ((-std::log (gains[n]) - end) / step <= fraction)
					return n;
			}
			return gains.size () - 1;
		};
		const size_t n1 = firstBelow (std::exp (-1.));
		const size_t n3 = firstBelow (std::exp (-3.));
		const double left1 = -std::log (gains[n1]) - end;
		const double left3 = -std::log (gains[n3]) - end;
		return double (n3 - n1) / std::log (left1 / left3) / kSampleRate * 1000.;
	}

private:
	HostApplication hostContext;
	IPtr<FUnknown> unknown;
	FUnknownPtr<IEditController> controller;
	ProcessorHost host {ZKSProc::createInstance};
	std::vector<std::pair<ParamID, ParamValue>> pending;
};

TEST (TextTruth, GainIsTheMakeUpInDecibels)
{
	const Row rows[] = {
	    {nullptr, "0.0", 0., 0.05}, {"0", "0.0", 0., 0.05},       {"6", "6.0", 6., 0.05},
	    {"24,5 dB", "24.5", 24.5, 0.05}, {"60", "60.0", 60., 0.05}, {"99", "60.0", 60., 0.05},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE (::testing::Message () << row);
		Rig rig;
		// Below a threshold of 0 dB nothing is reduced: the gain is the make-up alone.
		rig.type (kThresholdId, "0");
		rig.set (kGainId, rig.valueOf (kGainId, row));
		const auto gains = rig.run (kQuiet, 1.5);
		EXPECT_NEAR (decibels (gains.back ()), row.says, row.halfStep + 1e-9);
	}
}

TEST (TextTruth, RatioIsTheStaticRatioAboveTheThreshold)
{
	const Row rows[] = {
	    {nullptr, "1.2:1", 1.2, 0.05}, {"1:1", "1.0:1", 1., 0.05}, {"0.5", "1.0:1", 1., 0.05},
	    {"4", "4.0:1", 4., 0.05},      {"20:1", "20.0:1", 20., 0.05},
	    {"150:1", "150:1", 150., 0.5}, {"oo:1", "oo:1", kInfinity, 0.},
	    {"Infinity", "oo:1", kInfinity, 0.},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE (::testing::Message () << row);
		Rig rig;
		rig.type (kThresholdId, "-40");
		rig.set (kRatioId, rig.valueOf (kRatioId, row));
		// Two levels above the threshold, 10 dB apart; each settles for a second.
		const double low = 0.1;
		const double high = low * std::pow (10., 0.5);
		const double outLow = decibels (low * rig.run (low, 1.).back ());
		const double outHigh = decibels (high * rig.run (high, 1.).back ());
		const double rise = outHigh - outLow;
		if (row.says == kInfinity)
			EXPECT_LT (std::abs (rise), 1e-5) << "above 1e6:1: the level is held at the threshold";
		else
			EXPECT_NEAR (10. / rise, row.says, row.halfStep + 1e-9);
	}
}

TEST (TextTruth, AttackIsTheTimeConstantOfTheReduction)
{
	const Row rows[] = {
	    {nullptr, "1.2", 1.2, 0.05}, {"0", "0.1", 0.1, 0.05},  {"0.1", "0.1", 0.1, 0.05},
	    {"4,5 ms", "4.5", 4.5, 0.05}, {"9.7", "9.7", 9.7, 0.05}, {"50", "50", 50., 0.5},
	    {"200", "200", 200., 0.5},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE (::testing::Message () << row);
		Rig rig;
		rig.type (kThresholdId, "-40");
		rig.type (kRatioId, "4");
		rig.set (kAttackId, rig.valueOf (kAttackId, row));
		rig.run (kQuiet, 1.);
		// Loud for fifteen of the longest time constants: the reduction has arrived.
		const auto gains = rig.run (kLoud, 3.);
		EXPECT_NEAR (Rig::timeConstantMs (gains), row.says, row.halfStep + 1e-9);
	}
}

TEST (TextTruth, ReleaseIsTheTimeConstantOfTheRecovery)
{
	const Row rows[] = {
	    {nullptr, "258", 258., 0.5}, {"5", "5.0", 5., 0.05},     {"1", "5.0", 5., 0.05},
	    {"7,5", "7.5", 7.5, 0.05},   {"100 ms", "100", 100., 0.5}, {"2000", "2000", 2000., 0.5},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE (::testing::Message () << row);
		Rig rig;
		rig.type (kThresholdId, "-40");
		rig.type (kRatioId, "4");
		// The shortest attack, so that the recovery is the release's alone.
		rig.type (kAttackId, "0.1");
		rig.set (kReleaseId, rig.valueOf (kReleaseId, row));
		rig.run (kLoud, 1.);
		const auto gains = rig.run (kQuiet, 15. * row.says / 1000. + 0.1);
		EXPECT_NEAR (Rig::timeConstantMs (gains), row.says, row.halfStep + 1e-9);
	}
}

} // namespace
} // namespace Vst
} // namespace Steinberg
