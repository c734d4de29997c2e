// The component state record: its bytes, the rules by which it loads, short
// and long records, and how loaded values reach the engine.

#include "processortest.h"

#include <limits>
#include <string>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

// The record that a new compressor saves: eight 4-byte fields, compared byte for byte.
const std::vector<uint8_t> kCompressorRecord = {
	0x00, 0x00, 0x00, 0x00, 0xAB, 0xAA, 0x2A, 0x3F, 0x28, 0xAF, 0x21, 0x3E, 0x00, 0x00, 0x00, 0x00,
	0x00, 0x00, 0x00, 0x00, 0x90, 0xF3, 0xA8, 0x3E, 0x88, 0x7A, 0x28, 0x3F, 0x00, 0x00, 0x00, 0x00};
// The four further fields that a parallel processor saves after the first 32 bytes, for 48 bytes
// in all.
const std::vector<uint8_t> kParallelTail = {0x66, 0x66, 0x66, 0x3F, 0x66, 0x66, 0x66, 0x3F,
                                            0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};

// a is taken by value, so the constant records are never modified.
std::vector<uint8_t> concat (std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
	a.insert (a.end (), b.begin (), b.end ());
	return a;
}

// A record with every field away from its default.
std::vector<uint8_t> changedRecord (bool parallel)
{
	// Field layout: bypass at 0, threshold 4, ratio 8, gain 12, knee 16, attack 20, release 24 and
	// auto release 28. The parallel effect adds dry 32, wet 36, dryOn 40 and wetOn 44. Bypass,
	// knee, auto release and the two on fields are 4-byte ints; the rest are floats.
	std::vector<uint8_t> r (parallel ? 48 : 32);
	setIntField (r, 0, 1);
	setFloatField (r, 4, 0.3f);
	setFloatField (r, 8, 0.6f);
	setFloatField (r, 12, 0.2f);
	setIntField (r, 16, 1);
	setFloatField (r, 20, 0.1f);
	setFloatField (r, 24, 0.45f);
	setIntField (r, 28, 1);
	if (parallel)
	{
		setFloatField (r, 32, 0.25f);
		setFloatField (r, 36, 0.75f);
		// dryOn 0 mutes the dry path, which changedEngine mirrors with 0 in slot 18.
		setIntField (r, 40, 0);
		setIntField (r, 44, 1);
	}
	return r;
}

// The engine slots of changedRecord.
std::unique_ptr<Compressor> changedEngine (bool parallel)
{
	// Each record value goes into its slot: threshold 1, ratio 2, gain 4, knee 3, attack 6,
	// release 8 and auto 9. Dry and wet pass through levelGain into slots 16 and 17. Bypass has no
	// slot here.
	auto e = referenceEngine (44100., parallel);
	e->setParameter (1, 0.3f);
	e->setParameter (2, 0.6f);
	e->setParameter (4, 0.2f);
	e->setParameter (3, 1.);
	e->setParameter (6, 0.1f);
	e->setParameter (8, 0.45f);
	e->setParameter (9, 1.);
	if (parallel)
	{
		e->setParameter (16, levelGain (0.25f));
		e->setParameter (17, levelGain (0.75f));
		e->setParameter (18, 0.);
		e->setParameter (19, 1.);
	}
	return e;
}

// The records are saved from hosts that were never initialized, so the defaults exist from
// construction on.
TEST (ComponentState, RecordOfANewProcessor)
{
	for (const auto& pc : kProcessorClasses)
	{
		ProcessorHost host (pc.create);
		const auto expected = pc.parallel ? concat (kCompressorRecord, kParallelTail) : kCompressorRecord;
		EXPECT_EQ (saveState (host.component ()), expected) << pc.name;
	}
}

TEST (ComponentState, NullStream)
{
	for (const auto& pc : kProcessorClasses)
	{
		ProcessorHost host (pc.create);
		EXPECT_EQ (host.component ().getState (nullptr), kResultFalse) << pc.name;
		EXPECT_EQ (host.component ().setState (nullptr), kResultFalse) << pc.name;
	}
}

