// The compressor processor's block processing: parameter queues, silence,
// bypass, channels, sample sizes and its seven meter values.

#include "fptraps.h"
#include "processortest.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

// Default block length in samples. The guard-buffer test puts outputs at the start of buffers
// twice this long, 2 × 256 = 512 samples, and checks the second half is never written.
constexpr int32 kBlock = 256;
// Used with positive and negative infinity as the three non-finite points sent to every parameter.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN ();

// Fixture with one processor host, started in SetUp. Tests on it compare the engine with
// referenceEngine (44100., false) and saved records with a record taken at start. Tests that need
// a clean state for each case build their own ProcessorHost instead of reusing this one.
class CompressorProcessor : public ::testing::Test
{
protected:
	void SetUp () override { host.start (); }

	// The cast gives direct access to handleParameterChange, so a queue can be judged without
	// running a whole block.
	ZKSProc& proc () { return *host.as<ZKSProc> (); }
	const Compressor& engine () { return engineOf (host); }
	// The saved state bytes. Comparing two of them shows whether any stored value changed, down to
	// the byte.
	std::vector<uint8_t> record () { return saveState (host.component ()); }

	// A stereo block with both inputs at a constant level.
	std::unique_ptr<AudioBlock> block (double left, double right, int32 numSamples = kBlock)
	{
		auto b = std::make_unique<AudioBlock> (host.component (), numSamples);
		b->fill (0, left);
		b->fill (1, right);
		// Outputs start at 0.7, so a sample the processor never wrote can be told apart from one
		// it wrote.
		b->fillOutputs (0.7);
		return b;
	}

	// Every TEST_F gets its own fixture instance, so this host starts fresh for each test but is
	// shared by all cases within one test.
	ProcessorHost host {ZKSProc::createInstance};
};

// Each case runs one block on a fresh host. Afterwards the engine must equal the default reference
// with only the case's slot set, and the record must equal the one saved before the block with
// only the case's field changed.
TEST_F (CompressorProcessor, ParameterQueues)
{
	struct Case
	{
		const char* name;
		ParamID id;
		// Points sent in this order to one queue for the id.
		std::vector<std::pair<int32, double>> points; // sample offset, value
		// Engine parameter index that receives the value. Bypass has no slot, so the engine is
		// expected to stay at its defaults.
		int32 slot; // -1: no engine slot
		double slotValue;
		// Offsets used here: bypass 0, threshold 4, ratio 8, gain 12, knee 16, attack 20, release
		// 24, auto 28. The dry and wet floats at 32 and 36 appear in the later test.
		size_t field; // byte offset in the state record
		bool intField;
		// A float or a switch value, read by the field's type. Switches become 1 only strictly
		// above 0.5: 0.5 stores 0 and 0.5000001 stores 1. Out-of-range values are limited, so 1.5
		// stores 1 and -0.5 stores 0.
		double stored;
	} cases[] = {
	    {"threshold, the last point wins", kThresholdId, {{0, 0.2}, {100, 0.8}}, 1, 0.8, 4, false, 0.8f},
	    {"threshold, the engine takes the double", kThresholdId, {{0, 0.1}}, 1, 0.1, 4, false, 0.1f},
	    {"threshold beyond 1 is limited", kThresholdId, {{0, 1.5}}, 1, 1., 4, false, 1.f},
	    {"gain below 0 is limited", kGainId, {{0, -0.5}}, 4, 0., 12, false, 0.f},
	    {"ratio", kRatioId, {{0, 0.75}}, 2, 0.75, 8, false, 0.75f},
	    {"gain", kGainId, {{0, 0.4}}, 4, 0.4, 12, false, 0.4f},
	    {"knee at exactly 0.5 is off", kKneeId, {{0, 0.5}}, 3, 0., 16, true, 0},
	    {"knee above 0.5 is on", kKneeId, {{0, 0.5000001}}, 3, 1., 16, true, 1},
	    {"attack", kAttackId, {{0, 0.1}}, 6, 0.1, 20, false, 0.1f},
	    {"release", kReleaseId, {{0, 0.9}}, 8, 0.9, 24, false, 0.9f},
	    {"auto release on", kAutoId, {{0, 1.}}, 9, 1., 28, true, 1},
	    {"bypass at exactly 0.5 is off", kBypassId, {{0, 0.5}}, -1, 0., 0, true, 0},
	    {"bypass above 0.5 is on", kBypassId, {{0, 0.5000001}}, -1, 0., 0, true, 1},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		ProcessorHost fresh (ZKSProc::createInstance);
		fresh.start ();
		// The record before the block, so only the case's field needs to be patched into the
		// expected bytes.
		const std::vector<uint8_t> before = saveState (fresh.component ());

		AudioBlock b (fresh.component (), kBlock);
		for (const auto& point : c.points)
		{
			// addParameterData returns the existing queue for an id that is already present. Both
			// threshold points therefore share one queue, and the engine gets the last one (offset
			// 100, value 0.8).
			int32 index = 0;
			IParamValueQueue* queue = b.inputChanges.addParameterData (c.id, index);
			queue->addPoint (point.first, point.second, index);
		}
		EXPECT_EQ (b.process (fresh.processor ()), kResultOk);

		// A default engine at the same rate, with only the case's slot set. For bypass it stays
		// untouched.
		auto expectedEngine = referenceEngine (44100., false);
		if (c.slot >= 0)
			expectedEngine->setParameter (c.slot, c.slotValue);
		expectSameSlots (engineOf (fresh), *expectedEngine, c.name);

		std::vector<uint8_t> expectedRecord = before;
		// Switch fields hold an int32 and the others a float. The cast matches the bytes the
		// processor writes, for example 0.8f rather than the double 0.8.
		if (c.intField)
			setIntField (expectedRecord, c.field, static_cast<int32> (c.stored));
		else
			setFloatField (expectedRecord, c.field, static_cast<float> (c.stored));
		EXPECT_EQ (saveState (fresh.component ()), expectedRecord);
	}
}

