#pragma once

#include "vstgui/lib/vstguifwd.h"
#include "vstgui/uidescription/uidescriptionfwd.h"

namespace Steinberg {
namespace Vst {

// Where an editor's UI description comes from. VSTGUI reads it from its resource folder, the
// bundle's Resources folder, which it derives from the module's path. Only when no such folder
// could be derived is the copy that the module carries read instead: this returns that copy,
// parsed from memory, for `fileName` ("ZKSEditor.uidesc" is carried). It returns null when the
// Resources folder is known or no copy of the file is carried, and the editor then reads the
// file by name.
VSTGUI::SharedPointer<VSTGUI::UIDescription> embeddedDescriptionInPlaceOfFolder (
    const char* fileName);

} // namespace Vst
} // namespace Steinberg
