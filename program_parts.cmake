# The program's parts, the same in the native and the browser build: the
# platform layer with its hosts, the shared services, the games and the launcher.
add_subdirectory(platform)
add_subdirectory(shared)
add_subdirectory(bloquerama)
add_subdirectory(mabo)
add_subdirectory(dinamitorio)
add_subdirectory(launcher)
