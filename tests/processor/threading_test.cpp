// Threads: the host's audio thread runs process, with parameter changes, while its
// user-interface thread loads and saves the state and switches the sidechain bus. The stored
// values pass between the two whole: every field that getState writes is one that was loaded
// or sent. The thread flavour of the build (ZK_SANITIZE=thread) runs this under
// ThreadSanitizer, which fails on any race.

#include "processortest.h"

#include <atomic>
#include <string>
#include <thread>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

constexpr int32 kBlock = 64;
constexpr int kAudioBlocks = 1500;
constexpr int kMinimumLoads = 50;

// Two records of one class whose every field differs.
std::vector<uint8_t> recordOf (bool parallel, bool second)
{
	std::vector<uint8_t> r (parallel ? 48 : 32);
	setIntField (r, 0, second ? 1 : 0);
	setFloatField (r, 4, second ? 0.25f : 0.75f);
	setFloatField (r, 8, second ? 0.5f : 0.125f);
	setFloatField (r, 12, second ? 0.375f : 0.0625f);
	setIntField (r, 16, second ? 0 : 1);
	setFloatField (r, 20, second ? 0.875f : 0.3125f);
	setFloatField (r, 24, second ? 0.4375f : 0.9375f);
	setIntField (r, 28, second ? 1 : 0);
	if (parallel)
	{
		setFloatField (r, 32, second ? 0.5625f : 0.6875f);
		setFloatField (r, 36, second ? 0.8125f : 0.1875f);
		setIntField (r, 40, second ? 0 : 1);
		setIntField (r, 44, second ? 1 : 0);
	}
	return r;
}

// The same values as parameter changes: the ids in record order and the normalised values
// that store them (switches 1 or 0, mutes the inverse of the "on" fields).
std::vector<std::pair<ParamID, ParamValue>> changesOf (const std::vector<uint8_t>& r)
{
	std::vector<std::pair<ParamID, ParamValue>> changes = {
	    {kBypassId, intField (r, 0)},   {kThresholdId, floatField (r, 4)},
	    {kRatioId, floatField (r, 8)},  {kGainId, floatField (r, 12)},
	    {kKneeId, intField (r, 16)},    {kAttackId, floatField (r, 20)},
	    {kReleaseId, floatField (r, 24)}, {kAutoId, intField (r, 28)}};
	if (r.size () == 48)
	{
		changes.insert (changes.end (), {{kDryId, floatField (r, 32)},
		                                 {kWetId, floatField (r, 36)},
		                                 {kDryMuteId, intField (r, 40) == 0 ? 1. : 0.},
		                                 {kWetMuteId, intField (r, 44) == 0 ? 1. : 0.}});
	}
	return changes;
}

// Every 4-byte field of the saved record is the same field of one of the two records.
::testing::AssertionResult fieldsFromEither (const std::vector<uint8_t>& saved,
                                             const std::vector<uint8_t>& a,
                                             const std::vector<uint8_t>& b)
{
	if (saved.size () != a.size ())
		return ::testing::AssertionFailure () << "record of " << saved.size () << " bytes";
	for (size_t offset = 0; offset < saved.size (); offset += 4)
	{
		const bool fromA = std::memcmp (saved.data () + offset, a.data () + offset, 4) == 0;
		const bool fromB = std::memcmp (saved.data () + offset, b.data () + offset, 4) == 0;
		if (!fromA && !fromB)
			return ::testing::AssertionFailure () << "field at byte " << offset;
	}
	return ::testing::AssertionSuccess ();
}

TEST (ProcessorThreads, StateAndBusActivationBesideProcess)
{
	for (const auto& pc : kProcessorClasses)
	{
		for (int32 sampleSize : {kSample32, kSample64})
		{
			const std::string context =
			    std::string (pc.name) + (sampleSize == kSample32 ? ", 32-bit" : ", 64-bit");
			SCOPED_TRACE (context);
			const auto first = recordOf (pc.parallel, false);
			const auto second = recordOf (pc.parallel, true);

			ProcessorHost host (pc.create);
			host.initialize ();
			if (pc.sidechain)
				host.component ().activateBus (kAudio, kInput, 1, true);
			host.setup (44100., sampleSize, kBlock);
			host.activate ();
			ASSERT_EQ (loadState (host.component (), first), kResultOk);

			AudioBlock block (host.component (), kBlock, sampleSize);
			for (int32 bus = 0; bus < block.data.numInputs; ++bus)
				for (int32 c = 0; c < block.data.inputs[bus].numChannels; ++c)
					block.fill (c, c == 0 ? 0.8 : -0.6, bus);

			std::atomic<bool> audioDone {false};
			std::thread audio ([&] {
				for (int n = 0; n < kAudioBlocks; ++n)
				{
					block.inputChanges.clearQueue ();
					// Now and then the values of one record arrive as changes.
					if (n % 7 == 0)
						for (const auto& [id, value] : changesOf (n % 2 ? first : second))
							block.addChange (id, value, n % kBlock);
					block.process (host.processor ());
				}
				audioDone.store (true);
			});

			int loads = 0;
			while (!audioDone.load () || loads < kMinimumLoads)
			{
				const bool useSecond = loads % 2 != 0;
				EXPECT_EQ (loadState (host.component (), useSecond ? second : first), kResultOk);
				EXPECT_TRUE (fieldsFromEither (saveState (host.component ()), first, second));
				if (pc.sidechain)
					host.component ().activateBus (kAudio, kInput, 1, loads % 3 != 0);
				++loads;
			}
			audio.join ();
			EXPECT_TRUE (fieldsFromEither (saveState (host.component ()), first, second));
		}
	}
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
