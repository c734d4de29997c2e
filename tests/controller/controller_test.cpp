/*
 * Tests the compressor and parallel compressor edit controllers through their host-facing
 * interfaces. Most tests run once per controller through a bool test parameter, and true selects
 * the parallel one. Each test gets a freshly created and initialized controller and tears it down
 * afterwards. Expected parameter lists are tables of rows, and the parallel table extends the
 * compressor's. Component-state tests build records of 4-byte fields and compare every parameter's
 * normalized value before and after loading. They check whether short, longer or non-finite
 * records are applied, partly applied or refused.
 */
#include "parameterids.h"
#include "testsupport.h"
#include "zkpcontr.h"
#include "zkscontr.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace {

using Test::ascii;
using Test::F;
using Test::I;
using Test::recordBytes;
using Test::streamOf;
using Test::Text16;

// The expected description of one parameter: its ParameterInfo fields, its normalized default, and
// the text shown for that default.
struct Row
{
	ParamID id;
	const char* title;
	const char* units;
	int32 stepCount;
	double defaultNormalized;
	// SDK ParameterInfo bits: 1 is kCanAutomate and 2 is kIsReadOnly (the meters). 65537 adds
	// kIsBypass to kCanAutomate.
	int32 flags;
	const char* defaultText;
};

// The compressor's list, in the host's index order.
const std::vector<Row> compressorRows = {
    {100, "Bypass", "", 1, 0., 65537, "Off"},
    {101, "Threshold", "dB", 0, 0.6666666865348816, 1, "-20.0"},
    {103, "Gain", "dB", 0, 0., 1, "0.0"},
    {102, "Ratio", "", 0, 0.15789473056793213, 1, "1.2:1"},
    {104, "Knee", "", 1, 0., 1, "Off"},
    {105, "Attack", "ms", 0, 0.3299832344055176, 1, "1.2"},
    {106, "Release", "ms", 0, 0.6581196784973145, 1, "258"},
    {107, "Auto Release", "", 1, 0., 1, "Off"},
    {123, "Input", "", 0, 0., 2, "-oo"},
    {114, "In 1", "", 0, 0., 2, "-oo"},
    {115, "In 2", "", 0, 0., 2, "-oo"},
    {127, "Output", "", 0, 0., 2, "-oo"},
    {121, "Out 1", "", 0, 0., 2, "-oo"},
    {122, "Out 2", "", 0, 0., 2, "-oo"},
    {116, "Gain Reduction", "", 0, 1., 2, "0"},
};

// What the parallel compressor adds after them.
const std::vector<Row> parallelRows = {
    {108, "Dry", "dB", 0, 0.8999999761581421, 1, "-6.0"},
    {109, "Wet", "dB", 0, 0.8999999761581421, 1, "-6.0"},
    {111, "Dry Mute", "", 1, 0., 1, "Off"},
    {113, "Wet Mute", "", 1, 0., 1, "Off"},
    {125, "Dry", "", 0, 0., 2, "-oo"},
    {117, "Dry 1", "", 0, 0., 2, "-oo"},
    {118, "Dry 2", "", 0, 0., 2, "-oo"},
    {126, "Wet", "", 0, 0., 2, "-oo"},
    {119, "Wet 1", "", 0, 0., 2, "-oo"},
    {120, "Wet 2", "", 0, 0., 2, "-oo"},
};

// The parallel controller lists the compressor's 15 parameters first and its own 10 after them, 25
// in all, so one table serves both.
std::vector<Row> rowsOf (bool parallel)
{
	auto rows = compressorRows;
	if (parallel)
		rows.insert (rows.end (), parallelRows.begin (), parallelRows.end ());
	return rows;
}

// A compressor record: bypass 1, threshold 0.5, ratio 0.25, gain 1, knee 1,
// attack 0, release 1, auto release 0.
const std::initializer_list<Test::Field> compressorFields = {
    I (1), F (0.5f), F (0.25f), F (1.f), I (1), F (0.f), F (1.f), I (0)};
// The normalized values that the eight compressor parameters take from compressorRecord. Ids 100
// to 107 follow the record's field order, so field n sits at byte offset 4 * (id - 100).
const std::map<ParamID, double> compressorValues = {
    {100, 1.}, {101, 0.5}, {102, 0.25}, {103, 1.}, {104, 1.}, {105, 0.}, {106, 1.}, {107, 0.}};

std::vector<char> compressorRecord ()
{
	return recordBytes (compressorFields);
}

