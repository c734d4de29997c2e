#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg {
namespace Vst {

// Creates the VSTGUI editor for the template `templateName` of the UI description `fileName`.
// The description is read from VSTGUI's resource folder, the bundle's Resources folder. Only
// when no such folder could be derived from the module's path, a description that the module
// carries a copy of ("ZKSEditor.uidesc") is read from that copy. The editor is a VSTGUI
// VST3Editor; it comes with a reference count of 1, which passes to the caller.
IPlugView* createEditorView (EditController* controller, const char* templateName,
                             const char* fileName);

} // namespace Vst
} // namespace Steinberg
