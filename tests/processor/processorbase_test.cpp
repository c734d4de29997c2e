// Buses, bus arrangements, sample sizes, activation and the engine's lifetime,
// for all four processor classes.

#include "processortest.h"

#include <cmath>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

// Runs every class in kProcessorClasses through the component life cycle via ProcessorHost:
// initialize, setup, bus arrangement, activation and terminate. Each step checks both the result
// the call returns and the state it leaves behind. Side-chain classes must add a mono auxiliary
// input that arrangement never touches, and parallel classes are compared with a parallel
// reference engine. The engine must exist only between activate (true) and activate (false), take
// its rate at activation, and start each activation at the gain the stored state implies.
TEST (ProcessorBase, AcceptsThirtyTwoAndSixtyFourBitSamplesOnly)
{
	struct Case
	{
		int32 sampleSize;
		tresult expected;
	} cases[] = {{kSample32, kResultTrue}, {kSample64, kResultTrue}, {2, kResultFalse},
	             {-1, kResultFalse}};
	for (const auto& pc : kProcessorClasses)
	{
		ProcessorHost host (pc.create);
		for (const auto& c : cases)
			EXPECT_EQ (host.processor ().canProcessSampleSize (c.sampleSize), c.expected)
			    << pc.name << ", sample size " << c.sampleSize;
	}
}

TEST (ProcessorBase, RefusedSetupStoresItsRateAllTheSame)
{
	// setup returns kResultFalse, yet the engine built at activation runs at 96000, so the rate is
	// kept even from a refused call.
	ProcessorHost host (ZKSProc::createInstance);
	host.initialize ();
	EXPECT_EQ (host.setup (96000., 2), kResultFalse);
	host.activate ();
	EXPECT_EQ (engineOf (host).sampleRate, 96000.);
}

void expectBus (const BusInfo& info, const char* name, int32 channels, BusType type, int32 flags,
                const char* context)
{
	SCOPED_TRACE (context);
	// The zero-initialised buffer stays terminated. Each UTF-16 unit is narrowed by a plain cast,
	// so only ASCII names compare correctly.
	char ascii[128] = {};
	for (int i = 0; i < 127 && info.name[i]; ++i)
		ascii[i] = static_cast<char> (info.name[i]);
	EXPECT_STREQ (ascii, name);
	EXPECT_EQ (info.mediaType, kAudio);
	EXPECT_EQ (info.channelCount, channels);
	EXPECT_EQ (info.busType, type);
	EXPECT_EQ (info.flags, flags);
}

void expectBuses (ProcessorHost& host, const ProcessorClass& pc, const char* when)
{
	std::string context = std::string (pc.name) + ", " + when;
	IComponent& component = host.component ();
	// ASSERT returns from this helper only, and it does so before busInfo is asked for an index
	// that may not exist.
	ASSERT_EQ (component.getBusCount (kAudio, kInput), pc.sidechain ? 2 : 1) << context;
	ASSERT_EQ (component.getBusCount (kAudio, kOutput), 1) << context;
	EXPECT_EQ (component.getBusCount (kEvent, kInput), 0) << context;
	expectBus (host.busInfo (kInput, 0), "AudioInput", 2, kMain, BusInfo::kDefaultActive,
	           context.c_str ());
	expectBus (host.busInfo (kOutput, 0), "AudioOutput", 2, kMain, BusInfo::kDefaultActive,
	           context.c_str ());
	if (pc.sidechain)
		expectBus (host.busInfo (kInput, 1), "MonoAuxIn", 1, kAux, 0, context.c_str ());
}