TEST (ParameterPoints, ThoseThatAreNoNumbersAreIgnored)
{
	// After a valid change, a last point that is not finite leaves the stored value
	// and the engine as they were, whatever came before it in the queue.
	const double kInf = std::numeric_limits<double>::infinity ();
	for (const auto& pc : kProcessorClasses)
	{
		// The eight ids every class has. The parallel classes also take dry, wet and their mutes.
		std::vector<ParamID> ids = {kBypassId, kThresholdId, kRatioId, kGainId,
		                            kKneeId,   kAttackId,    kReleaseId, kAutoId};
		if (pc.parallel)
			ids.insert (ids.end (), {kDryId, kWetId, kDryMuteId, kWetMuteId});
		for (ParamID id : ids)
		{
			for (double bad : {kNaN, kInf, -kInf})
			{
				SCOPED_TRACE (std::string (pc.name) + ", id " + std::to_string (id) +
				              ", value " + std::to_string (bad));
				ProcessorHost host (pc.create);
				host.start ();
				AudioBlock b (host.component (), 16);
				// A first valid change to 0.7 gives a known state to compare against.
				b.addChange (id, 0.7);
				b.process (host.processor ());
				const auto record = saveState (host.component ());
				// A copy of the engine, so its slots can be compared after the second block.
				const Compressor engine = engineOf (host);

				// Without clearing, the 0.7 point would still be in the queue for the second
				// block.
				b.inputChanges.clearQueue ();
				b.addChange (id, 0.2, 0);
				// A valid 0.2 at offset 0 followed by a bad last point. The expected result is the
				// 0.7 state, so the earlier valid point in the same queue is not applied either.
				b.addChange (id, bad, 8);
				b.process (host.processor ());
				EXPECT_EQ (saveState (host.component ()), record);
				expectSameSlots (engineOf (host), engine, "after the point");
			}
		}
	}
}

TEST (ParameterPoints, ValuesThatAreNoNumbersNeverReachTheSound)
{
	// Each bad value, sent as a record field or a parameter point, gives exactly the
	// sound of its sound counterpart: a refused record, an ignored point, a value
	// limited to 0..1. Every output sample and meter value stays finite.
	const float kInf = std::numeric_limits<float>::infinity ();
	struct Case
	{
		const char* name;
		// Gain 12, ratio 8, threshold 4, dry 32, wet 36: the same offsets as the record in
		// ParameterQueues.
		size_t field;  // byte offset of the float in the record; 0: a point instead
		ParamID id;
		// The bad value and its sound counterpart. For example, gain 100 must sound like gain 1
		// and threshold -3 like 0. A NaN counterpart means the sound host loads or changes nothing
		// at all.
		float bad, sound; // sound NaN: nothing loaded or changed
	} cases[] = {
	    {"record gain NaN", 12, kGainId, std::nanf (""), std::nanf ("")},
	    {"record ratio NaN", 8, kRatioId, std::nanf (""), std::nanf ("")},
	    {"record threshold infinite", 4, kThresholdId, kInf, std::nanf ("")},
	    {"record gain 100", 12, kGainId, 100.f, 1.f},
	    {"record dry -inf", 32, kDryId, -kInf, std::nanf ("")},
	    {"record wet 7", 36, kWetId, 7.f, 1.f},
	    {"point gain NaN", 0, kGainId, std::nanf (""), std::nanf ("")},
	    {"point ratio infinite", 0, kRatioId, kInf, std::nanf ("")},
	    {"point gain 100", 0, kGainId, 100.f, 1.f},
	    {"point threshold -3", 0, kThresholdId, -3.f, 0.f},
	    {"point wet NaN", 0, kWetId, std::nanf (""), std::nanf ("")},
	};
	for (const auto& pc : kProcessorClasses)
	{
		for (const auto& c : cases)
		{
			// The plain classes have no dry or wet parameter, so those cases only apply to
			// parallel classes.
			if (!pc.parallel && (c.id == kDryId || c.id == kWetId))
				continue;
			SCOPED_TRACE (std::string (pc.name) + ", " + c.name);
			// Two hosts of the same class. One gets the bad value and the other its counterpart,
			// and their outputs must match exactly.
			ProcessorHost bad (pc.create), sound (pc.create);
			std::unique_ptr<AudioBlock> blocks[2];
			for (int n = 0; n < 2; ++n)
			{
				ProcessorHost& h = n == 0 ? bad : sound;
				const float value = n == 0 ? c.bad : c.sound;
				// Both hosts start at 48000 Hz with the same constant 0.5 input.
				h.start (48000.);
				blocks[n] = std::make_unique<AudioBlock> (h.component (), 64);
				blocks[n]->fill (0, 0.5);
				blocks[n]->fill (1, 0.5);
				// The counterpart is NaN exactly when the bad value must be refused or ignored.
				const bool refused = std::isnan (c.sound);
				if (c.field > 0)
				{
					auto record = saveState (h.component ());
					setFloatField (record, c.field, value);
					// The bad host's load must fail with kResultFalse when refused and succeed
					// when the value is only limited. The sound host loads its record only when
					// something is loaded at all; otherwise it keeps its defaults.
					if (n == 0)
						EXPECT_EQ (loadState (h.component (), record),
						           refused ? kResultFalse : kResultOk);
					else if (!refused)
						EXPECT_EQ (loadState (h.component (), record), kResultOk);
				}
				else if (n == 0 || !refused)
					blocks[n]->addChange (c.id, value);
			}
			// 200 blocks of 64 samples, so any lasting effect of the bad value has time to show.
			for (int block = 0; block < 200; ++block)
			{
				for (int n = 0; n < 2; ++n)
				{
					ProcessorHost& h = n == 0 ? bad : sound;
					blocks[n]->process (h.processor ());
					// Clearing after each block makes the first change apply only once. The gain
					// change added after block 0 is therefore processed in block 1 on both hosts.
					blocks[n]->inputChanges.clearQueue ();
					// The user then sets the gain, as after a load gone wrong.
					if (block == 0)
						blocks[n]->addChange (kGainId, 0.5);
				}
				for (int32 ch = 0; ch < 2; ++ch)
				{
					for (int32 i = 0; i < 64; ++i)
					{
						// Exact equality, not a tolerance: the two hosts must compute bit for bit
						// the same samples.
						ASSERT_TRUE (std::isfinite (blocks[0]->out (ch)[i]));
						ASSERT_EQ (blocks[0]->out (ch)[i], blocks[1]->out (ch)[i])
						    << "block " << block << ", channel " << ch << ", sample " << i;
					}
				}
				// The meter points must also match by id, order and value, and be finite.
				const auto points = blocks[0]->outputPoints ();
				const auto expected = blocks[1]->outputPoints ();
				ASSERT_EQ (idsOf (points), idsOf (expected));
				for (size_t i = 0; i < points.size (); ++i)
				{
					ASSERT_TRUE (std::isfinite (points[i].value)) << "id " << points[i].id;
					ASSERT_EQ (points[i].value, expected[i].value) << "id " << points[i].id;
				}
			}
		}
	}
}

