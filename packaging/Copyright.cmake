# Writes the package's machine-readable copyright file (DEP-5) to OUTPUT from the repository's
# LICENSE, so the licence has one source: the holder is what follows "Copyright (c)" there, and the
# text after that line is the licence body, each line indented and blank lines written as " .".
# Runs as a script: cmake -DLICENSE=... -DOUTPUT=... -P Copyright.cmake
file(READ "${LICENSE}" license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)\n+" holder_line "${license}")
if(NOT holder_line)
    message(FATAL_ERROR "${LICENSE} has no \"Copyright (c)\" line")
endif()
set(holder "${CMAKE_MATCH_1}")

string(FIND "${license}" "${holder_line}" start)
string(LENGTH "${holder_line}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${license}" ${start} -1 body)
string(REGEX REPLACE "\n+$" "" body "${body}")
string(REPLACE "\n" "\n " body " ${body}")
# Each pass marks every other blank line of a run; two passes mark them all.
foreach(pass 1 2)
    string(REPLACE "\n \n" "\n .\n" body "${body}")
endforeach()

file(WRITE "${OUTPUT}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vantiro

Files: *
Copyright: ${holder}
License: Expat
${body}
")
