/*
 * Tests the parameter value classes on their own, outside any controller. It covers their
 * descriptions, plain ranges and default handling, the text they write for normalized values, and
 * the numbers they read back from text. A fixture builds one object of each kind with the
 * controllers' arguments, and table-driven cases trace each scale's formula with worked numbers. A
 * locale fixture builds a decimal-comma LC_NUMERIC with localedef, to check that writing and
 * reading do not depend on the process locale. A final round trip checks that every shown text
 * reads back to a value that shows the same text.
 */
#include "parameterdefaults.h"
#include "parameterids.h"
#include "parameters.h"
#include "testsupport.h"
#include "zkscontr.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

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
	// Threshold spans -60..0 dB, and its default reads (-20 + 60) / 60 = 2/3, narrowed to float.
	IPtr<Parameter> threshold =
	    owned (new DbParameter (kAutomate, 101, kThresholdDefault, -60.f, 0.f, "Threshold"));
	// Gain spans 0..60 dB and shows 60 * x.
	IPtr<Parameter> gain = owned (new DbParameter (kAutomate, 103, kGainDefault, 0.f, 60.f, "Gain"));
	// The ratio shows 1 / (1 - x) over the plain range 1 to infinity.
	IPtr<Parameter> ratio = owned (new RatioParameter (kAutomate, 102, kRatioDefault));
	// Both times are exponential in x: attack spans 0.1..200 ms and release 5..2000 ms.
	IPtr<Parameter> attack =
	    owned (new MsParameter (kAutomate, 105, kAttackDefault, kAttackScale, "Attack"));
	IPtr<Parameter> release =
	    owned (new MsParameter (kAutomate, 106, kReleaseDefault, kReleaseScale, "Release"));
	// The mix level keeps a plain range of 0..1 with default 0.9. It shows 60 * (x - 1) dB, so the
	// default shows -6.0.
	IPtr<Parameter> dry = owned (new MixParameter (kAutomate, 108, kLevelDefault, "Dry"));
	// The last argument is the one flag that differs between these two objects. The reduction
	// object shows -60 at 0 and further negative numbers below it, where the meter shows -oo.
	IPtr<Parameter> meter = owned (new OnScreen (114, 0.f, "In 1", false));
	IPtr<Parameter> reduction = owned (new OnScreen (116, 1.f, "Gain Reduction", true));

	// Writes x as given; the cases pass values outside 0..1 on purpose.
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
		// None of these objects is a stepped switch.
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
	// The plain default and range are read from EmptyParameter's fields, reached through a cast.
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
	// Milliseconds and ratios: the ends of the engine's scales.
	auto* ms = dynamic_cast<EmptyParameter*> (release.get ());
	ASSERT_NE (ms, nullptr);
	EXPECT_EQ (ms->minPlain, 5.f);
	EXPECT_EQ (ms->maxPlain, 2000.f);
	auto* slope = dynamic_cast<EmptyParameter*> (ratio.get ());
	ASSERT_NE (slope, nullptr);
	EXPECT_EQ (slope->minPlain, 1.f);
	// An infinite ratio is the top of the plain range, reached at x = 1.
	EXPECT_EQ (slope->maxPlain, std::numeric_limits<float>::infinity ());
}

TEST (ParameterTitles, NullIsEmptyAndLongOnesAreCut)
{
	// A null title gives an empty one in both constructors.
	auto untitled = owned (new DbParameter (kAutomate, 1, 0.f, 0.f, 1.f, nullptr));
	EXPECT_EQ (ascii (untitled->getInfo ().title), "");
	auto unnamedMeter = owned (new OnScreen (2, 0.f, nullptr, false));
	EXPECT_EQ (ascii (unnamedMeter->getInfo ().title), "");

	const std::string longTitle (300, 'T');
	auto mix = owned (new MixParameter (kAutomate, 3, 0.5f, longTitle.c_str ()));
	// A String128 holds 128 UTF-16 units including the terminator, so a 300-character title keeps
	// 127.
	EXPECT_EQ (ascii (mix->getInfo ().title), std::string (127, 'T'));
}

