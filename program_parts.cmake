# The program's parts, the same in the native and the browser build: the
# platform layer, the shared services, the games, the launcher, and the hosts
# that build in this build (the page in the browser; the window and the script
# driver natively), each with its program.
add_subdirectory(platform)
add_subdirectory(shared)
# The games, a folder and a target (triquel_<folder>) each; the table of games
# (launcher/games.h) links them all.
set(TRIQUEL_GAMES bloquerama mabo dinamitorio)
foreach(game IN LISTS TRIQUEL_GAMES)
    add_subdirectory(${game})
endforeach()
add_subdirectory(launcher)
add_subdirectory(hosts)
