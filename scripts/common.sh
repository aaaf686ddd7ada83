# Shared by the set-up scripts: where the repository is, and installing missing Debian packages.

KUKU_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building, running and testing kuku needs on Debian.
# The voice: Qt's text-to-speech library (its headers include Qt Qml's, hence qt6-declarative-dev,
# needed to build only), its speech-dispatcher engine, and the daemon with espeak-ng, whose voices
# include Japanese (the tests run the daemon with no sound card).
KUKU_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev
    libgtest-dev libsqlite3-dev fonts-noto-cjk qt6-speech-dev qt6-declarative-dev
    qt6-speech-speechd-plugin speech-dispatcher
    speech-dispatcher-espeak-ng)
KUKU_DISPLAY_PACKAGES=(xvfb xauth x11-utils xdotool imagemagick)
KUKU_CHECK_PACKAGES=(desktop-file-utils appstream dpkg-dev file valgrind)
# The web edition: Emscripten for the core, fontTools (with brotli for WOFF2) and the Noto fonts for
# the font subsets, rsvg-convert for the icons, and the three engines the page is tested in:
# Chromium, Firefox ESR (Gecko) and WebKitGTK's WebDriver with MiniBrowser, which draws on Xvfb.
KUKU_WEB_PACKAGES=(emscripten chromium python3-fonttools python3-brotli fonts-noto-cjk python3
    librsvg2-bin firefox-esr webkit2gtk-driver xvfb xauth)

# Installs those of the given packages that are not installed yet; does nothing when all are.
kuku_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing+=("$package")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0

    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
}

# Configures (once) and builds one preset.
kuku_build() {
    local preset=$1
    cd "$KUKU_ROOT"
    [[ -f build/$preset/CMakeCache.txt ]] || cmake --preset "$preset"
    cmake --build --preset "$preset"
}
