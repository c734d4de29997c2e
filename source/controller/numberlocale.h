#pragma once

#include <clocale>

namespace Steinberg {
namespace Vst {

// The C library reads and writes numbers in the calling thread's numeric locale, which a host
// may have set to one with a decimal comma (GTK-based hosts call setlocale (LC_ALL, "")).
// While an object of this class lives, the thread uses the "C" locale's point instead.
class PointAsDecimalSeparator
{
public:
	PointAsDecimalSeparator ()
	: previous (classic () ? uselocale (classic ()) : static_cast<locale_t> (nullptr))
	{
	}

	~PointAsDecimalSeparator ()
	{
		if (previous)
			uselocale (previous);
	}

	PointAsDecimalSeparator (const PointAsDecimalSeparator&) = delete;
	PointAsDecimalSeparator& operator= (const PointAsDecimalSeparator&) = delete;

private:
	// Made once and kept for the life of the process.
	static locale_t classic ()
	{
		static const locale_t locale =
		    newlocale (LC_NUMERIC_MASK, "C", static_cast<locale_t> (nullptr));
		return locale;
	}

	const locale_t previous;
};

} // namespace Vst
} // namespace Steinberg
