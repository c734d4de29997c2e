// Writes the fuzz targets' seed corpus (corpus/state and corpus/text below the folder named on
// the command line): records that the processors' getState really writes, before and after
// parameter changes, some variants of them that hosts and older projects may hand back (short,
// long, odd integers and floats), and the texts that the controllers show for their defaults
// together with texts a user may type. A tool, not a test: `cmake --build <dir> --target
// zk_fuzz_write_seeds` rewrites the corpus; commit it afterwards.

#include "fuzzsupport.h"

#include "parameterids.h"
#include "zkpcontr.h"
#include "zkpproc.h"
#include "zksproc.h"

#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/processdata.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Fuzz;

namespace {

using Bytes = std::vector<uint8_t>;
using Changes = std::vector<std::pair<ParamID, ParamValue>>;

void write (const std::filesystem::path& file, const Bytes& bytes)
{
	std::ofstream out (file, std::ios::binary | std::ios::trunc);
	out.write (reinterpret_cast<const char*> (bytes.data ()),
	           static_cast<std::streamsize> (bytes.size ()));
}

// The record a processor writes after one block that carries the changes.
Bytes recordAfter (FUnknown* (*create) (void*), const Changes& changes)
{
	IPtr<FUnknown> unknown = owned (create (nullptr));
	FUnknownPtr<IComponent> component (unknown);
	FUnknownPtr<IAudioProcessor> processor (unknown);
	component->initialize (hostContext ());
	ProcessSetup setup {kRealtime, kSample32, 64, 48000.};
	processor->setupProcessing (setup);
	component->setActive (true);

	HostProcessData data;
	data.prepare (*component, 64, kSample32);
	data.numSamples = 64;
	ParameterChanges inputChanges (32);
	data.inputParameterChanges = &inputChanges;
	for (const auto& [id, value] : changes)
	{
		int32 index = 0;
		if (IParamValueQueue* queue = inputChanges.addParameterData (id, index))
			queue->addPoint (0, value, index);
	}
	processor->process (data);

	auto stream = owned (new MemoryStream);
	component->getState (stream);
	component->setActive (false);
	component->terminate ();
	const auto* bytes = reinterpret_cast<const uint8_t*> (stream->getData ());
	return Bytes (bytes, bytes + stream->getSize ());
}

template <typename T>
Bytes with (Bytes record, size_t offset, T value)
{
	std::memcpy (record.data () + offset, &value, 4);
	return record;
}

Bytes truncated (const Bytes& record, size_t size)
{
	return Bytes (record.begin (), record.begin () + static_cast<std::ptrdiff_t> (size));
}

// A first byte that picks the id (see paramtext_fuzz.cpp), then the text in UTF-16.
Bytes textInput (uint8_t pick, const std::u16string& text)
{
	Bytes bytes {pick};
	for (char16_t unit : text)
	{
		bytes.push_back (static_cast<uint8_t> (unit & 0xFF));
		bytes.push_back (static_cast<uint8_t> (unit >> 8));
	}
	return bytes;
}

void writeStateSeeds (const std::filesystem::path& dir)
{
	std::filesystem::create_directories (dir);
	const Bytes compressor = recordAfter (ZKSProc::createInstance, {});
	const Bytes parallel = recordAfter (ZKPProc::createInstance, {});
	const Bytes compressorChanged = recordAfter (
	    ZKSProc::createInstance, {{kBypassId, 1.}, {kThresholdId, 0.3}, {kRatioId, 0.8},
	                              {kGainId, 0.25}, {kKneeId, 1.}, {kAttackId, 0.05},
	                              {kReleaseId, 0.9}, {kAutoId, 1.}});
	const Bytes parallelChanged = recordAfter (
	    ZKPProc::createInstance, {{kThresholdId, 0.5}, {kRatioId, 1.}, {kKneeId, 1.},
	                              {kDryId, 0.5}, {kWetId, 0.}, {kDryMuteId, 1.},
	                              {kWetMuteId, 0.5}});

	write (dir / "compressor-default", compressor);
	write (dir / "compressor-changed", compressorChanged);
	write (dir / "parallel-default", parallel);
	write (dir / "parallel-changed", parallelChanged);

	write (dir / "empty", {});
	write (dir / "compressor-short-31", truncated (compressor, 31));
	write (dir / "parallel-short-40", truncated (parallel, 40));
	write (dir / "parallel-short-47", truncated (parallel, 47));
	Bytes longer = parallelChanged;
	longer.push_back (0x7F);
	write (dir / "parallel-long-49", longer);

	constexpr float kNaN = std::numeric_limits<float>::quiet_NaN ();
	constexpr float kInf = std::numeric_limits<float>::infinity ();
	Bytes odd = with<int32> (parallel, 0, -1);
	odd = with<int32> (odd, 16, 2);
	odd = with<int32> (odd, 28, std::numeric_limits<int32>::min ());
	odd = with<int32> (odd, 40, -1);
	write (dir / "parallel-odd-integers", odd);
	Bytes floats = with (parallel, 4, kNaN);
	floats = with (floats, 8, kInf);
	floats = with (floats, 12, -kInf);
	floats = with (floats, 20, -0.5f);
	floats = with (floats, 24, 1.5f);
	floats = with (floats, 32, std::numeric_limits<float>::denorm_min ());
	floats = with (floats, 36, std::numeric_limits<float>::max ());
	write (dir / "parallel-odd-floats", floats);
	// Only finite ones, which load limited to 0..1; and one field that is no number, which
	// refuses the record.
	Bytes finite = with (parallel, 4, -0.f);
	finite = with (finite, 12, 100.f);
	finite = with (finite, 20, -0.5f);
	finite = with (finite, 24, 1.0000001f);
	finite = with (finite, 32, std::numeric_limits<float>::denorm_min ());
	finite = with (finite, 36, std::numeric_limits<float>::max ());
	write (dir / "parallel-finite-odd-floats", finite);
	write (dir / "parallel-wet-nan", with (parallelChanged, 36, kNaN));

	// After the record: parameter changes for the processors' fuzz targets (an id byte, a
	// float32 value), among them a threshold that is no number.
	Bytes withChanges = parallel;
	for (const auto& [pick, value] : std::vector<std::pair<uint8_t, float>> {
	         {1, 0.25f}, {7, 1.f}, {9, kNaN}, {13, 0.5f}, {0, 1.f}})
	{
		withChanges.push_back (pick);
		const Bytes bits = with (Bytes (4), 0, value);
		withChanges.insert (withChanges.end (), bits.begin (), bits.end ());
	}
	write (dir / "parallel-then-changes", withChanges);
}

void writeTextSeeds (const std::filesystem::path& dir)
{
	std::filesystem::create_directories (dir);
	IPtr<FUnknown> unknown = owned (ZKPContr::createInstance (nullptr));
	FUnknownPtr<IEditController> controller (unknown);
	controller->initialize (hostContext ());

	// Each parameter's default text, picked by its index.
	const int32 count = controller->getParameterCount ();
	for (int32 index = 0; index < count; ++index)
	{
		ParameterInfo info {};
		controller->getParameterInfo (index, info);
		String128 text {};
		controller->getParamStringByValue (info.id, info.defaultNormalizedValue, text);
		write (dir / ("default-" + std::to_string (info.id)),
		       textInput (static_cast<uint8_t> (index), text));
	}

	// Typed texts, each for one value parameter and one switch or meter.
	const std::pair<const char*, std::u16string> typed[] = {
	    {"comma", u"12,5 dB"},    {"nan", u"nan"},      {"minus-inf", u"-inf"},
	    {"huge", u"1e400"},       {"spaces", u"  -3"},  {"words", u"abc"},
	    {"empty", u""},           {"hex", u"0x10"},     {"on", u"On"},
	    {"unicode-minus", u"\u221220"}, {"after-text", u"gain 6"},
	};
	for (const auto& [name, text] : typed)
	{
		write (dir / (std::string ("typed-") + name + "-threshold"), textInput (1, text));
		write (dir / (std::string ("typed-") + name + "-bypass"), textInput (0, text));
	}
	// Texts of their own for the ratio (index 3) and the attack (index 5).
	write (dir / "typed-infinity-ratio", textInput (3, u"oo:1"));
	write (dir / "typed-comma-attack", textInput (5, u"4,5 ms"));
	controller->terminate ();
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
		return 1;
	}
	const std::filesystem::path corpus (argv[1]);
	writeStateSeeds (corpus / "state");
	writeTextSeeds (corpus / "text");
	return 0;
}
