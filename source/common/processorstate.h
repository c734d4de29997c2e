#pragma once

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ftypes.h"

namespace Steinberg {
namespace Vst {

// The component state record: little-endian 4-byte fields, no header.
// The compressor writes the first eight fields (32 bytes), the parallel
// compressor all twelve (48 bytes). Integer fields are kept raw here, since
// processors and controllers read them by different rules.
struct ProcessorState
{
	int32 bypass {0};
	float threshold {0.f};
	float ratio {0.f};
	float gain {0.f};
	int32 knee {0};
	float attack {0.f};
	float release {0.f};
	int32 autoRelease {0};

	float dry {0.f};
	float wet {0.f};
	int32 dryOn {0};
	int32 wetOn {0};

	static constexpr int32 kCompressorBytes = 32;
	static constexpr int32 kParallelBytes = 48;

	// What a read took in. A float field that is not a finite number spoils the
	// whole record, so that no part of it is applied; a record that ends before
	// the read's last field is short.
	enum class Read
	{
		kComplete,
		kShort,
		kNotFinite,
	};

	// Each read stores nothing unless it is complete. Float fields outside 0..1
	// are limited to 0..1, as every normalised value is; values inside keep
	// their bits.
	Read readCompressorFields (IBStreamer& streamer);
	Read readParallelFields (IBStreamer& streamer);

	// Which parts of a parallel compressor's record a read stored.
	enum class Loaded
	{
		kNothing,
		kCompressorFields,
		kAll,
	};
	// A parallel compressor's whole record: the compressor's eight fields load on
	// their own, the parallel four only all together, and a float that is not a
	// finite number in either part loads nothing.
	Loaded readParallelRecord (IBStreamer& streamer);
	void writeCompressorFields (IBStreamer& streamer) const;
	void writeParallelFields (IBStreamer& streamer) const;
};

} // namespace Vst
} // namespace Steinberg
