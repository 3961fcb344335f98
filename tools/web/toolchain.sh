#!/usr/bin/env bash
# The browser toolchain, inside build-web/toolchain/ and from Debian packages only:
#  - emscripten 3.1.69 from Debian 13 (12's 3.1.6 lacks <coroutine>), fetched with a private apt
#    configuration (only `apt-get download` / `apt-get source --download-only`; nothing else on
#    the machine changes) and unpacked with dpkg-deb -x;
#  - clang-19, lld-19, binaryen and node-acorn from Debian 12 (installed by ./spa web);
#  - SDL2, SDL2_image (stb PNG, SVG), SDL2_mixer (WAV, Ogg Vorbis by stb), SDL2_ttf and freetype built from Debian
#    12's source packages into build-web/toolchain/prefix.
# Sourced by ./spa; each step is skipped once its stamp is there.

WEB_TC="$PWD/build-web/toolchain"
EMSDK_ROOT="$WEB_TC/root/usr/share/emscripten"
WEB_PREFIX="$WEB_TC/prefix"
export EM_CONFIG="$WEB_TC/emconfig.py"
# Threads everywhere: the game's picture workers run as wasm threads (docs/web.md says why).
WEB_CFLAGS="-O2 -pthread"

web_apt() { # apt-get with the private configuration (Debian 13 binaries, Debian 12 sources)
  APT_CONFIG="$WEB_TC/apt/apt.conf" apt-get -q "$@"
}

web_apt_setup() {
  local a="$WEB_TC/apt"
  [ -f "$a/updated.stamp" ] && return 0
  mkdir -p "$a/etc/apt.conf.d" "$a/etc/preferences.d" "$a/etc/sources.list.d" "$a/state/lists/partial" "$a/cache/archives/partial"
  : >"$a/state/status"
  cat >"$a/etc/sources.list" <<SRC
deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
SRC
  cat >"$a/apt.conf" <<CONF
Dir::Etc "$a/etc/";
Dir::Etc::sourcelist "$a/etc/sources.list";
Dir::Etc::sourceparts "$a/etc/sources.list.d";
Dir::Etc::parts "$a/etc/apt.conf.d";
Dir::Etc::preferencesparts "$a/etc/preferences.d";
Dir::State "$a/state/";
Dir::State::status "$a/state/status";
Dir::Cache "$a/cache/";
APT::Architecture "amd64";
APT::Sandbox::User "root";
CONF
  web_apt update >/dev/null
  touch "$a/updated.stamp"
}

# Debian 12's binaryen is version 108; this emscripten expects 120. Its tools are reached through
# a folder of our own where two of them are bridged (written on every build, so that a toolchain
# unpacked before a change gets it too):
#  - wasm-opt: 108 lacks --no-stack-ir (108 makes no stack IR unless asked to, so dropping it
#    changes nothing);
#  - wasm-metadce (run from -O3 on): 108 reports the threads' imported memory as unused, and
#    emscripten then leaves the memory out of what the page hands the wasm, which then refuses
#    to start ("memory import must be a WebAssembly.Memory object"). The memory is always used;
#    that one line of its report is dropped.
web_binaryen() {
  local bin="$WEB_TC/binaryen/bin"
  mkdir -p "$bin"
  for tool in /usr/bin/wasm-*; do
    case "$(basename "$tool")" in wasm-opt | wasm-metadce) ;; *) ln -sfn "$tool" "$bin/$(basename "$tool")" ;; esac
  done
  rm -f "$bin/wasm-opt" "$bin/wasm-metadce"
  cat >"$bin/wasm-opt" <<'TOOL'
#!/bin/sh
for a in "$@"; do
  shift
  [ "$a" = "--no-stack-ir" ] || set -- "$@" "$a"
done
exec /usr/bin/wasm-opt "$@"
TOOL
  cat >"$bin/wasm-metadce" <<'TOOL'
#!/bin/sh
report=$(/usr/bin/wasm-metadce "$@") || exit $?
printf '%s\n' "$report" | grep -v '^unused: emcc\$import\$wasmMemory$'
exit 0
TOOL
  chmod +x "$bin/wasm-opt" "$bin/wasm-metadce"
}

