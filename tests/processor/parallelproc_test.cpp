// The parallel compressor processor: dry and wet levels and mutes, the
// engine's mixing, and its thirteen meter values.

#include "processortest.h"

#include <limits>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

// Drives each parallel processor class through a ProcessorHost, queuing parameter changes and
// audio into AudioBlocks. After processing, each test compares the engine's parameter slots with a
// reference engine, and the saved state with a record changed one field at a time. Meter
// expectations come from meterAfter applied to a history of engine peaks. Several tests run a
// series of blocks on one host, and each expected reading folds in the peaks of the earlier
// blocks, so the order of those blocks matters.
constexpr int32 kBlock = 256;

// Covers both the plain and side-chain parallel classes. Straight after start, mixing is on, both
// mute factors are 1, and both gains equal the value the default stored levels give. The gains are
// compared exactly, so the level conversion must produce this float bit for bit.
TEST (ParallelProcessor, ActivationSwitchesMixingOnWithTheStoredLevels)
{
	for (CreateFunction create : {ZKPProc::createInstance, ZKPSCProc::createInstance})
	{
		ProcessorHost host (create);
		host.start ();
		const Compressor& engine = engineOf (host);
		EXPECT_TRUE (engine.mixEnabled);
		EXPECT_EQ (engine.dryGain, 0.5011872f);
		EXPECT_EQ (engine.wetGain, 0.5011872f);
		EXPECT_EQ (engine.dryOn, 1.);
		EXPECT_EQ (engine.wetOn, 1.);
	}
}

TEST (ParallelProcessor, LevelsAndMutes)
{
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	// slot -1 means no engine slot should move. field and intField choose which record field is
	// overwritten, and whether it is written as int or float. stored is what that field must hold
	// afterwards. The mute cases store 1 when not muted and 0 when muted, the same as their engine
	// slot. Dry 0 stores 0 while the slot gets the -60 dB floor, dry 2 is stored limited to 1, and
	// NaN leaves both at 1.
	struct Case
	{
		const char* name;
		ParamID id;
		double value;
		int32 slot;
		double slotValue;
		size_t field;
		bool intField;
		double stored;
	} cases[] = {
	    {"dry 1 is 0 dB", kDryId, 1., 16, 1., 32, false, 1.f},
	    {"dry 0 is -60 dB, not silence", kDryId, 0., 16, 0.001f, 32, false, 0.f},
	    {"dry 0.5 is -30 dB", kDryId, 0.5, 16, 0.031622775f, 32, false, 0.5f},
	    {"wet gain from the stored float", kWetId, 0.3, 17, levelGain (0.3f), 36, false, 0.3f},
	    {"dry mute at exactly 0.5 mutes", kDryMuteId, 0.5, 18, 0., 40, true, 0},
	    {"dry mute at 0.4999 does not", kDryMuteId, 0.4999, 18, 1., 40, true, 1},
	    {"wet mute at 1", kWetMuteId, 1., 19, 0., 44, true, 0},
	    {"wet mute NaN is ignored", kWetMuteId, nan, 19, 1., 44, true, 1},
	    {"dry above 1 is limited", kDryId, 2., 16, 1., 32, false, 1.f},
	    {"bypass at exactly 0.5 stays off", kBypassId, 0.5, -1, 0., 0, true, 0},
	    {"compressor ids still reach their slots", kRatioId, 0.5, 2, 0.5, 8, false, 0.5f},
	};
	for (CreateFunction create : {ZKPProc::createInstance, ZKPSCProc::createInstance})
	{
		for (const auto& c : cases)
		{
			SCOPED_TRACE (c.name);
			ProcessorHost host (create);
			host.start ();
			auto expectedRecord = saveState (host.component ());
			AudioBlock b (host.component (), kBlock);
			// Two points arrive for the same id, 0.2 at offset 0 and then c.value at offset 10.
			// Expectations are built from c.value alone, so the last point in the queue must be
			// the one applied.
			b.addChange (c.id, 0.2, 0);
			b.addChange (c.id, c.value, 10);
			b.process (host.processor ());

			// A fresh parallel reference with only the one slot changed, so expectSameSlots also
			// shows that no other slot moved. The bypass case leaves the reference untouched.
			auto expected = referenceEngine (44100., true);
			if (c.slot >= 0)
				expected->setParameter (c.slot, c.slotValue);
			expectSameSlots (engineOf (host), *expected, c.name);
			// The record is the state saved before the block, so overwriting one field makes the
			// whole-state comparison prove that nothing else changed.
			if (c.intField)
				setIntField (expectedRecord, c.field, static_cast<int32> (c.stored));
			else
				setFloatField (expectedRecord, c.field, static_cast<float> (c.stored));
			EXPECT_EQ (saveState (host.component ()), expectedRecord);
		}
	}
}