// The same, then dry 0.5, wet 1, dry heard, wet muted.
std::vector<char> parallelRecord ()
{
	// 48 bytes in all: the compressor's 32, then four more fields at offsets 32, 36, 40 and 44.
	auto bytes = compressorRecord ();
	const auto tail = recordBytes ({F (0.5f), F (1.f), I (1), I (0)});
	bytes.insert (bytes.end (), tail.begin (), tail.end ());
	return bytes;
}

// A record with one 4-byte field replaced.
std::vector<char> withField (std::vector<char> bytes, int32 offset, Test::Field field)
{
	const auto replaced = recordBytes ({field});
	// The field overwrites the four bytes from offset on, and the record keeps its length.
	std::copy (replaced.begin (), replaced.end (), bytes.begin () + offset);
	return bytes;
}

//------------------------------------------------------------------------
class Controllers : public ::testing::TestWithParam<bool>
{
protected:
	void SetUp () override
	{
		// GetParam true builds the parallel controller; false builds the compressor one.
		unknown = GetParam () ? ZKPContr::createInstance (nullptr) : ZKSContr::createInstance (nullptr);
		controller = FUnknownPtr<IEditController> (unknown);
		ASSERT_TRUE (controller);
		// Every test starts from an initialized controller with a host context, so the parameter
		// list and the unit already exist.
		ASSERT_EQ (controller->initialize (hostContext->unknownCast ()), kResultOk);
	}

	void TearDown () override
	{
		// The checks are there because an assertion failing in SetUp returns early and can leave
		// controller or unknown unset.
		if (controller)
			controller->terminate ();
		// Drops the reference taken by the interface query before releasing the one that
		// createInstance returned.
		controller = nullptr;
		if (unknown)
			unknown->release ();
	}

	bool parallel () const { return GetParam (); }

	// The text of a value as the controller writes it; a failed call is reported together with the
	// id.
	std::string shown (ParamID id, ParamValue value)
	{
		String128 string {};
		EXPECT_EQ (controller->getParamStringByValue (id, value, string), kResultOk) << id;
		return ascii (string);
	}

	// A snapshot of every listed parameter's normalized value. It proves that a call changed
	// nothing, or changed only the expected ids.
	std::map<ParamID, double> allValues ()
	{
		std::map<ParamID, double> values;
		for (const auto& row : rowsOf (parallel ()))
			values[row.id] = controller->getParamNormalized (row.id);
		return values;
	}

	// Moves every control away from its default and from the test records' values.
	void setAllControls (double value)
	{
		// Read-only meters are skipped, so they keep their defaults.
		for (const auto& row : rowsOf (parallel ()))
			if (!(row.flags & ParameterInfo::kIsReadOnly))
				controller->setParamNormalized (row.id, value);
	}

	IPtr<FObject> hostContext = owned (new FObject);
	FUnknown* unknown {nullptr};
	IPtr<IEditController> controller;
};

// Names the two instances Parallel and Compressor in the test output.
INSTANTIATE_TEST_SUITE_P (BothEffects, Controllers, ::testing::Bool (),
                          [] (const auto& info) { return info.param ? "Parallel" : "Compressor"; });

TEST_P (Controllers, ListTheirParametersInOrder)
{
	const auto rows = rowsOf (parallel ());
	// The table puts Gain (103) before Ratio (102), so this checks the index order, not the id
	// order.
	ASSERT_EQ (controller->getParameterCount (), static_cast<int32> (rows.size ()));
	for (int32 index = 0; index < static_cast<int32> (rows.size ()); ++index)
	{
		const auto& row = rows[index];
		SCOPED_TRACE (::testing::Message () << "index " << index << " id " << row.id);
		ParameterInfo info {};
		ASSERT_EQ (controller->getParameterInfo (index, info), kResultOk);
		EXPECT_EQ (info.id, row.id);
		EXPECT_EQ (ascii (info.title), row.title);
		EXPECT_EQ (ascii (info.shortTitle), "");
		EXPECT_EQ (ascii (info.units), row.units);
		EXPECT_EQ (info.stepCount, row.stepCount);
		EXPECT_EQ (info.defaultNormalizedValue, row.defaultNormalized);
		EXPECT_EQ (info.flags, row.flags);
		EXPECT_EQ (info.unitId, kRootUnitId);
		EXPECT_EQ (controller->getParamNormalized (row.id), row.defaultNormalized);
		EXPECT_EQ (shown (row.id, row.defaultNormalized), row.defaultText);
		// Plain and normalized values are the same for every parameter, so 0.25 passes through
		// unchanged both ways.
		EXPECT_EQ (controller->normalizedParamToPlain (row.id, 0.25), 0.25);
		EXPECT_EQ (controller->plainParamToNormalized (row.id, 0.25), 0.25);
	}
	ParameterInfo info {};
	// The index one past the end is refused.
	EXPECT_EQ (controller->getParameterInfo (static_cast<int32> (rows.size ()), info), kResultFalse);
}