TEST (ComponentState, RoundTripBetweenInstancesAndVariants)
{
	// Plain and sidechain processors of one effect read each other's records alike.
	for (const auto& from : kProcessorClasses)
	{
		for (const auto& to : kProcessorClasses)
		{
			// Records are exchanged only within one effect, because the two effects' records
			// differ in length.
			if (from.parallel != to.parallel)
				continue;
			const std::string context = std::string (from.name) + " to " + to.name;
			ProcessorHost source (from.create);
			source.start ();
			AudioBlock b (source.component (), 16);
			// Each change sets one saved field. The threshold has more digits than a float holds,
			// so what round-trips is the stored float.
			const ParamValue changes[][2] = {{kBypassId, 1.},   {kThresholdId, 0.123456789},
			                                 {kRatioId, 0.9},   {kGainId, 0.05},
			                                 {kKneeId, 1.},     {kAttackId, 0.77},
			                                 {kReleaseId, 0.01}, {kAutoId, 1.},
			                                 {kDryId, 0.31},    {kWetId, 0.62},
			                                 {kDryMuteId, 1.},  {kWetMuteId, 0.}};
			for (const auto& change : changes)
				b.addChange (static_cast<ParamID> (change[0]), change[1]);
			b.process (source.processor ());
			const auto saved = saveState (source.component ());

			ProcessorHost target (to.create);
			EXPECT_EQ (loadState (target.component (), saved), kResultOk) << context;
			// Saving the loaded record again must give the same bytes.
			EXPECT_EQ (saveState (target.component ()), saved) << context;
		}
	}
}

TEST (ComponentState, IntegerFieldRules)
{
	// bypass counts only when positive, knee and auto release when not 0, and
	// dryOn/wetOn unmute when not 0.
	struct Case
	{
		const char* name;
		size_t offset;
		int32 value;
		int32 saved;
	} cases[] = {
	    {"bypass -1", 0, -1, 0},        {"bypass 2", 0, 2, 1},
	    {"knee -1", 16, -1, 1},         {"knee 2", 16, 2, 1},
	    {"auto release -1", 28, -1, 1}, {"auto release 0", 28, 0, 0},
	    {"dryOn -1", 40, -1, 1},        {"dryOn 2", 40, 2, 1},
	    {"dryOn 0", 40, 0, 0},          {"wetOn 0", 44, 0, 0},
	};
	// ZKPProc is used so that the fields at 40 and 44 are read as well.
	for (const auto& c : cases)
	{
		ProcessorHost host (ZKPProc::createInstance);
		auto record = concat (kCompressorRecord, kParallelTail);
		setIntField (record, c.offset, c.value);
		ASSERT_EQ (loadState (host.component (), record), kResultOk) << c.name;
		EXPECT_EQ (intField (saveState (host.component ()), c.offset), c.saved) << c.name;
	}
}

