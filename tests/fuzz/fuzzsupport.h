#pragma once

// Shared by the fuzz targets: the checks that turn a broken expectation into a finding, the
// host objects, and the reading of fuzz input.

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Steinberg {
namespace Vst {
namespace Fuzz {

// A broken expectation is a finding: report it and end the process as a crash does, so that
// libFuzzer keeps the input.
inline void require (bool condition, const char* what)
{
	if (!condition)
	{
		std::fprintf (stderr, "fuzz check failed: %s\n", what);
		std::abort ();
	}
}

// The SDK's host context is not reference counted: one lives for the whole run.
inline FUnknown* hostContext ()
{
	static HostApplication host;
	return &host;
}

// A read-only stream over the fuzz input, without a copy: a read past its end is a read past
// the input's allocation, which AddressSanitizer sees.
inline IPtr<MemoryStream> streamOver (const uint8_t* data, size_t size)
{
	return owned (new MemoryStream (const_cast<uint8_t*> (data), static_cast<TSize> (size)));
}

// Little-endian 4-byte fields of the input; zero past its end.
inline int32 intAt (const uint8_t* data, size_t size, size_t offset)
{
	int32 value = 0;
	if (offset + 4 <= size)
		std::memcpy (&value, data + offset, 4);
	return value;
}

inline float floatAt (const uint8_t* data, size_t size, size_t offset)
{
	float value = 0.f;
	if (offset + 4 <= size)
		std::memcpy (&value, data + offset, 4);
	return value;
}

inline uint32_t bitsOf (float value)
{
	uint32_t bits = 0;
	std::memcpy (&bits, &value, 4);
	return bits;
}

// True when a float field of the state record that a class reads (the first recordBytes) and
// that the input holds is no finite number: such a record loads nothing at all.
inline bool holdsNonFinite (const uint8_t* data, size_t size, size_t recordBytes)
{
	const size_t end = size < recordBytes ? size : recordBytes;
	for (size_t offset : {4, 8, 12, 20, 24, 32, 36})
	{
		if (offset + 4 <= end && !std::isfinite (floatAt (data, size, offset)))
			return true;
	}
	return false;
}

// A normalised value that a controller may hold: a number in 0..1.
inline bool inUnitRange (double value)
{
	return value >= 0. && value <= 1.;
}

} // namespace Fuzz
} // namespace Vst
} // namespace Steinberg
