-- Runs inside Ardour's headless Lua session tool (ardour7-lua) with the "None (Dummy)" audio
-- backend. Ardour has already scanned the bundle (run_ardour_test.sh runs its VST 3 scanner).
--   arg[1]: folder for the session; it must not exist yet.
-- Prints "CHECK ok|FAILED <what>" per check and "HOST TEST PASSED" when every check held.

local session_dir = arg[1]
assert(session_dir, "usage: ardour7-lua ardour_session.lua <new session folder>")

local processors = { "DO Zuda", "DO Zuda sidechain", "VE RUzor", "VE RUzor sidechain" }
local sample_rate = 48000
local tone_db = -6       -- the generator's sine, peak level in dBFS
local settle_seconds = 2 -- covers the threshold glide, the attack and the generator's own smoothing
local failures = 0

local function check(ok, what)
	print(string.format("CHECK %s %s", ok and "ok" or "FAILED", what))
	if not ok then
		failures = failures + 1
	end
	return ok
end

-- Peak level of a route after its fader, both channels, over several reads taken once the
-- signal has settled: the lowest and the highest read.
local function route_level(route)
	sleep(settle_seconds)
	local lo, hi = math.huge, -math.huge
	for _ = 1, 5 do
		for ch = 0, 1 do
			local db = route:peak_meter():meter_level(ch, ARDOUR.MeterType.MeterPeak)
			lo = math.min(lo, db)
			hi = math.max(hi, db)
		end
		sleep(0.1)
	end
	return lo, hi
end

local function param_index(plugin, label)
	for i = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_label(i) == label then
			return i
		end
	end
	return nil
end

local function get_param(proc, index)
	return (ARDOUR.LuaAPI.get_processor_param(proc, index, false))
end

-- A stereo audio track whose chain starts with Ardour's own sine generator, then the plug-in.
local function track_with(name)
	local tracks = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true)
	if not check(tracks:size() == 1, "stereo track for '" .. name .. "' created") then
		return nil
	end
	local track = tracks:front()
	local gen = ARDOUR.LuaAPI.new_plugin(Session, "SinGen", ARDOUR.PluginType.Lua, "")
	assert(not gen:isnil(), "Ardour's SinGen generator is missing")
	assert(track:add_processor_by_index(gen, 0, nil, true) == 0, "SinGen could not be added")
	ARDOUR.LuaAPI.set_processor_param(gen, 0, 997) -- Hz: off the rate's divisors, so the samples sweep the crest
	ARDOUR.LuaAPI.set_processor_param(gen, 1, tone_db)

	local proc = ARDOUR.LuaAPI.new_plugin(Session, name, ARDOUR.PluginType.VST3, "")
	if not check(not proc:isnil(), "'" .. name .. "' instantiated") then
		return track, nil
	end
	check(track:add_processor_by_index(proc, 1, nil, true) == 0, "'" .. name .. "' inserted after the generator")
	return track, proc
end

assert(create_session(session_dir, "host", sample_rate), "Ardour could not create the session")
-- Ardour's peak meters fall by 13.3 dB/s by default, slower than the compressor acts; let
-- them follow the signal within one cycle.
ARDOUR.config():set_meter_falloff(1000)

-- Discovery: the four processors are in Ardour's plug-in list as VST 3 plug-ins.
local found = {}
for info in ARDOUR.LuaAPI.list_plugins():iter() do
	if info.type == ARDOUR.PluginType.VST3 then
		found[info.name] = true
		print("VST3 plug-in: " .. info.name .. " (" .. info.creator .. ", " .. info.category .. ")")
	end
end
for _, name in ipairs(processors) do
	check(found[name], "'" .. name .. "' listed by Ardour")
end

