#pragma once

// What a Linux host gives a plug-in's editor: an X11 window to embed into, a host frame with
// the run loop that VSTGUI needs there, and a component handler that receives the edits.
// The X11 side also stands in for the user: pointer and keyboard input through the XTEST
// extension, and screenshots of what the X server shows.

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display

namespace Steinberg {
namespace Vst {
namespace Test {

// The host frame: IPlugFrame and the run loop (Linux::IRunLoop) that dispatches the file
// descriptors and timers the editor registers. The test drives it with pump.
class HostFrame : public FObject, public IPlugFrame, public Linux::IRunLoop
{
public:
	tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override;

	tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler,
	                                         Linux::FileDescriptor fd) override;
	tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override;
	tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler,
	                                  Linux::TimerInterval milliseconds) override;
	tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override;

	// Runs the loop for the given time.
	void pump (std::chrono::milliseconds duration);
	// Runs the loop until the condition holds or the time is up; returns the condition.
	bool pumpUntil (const std::function<bool ()>& condition,
	                std::chrono::milliseconds timeout = std::chrono::milliseconds (2000));

	size_t eventHandlerCount () const { return eventHandlers.size (); }
	size_t timerCount () const { return timers.size (); }

	OBJ_METHODS (HostFrame, FObject)
	DEFINE_INTERFACES
		DEF_INTERFACE (IPlugFrame)
		DEF_INTERFACE (Linux::IRunLoop)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)

private:
	struct EventHandler
	{
		IPtr<Linux::IEventHandler> handler;
		Linux::FileDescriptor fd;
	};
	struct Timer
	{
		IPtr<Linux::ITimerHandler> handler;
		std::chrono::milliseconds interval;
		std::chrono::steady_clock::time_point due;
	};
	void runOnce (std::chrono::milliseconds maxWait);

	std::vector<EventHandler> eventHandlers;
	std::vector<Timer> timers;
};

// The component handler: records every call in order.
class EditRecorder : public FObject, public IComponentHandler
{
public:
	enum class Kind
	{
		Begin,
		Perform,
		End,
	};
	struct Call
	{
		Kind kind;
		ParamID id;
		ParamValue value; // performEdit only
	};

	tresult PLUGIN_API beginEdit (ParamID id) override;
	tresult PLUGIN_API performEdit (ParamID id, ParamValue valueNormalized) override;
	tresult PLUGIN_API endEdit (ParamID id) override;
	tresult PLUGIN_API restartComponent (int32 flags) override;

	std::vector<Call> calls;

	OBJ_METHODS (EditRecorder, FObject)
	DEFINE_INTERFACES
		DEF_INTERFACE (IComponentHandler)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)
};

// Checks that the calls are one edit of the id: begin, at least one perform, end. Returns
// the last value performed (NaN when there is none).
double expectOneEdit (const std::vector<EditRecorder::Call>& calls, ParamID id, const std::string& what);

// An X11 window id (XID); Xlib itself stays out of this header, its macros clash with VSTGUI.
using WindowId = unsigned long;

// One connection to the X server: the host's window, user input and screenshots.
class X11Session
{
public:
	X11Session ();
	~X11Session ();
	bool connected () const { return display != nullptr; }

	// A top-level window of this size, mapped at the screen's top left corner.
	WindowId createWindow (int width, int height);
	void destroyWindow (WindowId window);
	std::vector<WindowId> children (WindowId window);
	// What an XEmbed embedder does once the plug-in's window exists in its own: tell the
	// client that it is embedded, map it, activate it and give it the focus.
	void embed (WindowId client, WindowId embedder);

	// Pointer and keys, in coordinates of the window.
	void moveTo (WindowId window, int x, int y);
	void press ();
	void release ();
	void click (WindowId window, int x, int y);
	void drag (WindowId window, int fromX, int fromY, int toX, int toY);
	// Types the characters (digits, letters, '-', '.', ' ') and optionally Return.
	void type (const std::string& text, bool pressReturn);

	// Writes the window's pixels as the server shows them to a PNG file.
	bool screenshot (WindowId window, const std::string& pngPath);
	// One pixel as 0xRRGGBB.
	unsigned long pixel (WindowId window, int x, int y);

	void sync ();

private:
	void key (unsigned long keySymbol);

	::_XDisplay* display {nullptr};
};

} // namespace Test
} // namespace Vst
} // namespace Steinberg
