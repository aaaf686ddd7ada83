#!/usr/bin/env bash
# The desktop integration and the Debian package: the desktop entry and the metainfo validate,
# and the package holds the program, entry, icons and metainfo, with dependencies computed from
# the binary plus the Japanese font.  Usage: package_test.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$1
build_dir=$2
source "$(dirname "$0")/checks.sh"

desktop-file-validate "$source_dir/data/io.github.kuku.Kuku.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$build_dir/data/io.github.kuku.Kuku.metainfo.xml" || fail "metainfo"

(cd "$work" && cpack -G DEB -B "$work" --config "$build_dir/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/kuku_*.deb 2>/dev/null | head -1)
if [[ -z $deb ]]; then
    fail "no package was built"
else
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in fonts-noto-cjk libqt6widgets6 libc6; do
        [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
    done
    contents=$(dpkg-deb -c "$deb")
    for file in usr/bin/kuku usr/share/applications/io.github.kuku.Kuku.desktop \
        usr/share/icons/hicolor/scalable/apps/io.github.kuku.Kuku.svg \
        usr/share/icons/hicolor/48x48/apps/io.github.kuku.Kuku.png \
        usr/share/icons/hicolor/256x256/apps/io.github.kuku.Kuku.png \
        usr/share/metainfo/io.github.kuku.Kuku.metainfo.xml usr/share/doc/kuku/copyright; do
        grep -q " ./$file\$" <<<"$contents" || fail "package lacks $file"
    done
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kuku/copyright | grep -q "^License: MIT" ||
        fail "the package's copyright file names no MIT licence"
    grep -q "<project_license>MIT</project_license>" "$build_dir/data/io.github.kuku.Kuku.metainfo.xml" ||
        fail "the metainfo names no MIT licence"
fi

finish "desktop entry, metainfo and package are in order"
