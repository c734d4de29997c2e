// Buses, bus arrangements, sample sizes, activation and the engine's lifetime,
// for all four processor classes.

#include "processortest.h"

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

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
		EXPECT_EQ (host.activate (false), kResultOk) << pc.name;
		EXPECT_EQ (base->getEngine (), nullptr) << pc.name;
	}
}

TEST (ProcessorBase, DestroyedWhileActive)
{
	// The host lets go without deactivating: the destructor releases engine and meters.
	for (const auto& pc : kProcessorClasses)
	{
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
