// Draws the editors' bitmaps. Not part of the plug-in: run it by hand (target zk_draw_bitmaps)
// after changing a layout or a colour, and commit the PNG files it writes.
//
//   drawbitmaps <output folder>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb
{
	double r, g, b;
};

constexpr Rgb hex (unsigned v)
{
	return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

// One palette for every bitmap: charcoal panels, light grey captions, the orange of the
// descriptions' "Focus" colour as the accent.
const Rgb kWindowTop = hex (0x26292e);
const Rgb kWindowBottom = hex (0x16181b);
const Rgb kPanel = hex (0x1d2024);
const Rgb kPanelEdge = hex (0x33373e);
const Rgb kCaption = hex (0xb4bac3);
const Rgb kTitle = hex (0xe6e8eb);
const Rgb kDim = hex (0x6c727b);
const Rgb kAccent = hex (0xff7f00);
const Rgb kLcd = hex (0x090b0c);
const Rgb kLcdEdge = hex (0x3a3f46);
const Rgb kTrack = hex (0x101214);

const char* const kFontFamily = "DejaVu Sans";

// Knob travel as the descriptions set it: angle-start 135, angle-range 270 (degrees, clockwise
// from three o'clock on a screen whose y axis points down).
constexpr double kKnobStart = 135.0 * kPi / 180.0;
constexpr double kKnobRange = 270.0 * kPi / 180.0;
constexpr int kKnobFrames = 128;

void setColour (cairo_t* cr, const Rgb& c, double alpha = 1.0)
{
	cairo_set_source_rgba (cr, c.r, c.g, c.b, alpha);
}

void roundedRect (cairo_t* cr, double x, double y, double w, double h, double r)
{
	cairo_new_sub_path (cr);
	cairo_arc (cr, x + w - r, y + r, r, -kPi / 2, 0);
	cairo_arc (cr, x + w - r, y + h - r, r, 0, kPi / 2);
	cairo_arc (cr, x + r, y + h - r, r, kPi / 2, kPi);
	cairo_arc (cr, x + r, y + r, r, kPi, 3 * kPi / 2);
	cairo_close_path (cr);
}

bool save (cairo_surface_t* surface, const std::string& folder, const char* name)
{
	auto path = folder + "/" + name;
	auto status = cairo_surface_write_to_png (surface, path.c_str ());
	if (status != CAIRO_STATUS_SUCCESS)
	{
		std::fprintf (stderr, "cannot write %s: %s\n", path.c_str (), cairo_status_to_string (status));
		return false;
	}
	return true;
}

//------------------------------------------------------------------------
// Knobs: a black cap with a light pointer inside a dark track, the travel lit in orange.
void drawKnobFrame (cairo_t* cr, double cx, double cy, double size, double value)
{
	const double trackRadius = size * 0.44;
	const double trackWidth = size * 0.05;
	const double capRadius = size * 0.34;
	const double angle = kKnobStart + kKnobRange * value;

	cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);

	cairo_set_line_width (cr, trackWidth);
	setColour (cr, kTrack);
	cairo_arc (cr, cx, cy, trackRadius, kKnobStart, kKnobStart + kKnobRange);
	cairo_stroke (cr);
	if (value > 0.0)
	{
		setColour (cr, kAccent);
		cairo_arc (cr, cx, cy, trackRadius, kKnobStart, angle);
		cairo_stroke (cr);
	}

	// Soft shadow under the cap.
	auto shadow = cairo_pattern_create_radial (cx, cy + size * 0.03, capRadius * 0.8, cx,
	                                           cy + size * 0.03, capRadius * 1.18);
	cairo_pattern_add_color_stop_rgba (shadow, 0, 0, 0, 0, 0.6);
	cairo_pattern_add_color_stop_rgba (shadow, 1, 0, 0, 0, 0);
	cairo_set_source (cr, shadow);
	cairo_arc (cr, cx, cy + size * 0.03, capRadius * 1.18, 0, 2 * kPi);
	cairo_fill (cr);
	cairo_pattern_destroy (shadow);

	// Rim lit from above, then the face.
	auto rim = cairo_pattern_create_linear (cx, cy - capRadius, cx, cy + capRadius);
	cairo_pattern_add_color_stop_rgb (rim, 0, 0.42, 0.44, 0.47);
	cairo_pattern_add_color_stop_rgb (rim, 1, 0.06, 0.06, 0.07);
	cairo_set_source (cr, rim);
	cairo_arc (cr, cx, cy, capRadius, 0, 2 * kPi);
	cairo_fill (cr);

	auto face = cairo_pattern_create_radial (cx - capRadius * 0.3, cy - capRadius * 0.4, 0, cx, cy,
	                                         capRadius);
	cairo_pattern_add_color_stop_rgb (face, 0, 0.20, 0.21, 0.23);
	cairo_pattern_add_color_stop_rgb (face, 1, 0.05, 0.05, 0.06);
	cairo_set_source (cr, face);
	cairo_arc (cr, cx, cy, capRadius - size * 0.025, 0, 2 * kPi);
	cairo_fill (cr);

	cairo_set_line_width (cr, std::max (2.0, size * 0.04));
	setColour (cr, kTitle);
	cairo_move_to (cr, cx + std::cos (angle) * capRadius * 0.35, cy + std::sin (angle) * capRadius * 0.35);
	cairo_line_to (cr, cx + std::cos (angle) * capRadius * 0.85, cy + std::sin (angle) * capRadius * 0.85);
	cairo_stroke (cr);
}

