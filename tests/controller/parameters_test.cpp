#include "parameters.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Steinberg {
namespace Vst {
namespace {

using Test::ascii;
using Test::Text16;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN ();
constexpr double kInf = std::numeric_limits<double>::infinity ();
constexpr int32 kAutomate = ParameterInfo::kCanAutomate;

// One object of each kind, built with the controllers' arguments.
class ParameterTypes : public ::testing::Test
{
protected:
	IPtr<Parameter> threshold = owned (new DbParameter (kAutomate, 101, -20.f, -60.f, 0.f, "Threshold"));
	IPtr<Parameter> gain = owned (new DbParameter (kAutomate, 103, 0.f, 0.f, 24.f, "Gain"));
	IPtr<Parameter> ratio = owned (new RatioParameter (kAutomate, 102, 4.f, 1.f, 20.f));
	IPtr<Parameter> attack = owned (new MsParameter (kAutomate, 105, 66.666664f, 1.f, 200.f, "Attack"));
	IPtr<Parameter> release = owned (new MsParameter (kAutomate, 106, 1333.3334f, 50.f, 2000.f, "Release"));
	IPtr<Parameter> dry = owned (new MixParameter (kAutomate, 108, 0.9f, "Dry"));
	IPtr<Parameter> meter = owned (new OnScreen (114, 0.f, "In 1", false));
	IPtr<Parameter> reduction = owned (new OnScreen (116, 1.f, "Gain Reduction", true));