TEST_F (CompressorProcessor, UnknownIdsAndEmptyQueuesChangeNothing)
{
	const std::vector<uint8_t> before = record ();
	// Ids outside the processor's own set. Each is tried both directly and within a full block.
	for (ParamID id : {110u, 124u, 200u, 108u, 109u, 111u, 113u, 116u, 127u})
	{
		ParameterValueQueue queue (id);
		int32 index = 0;
		queue.addPoint (0, 0.25, index);
		// handleParameterChange reports an unknown id as not handled.
		EXPECT_FALSE (proc ().handleParameterChange (queue)) << "id " << id;

		auto b = block (0., 0.);
		b->addChange (id, 0.25);
		b->process (host.processor ());
		// After a block carrying the unknown change, the engine still matches a default engine and
		// the record is unchanged.
		expectSameSlots (engine (), *referenceEngine (44100., false),
		                 ("id " + std::to_string (id)).c_str ());
		EXPECT_EQ (record (), before) << "id " << id;
	}

	// A queue of one of its own ids without points is handled and changes nothing.
	ParameterValueQueue empty (kThresholdId);
	EXPECT_TRUE (proc ().handleParameterChange (empty));
	expectSameSlots (engine (), *referenceEngine (44100., false), "empty queue");
	EXPECT_EQ (record (), before);
}