// There are no buses before initialize, and terminate removes them again. A fresh initialize after
// terminate must rebuild the same set.
TEST (ProcessorBase, BusesAfterInitializeAgainAndAfterTerminate)
{
	for (const auto& pc : kProcessorClasses)
	{
		ProcessorHost host (pc.create);
		EXPECT_EQ (host.component ().getBusCount (kAudio, kInput), 0) << pc.name;

		ASSERT_EQ (host.initialize (), kResultOk) << pc.name;
		expectBuses (host, pc, "after initialize");

		// A second initialize while the first host context is held is refused.
		EXPECT_EQ (host.initialize (), kResultFalse) << pc.name;
		expectBuses (host, pc, "after a second initialize");

		EXPECT_EQ (host.terminate (), kResultOk) << pc.name;
		EXPECT_EQ (host.component ().getBusCount (kAudio, kInput), 0) << pc.name;
		EXPECT_EQ (host.component ().getBusCount (kAudio, kOutput), 0) << pc.name;
		ASSERT_EQ (host.initialize (), kResultOk) << pc.name;
		expectBuses (host, pc, "after terminate and initialize");
	}
}

TEST (ProcessorBase, ControllerClassIds)
{
	for (const auto& pc : kProcessorClasses)
	{
		ProcessorHost host (pc.create);
		TUID cid {};
		EXPECT_EQ (host.component ().getControllerClassId (cid), kResultOk) << pc.name;
		EXPECT_TRUE (FUID::fromTUID (cid) == pc.controller) << pc.name;
	}
}

TEST (ProcessorBase, BusArrangements)
{
	using namespace SpeakerArr;
	// Only a single input paired with a single output of the same arrangement is accepted, kEmpty
	// included. Mismatched arrangements, or any other bus count, are refused.
	struct Case
	{
		const char* name;
		std::vector<SpeakerArrangement> inputs, outputs;
		tresult expected;
	} cases[] = {
	    {"stereo to stereo", {kStereo}, {kStereo}, kResultTrue},
	    {"mono to mono", {kMono}, {kMono}, kResultTrue},
	    {"5.1 to 5.1", {k51}, {k51}, kResultTrue},
	    {"empty to empty", {kEmpty}, {kEmpty}, kResultTrue},
	    {"stereo to mono", {kStereo}, {kMono}, kResultFalse},
	    {"two inputs to one output", {kStereo, kMono}, {kStereo}, kResultFalse},
	    {"no input to no output", {}, {}, kResultFalse},
	    {"one input to two outputs", {kStereo}, {kStereo, kStereo}, kResultFalse},
	};
	for (const auto& pc : kProcessorClasses)
	{
		for (const auto& c : cases)
		{
			std::string context = std::string (pc.name) + ", " + c.name;
			ProcessorHost host (pc.create);
			host.initialize ();
			ASSERT_EQ (host.arrange (c.inputs, c.outputs), c.expected) << context;

			const bool applied = c.expected == kResultTrue;
			// c.inputs[0] is read only for accepted cases, so the refused case with empty vectors
			// never indexes them. A refusal leaves bus 0 at its stereo default.
			EXPECT_EQ (host.arrangement (kInput, 0), applied ? c.inputs[0] : kStereo) << context;
			EXPECT_EQ (host.arrangement (kOutput, 0), applied ? c.outputs[0] : kStereo)
			    << context;
			// The auxiliary input is never negotiated.
			if (pc.sidechain)
			{
				EXPECT_EQ (host.arrangement (kInput, 1), kMono) << context;
			}
		}
	}
}

TEST (ProcessorBase, ArrangementBeforeInitializeIsRefused)
{
	ProcessorHost host (ZKSProc::createInstance);
	// Before initialize there are no buses to arrange, so the call is refused.
	EXPECT_EQ (host.arrange ({SpeakerArr::kStereo}, {SpeakerArr::kStereo}), kResultFalse);
}

