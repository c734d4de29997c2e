#include "processorstate.h"

namespace Steinberg {
namespace Vst {

bool ProcessorState::readCompressorFields (IBStreamer& s)
{
	ProcessorState r;
	if (!(s.readInt32 (r.bypass) && s.readFloat (r.threshold) && s.readFloat (r.ratio) &&
	      s.readFloat (r.gain) && s.readInt32 (r.knee) && s.readFloat (r.attack) &&
	      s.readFloat (r.release) && s.readInt32 (r.autoRelease)))
		return false;
	bypass = r.bypass;
	threshold = r.threshold;
	ratio = r.ratio;
	gain = r.gain;
	knee = r.knee;
	attack = r.attack;
	release = r.release;
	autoRelease = r.autoRelease;
	return true;
}

bool ProcessorState::readParallelFields (IBStreamer& s)
{
	ProcessorState r;
	if (!(s.readFloat (r.dry) && s.readFloat (r.wet) && s.readInt32 (r.dryOn) &&
	      s.readInt32 (r.wetOn)))
		return false;
	dry = r.dry;
	wet = r.wet;
	dryOn = r.dryOn;
	wetOn = r.wetOn;
	return true;
}

void ProcessorState::writeCompressorFields (IBStreamer& s) const
{
	s.writeInt32 (bypass);
	s.writeFloat (threshold);
	s.writeFloat (ratio);
	s.writeFloat (gain);
	s.writeInt32 (knee);
	s.writeFloat (attack);
	s.writeFloat (release);
	s.writeInt32 (autoRelease);
}

void ProcessorState::writeParallelFields (IBStreamer& s) const
{
	s.writeFloat (dry);
	s.writeFloat (wet);
	s.writeInt32 (dryOn);
	s.writeInt32 (wetOn);
}

} // namespace Vst
} // namespace Steinberg
