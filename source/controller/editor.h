#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {

// Creates the VSTGUI editor for the template `templateName` of the UI description `fileName`,
// read from the source that uidescriptionsource.h chooses. The editor is a VSTGUI VST3Editor
// (on Linux with a repair of VSTGUI's X11 platform, see editor.cpp); it comes with a reference
// count of 1, which passes to the caller.
IPlugView* createEditorView (EditController* controller, const char* templateName,
                             const char* fileName);

} // namespace Vst
} // namespace Steinberg
