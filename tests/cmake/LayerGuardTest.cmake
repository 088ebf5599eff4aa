# cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P LayerGuardTest.cmake
#
# Runs the layer guard over small trees that share the real architecture
# document: a clean one must pass, a faulty one must fail naming each fault.
# The breaks of the ui/ row's "may not include" cell rest on that row.

cmake_minimum_required(VERSION 3.25)

set(guard "${SOURCE}/cmake/LayerGuard.cmake")
file(REMOVE_RECURSE "${WORK}")

function(write_tree root)
    file(COPY "${SOURCE}/docs/architecture.md" DESTINATION "${root}/docs")
    # A build folder inside the tree is never read.
    file(WRITE "${root}/build/CMakeCache.txt" "")
    file(WRITE "${root}/build/Generated.cpp" "#include \"Local.h\"\n")
endfunction()

function(run_guard root out_result out_output)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${guard}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${out_result} "${result}" PARENT_SCOPE)
    set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

# Allowed: lower layers, lower and equal tiers, the test folders' own rules.
set(clean "${WORK}/clean")
write_tree("${clean}")
file(WRITE "${clean}/models/turn/Fold.h"
    "#pragma once\n#include \"base/json/Reader.h\"\n#include \"models/chat/Record.h\"\n#include \"models/turn/Other.h\"\n#include <QtCore/QString>\n#include <optional>\n")
file(WRITE "${clean}/services/Store.cpp" "#include \"models/timeline/Row.h\"\n#include \"platform/net/HTTPTransport.h\"\n")
file(WRITE "${clean}/tools/fakebackend/Route.cpp" "#include \"base/json/Reader.h\"\n#include \"tools/fakebackend/Route.h\"\n")
file(WRITE "${clean}/tests/services/cache/StoreTest.cpp"
    "#include \"services/Store.h\"\n#include \"tests/models/TurnTestSupport.h\"\n#include \"tests/support/Async.h\"\n#include \"tools/fakebackend/FakeBackend.h\"\n")
file(WRITE "${clean}/bench/Bench.cpp" "#include \"ui/View.h\"\n")
# A view takes records from services/; a marker in a comment is no marker.
file(WRITE "${clean}/services/records/Row.h" "#pragma once\n// Not a Q_OBJECT, no QCoro::Task: a record.\nstruct Row {};\n")
# A view awaits its own timing on the clock.
file(WRITE "${clean}/ui/feature/View.cpp"
    "#include \"services/records/Row.h\"\n#include \"viewmodels/feature/Model.h\"\n// The model awaits; a view never writes co_await.\nvoid hold() { co_await guarded(this, clock.sleep(hold, token)); }\n")
run_guard("${clean}" result output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "A clean tree failed the guard:\n${output}")
endif()

set(faulty "${WORK}/faulty")
write_tree("${faulty}")
file(WRITE "${faulty}/models/chat/Record.h"
    "#pragma once\n\n#include \"services/Store.h\"\n#include \"models/timeline/Row.h\"\n#include \"Local.h\"\n#include \"../up/Up.h\"\n")
file(WRITE "${faulty}/models/misc/Loose.cpp" "#include \"models/chat/Record.h\"\n")
file(WRITE "${faulty}/tools/fakebackend/Route.cpp" "\n#include \"platform/net/HTTPTransport.h\"\n")
file(WRITE "${faulty}/tests/models/RecordTest.cpp" "#include \"tests/services/StoreFixture.h\"\n")
file(WRITE "${faulty}/bench/Bench.cpp" "#include \"app/Main.h\"\n")
file(WRITE "${faulty}/stray/Thing.h" "#pragma once\n")
file(WRITE "${faulty}/services/live/Store.h" "#pragma once\nstruct Store\n{\n    QCoro::Task<void> load();\n};\n")
file(WRITE "${faulty}/services/live/Feed.h" "#pragma once\nclass Feed : public QObject\n{\n    Q_OBJECT\n};\n")
file(WRITE "${faulty}/ui/feature/Panel.cpp" "#include \"services/live/Feed.h\"\n")
file(WRITE "${faulty}/ui/feature/View.cpp"
    "#include \"services/live/Store.h\"\nvoid hold() { co_await clock.sleep(hold); }\nvoid f() { co_await g(); }\n")
run_guard("${faulty}" result output)
if(result EQUAL 0)
    message(FATAL_ERROR "A faulty tree passed the guard:\n${output}")
endif()
set(expected
    "models/chat/Record.h:3: #include \"services/Store.h\": models/ may not include services/"
    "models/chat/Record.h:4: #include \"models/timeline/Row.h\": models/chat/ (tier records) may not include models/timeline/ (tier timeline)"
    "models/chat/Record.h:5: #include \"Local.h\": relative include"
    "models/chat/Record.h:6: #include \"../up/Up.h\": relative include"
    "models/misc/Loose.cpp:1: models/misc/ has no tier"
    "tools/fakebackend/Route.cpp:2: #include \"platform/net/HTTPTransport.h\": tools/fakebackend/ may not include platform/net/"
    "tests/models/RecordTest.cpp:1: #include \"tests/services/StoreFixture.h\": tests/models/ may not include tests/services/"
    "bench/Bench.cpp:1: #include \"app/Main.h\": bench/ may not include app/"
    "stray/Thing.h:1: is in no folder"
    "ui/feature/View.cpp:1: #include \"services/live/Store.h\": ui/ may not include a header of services/ that holds Q_OBJECT or QCoro::Task"
    "ui/feature/View.cpp:3: co_await: ui/ may not await"
    "ui/feature/Panel.cpp:1: #include \"services/live/Feed.h\": ui/ may not include a header of services/ that holds Q_OBJECT or QCoro::Task"
    "LayerGuard: 12 fault(s) in 10 files")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The guard's report lacks\n  ${line}\nin:\n${output}")
    endif()
endforeach()
message("LayerGuardTest: the guard passes a clean tree and names every fault")