TEST (ParallelProcessor, OtherIdsChangeNothing)
{
	ProcessorHost host (ZKPProc::createInstance);
	host.start ();
	const auto before = saveState (host.component ());
	auto& proc = *host.as<ZKPProc> ();
	// None of these ids is handled here. Each must return false and leave every slot equal to the
	// reference.
	for (ParamID id : {110u, 112u, 124u, 117u, 126u, 300u})
	{
		ParameterValueQueue queue (id);
		int32 index = 0;
		queue.addPoint (0, 0.25, index);
		EXPECT_FALSE (proc.handleParameterChange (queue)) << "id " << id;
		expectSameSlots (engineOf (host), *referenceEngine (44100., true), "other id");
	}
	// A queue without a readable point leaves the level as it was.
	ParameterValueQueue empty (kDryId);
	// The result is true for kDryId, against false for the ids above, so it depends on the id
	// rather than on whether a point was read.
	EXPECT_TRUE (proc.handleParameterChange (empty));
	expectSameSlots (engineOf (host), *referenceEngine (44100., true), "empty queue");
	EXPECT_EQ (saveState (host.component ()), before);
}

TEST (ParallelProcessor, ThirteenMeterValuesInOrder)
{
	struct Case
	{
		const char* name;
		bool bypass;
		double left, right;
	} cases[] = {
	    {"processed, left louder", false, 0.5, 0.25},
	    {"processed, right louder", false, 0.125, -0.75},
	    {"bypassed", true, 0.5, 0.25},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		ProcessorHost host (ZKPProc::createInstance);
		host.start ();
		AudioBlock b (host.component (), kBlock);
		b.fill (0, c.left);
		b.fill (1, c.right);
		b.addChange (kBypassId, c.bypass ? 1. : 0.);
		b.process (host.processor ());

		const auto points = b.outputPoints ();
		// ASSERT, because the loop below indexes expected by the position of each point and needs
		// exactly the same ids in the same order.
		ASSERT_EQ (idsOf (points), kParallelMeterIds);
		const Compressor& e = engineOf (host);
		std::vector<double> expected;
		// For each pair of meters, the values are left, right, then the larger of the two. After
		// the second pair, getMeter (0) is inserted alone, giving 4 × 3 + 1 = 13 values with that
		// single value at index 6.
		for (int32 pair : {1, 3, 5, 7})
		{
			// Each engine peak is passed through one block of meter ballistics as a float. The
			// maximum is taken after this conversion, not before.
			const double l = meterAfter ({static_cast<float> (e.getMeter (pair))}, kBlock);
			const double r = meterAfter ({static_cast<float> (e.getMeter (pair + 1))}, kBlock);
			expected.insert (expected.end (), {l, r, std::max (l, r)});
			if (pair == 3)
				expected.push_back (e.getMeter (0));
		}
		for (size_t i = 0; i < points.size (); ++i)
		{
			// Every meter point is reported at the start of the block.
			EXPECT_EQ (points[i].sampleOffset, 0) << "id " << points[i].id;
			EXPECT_EQ (points[i].value, expected[i]) << "id " << points[i].id;
		}
		// Without a processed block since activation every peak reads 0.
		if (c.bypass)
		{
			// Index 7 is the left value of the pair read from getMeter (5), the same peak
			// MutesAndTheirMeters reads as the dry meter.
			EXPECT_EQ (points[7].value, -1.3333334f);
		}
	}
}