TEST_P (Controllers, HaveOneRootUnit)
{
	FUnknownPtr<IUnitInfo> units (controller);
	ASSERT_TRUE (units);
	ASSERT_EQ (units->getUnitCount (), 1);
	UnitInfo info {};
	ASSERT_EQ (units->getUnitInfo (0, info), kResultOk);
	EXPECT_EQ (info.id, kRootUnitId);
	EXPECT_EQ (info.parentUnitId, kNoParentUnitId);
	EXPECT_EQ (ascii (info.name), "Root");
	EXPECT_EQ (info.programListId, kNoProgramListId);
	EXPECT_EQ (units->getProgramListCount (), 0);
}

TEST_P (Controllers, ConvertTextThroughTheirParameters)
{
	ParamValue value = -1.;
	// -12 dB on the -60..0 threshold range gives (-12 + 60) / 60 = 0.8, narrowed to float.
	EXPECT_EQ (controller->getParamValueByString (kThresholdId, Text16 ("-12"), value), kResultOk);
	EXPECT_EQ (value, static_cast<double> (0.8f));
	// A failed read leaves value as the previous call set it.
	EXPECT_EQ (controller->getParamValueByString (kThresholdId, Text16 ("abc"), value), kResultFalse);
	EXPECT_EQ (value, static_cast<double> (0.8f));
	// A switch shows On at 0.51, and a ratio of 1 shows the infinite ratio.
	EXPECT_EQ (shown (kBypassId, 0.51), "On");
	EXPECT_EQ (shown (kRatioId, 1.), "oo:1");
}

TEST_P (Controllers, WriteNoTextWithoutAString)
{
	auto rows = rowsOf (parallel ());
	// Id 110 is unknown to both controllers, yet the null string still gets kInvalidArgument
	// rather than kResultFalse.
	rows.push_back ({110, "", "", 0, 0., 0, ""});
	for (const auto& row : rows)
		EXPECT_EQ (controller->getParamStringByValue (row.id, 0.5, nullptr), kInvalidArgument)
		    << row.id;
}

TEST_P (Controllers, ReadNoTextThatIsMissingOrNotUtf16)
{
	// A lone surrogate and no number, as a host may pass on from broken input.
	TChar loneSurrogate[] = {0xD83D, u'x', 0};
	for (const auto& row : rowsOf (parallel ()))
	{
		SCOPED_TRACE (row.id);
		ParamValue value = -1.;
		// Neither a text without a number nor a null text touches value.
		EXPECT_EQ (controller->getParamValueByString (row.id, loneSurrogate, value), kResultFalse);
		EXPECT_EQ (controller->getParamValueByString (row.id, nullptr, value), kResultFalse);
		EXPECT_EQ (value, -1.);
	}
}

TEST_P (Controllers, RefuseUnknownIds)
{
	// Ids outside both lists, including the gaps 110, 112 and 124 inside the used range. The
	// compressor also refuses the parallel controller's own ids.
	std::vector<ParamID> unknownIds = {0, 99, 110, 112, 124, 128};
	if (!parallel ())
		unknownIds.insert (unknownIds.end (), {108, 109, 111, 113, 117, 118, 119, 120, 125, 126});
	for (ParamID id : unknownIds)
	{
		SCOPED_TRACE (id);
		const auto before = allValues ();
		EXPECT_EQ (controller->setParamNormalized (id, 0.5), kResultFalse);
		// A refused set leaves every parameter unchanged.
		EXPECT_EQ (allValues (), before);
		String128 string {};
		EXPECT_EQ (controller->getParamStringByValue (id, 0.5, string), kResultFalse);
		ParamValue value = 0.;
		EXPECT_EQ (controller->getParamValueByString (id, Text16 ("1"), value), kResultFalse);
	}
}

