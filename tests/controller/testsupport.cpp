#include "testsupport.h"

#include "base/source/fstreamer.h"

#include <gtest/gtest.h>

bool InitModule ();
bool DeinitModule ();

namespace Steinberg {
namespace Vst {
namespace Test {

namespace {

// VSTGUI's platform layer must be up before an editor reads its description;
// a host gets this from the module entry.
class ModuleEnvironment : public ::testing::Environment
{
public:
	void SetUp () override { InitModule (); }
	void TearDown () override { DeinitModule (); }
};

const auto* moduleEnvironment = ::testing::AddGlobalTestEnvironment (new ModuleEnvironment);

} // anonymous

std::string ascii (const String128 string)
{
	char text[129];
	UString (const_cast<TChar*> (string), 128).toAscii (text, sizeof (text));
	return text;
}

std::vector<char> recordBytes (std::initializer_list<Field> fields)
{
	MemoryStream stream;
	IBStreamer streamer (&stream, kLittleEndian);
	for (const auto& field : fields)
	{
		if (field.isInt)
			streamer.writeInt32 (field.i);
		else
			streamer.writeFloat (field.f);
	}
	return std::vector<char> (stream.getData (), stream.getData () + stream.getSize ());
}

IPtr<MemoryStream> streamOf (const std::vector<char>& bytes, int32 length)
{
	if (length < 0)
		length = static_cast<int32> (bytes.size ());
	auto stream = owned (new MemoryStream);
	int32 written = 0;
	if (length > 0)
		stream->write (const_cast<char*> (bytes.data ()), length, &written);
	stream->seek (0, IBStream::kIBSeekSet, nullptr);
	return stream;
}

} // namespace Test
} // namespace Vst
} // namespace Steinberg