TEST (SilenceFlags, ABlockIsSilentOnlyWhenEveryCarriedChannelIsFlagged)
{
	// Flags are per channel: a block with one channel flagged and another carrying
	// signal is processed as a twin processor processes it without flags. A block
	// whose every channel is flagged is processed as the twin processes zeros, whatever
	// its buffers hold, and its flags pass on.
	struct Case
	{
		const char* name;
		SpeakerArrangement arrangement;
		// One bit per input channel, with bit 0 for the first. Bits beyond the bus's channel count
		// are not counted: stereo with 1 << 40 is not silent, and mono with 2 (bit 1) is not
		// silent.
		uint64 flags;
		bool silent;
	} cases[] = {
	    {"stereo, left flagged", SpeakerArr::kStereo, 1, false},
	    {"stereo, right flagged", SpeakerArr::kStereo, 2, false},
	    {"stereo, a bit beyond the channels", SpeakerArr::kStereo, 1ull << 40, false},
	    {"stereo, both flagged", SpeakerArr::kStereo, 3, true},
	    {"stereo, both and a bit beyond", SpeakerArr::kStereo, 3 | 1ull << 40, true},
	    {"mono, flagged", SpeakerArr::kMono, 1, true},
	    {"mono, a bit beyond the channel", SpeakerArr::kMono, 2, false},
	};
	for (const auto& pc : kProcessorClasses)
	{
		for (const auto& c : cases)
		{
			for (int32 sampleSize : {kSample32, kSample64})
			{
				for (bool inPlace : {false, true})
				{
					const std::string context = std::string (pc.name) + ", " + c.name +
					                            (sampleSize == kSample32 ? ", 32-bit" : ", 64-bit") +
					                            (inPlace ? ", in place" : ", separate buffers");
					SCOPED_TRACE (context);
					ProcessorHost host (pc.create), twin (pc.create);
					std::unique_ptr<AudioBlock> blocks[2];
					for (int n = 0; n < 2; ++n)
					{
						ProcessorHost& h = n == 0 ? host : twin;
						// Each host is set up by hand so the case's arrangement can be applied
						// before activation.
						h.initialize ();
						ASSERT_EQ (h.arrange ({c.arrangement}, {c.arrangement}), kResultTrue);
						h.setup (44100., sampleSize);
						h.activate ();
						auto& b = blocks[n];
						b = std::make_unique<AudioBlock> (h.component (), kBlock, sampleSize);
						// Only the twin of a silent case gets zeros. The flagged block always
						// carries real signal, which the processor must ignore when every channel
						// is flagged.
						const bool zeros = n == 1 && c.silent;
						for (int32 ch = 0; ch < b->data.inputs[0].numChannels; ++ch)
						{
							for (int32 i = 0; i < kBlock; ++i)
							{
								// Each channel gets its own amplitude and frequency, so a channel
								// mix-up would show up in the output.
								const double x =
								    zeros ? 0. : (0.5 - 0.2 * ch) * std::sin (0.05 * (ch + 1) * i);
								if (sampleSize == kSample32)
									b->in (ch)[i] = static_cast<float> (x);
								else
									b->in64 (ch)[i] = x;
							}
						}
						b->fillOutputs (0.7);
						if (inPlace)
							b->processInPlace ();
						// Preset output flags that the processor must overwrite. The expected
						// value is the input flags for a silent block, bits beyond the channels
						// included, and 0 otherwise.
						b->data.outputs[0].silenceFlags = 0x55;
					}
					AudioBlock& flagged = *blocks[0];
					AudioBlock& plain = *blocks[1];
					flagged.data.inputs[0].silenceFlags = c.flags;
					plain.data.inputs[0].silenceFlags = 0;
					EXPECT_EQ (flagged.process (host.processor ()), kResultOk);
					plain.process (twin.processor ());

					// 32-bit samples are widened to double so one comparison covers both sample
					// sizes.
					const auto outputOf = [&] (AudioBlock& b, int32 ch, int32 i) {
						return sampleSize == kSample32 ? static_cast<double> (b.out (ch)[i])
						                               : b.out64 (ch)[i];
					};
					const int32 channels = flagged.data.outputs[0].numChannels;
					EXPECT_EQ (flagged.data.outputs[0].silenceFlags, c.silent ? c.flags : 0u);
					for (int32 ch = 0; ch < channels; ++ch)
						for (int32 i = 0; i < kBlock; ++i)
							ASSERT_EQ (outputOf (flagged, ch, i), outputOf (plain, ch, i))
							    << "channel " << ch << ", sample " << i;
					const auto points = flagged.outputPoints ();
					const auto expected = plain.outputPoints ();
					ASSERT_EQ (idsOf (points), idsOf (expected));
					// Meters are sent even for a silent block.
					ASSERT_FALSE (points.empty ());
					for (size_t i = 0; i < points.size (); ++i)
						EXPECT_EQ (points[i].value, expected[i].value) << "id " << points[i].id;
				}
			}
		}
	}
}

TEST (SilenceFlags, AFlaggedPauseSoundsAsZerosWithoutFlagsDo)
{
	// A loud second, a second's pause, then a quiet passage below the threshold at 4:1. One
	// processor gets the pause flagged, its twin gets zeros without flags; the engine's states
	// and the meters must move on through the pause alike, so that the quiet passage comes in
	// at the same level. The sidechain classes listen to their auxiliary input throughout.
	constexpr int32 n = 441;
	// 100 blocks of 441 samples each: 44100 samples per phase.
	constexpr int32 loudBlocks = 100, pauseBlocks = 100, quietBlocks = 30;
	for (const auto& pc : kProcessorClasses)
	{
		for (int32 sampleSize : {kSample32, kSample64})
		{
			for (bool inPlace : {false, true})
			{
				SCOPED_TRACE (std::string (pc.name) +
				              (sampleSize == kSample32 ? ", 32-bit" : ", 64-bit") +
				              (inPlace ? ", in place" : ", separate buffers"));
				ProcessorHost flaggedHost (pc.create), plainHost (pc.create);
				startWithSidechain (flaggedHost, pc, sampleSize);
				startWithSidechain (plainHost, pc, sampleSize);
				// The running sample index keeps the sine continuous across blocks.
				int64 t = 0;
				for (int32 number = 0; number < loudBlocks + pauseBlocks + quietBlocks; ++number)
				{
					const bool pause = number >= loudBlocks && number < loudBlocks + pauseBlocks;
					const double amplitude = number < loudBlocks ? 0.5 : pause ? 0. : 0.01;
					AudioBlock flagged (flaggedHost.component (), n, sampleSize);
					AudioBlock plain (plainHost.component (), n, sampleSize);
					for (AudioBlock* b : {&flagged, &plain})
					{
						for (int32 i = 0; i < n; ++i)
						{
							const double x = amplitude * std::sin (0.0625 * double (t + i));
							setSample (*b, kInput, 0, 0, i, x);
							setSample (*b, kInput, 0, 1, i, x);
							// The sidechain bus keeps its slow sine during the pause, so the
							// sidechain classes keep hearing it.
							if (pc.sidechain)
								setSample (*b, kInput, 1, 0, i, 0.3 * std::sin (0.01 * double (t + i)));
						}
						b->fillOutputs (0.7);
						if (inPlace)
							b->processInPlace ();
						// The ratio change is sent in the first block only, to both processors
						// alike.
						if (number == 0)
							b->addChange (kRatioId, 0.75);
					}
					t += n;
					// Only the flagged processor gets flags during the pause. Its twin gets the
					// same zero samples without them.
					flagged.data.inputs[0].silenceFlags = pause ? 3 : 0;
					ASSERT_EQ (flagged.process (flaggedHost.processor ()), kResultOk);
					ASSERT_EQ (plain.process (plainHost.processor ()), kResultOk);

					SCOPED_TRACE (::testing::Message () << "block " << number);
					// The input flags pass on to the output during the pause and are cleared
					// afterwards.
					EXPECT_EQ (flagged.data.outputs[0].silenceFlags, pause ? 3u : 0u);
					for (int32 ch = 0; ch < 2; ++ch)
					{
						for (int32 i = 0; i < n; ++i)
						{
							if (sampleSize == kSample32)
								ASSERT_EQ (flagged.out (ch)[i], plain.out (ch)[i]) << "sample " << i;
							else
								ASSERT_EQ (flagged.out64 (ch)[i], plain.out64 (ch)[i]) << "sample " << i;
						}
					}
					const auto points = flagged.outputPoints ();
					const auto expected = plain.outputPoints ();
					ASSERT_EQ (idsOf (points), idsOf (expected));
					for (size_t i = 0; i < points.size (); ++i)
						ASSERT_EQ (points[i].value, expected[i].value) << "id " << points[i].id;
				}
			}
		}
	}
}