TEST_P (Controllers, HoldMeterReadingsWithinZeroToOne)
{
	struct Case
	{
		ParamID id;
		double delivered;
		double held;
		const char* text;
	};
	// Readings are limited to 0..1 when set and shown as 60 * (x - 1) dB without decimals, so 0.5
	// gives -30 and 0.75 gives -15. Input and output meters show -oo at 0, while gain reduction
	// shows -60 there.
	std::vector<Case> cases = {
	    {kIn1Id, -0.3, 0., "-oo"},      {kInScreenId, -1.3333334, 0., "-oo"},
	    {kOut2Id, 0.5, 0.5, "-30"},     {kOutScreenId, 1.5, 1., "0"},
	    {kGrId, -0.2, 0., "-60"},       {kGrId, 0.75, 0.75, "-15"},
	};
	if (parallel ())
		cases.insert (cases.end (), {{kDry1Id, -0.3, 0., "-oo"}, {kWetScreenId, 0.9, 0.9, "-6"}});
	for (const auto& c : cases)
	{
		SCOPED_TRACE (::testing::Message () << c.id << " given " << c.delivered);
		EXPECT_EQ (controller->setParamNormalized (c.id, c.delivered), kResultOk);
		EXPECT_EQ (controller->getParamNormalized (c.id), c.held);
		EXPECT_EQ (shown (c.id, controller->getParamNormalized (c.id)), c.text);
	}
}

TEST_P (Controllers, RefuseASecondInitialize)
{
	const int32 count = controller->getParameterCount ();
	// The second initialize is refused, and neither the parameter list nor the unit is built
	// twice.
	EXPECT_EQ (controller->initialize (hostContext->unknownCast ()), kResultFalse);
	EXPECT_EQ (controller->getParameterCount (), count);
	EXPECT_EQ (FUnknownPtr<IUnitInfo> (controller)->getUnitCount (), 1);
}

TEST_P (Controllers, RebuildTheirListAfterTerminate)
{
	const int32 count = controller->getParameterCount ();
	EXPECT_EQ (controller->terminate (), kResultOk);
	// terminate empties the list and the unit, and a new initialize rebuilds both.
	EXPECT_EQ (controller->getParameterCount (), 0);
	EXPECT_EQ (FUnknownPtr<IUnitInfo> (controller)->getUnitCount (), 0);
	EXPECT_EQ (controller->initialize (hostContext->unknownCast ()), kResultOk);
	EXPECT_EQ (controller->getParameterCount (), count);
	EXPECT_EQ (FUnknownPtr<IUnitInfo> (controller)->getUnitCount (), 1);
}

TEST_P (Controllers, KeepNoStateOfTheirOwn)
{
	auto stream = streamOf ({});
	// The controller keeps no state of its own; its parameters follow the processor's record
	// through setComponentState.
	EXPECT_EQ (controller->getState (stream), kNotImplemented);
	EXPECT_EQ (controller->setState (stream), kNotImplemented);
}

TEST_P (Controllers, FollowTheCompressorFieldsOfARecord)
{
	struct Case
	{
		const char* name;
		std::vector<char> record;
		std::map<ParamID, double> expected;
	};
	const auto full = compressorRecord ();
	auto with = [&] (ParamID id, double value) {
		auto values = compressorValues;
		values[id] = value;
		return values;
	};
	// Offsets: bypass 0, threshold 4, ratio 8, knee 16, attack 20, auto release 28. Knee takes 2
	// as on but -1 as off, while bypass takes -1 as on and auto release takes 5 as on. Threshold
	// and attack are limited to 0..1, and ratio keeps the float as stored.
	const Case cases[] = {
	    {"record", full, compressorValues},
	    {"knee 2", withField (full, 16, I (2)), with (kKneeId, 1.)},
	    {"knee -1", withField (full, 16, I (-1)), with (kKneeId, 0.)},
	    {"bypass -1", withField (full, 0, I (-1)), with (kBypassId, 1.)},
	    {"bypass 0", withField (full, 0, I (0)), with (kBypassId, 0.)},
	    {"auto release 5", withField (full, 28, I (5)), with (kAutoId, 1.)},
	    {"threshold 1.5", withField (full, 4, F (1.5f)), with (kThresholdId, 1.)},
	    {"attack -0.5", withField (full, 20, F (-0.5f)), with (kAttackId, 0.)},
	    {"ratio as stored", withField (full, 8, F (0.3f)), with (kRatioId, 0.3f)},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		setAllControls (0.75);
		auto before = allValues ();
		auto stream = streamOf (c.record);
		// The parallel controller applies this 32-byte record's compressor fields yet reports
		// kResultFalse, because its own four fields are missing.
		EXPECT_EQ (controller->setComponentState (stream),
		           parallel () ? kResultFalse : kResultOk);
		auto expected = before;
		for (const auto& [id, value] : c.expected)
			expected[id] = value;
		EXPECT_EQ (allValues (), expected);
	}
}

