#!/usr/bin/env bash
# Checks what a desktop sees of Vantiro once installed.
#   test_package.sh metadata PACKAGING_DIR BUILD_DIR: the desktop entry and the AppStream file pass
#       their validators.
#   test_package.sh deb PACKAGING_DIR BUILD_DIR: cpack builds the .deb from the built tree; the
#       package holds the binary, the desktop entry, the icons, the metainfo, the manual page, the
#       copyright file and the changelog, names each package it depends on once, has the version
#       its changelog and metainfo give, and lintian finds no error and no warning in it (nor, in a
#       hardened build, any missing hardening).
#   test_package.sh window PACKAGING_DIR BUILD_DIR: the built program, started on an X server of
#       its own, shows the caption as its title with nothing appended, carries an icon, and gives
#       the window manager its class.
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
mode=$1
packaging=$2
build=$(cd "$3" && pwd)

need() {
    command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed (Debian package $2)"; exit 77; }
}

# A scratch folder, removed with whatever the checks started in it.
out=$(mktemp -d)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$out"
}
trap cleanup EXIT

check_metadata() {
    need desktop-file-validate desktop-file-utils
    need appstreamcli appstream
    desktop-file-validate "$packaging/vantiro.desktop"
    appstreamcli validate --no-net "$packaging"/*.metainfo.xml
}

# Packs the build tree as the package target would, into $out; prints the .deb's path.
build_deb() {
    # The package target would first bring the whole build tree up to date, which a test running
    # beside other tests must not do; so the build's own install rules fill a staging folder
    # (stripped, as the package target strips) and cpack packs that with the build's settings.
    umask 022
    cmake --install "$build" --prefix "$out/stage" --strip >"$out/install.log" ||
        { cat "$out/install.log" >&2; return 1; }
    (cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" \
        -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$out/stage;/usr" \
        >cpack.log 2>&1) || { cat "$out/cpack.log" >&2; return 1; }
    local debs=("$out"/vantiro_*.deb)
    [ -f "${debs[0]}" ] ||
        { echo "FAIL: cpack made no vantiro_*.deb" >&2; ls "$out" >&2; return 1; }
    echo "${debs[0]}"
}

check_contents() {
    local deb=$1 files failed=0
    files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
    local expected=(./usr/bin/vantiro
                    ./usr/share/applications/vantiro.desktop
                    ./usr/share/metainfo/org.vantiro.Vantiro.metainfo.xml
                    ./usr/share/icons/hicolor/scalable/apps/vantiro.svg
                    ./usr/share/man/man1/vantiro.1.gz
                    ./usr/share/doc/vantiro/copyright
                    ./usr/share/doc/vantiro/changelog.gz)
    for size in 16 32 48 64 128 256; do
        expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/vantiro.png")
    done
    for path in "${expected[@]}"; do
        grep -qxF "$path" <<<"$files" || { echo "FAIL: the package lacks $path"; failed=1; }
    done
    [ "$(dpkg-deb -f "$deb" Package)" = vantiro ] || { echo "FAIL: package name"; failed=1; }
    [ "$(dpkg-deb -f "$deb" Section)" = devel ] || { echo "FAIL: section"; failed=1; }
    return $failed
}

check_depends() {
    local deb=$1 depends names duplicates failed=0
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
        grep -qE "(^|, )$package( |,|$)" <<<"$depends" ||
            { echo "FAIL: Depends lacks $package"; failed=1; }
    done
    if command -v dpkg-shlibdeps >/dev/null; then
        grep -qE "(^|, )libc6 " <<<"$depends" || { echo "FAIL: Depends lacks libc6"; failed=1; }
    fi
    # Every alternative's package name, without version or architecture.
    names=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/:.*//; s/[[:space:]]//g' |
        grep -v '^$')
    duplicates=$(sort <<<"$names" | uniq -d)
    [ -z "$duplicates" ] || { echo "FAIL: Depends names more than once:" $duplicates; failed=1; }
    return $failed
}

# The package's version is the one its changelog and its AppStream data announce.
check_versions() {
    local deb=$1 version release failed=0
    version=$(dpkg-deb -f "$deb" Version)
    dpkg-deb -x "$deb" "$out/root"
    release=$(grep -o '<release version="[^"]*"' \
        "$out/root/usr/share/metainfo/org.vantiro.Vantiro.metainfo.xml" | head -n 1 | cut -d'"' -f2)
    [ "$release" = "$version" ] || {
        echo "FAIL: the metainfo's newest release is '$release', the package's $version"
        failed=1
    }
    if command -v dpkg-parsechangelog >/dev/null; then
        gzip -dc "$out/root/usr/share/doc/vantiro/changelog.gz" >"$out/changelog"
        local logged
        logged=$(dpkg-parsechangelog -l "$out/changelog" -S Version)
        [ "$logged" = "$version" ] || {
            echo "FAIL: the changelog's newest entry is $logged, the package's $version"
            failed=1
        }
    fi
    return $failed
}

