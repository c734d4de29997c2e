#include "editor.h"

#include "uidescriptionsource.h"

#include "vstgui/plugin-bindings/vst3editor.h"
#include "vstgui/uidescription/uidescription.h"

#include <new>

#if SMTG_OS_LINUX
#include "vstgui/lib/platform/linux/x11platform.h"
#include <cairo/cairo-xcb.h>
#include <xcb/xcb.h>
#endif

namespace Steinberg {
namespace Vst {
namespace {

#if SMTG_OS_LINUX
// VSTGUI 4.13 closes its X connection when the last editor of the process closes, but never
// finishes the cairo device of that connection: cairo keeps it, keyed by the connection's
// address, and an editor opened later on a new connection at the same address draws through
// the stale device and aborts in cairo. Handing the device to VSTGUI's run loop makes it
// finish the device before it disconnects.
void finishCairoDeviceWithConnection ()
{
	auto& runLoop = VSTGUI::X11::RunLoop::instance ();
	auto connection = runLoop.getXcbConnection ();
	if (!connection)
		return;
	auto screen = xcb_setup_roots_iterator (xcb_get_setup (connection)).data;
	if (!screen)
		return;
	for (auto depth = xcb_screen_allowed_depths_iterator (screen); depth.rem; xcb_depth_next (&depth))
	{
		for (auto visual = xcb_depth_visuals_iterator (depth.data); visual.rem; xcb_visualtype_next (&visual))
		{
			if (visual.data->visual_id != screen->root_visual)
				continue;
			// cairo keeps one device per connection: any surface on it yields the editor's.
			auto surface = cairo_xcb_surface_create (connection, screen->root, visual.data, 1, 1);
			runLoop.setDevice (cairo_surface_get_device (surface));
			cairo_surface_destroy (surface);
			return;
		}
	}
}
#endif

// VST3Editor, and on Linux a repair of VSTGUI's X11 platform once the editor is open.
class Editor : public VSTGUI::VST3Editor
{
public:
	using VST3Editor::VST3Editor;

	tresult PLUGIN_API attached (void* parent, FIDString type) override
	{
		auto result = VST3Editor::attached (parent, type);
#if SMTG_OS_LINUX
		if (result == kResultTrue)
			finishCairoDeviceWithConnection ();
#endif
		return result;
	}
};

} // namespace

IPlugView* createEditorView (EditController* controller, const char* templateName,
                             const char* fileName)
{
	if (auto description = embeddedDescriptionInPlaceOfFolder (fileName))
		return new (std::nothrow) Editor (description, controller, templateName, fileName);
	return new (std::nothrow) Editor (controller, templateName, fileName);
}

} // namespace Vst
} // namespace Steinberg