TEST (ParameterDefaults, CurrentValueIsTheDefaultLimitedToTheRange)
{
	// The description keeps the default as given; the value is limited.
	auto above = owned (new OnScreen (1, 1.5f, "Above", false));
	EXPECT_EQ (above->getInfo ().defaultNormalizedValue, 1.5);
	// The 1.5 is limited to 1 only in the current value.
	EXPECT_EQ (above->getNormalized (), 1.);
	auto below = owned (new DbParameter (kAutomate, 2, -0.25f, -60.f, 0.f, "Below"));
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
	// Threshold is -60 + 60 * x without limit, so 1.5 gives 30.0, and 0.9995 gives -0.03, which is
	// written -0.0. Ratios keep one decimal below 100 and none from 100 on. 0.99999994 is the
	// largest float below 1 and gives 1 / 2^-24 = 16777216. Dry and the meters share 60 * (x - 1)
	// dB: dry keeps one decimal, and both show -oo at 0.001 and below.
	const Case cases[] = {
	    {"threshold at 0", threshold, 0., "-60.0"},
	    {"threshold at 1", threshold, 1., "0.0"},
	    {"threshold default", threshold, 0.6666666865348816, "-20.0"},
	    {"threshold not limited", threshold, 1.5, "30.0"},
	    {"threshold keeps the sign of zero", threshold, 0.9995, "-0.0"},
	    // Make-up: 60x dB.
	    {"gain at 0", gain, 0., "0.0"},
	    {"gain at 0.1", gain, 0.1, "6.0"},
	    {"gain at 1", gain, 1., "60.0"},
	    // The static ratio 1 / (1 - x).
	    {"ratio at 0", ratio, 0., "1.0:1"},
	    {"ratio default", ratio, 0.15789473056793213, "1.2:1"}, // 1.1875
	    {"ratio at 0.5", ratio, 0.5, "2.0:1"},
	    {"ratio at 0.75", ratio, 0.75, "4.0:1"},
	    {"ratio at 0.95", ratio, 0.95, "20.0:1"},
	    {"ratio just below 100", ratio, 0.98999, "99.9:1"},
	    {"ratio rounding up to 100", ratio, 0.989995, "100:1"}, // 99.95
	    {"ratio of 150", ratio, 0.99333334, "150:1"},
	    {"ratio just below the top", ratio, 0.99999994, "16777216:1"},
	    {"ratio at 1", ratio, 1., "oo:1"},
	    {"ratio above 1", ratio, 1.5, "oo:1"},
	    {"ratio not limited below 0", ratio, -1., "0.5:1"},
	    // 0.1 ms * 2000^x and 5 ms * 400^x: one decimal below 10 ms.
	    {"attack at 0", attack, 0., "0.1"},
	    {"attack default", attack, 0.3299832344055176, "1.2"}, // 1.228 ms
	    {"attack at 0.5", attack, 0.5, "4.5"},                 // the root of 20
	    {"attack at 9.9 ms", attack, 0.60454923, "9.9"},
	    {"attack rounding up to 10 ms", attack, 0.60547620, "10"}, // 9.97 ms
	    {"attack at 0.7", attack, 0.7, "20"},                      // 20.45 ms
	    {"attack at 1", attack, 1., "200"},
	    {"release at 0", release, 0., "5.0"},
	    {"release at 0.25", release, 0.25, "22"}, // 5 * 400^0.25 = 22.36
	    {"release at 0.5", release, 0.5, "100"},
	    {"release default", release, 0.6581196784973145, "258"}, // 257.9 ms
	    {"release at 1", release, 1., "2000"},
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
	// guard directly follows the 128-unit string, so any write past the string's end lands in it
	// and fails the assertion.
	struct Guarded
	{
		String128 string;
		char16 guard[16];
	};
	// Magnitudes far outside the float range, plus the non-finite values.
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
			// Every text fits in 127 units plus the terminator, and none is empty.
			EXPECT_LE (shown.size (), 127u);
			EXPECT_FALSE (shown.empty ());
		}
	}
}

