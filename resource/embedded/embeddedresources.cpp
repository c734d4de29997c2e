#include "embeddedresources.h"

#include <cctype>

namespace Steinberg {
namespace Vst {
namespace EmbeddedData {

// Written at build time from resource/ZKSEditor.uidesc.
extern const unsigned char zksEditorUidesc[];
extern const std::size_t zksEditorUidescSize;

} // namespace EmbeddedData

namespace {

bool sameNameIgnoringCase (const char* a, const char* b)
{
	for (; *a && *b; ++a, ++b)
	{
		if (std::tolower (static_cast<unsigned char> (*a)) !=
		    std::tolower (static_cast<unsigned char> (*b)))
			return false;
	}
	return *a == *b;
}

} // namespace

const EmbeddedResource* findEmbeddedResource (const char* name)
{
	// Only the compressor's description is stored; the parallel compressor's description and
	// every bitmap come from the bundle's Resources folder.
	static const EmbeddedResource resources[] = {
		{"ZKSEDITOR.UIDESC", EmbeddedData::zksEditorUidesc, EmbeddedData::zksEditorUidescSize},
	};
	if (!name)
		return nullptr;
	for (const auto& resource : resources)
	{
		if (sameNameIgnoringCase (resource.name, name))
			return &resource;
	}
	return nullptr;
}

} // namespace Vst
} // namespace Steinberg