TEST (ComponentState, ShortAndLongRecords)
{
	// loaded: how much of changedRecord ends up stored (0, 8 or 12 fields).
	struct Case
	{
		CreateFunction create;
		const char* name;
		size_t length;
		bool parallelSource;
		tresult expected;
		// In "parallel, a compressor record" the load returns kResultFalse, yet the first eight
		// fields stay loaded. A false result therefore does not mean that nothing changed.
		int loadedFields;
	} cases[] = {
	    {ZKSProc::createInstance, "compressor, empty", 0, false, kResultFalse, 0},
	    {ZKSProc::createInstance, "compressor, 4 bytes", 4, false, kResultFalse, 0},
	    {ZKSProc::createInstance, "compressor, 31 bytes", 31, false, kResultFalse, 0},
	    {ZKSProc::createInstance, "compressor, 32 bytes", 32, false, kResultOk, 8},
	    {ZKSProc::createInstance, "compressor, 33 bytes", 33, true, kResultOk, 8},
	    {ZKSProc::createInstance, "compressor, a parallel record", 48, true, kResultOk, 8},
	    {ZKPProc::createInstance, "parallel, 31 bytes", 31, true, kResultFalse, 0},
	    {ZKPProc::createInstance, "parallel, a compressor record", 32, false, kResultFalse, 8},
	    {ZKPProc::createInstance, "parallel, 40 bytes", 40, true, kResultFalse, 8},
	    {ZKPProc::createInstance, "parallel, 47 bytes", 47, true, kResultFalse, 8},
	    {ZKPProc::createInstance, "parallel, 48 bytes", 48, true, kResultOk, 12},
	    {ZKPProc::createInstance, "parallel, 49 bytes", 49, true, kResultOk, 12},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		ProcessorHost host (c.create);
		host.start ();
		const auto before = saveState (host.component ());

		auto source = changedRecord (c.parallelSource);
		// Growing pads with 0x55 rather than zeros, and then the record is cut. For example, 49
		// bytes is the 48-byte record plus one 0x55 byte, and 33 bytes is its first 33.
		source.resize (std::max (source.size (), c.length), 0x55);
		source.resize (c.length);
		EXPECT_EQ (loadState (host.component (), source), c.expected);

		auto expected = before;
		// Only the first loadedBytes of the earlier state are replaced: 8 fields cover 32 bytes
		// and 12 cover all 48. The rest keeps the values from before the load.
		const size_t loadedBytes = 4 * static_cast<size_t> (c.loadedFields);
		const auto full = changedRecord (true);
		std::copy (full.begin (), full.begin () + loadedBytes, expected.begin ());
		EXPECT_EQ (saveState (host.component ()), expected);

		// The next block pushes the stored values only once a record has loaded.
		disturbThreshold (host);
		AudioBlock b (host.component (), 16);
		b.process (host.processor ());
		const double threshold = engineOf (host).thresholdTarget;
		// Fresh engines turn both normalised thresholds into targets by the engine's own mapping,
		// so the expectation needs no formula.
		Compressor disturbed (44100.), stored (44100.);
		disturbed.setParameter (1, 0.);
		stored.setParameter (1, floatField (expected, 4));
		EXPECT_EQ (threshold, c.loadedFields > 0 ? stored.thresholdTarget : disturbed.thresholdTarget);
	}
}