bool drawKnob (const std::string& folder, const char* name, int size)
{
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, size, size * kKnobFrames);
	auto cr = cairo_create (surface);
	for (int frame = 0; frame < kKnobFrames; ++frame)
		drawKnobFrame (cr, size / 2.0, frame * size + size / 2.0, size,
		               frame / double (kKnobFrames - 1));
	cairo_destroy (cr);
	bool ok = save (surface, folder, name);
	cairo_surface_destroy (surface);
	return ok;
}

//------------------------------------------------------------------------
// Toggle button, off image above on image: a square key with a lamp that glows when on.
void drawButtonImage (cairo_t* cr, double y0, double size, bool on)
{
	const double inset = 5.0;
	const double keySize = size - 2 * inset;

	cairo_save (cr);
	cairo_translate (cr, 0, y0);

	roundedRect (cr, inset, inset + 1.5, keySize, keySize, 6);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.55);
	cairo_fill (cr);

	auto body = cairo_pattern_create_linear (0, inset, 0, inset + keySize);
	cairo_pattern_add_color_stop_rgb (body, 0, 0.24, 0.25, 0.28);
	cairo_pattern_add_color_stop_rgb (body, 1, 0.10, 0.11, 0.12);
	roundedRect (cr, inset, inset, keySize, keySize, 6);
	cairo_set_source (cr, body);
	cairo_fill_preserve (cr);
	cairo_pattern_destroy (body);
	cairo_set_line_width (cr, 1);
	setColour (cr, hex (0x474c54));
	cairo_stroke (cr);

	const double cx = size / 2.0;
	const double cy = size / 2.0;
	const double lamp = size * 0.14;
	if (on)
	{
		auto glow = cairo_pattern_create_radial (cx, cy, 0, cx, cy, lamp * 2.6);
		cairo_pattern_add_color_stop_rgba (glow, 0, kAccent.r, kAccent.g, kAccent.b, 0.55);
		cairo_pattern_add_color_stop_rgba (glow, 1, kAccent.r, kAccent.g, kAccent.b, 0);
		cairo_set_source (cr, glow);
		cairo_arc (cr, cx, cy, lamp * 2.6, 0, 2 * kPi);
		cairo_fill (cr);
		cairo_pattern_destroy (glow);

		auto lit = cairo_pattern_create_radial (cx - lamp * 0.3, cy - lamp * 0.3, 0, cx, cy, lamp);
		cairo_pattern_add_color_stop_rgb (lit, 0, 1.0, 0.85, 0.6);
		cairo_pattern_add_color_stop_rgb (lit, 1, kAccent.r, kAccent.g, kAccent.b);
		cairo_set_source (cr, lit);
		cairo_pattern_destroy (lit);
	}
	else
		setColour (cr, hex (0x2e1a08));
	cairo_arc (cr, cx, cy, lamp, 0, 2 * kPi);
	cairo_fill_preserve (cr);
	cairo_set_line_width (cr, 1);
	setColour (cr, hex (0x0c0d0e));
	cairo_stroke (cr);

	cairo_restore (cr);
}

bool drawButton (const std::string& folder)
{
	const int size = 46;
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, size, 2 * size);
	auto cr = cairo_create (surface);
	drawButtonImage (cr, 0, size, false);
	drawButtonImage (cr, size, size, true);
	cairo_destroy (cr);
	bool ok = save (surface, folder, "button.png");
	cairo_surface_destroy (surface);
	return ok;
}

//------------------------------------------------------------------------
// Meters: the fully lit column; the editor shows the part that the value lights, from the
// bottom. Thin dark gaps every third pixel read as LED segments; the left and right meters
// of a pair each darken their inner column, so the pair reads as two bars.
using ColourAt = Rgb (*) (double level); // level 0 at the bottom, 1 at the top

Rgb levelColour (double level)
{
	// Green up to -12 dB, amber to -3 dB, red above (of a 60 dB scale).
	if (level > 57.0 / 60.0)
		return hex (0xff3b30);
	if (level > 48.0 / 60.0)
		return hex (0xffc02e);
	return hex (0x35d04a);
}

