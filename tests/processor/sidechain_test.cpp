// The sidechain processors: the auxiliary input "MonoAuxIn" and the choice of
// the detector's signal, block by block.

#include "processortest.h"

#include <cmath>
#include <string>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

// Block length of the first two tests. fillBlock multiplies it by the block number, so the test
// signal runs on from one block to the next without a seam.
constexpr int32 kBlock = 256;

// The plain and the sidechain factory of one effect. parallel selects the mix slots that
// referenceEngine sets up for the comparison.
struct Pair
{
	const char* name;
	CreateFunction plain;
	CreateFunction sidechain;
	bool parallel;
};

const Pair kPairs[] = {
	{"compressor", ZKSProc::createInstance, ZKSSCProc::createInstance, false},
	{"parallel compressor", ZKPProc::createInstance, ZKPSCProc::createInstance, true},
};

// Input bus 1 is the auxiliary input. The component's result is returned so that a test can check
// the activation was accepted.
tresult activateAux (ProcessorHost& host, bool state)
{
	return host.component ().activateBus (kAudio, kInput, 1, state);
}

// Reads one sample at the block's sample size and widens 32-bit values to double, so one exact
// comparison serves both sizes.
double sample (AudioBlock& block, BusDirection dir, int32 bus, int32 channel, int32 i)
{
	if (block.data.symbolicSampleSize == kSample32)
		return block.channel32 (dir, bus, channel)[i];
	return block.channel64 (dir, bus, channel)[i];
}

// Main input: a swelling tone, louder on the right; sidechain: a loud burst.
void fillBlock (AudioBlock& block, int32 number)
{
	for (int32 i = 0; i < block.data.numSamples; ++i)
	{
		// t counts samples across the whole run, so block 1 starts at t = 256. The envelope swings
		// between 0.05 and 0.95, so the detector meets both quiet and loud passages.
		const double t = number * kBlock + i;
		const double level = 0.05 + 0.9 * std::fabs (std::sin (t * 0.0007));
		setSample (block, kInput, 0, 0, i, level * std::sin (t * 0.031));
		setSample (block, kInput, 0, 1, i, level * std::cos (t * 0.017));
		// The sidechain is written only while the block still offers bus 1 with a channel and a
		// buffer pointer, because the corrupted cases below remove each of these. It alternates in
		// runs of 64 samples: 0.001 for i = 0..63, then 1.0 for i = 64..127, and so on.
		if (block.data.numInputs > 1 && block.data.inputs[1].numChannels > 0 &&
		    block.data.inputs[1].channelBuffers32[0])
			setSample (block, kInput, 1, 0, i, (i / 64) % 2 ? 1.0 : 0.001);
	}
	// Both blocks of a comparison get the same preset outputs, so their outputs can differ only by
	// what process writes.
	block.fillOutputs (0.7);
}

// Parameter changes and silence flags that the blocks of a run carry.
void prepareBlock (AudioBlock& block, int32 number)
{
	// The previous block's changes are dropped, so each scheduled change reaches exactly one
	// block.
	block.inputChanges.clearQueue ();
	// Block 7 flags the main input's first channel as silent although it carries signal, so both
	// processors must treat the flag alike.
	block.data.inputs[0].silenceFlags = number == 7 ? 1 : 0;
	// Bypass goes on in block 4 and off in block 5, and the mutes change in blocks 6 and 8. The
	// run therefore spans parameter changes, bypass and the mix switches, while blocks 1, 7 and 9
	// carry no change.
	switch (number)
	{
		case 0: block.addChange (kRatioId, 0.8); break;
		case 2: block.addChange (kThresholdId, 0.4); break;
		case 3: block.addChange (kAttackId, 0.); break;
		case 4: block.addChange (kBypassId, 1.); break;
		case 5: block.addChange (kBypassId, 0.); break;
		case 6:
			block.addChange (kDryId, 0.5);
			block.addChange (kWetMuteId, 1.);
			break;
		case 8: block.addChange (kWetMuteId, 0.); break;
	}
}

