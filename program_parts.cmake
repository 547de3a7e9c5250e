# The program's parts, the same in the native and the browser build: the
# platform layer, the shared services, the games, the launcher, and the hosts
# that build in this build (the page in the browser; the window and the script
# driver natively), each with its program.
add_subdirectory(platform)
add_subdirectory(shared)
add_subdirectory(bloquerama)
add_subdirectory(mabo)
add_subdirectory(dinamitorio)
add_subdirectory(launcher)
add_subdirectory(hosts)