Rgb reductionColour (double)
{
	return kAccent;
}

bool drawMeter (const std::string& folder, const char* name, int width, int height, ColourAt colourAt,
                int innerColumn)
{
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, width, height);
	auto cr = cairo_create (surface);
	for (int y = 0; y < height; ++y)
	{
		auto c = colourAt (1.0 - (y + 0.5) / height);
		const bool gap = (height - 1 - y) % 3 == 2;
		for (int x = 0; x < width; ++x)
		{
			double shade = gap ? 0.35 : 1.0;
			if (x == innerColumn)
				shade *= 0.45;
			setColour (cr, Rgb {c.r * shade, c.g * shade, c.b * shade});
			cairo_rectangle (cr, x, y, 1, 1);
			cairo_fill (cr);
		}
	}
	cairo_destroy (cr);
	bool ok = save (surface, folder, name);
	cairo_surface_destroy (surface);
	return ok;
}

//------------------------------------------------------------------------
// A fader cap, kept with the bitmaps though no editor shows it.
bool drawFader (const std::string& folder)
{
	const int w = 28;
	const int h = 16;
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
	auto cr = cairo_create (surface);
	auto body = cairo_pattern_create_linear (0, 0, 0, h);
	cairo_pattern_add_color_stop_rgb (body, 0, 0.32, 0.34, 0.37);
	cairo_pattern_add_color_stop_rgb (body, 1, 0.10, 0.11, 0.12);
	roundedRect (cr, 0.5, 0.5, w - 1, h - 1, 3);
	cairo_set_source (cr, body);
	cairo_fill (cr);
	cairo_pattern_destroy (body);
	setColour (cr, kTitle);
	cairo_rectangle (cr, 3, h / 2.0 - 0.5, w - 6, 1);
	cairo_fill (cr);
	cairo_destroy (cr);
	bool ok = save (surface, folder, "fader.png");
	cairo_surface_destroy (surface);
	return ok;
}

//------------------------------------------------------------------------
// Backgrounds. The descriptions have no label views, so every caption lives here; the boxes
// behind the transparent text views and the dark slots behind the meters too.
struct Box
{
	double x, y, w, h;
};

struct Caption
{
	const char* text;
	double cx, baseline;
};

struct Panel
{
	std::string title;
	std::string subtitle;
	int width;
	int height;
	std::vector<Box> panels;
	std::vector<Box> textBoxes;   // view rectangles of text fields and read-outs
	std::vector<Box> meterSlots;  // view rectangles of the meters
	std::vector<Caption> captions;
	std::vector<Caption> smallCaptions;
};

