#!/usr/bin/env bash
# scripts/include-graph over small trees made here, each a clean tree of the log's folders with one
# change: a circle between two folders, between a folder and the one inside it, or between two
# units of the model fails, naming the circle and the include behind each step; what is no circle
# passes (a circle of units outside the model, a build tree's files, names no file has).
#   test_include_graph.sh INCLUDE_GRAPH
set -euo pipefail
graph=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Writes files into tree $1 from lines "path: name name..." on stdin, one #include per name.
add_files() {
    local tree=$work/$1 path names name
    while IFS=: read -r path names; do
        mkdir -p "$(dirname "$tree/$path")"
        : >"$tree/$path"
        for name in $names; do
            echo "#include \"$name\"" >>"$tree/$path"
        done
    done
}

# The model, find inside it, the view, its accessible side and the window that installs it.
clean_tree() {
    add_files "$1" <<'EOF'
logmodel/LogStore.h:
logmodel/LogStore.cpp: LogStore.h
logmodel/LogFontCells.h:
logmodel/LogFontCells.cpp: LogFontCells.h LogStore.h
logmodel/find/LogFind.h: LogStore.h
logmodel/find/LogFind.cpp: LogFind.h
logview/LogView.h: LogStore.h LogFind.h LogFontCells.h
logview/LogView.cpp: LogView.h ui_LogView.h
logview/accessible/LogAccessible.h: LogView.h
logview/accessible/LogAccessible.cpp: LogAccessible.h
console/Main.cpp: LogView.h accessible/LogAccessible.h
EOF
}

# Runs the check on tree $1 with options $2 and expects exit status $3 and each further argument
# as a line of what it prints.
expect() {
    local tree=$1 options=$2 status=$3 out got=0
    shift 3
    # shellcheck disable=SC2086 # the options are words
    out=$("$graph" $options "$work/$tree" 2>&1) || got=$?
    if [ "$got" != "$status" ]; then
        echo "FAIL $tree: exit $got, not $status; it printed:"
        echo "$out"
        failed=1
        return
    fi
    local line
    for line in "$@"; do
        if ! grep -qxF -- "$line" <<<"$out"; then
            echo "FAIL $tree: no line \"$line\" in:"
            echo "$out"
            failed=1
        fi
    done
    echo "ok $tree"
}

clean_tree clean
expect clean "" 0

# The view installing its own accessible side, whose header includes the view.
clean_tree view-installs-its-reader
add_files view-installs-its-reader <<'EOF'
logview/LogView.cpp: LogView.h accessible/LogAccessible.h
EOF
expect view-installs-its-reader "" 1 \
    "circle of includes between folders: logview -> logview/accessible -> logview" \
    "    logview/LogView.cpp:2 includes \"accessible/LogAccessible.h\"" \
    "    logview/accessible/LogAccessible.h:1 includes \"LogView.h\""

# Find reaching the lines through the view.
clean_tree find-through-the-view
add_files find-through-the-view <<'EOF'
logmodel/find/LogFind.cpp: LogFind.h LogView.h
EOF
expect find-through-the-view "" 1 \
    "circle of includes between folders: logmodel/find -> logview -> logmodel/find" \
    "    logmodel/find/LogFind.cpp:2 includes \"LogView.h\"" \
    "    logview/LogView.h:2 includes \"LogFind.h\""

# Two files of the model that build each other: the sources include the other's header, which no
# circle of headers shows.
clean_tree cells-and-glyphs
add_files cells-and-glyphs <<'EOF'
logmodel/LogFontCells.cpp: LogFontCells.h LogGlyphs.h
logmodel/LogGlyphs.h: LogStore.h
logmodel/LogGlyphs.cpp: LogGlyphs.h LogFontCells.h
EOF
expect cells-and-glyphs "" 1 \
    "circle of includes between files: logmodel/LogFontCells -> logmodel/LogGlyphs -> logmodel/LogFontCells" \
    "    logmodel/LogFontCells.cpp:2 includes \"LogGlyphs.h\"" \
    "    logmodel/LogGlyphs.cpp:2 includes \"LogFontCells.h\""

# The same two files in the view: no circle of the model, and one of the view when asked for.
clean_tree cells-and-glyphs-in-the-view
add_files cells-and-glyphs-in-the-view <<'EOF'
logview/LogCells.h:
logview/LogCells.cpp: LogCells.h LogGlyphs.h
logview/LogGlyphs.h:
logview/LogGlyphs.cpp: LogGlyphs.h LogCells.h
EOF
expect cells-and-glyphs-in-the-view "" 0
expect cells-and-glyphs-in-the-view "--units logview" 1 \
    "circle of includes between files: logview/LogCells -> logview/LogGlyphs -> logview/LogCells"

# A build tree inside the source tree: the view includes a header generated there, and the files
# generated there include the view; the build tree is no part of the tree.
clean_tree with-a-build-tree
add_files with-a-build-tree <<'EOF'
build/logview/moc_LogView.cpp: ../../logview/LogView.h
build/logview/ui_LogView.h: ../../logview/LogView.h
EOF
: >"$work/with-a-build-tree/build/CMakeCache.txt"
expect with-a-build-tree "" 0

exit "$failed"