TEST_P (Controllers, ReadOnlyTheRecordTheyKnow)
{
	const auto record = parallelRecord ();
	auto stream = streamOf (record);
	EXPECT_EQ (controller->setComponentState (stream), kResultOk);
	int64 position = -1;
	stream->tell (&position);
	// The compressor controller stops after its 32 bytes; the parallel one reads all 48.
	EXPECT_EQ (position, parallel () ? 48 : 32);
}

TEST_P (Controllers, IgnoreAShortRecord)
{
	const auto full = parallel () ? parallelRecord () : compressorRecord ();
	// Every length ends before the eighth compressor field is complete at byte 32. So nothing
	// applies, not even the complete leading fields.
	for (int32 length : {0, 4, 20, 28, 31})
	{
		SCOPED_TRACE (length);
		setAllControls (0.75);
		const auto before = allValues ();
		auto stream = streamOf (full, length);
		EXPECT_EQ (controller->setComponentState (stream), kResultFalse);
		EXPECT_EQ (allValues (), before);
	}
	// A null stream is refused too.
	EXPECT_EQ (controller->setComponentState (nullptr), kResultFalse);
}

TEST_P (Controllers, RefuseARecordWithAFloatThatIsNoNumber)
{
	// As the processor refuses it: nothing changes, the compressor's fields included,
	// so that the editor never shows values that the processor did not load.
	const auto full = parallel () ? parallelRecord () : compressorRecord ();
	const float nan = std::nanf ("");
	const float inf = std::numeric_limits<float>::infinity ();
	// The offsets of threshold, ratio, gain, attack and release; the parallel record adds dry at
	// 32 and wet at 36.
	std::vector<std::pair<int32, float>> fields = {{4, nan}, {8, inf}, {12, -inf}, {20, nan},
	                                               {24, inf}};
	if (parallel ())
		fields.insert (fields.end (), {{32, nan}, {36, -inf}});
	for (const auto& [offset, value] : fields)
	{
		SCOPED_TRACE ("offset " + std::to_string (offset) + ", " + std::to_string (value));
		setAllControls (0.75);
		const auto before = allValues ();
		auto stream = streamOf (withField (full, offset, F (value)));
		EXPECT_EQ (controller->setComponentState (stream), kResultFalse);
		EXPECT_EQ (allValues (), before);
	}
	if (parallel ())
	{
		// Also when the record ends before the mutes.
		setAllControls (0.75);
		const auto before = allValues ();
		auto record = withField (full, 32, F (nan));
		// 40 bytes: a complete compressor part, a non-finite dry, a wet, and no mute fields.
		record.resize (40);
		EXPECT_EQ (controller->setComponentState (streamOf (record)), kResultFalse);
		EXPECT_EQ (allValues (), before);
	}
}

TEST_P (Controllers, CreateAnEditorOnlyForTheEditorView)
{
	// ViewType::kEditor is the string "editor". The caller owns the returned reference, and
	// releasing it must destroy the view.
	IPlugView* view = controller->createView (ViewType::kEditor);
	ASSERT_NE (view, nullptr);
	EXPECT_EQ (view->release (), 0u);

	// Each call makes a new editor.
	IPlugView* first = controller->createView ("editor");
	IPlugView* second = controller->createView ("editor");
	ASSERT_NE (first, nullptr);
	ASSERT_NE (second, nullptr);
	EXPECT_NE (first, second);
	first->release ();
	second->release ();

	// Only the exact, case-sensitive name gives a view. Null, other capitals, a trailing blank, a
	// prefix, a suffix and the empty string all give none.
	for (const char* name : {static_cast<const char*> (nullptr), "Editor", "editor ", "edit",
	                         "editor2", "", "EDITOR"})
	{
		SCOPED_TRACE (name ? name : "null");
		EXPECT_EQ (controller->createView (name), nullptr);
	}
}

//------------------------------------------------------------------------
class ParallelController : public Controllers
{
};

// A suite run only for the parallel controller; it reuses the fixture's setup with GetParam fixed
// to true.
INSTANTIATE_TEST_SUITE_P (Parallel, ParallelController, ::testing::Values (true),
                          [] (const auto&) { return "Parallel"; });