TEST_F (ParameterTypes, HugeReadingsAreCutAt127Characters)
{
	String128 string;
	// The reduction writes 1e300 without narrowing it to float, so its digits fill the string and
	// are cut at 127.
	reduction->toString (1e300, string);
	const auto shown = ascii (string);
	EXPECT_EQ (shown.size (), 127u);
	EXPECT_EQ (shown.find_first_not_of ("0123456789"), std::string::npos) << shown;

	reduction->toString (-1e300, string);
	EXPECT_EQ (ascii (string).size (), 127u);
	// The minus sign takes the first place of the cut text.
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
	// A threshold text t reads as (t + 60) / 60, narrowed to float and limited to 0..1, so -12,5
	// gives 47.5 / 60 = 0.7916667. Reading skips leading characters up to the number and takes the
	// first comma as the point. It stops at the next non-digit, so units may follow. NaN reads as
	// 0. Gain reads "1,5,5" as 1.5 / 60 = 0.025. Any ratio below 1, negative ones included, gives
	// 0, and 1e9 gives 1 once narrowed. Release 100 ms gives log 20 / log 400 = 0.5.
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
	    // A ratio r gives 1 - 1/r, narrowed to 32 bits.
	    {"ratio with its suffix", ratio, "4:1", true, 0.75},
	    {"ratio with a comma", ratio, "2,5:1", true, 0.6f},
	    {"ratio of 20", ratio, "20.0:1", true, 0.95f},
	    {"ratio of 1", ratio, "1", true, 0.},
	    {"ratio below 1", ratio, "0.5", true, 0.},
	    {"ratio below 0", ratio, "-3", true, 0.},
	    {"ratio too large to tell apart", ratio, "1e9", true, 1.},
	    {"ratio behind other characters", ratio, "x-3", true, 0.},
	    {"ratio behind a word", ratio, "info 4", true, 0.75},
	    {"ratio with a leading point", ratio, ".5:1", true, 0.},
	    // The infinite ratio by name, alone or with ":1" and blanks; any other word is none.
	    {"infinite ratio", ratio, "oo:1", true, 1.},
	    {"infinite ratio after blanks", ratio, " oo", true, 1.},
	    {"infinite ratio as inf", ratio, "inf", true, 1.},
	    {"infinite ratio in capitals", ratio, "INF:1", true, 1.},
	    {"infinite ratio spelt out", ratio, "Infinity : 1 ", true, 1.},
	    {"a word that starts with oo", ratio, "oops", false, 0.},
	    {"a word that starts with inf", ratio, "info", false, 0.},
	    {"an infinity name with another ratio", ratio, "oo:2", false, 0.},
	    {"ratio not a number", ratio, "nan", false, 0.},
	    {"ratio minus infinity", ratio, "-inf", false, 0.},
	    {"ratio silence text", ratio, "-oo", false, 0.},
	    {"ratio letters only", ratio, "abc", false, 0.},
	    {"first comma only", gain, "1,5,5", true, 0.025f},
	    {"comma before thousands", gain, "1,000", true, 1.f / 60.f},
	    {"gain above the range", gain, "70", true, 1.},
	    // Milliseconds through the inverse of the logarithmic scale.
	    {"attack below the range", attack, "0", true, 0.},
	    {"attack at its minimum", attack, "0.1", true, 0.},
	    {"attack with a comma", attack, "4,472136 ms", true, 0.5}, // the root of 20
	    {"attack at its maximum", attack, "200", true, 1.},
	    {"attack not a number", attack, "nan", true, 0.},
	    {"attack letters only", attack, "abc", false, 0.},
	    {"release above the range", release, "5000", true, 1.},
	    {"release", release, "100", true, 0.5},
	    {"release at its minimum", release, "5", true, 0.},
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
		// A refused text must leave value as it was, which 0.123 detects.
		const double untouched = 0.123;
		double value = untouched;
		Text16 text (c.text);
		EXPECT_EQ (c.parameter->fromString (text, value), c.read);
		if (c.read)
			EXPECT_EQ (value, c.expected);
		else
			EXPECT_EQ (value, untouched);
	}

	// The sign, which is no ASCII text.
	const struct
	{
		const char16_t* text;
		bool read;
	} signs[] = {
	    {u"\u221E:1", true}, {u" \u221E", true}, {u"\u221E\u221E", false}, {u"\u221E4", false}};
	for (const auto& c : signs)
	{
		double value = 0.123;
		Text16 text (c.text);
		EXPECT_EQ (ratio->fromString (text, value), c.read);
		EXPECT_EQ (value, c.read ? 1. : 0.123);
	}
}

