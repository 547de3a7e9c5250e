# cmake -DFROM=installed-set -DTO=web/game -P copy_installed_set.cmake
# Copies the installed set and lists each file with its size and time stamp
# (seconds since 1970, UTC): the page gives its files those stamps.
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})
file(GLOB files RELATIVE ${FROM} ${FROM}/*)
list(SORT files)
set(list "")
foreach(name ${files})
    if(name STREQUAL ".made" OR IS_DIRECTORY ${FROM}/${name})
        continue()
    endif()
    file(COPY ${FROM}/${name} DESTINATION ${TO})
    file(SIZE ${FROM}/${name} size)
    file(TIMESTAMP ${FROM}/${name} stamp "%s" UTC)
    string(APPEND list "${name} ${size} ${stamp}\n")
endforeach()
file(WRITE ${TO}/files.txt "${list}")
