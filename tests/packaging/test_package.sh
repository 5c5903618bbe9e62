#!/usr/bin/env bash
# Checks what a desktop sees of Vantiro once installed.
#   test_package.sh metadata PACKAGING_DIR BUILD_DIR: the desktop entry and the AppStream file pass
#       their validators.
#   test_package.sh deb PACKAGING_DIR BUILD_DIR: cpack builds the .deb from the built tree, and the
#       package holds the binary, the desktop entry, the icons and the metainfo, and declares the
#       Qt runtime it needs.
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
mode=$1
packaging=$2
build=$3

need() {
    command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed (Debian package $2)"; exit 77; }
}

check_metadata() {
    need desktop-file-validate desktop-file-utils
    need appstreamcli appstream
    desktop-file-validate "$packaging/vantiro.desktop"
    appstreamcli validate --no-net "$packaging"/*.metainfo.xml
}

check_deb() {
    need cpack cmake
    need dpkg-deb dpkg
    [ -x "$build/app/vantiro" ] || { echo "FAIL: $build/app/vantiro is not built"; exit 1; }
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    # The package target would first bring the whole build tree up to date, which a test running
    # beside other tests must not do; so the build's own install rules fill a staging folder and
    # cpack packs that with the build's package settings.
    cmake --install "$build" --prefix "$out/stage" >"$out/install.log" ||
        { cat "$out/install.log"; exit 1; }
    (cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" \
        -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$out/stage;/usr" \
        >cpack.log 2>&1) || { cat "$out/cpack.log"; exit 1; }
    local debs=("$out"/vantiro_*.deb)
    [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no vantiro_*.deb"; ls "$out"; exit 1; }
    local deb=${debs[0]}
    echo "built $(basename "$deb")"

    local files missing=0
    files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
    local expected=(./usr/bin/vantiro
                    ./usr/share/applications/vantiro.desktop
                    ./usr/share/metainfo/org.vantiro.Vantiro.metainfo.xml
                    ./usr/share/icons/hicolor/scalable/apps/vantiro.svg)
    for size in 16 32 48 64 128 256; do
        expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/vantiro.png")
    done
    for path in "${expected[@]}"; do
        grep -qxF "$path" <<<"$files" || { echo "FAIL: the package lacks $path"; missing=1; }
    done

    [ "$(dpkg-deb -f "$deb" Package)" = vantiro ] || { echo "FAIL: package name"; missing=1; }
    [ "$(dpkg-deb -f "$deb" Section)" = devel ] || { echo "FAIL: section"; missing=1; }
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
        grep -qE "(^|, )$package( |,|$)" <<<"$depends" ||
            { echo "FAIL: Depends lacks $package"; missing=1; }
    done
    if command -v dpkg-shlibdeps >/dev/null; then
        grep -qE "(^|, )libc6 " <<<"$depends" || { echo "FAIL: Depends lacks libc6"; missing=1; }
    fi
    return $missing
}

case $mode in
metadata) check_metadata ;;
deb) check_deb ;;
*) echo "usage: $0 metadata|deb PACKAGING_DIR BUILD_DIR" >&2; exit 2 ;;
esac
echo "OK"