TEST_F (ParameterTypes, NullTextReadsNothing)
{
	// The meters are left out here; the controller tests check null text for every listed id.
	const Parameter* all[] = {threshold, gain, ratio, attack, release, dry};
	for (const auto* parameter : all)
	{
		double value = 0.123;
		EXPECT_FALSE (parameter->fromString (nullptr, value)) << parameter->getInfo ().id;
		EXPECT_EQ (value, 0.123);
	}
}

// A host process may run under a numeric locale with a decimal comma (GTK-based hosts call
// setlocale (LC_ALL, "") at start-up). The test builds such a locale with localedef into a
// folder of its own, found through LOCPATH, and switches LC_NUMERIC to it.
class CommaLocale : public ParameterTypes
{
protected:
	static void SetUpTestSuite ()
	{
		// The process id keeps concurrent test runs out of each other's folders.
		folder = std::filesystem::temp_directory_path () /
		         ("zk-comma-locale-" + std::to_string (getpid ()));
		std::filesystem::create_directories (folder);
		const auto source = folder / "comma.def";
		// The definition swaps the separators: a comma as the decimal point and a point for
		// thousands.
		std::ofstream (source) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\n"
		                          "thousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n";
		// -c: the source defines LC_NUMERIC alone, which localedef warns about.
		const std::string command = "localedef -c -i '" + source.string () +
		                            "' -f ANSI_X3.4-1968 '" + (folder / "comma").string () +
		                            "' >/dev/null 2>&1";
		// A failure here shows up later: SetUp skips each test when the locale cannot be loaded.
		[[maybe_unused]] const int status = std::system (command.c_str ());
		// LOCPATH must be set before SetUp's setlocale looks the name up.
		setenv ("LOCPATH", folder.c_str (), 1);
	}

	static void TearDownTestSuite ()
	{
		unsetenv ("LOCPATH");
		std::error_code ignored;
		std::filesystem::remove_all (folder, ignored);
	}

	void SetUp () override
	{
		// Only LC_NUMERIC changes, the category from which the C library's number formatting and
		// parsing take the decimal separator.
		if (!std::setlocale (LC_NUMERIC, "comma"))
			GTEST_SKIP () << "no locale with a decimal comma: localedef could not build one in "
			              << folder;
		char probe[8];
		std::snprintf (probe, sizeof (probe), "%.1f", 1.5);
		// The probe confirms that the loaded locale really writes a comma before any test relies
		// on it.
		if (std::string (probe) != "1,5")
			GTEST_SKIP () << "the locale built in " << folder << " writes 1.5 as " << probe;
	}

	// Restores the C numeric locale so that later tests in the process see a point again.
	void TearDown () override { std::setlocale (LC_NUMERIC, "C"); }

	static inline std::filesystem::path folder;
};

TEST_F (CommaLocale, TextsKeepThePoint)
{
	// Every text matches the one written under the C locale.
	EXPECT_EQ (text (*threshold, 0.6666666865348816), "-20.0");
	EXPECT_EQ (text (*gain, 0.1), "6.0");
	EXPECT_EQ (text (*ratio, 0.75), "4.0:1");
	EXPECT_EQ (text (*attack, 0.5), "4.5");
	EXPECT_EQ (text (*release, 0.), "5.0");
	EXPECT_EQ (text (*dry, 0.8999999761581421), "-6.0");
	EXPECT_EQ (text (*reduction, 0.5), "-30");
}