TEST (ProcessorBase, EngineExistsExactlyWhileActive)
{
	for (const auto& pc : kProcessorClasses)
	{
		ProcessorHost host (pc.create);
		host.initialize ();
		auto* base = host.as<ZKBase> ();
		EXPECT_EQ (base->getEngine (), nullptr) << pc.name;

		// Without any set-up the engine runs at the SDK's default rate.
		EXPECT_EQ (host.activate (true), kResultOk) << pc.name;
		ASSERT_NE (base->getEngine (), nullptr) << pc.name;
		expectSameSlots (*base->getEngine (), *referenceEngine (44100., pc.parallel), pc.name);

		// A rate set while active takes effect at the next activation.
		host.setup (96000.);
		EXPECT_EQ (base->getEngine ()->sampleRate, 44100.) << pc.name;
		EXPECT_EQ (host.activate (true), kResultOk) << pc.name;
		ASSERT_NE (base->getEngine (), nullptr) << pc.name;
		expectSameSlots (*base->getEngine (), *referenceEngine (96000., pc.parallel), pc.name);

		EXPECT_EQ (host.activate (false), kResultOk) << pc.name;
		EXPECT_EQ (base->getEngine (), nullptr) << pc.name;
		// A second deactivation still succeeds and leaves no engine.
		EXPECT_EQ (host.activate (false), kResultOk) << pc.name;
		EXPECT_EQ (base->getEngine (), nullptr) << pc.name;
	}
}

TEST (ProcessorBase, EveryActivationStartsAtTheSteadyStateGain)
{
	// At a steady -6 dB, the first block after an activation already shows the gain
	// that the stored threshold, ratio and make-up give, not a duck from the engine's
	// own start at -60 dB and 0 dB make-up.
	constexpr int32 kBlock = 480;
	const auto outputDb = [] (AudioBlock& b) {
		// Reads the level of the last sample on the left channel, in dB.
		return 20. * std::log10 (std::fabs (b.out (0)[kBlock - 1]));
	};
	for (const auto& pc : kProcessorClasses)
	{
		SCOPED_TRACE (pc.name);
		ProcessorHost host (pc.create);
		host.initialize ();
		host.setup (48000.);
		auto record = saveState (host.component ());
		setFloatField (record, 8, 0.75f); // ratio
		setFloatField (record, 12, 0.2f); // make-up: 12 dB in the engine
		ASSERT_EQ (loadState (host.component (), record), kResultOk);

		AudioBlock b (host.component (), kBlock);
		b.fill (0, 0.5);
		b.fill (1, 0.5);
		// Both activations must start at the steady gain, not only the first.
		for (int activation = 0; activation < 2; ++activation)
		{
			host.activate (true);
			b.process (host.processor ());
			const double first = outputDb (b);
			for (int i = 0; i < 100; ++i) // a second
				b.process (host.processor ());
			const double steady = outputDb (b);
			EXPECT_NEAR (first, steady, 0.05) << "activation " << activation;
			// 14 dB over the threshold at ratio 4:1 less 10.5 dB, plus 12 dB make-up
			// (the parallel compressor adds its dry signal).
			if (!pc.parallel)
				EXPECT_NEAR (steady - 20. * std::log10 (0.5), 1.5, 0.5);
			host.activate (false);
		}

		// Later changes, from the host or a state load, still glide.
		host.activate (true);
		b.process (host.processor ());
		b.addChange (kThresholdId, 0.4);
		b.process (host.processor ());
		// Clearing the queue keeps the later blocks from sending the threshold change again.
		b.inputChanges.clearQueue ();
		const Compressor& engine = engineOf (host);
		// After one block the smoothed threshold still differs from its target, so changes from
		// the host glide rather than jump as they do at activation.
		EXPECT_NE (engine.thresholdSmoothed, engine.thresholdTarget);
		for (int i = 0; i < 100; ++i)
			b.process (host.processor ());
		setFloatField (record, 12, 0.3f);
		ASSERT_EQ (loadState (host.component (), record), kResultOk);
		b.process (host.processor ());
		// A make-up change arriving through a state load also glides.
		EXPECT_NE (engine.makeupSmoothed, engine.makeupTarget);
	}
}

TEST (ProcessorBase, DestroyedWhileActive)
{
	// The host lets go without deactivating: the destructor releases engine and meters.
	for (const auto& pc : kProcessorClasses)
	{
		// The component is initialised with no host context and activated, then destroyed at the
		// end of each pass with no deactivation. The test checks only that this teardown
		// completes.
		IPtr<FUnknown> processor = owned (pc.create (nullptr));
		FUnknownPtr<IComponent> component (processor);
		component->initialize (nullptr);
		component->setActive (true);
	}
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
