#pragma once

#include "slotmapping.h"

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg {
namespace Vst {

// Plain range of a value parameter and the plain value of its default; fixed at construction.
class EmptyParameter
{
public:
	EmptyParameter (float defaultPlain, float minPlain, float maxPlain)
	: defaultPlain (defaultPlain), minPlain (minPlain), maxPlain (maxPlain)
	{
	}

	const float defaultPlain;
	const float minPlain;
	const float maxPlain;
};

// Decibels with one decimal, linear on the range (threshold, make-up gain).
class DbParameter : public Parameter, public EmptyParameter
{
public:
	DbParameter (int32 flags, ParamID id, float defaultNormalized, float minPlain, float maxPlain,
	             const char* title);
	~DbParameter () override;

	void toString (ParamValue valueNormalized, String128 string) const override;
	bool fromString (const TChar* string, ParamValue& valueNormalized) const override;
};

// Milliseconds on the engine's logarithmic time scale (attack, release): one decimal below
// 10 ms, none from there on.
class MsParameter : public Parameter, public EmptyParameter
{
public:
	MsParameter (int32 flags, ParamID id, float defaultNormalized, const TimeScale& scale,
	             const char* title);
	~MsParameter () override;

	void toString (ParamValue valueNormalized, String128 string) const override;
	bool fromString (const TChar* string, ParamValue& valueNormalized) const override;

	const TimeScale scale;
};

// The engine's static ratio 1 / (1 - x), shown as "1.2:1", from 100:1 on without the decimal
// ("150:1"), and as "oo:1" from x = 1 on; always titled "Ratio". Reads "oo", "inf", "infinity"
// and the sign as the infinite ratio.
class RatioParameter : public Parameter, public EmptyParameter
{
public:
	RatioParameter (int32 flags, ParamID id, float defaultNormalized);
	~RatioParameter () override;

	void toString (ParamValue valueNormalized, String128 string) const override;
	bool fromString (const TChar* string, ParamValue& valueNormalized) const override;
};

// Dry or wet level: decibels on -60..0, "-oo" for silence. Takes a normalised default.
class MixParameter : public Parameter, public EmptyParameter
{
public:
	MixParameter (int32 flags, ParamID id, float defaultNormalized, const char* title);
	~MixParameter () override;

	void toString (ParamValue valueNormalized, String128 string) const override;
	bool fromString (const TChar* string, ParamValue& valueNormalized) const override;
};

// Read-only meter reading in whole decibels; "-oo" for silence unless showAlways.
class OnScreen : public Parameter
{
public:
	OnScreen (ParamID id, float defaultNormalized, const char* title, bool showAlways);
	~OnScreen () override;

	void toString (ParamValue valueNormalized, String128 string) const override;

private:
	const bool showAlways;
};

} // namespace Vst
} // namespace Steinberg
