#include "uidescriptionsource.h"

#include "embeddedresources.h"

#include "pluginterfaces/base/fplatform.h"
#include "vstgui/lib/platform/platformfactory.h"
#include "vstgui/uidescription/uicontentprovider.h"
#include "vstgui/uidescription/uidescription.h"

#if SMTG_OS_LINUX
#include "vstgui/lib/platform/linux/linuxfactory.h"
#endif

namespace Steinberg {
namespace Vst {
namespace {

// A description parsed from bytes in memory. It owns the content provider, which
// UIDescription only points to; the bytes themselves live as long as the module.
class EmbeddedDescription : public VSTGUI::UIDescription
{
public:
	explicit EmbeddedDescription (const EmbeddedResource& resource)
	: UIDescription (static_cast<VSTGUI::IContentProvider*> (nullptr))
	, content (resource.data, static_cast<uint32_t> (resource.size))
	{
		setContentProvider (&content);
	}

private:
	VSTGUI::MemoryContentProvider content;
};

bool resourceFolderKnown ()
{
#if SMTG_OS_LINUX
	// VSTGUI derives the folder from the module's path when it is initialised; an empty path
	// means the module was not found inside a bundle.
	if (auto linuxFactory = VSTGUI::getPlatformFactory ().asLinuxFactory ())
		return !linuxFactory->getResourcePath ().empty ();
	return false;
#else
	// Only the Linux module is built. On Windows and macOS the SDK's bundle support and
	// VSTGUI's platform layer locate the bundle's resources without this fallback.
	return true;
#endif
}

} // namespace

VSTGUI::SharedPointer<VSTGUI::UIDescription> embeddedDescriptionInPlaceOfFolder (
    const char* fileName)
{
	if (resourceFolderKnown ())
		return nullptr;
	if (auto resource = findEmbeddedResource (fileName))
		return VSTGUI::makeOwned<EmbeddedDescription> (*resource);
	return nullptr;
}

} // namespace Vst
} // namespace Steinberg
