# The include rules between the layers of src/, checked over every source
# and header. A broken rule stops the configuration (and the build, which
# runs this file as a script whenever a source changes) with the rule's name.
#
#   core-includes-no-ui   src/<sub>/*.{h,cpp} include no src/<any>/ui/ header
#                         and nothing from app/ (a program's main.cpp is
#                         not part of the core)
#   views-include-no-app  src/platform/ui, the editor's resources (src/editor/ui)
#                         and the views (src/<sub>/ui) include nothing from app/
#   platform-ui-stands-alone  src/platform/ui includes no other ui/ header: it
#                         is linked by programs without the editor's views,
#                         string table and resources
#
# As a script: cmake -DSCRIVO_LAYER_ROOT=<source dir> [-DSCRIVO_LAYER_STAMP=<file>]
#              -P cmake/LayerGuard.cmake

set(SCRIVO_CORE_FOLDERS text hex search grep print settings platform textview setup editor)
set(SCRIVO_VIEW_FOLDERS platform editor hex textview search grep print settings setup)

# Fails with the rule's name when a file of files includes a header that
# matches pattern (a regular expression on the quoted include path).
function(scrivo_layer_rule rule what pattern)
    foreach(f ${ARGN})
        file(STRINGS ${f} bad REGEX "^[ \t]*#[ \t]*include[ \t]*\"${pattern}")
        if(bad)
            list(GET bad 0 first)
            string(STRIP "${first}" first)
            message(FATAL_ERROR "layer rule ${rule} (${what}) broken by ${f}: ${first}")
        endif()
    endforeach()
endfunction()

# The same for the ui/ headers of other folders than keep (a folder name).
function(scrivo_layer_rule_foreign_ui rule what keep)
    foreach(f ${ARGN})
        file(STRINGS ${f} found REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/ui/")
        list(FILTER found EXCLUDE REGEX "\"${keep}/ui/")
        if(found)
            list(GET found 0 first)
            string(STRIP "${first}" first)
            message(FATAL_ERROR "layer rule ${rule} (${what}) broken by ${f}: ${first}")
        endif()
    endforeach()
endfunction()

function(scrivo_check_layers root)
    set(core_files)
    foreach(sub ${SCRIVO_CORE_FOLDERS})
        file(GLOB found ${root}/src/${sub}/*.cpp ${root}/src/${sub}/*.h)
        list(FILTER found EXCLUDE REGEX "/main\\.cpp$")  # a program's entry, not the library
        list(APPEND core_files ${found})
    endforeach()
    scrivo_layer_rule(core-includes-no-ui "core folders include no ui/ header"
                      "([A-Za-z0-9_]+/)*ui/" ${core_files})
    scrivo_layer_rule(core-includes-no-ui "core folders include no ui/ header"
                      "app/" ${core_files})

    set(view_files)
    foreach(sub ${SCRIVO_VIEW_FOLDERS})
        file(GLOB_RECURSE found ${root}/src/${sub}/ui/*.cpp ${root}/src/${sub}/ui/*.h)
        list(APPEND view_files ${found})
    endforeach()
    scrivo_layer_rule(views-include-no-app "platform/ui and the views include nothing from app/"
                      "app/" ${view_files})

    file(GLOB_RECURSE platform_ui_files ${root}/src/platform/ui/*.cpp ${root}/src/platform/ui/*.h)
    scrivo_layer_rule_foreign_ui(platform-ui-stands-alone
                                 "platform/ui includes no editor or view header" platform
                                 ${platform_ui_files})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT SCRIVO_LAYER_ROOT)
        message(FATAL_ERROR "LayerGuard.cmake: set SCRIVO_LAYER_ROOT to the source directory")
    endif()
    scrivo_check_layers(${SCRIVO_LAYER_ROOT})
    if(SCRIVO_LAYER_STAMP)
        file(TOUCH ${SCRIVO_LAYER_STAMP})
    endif()
endif()
