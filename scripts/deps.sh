#!/usr/bin/env bash
# Installs the Debian 12 packages the tree needs. Safe to run again: when
# every package is present it does nothing.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config ccache git
  libgtest-dev libgmock-dev libbenchmark-dev
  # command-line tools used by tests and fixtures
  sqlite3 zip unzip file
  # foundation
  libsqlite3-dev libicu-dev libssl-dev zlib1g-dev libpcre2-dev
  nlohmann-json3-dev libpugixml-dev libzip-dev
  # opening folders and files for the user (file manager over D-Bus, xdg-open)
  xdg-utils dbus-bin
  # HTTP transfers and URL parsing (foundation, web)
  libcurl4-openssl-dev
  # the song-page parser's page script is tested in a real browser page
  qt6-webengine-dev
  # the embedded browser's page bridge (web messages over a web channel)
  qt6-webchannel-dev
  # pixels
  libpng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev libwebp-dev
  libagg-dev libswscale-dev libavutil-dev
  # text engine
  libfreetype-dev libfontconfig-dev libharfbuzz-dev unicode-data
  fonts-wine fonts-liberation2 fonts-noto-core fonts-dejavu-core
  # spell checking: the checker and the US English dictionary
  libhunspell-dev hunspell-en-us
  # windowed parts of the text engine (canvas painting of rendered text)
  qt6-base-dev
  # software render device: presenting into X11 windows (MIT-SHM), and the
  # X server and compositor the window tests start
  libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-image0-dev libxcb-ewmh-dev xvfb xcompmgr
  # GPU render device: EGL and OpenGL through libepoxy, Mesa's EGL and
  # llvmpipe (the tests' device where no GPU is), the effect compiler
  # (glslang's HLSL front end to SPIR-V, SPIRV-Cross' C API to GLSL)
  libegl-dev libgles-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri
  glslang-dev libspirv-cross-c-shared-dev
  # shapes: SVG shapes and pictures
  librsvg2-dev libcairo2-dev
  # model: EXIF orientation of pictures
  libexif-dev
  # controls: typing into test windows on the tests' own X server, and
  # reading and writing their clipboard from outside
  xdotool xclip
  # reading an X server's screen back for the program's picture tests
  imagemagick
  # the optical drive list and its change notices
  libudev-dev
  # remote control: announcing the server through the system's mDNS daemon
  libavahi-client-dev
  # MIDI control: the ALSA sequencer
  libasound2-dev
  # remote control: the server's TCP listener and its connections (header-only)
  libasio-dev
  # the NDI output's sound: what the computer plays, from the default sink's monitor
  libpulse-dev
  # NDI output tests: a private sound server of the test's own with a null sink
  pulseaudio
  # sound output tests: parec and pactl against that private server
  pulseaudio-utils
  # media: demuxing, decoding, resampling and the library check of FFmpeg
  libavformat-dev libavcodec-dev libswresample-dev libavfilter-dev libavdevice-dev
  # media tests: the fixtures are made by the ffmpeg tool at test time
  ffmpeg
  # PowerPoint: the .ppt reader's compound files (OLE streams in and out)
  libgsf-1-dev
  # PowerPoint tests: listing a compound file's streams, checking XML parts
  libgsf-bin libxml2-utils
  # the graph player's MIDI source (FluidSynth) and its default GM soundfont
  libfluidsynth-dev timgm6mb-soundfont
  # DVD: the authored test disc (MPEG-2 program streams, dvdauthor and spumux)
  dvdauthor
  # report tests: the text of the written PDFs
  poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
