// The headless machine needs no host of its own: without one, emulated time
// simply runs. Unit tests use it so; the script driver plugs in ScriptHost.