TEST (FloatingPointTraps, ProcessRaisesNoneAtAnySetting)
{
	// A debugging host traps division by zero, invalid operations and overflow: a 0.5 sine,
	// silence (flagged, then as zeros), then a sine 60 dB down must run through every class.
	struct Setting
	{
		const char* name;
		std::vector<std::pair<ParamID, double>> changes;
	} settings[] = {
	    {"defaults", {}},
	    {"automatic release", {{kAutoId, 1.}}},
	    {"4:1 with 24 dB make-up", {{kRatioId, 0.75}, {kGainId, 0.4}}},
	    {"soft knee, automatic release", {{kKneeId, 1.}, {kAutoId, 1.}}},
	    {"infinite ratio, shortest times", {{kRatioId, 1.}, {kAttackId, 0.}, {kReleaseId, 0.}}},
	    {"bypass", {{kBypassId, 1.}}},
	};
	constexpr int32 n = 441;
	for (const auto& pc : kProcessorClasses)
	{
		for (int32 sampleSize : {kSample32, kSample64})
		{
			for (const auto& setting : settings)
			{
				const std::string context = std::string (pc.name) + ", " + setting.name +
				                            (sampleSize == kSample32 ? ", 32-bit" : ", 64-bit");
				SCOPED_TRACE (context);
				ProcessorHost host (pc.create);
				startWithSidechain (host, pc, sampleSize);
				for (int32 number = 0; number < 300; ++number)
				{
					// Blocks 0 to 99 are loud, 100 to 199 silent and 200 to 299 quiet.
					const int phase = number / 100; // loud, silent, quiet
					AudioBlock block (host.component (), n, sampleSize);
					for (int32 i = 0; i < n; ++i)
					{
						// An amplitude of 0.001 is 60 dB below 1.
						const double amplitude = phase == 0 ? 0.5 : phase == 1 ? 0. : 0.001;
						const double x = amplitude * std::sin (0.0625 * double (number * n + i));
						// Sidechain classes get the same sine on the first channel of their second
						// bus.
						for (int32 bus = 0; bus < (pc.sidechain ? 2 : 1); ++bus)
							for (int32 ch = 0; ch < (bus == 0 ? 2 : 1); ++ch)
								setSample (block, kInput, bus, ch, i, x);
					}
					// The setting is applied in the first block and holds for the rest of the run.
					if (number == 0)
						for (const auto& [id, value] : setting.changes)
							block.addChange (id, value);
					// In the silent phase, odd blocks are flagged and even blocks carry unflagged
					// zeros. For example, block 101 is flagged and block 100 is not, so both
					// silence paths run under the traps.
					block.data.inputs[0].silenceFlags = phase == 1 && number % 2 ? 3 : 0;
					// The traps cover only the process call, not the block's set-up.
					FloatingPointTraps traps (context.c_str ());
					ASSERT_EQ (block.process (host.processor ()), kResultOk);
				}
			}
		}
	}
}

