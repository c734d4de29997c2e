#pragma once

// The element tree of a UI description file as VSTGUI's own XML parser reads it, with every
// element's attributes in the file's order.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace Test {

struct XmlElement
{
	std::string name;
	std::vector<std::pair<std::string, std::string>> attributes;
	std::vector<XmlElement> children;

	std::map<std::string, std::string> attributeMap () const;
	// The attribute's value, or null.
	const std::string* attribute (const std::string& key) const;
	// The children of this name, in order.
	std::vector<const XmlElement*> childrenNamed (const std::string& childName) const;
};

// Parses the file; false when it cannot be read or is no well-formed XML.
bool readXmlFile (const std::string& path, XmlElement& root);

// Width and height from a PNG file's header; false when it is no PNG.
bool readPngSize (const std::string& path, unsigned& width, unsigned& height);

// The parameter id of a `ParameterId` name such as "kThresholdId"; -1 for other names.
long parameterIdOfName (const std::string& name);

} // namespace Test
} // namespace Vst
} // namespace Steinberg