-- "DO Zuda": a -6 dBFS sine, first with the insert deactivated (Ardour's bypass), then with
-- the lowest threshold and the highest ratio set through Ardour, then with the plug-in's own
-- bypass parameter.
local track, zuda = track_with("DO Zuda")
if zuda then
	local plugin = zuda:to_insert():plugin(0)
	local threshold = param_index(plugin, "Threshold")
	local ratio = param_index(plugin, "Ratio")
	local bypass = param_index(plugin, "Bypass")
	local gr = param_index(plugin, "Gain Reduction")
	check(threshold and ratio and bypass and gr, "Threshold, Ratio, Bypass and Gain Reduction among the parameters")
	check(gr and not plugin:parameter_is_input(gr), "Gain Reduction is a read-only output")

	zuda:deactivate()
	local ref_lo, ref_hi = route_level(track)
	print(string.format("insert deactivated: %.2f .. %.2f dBFS", ref_lo, ref_hi))
	check(ref_lo > tone_db - 1 and ref_hi < tone_db + 1, "the sine passes a deactivated insert unchanged")

	zuda:activate()
	ARDOUR.LuaAPI.set_processor_param(zuda, threshold, 0.0) -- -60 dB
	ARDOUR.LuaAPI.set_processor_param(zuda, ratio, 1.0)     -- 20:1 on the display
	local comp_lo, comp_hi = route_level(track)
	print(string.format("compressing: %.2f .. %.2f dBFS", comp_lo, comp_hi))
	check(comp_hi < ref_lo - 30, "low threshold and high ratio reduce the level by more than 30 dB")
	check(comp_lo > -100, "the compressed signal is not silence")
	check(get_param(zuda, threshold) == 0.0 and get_param(zuda, ratio) == 1.0, "Ardour reads back the values it set")
	local gr_value = get_param(zuda, gr)
	print(string.format("Gain Reduction meter: %.3f", gr_value))
	check(gr_value > 0.0 and gr_value < 0.75, "the gain-reduction meter reaches Ardour and shows more than 15 dB")

	ARDOUR.LuaAPI.set_processor_param(zuda, bypass, 1.0)
	local byp_lo, byp_hi = route_level(track)
	print(string.format("plug-in bypass: %.2f .. %.2f dBFS", byp_lo, byp_hi))
	check(byp_lo > tone_db - 0.5 and byp_hi < tone_db + 0.5, "the plug-in's bypass passes the sine unchanged")

	ARDOUR.LuaAPI.set_processor_param(zuda, bypass, 0.0)
	local again_lo, again_hi = route_level(track)
	check(again_hi < ref_lo - 30, "compression resumes when the bypass is switched off")
end

-- The other three processors run on tracks of their own; the sidechain inputs stay unfed, so
-- their detectors listen to the main input.
for i = 2, #processors do
	local t, proc = track_with(processors[i])
	if proc then
		local lo, hi = route_level(t)
		print(string.format("%s: %.2f .. %.2f dBFS", processors[i], lo, hi))
		check(lo > -60 and hi < 0, "'" .. processors[i] .. "' passes audio")
	end
end

-- The plug-in state goes into the saved session and comes back on load.
if zuda then
	check(Session:save_state("", false, false, false, false, false) == 0, "session saved")
	close_session()
	assert(load_session(session_dir, "host"), "Ardour could not load the saved session")
	local reloaded = Session:route_by_name("DO Zuda")
	local proc = (not reloaded:isnil()) and reloaded:nth_plugin(1) or nil
	if check(proc and not proc:isnil() and proc:name() == "DO Zuda", "'DO Zuda' back after loading the session") then
		local plugin = proc:to_insert():plugin(0)
		check(get_param(proc, param_index(plugin, "Threshold")) == 0.0
			and get_param(proc, param_index(plugin, "Ratio")) == 1.0, "threshold and ratio restored from the session")
		local lo, hi = route_level(reloaded)
		print(string.format("reloaded: %.2f .. %.2f dBFS", lo, hi))
		check(hi < tone_db - 30 and lo > -100, "the reloaded session compresses")
	end
end

close_session()
if failures == 0 then
	print("HOST TEST PASSED")
else
	print(string.format("HOST TEST FAILED: %d check(s)", failures))
end