# 0 when lintian finds nothing to fix, 1 when it does, 77 when it is not installed.
check_lintian() {
    local deb=$1 report
    command -v lintian >/dev/null ||
        { echo "SKIP: lintian is not installed (Debian package lintian)"; return 77; }
    report=$(lintian --fail-on none --display-info --pedantic "$deb" 2>"$out/lintian.err") ||
        { echo "FAIL: lintian did not run"; cat "$out/lintian.err"; return 1; }
    [ -z "$report" ] || echo "$report"
    if grep -qE '^[EW]: ' <<<"$report"; then
        echo "FAIL: lintian reports errors or warnings"
        return 1
    fi
    if grep -qx 'VANTIRO_PACKAGE_HARDENING:BOOL=ON' "$build/CMakeCache.txt" &&
        grep -qE '^[A-Z]: [^ ]+ hardening-' <<<"$report"; then
        echo "FAIL: a hardened build lacks hardening"
        return 1
    fi
}

check_deb() {
    need cpack cmake
    need dpkg-deb dpkg
    [ -x "$build/app/vantiro" ] || { echo "FAIL: $build/app/vantiro is not built"; exit 1; }
    local deb failed=0
    deb=$(build_deb)
    echo "built $(basename "$deb")"
    check_contents "$deb" || failed=1
    check_depends "$deb" || failed=1
    check_versions "$deb" || failed=1
    local lintian=0
    check_lintian "$deb" || lintian=$?
    [ $failed -eq 0 ] || exit 1
    [ $lintian -eq 0 ] || exit $lintian
}

# Waits up to `limit` seconds for `condition` (a command) to succeed; fails the test otherwise.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < deadline)) || { echo "FAIL: no $what within $limit s"; return 1; }
        sleep 0.2
    done
}

# The program's main window: the one top-level window that has a class.
main_window() {
    xwininfo -root -children 2>/dev/null | awk '/": \("/ {print $1; exit}'
}

window_shows_itself() {
    window=$(main_window)
    [ -n "$window" ] || return 1
    xprop -id "$window" -len 1 _NET_WM_ICON 2>/dev/null | grep -q '^_NET_WM_ICON(CARDINAL)' &&
        xprop -id "$window" _NET_WM_NAME 2>/dev/null |
        grep -qxF '_NET_WM_NAME(UTF8_STRING) = "Com Close  Vantiro Version 1.03"'
}

check_window() {
    need Xvfb xvfb
    need xprop x11-utils
    need xwininfo x11-utils
    [ -x "$build/app/vantiro" ] || { echo "FAIL: $build/app/vantiro is not built"; exit 1; }
    # Xvfb picks a free display itself and tells its number, so tests running side by side never
    # race for one.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$out/display" 2>"$out/xvfb.log" &
    pids+=($!)
    wait_for 30 "X server" test -s "$out/display" || { cat "$out/xvfb.log"; exit 1; }
    export DISPLAY=":$(head -n 1 "$out/display")"

    mkdir -m 700 "$out/runtime"
    XDG_CONFIG_HOME="$out/config" XDG_RUNTIME_DIR="$out/runtime" QT_QPA_PLATFORM=xcb \
        "$build/app/vantiro" >"$out/vantiro.log" 2>&1 &
    pids+=($!)
    if ! wait_for 30 "window titled with the caption and carrying an icon" window_shows_itself; then
        window=$(main_window)
        echo "windows:"
        xwininfo -root -children || true
        [ -z "$window" ] || xprop -id "$window" WM_NAME _NET_WM_NAME WM_CLASS || true
        cat "$out/vantiro.log"
        exit 1
    fi
    local class
    class=$(xprop -id "$window" WM_CLASS)
    [ "$class" = 'WM_CLASS(STRING) = "vantiro", "Vantiro"' ] ||
        { echo "FAIL: $class"; exit 1; }
    # The settings stay where the executable's name puts them, and nothing else lands beside them.
    [ "$(ls -A "$out/config")" = Vantiro ] ||
        { echo "FAIL: the config folder holds:" "$out/config"/*; exit 1; }
}

case $mode in
metadata) check_metadata ;;
deb) check_deb ;;
window) check_window ;;
*) echo "usage: $0 metadata|deb|window PACKAGING_DIR BUILD_DIR" >&2; exit 2 ;;
esac
echo "OK"
