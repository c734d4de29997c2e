#include "parameters.h"

#include "valuehelpers.h"

#include "base/source/fstring.h"
#include "pluginterfaces/base/ustring.h"

#include <cstdio>

namespace Steinberg {
namespace Vst {

namespace {

constexpr float kMixMinDb = -60.f;
constexpr float kMixMaxDb = 0.f;
constexpr double kMeterRangeDb = 60.;
// Readings and levels at or below this show as silence.
constexpr double kSilence = 0.001;
constexpr char kSilenceText[] = "-oo";

void describe (ParameterInfo& info, int32 flags, ParamID id, ParamValue defaultNormalized,
               const char* title, const char* units)
{
	if (title)
		UString (info.title, str16BufferSize (String128)).fromAscii (title);
	if (units)
		UString (info.units, str16BufferSize (String128)).fromAscii (units);
	info.flags = flags;
	info.id = id;
	info.stepCount = 0;
	info.defaultNormalizedValue = defaultNormalized;
	info.unitId = kRootUnitId;
}

ParamValue plainDefault (const EmptyParameter& range)
{
	return normalise (range.defaultPlain, range.minPlain, range.maxPlain);
}

// Bounded whatever the value: snprintf cuts the text at the buffer's end.
void writeText (String128 string, const char* text)
{
	UString (string, str16BufferSize (String128)).fromAscii (text);
}

void writeNumber (String128 string, const char* format, double value)
{
	char text[128];
	std::snprintf (text, sizeof (text), format, value);
	writeText (string, text);
}

// The first comma reads as a point; the number may stand behind other characters.
bool scanNumber (const TChar* string, double& value)
{
	if (!string)
		return false;
	return ConstString (string).scanFloat (value, 0, true);
}

bool plainFromString (const TChar* string, float minPlain, float maxPlain,
                      ParamValue& valueNormalized)
{
	double v;
	if (!scanNumber (string, v))
		return false;
	if (v > maxPlain)
		v = maxPlain;
	if (!(v >= minPlain)) // not-a-number ends at the minimum too
		v = minPlain;
	valueNormalized = normalise (static_cast<float> (v), minPlain, maxPlain);
	return true;
}

double plainValue (ParamValue valueNormalized, float minPlain, float maxPlain)
{
	return denormalise (static_cast<float> (valueNormalized), minPlain, maxPlain);
}

} // anonymous

//------------------------------------------------------------------------
DbParameter::DbParameter (int32 flags, ParamID id, float defaultPlain, float minPlain,
                          float maxPlain, const char* title)
: EmptyParameter (defaultPlain, minPlain, maxPlain)
{
	describe (info, flags, id, plainDefault (*this), title, "dB");
	setNormalized (info.defaultNormalizedValue);
}

DbParameter::~DbParameter () = default;

void DbParameter::toString (ParamValue valueNormalized, String128 string) const
{
	writeNumber (string, "%.1f", plainValue (valueNormalized, minPlain, maxPlain));
}

bool DbParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	return plainFromString (string, minPlain, maxPlain, valueNormalized);
}

//------------------------------------------------------------------------
MsParameter::MsParameter (int32 flags, ParamID id, float defaultPlain, float minPlain,
                          float maxPlain, const char* title)
: EmptyParameter (defaultPlain, minPlain, maxPlain)
{
	describe (info, flags, id, plainDefault (*this), title, "ms");
	setNormalized (info.defaultNormalizedValue);
}

MsParameter::~MsParameter () = default;

void MsParameter::toString (ParamValue valueNormalized, String128 string) const
{
	writeNumber (string, "%.0f", plainValue (valueNormalized, minPlain, maxPlain));
}

bool MsParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	return plainFromString (string, minPlain, maxPlain, valueNormalized);
}

//------------------------------------------------------------------------
RatioParameter::RatioParameter (int32 flags, ParamID id, float defaultPlain, float minPlain,
                                float maxPlain)
: EmptyParameter (defaultPlain, minPlain, maxPlain)
{
	describe (info, flags, id, plainDefault (*this), "Ratio", nullptr);
	setNormalized (info.defaultNormalizedValue);
}

RatioParameter::~RatioParameter () = default;

void RatioParameter::toString (ParamValue valueNormalized, String128 string) const
{
	writeNumber (string, "%.1f:1", plainValue (valueNormalized, minPlain, maxPlain));
}

bool RatioParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	return plainFromString (string, minPlain, maxPlain, valueNormalized);
}

//------------------------------------------------------------------------
MixParameter::MixParameter (int32 flags, ParamID id, float defaultNormalized, const char* title)
: EmptyParameter (defaultNormalized, 0.f, 1.f)
{
	describe (info, flags, id, defaultNormalized, title, "dB");
	setNormalized (info.defaultNormalizedValue);
}

MixParameter::~MixParameter () = default;

void MixParameter::toString (ParamValue valueNormalized, String128 string) const
{
	if (!(valueNormalized > kSilence))
		writeText (string, kSilenceText);
	else
		writeNumber (string, "%.1f", plainValue (valueNormalized, kMixMinDb, kMixMaxDb));
}

bool MixParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	return plainFromString (string, kMixMinDb, kMixMaxDb, valueNormalized);
}

//------------------------------------------------------------------------
OnScreen::OnScreen (ParamID id, float defaultNormalized, const char* title, bool showAlways)
: showAlways (showAlways)
{
	describe (info, ParameterInfo::kIsReadOnly, id, defaultNormalized, title, nullptr);
	setNormalized (info.defaultNormalizedValue);
}

OnScreen::~OnScreen () = default;

void OnScreen::toString (ParamValue valueNormalized, String128 string) const
{
	if (!showAlways && !(valueNormalized > kSilence))
		writeText (string, kSilenceText);
	else
		writeNumber (string, "%.0f", valueNormalized * kMeterRangeDb - kMeterRangeDb);
}

} // namespace Vst
} // namespace Steinberg