TEST (SidechainProcessor, WithoutAUsableSidechainItMatchesThePlainProcessor)
{
	// Each way in which the sidechain processor can lack a usable auxiliary input. Every one of
	// them must leave it bit-identical to the plain processor.
	enum Why
	{
		kBusInactive,
		// The bus is activated, then terminate and initialize run again, so an activation made
		// before terminate must not carry over.
		kBusReactivatedAfterTerminate,
		kOneInputBus,
		kNoChannel,
		kNoChannelPointer
	};
	struct Case
	{
		const char* name;
		Why why;
	} cases[] = {
	    {"the bus is inactive", kBusInactive},
	    {"the bus was active before terminate", kBusReactivatedAfterTerminate},
	    {"the block carries one input bus", kOneInputBus},
	    {"the block's bus 1 has no channel", kNoChannel},
	    {"the block's bus 1 has no channel pointer", kNoChannelPointer},
	};
	// Two effects, two sample sizes and five cases give twenty separate runs, each with fresh
	// hosts.
	for (const auto& pair : kPairs)
	{
		for (int32 sampleSize : {kSample32, kSample64})
		{
			for (const auto& c : cases)
			{
				const std::string context = std::string (pair.name) + ", " + c.name +
				                            (sampleSize == kSample32 ? ", 32-bit" : ", 64-bit");
				SCOPED_TRACE (context);
				// The plain host starts in one call. The sidechain host is built step by step so
				// that the bus change falls between initialize and setup.
				ProcessorHost plain (pair.plain), side (pair.sidechain);
				plain.start (48000., sampleSize);
				side.initialize ();
				if (c.why == kBusReactivatedAfterTerminate)
				{
					activateAux (side, true);
					side.terminate ();
					side.initialize ();
				}
				else if (c.why != kBusInactive)
					activateAux (side, true);
				side.setup (48000., sampleSize);
				side.activate ();

				AudioBlock plainBlock (plain.component (), kBlock, sampleSize);
				AudioBlock sideBlock (side.component (), kBlock, sampleSize);
				// The block is built with both input buses whatever the activation, so the cases
				// below have a real bus 1 to hide or empty.
				ASSERT_EQ (sideBlock.data.numInputs, 2);
				for (int32 number = 0; number < 10; ++number)
				{
					fillBlock (plainBlock, number);
					fillBlock (sideBlock, number);
					prepareBlock (plainBlock, number);
					prepareBlock (sideBlock, number);
					// Each corruption is applied after fillBlock. numChannels and the pointer stay
					// changed in later blocks, so fillBlock's guard skips the sidechain there.
					// numInputs is restored after each process.
					if (c.why == kOneInputBus)
						sideBlock.data.numInputs = 1;
					if (c.why == kNoChannel)
						sideBlock.data.inputs[1].numChannels = 0;
					if (c.why == kNoChannelPointer)
						sideBlock.data.inputs[1].channelBuffers32[0] = nullptr;
					plainBlock.process (plain.processor ());
					sideBlock.process (side.processor ());
					// The block releases its buses by their count: give the hidden one back.
					sideBlock.data.numInputs = 2;

					// Exact equality: without a usable sidechain, the processor must match the
					// plain one sample for sample.
					for (int32 ch = 0; ch < 2; ++ch)
						for (int32 i = 0; i < kBlock; ++i)
							ASSERT_EQ (sample (sideBlock, kOutput, 0, ch, i),
							           sample (plainBlock, kOutput, 0, ch, i))
							    << "block " << number << ", channel " << ch << ", sample " << i;
					// The parameter outputs, the meters among them, must arrive with the same ids,
					// in the same order and with the same values.
					const auto expected = plainBlock.outputPoints ();
					const auto actual = sideBlock.outputPoints ();
					ASSERT_EQ (idsOf (actual), idsOf (expected)) << "block " << number;
					for (size_t i = 0; i < actual.size (); ++i)
						EXPECT_EQ (actual[i].value, expected[i].value)
						    << "block " << number << ", id " << actual[i].id;
				}
				// After ten blocks of changes, both components save byte-identical records.
				EXPECT_EQ (saveState (side.component ()), saveState (plain.component ()));
			}
		}
	}
}

