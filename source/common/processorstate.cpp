/*
 * Reads and writes the component state record field by field through an IBStreamer, in the order
 * the header gives. Each read fills a scratch ProcessorState first. It copies that into the object
 * only when every field arrived and every float was finite, so a short or spoiled record leaves
 * the object as it was. readParallelRecord chains the two reads on a copy of the object and keeps
 * the compressor part alone when the parallel part only runs short.
 */
#include "processorstate.h"

#include <algorithm>
#include <cmath>

namespace Steinberg {
namespace Vst {

namespace {

// Reads one normalised value; clears finite when it is not a finite number.
bool readUnit (IBStreamer& s, float& value, bool& finite)
{
	if (!s.readFloat (value))
		return false;
	// A finite value is clamped, so a stored 1.5 becomes 1. NaN or infinity is left as read but
	// flags the record, and reading goes on so the outcome can still tell short from spoiled.
	if (std::isfinite (value))
		value = std::clamp (value, 0.f, 1.f);
	else
		finite = false;
	return true;
}

ProcessorState::Read outcome (bool complete, bool finite)
{
	// Not-finite outranks short: a record with a NaN followed by a missing field reports
	// kNotFinite.
	if (!finite)
		return ProcessorState::Read::kNotFinite;
	return complete ? ProcessorState::Read::kComplete : ProcessorState::Read::kShort;
}

} // namespace

ProcessorState::Read ProcessorState::readCompressorFields (IBStreamer& s)
{
	ProcessorState r;
	bool finite = true;
	// The && chain stops at the first failed read, so later fields of r keep their zero defaults;
	// they are never copied, because the read is then short.
	const bool complete = s.readInt32 (r.bypass) && readUnit (s, r.threshold, finite) &&
	                      readUnit (s, r.ratio, finite) && readUnit (s, r.gain, finite) &&
	                      s.readInt32 (r.knee) && readUnit (s, r.attack, finite) &&
	                      readUnit (s, r.release, finite) && s.readInt32 (r.autoRelease);
	const Read read = outcome (complete, finite);
	if (read != Read::kComplete)
		return read;
	bypass = r.bypass;
	threshold = r.threshold;
	ratio = r.ratio;
	gain = r.gain;
	knee = r.knee;
	attack = r.attack;
	release = r.release;
	autoRelease = r.autoRelease;
	return Read::kComplete;
}

ProcessorState::Read ProcessorState::readParallelFields (IBStreamer& s)
{
	ProcessorState r;
	bool finite = true;
	const bool complete = readUnit (s, r.dry, finite) && readUnit (s, r.wet, finite) &&
	                      s.readInt32 (r.dryOn) && s.readInt32 (r.wetOn);
	const Read read = outcome (complete, finite);
	if (read != Read::kComplete)
		return read;
	dry = r.dry;
	wet = r.wet;
	dryOn = r.dryOn;
	wetOn = r.wetOn;
	return Read::kComplete;
}

ProcessorState::Loaded ProcessorState::readParallelRecord (IBStreamer& s)
{
	// Works on a copy so that a failure in either part leaves *this untouched.
	ProcessorState r = *this;
	if (r.readCompressorFields (s) != Read::kComplete)
		return Loaded::kNothing;
	const Read parallel = r.readParallelFields (s);
	// A short parallel part still keeps the compressor fields, since readParallelFields stored
	// nothing into r when it was short.
	if (parallel == Read::kNotFinite)
		return Loaded::kNothing;
	*this = r;
	return parallel == Read::kComplete ? Loaded::kAll : Loaded::kCompressorFields;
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
