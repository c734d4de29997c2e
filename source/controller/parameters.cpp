#include "parameters.h"

#include "numberlocale.h"
#include "valuehelpers.h"

#include "base/source/fstring.h"
#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Steinberg {
namespace Vst {

namespace {

constexpr float kMixMinDb = -60.f;
constexpr float kMixMaxDb = 0.f;
constexpr double kMeterRangeDb = 60.;
constexpr double kMsPerSecond = 1000.;
// Readings and levels at or below this show as silence.
constexpr double kSilence = 0.001;
constexpr char kSilenceText[] = "-oo";
constexpr char kRatioSuffix[] = ":1";
constexpr char kInfiniteRatioText[] = "oo:1";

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

// Bounded whatever the value: the text is cut at the string's end.
void writeText (String128 string, const char* text)
{
	UString (string, str16BufferSize (String128)).fromAscii (text);
}

// Fixed notation with a point whatever the process's locale, and an optional short suffix.
class Number
{
public:
	Number (double value, int decimals)
	{
		const auto result = std::to_chars (text, text + kDigits, value, std::chars_format::fixed,
		                                   decimals);
		end = result.ec == std::errc () ? result.ptr : text;
	}

	// Digits before the decimal point, or in the whole text when it has none.
	std::ptrdiff_t integerDigits () const
	{
		const char* start = text[0] == '-' ? text + 1 : text;
		return std::find (start, static_cast<const char*> (end), '.') - start;
	}

	void write (String128 string, const char* suffix = "")
	{
		std::size_t n = 0;
		for (; n < kSuffix && suffix[n]; ++n)
			end[n] = suffix[n];
		end[n] = 0;
		writeText (string, text);
	}

private:
	// The longest double in fixed notation with one decimal takes 312 characters.
	static constexpr std::size_t kDigits = 320;
	static constexpr std::size_t kSuffix = 7;
	char text[kDigits + kSuffix + 1];
	char* end;
};

// The first comma reads as a point; the number may stand behind other characters.
bool scanNumber (const TChar* string, double& value)
{
	if (!string)
		return false;
	PointAsDecimalSeparator point;
	return ConstString (string).scanFloat (value, 0, true);
}

// v limited to min..max; not-a-number ends at the minimum.
double limited (double v, double min, double max)
{
	if (v > max)
		v = max;
	if (!(v >= min))
		v = min;
	return v;
}

// Narrowed to the 32-bit float that processors and state records hold.
ParamValue held (double x)
{
	return static_cast<float> (x);
}

bool plainFromString (const TChar* string, float minPlain, float maxPlain,
                      ParamValue& valueNormalized)
{
	double v;
	if (!scanNumber (string, v))
		return false;
	v = limited (v, minPlain, maxPlain);
	valueNormalized = normalise (static_cast<float> (v), minPlain, maxPlain);
	return true;
}

double plainValue (ParamValue valueNormalized, float minPlain, float maxPlain)
{
	return denormalise (static_cast<float> (valueNormalized), minPlain, maxPlain);
}

// The engine's static ratio for the slope x (the reduction per dB above the threshold).
double ratioOfSlope (double x)
{
	return 1. / (1. - x);
}

double milliseconds (ParamValue valueNormalized, const TimeScale& scale)
{
	return logScale (static_cast<float> (valueNormalized), scale.minTime, scale.maxTime) *
	       kMsPerSecond;
}

bool isBlank (TChar c)
{
	return c == ' ' || c == '\t';
}

const TChar* skipBlanks (const TChar* string)
{
	while (isBlank (*string))
		++string;
	return string;
}

bool isDigit (TChar c)
{
	return c >= '0' && c <= '9';
}

bool isLetter (TChar c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

TChar lowerCase (TChar c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<TChar> (c - 'A' + 'a') : c;
}

// The text after the word that names an infinite ratio, or null when the text does not start
// with one: "oo", "inf", "infinity" in any letter case, or the sign.
const TChar* afterInfinityName (const TChar* string)
{
	constexpr TChar kInfinitySign = 0x221E;
	if (*string == kInfinitySign)
		return string + 1;
	const TChar* end = string;
	while (isLetter (*end))
		++end;
	for (const char* name : {"oo", "inf", "infinity"})
	{
		const TChar* c = string;
		const char* n = name;
		while (c != end && *n && lowerCase (*c) == *n)
			++c, ++n;
		if (c == end && !*n)
			return end;
	}
	return nullptr;
}

// What may follow an infinity name: nothing, or ":1", with blanks anywhere.
bool endsRatioText (const TChar* rest)
{
	rest = skipBlanks (rest);
	if (*rest == ':')
	{
		rest = skipBlanks (rest + 1);
		if (*rest != '1')
			return false;
		rest = skipBlanks (rest + 1);
	}
	return *rest == 0;
}

// The ratio's number starts at its first digit, with the point or comma and the sign before
// it: a word such as "info" or "nan", which the general scan would read as a number, is none.
bool scanRatio (const TChar* string, double& ratio)
{
	const TChar* digit = string;
	while (*digit && !isDigit (*digit))
		++digit;
	if (!*digit)
		return false;
	if (digit > string && (digit[-1] == '.' || digit[-1] == ','))
		--digit;
	if (digit > string && (digit[-1] == '-' || digit[-1] == '+'))
		--digit;
	return scanNumber (digit, ratio);
}

} // anonymous

//------------------------------------------------------------------------
DbParameter::DbParameter (int32 flags, ParamID id, float defaultNormalized, float minPlain,
                          float maxPlain, const char* title)
: EmptyParameter (denormalise (defaultNormalized, minPlain, maxPlain), minPlain, maxPlain)
{
	describe (info, flags, id, defaultNormalized, title, "dB");
	setNormalized (info.defaultNormalizedValue);
}

DbParameter::~DbParameter () = default;

void DbParameter::toString (ParamValue valueNormalized, String128 string) const
{
	Number (plainValue (valueNormalized, minPlain, maxPlain), 1).write (string);
}

bool DbParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	return plainFromString (string, minPlain, maxPlain, valueNormalized);
}

//------------------------------------------------------------------------
MsParameter::MsParameter (int32 flags, ParamID id, float defaultNormalized,
                          const TimeScale& scale, const char* title)
: EmptyParameter (static_cast<float> (milliseconds (defaultNormalized, scale)),
                  static_cast<float> (scale.minTime * kMsPerSecond),
                  static_cast<float> (scale.maxTime * kMsPerSecond))
, scale (scale)
{
	describe (info, flags, id, defaultNormalized, title, "ms");
	setNormalized (info.defaultNormalizedValue);
}

MsParameter::~MsParameter () = default;

void MsParameter::toString (ParamValue valueNormalized, String128 string) const
{
	const double ms = milliseconds (valueNormalized, scale);
	Number fine (ms, 1);
	// A value that rounds to 10.0 or more shows without its decimal.
	if (fine.integerDigits () < 2)
		fine.write (string);
	else
		Number (ms, 0).write (string);
}

bool MsParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	double ms;
	if (!scanNumber (string, ms))
		return false;
	const double time = limited (ms / kMsPerSecond, scale.minTime, scale.maxTime);
	valueNormalized = held (limited (logScaleInverse (time, scale.minTime, scale.maxTime), 0., 1.));
	return true;
}

