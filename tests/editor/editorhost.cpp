/*
 * Gives an editor test the pieces a Linux host supplies. HostFrame is a single-threaded run loop:
 * it polls the registered descriptors, calls their handlers and fires due timers, one runOnce pass
 * at a time under pump or pumpUntil. EditRecorder appends every component-handler edit to calls,
 * which expectOneEdit then checks for one begin, perform and end sequence. X11Session owns one
 * display connection that creates and embeds windows, fakes pointer and key input through XTEST,
 * and reads pixels back. Each call that sends input or changes windows ends in XSync, so the
 * server has processed it before the test goes on.
 */
#include "editorhost.h"

// Before Xlib, whose macros (None, Bool, ...) clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <cmath>

namespace Steinberg {
namespace Vst {
namespace Test {

using namespace std::chrono;

//------------------------------------------------------------------------
tresult PLUGIN_API HostFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
	// A null view or size is rejected before the view is asked. Only kResultTrue from onSize
	// counts as success; any other result is reported as kResultFalse.
	if (!view || !newSize)
		return kInvalidArgument;
	// A host resizes its window, then tells the view.
	return view->onSize (newSize) == kResultTrue ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API HostFrame::registerEventHandler (Linux::IEventHandler* handler,
                                                    Linux::FileDescriptor fd)
{
	if (!handler)
		return kInvalidArgument;
	// Duplicates are kept: one handler registered for two descriptors gets two entries, and
	// runOnce polls both.
	eventHandlers.push_back ({handler, fd});
	return kResultTrue;
}

tresult PLUGIN_API HostFrame::unregisterEventHandler (Linux::IEventHandler* handler)
{
	// Removes only the first entry of the handler, so a handler registered for several descriptors
	// needs one call per entry.
	auto it = std::find_if (eventHandlers.begin (), eventHandlers.end (),
	                        [&] (const EventHandler& e) { return e.handler == handler; });
	if (it == eventHandlers.end ())
		return kResultFalse;
	eventHandlers.erase (it);
	return kResultTrue;
}

tresult PLUGIN_API HostFrame::registerTimer (Linux::ITimerHandler* handler,
                                             Linux::TimerInterval milliseconds)
{
	// A zero interval is refused. The first firing comes one interval after registration: 16 ms
	// registered at time t is first due at t + 16 ms.
	if (!handler || milliseconds == 0)
		return kInvalidArgument;
	timers.push_back ({handler, std::chrono::milliseconds (milliseconds),
	                   steady_clock::now () + std::chrono::milliseconds (milliseconds)});
	return kResultTrue;
}

tresult PLUGIN_API HostFrame::unregisterTimer (Linux::ITimerHandler* handler)
{
	// As with event handlers, only the first entry of the handler is removed.
	auto it = std::find_if (timers.begin (), timers.end (),
	                        [&] (const Timer& t) { return t.handler == handler; });
	if (it == timers.end ())
		return kResultFalse;
	timers.erase (it);
	return kResultTrue;
}

void HostFrame::runOnce (std::chrono::milliseconds maxWait)
{
	// The poll wait is the shortest of maxWait and each timer's time left, clamped at zero. With
	// maxWait 100 ms and a timer due in 30 ms the wait is 30 ms; an overdue timer gives 0, so poll
	// returns at once.
	auto now = steady_clock::now ();
	auto wait = maxWait;
	for (const auto& t : timers)
		wait = std::min (wait, duration_cast<std::chrono::milliseconds> (std::max (t.due - now, steady_clock::duration::zero ())));

	std::vector<pollfd> fds;
	for (const auto& e : eventHandlers)
		fds.push_back ({e.fd, POLLIN, 0});
	// With no event handlers the array is empty and poll only sleeps for the wait.
	poll (fds.data (), fds.size (), static_cast<int> (wait.count ()));

	// Handlers may register and unregister while they run: work on copies and check that a
	// handler is still registered before calling it.
	auto handlersNow = eventHandlers;
	for (const auto& fd : fds)
	{
		// Hang-up and error count as ready, so a handler also hears about a descriptor that was
		// closed.
		if (!(fd.revents & (POLLIN | POLLHUP | POLLERR)))
			continue;
		for (const auto& e : handlersNow)
		{
			// Checked against the live list, so a handler unregistered by an earlier callback in
			// this pass is skipped.
			bool registered = std::any_of (eventHandlers.begin (), eventHandlers.end (),
			                               [&] (const EventHandler& r) { return r.handler == e.handler; });
			if (e.fd == fd.fd && registered)
				e.handler->onFDIsSet (fd.fd);
		}
	}

	// The clock is read again after poll, so timers that came due during the wait fire in this
	// pass.
	now = steady_clock::now ();
	auto timersNow = timers;
	for (const auto& t : timersNow)
	{
		if (t.due > now)
			continue;
		// A timer unregistered by an earlier callback in this pass has no live entry and does not
		// fire. Each timer fires at most once per pass.
		auto it = std::find_if (timers.begin (), timers.end (),
		                        [&] (const Timer& r) { return r.handler == t.handler; });
		if (it == timers.end ())
			continue;
		// The next due time is set before onTimer runs, because the callback may change the timer
		// list and leave it dangling. It counts from now, not from the old due time, so late
		// firings do not catch up: a 16 ms timer handled 5 ms late next fires 16 ms after this
		// pass.
		it->due = now + it->interval;
		t.handler->onTimer ();
	}
}

void HostFrame::pump (std::chrono::milliseconds duration)
{
	// Each pass waits no longer than the time left, so handlers keep being served until the
	// deadline. A duration of zero runs no pass.
	auto end = steady_clock::now () + duration;
	while (steady_clock::now () < end)
		runOnce (duration_cast<std::chrono::milliseconds> (end - steady_clock::now ()));
}

bool HostFrame::pumpUntil (const std::function<bool ()>& condition, std::chrono::milliseconds timeout)
{
	auto end = steady_clock::now () + timeout;
	// The condition is checked before each pass, so one that already holds returns true without
	// running the loop.
	while (!condition ())
	{
		if (steady_clock::now () >= end)
			return false;
		// Passes of at most 10 ms mean the condition is rechecked about every 10 ms, or sooner
		// after an event.
		runOnce (std::chrono::milliseconds (10));
	}
	return true;
}

//------------------------------------------------------------------------
tresult PLUGIN_API EditRecorder::beginEdit (ParamID id)
{
	// Begin and End carry no value; 0 is stored in its place.
	calls.push_back ({Kind::Begin, id, 0.});
	return kResultOk;
}

tresult PLUGIN_API EditRecorder::performEdit (ParamID id, ParamValue valueNormalized)
{
	calls.push_back ({Kind::Perform, id, valueNormalized});
	return kResultOk;
}

tresult PLUGIN_API EditRecorder::endEdit (ParamID id)
{
	calls.push_back ({Kind::End, id, 0.});
	return kResultOk;
}

tresult PLUGIN_API EditRecorder::restartComponent (int32)
{
	// Restart requests are accepted and not recorded, so calls holds only edits.
	return kResultOk;
}

double expectOneEdit (const std::vector<EditRecorder::Call>& calls, ParamID id, const std::string& what)
{
	double last = NAN;
	EXPECT_GE (calls.size (), 3u) << what;
	// With fewer than three calls there is one failure and NaN is returned, without checking order
	// or ids.
	if (calls.size () < 3)
		return last;
	EXPECT_EQ (calls.front ().kind, EditRecorder::Kind::Begin) << what;
	EXPECT_EQ (calls.back ().kind, EditRecorder::Kind::End) << what;
	for (size_t i = 0; i < calls.size (); ++i)
	{
		EXPECT_EQ (calls[i].id, id) << what << ", call " << i;
		// Every call between the first and the last must be a Perform. Its value overwrites last,
		// so the final Perform wins: Begin, Perform 0.2, Perform 0.7, End returns 0.7.
		if (i > 0 && i + 1 < calls.size ())
		{
			EXPECT_EQ (calls[i].kind, EditRecorder::Kind::Perform) << what << ", call " << i;
			last = calls[i].value;
		}
	}
	return last;
}

//------------------------------------------------------------------------
X11Session::X11Session ()
{
	// A null name takes the display from the DISPLAY environment variable. A server without the
	// XTEST extension is treated like no server at all, so connected() is false.
	display = XOpenDisplay (nullptr);
	if (display)
	{
		int event, error, major, minor;
		if (!XTestQueryExtension (display, &event, &error, &major, &minor))
		{
			XCloseDisplay (display);
			display = nullptr;
		}
	}
}

X11Session::~X11Session ()
{
	// Closes only a connection the constructor kept.
	if (display)
		XCloseDisplay (display);
}

WindowId X11Session::createWindow (int width, int height)
{
	auto screen = DefaultScreen (display);
	// Zero-initialised; the server reads only the fields named in the value mask.
	XSetWindowAttributes attributes {};
	attributes.background_pixel = BlackPixel (display, screen);
	// Without a window manager the window stays where it is put.
	attributes.override_redirect = True;
	auto window = XCreateWindow (display, RootWindow (display, screen), 0, 0, width, height, 0,
	                             CopyFromParent, InputOutput, CopyFromParent,
	                             CWBackPixel | CWOverrideRedirect, &attributes);
	// XSync makes the server process the create and map requests before the id is returned.
	XMapRaised (display, window);
	XSync (display, False);
	return window;
}

void X11Session::destroyWindow (WindowId window)
{
	XDestroyWindow (display, window);
	XSync (display, False);
}

std::vector<WindowId> X11Session::children (WindowId window)
{
	::Window root = 0, parent = 0;
	::Window* list = nullptr;
	unsigned count = 0;
	std::vector<WindowId> result;
	// Syncs first so that this connection's earlier requests are processed before the tree is
	// queried. A failed query gives an empty list.
	XSync (display, False);
	if (XQueryTree (display, window, &root, &parent, &list, &count))
	{
		result.assign (list, list + count);
		if (list)
			XFree (list);
	}
	return result;
}

void X11Session::embed (WindowId client, WindowId embedder)
{
	// Message codes of the freedesktop.org XEmbed protocol, version 0.
	enum : long
	{
		kEmbeddedNotify = 0,
		kWindowActivate = 1,
		kFocusIn = 4,
	};
	// Only-if-exists is False, so the atom is created if no client has used it yet.
	auto xembed = XInternAtom (display, "_XEMBED", False);
	auto send = [&] (long message, long detail, long data1) {
		XEvent event {};
		event.xclient.type = ClientMessage;
		event.xclient.window = client;
		event.xclient.message_type = xembed;
		event.xclient.format = 32;
		// The XEmbed layout: timestamp, message, detail, then two data words.
		event.xclient.data.l[0] = CurrentTime;
		event.xclient.data.l[1] = message;
		event.xclient.data.l[2] = detail;
		event.xclient.data.l[3] = data1;
		event.xclient.data.l[4] = 0;
		// An empty event mask sends the event to the client that created the destination window.
		XSendEvent (display, client, False, NoEventMask, &event);
	};
	// The embedded notify carries the embedder's window id and comes first; mapping, activation
	// and focus follow in that order.
	send (kEmbeddedNotify, 0, static_cast<long> (embedder));
	XMapWindow (display, client);
	send (kWindowActivate, 0, 0);
	send (kFocusIn, 0, 0);
	XSync (display, False);
}

void X11Session::moveTo (WindowId window, int x, int y)
{
	int rootX = 0, rootY = 0;
	::Window child = 0;
	// Window coordinates become root coordinates, because a fake motion with screen -1 moves the
	// pointer on the current screen in root coordinates.
	XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
	XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
	XSync (display, False);
}

void X11Session::press ()
{
	// Button 1 is the left button.
	XTestFakeButtonEvent (display, 1, True, CurrentTime);
	XSync (display, False);
}

void X11Session::release ()
{
	XTestFakeButtonEvent (display, 1, False, CurrentTime);
	XSync (display, False);
}

void X11Session::click (WindowId window, int x, int y)
{
	moveTo (window, x, y);
	press ();
	release ();
}

void X11Session::drag (WindowId window, int fromX, int fromY, int toX, int toY)
{
	moveTo (window, fromX, fromY);
	press ();
	// The pointer moves in eight steps using integer division, so it passes through the span and
	// ends exactly at the target. From 0 to 100 the steps are 12, 25, 37, 50, 62, 75, 87, 100.
	const int steps = 8;
	for (int i = 1; i <= steps; ++i)
		moveTo (window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
	release ();
}

void X11Session::key (unsigned long keySymbol)
{
	auto code = XKeysymToKeycode (display, keySymbol);
	// The key is pressed and released at once, with no modifier held.
	XTestFakeKeyEvent (display, code, True, CurrentTime);
	XTestFakeKeyEvent (display, code, False, CurrentTime);
	XSync (display, False);
}

void X11Session::type (const std::string& text, bool pressReturn)
{
	for (char c : text)
	{
		// These three characters are mapped by hand because XStringToKeysym takes keysym names
		// such as "minus". Digits and letters are their own keysym names.
		if (c == '-')
			key (XK_minus);
		else if (c == '.')
			key (XK_period);
		else if (c == ' ')
			key (XK_space);
		else
			key (XStringToKeysym (std::string (1, c).c_str ()));
	}
	if (pressReturn)
		key (XK_Return);
}

void X11Session::sync ()
{
	XSync (display, False);
}

bool X11Session::screenshot (WindowId window, const std::string& pngPath)
{
	XWindowAttributes attributes {};
	if (!XGetWindowAttributes (display, window, &attributes))
		return false;
	auto image = XGetImage (display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
	if (!image)
		return false;
	// RGB24 keeps each pixel in a 32-bit word with the top byte unused. The low 24 bits of each X
	// pixel go straight into it, read as 0xRRGGBB.
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
	auto data = cairo_image_surface_get_data (surface);
	auto stride = cairo_image_surface_get_stride (surface);
	// Cairo requires a flush before its data is written directly, and mark_dirty afterwards.
	cairo_surface_flush (surface);
	for (int y = 0; y < attributes.height; ++y)
	{
		// Rows lie stride bytes apart, and stride can be wider than 4 bytes times the width.
		auto row = reinterpret_cast<uint32_t*> (data + y * stride);
		for (int x = 0; x < attributes.width; ++x)
			row[x] = static_cast<uint32_t> (XGetPixel (image, x, y) & 0xffffff);
	}
	cairo_surface_mark_dirty (surface);
	XDestroyImage (image);
	bool ok = cairo_surface_write_to_png (surface, pngPath.c_str ()) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy (surface);
	return ok;
}

unsigned long X11Session::pixel (WindowId window, int x, int y)
{
	// Reads a 1x1 image at x, y. Both a failed read and a black pixel return 0.
	auto image = XGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);
	if (!image)
		return 0;
	auto value = XGetPixel (image, 0, 0) & 0xffffff;
	XDestroyImage (image);
	return value;
}

} // namespace Test
} // namespace Vst
} // namespace Steinberg
