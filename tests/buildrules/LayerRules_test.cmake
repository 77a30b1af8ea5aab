# Each layer rule, broken on purpose in a small source tree, stops the check
# with the rule's name; the same tree without the bad include passes.
#   cmake -DGUARD=<LayerGuard.cmake> -DWORK=<scratch dir> -P LayerRules_test.cmake
cmake_policy(VERSION 3.25)

# A tree that keeps the rules, with what the guard must not take for a broken
# one: includes in comments and in a raw string, the system's headers, a
# table outside src/ and a program's entry that includes its own windows.
function(write_tree root)
    file(REMOVE_RECURSE ${root})
    file(WRITE ${root}/src/text/Plain.h "#pragma once\n#include <cstdint>\n#include <sys/types.h>\n")
    file(WRITE ${root}/src/text/Plain.cpp [=[
#include "text/Plain.h"
#include "platform/Paths.h"
// #include "app/MainWin.h"
/*
#include <hex/ui/View.h>
*/
const char* sample = R"(
#include "app/MainWin.h"
)";
]=])
    file(WRITE ${root}/src/hex/ui/View.cpp [=[
#include "hex/ui/View.h"
#include "View.h"
#include "platform/ui/Beep.h"
#include "search/ui/Find.h"
#include "text/Plain.h"
#include <QtWidgets/QWidget>
]=])
    file(WRITE ${root}/src/textview/ui/TxtEdit.cpp "#include \"textview/ui/TxtEdit.h\"\n")
    file(WRITE ${root}/src/platform/ui/Box.cpp "#include \"platform/ui/Beep.h\"\n#include \"platform/Paths.h\"\n")
    file(WRITE ${root}/src/editor/ui/Strings.cpp
         "#include \"platform/ui/Box.h\"\n#include \"../../../resources/Table.inc\"\n")
    file(WRITE ${root}/resources/Table.inc "{1, \"Open\"},\n")
    file(WRITE ${root}/src/setup/main.cpp "#include \"setup/ui/Start.h\"\n#include <QApplication>\n")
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

# file | what it holds ({NL} a new line, no ';' as the table is a list) | the rule named
set(cases
    [[src/text/Bad.cpp|  #  include "platform/ui/Beep.h"|core-includes-no-ui]]
    [[src/textview/Bad.h|  #  include "textview/ui/TxtEdit.h"|core-includes-no-ui]]
    [[src/settings/Bad.cpp|  #  include "app/AppIds.h"|core-includes-no-ui]]
    [[src/hex/ui/Bad.cpp|  #  include "app/AppIds.h"|views-include-no-app]]
    [[src/platform/ui/Bad.h|  #  include "app/MainWin.h"|views-include-no-app]]
    [[src/search/ui/deeper/Bad.cpp|  #  include "app/AppIds.h"|views-include-no-app]]
    [[src/editor/ui/Bad.cpp|  #  include "app/MainWin.h"|views-include-no-app]]
    [[src/platform/ui/Bad.cpp|  #  include "editor/ui/Resources.h"|platform-ui-stands-alone]]
    [[src/platform/ui/Bad.h|  #  include "textview/ui/TxtEdit.h"|platform-ui-stands-alone]]
    # A name is followed from the including file and from src/, however written.
    [[src/text/Bad.cpp|#include "../hex/ui/View.h"|core-includes-no-ui]]
    [[src/hex/ui/Bad.cpp|#include <app/MainWin.h>|views-include-no-app]]
    [[src/hex/ui/Bad.cpp|#include "../../app/MainWin.h"|views-include-no-app]]
    [[src/platform/ui/Bad.cpp|#include <platform/../editor/ui/Resources.h>|platform-ui-stands-alone]]
    [[src/hex/ui/Bad.cpp|#include "/ROOT/src/app/MainWin.h"|views-include-no-app]]
    # Comments, line splices and other spellings of the directive hide nothing.
    [[src/platform/ui/Bad.h|#include /* the shell */ "app/MainWin.h"|views-include-no-app]]
    [[src/editor/ui/Bad.cpp|# /**/ include /* over{NL}two lines */ <app/MainWin.h>|views-include-no-app]]
    [[src/grep/ui/Bad.cpp|/* a comment{NL}*/ #include "app/MainWin.h"|views-include-no-app]]
    [[src/hex/ui/Bad.cpp|#include \{NL}"app/MainWin.h"|views-include-no-app]]
    [[src/hex/ui/Bad.cpp|#inc\{NL}lude <app/MainWin.h>|views-include-no-app]]
    [[src/hex/ui/Bad.cpp|%:include_next <app/MainWin.h>|views-include-no-app]]
    [[src/text/Bad.cpp|const char* s = "/*"{NL}#include "app/AppIds.h"{NL}// */|core-includes-no-ui]]
    [[src/text/Bad.cpp|char c = '"'{NL}#include "app/AppIds.h"{NL}// "|core-includes-no-ui]]
    [[src/text/Bad.cpp|auto s = R"(/*{NL})"{NL}#include "platform/ui/Beep.h"{NL}// */|core-includes-no-ui]]
    # A file the compiler includes through a macro cannot be checked.
    [[src/search/ui/Bad.cpp|#define WHERE "app/MainWin.h"{NL}#include WHERE|include-names-its-file]]
    [[src/text/Bad.cpp|#include WHERE(text, Plain.h)|include-names-its-file]]
    # Every file of every folder but app/, at any depth, new folders too.
    [[src/text/deeper/Bad.cpp|#include "textview/ui/TxtEdit.h"|core-includes-no-ui]]
    [[src/text/ui/deeper/Bad.cpp|#include "app/AppIds.h"|views-include-no-app]]
    [[src/fresh/Bad.cpp|#include "app/AppIds.h"|core-includes-no-ui]]
    [[src/fresh/ui/Bad.cpp|#include "app/AppIds.h"|views-include-no-app]]
    [[src/Loose.h|#include "hex/ui/View.h"|core-includes-no-ui]]
    [[src/text/Table.inc|#include <app/AppIds.h>|core-includes-no-ui]]
    [[src/setup/main.cpp|#include "app/MainWin.h"|views-include-no-app]]
    [[src/setup/Bad.cpp|#include "setup/ui/Start.h"|core-includes-no-ui]]
    # A file outside src/ is read as part of the file that includes it.
    [[resources/Table.inc|#include "../src/app/MainWin.h"|views-include-no-app]])
foreach(c IN LISTS cases)
    string(REPLACE "|" ";" parts "${c}")
    list(GET parts 0 file)
    list(GET parts 1 body)
    list(GET parts 2 rule)
    string(REPLACE "{NL}" "\n" body "${body}")
    string(REPLACE "/ROOT" "${root}" body "${body}")
    write_tree(${root})
    file(WRITE ${root}/${file} "// broken on purpose\n${body}\n")
    run_guard(${root} result text)
    if(result EQUAL 0)
        message(FATAL_ERROR "${file} holding ${body} passed the check")
    endif()
    if(NOT text MATCHES "layer rule ${rule} [^\n]* broken by [^\n]*${file}")
        message(FATAL_ERROR "${file} holding ${body} failed without naming ${rule}:\n${text}")
    endif()
    message(STATUS "${file}: ${rule}")
endforeach()
file(REMOVE_RECURSE ${root})