TEST (SidechainProcessor, ActiveSidechainFeedsTheDetector)
{
	// The processor's output equals the engine's own block operation with the
	// sidechain channel, read at the block's sample size.
	for (const auto& pair : kPairs)
	{
		for (int32 sampleSize : {kSample32, kSample64})
		{
			const std::string context = std::string (pair.name) +
			                            (sampleSize == kSample32 ? ", 32-bit" : ", 64-bit");
			SCOPED_TRACE (context);
			ProcessorHost side (pair.sidechain);
			side.initialize ();
			// kResultTrue means the auxiliary bus stays active for the whole of this run.
			EXPECT_EQ (activateAux (side, true), kResultTrue);
			side.setup (44100., sampleSize);
			side.activate ();
			// This test sends no changes, so the processor keeps its initial values and this
			// engine starts in the same state as the processor's own.
			auto reference = referenceEngine (44100., pair.parallel);

			AudioBlock block (side.component (), kBlock, sampleSize);
			// The reference engine runs the same four blocks in turn and carries its envelope
			// state between them, as the processor does.
			for (int32 number = 0; number < 4; ++number)
			{
				fillBlock (block, number);
				block.process (side.processor ());

				std::vector<float> in32[2], out32[2], side32;
				std::vector<double> in64[2], out64[2], side64;
				for (int32 ch = 0; ch < 2; ++ch)
				{
					for (int32 i = 0; i < kBlock; ++i)
					{
						// At 32 bits the stored samples are floats already, so the cast back is
						// exact. At 64 bits the double copy is used instead.
						in32[ch].push_back (static_cast<float> (sample (block, kInput, 0, ch, i)));
						in64[ch].push_back (sample (block, kInput, 0, ch, i));
					}
					out32[ch].resize (kBlock);
					out64[ch].resize (kBlock);
				}
				for (int32 i = 0; i < kBlock; ++i)
				{
					side32.push_back (static_cast<float> (sample (block, kInput, 1, 0, i)));
					side64.push_back (sample (block, kInput, 1, 0, i));
				}
				const float* ins32[] = {in32[0].data (), in32[1].data ()};
				float* outs32[] = {out32[0].data (), out32[1].data ()};
				const double* ins64[] = {in64[0].data (), in64[1].data ()};
				double* outs64[] = {out64[0].data (), out64[1].data ()};
				// The reference gets both channels, the sidechain flag set and the sidechain
				// channel, through the routine for the block's sample size.
				if (sampleSize == kSample32)
					reference->process32 (2, kBlock, ins32, outs32, true, side32.data ());
				else
					reference->process64 (2, kBlock, ins64, outs64, true, side64.data ());

				for (int32 ch = 0; ch < 2; ++ch)
				{
					for (int32 i = 0; i < kBlock; ++i)
					{
						const double expected =
						    sampleSize == kSample32 ? out32[ch][i] : out64[ch][i];
						ASSERT_EQ (sample (block, kOutput, 0, ch, i), expected)
						    << "block " << number << ", channel " << ch << ", sample " << i;
					}
				}
				// The gain-reduction value that the processor sends equals the reference engine's
				// meter 0 exactly.
				EXPECT_EQ (block.outputValue (kGrId), reference->getMeter (0));
			}
		}
	}
}

// Fixture around one sidechain compressor. Its settings make compression strong and fast, so
// levels settle within the blocks that a test runs.
class CompressorSidechain : public ::testing::Test
{
protected:
	void SetUp () override
	{
		host.start ();
		// A hard knee, a 4:1 ratio, a -30 dB threshold and the fastest times.
		AudioBlock settings (host.component (), 1);
		settings.addChange (kThresholdId, 0.5);
		settings.addChange (kRatioId, 0.75);
		settings.addChange (kAttackId, 0.);
		settings.addChange (kReleaseId, 0.);
		settings.process (host.processor ());
	}