	static std::string text (const Parameter& parameter, double x)
	{
		String128 string;
		parameter.toString (x, string);
		return ascii (string);
	}
};

TEST_F (ParameterTypes, DescribesThemselvesWithTheirUnitsAndDefaults)
{
	struct Case
	{
		const char* name;
		const Parameter* parameter;
		ParamID id;
		const char* title;
		const char* units;
		int32 flags;
		double defaultNormalized;
	};
	const Case cases[] = {
	    {"threshold", threshold, 101, "Threshold", "dB", 1, 0.6666666865348816},
	    {"gain", gain, 103, "Gain", "dB", 1, 0.},
	    {"ratio", ratio, 102, "Ratio", "", 1, 0.15789473056793213},
	    {"attack", attack, 105, "Attack", "ms", 1, 0.3299832344055176},
	    {"release", release, 106, "Release", "ms", 1, 0.6581196784973145},
	    {"dry", dry, 108, "Dry", "dB", 1, 0.8999999761581421},
	    {"meter", meter, 114, "In 1", "", 2, 0.},
	    {"reduction", reduction, 116, "Gain Reduction", "", 2, 1.},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		const auto& info = c.parameter->getInfo ();
		EXPECT_EQ (info.id, c.id);
		EXPECT_EQ (ascii (info.title), c.title);
		EXPECT_EQ (ascii (info.shortTitle), "");
		EXPECT_EQ (ascii (info.units), c.units);
		EXPECT_EQ (info.flags, c.flags);
		EXPECT_EQ (info.stepCount, 0);
		EXPECT_EQ (info.unitId, kRootUnitId);
		EXPECT_EQ (info.defaultNormalizedValue, c.defaultNormalized);
		EXPECT_EQ (c.parameter->getNormalized (), c.defaultNormalized);
		// Towards the host a normalised value is its own plain value.
		EXPECT_EQ (c.parameter->toPlain (0.25), 0.25);
		EXPECT_EQ (c.parameter->toNormalized (0.25), 0.25);
	}
}

TEST_F (ParameterTypes, KeepTheirPlainRange)
{
	auto* db = dynamic_cast<EmptyParameter*> (threshold.get ());
	ASSERT_NE (db, nullptr);
	EXPECT_EQ (db->defaultPlain, -20.f);
	EXPECT_EQ (db->minPlain, -60.f);
	EXPECT_EQ (db->maxPlain, 0.f);
	auto* mix = dynamic_cast<EmptyParameter*> (dry.get ());
	ASSERT_NE (mix, nullptr);
	EXPECT_EQ (mix->defaultPlain, 0.9f);
	EXPECT_EQ (mix->minPlain, 0.f);
	EXPECT_EQ (mix->maxPlain, 1.f);
}

TEST (ParameterTitles, NullIsEmptyAndLongOnesAreCut)
{
	auto untitled = owned (new DbParameter (kAutomate, 1, 0.f, 0.f, 1.f, nullptr));
	EXPECT_EQ (ascii (untitled->getInfo ().title), "");
	auto unnamedMeter = owned (new OnScreen (2, 0.f, nullptr, false));
	EXPECT_EQ (ascii (unnamedMeter->getInfo ().title), "");

	const std::string longTitle (300, 'T');
	auto mix = owned (new MixParameter (kAutomate, 3, 0.5f, longTitle.c_str ()));
	EXPECT_EQ (ascii (mix->getInfo ().title), std::string (127, 'T'));
}

TEST (ParameterDefaults, CurrentValueIsTheDefaultLimitedToTheRange)
{
	// The description keeps the default as given; the value is limited.
	auto above = owned (new OnScreen (1, 1.5f, "Above", false));
	EXPECT_EQ (above->getInfo ().defaultNormalizedValue, 1.5);
	EXPECT_EQ (above->getNormalized (), 1.);
	auto below = owned (new DbParameter (kAutomate, 2, -80.f, -60.f, 0.f, "Below"));
	EXPECT_LT (below->getInfo ().defaultNormalizedValue, 0.);
	EXPECT_EQ (below->getNormalized (), 0.);
}

TEST_F (ParameterTypes, FormatValuesInTheirUnits)
{
	struct Case
	{
		const char* name;
		const Parameter* parameter;
		double x;
		const char* expected;
	};
	const Case cases[] = {
	    {"threshold at 0", threshold, 0., "-60.0"},
	    {"threshold at 1", threshold, 1., "0.0"},
	    {"threshold default", threshold, 0.6666666865348816, "-20.0"},
	    {"threshold not limited", threshold, 1.5, "30.0"},
	    {"threshold keeps the sign of zero", threshold, 0.9995, "-0.0"},
	    {"gain at 0", gain, 0., "0.0"},
	    {"gain at 1", gain, 1., "24.0"},
	    {"ratio at 0", ratio, 0., "1.0:1"},
	    {"ratio at 1", ratio, 1., "20.0:1"},
	    {"ratio default", ratio, 0.15789473056793213, "4.0:1"},
	    {"attack default", attack, 0.3299832344055176, "67"},
	    {"attack at 0", attack, 0., "1"},
	    {"attack at 1", attack, 1., "200"},
	    {"release default", release, 0.6581196784973145, "1333"},
	    {"release at 0.5", release, 0.5, "1025"},
	    {"dry at 0", dry, 0., "-oo"},
	    {"dry at 0.001", dry, 0.001, "-oo"},
	    {"dry just above 0.001", dry, 0.0011, "-59.9"},
	    {"dry at 0.5", dry, 0.5, "-30.0"},
	    {"dry default", dry, 0.8999999761581421, "-6.0"},
	    {"dry at 1", dry, 1., "0.0"},
	    {"dry below 0", dry, -0.5, "-oo"},
	    {"dry not a number", dry, kNan, "-oo"},
	    {"meter at 0", meter, 0., "-oo"},
	    {"meter at 0.001", meter, 0.001, "-oo"},
	    {"meter just above 0.001", meter, 0.0011, "-60"},
	    {"meter at 0.5", meter, 0.5, "-30"},
	    {"meter keeps the sign of zero", meter, 0.995, "-0"},
	    {"meter above 1", meter, 1.2, "12"},
	    {"meter below 0", meter, -0.3, "-oo"},
	    {"meter not a number", meter, kNan, "-oo"},
	    {"reduction at 0", reduction, 0., "-60"},
	    {"reduction at 1", reduction, 1., "0"},
	    {"reduction below 0", reduction, -0.5, "-90"},
	};
	for (const auto& c : cases)
		EXPECT_EQ (text (*c.parameter, c.x), c.expected) << c.name;
}

TEST_F (ParameterTypes, FormattingStaysInsideTheString)
{
	struct Guarded
	{
		String128 string;
		char16 guard[16];
	};
	const double values[] = {1e300, -1e300, std::numeric_limits<double>::max (),
	                         -std::numeric_limits<double>::max (), 3e38, kInf, -kInf, kNan};
	const Parameter* all[] = {threshold, gain, ratio, attack, release, dry, meter, reduction};
	for (const auto* parameter : all)
	{
		for (double x : values)
		{
			SCOPED_TRACE (::testing::Message () << "id " << parameter->getInfo ().id << " x " << x);
			Guarded out;
			std::fill (std::begin (out.string), std::end (out.string), char16 ('#'));
			std::fill (std::begin (out.guard), std::end (out.guard), char16 ('#'));
			parameter->toString (x, out.string);
			for (char16 c : out.guard)
				ASSERT_EQ (c, char16 ('#'));
			const auto shown = ascii (out.string);
			EXPECT_LE (shown.size (), 127u);
			EXPECT_FALSE (shown.empty ());
		}
	}
}

TEST_F (ParameterTypes, HugeReadingsAreCutAt127Characters)
{
	String128 string;
	reduction->toString (1e300, string);
	const auto shown = ascii (string);
	EXPECT_EQ (shown.size (), 127u);
	EXPECT_EQ (shown.find_first_not_of ("0123456789"), std::string::npos) << shown;

	reduction->toString (-1e300, string);
	EXPECT_EQ (ascii (string).size (), 127u);
	EXPECT_EQ (ascii (string)[0], '-');
}

TEST_F (ParameterTypes, FormatInfinityAndNotANumberAsText)
{
	EXPECT_EQ (text (*reduction, kInf), "inf");
	EXPECT_EQ (text (*reduction, -kInf), "-inf");
	EXPECT_NE (text (*reduction, kNan).find ("nan"), std::string::npos);
	// Beyond the float range the value narrows to infinity.
	EXPECT_EQ (text (*threshold, 1e300), "inf");
	EXPECT_EQ (text (*gain, -1e300), "-inf");
	EXPECT_EQ (text (*meter, kInf), "inf");
}

TEST_F (ParameterTypes, ReadNumbersFromText)
{
	struct Case
	{
		const char* name;
		const Parameter* parameter;
		const char* text;
		bool read;
		double expected;
	};
	const Case cases[] = {
	    {"threshold", threshold, "-12", true, 0.8f},
	    {"comma as point", threshold, "-12,5", true, 0.7916667f},
	    {"units after the number", threshold, "-6 dB", true, 0.9f},
	    {"leading blanks", threshold, "  -30", true, 0.5f},
	    {"above the range", threshold, "10", true, 1.},
	    {"below the range", threshold, "-100", true, 0.},
	    {"letters only", threshold, "abc", false, 0.},
	    {"empty", threshold, "", false, 0.},
	    {"not a number", threshold, "nan", true, 0.},
	    {"minus infinity", threshold, "-inf", true, 0.},
	    {"infinity", threshold, "inf", true, 1.},
	    {"text before the number", threshold, "x-6", true, 0.9f},
	    {"ratio with its suffix", ratio, "4:1", true, 0.15789473f},
	    {"ratio below the range", ratio, "0.5", true, 0.},
	    {"first comma only", gain, "1,5,5", true, 0.0625},
	    {"comma before thousands", gain, "1,000", true, 1.f / 24.f},
	    {"attack below the range", attack, "0", true, 0.},
	    {"attack with a comma", attack, "100,5 ms", true, 0.5},
	    {"release above the range", release, "5000", true, 1.},
	    {"release", release, "1025", true, 0.5},
	    {"dry", dry, "-6", true, 0.9f},
	    {"dry above 0 dB", dry, "3", true, 1.},
	    {"dry silence text", dry, "-oo", false, 0.},
	    {"dry minus infinity", dry, "-inf", true, 0.},
	    {"dry not a number", dry, "nan", true, 0.},
	    {"dry with units", dry, "-30 dB", true, 0.5},
	    // Meter readings take the number itself, unlimited.
	    {"meter", meter, "0.25", true, 0.25},
	    {"meter not limited", meter, "-0.3", true, -0.3},
	    {"meter letters only", meter, "abc", false, 0.},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		const double untouched = 0.123;
		double value = untouched;
		Text16 text (c.text);
		EXPECT_EQ (c.parameter->fromString (text, value), c.read);
		if (c.read)
			EXPECT_EQ (value, c.expected);
		else
			EXPECT_EQ (value, untouched);
	}
}

TEST_F (ParameterTypes, NullTextReadsNothing)
{
	const Parameter* all[] = {threshold, gain, ratio, attack, release, dry};
	for (const auto* parameter : all)
	{
		double value = 0.123;
		EXPECT_FALSE (parameter->fromString (nullptr, value)) << parameter->getInfo ().id;
		EXPECT_EQ (value, 0.123);
	}
}

TEST_F (ParameterTypes, TextOfEveryValueReadsBackToIt)
{
	// What the value classes show, they read back within the shown precision.
	struct Case
	{
		const char* name;
		const Parameter* parameter;
		double tolerance;
	};
	const Case cases[] = {
	    {"threshold", threshold, 0.05 / 60.},  {"gain", gain, 0.05 / 24.},
	    {"ratio", ratio, 0.05 / 19.},          {"attack", attack, 0.5 / 199.},
	    {"release", release, 0.5 / 1950.},     {"dry", dry, 0.05 / 60.},
	};
	for (const auto& c : cases)
	{
		for (double x = 0.01; x <= 1.; x += 0.0625)
		{
			String128 string;
			c.parameter->toString (x, string);
			double back = -1.;
			ASSERT_TRUE (c.parameter->fromString (string, back)) << c.name << " " << ascii (string);
			EXPECT_NEAR (back, x, c.tolerance + 1e-6) << c.name << " " << ascii (string);
		}
	}
}

} // namespace
} // namespace Vst
} // namespace Steinberg
