// process runs on the audio thread: it must not allocate.

#include "allocationcounter.h"
#include "processortest.h"

#include <cstdlib>
#include <string>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

TEST (ProcessAllocation, TheCounterSeesAllocations)
{
	std::size_t afterNew = 0;
	std::size_t afterMalloc = 0;
	{
		AllocationCounter counter;
		int* volatile number = new int (1);
		delete number;
		afterNew = counter.count ();
	}
	{
		AllocationCounter counter;
		void* volatile memory = std::malloc (16);
		std::free (memory);
		afterMalloc = counter.count ();
	}
	EXPECT_GE (afterNew, 1u);
#if defined(__linux__)
	EXPECT_GE (afterMalloc, 1u);
#endif
}

TEST (ProcessAllocation, ProcessAllocatesNothing)
{
	for (const auto& pc : kProcessorClasses)
	{
		for (int32 sampleSize : {kSample32, kSample64})
		{
			const std::string context =
			    std::string (pc.name) + (sampleSize == kSample32 ? ", 32-bit" : ", 64-bit");
			ProcessorHost host (pc.create);
			startWithSidechain (host, pc, sampleSize);
			// After a state load every block also pushes all stored values.
			loadState (host.component (), saveState (host.component ()));

			AudioBlock block (host.component (), 512, sampleSize);
			block.fill (0, 0.5);
			block.fill (1, -0.5);
			if (pc.sidechain)
				block.fill (0, 1., 1);
			for (ParamID id = kBypassId; id <= kWetMuteId; ++id)
			{
				block.addChange (id, 0.2, 0);
				block.addChange (id, 0.4, 100);
			}
			block.addChange (kBypassId, 0., 200);

			// The host's own queues have their room after the first block.
			block.process (host.processor ());
			ASSERT_FALSE (block.outputPoints ().empty ()) << context;

			AllocationCounter counter;
			block.process (host.processor ());
			block.data.inputs[0].silenceFlags = 3;
			block.process (host.processor ());
			block.data.inputs[0].silenceFlags = 0;
			block.addChange (kBypassId, 1., 300);
			block.process (host.processor ());
			EXPECT_EQ (counter.count (), 0u) << context;
		}
	}
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