	// Runs blocks with constant main and sidechain levels; returns the last one.
	std::unique_ptr<AudioBlock> run (int blocks, double left, double right, double sidechain)
	{
		// Each block is new, so only the processor's state links one block to the next. Channel 0
		// of bus 1 takes the sidechain level.
		std::unique_ptr<AudioBlock> block;
		for (int i = 0; i < blocks; ++i)
		{
			block = std::make_unique<AudioBlock> (host.component (), 441);
			block->fill (0, left);
			block->fill (1, right);
			block->fill (0, sidechain, 1);
			block->process (host.processor ());
		}
		return block;
	}

	ProcessorHost host {ZKSSCProc::createInstance};
};

TEST_F (CompressorSidechain, LoudSidechainReducesAQuietMainInput)
{
	activateAux (host, true);
	auto block = run (20, 0.01, 0.01, 1.);
	// An output below a tenth of the 0.01 input means more than 20 dB of reduction, which comes
	// from the sidechain alone.
	EXPECT_LT (block->out (0)[440], 0.01f * 0.1f);
	EXPECT_LT (block->outputValue (kGrId), 0.7);
	// The input meters show the main input at -40 dB, not the sidechain.
	EXPECT_NEAR (block->outputValue (kIn1Id), 1. / 3., 1e-5);
	EXPECT_NEAR (block->outputValue (kIn2Id), 1. / 3., 1e-5);
}

TEST_F (CompressorSidechain, SilentSidechainReleasesTheGain)
{
	// With the auxiliary bus inactive, the full-scale main input feeds the detector and is
	// compressed.
	auto block = run (20, 1., 1., 0.);
	ASSERT_LT (block->out (0)[440], 0.5f) << "the main input alone is compressed";

	activateAux (host, true);
	// Twenty blocks with a silent sidechain let the gain recover fully to unity.
	block = run (20, 1., 1., 0.);
	EXPECT_NEAR (block->out (0)[440], 1.f, 1e-4);
	EXPECT_NEAR (block->outputValue (kGrId), 1., 1e-4);

	// Deactivated again, the main input feeds the detector with the next block.
	activateAux (host, false);
	block = run (1, 1., 1., 0.);
	EXPECT_LT (block->out (0)[440], 0.5f);
}

TEST_F (CompressorSidechain, BothChannelsGetOneGain)
{
	activateAux (host, true);
	AudioBlock block (host.component (), 441);
	block.fill (0, 0.25);
	block.fill (1, 0.5);
	// The sidechain varies within the block, so the gain changes from sample to sample.
	for (int32 i = 0; i < 441; ++i)
		block.in (0, 1)[i] = std::fabs (std::sin (i * 0.05f));
	block.process (host.processor ());
	EXPECT_LT (block.out (0)[440], 0.25f);
	for (int32 i = 0; i < 441; ++i)
		ASSERT_EQ (block.out (1)[i], 2.f * block.out (0)[i]) << "sample " << i;
}

TEST_F (CompressorSidechain, BypassIgnoresTheSidechain)
{
	activateAux (host, true);
	// One loud block gives the meters readings to compare the bypassed block against.
	auto loud = run (1, 0.01, 0.01, 1.);

	AudioBlock bypassed (host.component (), 441);
	bypassed.fill (0, 0.3);
	bypassed.fill (1, -0.3);
	bypassed.fill (0, 1., 1);
	// Bypass arrives with the block itself, while the sidechain is loud.
	bypassed.addChange (kBypassId, 1.);
	bypassed.process (host.processor ());
	// The outputs equal the main input exactly and are unaffected by the loud sidechain.
	EXPECT_EQ (bypassed.out (0)[440], 0.3f);
	EXPECT_EQ (bypassed.out (1)[0], -0.3f);
	// The meters repeat the readings of the last processed block.
	EXPECT_EQ (bypassed.outputValue (kIn1Id), loud->outputValue (kIn1Id));
	EXPECT_EQ (bypassed.outputValue (kGrId), loud->outputValue (kGrId));
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