TEST (ComponentState, FloatsThatAreNoNumbersRefuseTheRecordOthersAreLimited)
{
	const float kNaN = std::numeric_limits<float>::quiet_NaN ();
	const float kInf = std::numeric_limits<float>::infinity ();
	struct Case
	{
		const char* name;
		size_t offset;
		float value;
		size_t length;  // of the record handed over
		tresult result; // kResultFalse with a float that is no number: nothing loads
		float stored;   // for a finite value
	} cases[] = {
	    {"threshold NaN", 4, kNaN, 48, kResultFalse, 0.f},
	    {"ratio infinite", 8, kInf, 48, kResultFalse, 0.f},
	    {"gain NaN", 12, kNaN, 48, kResultFalse, 0.f},
	    {"attack -inf", 20, -kInf, 48, kResultFalse, 0.f},
	    {"release NaN", 24, kNaN, 48, kResultFalse, 0.f},
	    {"dry NaN", 32, kNaN, 48, kResultFalse, 0.f},
	    {"wet infinite", 36, kInf, 48, kResultFalse, 0.f},
	    {"dry NaN, the record ends after wet", 32, kNaN, 40, kResultFalse, 0.f},
	    {"gain 100", 12, 100.f, 48, kResultOk, 1.f},
	    {"threshold -0.5", 4, -0.5f, 48, kResultOk, 0.f},
	    {"release just above 1", 24, 1.0000001f, 48, kResultOk, 1.f},
	    {"wet 3", 36, 3.f, 48, kResultOk, 1.f},
	    {"attack -0 keeps its bits", 20, -0.f, 48, kResultOk, -0.f},
	    {"ratio, the smallest positive float", 8, std::numeric_limits<float>::denorm_min (), 48,
	     kResultOk, std::numeric_limits<float>::denorm_min ()},
	};
	for (const auto& pc : kProcessorClasses)
	{
		for (const auto& c : cases)
		{
			SCOPED_TRACE (std::string (pc.name) + ", " + c.name);
			ProcessorHost host (pc.create);
			host.start ();
			const auto before = saveState (host.component ());

			auto source = changedRecord (true);
			setFloatField (source, c.offset, c.value);
			source.resize (c.length);
			// A compressor reads the first 32 bytes and never sees the parallel fields.
			const bool seen = pc.parallel || c.offset < 32;
			// Worked cases: for a compressor, "dry NaN" at offset 32 is not seen, so the load
			// returns kResultOk. A parallel processor refuses the 40-byte record, while a
			// compressor reads a complete 32 bytes from it and succeeds.
			const bool refused = seen && c.result == kResultFalse;
			const bool complete = !pc.parallel || c.length == 48;
			EXPECT_EQ (loadState (host.component (), source),
			           refused || !complete ? kResultFalse : kResultOk);

			// The expectation has the processor's own length, so a compressor saves 32 bytes
			// although it was handed 48.
			auto expected = refused ? before : changedRecord (pc.parallel);
			if (!refused && seen)
				setFloatField (expected, c.offset, c.stored);
			const auto saved = saveState (host.component ());
			EXPECT_EQ (saved, expected);

			// A refused record leaves the state-loaded flag as it was.
			disturbThreshold (host);
			AudioBlock b (host.component (), 16);
			b.process (host.processor ());
			Compressor disturbed (44100.), stored (44100.);
			disturbed.setParameter (1, 0.);
			stored.setParameter (1, floatField (saved, 4));
			EXPECT_EQ (engineOf (host).thresholdTarget,
			           refused ? disturbed.thresholdTarget : stored.thresholdTarget);
		}
	}
}

TEST (ComponentState, LoadedValuesReachTheEngine)
{
	for (const auto& pc : kProcessorClasses)
	{
		SCOPED_TRACE (pc.name);
		const auto record = changedRecord (pc.parallel);

		// Loaded while inactive: pushed at activation.
		ProcessorHost inactive (pc.create);
		// No setup call here: the load happens before activation.
		inactive.initialize ();
		ASSERT_EQ (loadState (inactive.component (), record), kResultOk);
		inactive.activate ();
		expectSameSlots (engineOf (inactive), *changedEngine (pc.parallel), "at activation");

		// Loaded while active: pushed at the next block, also one without buses,
		// and at every block after it.
		ProcessorHost active (pc.create);
		active.start ();
		ASSERT_EQ (loadState (active.component (), record), kResultOk);
		AudioBlock b (active.component (), 16);
		// A block with no input buses must still push the stored values. The bus count is kept so
		// it can be restored.
		const int32 numInputs = b.data.numInputs;
		b.data.numInputs = 0;
		b.process (active.processor ());
		expectSameSlots (engineOf (active), *changedEngine (pc.parallel), "next block");
		// Each later block pushes again and undoes the disturbance every time.
		for (int i = 0; i < 2; ++i)
		{
			disturbThreshold (active);
			b.process (active.processor ());
			expectSameSlots (engineOf (active), *changedEngine (pc.parallel), "later block");
		}
		b.data.numInputs = numInputs; // the block releases its buses by this count
	}
}

TEST (ComponentState, ChangesInTheBlockWinOverTheLoadedValues)
{
	ProcessorHost host (ZKPProc::createInstance);
	host.start ();
	ASSERT_EQ (loadState (host.component (), changedRecord (true)), kResultOk);
	AudioBlock b (host.component (), 16);
	b.addChange (kDryId, 0.7);
	b.addChange (kThresholdId, 0.8);
	b.process (host.processor ());

	auto expected = changedEngine (true);
	// Only the slots named by the block's changes differ from the loaded values.
	expected->setParameter (16, levelGain (0.7f));
	expected->setParameter (1, 0.8);
	expectSameSlots (engineOf (host), *expected, "first block after the load");
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
