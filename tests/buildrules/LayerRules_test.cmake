# Each layer rule, broken on purpose in a small source tree, stops the check
# with the rule's name; the same tree without the bad include passes.
#   cmake -DGUARD=<LayerGuard.cmake> -DWORK=<scratch dir> -P LayerRules_test.cmake

function(write_tree root)
    file(REMOVE_RECURSE ${root})
    file(WRITE ${root}/src/text/Plain.h "#pragma once\n#include <cstdint>\n")
    file(WRITE ${root}/src/text/Plain.cpp "#include \"text/Plain.h\"\n#include \"platform/Paths.h\"\n")
    file(WRITE ${root}/src/hex/ui/View.cpp "#include \"platform/ui/Beep.h\"\n#include \"text/Plain.h\"\n")
    file(WRITE ${root}/src/platform/ui/Box.cpp "#include \"platform/ui/Beep.h\"\n#include \"platform/Paths.h\"\n")
    file(WRITE ${root}/src/editor/ui/Strings.cpp "#include \"platform/ui/Box.h\"\n")
    file(WRITE ${root}/src/app/Main.cpp "#include \"hex/ui/View.h\"\n#include \"app/AppIds.h\"\n")
endfunction()

function(run_guard root out_result out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSCRIVO_LAYER_ROOT=${root} -P ${GUARD}
                    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${out_result} ${result} PARENT_SCOPE)
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(root ${WORK}/layer-tree)
write_tree(${root})
run_guard(${root} result text)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "a tree that keeps the rules was refused:\n${text}")
endif()

# file | bad include | the rule that must be named
set(cases
    "src/text/Bad.cpp|platform/ui/Beep.h|core-includes-no-ui"
    "src/textview/Bad.h|textview/ui/TxtEdit.h|core-includes-no-ui"
    "src/settings/Bad.cpp|app/AppIds.h|core-includes-no-ui"
    "src/hex/ui/Bad.cpp|app/AppIds.h|views-include-no-app"
    "src/platform/ui/Bad.h|app/MainWin.h|views-include-no-app"
    "src/search/ui/deeper/Bad.cpp|app/AppIds.h|views-include-no-app"
    "src/editor/ui/Bad.cpp|app/MainWin.h|views-include-no-app"
    "src/platform/ui/Bad.cpp|editor/ui/Resources.h|platform-ui-stands-alone"
    "src/platform/ui/Bad.h|textview/ui/TxtEdit.h|platform-ui-stands-alone")
foreach(c ${cases})
    string(REPLACE "|" ";" parts "${c}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    list(GET parts 2 rule)
    write_tree(${root})
    file(WRITE ${root}/${file} "// broken on purpose\n  #  include \"${header}\"\n")
    run_guard(${root} result text)
    if(result EQUAL 0)
        message(FATAL_ERROR "${file} including ${header} passed the check")
    endif()
    if(NOT text MATCHES "layer rule ${rule} ")
        message(FATAL_ERROR "${file} including ${header} failed without naming ${rule}:\n${text}")
    endif()
    message(STATUS "${file} -> ${header}: ${rule}")
endforeach()
file(REMOVE_RECURSE ${root})