TEST_F (CommaLocale, TypedNumbersKeepTheirDecimals)
{
	struct Case
	{
		const Parameter* parameter;
		const char* text;
		double expected;
	};
	// Both separators read as the decimal point. -7.5 dB on the dry scale gives 1 + (-7.5) / 60 =
	// 0.875.
	const Case cases[] = {
	    {threshold, "-12.5", 0.7916667f}, {threshold, "-12,5", 0.7916667f},
	    {gain, "1.5", 0.025f},            {ratio, "2.5:1", 0.6f},
	    {ratio, "2,5:1", 0.6f},           {attack, "4.472136", 0.5},
	    {dry, "-7.5 dB", 0.875},
	};
	for (const auto& c : cases)
	{
		double value = -1.;
		EXPECT_TRUE (c.parameter->fromString (Text16 (c.text), value)) << c.text;
		EXPECT_EQ (value, c.expected) << c.text;
	}
}

TEST_F (CommaLocale, ControllerReadsEveryKindOfTextWithAPoint)
{
	// The meters and switches keep the SDK's own scan, which the controller guards.
	IPtr<FUnknown> unknown = owned (ZKSContr::createInstance (nullptr));
	FUnknownPtr<IEditController> controller (unknown);
	ASSERT_TRUE (controller);
	ASSERT_EQ (controller->initialize (nullptr), kResultOk);
	struct Case
	{
		ParamID id;
		const char* text;
		double expected;
	};
	const Case cases[] = {
	    {kThresholdId, "-12.5", 0.7916667f}, {kIn1Id, "0.25", 0.25}, {kBypassId, "0.75", 0.75}};
	for (const auto& c : cases)
	{
		ParamValue value = -1.;
		EXPECT_EQ (controller->getParamValueByString (c.id, Text16 (c.text), value), kResultOk)
		    << c.id;
		EXPECT_EQ (value, c.expected) << c.id;
	}
	controller->terminate ();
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
	// The ratio's half step of 0.05 (0.5 from 100:1 on) moves x by 0.05 / r^2 at most. A time's half step is at
	// most half the attack's value (0.1 ms shown for up to 0.15 ms) and 5 % of the release's
	// (10 ms for up to 10.5 ms), which moves x by the logarithm of 1.5 or 1.05 over that of
	// the scale's span.
	const Case cases[] = {
	    {"threshold", threshold, 0.05 / 60.},
	    {"gain", gain, 0.05 / 60.},
	    {"ratio", ratio, 0.05},
	    {"attack", attack, std::log (1.5) / std::log (2000.)},
	    {"release", release, std::log (1.05) / std::log (400.)},
	    {"dry", dry, 0.05 / 60.},
	};
	// x takes sixteen values, 0.01, 0.0725 and so on up to 0.9475, all inside the range, so
	// limiting never interferes.
	for (const auto& c : cases)
	{
		for (double x = 0.01; x <= 1.; x += 0.0625)
		{
			String128 string;
			c.parameter->toString (x, string);
			double back = -1.;
			ASSERT_TRUE (c.parameter->fromString (string, back)) << c.name << " " << ascii (string);
			// The extra 1e-6 covers the narrowing to float of the values read back.
			EXPECT_NEAR (back, x, c.tolerance + 1e-6) << c.name << " " << ascii (string);
			// And the value read back shows the same text.
			String128 again;
			c.parameter->toString (back, again);
			// The second text must match exactly, so a value read back never crosses a rounding
			// boundary of the shown precision.
			EXPECT_EQ (ascii (again), ascii (string)) << c.name;
		}
	}
}

} // namespace
} // namespace Vst
} // namespace Steinberg