void drawCaption (cairo_t* cr, const Caption& c, double size, const Rgb& colour)
{
	cairo_select_font_face (cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
	cairo_set_font_size (cr, size);
	cairo_text_extents_t ext;
	cairo_text_extents (cr, c.text, &ext);
	setColour (cr, colour);
	cairo_move_to (cr, std::round (c.cx - ext.width / 2 - ext.x_bearing), c.baseline);
	cairo_show_text (cr, c.text);
}

bool drawBackground (const std::string& folder, const char* name, const Panel& p)
{
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, p.width, p.height);
	auto cr = cairo_create (surface);

	auto window = cairo_pattern_create_linear (0, 0, 0, p.height);
	cairo_pattern_add_color_stop_rgb (window, 0, kWindowTop.r, kWindowTop.g, kWindowTop.b);
	cairo_pattern_add_color_stop_rgb (window, 1, kWindowBottom.r, kWindowBottom.g, kWindowBottom.b);
	cairo_set_source (cr, window);
	cairo_paint (cr);
	cairo_pattern_destroy (window);

	// Title bar: the product's name on the left, the maker's on the right, an orange rule.
	cairo_select_font_face (cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
	cairo_set_font_size (cr, 17);
	setColour (cr, kTitle);
	cairo_move_to (cr, 14, 26);
	cairo_show_text (cr, p.title.c_str ());
	cairo_text_extents_t ext;
	cairo_text_extents (cr, p.title.c_str (), &ext);
	cairo_select_font_face (cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
	cairo_set_font_size (cr, 10);
	setColour (cr, kDim);
	cairo_move_to (cr, 14 + ext.x_advance + 8, 26);
	cairo_show_text (cr, p.subtitle.c_str ());
	cairo_text_extents (cr, "MORVATH", &ext);
	cairo_move_to (cr, p.width - 14 - ext.x_advance, 26);
	cairo_show_text (cr, "MORVATH");
	setColour (cr, kAccent);
	cairo_rectangle (cr, 14, 33, 24, 2);
	cairo_fill (cr);

	for (const auto& b : p.panels)
	{
		roundedRect (cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 7);
		setColour (cr, kPanel);
		cairo_fill_preserve (cr);
		cairo_set_line_width (cr, 1);
		setColour (cr, kPanelEdge);
		cairo_stroke (cr);
	}

	for (const auto& b : p.textBoxes)
	{
		// Narrow read-outs sit close together: less margin at their sides.
		const double side = b.w < 20 ? 1.5 : 2.5;
		roundedRect (cr, b.x - side, b.y - 2.5, b.w + 2 * side, b.h + 5, 2.5);
		setColour (cr, kLcd);
		cairo_fill_preserve (cr);
		cairo_set_line_width (cr, 1);
		setColour (cr, kLcdEdge);
		cairo_stroke (cr);
	}

	for (const auto& b : p.meterSlots)
	{
		cairo_rectangle (cr, b.x - 1, b.y - 1, b.w + 2, b.h + 2);
		setColour (cr, hex (0x000000));
		cairo_fill (cr);
		cairo_rectangle (cr, b.x, b.y, b.w, b.h);
		setColour (cr, hex (0x15181b));
		cairo_fill (cr);
	}

	for (const auto& c : p.captions)
		drawCaption (cr, c, 10, kCaption);
	for (const auto& c : p.smallCaptions)
		drawCaption (cr, c, 8, kCaption);

	cairo_destroy (cr);
	bool ok = save (surface, folder, name);
	cairo_surface_destroy (surface);
	return ok;
}

// The compressor section, shared by both editors at the same place: view rectangles as the
// descriptions give them.
void addCompressorSection (Panel& p)
{
	p.panels.push_back ({6, 40, 360, 246});
	p.textBoxes.insert (p.textBoxes.end (), {
		{45, 157, 40, 8}, {133, 157, 40, 8}, {285, 157, 40, 8}, // threshold, ratio, gain
		{45, 173, 40, 8}, {133, 173, 40, 8},                    // attack, release
		{276, 173, 16, 8}, {297, 173, 16, 8}, {318, 173, 16, 8}, // in, gain reduction, out
	});
	p.meterSlots.insert (p.meterSlots.end (), {
		{279, 196, 10, 74}, {300, 196, 10, 74}, {321, 196, 10, 74},
	});
	p.captions.insert (p.captions.end (), {
		{"Threshold", 65, 59}, {"Ratio", 153, 59}, {"Knee", 229, 67}, {"Gain", 305, 59},
		{"Attack", 65, 279}, {"Release", 153, 279}, {"Auto", 213, 279},
	});
	p.smallCaptions.insert (p.smallCaptions.end (), {
		{"In", 284, 280}, {"GR", 305, 280}, {"Out", 326, 280},
	});
}

bool drawCompressorBackground (const std::string& folder)
{
	Panel p;
	p.title = "DO Zuda";
	p.subtitle = "compressor";
	p.width = 372;
	p.height = 290;
	addCompressorSection (p);
	return drawBackground (folder, "bgs.png", p);
}

bool drawParallelBackground (const std::string& folder)
{
	Panel p;
	p.title = "VE RUzor";
	p.subtitle = "parallel compressor";
	p.width = 568;
	p.height = 290;
	addCompressorSection (p);
	// Mix section: a dry and a wet column, each with its level knob and value, a mute button
	// and a meter pair with its read-out.
	p.panels.push_back ({372, 40, 190, 246});
	for (double offset : {0.0, 98.0})
	{
		p.textBoxes.push_back ({401 + offset, 157, 40, 8});
		p.textBoxes.push_back ({441 + offset, 173, 16, 8});
		p.meterSlots.push_back ({444 + offset, 196, 10, 74});
	}
	p.captions.insert (p.captions.end (), {
		{"Dry", 421, 59}, {"Wet", 519, 59}, {"Mute", 405, 279}, {"Mute", 503, 279},
	});
	p.smallCaptions.insert (p.smallCaptions.end (), {{"Dry", 449, 280}, {"Wet", 547, 280}});
	return drawBackground (folder, "bgp.png", p);
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
		return 2;
	}
	const std::string folder = argv[1];
	bool ok = true;
	ok = drawCompressorBackground (folder) && ok;
	ok = drawParallelBackground (folder) && ok;
	ok = drawKnob (folder, "knob_big_black.png", 86) && ok;
	ok = drawKnob (folder, "knob_mid_black.png", 64) && ok;
	ok = drawButton (folder) && ok;
	ok = drawMeter (folder, "meter_L.png", 5, 74, levelColour, 4) && ok;
	ok = drawMeter (folder, "meter_R.png", 5, 74, levelColour, 0) && ok;
	ok = drawMeter (folder, "meter_gr.png", 10, 74, reductionColour, -1) && ok;
	ok = drawFader (folder) && ok;
	return ok ? 0 : 1;
}
