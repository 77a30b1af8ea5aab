# The include rules between the layers of src/, checked over every file under
# it at any depth, except those of app/ (the main window, which may include
# anything). A broken rule stops the configuration (and the build, which runs
# this file as a script whenever a file of src/ changes) with the rule's name.
#
#   core-includes-no-ui   the core (see scrivo_part_of) includes no ui/ header,
#                         no program's main.cpp and nothing from app/
#   views-include-no-app  src/platform/ui, the editor's resources (src/editor/ui),
#                         the views (src/<folder>/ui) and the programs' entries
#                         (src/<folder>/main.cpp) include nothing from app/
#   platform-ui-stands-alone  src/platform/ui includes no other ui/ header: it
#                         is linked by programs without the editor's views,
#                         string table and resources
#   include-names-its-file  an include names its file in quotes or angle
#                         brackets; one through a macro cannot be checked
#
# An include is followed to where the compiler finds it: a quoted name beside
# the including file, else in src/; a name in angle brackets in src/ (the
# include root of every library). A name that leads out of src/ is outside
# the layers; a file it reaches in the source tree, such as a table of
# resources/, is read as part of the file that includes it.
#
# As a script: cmake -DSCRIVO_LAYER_ROOT=<source dir> [-DSCRIVO_LAYER_STAMP=<file>]
#              -P cmake/LayerGuard.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_policy(VERSION 3.25)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/SourceTree.cmake)

# Sets out to the broken rule's name and meaning when a file of part
# includes one of part target, or a macro (empty when the include is allowed).
function(scrivo_layer_rule_for out part target)
    set(rule)
    if(target STREQUAL "macro")
        set(rule "include-names-its-file (an include names its file in quotes or angle brackets, never a macro)")
    elseif(part STREQUAL "core" AND NOT target STREQUAL "core")
        set(rule "core-includes-no-ui (the core includes no ui/ header and nothing from app/)")
    elseif(target STREQUAL "app")
        set(rule "views-include-no-app (platform/ui, the views and the programs' entries include nothing from app/)")
    elseif(part STREQUAL "platform-ui" AND target STREQUAL "ui")
        set(rule "platform-ui-stands-alone (platform/ui includes no other ui/ header)")
    endif()
    set(${out} "${rule}" PARENT_SCOPE)
endfunction()

# Sets out to where a file an include reached (absolute) lies: the part of
# src/ it belongs to, "tree" for a file of the source tree outside src/, or
# nothing for the system's headers.
function(scrivo_layer_reached out file src root)
    set(where)
    file(RELATIVE_PATH rel ${src} ${file})
    file(RELATIVE_PATH in_root ${root} ${file})
    if(NOT rel MATCHES "^\\.\\.(/|$)")
        # A name is ours when it leads into a folder of src/; one that only
        # looks like it (<sys/types.h>) is the system's.
        string(REGEX MATCH "^[^/]*" top "${rel}")
        if(IS_DIRECTORY ${src}/${top})
            scrivo_part_of(where "${rel}")
        endif()
    elseif(NOT in_root MATCHES "^\\.\\.(/|$)" AND EXISTS ${file} AND NOT IS_DIRECTORY ${file})
        set(where tree)
    endif()
    set(${out} ${where} PARENT_SCOPE)
endfunction()

function(scrivo_check_layers root)
    file(REAL_PATH ${root} root)
    set(src ${root}/src)
    file(GLOB_RECURSE files ${src}/*)
    set(broken)
    foreach(f ${files})
        file(RELATIVE_PATH rel ${src} ${f})
        scrivo_part_of(part ${rel})
        if(part STREQUAL "app" OR IS_DIRECTORY ${f})
            continue()
        endif()
        # f, then the files of the source tree outside src/ that it includes,
        # all read as f.
        set(queue ${f})
        set(read)
        while(queue)
            list(POP_FRONT queue file)
            list(APPEND read ${file})
            set(where "src/${rel}")
            if(NOT file STREQUAL f)
                file(RELATIVE_PATH through ${root} ${file})
                string(APPEND where " through ${through}")
            endif()
            scrivo_read_includes(includes ${file})
            foreach(inc ${includes})
                string(SUBSTRING "${inc}" 0 1 form)
                string(SUBSTRING "${inc}" 2 -1 name)
                if(form STREQUAL "m")
                    scrivo_layer_rule_for(rule ${part} macro)
                    list(APPEND broken "layer rule ${rule} broken by ${where}: #include ${name}")
                    continue()
                elseif(form STREQUAL "q")
                    set(shown "\"${name}\"")
                else()
                    set(shown "<${name}>")
                endif()
                scrivo_include_candidates(reached ${file} ${form} "${name}" ${src})
                foreach(r ${reached})
                    scrivo_layer_reached(target ${r} ${src} ${root})
                    if(target STREQUAL "tree")
                        if(NOT r IN_LIST read AND NOT r IN_LIST queue)
                            list(APPEND queue ${r})
                        endif()
                    elseif(target)
                        scrivo_layer_rule_for(rule ${part} ${target})
                        if(rule)
                            file(RELATIVE_PATH to ${root} ${r})
                            list(APPEND broken
                                 "layer rule ${rule} broken by ${where}: #include ${shown} reaches ${to}")
                        endif()
                    endif()
                endforeach()
            endforeach()
        endwhile()
    endforeach()
    if(broken)
        list(REMOVE_DUPLICATES broken)
        # Indented, so that each stays one line.
        list(JOIN broken "\n  " text)
        message(FATAL_ERROR "The include rules between the layers are broken:\n  ${text}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT SCRIVO_LAYER_ROOT)
        message(FATAL_ERROR "LayerGuard.cmake: set SCRIVO_LAYER_ROOT to the source directory")
    endif()
    scrivo_check_layers(${SCRIVO_LAYER_ROOT})
    if(SCRIVO_LAYER_STAMP)
        file(TOUCH ${SCRIVO_LAYER_STAMP})
    endif()
endif()
