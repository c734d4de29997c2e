// The main of a fuzz target built without libFuzzer: runs the target once on every file named
// on the command line or found in a named folder, as `target -runs=0 <folder>` does with
// libFuzzer. Options (arguments that start with '-') are accepted and ignored. A broken
// expectation aborts, so the process fails.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace {

bool runFile (const std::filesystem::path& path)
{
	std::ifstream file (path, std::ios::binary);
	if (!file)
	{
		std::fprintf (stderr, "cannot read %s\n", path.c_str ());
		return false;
	}
	const std::vector<char> bytes ((std::istreambuf_iterator<char> (file)),
	                               std::istreambuf_iterator<char> ());
	// An allocation of exactly the input's size, as libFuzzer gives it.
	std::unique_ptr<uint8_t[]> input (new uint8_t[bytes.size ()]);
	std::copy (bytes.begin (), bytes.end (), input.get ());
	LLVMFuzzerTestOneInput (input.get (), bytes.size ());
	return true;
}

} // namespace

int main (int argc, char** argv)
{
	std::vector<std::filesystem::path> inputs;
	for (int i = 1; i < argc; ++i)
	{
		const std::filesystem::path path (argv[i]);
		if (argv[i][0] == '-')
			continue;
		if (std::filesystem::is_directory (path))
		{
			for (const auto& entry : std::filesystem::directory_iterator (path))
				if (entry.is_regular_file ())
					inputs.push_back (entry.path ());
		}
		else
		{
			inputs.push_back (path);
		}
	}
	std::sort (inputs.begin (), inputs.end ());
	if (inputs.empty ())
	{
		std::fprintf (stderr, "no input to replay\n");
		return 1;
	}
	for (const auto& path : inputs)
		if (!runFile (path))
			return 1;
	std::printf ("replayed %zu inputs\n", inputs.size ());
	return 0;
}