TEST_F (CompressorProcessor, ZeroFillAndCopyCoverTheBlockExactly)
{
	// Output channels lie at the start of guard buffers twice the block's
	// length; nothing past the block may be touched, whatever sample size the
	// set-up announced.
	struct Case
	{
		const char* name;
		int32 setupSize, blockSize;
		bool silence; // else bypass
	} cases[] = {
	    {"silence, 32-bit", kSample32, kSample32, true},
	    {"silence, 64-bit block after a 32-bit set-up", kSample32, kSample64, true},
	    {"silence, 32-bit block after a 64-bit set-up", kSample64, kSample32, true},
	    {"bypass, 64-bit block after a 32-bit set-up", kSample32, kSample64, false},
	    {"bypass, 32-bit block after a 64-bit set-up", kSample64, kSample32, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		ProcessorHost fresh (ZKSProc::createInstance);
		// The set-up sample size may differ from the block's; the output writes must follow the
		// block.
		fresh.start (44100., c.setupSize);
		AudioBlock b (fresh.component (), kBlock, c.blockSize);
		b.fill (0, 0.25);
		b.fill (1, 0.25);
		// Flags 3 mark both stereo channels silent, so the output must be zeros. The other cases
		// bypass, so the output must copy the input.
		if (c.silence)
			b.data.inputs[0].silenceFlags = 3;
		else
			b.addChange (kBypassId, 1.);

		std::vector<float> guard32[2];
		std::vector<double> guard64[2];
		for (int32 ch = 0; ch < 2; ++ch)
		{
			// 2 × 256 samples at 0.7. Only the buffers matching the block's sample size are put in
			// place of the outputs.
			guard32[ch].assign (2 * kBlock, 0.7f);
			guard64[ch].assign (2 * kBlock, 0.7);
			if (c.blockSize == kSample32)
				b.data.outputs[0].channelBuffers32[ch] = guard32[ch].data ();
			else
				b.data.outputs[0].channelBuffers64[ch] = guard64[ch].data ();
		}
		b.process (fresh.processor ());

		// For example, in bypass samples 0 to 255 must read 0.25 and samples 256 to 511 must still
		// read 0.7.
		const double inside = c.silence ? 0. : 0.25;
		for (int32 ch = 0; ch < 2; ++ch)
		{
			for (int32 i = 0; i < 2 * kBlock; ++i)
			{
				const double sample =
				    c.blockSize == kSample32 ? guard32[ch][i] : guard64[ch][i];
				// 0.7f for 32-bit, because float 0.7 widened to double is not equal to the double
				// 0.7.
				const double expected = i < kBlock ? inside : (c.blockSize == kSample32 ? 0.7f : 0.7);
				ASSERT_EQ (sample, expected) << "channel " << ch << ", sample " << i;
			}
		}
	}
}

TEST_F (CompressorProcessor, WithoutOutputChangesTheMetersDoNotAdvance)
{
	constexpr int32 n = 441;
	auto loud = block (1., 1., n);
	loud->process (host.processor ());

	auto unmetered = block (0., 0., n);
	// Without an output changes list there is nowhere to send meter values.
	unmetered->data.outputParameterChanges = nullptr;
	unmetered->process (host.processor ());

	auto quiet = block (0., 0., n);
	quiet->process (host.processor ());
	// The expected reading is that of one full-scale block followed by a single zero block. The
	// zero block without output changes therefore left the meter where the loud block put it.
	EXPECT_EQ (quiet->outputValue (kIn1Id), meterAfter ({1.f, 0.f}, n));
}

TEST_F (CompressorProcessor, SevenMeterValuesInOrder)
{
	struct Case
	{
		const char* name;
		double left, right;
	} cases[] = {{"left louder", 0.5, -0.25}, {"right louder", 0.125, -0.75}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		ProcessorHost fresh (ZKSProc::createInstance);
		fresh.start ();
		AudioBlock b (fresh.component (), kBlock);
		b.fill (0, c.left);
		b.fill (1, c.right);
		b.process (fresh.processor ());

		const auto points = b.outputPoints ();
		// The seven meter ids in their fixed order, all at sample offset 0.
		EXPECT_EQ (idsOf (points), kCompressorMeterIds);
		for (const auto& point : points)
			EXPECT_EQ (point.sampleOffset, 0) << "id " << point.id;

		const Compressor& e = engineOf (fresh);
		// Engine meters 1 to 4 are passed through meterAfter for one block, giving the values the
		// processor is expected to send.
		const double in1 = meterAfter ({static_cast<float> (e.getMeter (1))}, kBlock);
		const double in2 = meterAfter ({static_cast<float> (e.getMeter (2))}, kBlock);
		const double out1 = meterAfter ({static_cast<float> (e.getMeter (3))}, kBlock);
		const double out2 = meterAfter ({static_cast<float> (e.getMeter (4))}, kBlock);
		// With a constant input, meter 1 reads the magnitude of the left input. For example, the
		// right-louder case gives 0.125.
		EXPECT_EQ (in1, meterAfter ({static_cast<float> (std::fabs (c.left))}, kBlock));
		// In order: the two input levels and their maximum, the two output levels and their
		// maximum, then engine meter 0 as it stands.
		const std::vector<double> expected = {
		    in1, in2, std::max (in1, in2), out1, out2, std::max (out1, out2), e.getMeter (0)};
		// Bounded by both sizes, so a wrong point count cannot read past either vector.
		for (size_t i = 0; i < points.size () && i < expected.size (); ++i)
			EXPECT_EQ (points[i].value, expected[i]) << "id " << points[i].id;
	}
}

TEST_F (CompressorProcessor, FirstZeroBlockOfEveryActivationReadsTheFloor)
{
	for (int activation = 0; activation < 2; ++activation)
	{
		SCOPED_TRACE (activation == 0 ? "first activation" : "second activation");
		auto zeros = block (0., 0.);
		zeros->process (host.processor ());
		const auto points = zeros->outputPoints ();
		ASSERT_EQ (points.size (), 7u);
		// The first six values read the same floor on every activation. The seventh, engine meter
		// 0, reads 1.
		for (size_t i = 0; i < 6; ++i)
			EXPECT_EQ (points[i].value, -1.3333334f) << "id " << points[i].id;
		EXPECT_EQ (points[6].value, 1.);

		// A loud block before deactivating. The second round then shows the floor comes back after
		// reactivation, not the loud block's level.
		auto loud = block (1., 1.);
		loud->process (host.processor ());
		host.activate (false);
		host.activate (true);
	}
}

TEST_F (CompressorProcessor, Bypass)
{
	struct Case
	{
		const char* name;
		bool inPlace;
	} cases[] = {{"separate buffers", false}, {"in place", true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		ProcessorHost fresh (ZKSProc::createInstance);
		fresh.start ();
		AudioBlock processed (fresh.component (), kBlock);
		processed.fill (0, 0.5);
		processed.fill (1, -0.5);
		// A normal block at 0.5 and -0.5 first, so the meters hold known readings before bypass.
		processed.process (fresh.processor ());

		AudioBlock bypassed (fresh.component (), kBlock);
		for (int32 i = 0; i < kBlock; ++i)
		{
			// A varied left input, so the bypass copy is checked sample by sample and not only as
			// a constant.
			bypassed.in (0)[i] = 0.25f * std::sin (0.1f * i);
			bypassed.in (1)[i] = -0.125f;
		}
		bypassed.fillOutputs (0.7);
		if (c.inPlace)
			bypassed.processInPlace ();
		// The input is copied before processing because, in place, the output overwrites it.
		const std::vector<float> left (bypassed.in (0), bypassed.in (0) + kBlock);
		bypassed.addChange (kBypassId, 1.);
		// Changes reach the engine in bypass too.
		bypassed.addChange (kThresholdId, 0.3);
		bypassed.process (fresh.processor ());

		for (int32 i = 0; i < kBlock; ++i)
		{
			ASSERT_EQ (bypassed.out (0)[i], left[i]) << "sample " << i;
			ASSERT_EQ (bypassed.out (1)[i], -0.125f) << "sample " << i;
		}
		// The engine did not run; the meters repeat its readings of the last block.
		EXPECT_EQ (engineOf (fresh).getMeter (1), 0.5);
		const auto before = processed.outputPoints ();
		const auto after = bypassed.outputPoints ();
		ASSERT_EQ (idsOf (after), kCompressorMeterIds);
		for (size_t i = 0; i < after.size (); ++i)
			EXPECT_EQ (after[i].value, before[i].value) << "id " << after[i].id;

		auto expected = referenceEngine (44100., false);
		// Slot 1 is the threshold, which the bypassed block still delivered to the engine.
		expected->setParameter (1, 0.3);
		expectSameSlots (engineOf (fresh), *expected, c.name);
	}
}

TEST_F (CompressorProcessor, BlockWithoutBusesStillTakesParameterChanges)
{
	struct Case
	{
		const char* name;
		int32 numInputs, numOutputs;
	} cases[] = {{"no input bus", 0, 1}, {"no output bus", 1, 0}, {"no bus", 0, 0}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		ProcessorHost fresh (ZKSProc::createInstance);
		fresh.start ();
		AudioBlock b (fresh.component (), kBlock);
		b.fill (0, 0.5);
		b.fillOutputs (0.7);
		b.addChange (kThresholdId, 0.3);
		// The bus counts are restored after processing so the block's buffers can be read through
		// its accessors again.
		const int32 inputs = b.data.numInputs, outputs = b.data.numOutputs;
		b.data.numInputs = c.numInputs;
		b.data.numOutputs = c.numOutputs;
		EXPECT_EQ (b.process (fresh.processor ()), kResultOk);
		b.data.numInputs = inputs;
		b.data.numOutputs = outputs;

		// Offset 4 is the threshold field, which stores the change even without buses.
		EXPECT_EQ (floatField (saveState (fresh.component ()), 4), 0.3f);
		auto expected = referenceEngine (44100., false);
		expected->setParameter (1, 0.3);
		expectSameSlots (engineOf (fresh), *expected, c.name);
		// The output still holds its 0.7 preset and no meters are sent, so no audio path ran.
		EXPECT_EQ (b.out (0)[0], 0.7f);
		EXPECT_TRUE (b.outputPoints ().empty ());
	}
}

TEST_F (CompressorProcessor, ChannelsAndSampleSizes)
{
	// The engine compresses the first channel (mono) or the first two; wider
	// buses pass their further channels through.
	struct Case
	{
		const char* name;
		SpeakerArrangement arrangement;
		int32 setupSize, blockSize;
		bool inPlace;
	} cases[] = {
	    {"mono", SpeakerArr::kMono, kSample32, kSample32, false},
	    {"stereo", SpeakerArr::kStereo, kSample32, kSample32, false},
	    {"stereo in place", SpeakerArr::kStereo, kSample32, kSample32, true},
	    {"stereo, 64-bit", SpeakerArr::kStereo, kSample64, kSample64, false},
	    {"stereo, 64-bit block after a 32-bit set-up", SpeakerArr::kStereo, kSample32, kSample64, false},
	    {"mono, 64-bit", SpeakerArr::kMono, kSample64, kSample64, false},
	    {"5.1", SpeakerArr::k51, kSample32, kSample32, false},
	    {"5.1 in place", SpeakerArr::k51, kSample32, kSample32, true},
	    {"5.1, 64-bit", SpeakerArr::k51, kSample64, kSample64, false},
	    {"no channels", SpeakerArr::kEmpty, kSample32, kSample32, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		ProcessorHost fresh (ZKSProc::createInstance);
		fresh.initialize ();
		// The same arrangement is applied to input and output, so the channel counts match.
		ASSERT_EQ (fresh.arrange ({c.arrangement}, {c.arrangement}), kResultTrue);
		fresh.setup (44100., c.setupSize);
		fresh.activate ();

		// Mono gives 1 channel, stereo 2, 5.1 gives 6 and kEmpty gives 0.
		const int32 channels = SpeakerArr::getChannelCount (c.arrangement);
		AudioBlock b (fresh.component (), kBlock, c.blockSize);
		ASSERT_EQ (b.data.inputs[0].numChannels, channels);
		const bool is32 = c.blockSize == kSample32;
		std::vector<std::vector<double>> input (channels, std::vector<double> (kBlock));
		for (int32 ch = 0; ch < channels; ++ch)
		{
			for (int32 i = 0; i < kBlock; ++i)
			{
				// Each channel gets its own amplitude and frequency. For example, channel 2 gets
				// amplitude 0.45.
				input[ch][i] = (ch + 1) * 0.15 * std::sin (0.05 * (i + 1) * (ch + 1));
				if (is32)
					b.in (ch)[i] = static_cast<float> (input[ch][i]);
				else
					b.in64 (ch)[i] = input[ch][i];
			}
		}
		b.fillOutputs (0.7);
		if (c.inPlace)
			b.processInPlace ();
		EXPECT_EQ (b.process (fresh.processor ()), kResultOk);
		if (channels == 0)
		{
			// Nothing to read or write; the engine does not run.
			EXPECT_EQ (engineOf (fresh).getMeter (1), 0.);
			continue;
		}

		// The reference engine gets the same block.
		auto reference = referenceEngine (44100., false);
		// Mono feeds one engine channel; every wider bus feeds exactly two.
		const int32 engineChannels = channels == 1 ? 1 : 2;
		// Two channels are always allocated, but the reference engine only reads as many as
		// engineChannels.
		std::vector<std::vector<float>> in32 (2, std::vector<float> (kBlock)), out32 = in32;
		std::vector<std::vector<double>> in64 (2, std::vector<double> (kBlock)), out64 = in64;
		for (int32 ch = 0; ch < engineChannels; ++ch)
		{
			for (int32 i = 0; i < kBlock; ++i)
			{
				in32[ch][i] = static_cast<float> (input[ch][i]);
				in64[ch][i] = input[ch][i];
			}
		}
		const float* ins32[] = {in32[0].data (), in32[1].data ()};
		float* outs32[] = {out32[0].data (), out32[1].data ()};
		const double* ins64[] = {in64[0].data (), in64[1].data ()};
		double* outs64[] = {out64[0].data (), out64[1].data ()};
		if (is32)
			reference->process32 (engineChannels, kBlock, ins32, outs32, false, nullptr);
		else
			reference->process64 (engineChannels, kBlock, ins64, outs64, false, nullptr);

		for (int32 ch = 0; ch < channels; ++ch)
		{
			for (int32 i = 0; i < kBlock; ++i)
			{
				double expected;
				// Channels beyond the engine's must equal the input, rounded to float in 32-bit
				// blocks.
				if (ch < engineChannels)
					expected = is32 ? out32[ch][i] : out64[ch][i];
				else
					expected = is32 ? static_cast<float> (input[ch][i]) : input[ch][i];
				const double actual = is32 ? b.out (ch)[i] : b.out64 (ch)[i];
				ASSERT_EQ (actual, expected) << "channel " << ch << ", sample " << i;
			}
		}
		// A block with signal and no input flags passes no silence flags on.
		EXPECT_EQ (b.data.outputs[0].silenceFlags, 0u);
	}
}

TEST (CompressorProcessorInactive, ProcessPassesAudioThroughAndSendsNoMeters)
{
	ProcessorHost host (ZKSProc::createInstance);
	host.initialize ();
	// Set up but never activated.
	host.setup (44100.);

	AudioBlock b (host.component (), kBlock);
	b.fill (0, 0.5);
	b.fill (1, -0.25);
	b.fillOutputs (0.7);
	b.addChange (kThresholdId, 0.3);
	EXPECT_EQ (b.process (host.processor ()), kResultOk);
	// The first and last samples both pass through unchanged.
	EXPECT_EQ (b.out (0)[kBlock - 1], 0.5f);
	EXPECT_EQ (b.out (1)[0], -0.25f);
	EXPECT_TRUE (b.outputPoints ().empty ());
	// The change is stored in the record even though the processor is inactive.
	EXPECT_EQ (floatField (saveState (host.component ()), 4), 0.3f);

	// The stored change reaches the engine at activation.
	host.activate ();
	auto expected = referenceEngine (44100., false);
	// The expected engine takes 0.3f, the float the record holds, rather than the double 0.3 of
	// the point.
	expected->setParameter (1, 0.3f);
	expectSameSlots (engineOf (host), *expected, "after activation");
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
