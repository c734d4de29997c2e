/*
 * Reads a UI description file into an XmlElement tree. readFile loads the bytes, readXmlFile hands
 * them to VSTGUI's XML parser, and TreeBuilder builds the tree from the parser's start and end
 * callbacks, keeping attributes in file order. readPngSize takes a PNG's width and height from its
 * header bytes. parameterIdOfName maps the parameter id names used in such files to their ids.
 */
#include "uidescfile.h"

#include "parameterids.h"

#include "vstgui/uidescription/uicontentprovider.h"
#include "vstgui/uidescription/xmlparser.h"

#include <fstream>
#include <iterator>

namespace Steinberg {
namespace Vst {
namespace Test {

std::map<std::string, std::string> XmlElement::attributeMap () const
{
	// If a key occurs twice, only its first value is kept, because the map's range constructor
	// drops later equal keys.
	return {attributes.begin (), attributes.end ()};
}

const std::string* XmlElement::attribute (const std::string& key) const
{
	// A linear search in file order; the first match wins.
	for (const auto& entry : attributes)
	{
		if (entry.first == key)
			return &entry.second;
	}
	return nullptr;
}

std::vector<const XmlElement*> XmlElement::childrenNamed (const std::string& childName) const
{
	std::vector<const XmlElement*> result;
	for (const auto& child : children)
	{
		if (child.name == childName)
			result.push_back (&child);
	}
	return result;
}

namespace {

class TreeBuilder : public VSTGUI::Xml::IHandler
{
public:
	explicit TreeBuilder (XmlElement& root) : root (root) {}

	void startXmlElement (VSTGUI::Xml::Parser*, VSTGUI::IdStringPtr elementName,
	                      VSTGUI::UTF8StringPtr* elementAttributes) override
	{
		// The first element opened fills the root itself. Each later element is appended to the
		// innermost open element.
		XmlElement* element = &root;
		if (!open.empty ())
		{
			// Appending may reallocate only the innermost element's children, which holds no open
			// element. The ancestors' pointers in open therefore stay valid.
			open.back ()->children.emplace_back ();
			element = &open.back ()->children.back ();
		}
		element->name = elementName;
		// Attributes arrive as name, value pairs ending at a null entry; a null array gives none.
		for (auto attribute = elementAttributes; attribute && *attribute; attribute += 2)
			element->attributes.emplace_back (attribute[0], attribute[1]);
		open.push_back (element);
	}
	void endXmlElement (VSTGUI::Xml::Parser*, VSTGUI::IdStringPtr) override { open.pop_back (); }
	// Character data and comments are dropped, so the tree holds only elements and attributes.
	void xmlCharData (VSTGUI::Xml::Parser*, const int8_t*, int32_t) override {}
	void xmlComment (VSTGUI::Xml::Parser*, VSTGUI::IdStringPtr) override {}

private:
	XmlElement& root;
	std::vector<XmlElement*> open;
};

std::string readFile (const std::string& path, bool& ok)
{
	std::ifstream file (path, std::ios::binary);
	// ok is false when the file cannot be opened.
	ok = static_cast<bool> (file);
	return {std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char> ()};
}

} // namespace

bool readXmlFile (const std::string& path, XmlElement& root)
{
	bool ok = false;
	auto content = readFile (path, ok);
	if (!ok)
		return false;
	// The root is reset so that a second read does not add to the old tree. If parsing fails, the
	// root may be left partly built.
	root = {};
	VSTGUI::MemoryContentProvider provider (content.data (), static_cast<uint32_t> (content.size ()));
	TreeBuilder builder (root);
	VSTGUI::Xml::Parser parser;
	return parser.parse (&provider, &builder);
}

bool readPngSize (const std::string& path, unsigned& width, unsigned& height)
{
	bool ok = false;
	auto content = readFile (path, ok);
	static const char signature[] = "\x89PNG\r\n\x1a\n";
	// Signature, then the IHDR chunk: length, type, width and height as big-endian words.
	if (!ok || content.size () < 24 || content.compare (0, 8, signature, 8) != 0 ||
	    content.compare (12, 4, "IHDR") != 0)
		return false;
	// Reads a big-endian word: the bytes 00 00 01 00 give 256.
	auto word = [&] (size_t at) {
		unsigned value = 0;
		for (size_t i = 0; i < 4; ++i)
			value = (value << 8) | static_cast<unsigned char> (content[at + i]);
		return value;
	};
	// The width sits at byte 16 and the height at 20, after the 8-byte signature, the 4-byte chunk
	// length and the 4-byte "IHDR".
	width = word (16);
	height = word (20);
	return true;
}

long parameterIdOfName (const std::string& name)
{
	static const std::map<std::string, ParamID> ids = {
		{"kBypassId", kBypassId},       {"kThresholdId", kThresholdId}, {"kRatioId", kRatioId},
		{"kGainId", kGainId},           {"kKneeId", kKneeId},           {"kAttackId", kAttackId},
		{"kReleaseId", kReleaseId},     {"kAutoId", kAutoId},           {"kDryId", kDryId},
		{"kWetId", kWetId},             {"kDryMuteId", kDryMuteId},     {"kWetMuteId", kWetMuteId},
		{"kIn1Id", kIn1Id},             {"kIn2Id", kIn2Id},             {"kGrId", kGrId},
		{"kDry1Id", kDry1Id},           {"kDry2Id", kDry2Id},           {"kWet1Id", kWet1Id},
		{"kWet2Id", kWet2Id},           {"kOut1Id", kOut1Id},           {"kOut2Id", kOut2Id},
		{"kInScreenId", kInScreenId},   {"kDryScreenId", kDryScreenId}, {"kWetScreenId", kWetScreenId},
		{"kOutScreenId", kOutScreenId},
	};
	auto it = ids.find (name);
	// A long return lets -1 stand apart from every unsigned id in the table.
	return it == ids.end () ? -1 : static_cast<long> (it->second);
}

} // namespace Test
} // namespace Vst
} // namespace Steinberg
