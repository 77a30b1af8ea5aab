# Where a file of src/ belongs, and what it includes. The build sorts its
# sources into the libraries with these functions and the layer guard checks
# the includes with them, so both follow the same reading of the tree: there
# is no list of folders to keep.
#
# Every directory directly under src/ is a folder of the program. app/ is the
# editor's main window and sits on top of everything; setup/ is the installer
# with libraries of its own; every other folder is a subsystem. Within a
# folder, its ui/ holds the widgets (subfolders included) and everything else
# is core, at any depth.
include_guard(GLOBAL)

# Sets out to the part of the program that rel (a path relative to src/)
# belongs to:
#   app          app/: the editor's main window
#   platform-ui  platform/ui/: the platform's UI services
#   ui           <folder>/ui/: the views and dialogs of a folder, and
#                <folder>/main.cpp, a program's entry, which stands beside them
#   core         everything else, at any depth, and files directly in src/
function(scrivo_part_of out rel)
    if(rel MATCHES "^app/")
        set(part app)
    elseif(rel MATCHES "^platform/ui/")
        set(part platform-ui)
    elseif(rel MATCHES "^[^/]+/ui/" OR rel MATCHES "^[^/]+/main\\.cpp$")
        set(part ui)
    else()
        set(part core)
    endif()
    set(${out} ${part} PARENT_SCOPE)
endfunction()

# Sorts files (absolute paths under root/src) into the sources of each
# library. Sets <prefix>_core, <prefix>_platform_ui, <prefix>_views,
# <prefix>_app, <prefix>_setup_core and <prefix>_setup_ui to the .cpp and .h
# files of each; a program's main.cpp is left to the program.
function(scrivo_sort_sources prefix root)
    foreach(lib core platform_ui views app setup_core setup_ui)
        set(${lib})
    endforeach()
    foreach(f ${ARGN})
        file(RELATIVE_PATH rel ${root}/src ${f})
        if(NOT rel MATCHES "\\.(cpp|h)$" OR rel MATCHES "^[^/]+/main\\.cpp$")
            continue()
        endif()
        scrivo_part_of(part ${rel})
        if(rel MATCHES "^setup/")
            string(REPLACE "-" "_" lib setup_${part})
        elseif(part STREQUAL "ui")
            set(lib views)
        else()
            string(REPLACE "-" "_" lib ${part})
        endif()
        list(APPEND ${lib} ${f})
    endforeach()
    foreach(lib core platform_ui views app setup_core setup_ui)
        set(${prefix}_${lib} ${${lib}} PARENT_SCOPE)
    endforeach()
endfunction()

# Sets out to the include directives of file, after the line splices and
# comments are taken out as the compiler does: each entry is "q:<name>" for
# a name in quotes, "a:<name>" for one in angle brackets and "m:<rest>" for
# anything else (a macro). Raw string literals are dropped, so a line in one
# that looks like a directive is not taken for one; that holds for those
# without a delimiter (R"(...)"), the only kind a regular expression can end.
function(scrivo_read_includes out file)
    file(READ ${file} text)
    string(REGEX REPLACE "\\\\[ \t]*\r?\n" "" text "${text}")
    # Left to right, each marked off: a raw string, a string, a character
    # literal (which may hold "/*" or "//"), a block comment, a line comment.
    # Then the marked comments become a space and the raw strings go.
    string(ASCII 1 m)
    string(REGEX REPLACE
           "R\"\\([^)]*\\)+([^)\"][^)]*\\)+)*\"|\"[^\"\\\\\n]*(\\\\.[^\"\\\\\n]*)*\"|'[^'\\\\\n]*(\\\\.[^'\\\\\n]*)*'|/\\*[^*]*\\*+([^*/][^*]*\\*+)*/|//[^\n]*"
           "${m}\\0${m}" text "${text}")
    string(REGEX REPLACE "${m}(/[*/]|R\")[^${m}]*${m}" " " text "${text}")
    string(REPLACE "${m}" "" text "${text}")
    # What remains is read as a list: no separators or brackets of its own.
    string(REGEX REPLACE "[][;]" " " text "${text}")
    string(REGEX MATCHALL "\n[ \t]*(#|%:)[ \t]*(include_next|include|import)[^\n]*" lines
           "\n${text}")
    set(found)
    foreach(line ${lines})
        string(REGEX REPLACE "^\n[ \t]*(#|%:)[ \t]*(include_next|include|import)" "" rest
                             "${line}")
        if(rest MATCHES "^[A-Za-z0-9_]")
            continue()  # another directive, such as #includes
        endif()
        string(STRIP "${rest}" rest)
        if(rest MATCHES "^\"([^\"]*)\"")
            list(APPEND found "q:${CMAKE_MATCH_1}")
        elseif(rest MATCHES "^<([^>]*)>")
            list(APPEND found "a:${CMAKE_MATCH_1}")
        else()
            list(APPEND found "m:${rest}")
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Sets out to the files an include of name ("q" in quotes, "a" in angle
# brackets) in file may reach: for quotes the file beside it if that exists,
# else both that and the one in src/; for angle brackets the one in src/. The
# paths are absolute, with links resolved as far as the path exists.
function(scrivo_include_candidates out file form name src)
    get_filename_component(dir ${file} DIRECTORY)
    set(places)
    if(IS_ABSOLUTE "${name}")
        set(places "${name}")
    elseif(form STREQUAL "q")
        cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE beside)
        set(places ${beside})
        if(NOT EXISTS ${beside})
            list(APPEND places ${src}/${name})
        endif()
    else()
        set(places ${src}/${name})
    endif()
    set(reached)
    foreach(p ${places})
        cmake_path(NORMAL_PATH p)
        set(rest)
        while(NOT EXISTS ${p})
            cmake_path(GET p FILENAME last)
            cmake_path(GET p PARENT_PATH p)
            set(rest "/${last}${rest}")
        endwhile()
        file(REAL_PATH ${p} p)
        list(APPEND reached "${p}${rest}")
    endforeach()
    set(${out} ${reached} PARENT_SCOPE)
endfunction()

# Makes dir a copy of src/ without app/ (a link to each of its other entries)
# and sets out to it: the include root of every library below the main window,
# so that their compiler cannot find a header of app/ at all.
function(scrivo_tree_below_app out src dir)
    file(MAKE_DIRECTORY ${dir})
    file(GLOB old LIST_DIRECTORIES true ${dir}/*)
    foreach(entry ${old})
        if(IS_SYMLINK ${entry})
            file(REMOVE ${entry})
        endif()
    endforeach()
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${src} ${src}/*)
    list(REMOVE_ITEM entries app)
    foreach(entry ${entries})
        file(CREATE_LINK ${src}/${entry} ${dir}/${entry} SYMBOLIC)
    endforeach()
    set(${out} ${dir} PARENT_SCOPE)
endfunction()