//------------------------------------------------------------------------
RatioParameter::RatioParameter (int32 flags, ParamID id, float defaultNormalized)
: EmptyParameter (static_cast<float> (ratioOfSlope (defaultNormalized)), 1.f,
                  std::numeric_limits<float>::infinity ())
{
	describe (info, flags, id, defaultNormalized, "Ratio", nullptr);
	setNormalized (info.defaultNormalizedValue);
}

RatioParameter::~RatioParameter () = default;

void RatioParameter::toString (ParamValue valueNormalized, String128 string) const
{
	// From x = 1 on the engine holds the level at the threshold.
	const double x = static_cast<float> (valueNormalized);
	if (x >= 1.)
	{
		writeText (string, kInfiniteRatioText);
		return;
	}
	// From 100:1 on the decimal would not fit the editor's field.
	const double ratio = ratioOfSlope (x);
	Number fine (ratio, 1);
	if (fine.integerDigits () < 3)
		fine.write (string, kRatioSuffix);
	else
		Number (ratio, 0).write (string, kRatioSuffix);
}

bool RatioParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	if (!string)
		return false;
	// Checked first: the scan would find the "1" of "oo:1". An infinity name with anything
	// else behind it ("oo:2") says two things at once and is refused.
	if (const TChar* rest = afterInfinityName (skipBlanks (string)))
	{
		if (!endsRatioText (rest))
			return false;
		valueNormalized = 1.;
		return true;
	}
	double ratio;
	if (!scanRatio (string, ratio))
		return false;
	// Below 1 (and not-a-number) the slope is 0; a ratio too large to tell apart from
	// infinity in 32 bits gives 1.
	valueNormalized = ratio >= 1. ? held (1. - 1. / ratio) : 0.;
	return true;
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
		Number (plainValue (valueNormalized, kMixMinDb, kMixMaxDb), 1).write (string);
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
		Number (valueNormalized * kMeterRangeDb - kMeterRangeDb, 0).write (string);
}

} // namespace Vst
} // namespace Steinberg