TEST_P (ParallelController, FollowsTheWholeRecord)
{
	struct Case
	{
		const char* name;
		std::vector<char> record;
		tresult result;
		std::map<ParamID, double> parallelValues; // empty: 108 to 113 untouched
	};
	const auto full = parallelRecord ();
	// The mutes invert the record's flags: dry heard (1) gives Dry Mute 0, and wet muted (0) gives
	// Wet Mute 1.
	const std::map<ParamID, double> fullValues = {{108, 0.5}, {109, 1.}, {111, 0.}, {113, 1.}};
	// Any nonzero dry flag, such as 5 or -1, counts as heard. Bytes past 48 are ignored, and a dry
	// of 2 is limited to 1. Records of 32 to 47 bytes are refused and leave 108 to 113 at 0.25.
	const Case cases[] = {
	    {"48 bytes", full, kResultOk, fullValues},
	    {"52 bytes", [&] { auto r = full; r.resize (52, 7); return r; }(), kResultOk, fullValues},
	    {"dry heard at 5", withField (full, 40, I (5)), kResultOk, fullValues},
	    {"dry heard at -1", withField (full, 40, I (-1)), kResultOk, fullValues},
	    {"dry muted", withField (full, 40, I (0)), kResultOk,
	     {{108, 0.5}, {109, 1.}, {111, 1.}, {113, 1.}}},
	    {"wet heard", withField (full, 44, I (1)), kResultOk,
	     {{108, 0.5}, {109, 1.}, {111, 0.}, {113, 0.}}},
	    {"dry above 1", withField (full, 32, F (2.f)), kResultOk,
	     {{108, 1.}, {109, 1.}, {111, 0.}, {113, 1.}}},
	    {"32 bytes", std::vector<char> (full.begin (), full.begin () + 32), kResultFalse, {}},
	    {"40 bytes", std::vector<char> (full.begin (), full.begin () + 40), kResultFalse, {}},
	    {"44 bytes", std::vector<char> (full.begin (), full.begin () + 44), kResultFalse, {}},
	    {"47 bytes", std::vector<char> (full.begin (), full.begin () + 47), kResultFalse, {}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		setAllControls (0.25);
		auto expected = allValues ();
		auto stream = streamOf (c.record);
		EXPECT_EQ (controller->setComponentState (stream), c.result);
		// The compressor's fields apply whenever they are complete.
		for (const auto& [id, value] : compressorValues)
			expected[id] = value;
		for (const auto& [id, value] : c.parallelValues)
			expected[id] = value;
		EXPECT_EQ (allValues (), expected);
	}
}

//------------------------------------------------------------------------
TEST (ControllerInstances, StartWithOneReferenceAndTheEditControllerInterfaces)
{
	struct Case
	{
		const char* name;
		FUnknown* (*create) (void*);
	};
	const Case cases[] = {{"compressor", ZKSContr::createInstance},
	                      {"parallel", ZKPContr::createInstance}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		FUnknown* unknown = c.create (nullptr);
		ASSERT_NE (unknown, nullptr);
		EXPECT_TRUE (FUnknownPtr<IEditController> (unknown));
		EXPECT_TRUE (FUnknownPtr<IEditController2> (unknown));
		EXPECT_TRUE (FUnknownPtr<IUnitInfo> (unknown));
		EXPECT_TRUE (FUnknownPtr<IConnectionPoint> (unknown));
		{
			FUnknownPtr<IEditController> controller (unknown);
			// Before initialize, the parameter list is empty.
			EXPECT_EQ (controller->getParameterCount (), 0);
		}
		// createInstance hands over exactly one reference: addRef makes the count 2, and two
		// releases bring it back to 0.
		EXPECT_EQ (unknown->addRef (), 2u);
		unknown->release ();
		EXPECT_EQ (unknown->release (), 0u);
	}
}

TEST (ControllerInstances, InitializeOnceWithoutAHostContextToo)
{
	auto* controller = new ZKSContr;
	// A null host context is accepted, and a second initialize is still refused.
	EXPECT_EQ (controller->initialize (nullptr), kResultOk);
	EXPECT_EQ (controller->initialize (nullptr), kResultFalse);
	// 15 is the compressor's parameter count.
	EXPECT_EQ (controller->getParameterCount (), 15);
	controller->terminate ();
	controller->release ();
}

} // namespace
} // namespace Vst
} // namespace Steinberg