TEST (ParallelProcessor, MutesAndTheirMeters)
{
	// At 44100 Hz, 441 samples last 10 ms, so a fall of 20 dB per second moves a meter 0.2 dB per
	// block.
	constexpr int32 n = 441;
	ProcessorHost host (ZKPProc::createInstance);
	host.start ();
	AudioBlock loud (host.component (), n);
	loud.fill (0, 0.5);
	loud.fill (1, 0.5);
	loud.process (host.processor ());
	// These peaks from the loud block are the starting points of the decay checks that follow.
	const float dryPeak = static_cast<float> (engineOf (host).getMeter (5));
	const float wetPeak = static_cast<float> (engineOf (host).getMeter (7));
	EXPECT_GT (dryPeak, 0.f);

	// The dry meters fall at 20 dB per second while the output keeps the wet signal.
	AudioBlock dryMuted (host.component (), n);
	dryMuted.fill (0, 0.5);
	dryMuted.fill (1, 0.5);
	dryMuted.addChange (kDryMuteId, 1.);
	dryMuted.process (host.processor ());
	// The history is the loud block's peak followed by 0 for the muted block, so the dry readings
	// must only decay.
	EXPECT_EQ (dryMuted.outputValue (kDry1Id), meterAfter ({dryPeak, 0.f}, n));
	EXPECT_EQ (dryMuted.outputValue (kDryScreenId), meterAfter ({dryPeak, 0.f}, n));
	// A positive last sample shows that the wet path still reaches the output while dry is muted.
	EXPECT_GT (dryMuted.out (0)[n - 1], 0.f);
	const float wetPeakAfter = static_cast<float> (engineOf (host).getMeter (7));

	// Both muted: silence.
	AudioBlock bothMuted (host.component (), n);
	bothMuted.fill (0, 0.5);
	bothMuted.fill (1, -0.5);
	// Only wet mute is sent here, and silence is expected, so the dry mute from the previous block
	// must still hold. A value of exactly 0.5 counts as muted.
	bothMuted.addChange (kWetMuteId, 0.5);
	bothMuted.process (host.processor ());
	for (int32 ch = 0; ch < 2; ++ch)
		for (int32 i = 0; i < n; ++i)
			ASSERT_EQ (bothMuted.out (ch)[i], 0.f) << "channel " << ch << ", sample " << i;
	// The wet history has three entries: both earlier peaks, then 0 for this silent block.
	EXPECT_EQ (bothMuted.outputValue (kWet1Id), meterAfter ({wetPeak, wetPeakAfter, 0.f}, n));
}

TEST (ParallelProcessor, BlocksWithoutBusesSendNothing)
{
	ProcessorHost host (ZKPProc::createInstance);
	host.start ();
	AudioBlock loud (host.component (), 441);
	loud.fill (0, 1.);
	loud.fill (1, 1.);
	loud.process (host.processor ());

	AudioBlock outputless (host.component (), 441);
	outputless.data.numOutputs = 0;
	outputless.process (host.processor ());
	EXPECT_TRUE (outputless.outputPoints ().empty ());
	outputless.data.numOutputs = 1;

	// The dry and wet meters did not advance meanwhile.
	AudioBlock zeros (host.component (), 441);
	zeros.process (host.processor ());
	// The loud block fed full-scale input at the default dry level, so its dry peak is just the
	// level gain. A history of one zero block shows that the outputless block left the meters as
	// they were.
	const float dryPeak = static_cast<float> (levelGain (kLevelDefault));
	EXPECT_EQ (zeros.outputValue (kDry1Id), meterAfter ({dryPeak, 0.f}, 441));
}

TEST (ParallelProcessor, ValuesSurviveReactivation)
{
	ProcessorHost host (ZKPProc::createInstance);
	host.start ();
	AudioBlock b (host.component (), kBlock);
	b.fill (0, 1.);
	// Dry 0.4 and wet mute are stored before the deactivation, so the checks below can show both
	// survive it.
	b.addChange (kDryId, 0.4);
	b.addChange (kWetMuteId, 1.);
	b.process (host.processor ());
	const auto before = saveState (host.component ());

	host.activate (false);
	host.activate (true);
	EXPECT_EQ (saveState (host.component ()), before);
	auto expected = referenceEngine (44100., true);
	// Only the dry level slot and the wet mute slot differ from a fresh engine after reactivation.
	expected->setParameter (16, levelGain (0.4f));
	expected->setParameter (19, 0.);
	expectSameSlots (engineOf (host), *expected, "after reactivation");

	AudioBlock zeros (host.component (), kBlock);
	zeros.process (host.processor ());
	// This is the same reading as the bypassed case with no processed block, so reactivation
	// clears the peaks from the earlier block.
	EXPECT_EQ (zeros.outputValue (kDry1Id), -1.3333334f);
	EXPECT_EQ (zeros.outputValue (kWetScreenId), -1.3333334f);
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