web_emscripten() {
  web_binaryen
  [ -x "$EMSDK_ROOT/emcc" ] && [ -f "$EM_CONFIG" ] && return 0
  web_apt_setup
  mkdir -p "$WEB_TC/debs"
  (cd "$WEB_TC/debs" && web_apt download emscripten)
  rm -rf "$WEB_TC/root"
  dpkg-deb -x "$WEB_TC"/debs/emscripten_*.deb "$WEB_TC/root"
  # Its JavaScript optimiser imports acorn, which Debian keeps under /usr/share/nodejs.
  mkdir -p "$EMSDK_ROOT/node_modules"
  ln -sfn /usr/share/nodejs/acorn "$EMSDK_ROOT/node_modules/acorn"
  cat >"$EM_CONFIG" <<CONF
LLVM_ROOT = '/usr/lib/llvm-19/bin'
BINARYEN_ROOT = '$WEB_TC/binaryen'
NODE_JS = '$(command -v node)'
CACHE = '$EMSDK_ROOT/cache'
# The package's prebuilt system libraries are all we use; nothing is built or fetched into it.
FROZEN_CACHE = True
CONF
}

web_sources() {
  local s="$WEB_TC/src"
  [ -f "$s/unpacked.stamp" ] && return 0
  web_apt_setup
  mkdir -p "$s"
  (cd "$s" && web_apt source --download-only libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype >/dev/null)
  (cd "$s" && for f in libsdl2_*.orig.tar.* libsdl2-image_*.orig.tar.* libsdl2-mixer_*.orig.tar.* libsdl2-ttf_*.orig.tar.* freetype_*+dfsg.orig.tar.*; do
     case "$f" in *.asc) continue ;; esac
     tar xf "$f"
   done)
  touch "$s/unpacked.stamp"
}

web_cmake_lib() { # NAME SOURCE-DIR cmake-args...
  local name="$1" src="$2"
  shift 2
  # Built once per set of options: a changed option builds the library again.
  local options="$WEB_CFLAGS $*"
  [ -f "$WEB_PREFIX/$name.stamp" ] && [ "$(cat "$WEB_PREFIX/$name.stamp")" = "$options" ] && return 0
  echo "spa: building $name for the browser"
  rm -rf "$WEB_TC/build/$name"
  mkdir -p "$WEB_TC/build"
  "$EMSDK_ROOT/emcmake" cmake -S "$src" -B "$WEB_TC/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" -DCMAKE_FIND_ROOT_PATH="$WEB_PREFIX" -DCMAKE_PREFIX_PATH="$WEB_PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$WEB_CFLAGS" -DCMAKE_CXX_FLAGS="$WEB_CFLAGS" "$@" >"$WEB_TC/build/$name.log" 2>&1 ||
    { tail -n 30 "$WEB_TC/build/$name.log" >&2; return 1; }
  cmake --build "$WEB_TC/build/$name" -j "$(jobs)" >>"$WEB_TC/build/$name.log" 2>&1 &&
    cmake --install "$WEB_TC/build/$name" >>"$WEB_TC/build/$name.log" 2>&1 ||
    { tail -n 30 "$WEB_TC/build/$name.log" >&2; return 1; }
  echo "$options" >"$WEB_PREFIX/$name.stamp"
}

web_libraries() {
  web_sources
  local s="$WEB_TC/src"
  mkdir -p "$WEB_PREFIX"
  local seed=(-C "$PWD/tools/web/sdl2-checks.cmake")
  [ "${SPA_WEB_SDL_CHECKS:-1}" = 0 ] && seed=()
  web_cmake_lib sdl2 "$(echo "$s"/SDL2-2.*/)" "${seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON \
    -DSDL_PTHREADS=ON
  web_cmake_lib freetype "$(echo "$s"/freetype-2.*/)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  web_cmake_lib sdl2_image "$(echo "$s"/SDL2_image-2.*/)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  # Its package asks for libpng even when stb_image reads the PNG files, as here.
  sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED AND NOT TARGET PNG::PNG)/if(FALSE)/' \
    "$WEB_PREFIX/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
  web_cmake_lib sdl2_mixer "$(echo "$s"/SDL2_mixer-2.*/)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
  web_cmake_lib sdl2_ttf "$(echo "$s"/SDL2_ttf-2.*/)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
  # The JSON library is headers only: Debian's copy, with its CMake package, beside the others.
  if [ ! -f "$WEB_PREFIX/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
    mkdir -p "$WEB_PREFIX/include" "$WEB_PREFIX/share/cmake"
    cp -r /usr/include/nlohmann "$WEB_PREFIX/include/"
    cp -r /usr/share/cmake/nlohmann_json "$WEB_PREFIX/share/cmake/"
  fi
}
