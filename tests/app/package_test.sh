#!/usr/bin/env bash
# The desktop integration and the Debian package: the desktop entry and the metainfo validate,
# and the package holds the program, entry, icons, metainfo and the speech module, with
# dependencies computed from the binaries plus the Japanese font, and the voice's engine
# recommended. The program itself never links the text-to-speech library, which only the module
# loads.
#
# The package is built as a packager or a newcomer builds kuku: a fresh tree of the source,
# configured with CMake's default generator (Unix Makefiles, which Debian's packaging tools use;
# the presets use Ninja, which would hide a step that only Ninja does for us), Release, without
# the tests and benchmarks, and packaged with cpack from there. The tree the test was started
# from (whatever its preset) only tells where the source is.  Usage: package_test.sh SOURCE_DIR
set -u
source_dir=$1
source "$(dirname "$0")/checks.sh"

build_dir=$work/build
# A generator chosen in the caller's environment would not be the default one.
unset CMAKE_GENERATOR
started=$SECONDS
if ! cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKUKU_BUILD_TESTS=OFF \
    -DKUKU_BUILD_BENCHMARKS=OFF >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    fail "configuring with the default generator"
    finish ""
fi
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$build_dir/CMakeCache.txt" ||
    fail "the default generator is not Unix Makefiles: $(grep '^CMAKE_GENERATOR:' "$build_dir/CMakeCache.txt")"
if ! cmake --build "$build_dir" --parallel "$(nproc)" >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log"
    fail "building with the default generator"
    finish ""
fi
echo "configured and built with Unix Makefiles in $((SECONDS - started)) s"

desktop-file-validate "$source_dir/data/io.github.kuku.Kuku.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$build_dir/data/io.github.kuku.Kuku.metainfo.xml" || fail "metainfo"

(cd "$work" && cpack -G DEB -B "$work" --config "$build_dir/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/kuku_*.deb 2>/dev/null | head -1)
if [[ -z $deb ]]; then
    fail "no package was built"
else
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in fonts-noto-cjk qt6-translations-l10n libqt6widgets6 libc6; do
        [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
    done
    recommends=$(dpkg-deb -f "$deb" Recommends)
    for wanted in qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng; do
        [[ $recommends == *"$wanted"* ]] || fail "Recommends lacks $wanted: $recommends"
    done
    contents=$(dpkg-deb -c "$deb")
    grep -Eq " \./usr/lib(/[^/]+)?/kuku/libkuku_speech\.so\$" <<<"$contents" ||
        fail "package lacks the speech module"
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/kuku >"$work/kuku"
    objdump -p "$work/kuku" | grep -q "NEEDED.*TextToSpeech" &&
        fail "the packaged program links the text-to-speech library"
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

ldd "$build_dir/app/kuku" | grep -q TextToSpeech && fail "the program loads the text-to-speech library at start"

finish "desktop entry, metainfo and package are in order"
